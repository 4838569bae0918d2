#pragma once

#include "chat/sending/ChatTurn.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orvane {

class ChatModel;

// The turns of each chat, one at a time and in order: a turn starts only when the chat's
// previous turn has ended, so a second message can neither overtake the first nor take over
// its half-started session. The chat stays in the model's `sendingChatIDs` from its first
// turn until its last has ended, whichever turn ends first. Main thread only; a turn's
// `done` may be called from any thread.
class ChatTurnQueue final : public QObject {
    Q_OBJECT

public:
    using Start = std::function<void(ChatTurnDone)>;
    // A turn that takes over the one in flight (Claude answering a refused Codex turn) goes
    // before the turns already waiting.
    enum class Place { Back, Front };

    ChatTurnQueue(ChatModel& model, QObject* parent = nullptr);
    ~ChatTurnQueue() override;

    // Marks the chat as sending at once; `start` runs later from the event loop, when every
    // earlier turn of the chat has ended.
    void enqueue(const QUuid& chatID, const QUuid& entryID, Start start, Place place = Place::Back);

    // A turn of the chat is in flight or waiting.
    [[nodiscard]] bool hasTurns(const QUuid& chatID) const;
    [[nodiscard]] std::optional<QUuid> entryInFlight(const QUuid& chatID) const;
    [[nodiscard]] QList<QUuid> waitingEntries(const QUuid& chatID) const;
    // Takes a turn out of the queue before it starts; false when it is not waiting.
    bool withdraw(const QUuid& chatID, const QUuid& entryID);

private:
    struct Waiting {
        quint64 serial = 0;
        QUuid entryID;
        Start start;
    };
    struct Lane {
        std::optional<quint64> running;
        QUuid runningEntry;
        std::deque<Waiting> waiting;
    };

    void schedulePump(const QUuid& chatID);
    void pump(const QUuid& chatID);
    void finish(const QUuid& chatID, quint64 serial);
    void dropLaneWhenIdle(const QUuid& chatID);

    // Where the end of a turn is posted from any thread; emptied when the queue goes, under
    // its lock, so no end is ever posted to a queue being destroyed.
    struct Mailbox {
        std::mutex lock;
        ChatTurnQueue* queue = nullptr;
    };

    ChatModel& m_model;
    std::shared_ptr<Mailbox> m_mailbox = std::make_shared<Mailbox>();
    QHash<QUuid, Lane> m_lanes;
    quint64 m_nextSerial = 1;
};

} // namespace orvane
