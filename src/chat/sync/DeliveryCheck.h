#pragma once

#include <QDateTime>
#include <QSet>
#include <QUuid>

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

    // For each user message marked queued or failed: failed when the engine lists it as
    // failed (also when it lists it as queued too), queued when it lists it as queued. A
    // queued message the engine no longer lists has arrived. A failed one that the engine
    // does not list stays failed unless the relay confirmed it (`confirmed`): messages held by
    // a gate or failed before they reached the engine are never listed, and are not delivered.
    // Ends by removing the notices of lost messages that have arrived. Call only for a chat
    // with no delivery in flight, whose queued marks are the relay's final answer.
    static void confirm(ConversationStore& store, const Chat& chat, const SupervisorInstance& instance,
                        const QSet<QUuid>& confirmed, const QDateTime& now);

    // "Your message from <at> reached the agent at <now>." in clock times.
    [[nodiscard]] static QString lateNote(const QDateTime& at, const QDateTime& now);
};

} // namespace orvane
