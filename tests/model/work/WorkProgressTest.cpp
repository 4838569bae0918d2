/*
 * Pins down how a stored task and its live supervisor instance become what the user sees: a work
 * state, a status line, a review round text and a row of seven milestones. Fixtures are built
 * around one fixed instant, which is handed to the calls that depend on time. Instances start from
 * working() or a copy of another fixture and change a few fields, so a row shows which field
 * decides the result. Several fixtures set two competing fields on purpose, because much of what
 * is tested is which signal wins.
 */
#include "model/work/BacklogTask.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/Evidence.h"
#include "model/chat/NowLine.h"
#include "model/work/WorkProgress.h"
#include "model/snapshot/WorkerActivityLine.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using Mark = WorkMilestone::Mark;
using Outcome = WorkProgress::StreamOutcome;

// Start, pause and wait times are offsets from this instant, so phases that depend on elapsed time
// do not drift with the real clock.
const QDateTime kProgressNow(QDate(2025, 3, 14), QTime(12, 0), QTimeZone::utc());

// Dispatch is recorded as a time, here ten minutes ago, and not in the state. A Ready task
// therefore stands for two situations: without the time it is merely planned, with it the task is
// queued and counts as running.
BacklogTask progressTask(TaskState state, bool dispatched = true)
{
    BacklogTask t;
    t.state = state;
    if (dispatched)
        t.dispatchedAt = kProgressNow.addSecs(-600);
    return t;
}

// A running instance whose phase is `working` (watchdog alive, started long ago).
SupervisorInstance working()
{
    SupervisorInstance i;
    i.slug = "app-1";
    i.projectPath = "/p/app";
    i.watchdogAlive = true;
    // An hour is long past the start-up phase. The starting fixture further down moves this to
    // three seconds ago and gets a different status line.
    i.startedAt = kProgressNow.addSecs(-3600);
    return i;
}

// The resume time is what marks the pause. With std::nullopt the instance is no longer seen as
// paused, and the NowLine table expects the ordinary working line for it.
SupervisorInstance pausedForLimit(std::optional<QDateTime> resume = kProgressNow.addSecs(900))
{
    SupervisorInstance i = working();
    i.pausedResumeAt = resume;
    return i;
}

// Raw names are matched with case, so "ReportReady" is refused. The count of nine fails as soon as
// a state is added or removed, a reminder to extend the tables below.
TEST(WorkProgress, WorkStateTexts)
{
    EXPECT_EQ(enumRaw(WorkState::NeedsAnswer), "needsAnswer");
    EXPECT_EQ(enumFromRaw<WorkState>(u"reportReady"), WorkState::ReportReady);
    EXPECT_EQ(enumFromRaw<WorkState>(u"ReportReady"), std::nullopt);
    EXPECT_EQ(allCases<WorkState>().size(), 9u);
}

