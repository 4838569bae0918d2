#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

// The secret each chat's engine session is started with in ORVANE_CHAT_TURN and hands back
// in its requests to the application's doors: a door takes a request only with it, so naming
// a chat's folder does not speak for that chat. A token is random, made for a chat when its
// session is started or sent to, and ends with that session. The token itself is never
// written anywhere; with a store file, the SHA-256 of each live one is kept there, so a
// session that outlives the application still speaks for its chat after a restart. Main
// thread only.
class SessionTokens final {
public:
    // Without a file nothing outlives this object.
    explicit SessionTokens(QString storeFile = {});

    // Whether the chat's engine session is up now (its instance is read, and its watchdog
    // lives); none when the chat is gone.
    using SessionLives = std::function<std::optional<bool>(const QUuid& chatID)>;

    // The chat's token: the one this application made for its session, or a new one for the
    // session it starts (a token kept only as a digest cannot be handed on). Either way it
    // waits to be seen up again before a reading can end it.
    [[nodiscard]] QString tokenFor(const QUuid& chatID);
    // The chat a token was given to and whose session has not ended; none for anything else.
    // Every digest is compared in constant time.
    [[nodiscard]] std::optional<QUuid> chatOf(const QString& token) const;
    // The tokens this application made and handed to sessions still up, with their chats.
    [[nodiscard]] QList<std::pair<QString, QUuid>> liveTokens() const;
    // The same reading of the tokens as they are now, for another thread.
    using Reader = std::function<std::optional<QUuid>(const QString& token)>;
    [[nodiscard]] Reader reader() const;
    // Ends the chat's tokens, if it has any.
    void end(const QUuid& chatID);
    // Follows the sessions after a whole reading of the engine: a token whose session was seen
    // up since it was last handed out ends once the session is no longer up; a chat that is
    // gone takes its tokens along. A token whose session has not come up yet stays for the
    // session being started.
    void follow(const SessionLives& lives);

    // Equal bytes, compared without an early exit, so the time taken tells nothing of where
    // two texts differ.
    [[nodiscard]] static bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

private:
    struct Held {
        // Made by this application; empty for a chat known only by the digests kept.
        QString token;
        QList<QByteArray> digests;
        bool seenUp = false;
    };
    void load();
    void save() const;

    QString m_storeFile;
    QHash<QUuid, Held> m_held;
};

} // namespace orvane
