/*
 * Decides whether an automation may start and writes the run that results. checkSchedule and
 * runAutomationNow both end in beginRun, which rules out a known occurrence, asks
 * automationStartRefusal, picks the first state and records the run before it calls `prepare` or
 * posts a notice. blockingRun repeats the run-related tests of the refusal to find the run in the
 * way, so that noteSkippedRun can write into its chat. The store is the shared state: later steps
 * read back what earlier ones wrote, so the order of calls matters. The callbacks in m_n may be
 * empty, and each is tested before use.
 */
#include "automations/begin/RunBeginning.h"

#include "automations/clock/AutomationClock.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/TimeWords.h"
#include "platform/DesktopNotifications.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace orvane {

namespace {

using State = AutomationRun::State;

// Runs that wait for approval or for the user's absence count as not ended, so they block the next
// start just as a running one does.
bool notEnded(const AutomationRun& run)
{
    return run.state != State::Finished && run.state != State::Skipped && run.state != State::Failed;
}

// All three conditions are needed: a finished run whose changes are no longer waiting, or that
// made none, does not hold up the next start.
bool changesWaiting(const AutomationRun& run)
{
    return run.state == State::Finished && run.result == AutomationRun::Result::Changes
        && run.handoff == AutomationRun::Handoff::Waiting;
}

QString shownPath(const QString& path, const QString& home)
{
    // The slash keeps sibling folders apart: with home /home/u, "/home/u/code" becomes "~/code"
    // and "/home/u" becomes "~", but "/home/user2" stays as it is.
    if (!home.isEmpty() && (path == home || path.startsWith(home + QLatin1Char('/'))))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

// Absolute, because it stays in the chat: "Today" would be wrong tomorrow.
QString lastingWhen(const QDateTime& moment, const TimeWords& words)
{
    return words.dayMonthYear(moment) + QStringLiteral(", ") + words.time(moment);
}

// Fills only what skipped and real runs share; the caller must still set the state and, for a real
// run, its items, brief and mode. The brief revision is stamped here because
// briefChangedSinceLastRun and agentBriefUnread later compare it with the automation's.
AutomationRun newRun(const Automation& automation, const QString& occurrence, const AutomationRun::Reason& reason,
                     const QDateTime& createdAt)
{
    AutomationRun run;
    run.id = QUuid::createUuid();
    run.automationID = automation.id;
    run.occurrence = occurrence;
    run.reason = reason;
    run.createdAt = createdAt;
    run.entryID = QUuid::createUuid();
    run.briefRevision = automation.briefRevision;
    return run;
}

} // namespace

RunBeginning::RunBeginning(AutomationStore& store, Neighbours neighbours)
    : m_store(store)
    , m_n(std::move(neighbours))
{
    if (m_n.home.isEmpty())
        m_n.home = QDir::homePath();
}

const TimeWords& RunBeginning::words() const
{
    return m_n.words ? *m_n.words : TimeWords::shared();
}

QString RunBeginning::missedNote()
{
    return uiText("The Mac was asleep or Orvane was closed at that time.");
}

// Looks through all runs of the automation, ended ones too, since a chat can go on working after
// its run has ended. Without the callback no chat counts as working.
bool RunBeginning::hasWorkingChat(const Automation& automation) const
{
    if (!m_n.chatIsWorking)
        return false;
    const auto runs = m_store.runs(automation.id);
    return std::ranges::any_of(runs, [&](const AutomationRun& run) { return run.chatID && m_n.chatIsWorking(*run.chatID); });
}

// Tests in the same order as automationStartRefusal, so the run returned is the one the refusal
// text speaks of. Empty when the refusal has another cause, such as a missing folder or a spent
// limit.
std::optional<AutomationRun> RunBeginning::blockingRun(const Automation& automation) const
{
    const auto runs = m_store.runs(automation.id);
    if (auto it = std::ranges::find_if(runs, notEnded); it != runs.end())
        return *it;
    if (auto it = std::ranges::find_if(runs, changesWaiting); it != runs.end())
        return *it;
    if (automation.workMode == AutomationWorkMode::Job && m_n.chatIsWorking) {
        for (const AutomationRun& run : runs) {
            if (run.chatID && m_n.chatIsWorking(*run.chatID))
                return run;
        }
    }
    return std::nullopt;
}

// The first reason that applies wins, and its text is what the user reads. noteSkippedRun compares
// that text with the previous skip's note, so wording that changed from one call to the next would
// bring a new notice each time.
std::optional<QString> RunBeginning::automationStartRefusal(const Automation& automation, const QDateTime& now) const
{
    const auto runs = m_store.runs(automation.id);
    if (std::ranges::any_of(runs, notEnded))
        return uiText("The previous run has not finished yet.");
    if (std::ranges::any_of(runs, changesWaiting))
        return uiText("The previous run's changes are still waiting for you — merge or discard them first, so the "
                      "next run does not pile work on top of work nobody has looked at.");
    if (automation.workMode == AutomationWorkMode::Job && hasWorkingChat(automation))
        return uiText("An earlier run of this automation is still working in its folder.");

    const std::optional<Project> project = m_n.project ? m_n.project(automation.projectID) : std::nullopt;
    const std::optional<Product> product = m_n.product ? m_n.product(automation.productID) : std::nullopt;
    const std::vector<QUuid> connected = product ? product->projectIDs() : std::vector<QUuid>{};
    // The project must be found and also be listed by the product. With either callback empty this
    // refuses, because then nothing shows that the folder is connected.
    if (!project || std::ranges::find(connected, project->id) == connected.end())
        return uiText("Its folder is no longer connected to the product.");
    if (!QFileInfo::exists(project->path))
        return uiText("The folder %@ is not there any more.", {shownPath(project->path, m_n.home)});

    if (m_n.claudeUsage) {
        const UsageSnapshot usage = m_n.claudeUsage();
        const auto& week = usage.sevenDay;
        // Refuses only on a report that is fresh and still holds: 98 percent reported 10 minutes
        // ago (600 s) with the reset ahead refuses, the same figure from 40 minutes ago (2400 s,
        // over 1800) does not. A missing reset or report time lets the run start. The test for
        // resetsAt also covers its use in the text below.
        if (week && week->usedPercent >= kSpentPercent && week->resetsAt && *week->resetsAt > now && usage.updatedAt
            && usage.updatedAt->secsTo(now) <= kUsageFreshSeconds) {
            // The text may stay in a skipped run's note and its chat entry: no "Today".
            return uiText("Claude's weekly limit is used up until %@.", {lastingWhen(*week->resetsAt, words())});
        }
    }
    return std::nullopt;
}

bool RunBeginning::briefChangedSinceLastRun(const Automation& automation) const
{
    // Skipped runs never ran the brief, so they do not count as having shown it.
    const auto runs = m_store.runs(automation.id);
    // Takes the first match, so "last" rests on the store listing the newest run first. A last run
    // at revision 3 with the automation at 4 gives true; an automation that never ran gives false.
    const auto last = std::ranges::find_if(runs, [](const AutomationRun& run) { return run.state != State::Skipped; });
    return last != runs.end() && last->briefRevision < automation.briefRevision;
}

std::optional<QString> RunBeginning::agentBriefUnread(const Automation& automation) const
{
    // Applies only while the agent's revision is the current one. With the agent's at 2 and the
    // brief at 3, the text to be run is no longer the agent's, and nothing is asked here.
    if (!automation.agentBriefRevision || *automation.agentBriefRevision != automation.briefRevision)
        return std::nullopt;
    // A run gets past waiting only when the user starts it: one that ran this brief was read.
    const auto runs = m_store.runs(automation.id);
    const bool ran = std::ranges::any_of(runs, [&](const AutomationRun& run) {
        return run.state != State::Skipped && run.state != State::AwaitingApproval
            && run.briefRevision >= automation.briefRevision;
    });
    if (ran)
        return std::nullopt;
    // An agent's own automation starts at the first revision; a change always raises it.
    if (automation.briefRevision <= 1)
        return uiText("An agent made this automation in a chat. Read its brief, then start this run or skip it.");
    return uiText("An agent changed its brief in a chat. Read it, then start this run or skip it.");
}

void RunBeginning::refusalToast(const QString& text)
{
    if (!m_n.postToast)
        return;
    ToastMessage toast;
    toast.text = text;
    toast.kind = ToastMessage::Kind::Info;
    m_n.postToast(std::move(toast));
}

// `byHand` skips every wait and turns a refusal into a toast. `items` must be empty for a
// scheduled start, because a refusal without items is what gets recorded as skipped.
// Kind::Recorded with the run's id is the only outcome that leaves a new run to carry on.
BeginOutcome RunBeginning::beginRun(const Automation& automation, const QString& occurrence,
                                    const AutomationRun::Reason& reason, const std::vector<WatchItem>& items,
                                    const QDateTime& now, bool byHand)
{
    // Comes before the refusal check, so that asking again about an occurrence already recorded
    // neither adds a second skipped run nor tells the user twice.
    if (m_store.hasRunForOccurrence(occurrence, automation.id))
        return {BeginOutcome::Kind::Duplicate, std::nullopt};

    if (const std::optional<QString> refusal = automationStartRefusal(automation, now)) {
        if (byHand) {
            refusalToast(*refusal);
        } else if (items.empty()) {
            // Read before the skipped run is added; afterwards the front of the list could be that
            // very run, and noteSkippedRun would take it for an earlier skip with the same reason
            // and stay silent.
            const auto runs = m_store.runs(automation.id);
            const std::optional<AutomationRun> previous =
                runs.empty() ? std::nullopt : std::optional<AutomationRun>(runs.front());
            AutomationRun skipped = newRun(automation, occurrence, reason, now);
            skipped.finishedAt = now;
            skipped.state = State::Skipped;
            skipped.note = *refusal;
            // The notice and the chat entry tell of the skip, so the run itself starts out as
            // seen.
            skipped.seen = true;
            m_store.addRunOnce(skipped);
            noteSkippedRun(automation, *refusal, now, previous);
        }
        return {BeginOutcome::Kind::Refused, std::nullopt};
    }

    State state = State::Preparing;
    const bool waitsUntilAway = std::holds_alternative<AutomationSchedule>(automation.trigger.value)
        && std::get<AutomationSchedule>(automation.trigger.value).waitUntilAway;
    const std::optional<QString> agentBrief = byHand ? std::nullopt : agentBriefUnread(automation);
    // Approval goes before absence: a run that needs both waits for approval, and approveRun then
    // sends it straight to preparing without waiting for the user to step away.
    if (!byHand && (automation.confirmFirst || briefChangedSinceLastRun(automation) || agentBrief))
        state = State::AwaitingApproval;
    else if (!byHand && waitsUntilAway)
        state = State::AwaitingAway;

    AutomationRun run = newRun(automation, occurrence, reason, now);
    run.state = state;
    run.items = items;
    // The run takes its own brief, project and base branch, so a later edit of the automation does
    // not change a run already recorded.
    run.brief = automation.brief;
    run.projectID = automation.projectID;
    run.baseBranch = automation.baseBranch;
    if (automation.workMode == AutomationWorkMode::CheckOnly)
        run.checkOnly = true;
    if (automation.workMode == AutomationWorkMode::Job)
        run.job = true;
    run.writesReport = automation.makesReport();
    // Stays empty when the wait comes from confirmFirst or from a changed brief that no agent
    // wrote.
    if (state == State::AwaitingApproval)
        run.note = agentBrief;
    // The store has the last word on duplicates. When it turns the run down, nothing may be
    // prepared or announced, so both happen below.
    if (!m_store.addRunOnce(run))
        return {BeginOutcome::Kind::Duplicate, std::nullopt};

    // `prepare` gets just an id, so the run must already be in the store. A run that waits for
    // absence gets no notice here; it is left for the absence check.
    if (state == State::Preparing) {
        if (m_n.prepare)
            m_n.prepare(run.id);
    } else if (state == State::AwaitingApproval) {
        postAutomationNotice(automation.name, uiText("Wants to run. Open Orvane to start it or skip it."));
    }
    return {BeginOutcome::Kind::Recorded, run.id};
}

void RunBeginning::noteSkippedRun(const Automation& automation, const QString& refusal, const QDateTime& now,
                                  const std::optional<AutomationRun>& previous)
{
    // The skipped run is already stored by now, but it counts as ended and so is never found as
    // its own blocker.
    const std::optional<AutomationRun> blocking = blockingRun(automation);
    if (blocking && blocking->chatID) {
        const QString text = uiText("Automation «%@» did not start on schedule (%@): %@ The next run happens once this "
                                    "one is settled.",
                                    {automation.name, lastingWhen(now, words()), refusal});
        const QList<ConversationEntry> entries =
            m_n.entriesInChat ? m_n.entriesInChat(*blocking->chatID) : QList<ConversationEntry>{};
        // The text holds the moment of the skip, so this stops only a repeat for the same moment;
        // a skip on the next day adds its own entry.
        const bool there = std::ranges::any_of(entries, [&](const ConversationEntry& entry) {
            return entry.kind == ConversationEntry::Kind::Event && entry.text == text;
        });
        if (!there && m_n.appendEntry) {
            ConversationEntry entry;
            entry.id = QUuid::createUuid();
            entry.productID = automation.productID;
            entry.chatID = *blocking->chatID;
            entry.kind = ConversationEntry::Kind::Event;
            entry.at = m_n.now ? m_n.now() : QDateTime::currentDateTimeUtc();
            entry.text = text;
            entry.tone = ConversationEntry::Tone::Attention;
            entry.shown = true;
            m_n.appendEntry(std::move(entry));
        }
    }
    // Here the reason alone counts. Three scheduled starts in a row refused for the same cause
    // give one notice; a different refusal, or a run in between that was not skipped, brings a new
    // one.
    const bool toldAlready = previous && previous->state == State::Skipped && previous->note == refusal;
    if (!toldAlready)
        postAutomationNotice(uiText("Automation «%@» skipped a run", {automation.name}), refusal);
}

void RunBeginning::postAutomationNotice(const QString& title, const QString& body)
{
    if (!m_n.notices)
        return;
    // Every notice gets a fresh identifier, so no two of them share one.
    m_n.notices->post({.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces), .summary = title, .body = body});
}

