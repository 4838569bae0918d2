#include "phonelink/LinkIdentity.h"

#include "phonelink/PrivateFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslKey>
#include <QTimeZone>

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

std::optional<LinkIdentity> LinkIdentity::loadOrCreate(const QString& path, const QString& commonName)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject stored = QJsonDocument::fromJson(file.read(65536)).object();
        const auto scalar = QByteArray::fromBase64Encoding(stored.value(QStringLiteral("privateKey")).toString().toLatin1(),
                                                           QByteArray::AbortOnBase64DecodingErrors);
        const auto certificate = QByteArray::fromBase64Encoding(
            stored.value(QStringLiteral("certificate")).toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (stored.value(QStringLiteral("privateKey")).isString() && stored.value(QStringLiteral("certificate")).isString()
            && scalar && certificate && !certificate.decoded.isEmpty()) {
            if (auto key = P256Key::fromRawScalar(scalar.decoded))
                return LinkIdentity(std::move(*key), certificate.decoded);
        }
    }
    auto key = P256Key::generate();
    if (!key)
        return std::nullopt;
    auto certificate = makeCertificate(*key, commonName, QDateTime::currentDateTimeUtc());
    if (!certificate)
        return std::nullopt;
    const QJsonObject stored{{QStringLiteral("privateKey"), QString::fromLatin1(key->rawScalar().toBase64())},
                             {QStringLiteral("certificate"), QString::fromLatin1(certificate->toBase64())}};
    if (!PrivateFile::write(path, QJsonDocument(stored).toJson(QJsonDocument::Compact)))
        return std::nullopt;
    return LinkIdentity(std::move(*key), *certificate);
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
