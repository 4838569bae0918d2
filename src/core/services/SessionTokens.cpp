/*
 * Makes a random token for each chat, keeps its SHA-256 digest in a store file and finds the chat
 * again by digest. The constructor loads the digests of an earlier life; tokenFor(), end() and
 * follow() save the table again when they change what the file should hold. Lookups compare
 * digests only, so loaded and new tokens are found the same way. m_held has no lock, so reader()
 * copies the digests out for use on another thread.
 */
#include "core/services/SessionTokens.h"

#include "model/common/Json.h"
#include "model/common/Log.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/JSONFile.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

namespace orvane {

namespace {

const QString kPrefix = QStringLiteral("s.");

constexpr qsizetype kTokenBytes = 32;
// A few chats with a few sessions each: anything larger is not a file of ours.
constexpr qint64 kMaxStoreBytes = qint64(1) * 1024 * 1024;

QString newToken()
{
    QByteArray bytes(kTokenBytes, Qt::Uninitialized);
    // Filled as 32-bit words, so kTokenBytes must stay a multiple of 4 or its last bytes would be
    // left uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), kTokenBytes / 4);
    return kPrefix + QString::fromLatin1(bytes.toHex());
}

QByteArray digestOf(const QString& token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

} // namespace

SessionTokens::SessionTokens(QString storeFile)
    : m_storeFile(std::move(storeFile))
{
    load();
}

void SessionTokens::load()
{
    if (m_storeFile.isEmpty())
        return;
    const std::optional<QByteArray> bytes = storefile::readUnwrittenFile(m_storeFile, kMaxStoreBytes);
    const std::optional<QJsonObject> chats = bytes ? json::parseObject(*bytes) : std::nullopt;
    // No bytes or no JSON object leaves the table empty, as without a store file.
    if (!chats)
        return;
    for (auto it = chats->constBegin(); it != chats->constEnd(); ++it) {
        const QUuid chatID(it.key());
        if (chatID.isNull() || !it.value().isArray())
            continue;
        Held held;
        // Kept from before: a reading that shows its session down ends it.
        held.seenUp = true;
        for (const QJsonValue& digest : it.value().toArray()) {
            const QByteArray text = digest.toString().toLatin1();
            // A SHA-256 in hex is 64 characters. A value that is no string reads as empty text and
            // is dropped here as well.
            if (text.size() == 64)
                held.digests.append(text);
        }
        if (!held.digests.isEmpty())
            m_held.insert(chatID, held);
    }
}

void SessionTokens::save() const
{
    if (m_storeFile.isEmpty())
        return;
    // The whole table is written each time, so a chat that left m_held leaves the file too. Only
    // digests go in, never it->token.
    QJsonObject chats;
    for (auto it = m_held.constBegin(); it != m_held.constEnd(); ++it) {
        QJsonArray digests;
        for (const QByteArray& digest : it->digests)
            digests.append(QString::fromLatin1(digest));
        chats.insert(it.key().toString(QUuid::WithoutBraces), digests);
    }
    const bool written = CoalescedWrites::shared().writeNow(m_storeFile, [chats]() -> std::optional<QByteArray> {
        auto bytes = json::write(chats);
        return bytes ? std::optional<QByteArray>(*bytes) : std::nullopt;
    });
    // A failed write is only logged: the table in memory stays in force, and the next save writes
    // it whole again.
    if (!written)
        qCWarning(lcState) << "session token digests not written:" << m_storeFile;
}

QString SessionTokens::tokenFor(const QUuid& chatID)
{
    auto it = m_held.find(chatID);
    if (it == m_held.end())
        it = m_held.insert(chatID, Held{});
    // A chat loaded from the file has digests but no token. Its new digest joins the old ones, so
    // the session from before the restart and the new one both speak for the chat until the entry
    // ends. Later calls return the same token and write nothing.
    if (it->token.isEmpty()) {
        it->token = newToken();
        it->digests.append(digestOf(it->token));
        save();
    }
    // The token may go to a session being started again before any reading showed the last
    // one down: it waits to be seen up once more, or that reading would end it.
    it->seenUp = false;
    return it->token;
}

std::optional<QUuid> SessionTokens::chatOf(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    const QByteArray asked = digestOf(token);
    std::optional<QUuid> found;
    // Goes through all digests even after a match, so the time taken does not show which one
    // matched.
    for (auto it = m_held.constBegin(); it != m_held.constEnd(); ++it) {
        for (const QByteArray& digest : it->digests) {
            if (constantTimeEquals(digest, asked))
                found = it.key();
        }
    }
    return found;
}

QList<std::pair<QString, QUuid>> SessionTokens::liveTokens() const
{
    QList<std::pair<QString, QUuid>> tokens;
    for (auto it = m_held.constBegin(); it != m_held.constEnd(); ++it) {
        // A chat known only from the file has no token text to give.
        if (!it->token.isEmpty())
            tokens.append({it->token, it.key()});
    }
    return tokens;
}

SessionTokens::Reader SessionTokens::reader() const
{
    QList<std::pair<QByteArray, QUuid>> digests;
    for (auto it = m_held.constBegin(); it != m_held.constEnd(); ++it) {
        for (const QByteArray& digest : it->digests)
            digests.append({digest, it.key()});
    }
    // The function owns its copy of the digests and touches nothing of this object. Tokens made or
    // ended later do not reach it, so a new reader is needed after such a change.
    return [digests](const QString& token) -> std::optional<QUuid> {
        if (token.isEmpty())
            return std::nullopt;
        const QByteArray asked = digestOf(token);
        std::optional<QUuid> found;
        for (const auto& [digest, chatID] : digests) {
            if (constantTimeEquals(digest, asked))
                found = chatID;
        }
        return found;
    };
}

void SessionTokens::end(const QUuid& chatID)
{
    if (m_held.remove(chatID) > 0)
        save();
}

void SessionTokens::follow(const SessionLives& lives)
{
    bool changed = false;
    for (auto it = m_held.begin(); it != m_held.end();) {
        const std::optional<bool> up = lives(it.key());
        // A chat that is gone loses its entry at once; a session that is down loses it only if
        // seen up before. After tokenFor(), the readings down, up, down leave the entry, mark it,
        // then erase it. An entry loaded from the file starts as seen up, so its first reading of
        // down ends it.
        if (!up || (!*up && it->seenUp)) {
            it = m_held.erase(it);
            changed = true;
            continue;
        }
        // seenUp is not stored, so a change of it alone needs no save.
        it->seenUp = it->seenUp || *up;
        ++it;
    }
    if (changed)
        save();
}

bool SessionTokens::constantTimeEquals(QByteArrayView a, QByteArrayView b)
{
    // The lengths are no secret (every digest has the same one).
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of every pair: 'a' against 'c' sets 2, which no later equal pair
    // can clear, so 0 at the end means all bytes matched.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace orvane