void RunBeginning::checkSchedule(const Automation& automation, const AutomationSchedule& schedule, const QDateTime& now)
{
    // A schedule not yet evaluated counts from the automation's creation, so nothing is owed for
    // the time before it existed.
    const QDateTime start = automation.evaluatedThrough.value_or(automation.createdAt);
    const AutomationClock::Owed owed = AutomationClock::owed(schedule, start, now);
    // The evaluation point has not moved, so there is nothing to record and no need to write to
    // the store.
    if (automation.evaluatedThrough && owed.through == *automation.evaluatedThrough)
        return;
    for (const QDateTime& missed : owed.skipped) {
        // Dated at the missed moment, not at `now`, so the history shows when it should have run.
        // The occurrence comes from the slot, and with addRunOnce a second pass over the same span
        // adds nothing.
        AutomationRun run = newRun(automation, AutomationClock::slotID(missed, schedule),
                                   AutomationRun::Reason{AutomationRun::Reason::Scheduled{missed}}, missed);
        run.finishedAt = missed;
        run.state = State::Skipped;
        run.note = missedNote();
        run.seen = true;
        m_store.addRunOnce(run);
    }
    if (owed.due) {
        // Due at 9:00 and begun at 9:10 (600 s) still counts as scheduled; begun at 9:11 (660 s)
        // it is a catch-up.
        const AutomationRun::Reason reason = owed.due->secsTo(now) > kCaughtUpAfterSeconds
            ? AutomationRun::Reason{AutomationRun::Reason::CaughtUp{*owed.due}}
            : AutomationRun::Reason{AutomationRun::Reason::Scheduled{*owed.due}};
        // A missed occurrence recorded above may have changed what blocks; read it again.
        const Automation current = m_store.automation(automation.id).value_or(automation);
        (void)beginRun(current, AutomationClock::slotID(*owed.due, schedule), reason, {}, now, false);
    }
    // Comes last on purpose: if the pass is cut short before this, the next one covers the same
    // span again and the occurrence ids keep out what was already recorded. It also moves on when
    // the due run was refused, so that occurrence is not tried again.
    m_store.noteEvaluated(automation.id, owed.through);
}

