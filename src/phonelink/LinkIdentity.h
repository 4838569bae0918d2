#pragma once

#include "engine/secrets/P256Key.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

class QSslCertificate;
class QSslKey;

namespace orvane {

// The link's long-lived P-256 key and its self-signed certificate, kept in "identity.json"
// (owner-only). Phones pin the fingerprint of the key, not the certificate.
class LinkIdentity final {
public:
    // Loads the file; a missing or damaged one is replaced by a new identity. Nothing when a
    // new identity cannot be made or stored (one not on disk would change on the next start).
    [[nodiscard]] static std::optional<LinkIdentity> loadOrCreate(const QString& file, const QString& commonName);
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

} // namespace orvane
