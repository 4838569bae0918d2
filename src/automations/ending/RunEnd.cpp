/*
 * Takes a run from the tick's question to its recorded end. checkRunEnd collects facts about the
 * run, its chat and its engine instance, and acts on the one step RunEndCheck answers. A
 * settlement goes on through finishFromEngine, which reads the copy off the main thread, to
 * settleFromCopy, which picks the result, and ends in finishRun, which writes it and starts the
 * follow-up work. Time passes between these stages, so each one reads the run from the store again
 * and drops out if it is no longer running. Results that need no copy reading go to finishRun
 * directly.
 */
#include "automations/ending/RunEnd.h"

#include "automations/copy/OffThread.h"
#include "automations/ending/RunEndCheck.h"
#include "automations/stopping/RunStopping.h"
#include "automations/texts/RunOutcomeText.h"
#include "automations/watches/WatchRuns.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "platform/IdleTime.h"
#include "workcopies/CopyState.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace orvane {

namespace {

using EndState = AutomationRun::State;
using EndResult = AutomationRun::Result;

// Scheduled and caught-up runs carry a due time; a run started for another reason has none.
std::optional<QDateTime> runReasonDate(const AutomationRun::Reason& reason)
{
    if (const auto* s = std::get_if<AutomationRun::Reason::Scheduled>(&reason.value))
        return s->due;
    if (const auto* c = std::get_if<AutomationRun::Reason::CaughtUp>(&reason.value))
        return c->due;
    return std::nullopt;
}

// NeedsYou and Failed are left out, so finishRun requests no report for them.
bool asksForReport(EndResult result)
{
    return result == EndResult::Changes || result == EndResult::Done || result == EndResult::Report
        || result == EndResult::Unverified;
}

// A failure is stored in two shapes: the state Failed, which does not count when the user stopped
// the run, or the state Finished with the result Failed.
bool failedEarlier(const AutomationRun& run)
{
    return (run.state == EndState::Failed && !run.stoppedByHand)
        || (run.state == EndState::Finished && run.result == EndResult::Failed);
}

// One commit or one uncommitted file is enough.
bool endHoldsWork(const WorkCopyStatus& status)
{
    return status.commitsAhead > 0 || !status.uncommitted.empty();
}

} // namespace

