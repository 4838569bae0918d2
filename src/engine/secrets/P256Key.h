#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct evp_pkey_st;

namespace orvane {

// An ECDSA signing key on the NIST P-256 curve (OpenSSL). Move-only; the private scalar never
// leaves it except through `rawScalar`, for the key store.
class P256Key final {
public:
    [[nodiscard]] static std::optional<P256Key> generate();
    // From the 32-byte big-endian private scalar; nothing for any other length or a scalar
    // outside the curve's range.
    [[nodiscard]] static std::optional<P256Key> fromRawScalar(const QByteArray& scalar);

    // Copies share the one key (it is only read once made).
    P256Key(const P256Key& other);
    P256Key& operator=(const P256Key& other);
    P256Key(P256Key&&) noexcept = default;
    P256Key& operator=(P256Key&&) noexcept = default;
    ~P256Key() = default;

    [[nodiscard]] QByteArray rawScalar() const;
    // DER SubjectPublicKeyInfo with the uncompressed point (91 bytes).
    [[nodiscard]] QByteArray publicKeyDer() const;
    // "-----BEGIN PUBLIC KEY-----", Base64 lines of 64 characters, the end line, each ended
    // by a line feed.
    [[nodiscard]] QString publicKeyPem() const;
    // ECDSA with SHA-256 over the bytes as given; the DER signature.
    [[nodiscard]] std::optional<QByteArray> sign(const QByteArray& message) const;
    [[nodiscard]] bool verify(const QByteArray& message, const QByteArray& derSignature) const;

private:
    struct Free {
        void operator()(evp_pkey_st* key) const;
    };
    explicit P256Key(evp_pkey_st* key);
    std::unique_ptr<evp_pkey_st, Free> m_key;
};

} // namespace orvane
