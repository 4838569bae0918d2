/*
 * Makes, copies, exports and uses P-256 keys through OpenSSL's EVP interface. A key comes either
 * from OpenSSL's generator or from a raw scalar whose public point is computed here; both end in
 * the private constructor, which takes over one reference. Signing, verifying and the exports then
 * work on that shared handle. OpenSSL failures come back as an empty optional, an empty array or
 * false, and the smart pointers free the temporaries on every early return.
 */
#include "engine/secrets/P256Key.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/x509.h>

namespace orvane {

namespace {

constexpr int kScalarBytes = 32;
// An uncompressed point is a format byte followed by two 32-byte coordinates: 1 + 32 + 32 = 65.
constexpr int kPointBytes = 65;

// Binds the matching OpenSSL free function into the type, so the smart pointer stores no function
// pointer. Private scalars use `BN_clear_free`, which wipes the number before releasing it.
template <class T, void (*F)(T*)>
struct Deleter {
    void operator()(T* p) const { F(p); }
};

using Bignum = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_clear_free>>;
using BnContext = std::unique_ptr<BN_CTX, Deleter<BN_CTX, BN_CTX_free>>;
using Group = std::unique_ptr<EC_GROUP, Deleter<EC_GROUP, EC_GROUP_free>>;
using Point = std::unique_ptr<EC_POINT, Deleter<EC_POINT, EC_POINT_free>>;
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;
using PkeyContext = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using MdContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

} // namespace

void P256Key::Free::operator()(evp_pkey_st* key) const
{
    EVP_PKEY_free(key);
}

// Both objects hold the same pointer, so the count must rise by one for each to release its own
// reference.
P256Key::P256Key(const P256Key& other)
    : m_key(other.m_key.get())
{
    if (m_key)
        EVP_PKEY_up_ref(m_key.get());
}

P256Key& P256Key::operator=(const P256Key& other)
{
    if (this != &other) {
        // The new reference is taken before the old one is released. When both objects already
        // share one key, the count goes 2, 3, 2; the other order could free a key still in use.
        if (other.m_key)
            EVP_PKEY_up_ref(other.m_key.get());
        m_key.reset(other.m_key.get());
    }
    return *this;
}

// Takes over the caller's reference without raising the count.
P256Key::P256Key(evp_pkey_st* key)
    : m_key(key)
{
}

std::optional<P256Key> P256Key::generate()
{
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    if (!key)
        return std::nullopt;
    return P256Key(key);
}

// Rebuilds the whole pair from the private half: checks the scalar's length and range, multiplies
// the curve's generator by it to get the public point, then hands both to OpenSSL as parameters.
std::optional<P256Key> P256Key::fromRawScalar(const QByteArray& scalar)
{
    if (scalar.size() != kScalarBytes)
        return std::nullopt;
    Group group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
    BnContext context(BN_CTX_new());
    Bignum d(BN_bin2bn(bytes(scalar), kScalarBytes, nullptr));
    if (!group || !context || !d)
        return std::nullopt;
    // A private scalar lies in [1, n-1].
    if (BN_is_zero(d.get()) || BN_cmp(d.get(), EC_GROUP_get0_order(group.get())) >= 0)
        return std::nullopt;
    Point point(EC_POINT_new(group.get()));
    if (!point || EC_POINT_mul(group.get(), point.get(), d.get(), nullptr, nullptr, context.get()) != 1)
        return std::nullopt;
    unsigned char encoded[kPointBytes];
    if (EC_POINT_point2oct(group.get(), point.get(), POINT_CONVERSION_UNCOMPRESSED, encoded, sizeof encoded,
                           context.get()) != kPointBytes)
        return std::nullopt;

    // The builder refers to the pushed values until `OSSL_PARAM_BLD_to_param` copies them, so `d`
    // and `encoded` must live at least that long.
    ParamBuilder builder(OSSL_PARAM_BLD_new());
    if (!builder || OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) != 1 ||
        OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PRIV_KEY, d.get()) != 1 ||
        OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, encoded, sizeof encoded) != 1)
        return std::nullopt;
    Params params(OSSL_PARAM_BLD_to_param(builder.get()));
    PkeyContext keyContext(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    if (!params || !keyContext || EVP_PKEY_fromdata_init(keyContext.get()) != 1)
        return std::nullopt;
    EVP_PKEY* key = nullptr;
    if (EVP_PKEY_fromdata(keyContext.get(), &key, EVP_PKEY_KEYPAIR, params.get()) != 1 || !key)
        return std::nullopt;
    return P256Key(key);
}

QByteArray P256Key::rawScalar() const
{
    // Starting from null makes OpenSSL allocate the number; it then belongs to this method, and
    // `Bignum` wipes it.
    BIGNUM* raw = nullptr;
    if (EVP_PKEY_get_bn_param(m_key.get(), OSSL_PKEY_PARAM_PRIV_KEY, &raw) != 1)
        return {};
    Bignum d(raw);
    QByteArray out(kScalarBytes, '\0');
    // Pads with leading zeros to the fixed length that `fromRawScalar` requires: a scalar of 1
    // becomes 31 zero bytes and then 01.
    if (BN_bn2binpad(d.get(), reinterpret_cast<unsigned char*>(out.data()), kScalarBytes) != kScalarBytes)
        return {};
    return out;
}

QByteArray P256Key::publicKeyDer() const
{
    const int size = i2d_PUBKEY(m_key.get(), nullptr);
    if (size <= 0)
        return {};
    QByteArray out(size, '\0');
    // `i2d_PUBKEY` moves the pointer it is given past the written bytes, so it gets a separate
    // cursor. The first call, with null, only measured.
    auto* cursor = reinterpret_cast<unsigned char*>(out.data());
    if (i2d_PUBKEY(m_key.get(), &cursor) != size)
        return {};
    return out;
}

QString P256Key::publicKeyPem() const
{
    const QByteArray base64 = publicKeyDer().toBase64();
    QString pem = QStringLiteral("-----BEGIN PUBLIC KEY-----\n");
    // The 91-byte DER gives 124 Base64 characters, so one line of 64 and one of 60.
    for (qsizetype i = 0; i < base64.size(); i += 64)
        pem += QString::fromLatin1(base64.mid(i, 64)) + u'\n';
    pem += QStringLiteral("-----END PUBLIC KEY-----\n");
    return pem;
}

std::optional<QByteArray> P256Key::sign(const QByteArray& message) const
{
    MdContext context(EVP_MD_CTX_new());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, m_key.get()) != 1)
        return std::nullopt;
    // The call without a buffer reports only the largest possible size; the message is signed by
    // the second call.
    size_t size = 0;
    if (EVP_DigestSign(context.get(), nullptr, &size, bytes(message), size_t(message.size())) != 1)
        return std::nullopt;
    QByteArray signature(qsizetype(size), '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size, bytes(message),
                       size_t(message.size())) != 1)
        return std::nullopt;
    // A DER signature varies in length with its two integers, so the second call may write fewer
    // bytes than reserved, and the unused tail must go.
    signature.truncate(qsizetype(size));
    return signature;
}

bool P256Key::verify(const QByteArray& message, const QByteArray& derSignature) const
{
    MdContext context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, m_key.get()) != 1)
        return false;
    // Only 1 means a match; a mismatch gives 0 and an error may give a negative value, which a
    // plain truth test would accept.
    return EVP_DigestVerify(context.get(), bytes(derSignature), size_t(derSignature.size()), bytes(message),
                            size_t(message.size())) == 1;
}

} // namespace orvane
