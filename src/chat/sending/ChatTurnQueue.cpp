/*
 * Runs each chat's turns one after another: enqueue puts a turn in the chat's lane, pump starts
 * the front one, and its end comes back through finish, which schedules the next pump. Pump and
 * finish are queued calls on this object's thread, so the lanes need no lock; only the mailbox,
 * read by whichever thread ends a turn, has one. A lane lives as long as it holds a running or
 * waiting turn, and the chat's sending mark follows it.
 */
#include "chat/sending/ChatTurnQueue.h"

#include "core/ChatModel.h"

#include <QMetaObject>
#include <QThread>

namespace orvane {

ChatTurnQueue::ChatTurnQueue(ChatModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
{
    m_mailbox->queue = this;
}

ChatTurnQueue::~ChatTurnQueue()
{
    // Waits for an end that is just being posted; that call is then discarded with this object,
    // and later ends find null.
    const std::lock_guard guard(m_mailbox->lock);
    m_mailbox->queue = nullptr;
}

void ChatTurnQueue::enqueue(const QUuid& chatID, const QUuid& entryID, Start start, Place place)
{
    Q_ASSERT(QThread::currentThread() == thread());
    Lane& lane = m_lanes[chatID];
    Waiting turn{m_nextSerial++, entryID, std::move(start)};
    if (place == Place::Front)
        lane.waiting.push_front(std::move(turn));
    else
        lane.waiting.push_back(std::move(turn));
    if (!m_model.sendingChatIDs().contains(chatID))
        m_model.editSendingChatIDs([&chatID](QSet<QUuid>& ids) { ids.insert(chatID); });
    // A running turn's finish schedules the next pump. Two enqueues on an idle lane post two
    // pumps; the second finds the lane running and returns.
    if (!lane.running)
        schedulePump(chatID);
}

bool ChatTurnQueue::hasTurns(const QUuid& chatID) const
{
    return m_lanes.contains(chatID);
}

std::optional<QUuid> ChatTurnQueue::entryInFlight(const QUuid& chatID) const
{
    const auto lane = m_lanes.constFind(chatID);
    if (lane == m_lanes.constEnd() || !lane->running)
        return std::nullopt;
    return lane->runningEntry;
}

QList<QUuid> ChatTurnQueue::waitingEntries(const QUuid& chatID) const
{
    QList<QUuid> entries;
    if (const auto lane = m_lanes.constFind(chatID); lane != m_lanes.constEnd()) {
        for (const Waiting& turn : lane->waiting)
            entries.append(turn.entryID);
    }
    return entries;
}

bool ChatTurnQueue::withdraw(const QUuid& chatID, const QUuid& entryID)
{
    const auto lane = m_lanes.find(chatID);
    if (lane == m_lanes.end())
        return false;
    for (auto it = lane->waiting.begin(); it != lane->waiting.end(); ++it) {
        if (it->entryID == entryID) {
            lane->waiting.erase(it);
            // The erase invalidated the iterator, so the loop must not go on.
            dropLaneWhenIdle(chatID);
            return true;
        }
    }
    return false;
}

void ChatTurnQueue::schedulePump(const QUuid& chatID)
{
    QMetaObject::invokeMethod(this, [this, chatID] { pump(chatID); }, Qt::QueuedConnection);
}

void ChatTurnQueue::pump(const QUuid& chatID)
{
    const auto lane = m_lanes.find(chatID);
    if (lane == m_lanes.end() || lane->running || lane->waiting.empty())
        return;
    // Taken out of the lane before it starts: start may enqueue again, which can move the lanes,
    // so `lane` is not used after that call.
    Waiting turn = std::move(lane->waiting.front());
    lane->waiting.pop_front();
    lane->running = turn.serial;
    lane->runningEntry = turn.entryID;
    // The end may come from another thread or after this queue is gone: it hops back here
    // and only ever ends the turn it was given. A posted call dies with its receiver.
    const quint64 serial = turn.serial;
    ChatTurnDone done([mailbox = m_mailbox, chatID, serial] {
        const std::lock_guard guard(mailbox->lock);
        if (ChatTurnQueue* queue = mailbox->queue)
            QMetaObject::invokeMethod(queue, [queue, chatID, serial] { queue->finish(chatID, serial); }, Qt::QueuedConnection);
    });
    turn.start(std::move(done));
}

void ChatTurnQueue::finish(const QUuid& chatID, quint64 serial)
{
    const auto lane = m_lanes.find(chatID);
    // An empty `running` differs from any serial too. Serials are not reused, so a late end cannot
    // match a newer turn.
    if (lane == m_lanes.end() || lane->running != serial)
        return;
    lane->running.reset();
    lane->runningEntry = QUuid();
    if (lane->waiting.empty()) {
        dropLaneWhenIdle(chatID);
        return;
    }
    schedulePump(chatID);
}

void ChatTurnQueue::dropLaneWhenIdle(const QUuid& chatID)
{
    const auto lane = m_lanes.find(chatID);
    if (lane == m_lanes.end() || lane->running || !lane->waiting.empty())
        return;
    m_lanes.erase(lane);
    if (m_model.sendingChatIDs().contains(chatID))
        m_model.editSendingChatIDs([&chatID](QSet<QUuid>& ids) { ids.remove(chatID); });
}

} // namespace orvane
