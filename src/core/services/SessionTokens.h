#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

// The secret each chat's engine session carries in ORVANE_CHAT_TURN and hands back in its
// automation requests: the request door takes a request only with it, so naming a chat's
// folder does not speak for that chat. A token is random, made for a chat when its session
// is started or sent to, and ends with that session; none is kept on disk, so none outlives
// the application. Main thread only.
class SessionTokens final {
public:
    // Whether the chat's engine session is up now (its instance is read, and its watchdog
    // lives); none when the chat is gone.
    using SessionLives = std::function<std::optional<bool>(const QUuid& chatID)>;

    // The chat's token: the one its session has, or a new one for the session it starts.
    // Either way it waits to be seen up again before a reading can end it.
    [[nodiscard]] QString tokenFor(const QUuid& chatID);
    // The chat a token was given to and whose session has not ended; none for anything else.
    // Every token is compared in constant time.
    [[nodiscard]] std::optional<QUuid> chatOf(const QString& token) const;
    // Ends the chat's token, if it has one.
    void end(const QUuid& chatID);
    // Follows the sessions after a whole reading of the engine: a token whose session was seen
    // up since it was last handed out ends once the session is no longer up; a chat that is
    // gone takes its token along. A token whose session has not come up yet stays for the
    // session being started.
    void follow(const SessionLives& lives);

    // Equal bytes, compared without an early exit, so the time taken tells nothing of where
    // two texts differ.
    [[nodiscard]] static bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

private:
    struct Held {
        QString token;
        bool seenUp = false;
    };
    QHash<QUuid, Held> m_held;
};

} // namespace orvane
