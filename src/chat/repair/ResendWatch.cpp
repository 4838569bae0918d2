/*
 * Waits out the chat's running send, sends the failed message again, then polls until one outcome
 * can go to the callback. Later steps run from clock timers bound to the context, so its end stops
 * the chain without an answer. The first check runs at once, so the callback may be called before
 * resendAndWatch returns.
 */
#include "chat/repair/ResendWatch.h"

#include "model/common/UiText.h"

#include <QObject>

#include <memory>

namespace orvane::ResendWatch {

namespace {

// The pending timer's lambda holds a shared pointer to the watch, keeping it alive between steps;
// it is freed once no step is scheduled.
struct Watch : std::enable_shared_from_this<Watch> {
    ResendWatchNeighbours* neighbours = nullptr;
    RepairClock* clock = nullptr;
    QObject* context = nullptr;
    QUuid chatID;
    QUuid entryID;
    double timeout = 0;
    std::function<void(const ResendOutcome&)> done;
    int waits = 0;
    QDateTime deadline;

    void waitForSend()
    {
        // At most 120 waits of 500 ms, about 60 seconds; after that the flow goes on even if the
        // chat is still sending.
        if (neighbours->isSending(chatID) && waits < kSendingWaits) {
            ++waits;
            clock->after(kSendingWait, context, [self = shared_from_this()] { self->waitForSend(); });
            return;
        }
        const std::optional<std::optional<ConversationEntry::Delivery>> mark = neighbours->delivery(entryID);
        // A gone entry has no mark, so it counts as not failed and ends as Delivered without a
        // resend.
        const bool stillFailed = mark && *mark == ConversationEntry::Delivery::Failed;
        if (!stillFailed || neighbours->isConfirmed(entryID)) {
            done({ResendOutcome::Kind::Delivered, {}});
            return;
        }
        neighbours->forgetConfirmation(entryID);
        neighbours->resend(entryID);
        // The timeout starts at the resend, not at the wait before it: 300 seconds become 300000
        // ms.
        deadline = clock->now().addMSecs(qint64(timeout * 1000));
        clock->after(kLook, context, [self = shared_from_this()] { self->look(); });
    }

    void look()
    {
        if (const std::optional<QString> error = neighbours->chatError(chatID))
            return done({ResendOutcome::Kind::Failed, *error});
        if (neighbours->isConfirmed(entryID))
            return done({ResendOutcome::Kind::Delivered, {}});
        // The deadline matters only while the chat is sending; once that ends, the entry's mark
        // decides.
        if (neighbours->isSending(chatID)) {
            if (clock->now() < deadline) {
                clock->after(kLook, context, [self = shared_from_this()] { self->look(); });
                return;
            }
            return done({ResendOutcome::Kind::StillSending, {}});
        }
        const std::optional<std::optional<ConversationEntry::Delivery>> mark = neighbours->delivery(entryID);
        if (!mark || !*mark)
            return done({ResendOutcome::Kind::StillSending, {}});
        switch (**mark) {
        case ConversationEntry::Delivery::Queued:
            return done({ResendOutcome::Kind::Queued, {}});
        case ConversationEntry::Delivery::Replaced:
            return done({ResendOutcome::Kind::Delivered, {}});
        case ConversationEntry::Delivery::Failed:
            if (neighbours->chatIsHeld(chatID))
                return done({ResendOutcome::Kind::Held, {}});
            return done({ResendOutcome::Kind::Failed, uiText("The message was not delivered.")});
        }
        done({ResendOutcome::Kind::StillSending, {}});
    }
};

} // namespace

void resendAndWatch(ResendWatchNeighbours& neighbours, RepairClock& clock, QObject* context, const QUuid& chatID,
                    const QUuid& entryID, double timeoutSeconds, std::function<void(const ResendOutcome&)> done)
{
    auto watch = std::make_shared<Watch>();
    watch->neighbours = &neighbours;
    watch->clock = &clock;
    watch->context = context;
    watch->chatID = chatID;
    watch->entryID = entryID;
    watch->timeout = timeoutSeconds;
    watch->done = std::move(done);
    watch->waitForSend();
}

} // namespace orvane::ResendWatch
