#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// The secret each chat's engine session carries in ORVANE_CHAT_TURN and hands back in its
// automation requests: the request door takes a request only with it, so naming a chat's
// folder no longer speaks for that chat. A token is the chat's id with a keyed digest of it,
// so one chat's token says nothing about another's. The key is made once and kept 0600 in
// the application's own state folder (never the engine's), so sessions outlive a restart of
// the application. Any thread.
class SessionTokens final {
public:
    [[nodiscard]] static QString tokenFor(const QUuid& chatID);
    // The chat a token was given to; none for anything else. The digest is compared in
    // constant time.
    [[nodiscard]] static std::optional<QUuid> chatOf(const QString& token);

    // Equal bytes, compared without an early exit, so the time taken tells nothing of where
    // two texts differ.
    [[nodiscard]] static bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

    // The key kept in the file: read when it is an own private regular file of the right
    // size, else made afresh and written there 0600 (kept in memory only when it cannot be).
    [[nodiscard]] static QByteArray keyAt(const QString& path);
};

} // namespace orvane
