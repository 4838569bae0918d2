#include "core/services/SessionTokens.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace orvane {

namespace {

const QString kPrefix = QStringLiteral("s.");

constexpr qsizetype kTokenBytes = 32;

QString newToken()
{
    QByteArray bytes(kTokenBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), kTokenBytes / 4);
    return kPrefix + QString::fromLatin1(bytes.toHex());
}

} // namespace

QString SessionTokens::tokenFor(const QUuid& chatID)
{
    auto it = m_held.find(chatID);
    if (it == m_held.end())
        it = m_held.insert(chatID, Held{newToken(), false});
    // The token may go to a session being started again before any reading showed the last
    // one down: it waits to be seen up once more, or that reading would end it.
    it->seenUp = false;
    return it->token;
}

std::optional<QUuid> SessionTokens::chatOf(const QString& token) const
{
    const QByteArray asked = token.toUtf8();
    std::optional<QUuid> found;
    for (auto it = m_held.constBegin(); it != m_held.constEnd(); ++it) {
        if (constantTimeEquals(it->token.toUtf8(), asked))
            found = it.key();
    }
    return found;
}

void SessionTokens::end(const QUuid& chatID)
{
    m_held.remove(chatID);
}

void SessionTokens::follow(const SessionLives& lives)
{
    for (auto it = m_held.begin(); it != m_held.end();) {
        const std::optional<bool> up = lives(it.key());
        if (!up || (!*up && it->seenUp)) {
            it = m_held.erase(it);
            continue;
        }
        it->seenUp = it->seenUp || *up;
        ++it;
    }
}

bool SessionTokens::constantTimeEquals(QByteArrayView a, QByteArrayView b)
{
    // The lengths are no secret (every token has the same one).
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace orvane