void RunBeginning::runAutomationNow(const QUuid& automationID)
{
    std::optional<Automation> automation = m_store.automation(automationID);
    if (!automation)
        return;
    const QDateTime now = m_n.now ? m_n.now() : QDateTime::currentDateTimeUtc();
    // Asked before the watch items are touched, so a refused start leaves them as they were.
    // beginRun asks once more, because settling and pruning may have changed the store.
    if (const auto refusal = automationStartRefusal(*automation, now)) {
        refusalToast(*refusal);
        return;
    }
    watches::settleWatchItems(m_store, automationID, now);
    watches::prunePendingWatchItems(m_store, *this, automationID);
    // Read again because the two calls above work on the store, and the copy held here would still
    // show the old pending items.
    automation = m_store.automation(automationID);
    if (!automation)
        return;
    std::vector<WatchItem> items;
    if (automation->watch)
        items = automation->watch->pending;
    // The first 20 are taken and the others stay pending: of 25 items, 5 are left for a later run.
    if (items.size() > kManualItems)
        items.resize(kManualItems);
    // A random occurrence, so starts by hand are never held to be duplicates of each other.
    const QString occurrence = QStringLiteral("manual:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDateTime at = m_n.now ? m_n.now() : QDateTime::currentDateTimeUtc();
    const BeginOutcome outcome =
        beginRun(*automation, occurrence, AutomationRun::Reason{AutomationRun::Reason::Manual{}}, items, at, true);
    // Items leave the pending list only once a run holds them; after a refusal or a duplicate they
    // stay for the next start.
    if (outcome.kind == BeginOutcome::Kind::Recorded && !items.empty())
        takePendingWatchItems(m_store, items, automationID);
}

} // namespace orvane
