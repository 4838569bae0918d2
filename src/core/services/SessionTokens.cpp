#include "core/services/SessionTokens.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace orvane {

namespace {

const QString kPrefix = QStringLiteral("s.");

const QByteArray& processKey()
{
    static const QByteArray key = [] {
        QByteArray bytes(32, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        return bytes;
    }();
    return key;
}

QByteArray digestOf(const QString& chatText)
{
    return QMessageAuthenticationCode::hash(chatText.toLatin1(), processKey(), QCryptographicHash::Sha256).toHex();
}

} // namespace

QString SessionTokens::tokenFor(const QUuid& chatID)
{
    const QString chat = chatID.toString(QUuid::WithoutBraces);
    return kPrefix + chat + u'.' + QString::fromLatin1(digestOf(chat));
}

std::optional<QUuid> SessionTokens::chatOf(const QString& token)
{
    if (!token.startsWith(kPrefix))
        return std::nullopt;
    const QStringList parts = token.mid(kPrefix.size()).split(u'.');
    if (parts.size() != 2)
        return std::nullopt;
    const QUuid chat = QUuid::fromString(parts[0]);
    if (chat.isNull() || chat.toString(QUuid::WithoutBraces) != parts[0])
        return std::nullopt;
    if (!constantTimeEquals(digestOf(parts[0]), parts[1].toLatin1()))
        return std::nullopt;
    return chat;
}

bool SessionTokens::constantTimeEquals(QByteArrayView a, QByteArrayView b)
{
    // The lengths are no secret (every digest has the same one).
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace orvane
