#pragma once

#include "chat/repair/RepairClock.h"
#include "model/chat/ConversationEntry.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

// What became of a message a repair sent again.
struct ResendOutcome {
    enum class Kind { Delivered, Queued, StillSending, Held, Failed };
    Kind kind = Kind::StillSending;
    // Failed only: the text to show.
    QString reason{};
    bool operator==(const ResendOutcome&) const = default;
};

// What the watch reads of chat sending and the delivery check, and the resend it asks for.
class ResendWatchNeighbours {
public:
    virtual ~ResendWatchNeighbours() = default;
    [[nodiscard]] virtual bool isSending(const QUuid& chatID) const = 0;
    // The text of the chat's latest delivery failure; none when the chat has none.
    [[nodiscard]] virtual std::optional<QString> chatError(const QUuid& chatID) const = 0;
    [[nodiscard]] virtual bool isConfirmed(const QUuid& entryID) const = 0;
    virtual void forgetConfirmation(const QUuid& entryID) = 0;
    // The entry's delivery mark; none for a gone entry, an empty mark for an entry without one.
    [[nodiscard]] virtual std::optional<std::optional<ConversationEntry::Delivery>> delivery(const QUuid& entryID) const = 0;
    [[nodiscard]] virtual bool chatIsHeld(const QUuid& chatID) const = 0;
    virtual void resend(const QUuid& entryID) = 0;
};

// Sends a repaired message again once the chat's running send has ended, then watches what
// becomes of it. Main thread.
namespace ResendWatch {

inline constexpr int kSendingWaits = 120;
inline constexpr std::chrono::milliseconds kSendingWait{500};
inline constexpr std::chrono::milliseconds kLook{400};

// Answers `done` unless `context` goes first. The message goes again only while it is still
// marked failed and unconfirmed: one the user sent again meanwhile, which arrived, is
// `delivered` without a second copy. Both the neighbours and the clock outlive `context`.
void resendAndWatch(ResendWatchNeighbours& neighbours, RepairClock& clock, QObject* context, const QUuid& chatID,
                    const QUuid& entryID, double timeoutSeconds, std::function<void(const ResendOutcome&)> done);

} // namespace ResendWatch

} // namespace orvane
