#pragma once

#include "core/ChatModel.h"
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>

namespace orvane {

class ChatHolds;
class ChatResend;

// Several held messages of a chat sent again one after another, oldest first: each waits
// until the chat's delivery in flight has ended, and the resend stops as soon as the chat is
// held again.
//
// Where it stops: behind an uncommitted-changes block the unsent rest joins the block's
// waiting list; behind any other hold (a gate, a chat error, a message that failed again)
// the rest waits behind the held message and follows it once that message is sent again,
// whoever sends it. So no held message is left without a way out.
// Main thread only.
class HeldResend final : public QObject {
    Q_OBJECT

public:
    using Sleep = std::function<void(std::chrono::milliseconds, QObject*, std::function<void()>)>;

    static constexpr std::chrono::milliseconds kPollWait{200};

    // `sleep` none: a timer on the event loop.
    HeldResend(ChatModel& model, ChatHolds& holds, ChatResend& resend, Sleep sleep = {}, QObject* parent = nullptr);

    // `entryIDs` oldest first. The first goes at once unless a delivery of the chat is in
    // flight; the rest wait their turn without a limit.
    void resendHeldEntries(const QList<QUuid>& entryIDs, const QUuid& chatID);

    // Some gate, block or error holds the chat.
    [[nodiscard]] static bool chatIsHeld(const ChatModel& model, const ChatHolds& holds, const QUuid& chatID);
    // The messages waiting behind a held message of the chat (none when nothing waits).
    [[nodiscard]] QList<QUuid> waitingBehind(const QUuid& chatID, const QUuid& entryID) const;

private:
    struct Run;
    struct Behind {
        QUuid anchor;
        QList<QUuid> rest;
    };

    void step(const std::shared_ptr<Run>& run);
    void stopHeld(const Run& run);
    void resendOne(const QUuid& entryID);
    void followUp(const QUuid& chatID, const QUuid& entryID);

    ChatModelPointer m_model;
    ChatHolds& m_holds;
    ChatResend& m_resend;
    Sleep m_sleep;
    QHash<QUuid, Behind> m_behind;
};

} // namespace orvane
