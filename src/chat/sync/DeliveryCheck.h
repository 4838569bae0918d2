#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <optional>

namespace orvane {

class ConversationStore;
struct Chat;
struct SupervisorInstance;

// The delivery marks of a chat's messages, confirmed against the message ids its engine
// instance still holds queued or lists as failed. Main thread.
class DeliveryCheck final {
public:
    // A message that waited at least this long gets a note when it arrives.
    static constexpr qint64 kLateSeconds = 120;

    // A message still unheard this long after it was typed into the session never reached
    // Claude Code. A busy session's activity does not move it on: its answers are not this one.
    static constexpr qint64 kUnheardSeconds = 90;

    // What tells that a message reached Claude Code, besides the engine's lists.
    struct Evidence {
        // Entries whose delivery was seen through (the relay or Codex said so).
        QSet<QUuid> confirmed;
        // The chat's messages its transcript holds; none while it is not read to its end.
        std::optional<QSet<QUuid>> heard;
        // Failed messages a block of the chat holds (its sign-in): only the block lifts them.
        QSet<QUuid> held;
        // When each message was last seen still on its way (in the engine's queue, or in the
        // chat's delivery): it was typed no earlier than that.
        QHash<QUuid, QDateTime> onItsWay;
    };

    // For each user message marked queued or failed: failed when the engine lists it as
    // failed (also when it lists it as queued too), queued when it lists it as queued. A
    // queued message the engine no longer lists has arrived only when it was confirmed or the
    // transcript holds it; once the transcript was read without it kUnheardSeconds after it
    // was typed (the later of its sending and the last time it was seen on its way), it is
    // failed with the notice of a message that never reached the worker, saying why: typed
    // into a session that lives but never taken, or lost with a session that is gone; until
    // then it stays queued. A failed one that the engine does not list stays failed unless it
    // was confirmed and no block holds it: messages held by a gate or failed before they
    // reached the engine are never listed, and are not delivered. Ends by removing the notices of lost messages that have arrived.
    // Call only for a chat with no delivery in flight, whose queued marks are the relay's
    // final answer.
    static void confirm(ConversationStore& store, const Chat& chat, const SupervisorInstance& instance,
                        const Evidence& evidence, const QDateTime& now);

    // "Your message from <at> reached the agent at <now>." in clock times.
    [[nodiscard]] static QString lateNote(const QDateTime& at, const QDateTime& now);
    // The notice of a message typed into a session that lives and never taken by Claude Code.
    [[nodiscard]] static QString untakenNotice(const QString& messageText);
};

} // namespace orvane
