#pragma once

#include <QByteArrayView>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// The secret each chat's engine session carries in ORVANE_CHAT_TURN and hands back in its
// automation requests: the request door takes a request only with it, so naming a chat's
// folder no longer speaks for that chat. A token is the chat's id with a keyed digest of it;
// the key is made afresh in each process and never leaves it, so a token says nothing about
// another chat's and dies with the process that gave it. Any thread.
class SessionTokens final {
public:
    [[nodiscard]] static QString tokenFor(const QUuid& chatID);
    // The chat a token was given to; none for anything else. The digest is compared in
    // constant time.
    [[nodiscard]] static std::optional<QUuid> chatOf(const QString& token);

    // Equal bytes, compared without an early exit, so the time taken tells nothing of where
    // two texts differ.
    [[nodiscard]] static bool constantTimeEquals(QByteArrayView a, QByteArrayView b);
};

} // namespace orvane
