/*
 * Pins down the rules that turn one engine instance into a chat phase, and what each phase means
 * for attention and busyness. The large table starts each case from the same live instance,
 * applies a change and compares the whole phase, including a date or reading details where it
 * carries them. Where a case sets off several rules at once, the expected phase shows which of
 * them comes first. The time is passed in as kNow, so limits measured in seconds can be tested
 * exactly. The two smaller tests then go through the kinds themselves, without an instance.
 */
#include "chat/phase/DirectChatPhase.h"
#include "model/snapshot/EngineInstance.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvane::test {
namespace {

using K = DirectChatPhase::Kind;

// One row of the precedence table. The two flags come last and default to false, so a row that
// needs only revivalGivenUp has to spell out outcome as well: "false, true".
struct PhaseCase {
    const char* name;
    std::function<void(SupervisorInstance&)> setUp;
    DirectChatPhase expected;
    bool outcome = false;
    bool revivalGivenUp = false;
};

// The neutral starting point: left unchanged and without an outcome it reads as Working, through
// the live watchdog. It started an hour before kNow, so switching the watchdog off makes it old
// enough to count as dead.
SupervisorInstance phaseLiveInstance()
{
    SupervisorInstance instance;
    instance.slug = QStringLiteral("shop-abc");
    instance.projectPath = QStringLiteral("/p");
    instance.watchdogAlive = true;
    instance.startedAt = kNow.addSecs(-3600);
    return instance;
}

PendingUserQuestion phaseQuestion()
{
    PendingUserQuestion q;
    q.summary = QStringLiteral("Which?");
    return q;
}

// Both flags are needed for the dead rules. With the default start of an hour ago the result is
// Reviving; the rows below that call this and then change one more field show what takes an
// instance out of that state.
void phaseDeadOwingWork(SupervisorInstance& i)
{
    i.watchdogAlive = false;
    i.owesWork = true;
}

// The precedence of the phase of a live instance, first rule first.
TEST(DirectChatPhase, FromInstancePrecedence)
{
    // Ten minutes ahead of kNow. Phases are compared with their payload, so the rows that expect
    // this date also check that it is handed on.
    const QDateTime later = kNow.addSecs(600);
    const PhaseCase cases[] = {
        {"question beats everything",
         [](SupervisorInstance& i) {
             // Sets off the frozen, review, busy and dead rules together with the question, so
             // that the row fails if one of them is asked first.
             i.pendingQuestion = phaseQuestion();
             i.frozenRecovery = FrozenRecovery::GaveUp;
             i.reviewActive = true;
             i.workerStatus = QStringLiteral("busy");
             phaseDeadOwingWork(i);
         },
         DirectChatPhase::of(K::NeedsAttention)},
        {"dead, owing work, old", phaseDeadOwingWork, DirectChatPhase::of(K::Reviving)},
        {"dead, revival given up", phaseDeadOwingWork, DirectChatPhase::of(K::RevivalFailed), false, true},
        {"dead without start time counts as old",
         [](SupervisorInstance& i) {
             phaseDeadOwingWork(i);
             // No start time means the age cannot be worked out, and the instance is then treated
             // as past the 60-second limit, not as new.
             i.startedAt.reset();
         },
         DirectChatPhase::of(K::Reviving)},
        {"dead at exactly 60 s",
         [](SupervisorInstance& i) {
             phaseDeadOwingWork(i);
             // The limit is inclusive: an age of 60 seconds is already dead, while the 59 seconds
             // of the next row are not.
             i.startedAt = kNow.addSecs(-60);
         },
         DirectChatPhase::of(K::Reviving)},
        {"dead but started 59 s ago is judged by later rules",
         [](SupervisorInstance& i) {
             phaseDeadOwingWork(i);
             // The dead rules are skipped at this age. With the watchdog off and no outcome or
             // stop, the later rules end at Resumable.
             i.startedAt = kNow.addSecs(-59);
         },
         DirectChatPhase::of(K::Resumable)},
        {"director stopped is never dead",
         [](SupervisorInstance& i) {
             phaseDeadOwingWork(i);
             i.directorStopped = true;
         },
         DirectChatPhase::of(K::Stopped)},
        {"done result is not dead",
         [](SupervisorInstance& i) {
             phaseDeadOwingWork(i);
             // A finished result takes the instance out of the dead rules although it still owes
             // work, and is then shown as Ready.
             i.doneResult = QStringLiteral("ok");
         },
         DirectChatPhase::of(K::Ready)},
        {"audit running", [](SupervisorInstance& i) { i.auditState = QStringLiteral("audit_running"); },
         DirectChatPhase::of(K::Auditing)},
        {"stage auditing without review active", [](SupervisorInstance& i) { i.reviewStage = QStringLiteral("auditing"); },
         DirectChatPhase::of(K::Auditing)},
        {"stage verifying with review active",
         [](SupervisorInstance& i) {
             // Verifying takes the stage and the active flag together, whereas the auditing stage
             // above is enough by itself.
             i.reviewStage = QStringLiteral("verifying");
             i.reviewActive = true;
         },
         DirectChatPhase::of(K::Verifying)},
        {"stage verifying without review active goes on",
         [](SupervisorInstance& i) {
             // The stage is ignored while no review is active, so the busy worker decides.
             i.reviewStage = QStringLiteral("verifying");
             i.workerStatus = QStringLiteral("busy");
         },
         DirectChatPhase::of(K::Working)},
        {"other stage with review active",
         [](SupervisorInstance& i) {
             // A stage with no phase of its own falls back to Reviewing as long as the review is
             // active.
             i.reviewStage = QStringLiteral("codex");
             i.reviewActive = true;
         },
         DirectChatPhase::of(K::Reviewing)},
        {"review active without stage", [](SupervisorInstance& i) { i.reviewActive = true; },
         DirectChatPhase::of(K::Reviewing)},
        {"frozen gave up", [](SupervisorInstance& i) { i.frozenRecovery = FrozenRecovery::GaveUp; },
         DirectChatPhase::of(K::Frozen)},
        {"frozen restarting",
         [](SupervisorInstance& i) {
             i.frozenRecovery = FrozenRecovery::Restarting;
             // The worker still reports busy, but the restart is asked about earlier and wins.
             i.workerStatus = QStringLiteral("busy");
         },
         DirectChatPhase::of(K::RestartingFrozen)},
        {"busy worker",
         [](SupervisorInstance& i) {
             i.workerStatus = QStringLiteral("busy");
             // A busy worker comes before preparing, so this flag has no effect here.
             i.preparing = true;
         },
         DirectChatPhase::of(K::Working)},
        {"preparing with peers",
         [](SupervisorInstance& i) {
             i.preparing = true;
             i.peerClaude = PeerWork{kNow.addSecs(-5), 10};
             // The text is empty on purpose: that the value is set is enough to mark Codex as out,
             // which is the true in the expected reading.
             i.codexUnavailable = QString();
         },
         DirectChatPhase::preparing({kNow.addSecs(-5), std::nullopt, true, false})},
        {"queued for the limit",
         [&](SupervisorInstance& i) {
             i.queuedWork = true;
             i.queueWaitReason = QStringLiteral("limit");
             i.pausedResumeAt = later;
         },
         DirectChatPhase::waitingForLimit(later)},
        {"queued for codex has no date",
         [&](SupervisorInstance& i) {
             i.queuedWork = true;
             i.queueWaitReason = QStringLiteral("codex");
             // The date is set but must not show: when the queue reason is codex the phase carries
             // no date, unlike the limit row above, which passes it on.
             i.pausedResumeAt = later;
         },
         DirectChatPhase::waitingForCodex(std::nullopt)},
        {"engine mismatch",
         [](SupervisorInstance& i) {
             i.queuedWork = true;
             i.queueWaitReason = QStringLiteral("engine-mismatch");
         },
         DirectChatPhase::of(K::EngineMismatch)},
        {"other queue reason",
         [](SupervisorInstance& i) {
             i.queuedWork = true;
             // A reason without a rule of its own gives plain Queued.
             i.queueWaitReason = QStringLiteral("slots");
         },
         DirectChatPhase::of(K::Queued)},
        {"queued, no reason, codex pause",
         [&](SupervisorInstance& i) {
             i.queuedWork = true;
             i.pausedResumeAt = later;
             // With no queue reason given, the provider of the pause chooses between the two
             // waiting phases. The next row leaves it out and gets the limit.
             i.pauseProvider = QStringLiteral("codex");
         },
         DirectChatPhase::waitingForCodex(later)},
        {"queued, no reason, usage pause",
         [&](SupervisorInstance& i) {
             i.queuedWork = true;
             i.pausedResumeAt = later;
         },
         DirectChatPhase::waitingForLimit(later)},
        {"queued, no reason, no pause", [](SupervisorInstance& i) { i.queuedWork = true; }, DirectChatPhase::of(K::Queued)},
        {"paused, not queued",
         [&](SupervisorInstance& i) {
             // A pause is enough by itself; queuedWork is not set here.
             i.pausedResumeAt = later;
             i.pauseProvider = QStringLiteral("codex");
         },
         DirectChatPhase::waitingForCodex(later)},
        {"paused with done result needs review",
         [&](SupervisorInstance& i) {
             i.pausedResumeAt = later;
             // This result is judged before the pause, so the resume date is not shown.
             i.doneResult = QStringLiteral("needs-user");
         },
         DirectChatPhase::of(K::NeedsReview)},
        {"queued messages beat the outcome", [](SupervisorInstance& i) { i.queuedMessageCount = 1; },
         DirectChatPhase::of(K::Queued), true},
        {"outcome flag", [](SupervisorInstance&) {}, DirectChatPhase::of(K::Ready), true},
        {"worker outcome", [](SupervisorInstance& i) { i.outcome = WorkerOutcome::Failed; }, DirectChatPhase::of(K::Ready)},
        {"stopped", [](SupervisorInstance& i) { i.directorStopped = true; }, DirectChatPhase::of(K::Stopped)},
        {"live watchdog", [](SupervisorInstance&) {}, DirectChatPhase::of(K::Working)},
        // The pane at its empty prompt, whatever the engine still watches.
        {"live watchdog over an idle worker", [](SupervisorInstance& i) { i.workerStatus = QStringLiteral("idle"); },
         DirectChatPhase::of(K::Ready)},
        {"nothing at all", [](SupervisorInstance& i) { i.watchdogAlive = false; }, DirectChatPhase::of(K::Resumable)},
    };
    for (const PhaseCase& c : cases) {
        // Built anew for each row, so that the changes of one row cannot reach the next.
        SupervisorInstance instance = phaseLiveInstance();
        c.setUp(instance);
        using D = DirectChatPhase;
        // The outcome and the state of the revival are arguments, not fields of the instance: the
        // caller has to work them out beforehand.
        EXPECT_EQ(D::fromInstance(instance, c.outcome ? D::Outcome::Recorded : D::Outcome::Open,
                                  c.revivalGivenUp ? D::Revival::GivenUp : D::Revival::Trying, kNow),
                  c.expected)
            << c.name;
    }
}

TEST(DirectChatPhase, WantsAttention)
{
    for (const K kind : {K::NeedsAttention, K::NeedsReview, K::EngineMismatch, K::Frozen, K::RevivalFailed})
        EXPECT_TRUE(DirectChatPhase::of(kind).wantsAttention());
    // A failure asks for attention even when its text is empty.
    EXPECT_TRUE(DirectChatPhase::failed(QString()).wantsAttention());
    for (const K kind : {K::New, K::Starting, K::Working, K::Ready, K::Reviving, K::Stopped, K::Queued})
        EXPECT_FALSE(DirectChatPhase::of(kind).wantsAttention());
    EXPECT_FALSE(DirectChatPhase::waitingForLimit(std::nullopt).wantsAttention());
}

TEST(DirectChatPhase, BusyWhileWorkIsUnderWayOrAboutToBe)
{
    // Every phase, once: the sidebar's working mark and the session row's spinner follow it.
    const std::pair<K, bool> phases[] = {
        {K::Preparing, true},       {K::WaitingForLimit, true}, {K::WaitingForCodex, true}, {K::Starting, true},
        {K::Queued, true},          {K::RestartingFrozen, true}, {K::Working, true},        {K::Verifying, true},
        {K::Reviewing, true},       {K::Auditing, true},        {K::Reviving, true},        {K::Failed, false},
        {K::New, false},            {K::EngineMismatch, false}, {K::Frozen, false},         {K::NeedsAttention, false},
        {K::NeedsReview, false},    {K::Ready, false},          {K::Stopped, false},        {K::Resumable, false},
        {K::RevivalFailed, false},
    };
    // RevivalFailed closes the enumeration, so its value plus one is the number of kinds, 21. A
    // kind added before it breaks this check until the table has a row for it; a new kind should
    // therefore not go after it.
    ASSERT_EQ(std::size(phases), size_t(K::RevivalFailed) + 1);
    for (const auto& [kind, busy] : phases)
        EXPECT_EQ(DirectChatPhase::of(kind).isBusy(), busy) << int(kind);
    // The payload does not count.
    EXPECT_TRUE(DirectChatPhase::waitingForLimit(kNow).isBusy());
    EXPECT_FALSE(DirectChatPhase::failed(QStringLiteral("boom")).isBusy());
}

} // namespace
} // namespace orvane::test
