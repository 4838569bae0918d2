/*
 * Stops a run by hand and lets go of engine sessions that earlier job runs still hold. Both ways
 * lead to stopRunAnswering, which looks up the engine instance in the chat's folder and stops it
 * only if it belongs to the chat's active run and the chat is idle. Results come through
 * callbacks, at once or later, so the code reads runs and chats afresh after a wait and checks
 * that this object still exists. Path and time have fallbacks; other neighbour callbacks, when not
 * set, count as a no or as nothing to do.
 */
#include "automations/stopping/RunStop.h"

#include "automations/stopping/RunStopping.h"
#include "persistence/AutomationStore.h"
#include "persistence/CanonicalPaths.h"
#include "model/common/UiText.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace orvane {

RunStop::RunStop(AutomationStore& store, Neighbours neighbours, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_n(std::move(neighbours))
{
}

QString RunStop::canonical(const QString& path) const
{
    return m_n.canonical ? m_n.canonical(path) : CanonicalPaths::canonicalPath(path);
}

bool RunStop::working(const QUuid& chatID) const
{
    return m_n.chatWorking && m_n.chatWorking(chatID);
}

std::optional<QString> RunStop::stillWorkingRefusal(const AutomationRun& run) const
{
    const bool sending = run.chatID && m_n.chatSending && m_n.chatSending(*run.chatID);
    return RunStopping::stillWorkingRefusal(run.chatID.has_value(), run.chatID && working(*run.chatID), sending,
                                            run.state);
}

void RunStop::stopAutomationRun(const QUuid& runID)
{
    const std::optional<AutomationRun> run = m_store.run(runID);
    if (!run)
        return;
    // Comes before the record is examined, so a working chat is stopped even when applyStopByHand
    // then finds nothing to change.
    if (run->chatID && working(*run->chatID) && m_n.stopChatAnswer)
        m_n.stopChatAnswer(*run->chatID);
    AutomationRun changed = *run;
    const QDateTime now = m_n.now ? m_n.now() : QDateTime::currentDateTimeUtc();
    if (!RunStopping::applyStopByHand(changed, now))
        return;
    // Only these fields are copied: stopping the chat may have changed the stored run since `run`
    // was read, and writing the whole copy back would undo that.
    m_store.updateRun(runID, [&changed](AutomationRun& r) {
        r.state = changed.state;
        r.stoppedByHand = changed.stoppedByHand;
        r.note = changed.note;
        r.finishedAt = changed.finishedAt;
        r.seen = changed.seen;
    });
    if (!run->items.empty()) {
        QStringList ids;
        for (const WatchItem& item : run->items)
            ids.append(item.id);
        // The stopped run's items are remembered as seen by the watch that found them; an
        // automation that has no watch is left alone.
        m_store.updateAutomation(run->automationID, [&ids](Automation& a) {
            if (a.watch)
                a.watch->rememberSeen(ids);
        });
    }
    // A chat that waited for the user still holds its session and the copy: let it go first,
    // so the sweep finds the copy free.
    QPointer<RunStop> self(this);
    QTimer::singleShot(0, this, [self, runID] {
        if (!self)
            return;
        // The sweep follows whatever the outcome, since a run without a session to stop may have
        // left its copy free already.
        self->stopRunAnswering(runID, [self](bool) {
            if (self && self->m_n.sweep)
                self->m_n.sweep();
        });
    });
}

void RunStop::stopRunAnswering(const QUuid& runID, std::function<void(bool)> done)
{
    const std::optional<AutomationRun> run = m_store.run(runID);
    const std::optional<Chat> chat = run && run->chatID && m_n.chat ? m_n.chat(*run->chatID) : std::nullopt;
    // Here `done` runs before this function returns, while further down it can come later; callers
    // must cope with both.
    if (!chat || !chat->session || !m_n.instances || !m_n.stopEngineRun) {
        done(false);
        return;
    }
    const QUuid chatID = chat->id;
    const QString folder = chat->session->projectPath;
    QPointer<RunStop> self(this);
    m_n.instances([self, chatID, folder, done](std::vector<SupervisorInstance> instances) {
        if (!self) {
            done(false);
            return;
        }
        // Both paths go through the same canonical form, so that two spellings of one folder can
        // match.
        const QString wanted = self->canonical(folder);
        const auto found = std::find_if(instances.begin(), instances.end(), [&](const SupervisorInstance& i) {
            return self->canonical(i.projectPath) == wanted;
        });
        if (found == instances.end()) {
            done(false);
            return;
        }
        // The chat may have changed while the engine was read.
        const std::optional<Chat> now = self->m_n.chat ? self->m_n.chat(chatID) : std::nullopt;
        const std::optional<QString> active = now && now->session ? now->session->activeRunID : std::nullopt;
        if (found->runID != active) {
            done(false); // the instance in that folder belongs to another run
            return;
        }
        // Even the right instance is left running while the chat works, sends or has a report
        // being made, because stopping it would cut that off.
        if (self->working(chatID) || (self->m_n.chatSending && self->m_n.chatSending(chatID))
            || (self->m_n.reportBeingMade && self->m_n.reportBeingMade(chatID))) {
            done(false);
            return;
        }
        self->m_n.stopEngineRun(folder, found->session, [done](bool stopped) { done(stopped); });
    });
}

void RunStop::releaseOlderJobSessions(const Automation& automation, const QUuid& newRunID, std::function<void()> done)
{
    std::vector<QUuid> older;
    // Takes only finished jobs that wait for the user and have a chat; the new run is left out so
    // that it cannot release itself.
    for (const AutomationRun& run : m_store.runs(automation.id)) {
        if (run.id != newRunID && run.job.value_or(false) && run.state == AutomationRun::State::Finished
            && run.result == AutomationRun::Result::NeedsYou && run.chatID)
            older.push_back(run.id);
    }
    releaseFrom(std::move(older), 0, automation.name, std::move(done));
}

void RunStop::releaseFrom(std::vector<QUuid> runs, std::size_t next, QString name, std::function<void()> done)
{
    // Goes through the runs one at a time: the callback takes the list along and calls this
    // function again with next + 1. With runs A, B and C where B's chat is working, A is stopped,
    // B is skipped and C is stopped. A refused stop does not end the chain; `done` comes after the
    // last run.
    for (; next < runs.size(); ++next) {
        // Read afresh: the user may have taken a chat up while an earlier session was stopped.
        const std::optional<AutomationRun> run = m_store.run(runs[next]);
        if (!run || !run->chatID || working(*run->chatID) || (m_n.chatSending && m_n.chatSending(*run->chatID)))
            continue;
        QPointer<RunStop> self(this);
        // The list moves into the callback, so the loop must not go on after this call, hence the
        // return below. If this object is gone by then, the remaining runs are left as they are
        // and `done` is still called, so the caller is not kept waiting.
        stopRunAnswering(run->id, [self, runs = std::move(runs), next, name, done, chatID = *run->chatID](bool stopped) mutable {
            if (!self) {
                done();
                return;
            }
            if (stopped)
                self->tellReleased(chatID, uiText("A newer run of «%@» needed the folder, so this run's session was let go. "
                                                  "Your question here still waits: answer it once that run has finished, "
                                                  "and the conversation goes on where it stopped.",
                                                  {name}));
            self->releaseFrom(std::move(runs), next + 1, std::move(name), std::move(done));
        });
        return;
    }
    done();
}

void RunStop::tellReleased(const QUuid& chatID, const QString& text)
{
    const std::optional<Chat> chat = m_n.chat ? m_n.chat(chatID) : std::nullopt;
    if (!chat || !m_n.appendEntry)
        return;
    const QList<ConversationEntry> entries = m_n.entriesInChat ? m_n.entriesInChat(chatID) : QList<ConversationEntry>{};
    // The same text is not added twice, so a chat released again under the same automation name
    // keeps a single notice.
    if (std::ranges::any_of(entries, [&](const ConversationEntry& e) { return e.kind == ConversationEntry::Kind::Event && e.text == text; }))
        return;
    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = chat->productID;
    entry.chatID = chatID;
    entry.kind = ConversationEntry::Kind::Event;
    entry.at = m_n.now ? m_n.now() : QDateTime::currentDateTimeUtc();
    entry.text = text;
    entry.tone = ConversationEntry::Tone::Attention;
    entry.shown = true;
    m_n.appendEntry(std::move(entry));
}

} // namespace orvane
