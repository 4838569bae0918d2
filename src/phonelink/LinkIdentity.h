#pragma once

#include "engine/secrets/P256Key.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <expected>
#include <optional>

class QSslCertificate;
class QSslKey;

namespace orvane {

// The link's long-lived P-256 key and its self-signed certificate, kept in "identity.json"
// (owner-only). Phones pin the fingerprint of the key, not the certificate.
class LinkIdentity final {
public:
    enum class Failure {
        // The file is there but cannot be read now (a folder in its place, an I/O error): it
        // is kept, since a new key would break every paired phone's pin.
        Unreadable,
        // A new identity could not be made or stored (one not on disk would change on the
        // next start).
        NotStored,
    };
    struct Loaded;

    // An identity file is two short Base64 texts.
    static constexpr qint64 kFileLimit = 65536;

    // Loads the file; only a missing one is replaced by a new identity at once. A damaged one
    // (not JSON, a member missing, bad Base64, a key refused) is moved aside first, and the
    // answer says so: every paired phone must pair again.
    [[nodiscard]] static std::expected<Loaded, Failure> loadOrCreate(const QString& file, const QString& commonName);
    [[nodiscard]] static std::optional<QByteArray> makeCertificate(const P256Key& key, const QString& commonName,
                                                                   const QDateTime& now);

    [[nodiscard]] const QByteArray& certificateDER() const { return m_certificate; }
    [[nodiscard]] QByteArray publicKeyInfo() const { return m_key.publicKeyDer(); }
    // URL-safe Base64 without padding of SHA-256 over the public-key info: 43 characters.
    [[nodiscard]] QString fingerprint() const;
    // The first 22 characters of the fingerprint.
    [[nodiscard]] QString desktopID() const { return fingerprint().left(22); }
    // The key and certificate in the forms the TLS stack takes; false when either is refused.
    bool tlsIdentity(QSslKey& key, QSslCertificate& certificate) const;

private:
    LinkIdentity(P256Key key, QByteArray certificate) : m_key(std::move(key)), m_certificate(std::move(certificate)) {}

    P256Key m_key;
    QByteArray m_certificate;
};

struct LinkIdentity::Loaded {
    LinkIdentity identity;
    // The path a damaged file was moved to; a new key was made in its place.
    std::optional<QString> setAside;
};

} // namespace orvane
