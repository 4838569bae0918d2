/*
 * Tells the user what a worker did on a task, by reading its trail in the background and posting
 * it as a foreman entry in the product's conversation. readTrail decides whether a reading is due
 * and starts it; finish takes the answer back and posts either the trail or a sentence saying why
 * there is none. The set of tasks being read links the two: readTrail adds the task and finish
 * must remove it. The same store also tells whether a task already has a trail or waits for the
 * user.
 */
#include "workcopies/RunTrail.h"

#include "base/UserCharacters.h"
#include "engine/process/Background.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"
#include "persistence/TimeWords.h"

namespace orvane {

// The chat is looked up at posting time, so the message goes to whichever chat the store gives as
// open for the product at that moment. No blocks are set, which keeps such a message from counting
// as a trail in hasTrailEntry.
void RunTrailNeighbours::postForemanMessage(ConversationStore& conversations, const QDateTime& at, const QString& text,
                                            const QUuid& productID, const std::optional<QUuid>& taskID)
{
    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = productID;
    entry.chatID = conversations.openChatIDOfProduct(productID);
    entry.kind = ConversationEntry::Kind::Foreman;
    entry.at = at;
    entry.text = text;
    entry.taskID = taskID;
    conversations.append(entry);
}

// The returned function runs on a background thread, so it captures nothing and works only from
// the task it is given.
RunTrailNeighbours::TrailReader RunTrailNeighbours::trailReader() const
{
    return [](const BacklogTask& t) { return WorkerTrail::trail(t); };
}

QString RunTrailNeighbours::timeOfDay(const QDateTime& at) const
{
    return TimeWords::shared().time(at);
}

RunTrail::RunTrail(ConversationStore& conversations, Clock clock, RunTrailNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_conversations(&conversations)
    , m_clock(std::move(clock))
    , m_neighbours(neighbours)
{
}

std::optional<QUuid> RunTrail::productOf(const BacklogTask& task) const
{
    return m_neighbours.productForTask(task);
}

// Any one of three signs is enough: a pending question, a question entry in the store or an
// external blocker. Without the store or a product, the second is passed over and the blocker
// still counts.
bool RunTrail::taskNeedsYou(const BacklogTask& task) const
{
    if (m_neighbours.hasPendingQuestion(task))
        return true;
    if (m_conversations) {
        const auto productID = productOf(task);
        if (productID && m_conversations->hasTaskEntry(*productID, task.id, ConversationEntry::Kind::Question))
            return true;
    }
    // A blocker of spaces alone does not count.
    return task.externalBlocker && !task.externalBlocker->trimmed().isEmpty();
}

// An activity block is what marks a trail. Foreman messages without one, such as the note about a
// missing trail, do not stop a later reading.
bool RunTrail::hasTrailEntry(const QUuid& taskID) const
{
    if (!m_conversations)
        return false;
    // Only the task's foreman entries are copied: the whole history, made again after every
    // change, would cost each task card that asks.
    const ConversationStore::Entries foreman =
        m_conversations->taskEntries(taskID, ConversationEntry::Kind::Foreman);
    for (const ConversationEntry& entry : foreman) {
        for (const ConversationBlock& block : entry.blocks) {
            if (block.kind == ConversationBlock::Kind::Activity)
                return true;
        }
    }
    return false;
}

// With 0 omitted, only the first sentence appears; with 3, “3 earlier steps are past the window”
// follows it after a space.
QString RunTrail::heading(int omitted)
{
    QString text = uiText("What it did while you were away:");
    if (omitted >= 1)
        text += QLatin1Char(' ') + uiText("%@ earlier steps are past the window", {QString::number(omitted)});
    return text;
}

// The blocks run in reading order: heading, the trail's own steps, then the last words if there
// are any. The heading is both the entry's text and its first block. The two fixed block ids
// repeat in every trail entry, so they can tell blocks apart only within one entry.
ConversationEntry RunTrail::trailEntry(const BacklogTask& task, const QUuid& productID,
                                       const std::optional<QUuid>& chatID, const WorkerTrail::Trail& trail,
                                       const QDateTime& now)
{
    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = productID;
    entry.chatID = chatID;
    entry.kind = ConversationEntry::Kind::Foreman;
    entry.at = now;
    entry.text = heading(trail.omitted);
    entry.tone = ConversationEntry::Tone::Neutral;
    entry.taskID = task.id;
    ConversationBlock head;
    head.id = QStringLiteral("trail-head");
    head.kind = ConversationBlock::Kind::Markdown;
    head.text = entry.text;
    entry.blocks.push_back(head);
    entry.blocks.insert(entry.blocks.end(), trail.blocks.begin(), trail.blocks.end());
    if (trail.lastSaid && !trail.lastSaid->isEmpty()) {
        ConversationBlock said;
        said.id = QStringLiteral("trail-said");
        said.kind = ConversationBlock::Kind::Markdown;
        // The quote is cut to its first kLastSaidCharacters characters, so a long last message
        // cannot swell the entry.
        said.text = uiText("The last thing it said:") + QStringLiteral("\n\n")
            + UserCharacters::head(*trail.lastSaid, kLastSaidCharacters);
        entry.blocks.push_back(said);
    }
    return entry;
}

// The order matters: an ambiguous session is reported first even when the start time is known,
// because saying that nothing was written would then be a guess. An empty `clock` falls back to
// the shared time words.
QString RunTrail::missText(const BacklogTask& task, const WorkerTrail::Trail& trail,
                           const std::function<QString(const QDateTime&)>& clock)
{
    if (trail.miss == WorkerTrail::Miss::Ambiguous)
        return uiText("More than one session was running in this project at the time, and I cannot tell which one "
                      "was this run — so I will not guess at its trail.");
    if (task.dispatchedAt) {
        const QString at = clock ? clock(*task.dispatchedAt) : TimeWords::shared().time(*task.dispatchedAt);
        return uiText("This run started at %@ and never wrote a single step — its task most likely never reached "
                      "the worker. Running it again is the fix.",
                      {at});
    }
    return uiText("I cannot find the session log for this run — there is no trail to show.");
}

void RunTrail::note(const QString& text, const QUuid& productID, const std::optional<QUuid>& taskID)
{
    if (m_conversations)
        m_neighbours.postForemanMessage(*m_conversations, timeNow(m_clock), text, productID, taskID);
}

void RunTrail::readTrail(const BacklogTask& task)
{
    if (!m_conversations)
        return;
    const auto productID = productOf(task);
    if (!productID)
        return;
    // Either folder is enough to go on. This note is posted without a task id, unlike the one in
    // finish.
    if (!task.projectPath && !task.worktree) {
        note(uiText("This work has no folder on disk, so there is no trail to read."), *productID, std::nullopt);
        return;
    }
    // The check for an earlier trail comes before the reading; the set keeps two quick calls
    // from both posting.
    if (hasTrailEntry(task.id) || m_reading.contains(task.id))
        return;
    m_reading.insert(task.id);
    // The reader is fetched here, on the calling thread, and copied into the job together with the
    // task, so the background part touches no member of this object.
    const RunTrailNeighbours::TrailReader read = m_neighbours.trailReader();
    QPointer<RunTrail> self(this);
    const QUuid product = *productID;
    // The answer comes back to this object's thread; a gone object drops it.
    runInBackground(nullptr, this, [read, task] { return read(task); },
                    [this, task, product](const WorkerTrail::Trail& trail) { finish(task, product, trail); });
}

void RunTrail::finish(const BacklogTask& task, const QUuid& productID, const WorkerTrail::Trail& trail)
{
    // Removed before anything can return early; otherwise the task would stay marked and readTrail
    // would refuse it from then on.
    m_reading.remove(task.id);
    if (!m_conversations)
        return;
    if (!trail.blocks.empty()) {
        // The open chat is asked for now, not when the reading began, so the trail follows the
        // user if another chat was opened meanwhile.
        m_conversations->append(
            trailEntry(task, productID, m_conversations->openChatIDOfProduct(productID), trail, timeNow(m_clock)));
        return;
    }
    const RunTrailNeighbours& neighbours = m_neighbours;
    // The lambda holds a reference to the neighbours, which is enough because missText calls it
    // before returning and does not keep it.
    note(missText(task, trail, [&neighbours](const QDateTime& at) { return neighbours.timeOfDay(at); }), productID,
         task.id);
}

} // namespace orvane