// A paused instance overrides Blocked and Planning, even when the user is needed, but changes
// nothing for Review or Failed. Blocked without a pause depends on needsYou: true gives
// NeedsAnswer, false gives Stopped. Executing without an instance still counts as Running.
TEST(WorkProgress, TaskState)
{
    // The rows hold plain pointers to these two instances, so they have to be named locals that
    // outlive the table.
    const SupervisorInstance paused = pausedForLimit();
    const SupervisorInstance busy = working();
    struct Case {
        const char* name;
        BacklogTask task;
        const SupervisorInstance* instance;
        // Matters for Blocked; a Ready task that was never dispatched stays Planned and a failed
        // one stays Failed although their rows pass true.
        bool needsYou;
        WorkState state;
    };
    const Case cases[] = {
        {"ready, never dispatched", progressTask(TaskState::Ready, false), nullptr, true, WorkState::Planned},
        {"ready, dispatched", progressTask(TaskState::Ready), nullptr, false, WorkState::Running},
        {"blocked and paused", progressTask(TaskState::Blocked), &paused, true, WorkState::Paused},
        {"blocked, needs you", progressTask(TaskState::Blocked), &busy, true, WorkState::NeedsAnswer},
        {"blocked, not waiting on you", progressTask(TaskState::Blocked), &busy, false, WorkState::Stopped},
        {"needs clarification", progressTask(TaskState::NeedsClarification), nullptr, true, WorkState::NeedsAnswer},
        {"executing", progressTask(TaskState::Executing), &busy, false, WorkState::Running},
        {"executing without instance", progressTask(TaskState::Executing), nullptr, false, WorkState::Running},
        {"planning and paused", progressTask(TaskState::Planning), &paused, false, WorkState::Paused},
        {"finalizing", progressTask(TaskState::Finalizing), nullptr, false, WorkState::Running},
        {"review", progressTask(TaskState::Review), &paused, false, WorkState::ReportReady},
        {"approved", progressTask(TaskState::Approved), nullptr, false, WorkState::Done},
        {"merged", progressTask(TaskState::Merged), nullptr, false, WorkState::Done},
        {"closed", progressTask(TaskState::Closed), nullptr, false, WorkState::Done},
        {"failed", progressTask(TaskState::Failed), &paused, true, WorkState::Failed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkProgress::taskState(c.task, c.instance, c.needsYou, kProgressNow), c.state) << c.name;
}

// Folds the outcomes of an item's streams into one state, with rules that depend on the kind. A
// Job needs its streams together, so one delivered and one failed is Partial. For Variants one
// delivery is enough, and the same pair gives ReportReady.
TEST(WorkProgress, ItemState)
{
    using S = WorkState;
    // The three flags after the state stand for settled, delivered and preempted, in that order. A
    // failed stream is settled but not delivered; a preempted one is neither, and its state is
    // Paused.
    const Outcome running{S::Running, false, false, false};
    const Outcome delivered{S::ReportReady, true, true, false};
    const Outcome merged{S::Done, true, true, false};
    const Outcome failed{S::Failed, true, false, false};
    const Outcome planned{S::Planned, false, false, false};
    const Outcome preempted{S::Paused, false, false, true};
    const Outcome waiting{S::NeedsAnswer, false, false, false};
    struct Case {
        const char* name;
        WorkItem::Kind kind;
        // An empty list has to give Planned. A plain "all streams are merged" test would hold for
        // an empty list and wrongly report Done.
        std::vector<Outcome> outcomes;
        WorkState state;
    };
    const auto job = WorkItem::Kind::Job;
    const auto variants = WorkItem::Kind::Variants;
    // Pairs worth comparing: failed with planned is Failed for a Job but Planned for Variants,
    // since another variant may still deliver. A running stream outranks a failed or preempted
    // one. A merged stream beside one in review stays ReportReady, so Done waits for the last
    // review of a Job.
    const Case cases[] = {
        {"no streams", job, {}, S::Planned},
        {"job: one delivered, one failed", job, {delivered, failed}, S::Partial},
        {"job: one delivered, one planned", job, {delivered, planned}, S::ReportReady},
        {"job: all delivered, one in review", job, {merged, delivered}, S::ReportReady},
        {"job: all merged", job, {merged, merged}, S::Done},
        {"job: one failed, one running", job, {failed, running}, S::Running},
        {"job: preempted, nothing running", job, {preempted, planned}, S::Paused},
        {"job: preempted while another runs", job, {preempted, running}, S::Running},
        {"job: waiting beats paused", job, {waiting, Outcome{S::Paused, false, false, false}}, S::NeedsAnswer},
        {"job: failed before planned", job, {failed, planned}, S::Failed},
        {"job: all planned", job, {planned}, S::Planned},
        {"variants: one failed, one running", variants, {failed, running}, S::Running},
        {"variants: all settled, none delivered", variants, {failed, failed}, S::Failed},
        {"variants: all settled, one in review", variants, {failed, delivered}, S::ReportReady},
        {"variants: all settled, one merged", variants, {failed, merged}, S::Done},
        {"variants: one failed, one planned", variants, {failed, planned}, S::Planned},
        {"variants: failed, delivered and planned", variants, {failed, delivered, planned}, S::ReportReady},
        {"variants: only failed, not all settled", variants, {Outcome{S::Failed, false, false, false}}, S::Failed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkProgress::itemState(c.kind, c.outcomes), c.state) << c.name;
}

TEST(WorkProgress, ReviewRoundText)
{
    using K = ReviewProgress::Kind;
    // Leaving out the last two arguments gives empty optionals, which stand for "no count known"
    // and differ from a count of zero. The result is wrapped in an optional so that a row can also
    // pass no progress at all.
    auto progress = [](K kind, int round, int max, std::optional<int> findings = {}, std::optional<int> previous = {}) {
        ReviewProgress p;
        p.kind = kind;
        p.round = round;
        p.max = max;
        p.findings = findings;
        p.previousFindings = previous;
        return std::optional(p);
    };
    // A maximum of 0 is shown as a dash instead of "of 0". The previous count appears together
    // with a current one: findings 1 after 4 gives "findings: 1, was 4", while a lone previous 4
    // adds nothing. Without progress the result is empty, not an empty string.
    const std::pair<std::optional<ReviewProgress>, std::optional<QString>> cases[] = {
        {std::nullopt, std::nullopt},
        {progress(K::Review, 2, 0), QString("round 2 of —")},
        {progress(K::Review, 2, 5, 3), QString("round 2 of 5 · findings: 3")},
        {progress(K::Review, 3, 5, 1, 4), QString("round 3 of 5 · findings: 1, was 4")},
        {progress(K::Review, 3, 5, std::nullopt, 4), QString("round 3 of 5")},
        {progress(K::Remediation, 1, 3), QString("fix round 1 of 3")},
        {progress(K::Nudge, 2, 2), QString("nudge 2 of 2 — told to keep going")},
    };
    for (const auto& [p, text] : cases)
        EXPECT_EQ(WorkProgress::reviewRoundText(p), text);
}

// Checks which signal supplies the status line when an instance carries several, and when there
// should be no line.
TEST(NowLine, ForTask)
{
    // Built on a paused instance on purpose: the question has to win over the pause, and the
    // resume time must not show up in the expected line.
    SupervisorInstance asking = pausedForLimit();
    asking.pendingQuestion = PendingUserQuestion{};
    asking.pendingQuestion->summary = "Which colour?";
    SupervisorInstance pausedNoResume = pausedForLimit(std::nullopt);
    pausedNoResume.pausedResumeAt.reset();
    // The wait ends a minute from now, and that time is carried into the line.
    SupervisorInstance director = working();
    director.awaitingUntil = kProgressNow.addSecs(60);
    // Differs from director in the reason alone, which is enough to turn the wait for a decision
    // into a wait for usage to return.
    SupervisorInstance codexWindow = director;
    codexWindow.awaitingReason = "Codex usage Window";
    // Also marked as stalled, so its row proves that the outcome of the recovery outranks the
    // general "went quiet" line.
    SupervisorInstance gaveUp = working();
    gaveUp.frozenRecovery = FrozenRecovery::GaveUp;
    gaveUp.stalled = true;
    SupervisorInstance restarting = working();
    restarting.frozenRecovery = FrozenRecovery::Restarting;
    SupervisorInstance stalled = working();
    stalled.stalled = true;
    stalled.watchdogAlive = true;
    // Three seconds after the start the instance still counts as starting up, although its
    // watchdog is alive.
    SupervisorInstance starting = working();
    starting.startedAt = kProgressNow.addSecs(-3);
    SupervisorInstance summarised = working();
    summarised.outcomeSummary = "Half way";
    SupervisorInstance inReview = working();
    inReview.reviewActive = true;
    // Round 2 with a maximum of 0, so the detail reads "round 2 of —" as in ReviewRoundText.
    inReview.reviewProgress = ReviewProgress{ReviewProgress::Kind::Review, 2, 0, {}, {}, {}, {}};
    // Carries both a summary and a round; the expected detail is the round, so the summary is a
    // fallback.
    SupervisorInstance reviewedRound = summarised;
    reviewedRound.reviewProgress = inReview.reviewProgress;
    // A set doneResult marks the run as ended. The same instance then gives three results by task
    // state: the finished line with its summary in Review, the merging line without the summary in
    // Finalizing, and no line in Executing.
    SupervisorInstance ended = working();
    ended.doneResult = "done";
    ended.outcomeSummary = "All set";
    // The verb keeps its %@ placeholder and the object travels separately; they are joined when
    // text() is called.
    const WorkerActivityLine reading{"reads %@", QString("main.cpp"), kProgressNow};

    struct Case {
        const char* name;
        BacklogTask task;
        const SupervisorInstance* instance;
        const WorkerActivityLine* activity;
        // The values of a line are, in order, the sentence, an optional detail, an optional time
        // and the object for the placeholder. An empty optional means that there is nothing to
        // show, as for a task that was never dispatched or has failed.
        std::optional<NowLine> line;
    };
    const SupervisorInstance paused = pausedForLimit();
    const SupervisorInstance busy = working();
    // A reported activity replaces the general "Claude is working." sentence, yet the review round
    // stays beside it as the detail. A dispatched Ready task without an instance reads as queued.
    const Case cases[] = {
        {"question beats the pause", progressTask(TaskState::Executing), &asking, nullptr,
         NowLine{"A worker is waiting on your answer.", QString("Which colour?"), {}, {}}},
        {"paused with a resume time", progressTask(TaskState::Executing), &paused, nullptr,
         NowLine{"Paused on a usage limit. Resumes automatically.", {}, kProgressNow.addSecs(900), {}}},
        {"director wait", progressTask(TaskState::Executing), &director, nullptr,
         NowLine{"Holding for your decision.", {}, kProgressNow.addSecs(60), {}}},
        {"Codex window", progressTask(TaskState::Executing), &codexWindow, nullptr,
         NowLine{"Codex is out of usage. Picks up by itself.", {}, kProgressNow.addSecs(60), {}}},
        {"gave up", progressTask(TaskState::Executing), &gaveUp, nullptr,
         NowLine{"The worker froze and restarting did not help. Send a message to try again.", {}, {}, {}}},
        {"restarting", progressTask(TaskState::Executing), &restarting, nullptr,
         NowLine{"The worker froze — Orvane is restarting it.", {}, {}, {}}},
        {"stalled", progressTask(TaskState::Executing), &stalled, nullptr,
         NowLine{"The worker went quiet — Orvane is checking on it.", {}, {}, {}}},
        {"starting", progressTask(TaskState::Executing), &starting, nullptr, NowLine{"Starting up.", {}, {}, {}}},
        {"working with activity", progressTask(TaskState::Executing), &busy, &reading,
         NowLine{"reads %@", {}, {}, QString("main.cpp")}},
        {"working with activity and a round", progressTask(TaskState::Executing), &reviewedRound, &reading,
         NowLine{"reads %@", QString("round 2 of —"), {}, QString("main.cpp")}},
        {"working, summary", progressTask(TaskState::Executing), &summarised, nullptr,
         NowLine{"Claude is working.", QString("Half way"), {}, {}}},
        {"working, round beats summary", progressTask(TaskState::Executing), &reviewedRound, nullptr,
         NowLine{"Claude is working.", QString("round 2 of —"), {}, {}}},
        {"reviewing", progressTask(TaskState::Verifying), &inReview, nullptr,
         NowLine{"Codex is reviewing the result.", QString("round 2 of —"), {}, {}}},
        {"ended instance, task in review", progressTask(TaskState::Review), &ended, nullptr,
         NowLine{"Finished and reviewed — waiting for you.", QString("All set"), {}, {}}},
        {"review without instance", progressTask(TaskState::Review), nullptr, nullptr,
         NowLine{"Finished and reviewed — waiting for you.", {}, {}, {}}},
        {"paused without resume time gives nothing of its own", progressTask(TaskState::Executing), &pausedNoResume, nullptr,
         NowLine{"Claude is working.", {}, {}, {}}},
        {"queued", progressTask(TaskState::Ready), nullptr, nullptr, NowLine{"Queued behind other work.", {}, {}, {}}},
        {"never dispatched", progressTask(TaskState::Ready, false), nullptr, nullptr, std::nullopt},
        {"finalizing", progressTask(TaskState::Finalizing), &ended, nullptr,
         NowLine{"Committing and merging the approved work.", {}, {}, {}}},
        {"executing, ended instance", progressTask(TaskState::Executing), &ended, nullptr, std::nullopt},
        {"failed", progressTask(TaskState::Failed), nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NowLine::forTask(c.task, c.instance, c.activity, kProgressNow), c.line) << c.name;
}

TEST(NowLine, Text)
{
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas inside them would split the macro's arguments.
    EXPECT_EQ((NowLine{"reads %@", {}, {}, QString("main.cpp")}.text()), "reads main.cpp");
    // With a missing or an empty object the placeholder stays in the text instead of leaving a
    // gap.
    EXPECT_EQ((NowLine{"reads %@", {}, {}, std::nullopt}.text()), "reads %@");
    EXPECT_EQ((NowLine{"reads %@", {}, {}, QString("")}.text()), "reads %@");
    // The object is inserted as it stands, even when it looks like a format.
    EXPECT_EQ((NowLine{"runs %@", {}, {}, QString("printf %s %@ %1$@")}.text()), "runs printf %s %@ %1$@");
    // A sentence without a placeholder ignores its object.
    EXPECT_EQ((NowLine{"Starting up.", {}, {}, QString("x")}.text()), "Starting up.");
}

// Keeps the marks alone, in order, so that a row of the milestone table is one short list. Ids and
// titles are pinned once, in MilestoneIdsAndTitles.
std::vector<Mark> marks(const std::vector<WorkMilestone>& list)
{
    std::vector<Mark> out;
    for (const auto& m : list)
        out.push_back(m.mark);
    return out;
}

// Fixes the order that the mark lists in the Milestones test rely on: queued, plan, research,
// build, check, review, report. Inserting a step shifts the columns of that table.
TEST(WorkProgress, MilestoneIdsAndTitles)
{
    // Uses a task to which nothing has happened yet, which shows that the full list is returned
    // from the beginning and does not grow with progress.
    const auto list = WorkProgress::milestones(progressTask(TaskState::Ready, false), nullptr, nullptr, std::nullopt, false, kProgressNow);
    const std::pair<const char*, const char*> expected[] = {
        {"queued", "Work handed over"},     {"plan", "Understand the work"},
        {"research", "Research what is unclear"}, {"build", "Do the work"},
        {"check", "Check it really works"}, {"review", "Independent review"},
        {"report", "Write the report"},
    };
    // Has to stop the test on a mismatch, because the loop below indexes seven entries.
    ASSERT_EQ(list.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(list[i].id, expected[i].first);
        EXPECT_EQ(list[i].titleKey, expected[i].second);
    }
}

// Marks are derived from what is known so far: dispatch, the plan and research flags, the end of
// the run, the evidence, the review disposition and the report. While work can still go on, an
// unreached step is Waiting; once the run has ended without it, it is Skipped.
TEST(WorkProgress, Milestones)
{
    using M = Mark;
    SupervisorInstance planned = working();
    planned.hasPlan = true;
    planned.hasResearch = true;
    SupervisorInstance reviewing = planned;
    reviewing.reviewActive = true;
    // The run is over but left no plan flag. endedPlanned adds the flag, so the two fixtures
    // separate the effect of the plan from that of the ending.
    SupervisorInstance ended = working();
    ended.doneResult = "done";
    SupervisorInstance endedPlanned = ended;
    endedPlanned.hasPlan = true;
    Evidence passing;
    passing.overallStatus = CriterionStatus::Pass;
    // Inconclusive rather than an outright failure: a check that could not decide must show as
    // Failed too.
    Evidence failing;
    failing.overallStatus = CriterionStatus::Inconclusive;
    // There is no instance for this task, so the last outcome alone has to tell that the run is
    // over. Queued stays Done and the six later steps turn from Waiting to Skipped.
    BacklogTask withOutcome = progressTask(TaskState::Executing);
    withOutcome.lastOutcome = "succeeded_changes";

    struct Case {
        const char* name;
        BacklogTask task;
        const SupervisorInstance* instance;
        const Evidence* evidence;
        std::optional<QString> disposition;
        bool hasReport;
        // Seven marks in milestone order. For example "failed after building" has build Done in
        // fourth place, so check, the fifth, is Failed and the last two wait.
        std::vector<Mark> marks;
    };
    const SupervisorInstance busy = working();
    // The failed rows cover the edges of the rule. A step that is still Current counts as reached,
    // so failing while building also puts the failure on check. When the report exists, there is
    // no later step to fail and the gaps are Skipped. When nothing was reached, no step is marked
    // Failed at all. A review already failed by its disposition keeps that mark, and the report
    // waits.
    const Case cases[] = {
        {"never dispatched", progressTask(TaskState::Ready, false), nullptr, nullptr, {}, false,
         {M::Waiting, M::Waiting, M::Waiting, M::Waiting, M::Waiting, M::Waiting, M::Waiting}},
        {"queued", progressTask(TaskState::Ready), nullptr, nullptr, {}, false,
         {M::Done, M::Skipped, M::Waiting, M::Waiting, M::Waiting, M::Waiting, M::Waiting}},
        {"working", progressTask(TaskState::Executing), &busy, nullptr, {}, false,
         {M::Done, M::Current, M::Waiting, M::Current, M::Waiting, M::Waiting, M::Waiting}},
        {"planned, reviewing", progressTask(TaskState::Verifying), &reviewing, nullptr, {}, false,
         {M::Done, M::Done, M::Done, M::Waiting, M::Current, M::Waiting, M::Waiting}},
        {"in review with everything", progressTask(TaskState::Review), &ended, &passing, QString("passed"), true,
         {M::Done, M::Done, M::Skipped, M::Done, M::Done, M::Done, M::Done}},
        {"failed check", progressTask(TaskState::Review), &ended, &failing, QString("scope_violation"), false,
         {M::Done, M::Done, M::Skipped, M::Done, M::Failed, M::Failed, M::Skipped}},
        {"ended by its last outcome", withOutcome, nullptr, nullptr, {}, false,
         {M::Done, M::Skipped, M::Skipped, M::Skipped, M::Skipped, M::Skipped, M::Skipped}},
        // Failed: the step after the last one reached fails, the rest wait.
        {"failed after building", progressTask(TaskState::Failed), &ended, nullptr, {}, false,
         {M::Done, M::Current, M::Skipped, M::Done, M::Failed, M::Waiting, M::Waiting}},
        {"failed after the report", progressTask(TaskState::Failed), &ended, nullptr, {}, true,
         {M::Done, M::Current, M::Skipped, M::Done, M::Skipped, M::Skipped, M::Done}},
        {"failed before anything", progressTask(TaskState::Failed, false), nullptr, nullptr, {}, false,
         {M::Waiting, M::Skipped, M::Skipped, M::Skipped, M::Skipped, M::Skipped, M::Skipped}},
        {"failed while building", progressTask(TaskState::Failed), &planned, nullptr, {}, false,
         {M::Done, M::Done, M::Done, M::Current, M::Failed, M::Waiting, M::Waiting}},
        {"failed after planning and building", progressTask(TaskState::Failed), &endedPlanned, nullptr, {}, false,
         {M::Done, M::Done, M::Skipped, M::Done, M::Failed, M::Waiting, M::Waiting}},
        {"failed in review", progressTask(TaskState::Failed), &endedPlanned, &passing, QString("needs-user"), false,
         {M::Done, M::Done, M::Skipped, M::Done, M::Done, M::Failed, M::Waiting}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(marks(WorkProgress::milestones(c.task, c.instance, c.evidence, c.disposition, c.hasReport, kProgressNow)), c.marks)
            << c.name;
}

// The sources are asked in order of weight: evidence first, then a failed audit, then a running
// audit or active review, and last the fallback passed by the caller.
TEST(WorkProgress, CheckMark)
{
    Evidence passing;
    passing.overallStatus = CriterionStatus::Pass;
    // A skipped check has evidence but proves nothing, so it is expected to be Failed and not
    // Done.
    Evidence skipped;
    skipped.overallStatus = CriterionStatus::Skipped;
    // Has an active review as well, so the result without evidence shows that the failed audit
    // outranks the running review. With passing evidence the same instance gives Done.
    SupervisorInstance auditFailed = working();
    auditFailed.auditState = "audit_failed";
    auditFailed.reviewActive = true;
    SupervisorInstance auditRunning = working();
    auditRunning.auditState = "audit_running";
    SupervisorInstance reviewing = working();
    reviewing.reviewActive = true;
    const SupervisorInstance busy = working();
    EXPECT_EQ(WorkProgress::checkMark(&passing, &auditFailed, Mark::Waiting, kProgressNow), Mark::Done);
    EXPECT_EQ(WorkProgress::checkMark(&skipped, nullptr, Mark::Waiting, kProgressNow), Mark::Failed);
    EXPECT_EQ(WorkProgress::checkMark(nullptr, &auditFailed, Mark::Waiting, kProgressNow), Mark::Failed);
    EXPECT_EQ(WorkProgress::checkMark(nullptr, &reviewing, Mark::Waiting, kProgressNow), Mark::Current);
    EXPECT_EQ(WorkProgress::checkMark(nullptr, &auditRunning, Mark::Waiting, kProgressNow), Mark::Current);
    // An instance that is merely working decides nothing, so the third argument comes back
    // unchanged. Passing Skipped here and Waiting below shows that it is handed through and not a
    // fixed default.
    EXPECT_EQ(WorkProgress::checkMark(nullptr, &busy, Mark::Skipped, kProgressNow), Mark::Skipped);
    EXPECT_EQ(WorkProgress::checkMark(nullptr, nullptr, Mark::Waiting, kProgressNow), Mark::Waiting);
}

// Four exact words decide the mark: "passed" and "debt" give Done, "scope_violation" and
// "needs-user" give Failed. Anything else returns the fallback, including no disposition, an empty
// one, "Passed" with a capital and even "failed".
TEST(WorkProgress, ReviewMark)
{
    const std::pair<std::optional<QString>, Mark> cases[] = {
        {std::nullopt, Mark::Skipped},
        {QString("passed"), Mark::Done},
        {QString("debt"), Mark::Done},
        {QString("scope_violation"), Mark::Failed},
        {QString("needs-user"), Mark::Failed},
        // Words that are not known to mean a pass never show the review as done.
        {QString("Passed"), Mark::Skipped},
        {QString("failed"), Mark::Skipped},
        {QString("error"), Mark::Skipped},
        {QString(""), Mark::Skipped},
    };
    // The placeholder in the message keeps a missing disposition apart from an empty one when a
    // row fails.
    for (const auto& [disposition, mark] : cases)
        EXPECT_EQ(WorkProgress::reviewMark(disposition, Mark::Skipped), mark) << disposition.value_or("(none)").toStdString();
}

} // namespace
