#include "phonelink/LinkIdentity.h"
#include "base/SetAside.h"

#include "base/BoundedFile.h"
#include "phonelink/LinkLog.h"
#include "phonelink/PrivateFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslKey>
#include <QTimeZone>

#include <functional>

namespace orvane {

namespace {

QByteArray derElement(quint8 tag, const QByteArray& content)
{
    QByteArray out(1, char(tag));
    const auto length = quint64(content.size());
    if (length < 128) {
        out.append(char(length));
    } else {
        QByteArray bytes;
        for (quint64 rest = length; rest > 0; rest >>= 8)
            bytes.prepend(char(rest & 0xFF));
        out.append(char(0x80 | bytes.size()));
        out.append(bytes);
    }
    return out + content;
}

QByteArray derObjectIdentifier(const QList<quint32>& arcs)
{
    QByteArray content(1, char(40 * arcs[0] + arcs[1]));
    for (qsizetype i = 2; i < arcs.size(); ++i) {
        QByteArray groups;
        quint32 arc = arcs[i];
        groups.prepend(char(arc & 0x7F));
        while ((arc >>= 7) > 0)
            groups.prepend(char(0x80 | (arc & 0x7F)));
        content.append(groups);
    }
    return derElement(0x06, content);
}

QByteArray derInteger(QByteArray bytes)
{
    while (!bytes.isEmpty() && bytes[0] == '\0')
        bytes.remove(0, 1);
    if (bytes.isEmpty())
        bytes = QByteArray(1, '\0');
    if (quint8(bytes[0]) & 0x80)
        bytes.prepend('\0');
    return derElement(0x02, bytes);
}

QByteArray derSequence(const QList<QByteArray>& elements) { return derElement(0x30, elements.join()); }

QByteArray derTime(const QDateTime& date)
{
    return derElement(0x18, date.toUTC().toString(QStringLiteral("yyyyMMddHHmmss'Z'")).toLatin1());
}

QByteArray derName(const QString& commonName)
{
    const QByteArray attribute = derSequence({derObjectIdentifier({2, 5, 4, 3}), derElement(0x0C, commonName.toUtf8())});
    return derSequence({derElement(0x31, attribute)});
}

} // namespace

std::optional<QByteArray> LinkIdentity::makeCertificate(const P256Key& key, const QString& commonName, const QDateTime& now)
{
    QByteArray serial(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(serial.data()), 4);
    serial[0] = char(quint8(serial[0]) & 0x7F);
    const QByteArray algorithm = derSequence({derObjectIdentifier({1, 2, 840, 10045, 4, 3, 2})});
    QDateTime notAfter = now.toTimeZone(QTimeZone::systemTimeZone()).addYears(20);
    if (!notAfter.isValid())
        notAfter = now;
    const QByteArray tbs = derSequence({QByteArray::fromHex("a003020102"), derInteger(serial), algorithm,
                                        derName(commonName), derSequence({derTime(now.addSecs(-86400)), derTime(notAfter)}),
                                        derName(commonName), key.publicKeyDer()});
    const std::optional<QByteArray> signature = key.sign(tbs);
    if (!signature)
        return std::nullopt;
    return derSequence({tbs, algorithm, derElement(0x03, QByteArray(1, '\0') + *signature)});
}

namespace {

std::optional<LinkIdentity::Loaded> readStoredIdentity(const QByteArray& bytes,
                                                       const std::function<std::optional<LinkIdentity::Loaded>(P256Key, QByteArray)>& make)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject stored = document.object();
    const QJsonValue keyText = stored.value(QStringLiteral("privateKey"));
    const QJsonValue certificateText = stored.value(QStringLiteral("certificate"));
    if (!keyText.isString() || !certificateText.isString())
        return std::nullopt;
    const auto scalar = QByteArray::fromBase64Encoding(keyText.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto certificate =
        QByteArray::fromBase64Encoding(certificateText.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!scalar || !certificate || certificate.decoded.isEmpty())
        return std::nullopt;
    auto key = P256Key::fromRawScalar(scalar.decoded);
    if (!key)
        return std::nullopt;
    return make(std::move(*key), certificate.decoded);
}

} // namespace

std::expected<LinkIdentity::Loaded, LinkIdentity::Failure> LinkIdentity::loadOrCreate(const QString& path,
                                                                                      const QString& commonName)
{
    std::optional<QString> aside;
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        // The identity file is the program's own, but whatever stands in its place is read as a
        // regular file within a bound, so nothing there can hang the start.
        const std::optional<QByteArray> bytes = BoundedFile::read(path, kFileLimit);
        if (!bytes)
            return std::unexpected(Failure::Unreadable);
        auto loaded = readStoredIdentity(*bytes, [](P256Key key, QByteArray certificate) {
            return std::optional<Loaded>(Loaded{LinkIdentity(std::move(key), std::move(certificate)), std::nullopt});
        });
        if (loaded)
            return std::move(*loaded);
        const std::optional<QString> moved = setAsideCorrupt(path);
        if (!moved) {
            qCWarning(lcMobileLink) << "phone link: identity.json could not be read nor moved aside; it is left as it is";
            return std::unexpected(Failure::Unreadable);
        }
        qCWarning(lcMobileLink) << "phone link: identity.json could not be read and was moved to" << *moved
                                << "; a new key is made and every phone must pair again";
        aside = moved;
    }
    auto key = P256Key::generate();
    if (!key)
        return std::unexpected(Failure::NotStored);
    auto certificate = makeCertificate(*key, commonName, QDateTime::currentDateTimeUtc());
    if (!certificate)
        return std::unexpected(Failure::NotStored);
    const QJsonObject stored{{QStringLiteral("privateKey"), QString::fromLatin1(key->rawScalar().toBase64())},
                             {QStringLiteral("certificate"), QString::fromLatin1(certificate->toBase64())}};
    if (!PrivateFile::write(path, QJsonDocument(stored).toJson(QJsonDocument::Compact)))
        return std::unexpected(Failure::NotStored);
    return Loaded{LinkIdentity(std::move(*key), *certificate), aside};
}

QString LinkIdentity::fingerprint() const
{
    return QString::fromLatin1(QCryptographicHash::hash(m_key.publicKeyDer(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool LinkIdentity::tlsIdentity(QSslKey& key, QSslCertificate& certificate) const
{
    // SEC 1 ECPrivateKey: version 1, the scalar, the curve, the public point.
    const QByteArray point = m_key.publicKeyDer().right(65);
    const QByteArray sec1 = derSequence({derInteger(QByteArray(1, '\1')), derElement(0x04, m_key.rawScalar()),
                                         derElement(0xA0, derObjectIdentifier({1, 2, 840, 10045, 3, 1, 7})),
                                         derElement(0xA1, derElement(0x03, QByteArray(1, '\0') + point))});
    key = QSslKey(sec1, QSsl::Ec, QSsl::Der, QSsl::PrivateKey);
    certificate = QSslCertificate(m_certificate, QSsl::Der);
    return !key.isNull() && !certificate.isNull();
}

} // namespace orvane