RunEnd::RunEnd(AutomationStore& store, Neighbours neighbours, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_n(std::move(neighbours))
{
    // What the application was closed on: their sessions are looked at once, on the first
    // whole reading of the engine.
    for (const AutomationRun& run : m_store.runs()) {
        if (run.state == EndState::Running)
            m_runningAtLaunch.insert(run.id);
    }
    // The three git readings get their defaults here because they are later called without a test
    // for empty; neighbours such as chat or sweep are tested at use instead.
    if (!m_n.copyState)
        m_n.copyState = [](const WorkCopy& copy) { return WorkCopies::copyState(copy); };
    if (!m_n.headCommit)
        m_n.headCommit = [](const WorkCopy& copy) { return WorkCopies::headCommit(copy); };
    // Asks in the source repository, not in the copy, so the question can be answered after the
    // copy's folder is gone. Without a base ref the answer is no.
    if (!m_n.reachedBase)
        m_n.reachedBase = [](const WorkCopy& copy, const QString& commit) {
            return !copy.baseRef.isEmpty() && WorkCopies::commitExists(commit, copy.baseRef, copy.sourceRoot);
        };
}

QString RunEnd::noticeTitleFallback()
{
    return uiText("Automation");
}

QDateTime RunEnd::now() const
{
    return m_n.now ? m_n.now() : QDateTime::currentDateTimeUtc();
}

// Runs the work from the event loop after the caller has returned, so the work must capture what
// it needs by value. The timer is bound to this object and does not fire once it is destroyed.
void RunEnd::later(std::function<void()> work)
{
    QPointer<RunEnd> self(this);
    QTimer::singleShot(0, this, [self, work = std::move(work)] {
        if (self)
            work();
    });
}

void RunEnd::checkAbsence(const AutomationRun& run, const QDateTime& now)
{
    // Without an idle source the user counts as away for 0 seconds, that is, as present.
    const qint64 away = m_n.idle ? secondsAway(*m_n.idle) : 0;
    if (RunEnding::keepsWaitingForAway(runReasonDate(run.reason), away, now))
        return;
    // The run is recorded as preparing before the preparation is started, so prepare already finds
    // it in that state.
    m_store.setRunPreparing(run.id);
    if (m_n.prepare)
        m_n.prepare(run.id);
}

// Gathers facts first and changes the run only after RunEndCheck has answered. A neighbour that is
// empty leaves its fact at false or none, so the check also works with few of them connected.
void RunEnd::checkRunEnd(const AutomationRun& run, const QDateTime& now)
{
    RunEndCheck::Facts facts;
    facts.state = run.state;
    facts.job = run.job.value_or(false);
    // Without a chat the chat and engine facts below keep their defaults, and no instance is
    // looked up.
    const std::optional<Chat> chat = run.chatID && m_n.chat ? m_n.chat(*run.chatID) : std::nullopt;
    facts.chatExists = chat.has_value();
    std::optional<SupervisorInstance> instance;
    if (chat) {
        facts.chatWorking = m_n.chatWorking && m_n.chatWorking(chat->id);
        facts.chatSending = m_n.chatSending && m_n.chatSending(chat->id);
        facts.reportBeingMade = m_n.reportBeingMade && m_n.reportBeingMade(chat->id);
        facts.chatError = m_n.chatError ? m_n.chatError(chat->id) : std::nullopt;
        if (chat->session) {
            facts.hasBinding = true;
            facts.bindingHasOutcomeAt = chat->session->outcomeAt.has_value();
            instance = m_n.engineInstance ? m_n.engineInstance(*chat->session) : std::nullopt;
        }
    }
    if (instance) {
        facts.instance = RunEndCheck::Instance{
            .doneResult = instance->doneResult,
            .outcome = instance->outcome,
            .outcomeSummary = instance->outcomeSummary,
            .pendingQuestion = instance->pendingQuestion.has_value(),
            .stalled = instance->stalled,
            .gaveUp = instance->frozenRecovery == FrozenRecovery::GaveUp,
            .busy = instance->isBusy(),
        };
    }
    if (run.state == EndState::Running) {
        // An incomplete listing may lack a session that is alive, so absence from it must not be
        // taken as proof that the session ended.
        const bool whole = !m_n.readingWhole || m_n.readingWhole();
        // The index operator creates the run's entry on first use. It stays from tick to tick
        // until finishRun or the Fail step removes it.
        facts.stoppedWithoutEnd =
            RunEnding::stoppedWithoutEnd(m_missing[run.id], whole, instance.has_value(), run.startedAt, now);
        // A session that was gone when the application started never says how it ended:
        // nothing of it runs, and nothing is recorded of its end.
        if (m_runningAtLaunch.contains(run.id) && whole && !facts.chatWorking && !facts.chatSending) {
            // Removed whichever way the test below falls, so each run is judged by it at most
            // once. While the reading is partial, or the chat is working or sending, the run stays
            // in the set for a later tick.
            m_runningAtLaunch.remove(run.id);
            // Gone means no instance, or one with a dead watchdog and no done result, outcome or
            // open question. An instance with a dead watchdog but an outcome did say how it ended
            // and is left to the other facts.
            facts.goneSinceLaunch = !instance
                                    || (!instance->watchdogAlive && !instance->doneResult && !instance->outcome
                                        && !instance->pendingQuestion);
        }
    } else {
        // A run that has left the running state loses its launch mark, so reopening it later does
        // not bring the launch test back.
        m_runningAtLaunch.remove(run.id);
    }

    const RunEndCheck::Answer answer = RunEndCheck::check(facts);
    switch (answer.step) {
    case RunEndCheck::Step::Nothing:
        return;
    case RunEndCheck::Step::Reopen:
        // The run and its copy go back together: a reopened run works in its copy again, so the
        // copy becomes active.
        m_store.reopenRun(run.id);
        if (run.workspaceID)
            m_store.setCopyState(*run.workspaceID, WorkCopy::State::Active);
        return;
    case RunEndCheck::Step::NeedsYou:
        // Finished without reading the copy; only the engine's own summary, if there is one, goes
        // along.
        finishRun(run, EndResult::NeedsYou, instance ? instance->outcomeSummary : std::nullopt, now);
        return;
    case RunEndCheck::Step::Fail: {
        m_missing.remove(run.id);
        if (!m_n.failRun || !answer.failure)
            return;
        // Killed between its session's start and its prompt's delivery, a run leaves an engine
        // session that no chat is bound to: stopped first, so nothing holds its copy.
        const std::optional<WorkCopy> copy = (facts.goneSinceLaunch || facts.stoppedWithoutEnd) && run.workspaceID
            ? m_store.workCopy(*run.workspaceID)
            : std::nullopt;
        if (copy && m_n.stopEngineInCopy) {
            QPointer<RunEnd> self(this);
            // The failure is recorded only once the stop has reported back, whether or not a
            // session was stopped. This object may be gone by then, hence the guarded pointer.
            m_n.stopEngineInCopy(*copy, [self, id = run.id, failure = *answer.failure](bool) {
                if (self && self->m_n.failRun)
                    self->m_n.failRun(id, failure);
            });
            return;
        }
        m_n.failRun(run.id, *answer.failure);
        return;
    }
    case RunEndCheck::Step::Settle: {
        // A snapshot of the end as seen now. lastUserEntry is compared again in settleFromCopy,
        // which is how a message written during the git reading is noticed.
        Ended ended{
            .runID = run.id,
            .chatID = chat->id,
            .lastUserEntry = m_n.lastUserEntry ? m_n.lastUserEntry(chat->id) : std::nullopt,
            .outcome = instance ? instance->outcome : std::nullopt,
            .doneResult = instance ? instance->doneResult : std::nullopt,
            .summary = instance ? instance->outcomeSummary : std::nullopt,
        };
        later([this, ended] { finishFromEngine(ended); });
        return;
    }
    }
}

void RunEnd::finishFromEngine(const Ended& ended)
{
    const std::optional<AutomationRun> run = m_store.run(ended.runID);
    // Ticks keep coming while git runs, and each may ask for the same settlement; m_settling lets
    // only the first one start a reading.
    if (!run || run->state != EndState::Running || m_settling.contains(run->id))
        return;
    const std::optional<WorkCopy> copy = run->workspaceID ? m_store.workCopy(*run->workspaceID) : std::nullopt;
    // With no copy there is nothing to ask git. The default reading stands for it: on its branch,
    // no status, nothing in the base.
    if (!copy) {
        settleFromCopy(ended, std::nullopt, CopyReading{});
        return;
    }
    // A copy that is gone may have reached the base before: its record says merged, or the tip
    // it settled on is in the base.
    const bool recordMerged = copy->state == WorkCopy::State::Merged || run->handoff == AutomationRun::Handoff::Merged;
    m_settling.insert(run->id);
    QPointer<RunEnd> self(this);
    // The first function runs off the main thread, so it is given copies of the record and of the
    // two callbacks and touches neither the store nor this object. The second one takes the
    // reading back and may use both.
    automations::offThread<CopyReading>(
        this,
        [copy = *copy, tip = run->settledTip, recordMerged, state = m_n.copyState, reached = m_n.reachedBase] {
            CopyReading reading;
            // The branch first: a copy put back on its branch is read from it.
            reading.branch = RunEnding::checkBranch(copy);
            WorkCopyStatus status = state(copy);
            // A folder that is still this copy but not on its branch is not gone: git could not
            // read it as the run's work.
            if (!status.exists && QFileInfo(copy.checkoutRoot).isDir() && WorkCopies::copyExists(copy))
                status.exists = true;
            // The base is asked about only for a copy that is gone. A record that says merged
            // settles it without git; otherwise a settled tip is required.
            if (!status.exists)
                reading.workReachedBase = recordMerged || (tip && reached(copy, *tip));
            reading.status = status;
            return reading;
        },
        [self, ended, copy](CopyReading reading) {
            if (!self)
                return;
            // Released before settling, because settleFromCopy may return with the run still
            // running, and the next tick must then be able to start over.
            self->m_settling.remove(ended.runID);
            self->settleFromCopy(ended, copy, reading);
        });
}

// Decides in a fixed order: whether the end still holds, whether the copy left its branch, whether
// the copy could be read, and only then which result the run gets. An earlier answer returns
// before the later ones are looked at.
void RunEnd::settleFromCopy(const Ended& ended, const std::optional<WorkCopy>& copy, const CopyReading& reading)
{
    const std::optional<AutomationRun> run = m_store.run(ended.runID);
    if (!run || run->state != EndState::Running)
        return;
    // The user wrote in the chat, or it works again, after the end was seen: the next tick looks again.
    const std::optional<QUuid> lastUser = m_n.lastUserEntry ? m_n.lastUserEntry(ended.chatID) : std::nullopt;
    // Both sides may be none, which compares equal and goes on. If the end was seen after message
    // A and the newest is now B, the run stays running.
    if (lastUser != ended.lastUserEntry)
        return;
    if ((m_n.chatWorking && m_n.chatWorking(ended.chatID)) || (m_n.chatSending && m_n.chatSending(ended.chatID)))
        return;

    const QDateTime at = now();
    using Branch = RunEnding::BranchCheck::Kind;
    // Work of its own off its branch: nothing is moved, the user decides in the chat.
    if (copy && reading.branch.kind == Branch::LeftBranch) {
        // The same text serves as note, start of the summary and chat event; the engine's summary
        // follows it after a blank line if it is not blank.
        const QString text = RunEnding::leftBranchText(*copy, reading.branch);
        m_store.setRunNote(run->id, text);
        QString summary = text;
        if (ended.summary && !ended.summary->trimmed().isEmpty())
            summary += QStringLiteral("\n\n") + *ended.summary;
        finishRun(*run, EndResult::NeedsYou, summary, at);
        postChatEvent(ended.chatID, text);
        return;
    }
    // The number of earlier unreadable attempts is passed in: 0 the first time, 1 after one
    // TryAgain, and so on. TryAgain leaves the run running, so a later tick repeats the whole
    // reading. The other verdicts clear the count.
    const RunEnding::CopyVerdict verdict =
        RunEnding::copyVerdict(reading.status, reading.workReachedBase, m_unreadableTries.value(run->id));
    switch (verdict.kind) {
    case RunEnding::CopyVerdict::Kind::TryAgain:
        m_unreadableTries[run->id] += 1;
        return;
    case RunEnding::CopyVerdict::Kind::EndMerged:
        m_unreadableTries.remove(run->id);
        // finishRun settles the copy's record for the result Changes, so the merged or removed
        // state is written after it and has the last word.
        finishRun(*run, EndResult::Changes, ended.summary, at);
        m_store.markRunMerged(run->id, copy ? copy->baseRef : QString());
        // Its work is in the base: the copy does not wait for anyone.
        if (copy && copy->state == WorkCopy::State::Merged)
            m_store.setCopyState(copy->id, WorkCopy::State::Merged);
        else if (copy && !QFileInfo::exists(copy->checkoutRoot))
            m_store.markCopyRemoved(copy->id);
        return;
    case RunEnding::CopyVerdict::Kind::EndFailed:
        m_unreadableTries.remove(run->id);
        // Goes through failRun and not finishRun, so the failure gets the same follow-up as
        // failures found elsewhere.
        if (m_n.failRun && verdict.note)
            m_n.failRun(run->id, *verdict.note);
        return;
    case RunEnding::CopyVerdict::Kind::GoOn:
        m_unreadableTries.remove(run->id);
        break;
    }

    // The copy is back on its branch, but the commit HEAD stood on before is kept with the run.
    if (reading.branch.kind == Branch::PutBack)
        m_store.noteForeignCommit(run->id, reading.branch.head);
    // A reading without a status counts as no changes.
    bool hasChanges = reading.status && endHoldsWork(*reading.status);
    // A check-only run may still have touched files. That is noted on the run, and the result is
    // then chosen as if there were no changes.
    if (run->checkOnly.value_or(false)) {
        if (hasChanges)
            m_store.noteCheckOnlyChanges(run->id);
        hasChanges = false;
    }
    const bool job = run->job.value_or(false);
    const RunEnding::ResultChoice choice = RunEnding::chooseResult(job, ended.outcome, ended.doneResult, hasChanges);
    if (choice.silentStop)
        m_store.noteSilentStop(run->id);
    if (choice.note)
        m_store.setRunNote(run->id, choice.note);
    // The run's earlier summary is passed along too, as one of the candidates.
    const std::optional<QString> summary =
        RunEnding::chooseSummary(job, ended.outcome, hasChanges, ended.summary, run->summary);
    // Comes before the state change below, since finishRun settles the copy by result and would
    // otherwise act on it after Waiting was set.
    finishRun(*run, choice.result, summary, at);
    // A failed run's work is kept for the user, as changes that wait are.
    if (choice.keepsWork && copy)
        m_store.setCopyState(copy->id, WorkCopy::State::Waiting);
}

void RunEnd::finishRun(const AutomationRun& given, EndResult result, const std::optional<QString>& summary,
                       const QDateTime& at)
{
    // The caller's run may be older than the store's, so the state is tested on a fresh one. This
    // also makes a second finish of the same run do nothing.
    const std::optional<AutomationRun> stored = m_store.run(given.id);
    if (!stored || stored->state != EndState::Running)
        return;
    // Refers to the local copy taken above, so the fields read further down are those from before
    // updateRun.
    const AutomationRun& run = *stored;
    m_missing.remove(run.id);
    m_store.updateRun(run.id, [&](AutomationRun& r) { RunStopping::applyFinish(r, result, summary, at); });
    if (run.workspaceID)
        m_store.settleRunCopy(*run.workspaceID, result);

    // A run that needs the user can be reopened, so its watch items and the automation's failures
    // are left alone for now.
    if (result != EndResult::NeedsYou) {
        if (result == EndResult::Changes && run.workspaceID) {
            if (const std::optional<WorkCopy> copy = m_store.workCopy(*run.workspaceID)) {
                const QUuid runID = run.id;
                // Records the commit the copy ended on; finishFromEngine later uses it to tell
                // whether the work of a vanished copy reached the base. A tip that is already
                // stored is not replaced, and a failed reading records none.
                later([this, runID, copy = *copy] {
                    const std::optional<AutomationRun> current = m_store.run(runID);
                    if (!current || current->settledTip)
                        return;
                    QPointer<RunEnd> self(this);
                    automations::offThread<std::optional<QString>>(
                        this, [copy, head = m_n.headCommit] { return head(copy); },
                        [self, runID](std::optional<QString> commit) {
                            if (self && commit)
                                self->m_store.recordSettledTip(runID, *commit);
                        });
                });
            }
        }
        if (!run.items.empty()) {
            // After a failure the items are handed to settleWatchItems; after any other result
            // their ids are remembered as seen on the watch.
            if (result == EndResult::Failed) {
                watches::settleWatchItems(m_store, run.automationID, at);
            } else {
                QStringList ids;
                for (const WatchItem& item : run.items)
                    ids.append(item.id);
                m_store.updateAutomation(run.automationID, [&ids](Automation& a) {
                    if (a.watch)
                        a.watch->rememberSeen(ids);
                });
            }
        }
        // A failure may switch the automation off, while any other result marks the failures
        // before this run as seen.
        if (result == EndResult::Failed)
            checkTwoFailures(run.automationID);
        else
            markOlderFailuresSeen(run);
    }

    // A run that does not say whether it writes a report counts as one that does.
    const bool writesReport = run.writesReport.value_or(true);
    if (writesReport && asksForReport(result) && run.chatID && !run.reportAsked.value_or(false)) {
        // Marked before the request goes out, so a later finish that finds the mark does not ask a
        // second time.
        m_store.markReportAsked(run.id);
        if (m_n.requestReport)
            m_n.requestReport(*run.chatID);
    }

    const std::optional<Automation> automation = m_store.automation(run.automationID);
    // The automation may no longer be in the store, and the notice still needs a title.
    const QString title = automation ? automation->name : noticeTitleFallback();
    if (const std::optional<QString> body = runOutcomeText(result, writesReport); body && m_n.postNotice)
        m_n.postNotice(title, *body);

    // Only jobs let their session go here, and not while the run needs the user.
    if (result != EndResult::NeedsYou && run.job.value_or(false) && m_n.stopRunAnswering) {
        const QUuid runID = run.id;
        later([this, runID] { m_n.stopRunAnswering(runID, [] {}); });
    }
    // Changes and NeedsYou start no sweep; a run that ended in Report, for example, does.
    if (result != EndResult::Changes && result != EndResult::NeedsYou && m_n.sweep)
        later([this] { m_n.sweep(); });
}

void RunEnd::postChatEvent(const QUuid& chatID, const QString& text)
{
    const std::optional<Chat> chat = m_n.chat ? m_n.chat(chatID) : std::nullopt;
    if (!chat || !m_n.appendEntry)
        return;
    const QList<ConversationEntry> entries = m_n.entriesInChat ? m_n.entriesInChat(chatID) : QList<ConversationEntry>{};
    // An event with the same text is not added twice. The text of a run that left its branch holds
    // the commit and both counts, so going from 2 commits to 3 gives a new entry.
    if (std::ranges::any_of(entries, [&](const ConversationEntry& e) { return e.kind == ConversationEntry::Kind::Event && e.text == text; }))
        return;
    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = chat->productID;
    entry.chatID = chatID;
    entry.kind = ConversationEntry::Kind::Event;
    entry.at = now();
    entry.text = text;
    entry.tone = ConversationEntry::Tone::Attention;
    entry.shown = true;
    m_n.appendEntry(std::move(entry));
}

// Touches only unseen failures of the same automation created before this run: when the run of
// 10:00 succeeds, a failure from 09:00 is marked, one from 11:00 is not.
void RunEnd::markOlderFailuresSeen(const AutomationRun& run)
{
    for (const AutomationRun& other : m_store.runs(run.automationID)) {
        if (other.id != run.id && failedEarlier(other) && !other.seen && other.createdAt < run.createdAt)
            m_store.markRunSeen(other.id);
    }
}

void RunEnd::checkTwoFailures(const QUuid& automationID)
{
    if (!RunStopping::twoFailuresInARow(m_store.runs(automationID)))
        return;
    const std::optional<Automation> automation = m_store.automation(automationID);
    // An automation that is already off, or no longer stored, is left as it is.
    if (automation && automation->enabled)
        m_store.switchOffAfterFailures(automationID);
}

// No parent is passed, so the shared pointer alone decides how long the object lives.
std::shared_ptr<RunEnd> makeRunEndSteps(AutomationStore& store, RunEnd::Neighbours neighbours)
{
    return std::make_shared<RunEnd>(store, std::move(neighbours));
}

} // namespace orvane
