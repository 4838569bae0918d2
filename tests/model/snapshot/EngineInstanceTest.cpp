/*
 * Checks how a supervised worker's fields and a given time decide its phase and whether it is idle
 * or settled, and how the records around it are read from JSON. The instance tests start from
 * running(), a healthy worker, and change a few fields, so each result can be traced to those
 * changes. Time is passed in as kInstanceNow and never read from the clock, which keeps the
 * boundary cases exact. The JSON tests separate fields that may be absent from those whose absence
 * or wrong type refuses the record.
 */
#include "model/snapshot/EngineInstance.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvane;

namespace {

// The written "at" text in the DispatchRecord test is this same instant, so changing the number
// means changing that text too.
const QDateTime kInstanceNow = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);

// Takes a double so that a boundary can be approached in fractions: 7.9 becomes 7900 ms before
// kInstanceNow.
QDateTime secondsAgo(double seconds)
{
    return kInstanceNow.addMSecs(static_cast<qint64>(-seconds * 1000));
}

using test::parsed;

// A running worker with a live watchdog, started long ago and active just now.
SupervisorInstance running()
{
    SupervisorInstance i;
    i.slug = QStringLiteral("app-1");
    i.projectPath = QStringLiteral("/work/app");
    i.session = QStringLiteral("corvathane-app-1");
    i.watchdogAlive = true;
    // An hour is well past the starting phase and five seconds well within the activity limit, so
    // neither time rule applies unless a row changes these fields.
    i.startedAt = secondsAgo(3600);
    i.lastActivity = secondsAgo(5);
    return i;
}

using Change = std::function<void(SupervisorInstance&)>;

TEST(SupervisorInstance, PhaseRulesInOrder)
{
    // Rows that set two or more triggers fix the order: a running review or audit beats a done
    // word, busy beats done, awaiting beats a pause, a pause beats a missing watchdog, and that
    // beats offline, which beats stalled. Awaiting and pause count even when their time is
    // kInstanceNow itself. Status words are matched exactly, so "Busy" has no effect and the
    // stalled rule decides. Starting lasts for less than 8 s: 7.9 s is Starting, 8 s is Working.
    const struct {
        const char* name;
        Change change;
        WorkerPhase phase;
    } cases[] = {
        {"plain", [](SupervisorInstance&) {}, WorkerPhase::Working},
        {"review and needs-user", [](SupervisorInstance& i) { i.reviewActive = true; i.doneResult = QStringLiteral("needs-user"); }, WorkerPhase::Reviewing},
        {"needs-user", [](SupervisorInstance& i) { i.doneResult = QStringLiteral("needs-user"); }, WorkerPhase::Blocked},
        {"other done word", [](SupervisorInstance& i) { i.doneResult = QStringLiteral("passed"); }, WorkerPhase::Done},
        {"audit", [](SupervisorInstance& i) { i.auditState = QStringLiteral("audit_running"); i.doneResult = QStringLiteral("passed"); }, WorkerPhase::Reviewing},
        {"audit other word", [](SupervisorInstance& i) { i.auditState = QStringLiteral("audit_done"); }, WorkerPhase::Working},
        {"busy before done", [](SupervisorInstance& i) { i.workerStatus = QStringLiteral("busy"); i.doneResult = QStringLiteral("passed"); }, WorkerPhase::Working},
        {"Busy is not busy", [](SupervisorInstance& i) { i.workerStatus = QStringLiteral("Busy"); i.stalled = true; }, WorkerPhase::Stalled},
        {"await and pause", [](SupervisorInstance& i) { i.awaitingUntil = kInstanceNow; i.pausedResumeAt = kInstanceNow; }, WorkerPhase::AwaitingDecision},
        {"pause", [](SupervisorInstance& i) { i.pausedResumeAt = kInstanceNow; i.watchdogAlive = false; }, WorkerPhase::PausedForLimit},
        {"no watchdog, offline and stalled", [](SupervisorInstance& i) { i.watchdogAlive = false; i.offline = true; i.stalled = true; }, WorkerPhase::Idle},
        {"offline before stalled", [](SupervisorInstance& i) { i.offline = true; i.stalled = true; }, WorkerPhase::Offline},
        {"stalled", [](SupervisorInstance& i) { i.stalled = true; }, WorkerPhase::Stalled},
        {"started 5 s ago", [](SupervisorInstance& i) { i.startedAt = secondsAgo(5); }, WorkerPhase::Starting},
        {"started 7.9 s ago", [](SupervisorInstance& i) { i.startedAt = secondsAgo(7.9); }, WorkerPhase::Starting},
        {"started 8 s ago", [](SupervisorInstance& i) { i.startedAt = secondsAgo(8); }, WorkerPhase::Working},
        {"started 10 s ago", [](SupervisorInstance& i) { i.startedAt = secondsAgo(10); }, WorkerPhase::Working},
        {"no start time", [](SupervisorInstance& i) { i.startedAt.reset(); }, WorkerPhase::Working},
    };
    for (const auto& c : cases) {
        // Built anew for each row, so one row's change cannot leak into the next.
        SupervisorInstance i = running();
        c.change(i);
        EXPECT_EQ(i.phase(kInstanceNow), c.phase) << c.name;
    }
}

TEST(SupervisorInstance, IdleAndSettled)
{
    // With the watchdog alive, idle needs more than 1800 s without activity: exactly 1800 is not
    // enough, 1801 is, and unknown activity does not count. With the watchdog gone, activity 5 s
    // ago does not prevent idle, but a start 30 s ago does, and so does a pending file,
    // preparation, queued work, being offline or an open question. Settled also covers a worker
    // that is done but not idle, unless it is stalled or busy.
    const struct {
        const char* name;
        Change change;
        bool idle;
        bool settled;
    } cases[] = {
        {"active just now", [](SupervisorInstance&) {}, false, false},
        {"no activity known", [](SupervisorInstance& i) { i.lastActivity.reset(); }, false, false},
        {"activity exactly 1800 s ago", [](SupervisorInstance& i) { i.lastActivity = secondsAgo(1800); }, false, false},
        {"activity 1801 s ago", [](SupervisorInstance& i) { i.lastActivity = secondsAgo(1801); }, true, true},
        {"watchdog gone, started 30 s ago", [](SupervisorInstance& i) { i.watchdogAlive = false; i.startedAt = secondsAgo(30); }, false, false},
        {"watchdog gone", [](SupervisorInstance& i) { i.watchdogAlive = false; }, true, true},
        {"stalled, watchdog gone", [](SupervisorInstance& i) { i.watchdogAlive = false; i.stalled = true; }, true, true},
        {"pending file", [](SupervisorInstance& i) { i.watchdogAlive = false; i.pendingFiles = 1; }, false, false},
        {"preparing", [](SupervisorInstance& i) { i.watchdogAlive = false; i.preparing = true; }, false, false},
        {"queued work", [](SupervisorInstance& i) { i.watchdogAlive = false; i.queuedWork = true; }, false, false},
        {"offline", [](SupervisorInstance& i) { i.watchdogAlive = false; i.offline = true; }, false, false},
        {"question", [](SupervisorInstance& i) { i.watchdogAlive = false; i.pendingQuestion = PendingUserQuestion{}; }, false, false},
        {"done", [](SupervisorInstance& i) { i.doneResult = QStringLiteral("passed"); }, false, true},
        {"done but stalled", [](SupervisorInstance& i) { i.doneResult = QStringLiteral("passed"); i.stalled = true; }, false, false},
        {"done but busy", [](SupervisorInstance& i) { i.doneResult = QStringLiteral("passed"); i.workerStatus = QStringLiteral("busy"); }, false, false},
    };
    for (const auto& c : cases) {
        SupervisorInstance i = running();
        c.change(i);
        EXPECT_EQ(i.isIdle(kInstanceNow), c.idle) << c.name;
        EXPECT_EQ(i.isSettled(kInstanceNow), c.settled) << c.name;
    }
}

TEST(SupervisorInstance, WaitsAndPauses)
{
    SupervisorInstance i = running();
    EXPECT_FALSE(i.isWaitingForUser());
    EXPECT_FALSE(i.awaitingWait());

    i.awaitingUntil = kInstanceNow.addSecs(600);
    EXPECT_TRUE(i.isWaitingForUser());
    // Without a reason the wait is taken to be for the director.
    EXPECT_EQ(i.awaitingWait(), (AwaitingWait{AwaitingWait::Kind::Director, kInstanceNow.addSecs(600)}));
    // The reason is searched without regard to case: "window" alone is enough, and "usage RESETS
    // at 5" counts without that word.
    for (const char* reason : {"Codex Window closed", "usage RESETS at 5", "window"}) {
        i.awaitingReason = QString::fromLatin1(reason);
        EXPECT_EQ(i.awaitingWait()->kind, AwaitingWait::Kind::CodexWindow) << reason;
    }
    i.awaitingReason = QStringLiteral("the director is away");
    EXPECT_EQ(i.awaitingWait()->kind, AwaitingWait::Kind::Director);

    // Starting over drops the awaiting fields, so the pause is tested alone.
    i = running();
    i.pausedResumeAt = kInstanceNow;
    i.pauseProvider = QStringLiteral("Codex");
    // Unlike the awaiting reason, the provider is matched with its case.
    EXPECT_FALSE(i.isPausedForCodex());
    i.pauseProvider = QStringLiteral("codex");
    EXPECT_TRUE(i.isPausedForCodex());
    // The provider name stays set here, which shows that a pause needs the resume time as well.
    i.pausedResumeAt.reset();
    EXPECT_FALSE(i.isPausedForCodex());
}

TEST(SupervisorInstance, EqualityCoversNestedRecords)
{
    SupervisorInstance a = running();
    SupervisorInstance b = a;
    EXPECT_EQ(a, b);
    b.finishedDispatches.push_back(DispatchRecord{QStringLiteral("d1"), {}, QStringLiteral("t"), {}, {}, {}, false});
    EXPECT_NE(a, b);
    // Undoes the added dispatch, so the next inequality can come only from screenWaitSince.
    b = a;
    b.screenWaitSince = kInstanceNow;
    EXPECT_NE(a, b);
}

TEST(WorkerOutcome, Parse)
{
    // Surrounding white space is trimmed before matching, but case is kept, so " blocked\n" is
    // read and "Blocked" is not. Blank and absent text both give no outcome.
    const struct {
        std::optional<QString> text;
        std::optional<WorkerOutcome> outcome;
    } cases[] = {
        {QStringLiteral(" blocked\n"), WorkerOutcome::Blocked},
        {QStringLiteral("Blocked"), std::nullopt},
        {QStringLiteral("succeeded_no_change"), WorkerOutcome::SucceededNoChange},
        {QStringLiteral("needs_input"), WorkerOutcome::NeedsInput},
        {QStringLiteral("  "), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseWorkerOutcome(c.text), c.outcome) << c.text.value_or("(none)").toStdString();
    EXPECT_EQ(enumFromRaw<WorkerPhase>(u"awaitingDecision"), WorkerPhase::AwaitingDecision);
    EXPECT_FALSE(enumFromRaw<WorkerPhase>(u"Idle"));
    EXPECT_EQ(enumFromRaw<FrozenRecovery>(u"gaveUp"), FrozenRecovery::GaveUp);
}

TEST(ReviewProgress, Reading)
{
    const auto full = ReviewProgress::fromJson(
        parsed(R"({"kind":"remediation","round":2,"max":5,"findings":3,"prev_findings":4,"stall":1,"stall_limit":2})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(*full, (ReviewProgress{ReviewProgress::Kind::Remediation, 2, 5, 3, 4, 1, 2}));

    // An optional count that is out of range is dropped without refusing the record: findings of
    // 1e300 comes back empty. A missing max is read as 0.
    const auto bare = ReviewProgress::fromJson(parsed(R"({"kind":"nudge","round":1,"findings":1e300})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, (ReviewProgress{ReviewProgress::Kind::Nudge, 1, 0, {}, {}, {}, {}}));

    // Kind and round are required and strict. The round must be a whole number from 1 up, so 0,
    // 1.5 and the text "2" are refused, and 1e300, which was only dropped as findings, refuses the
    // record here.
    for (const char* text : {R"({"kind":"Review","round":1})", R"({"round":1})", R"({"kind":"review","round":0})",
                             R"({"kind":"review"})", R"({"kind":"review","round":1.5})", R"({"kind":"review","round":1e300})",
                             R"({"kind":"review","round":"2"})", "[]"})
        EXPECT_FALSE(ReviewProgress::fromJson(parsed(text))) << text;
}

TEST(DispatchRecord, JsonForm)
{
    const DispatchRecord full{QStringLiteral("d-1"), kInstanceNow, QStringLiteral("Fix login"), QStringLiteral("r-1"),
                              QStringLiteral("passed"), kInstanceNow.addSecs(60), true};
    const QJsonObject written = full.toJson();
    EXPECT_EQ(written.size(), 7);
    EXPECT_EQ(written.value("at"), QJsonValue("2025-06-15T15:06:40Z"));
    EXPECT_EQ(DispatchRecord::fromJson(written), full);

    // Empty optional fields are left out of the JSON, but chat is written even when false, because
    // reading requires it. QJsonObject returns its keys sorted, hence the order in the expected
    // list.
    const DispatchRecord bare{QStringLiteral("d-2"), {}, QStringLiteral("t"), {}, {}, {}, false};
    EXPECT_EQ(bare.toJson().keys(), (QStringList{"chat", "id", "task"}));
    EXPECT_EQ(DispatchRecord::fromJson(bare.toJson()), bare);

    // The first three forms each lack one required field. The last has them all, but a time that
    // cannot be read refuses the record, although a missing one would not.
    for (const char* text : {R"({"id":"d","task":"t"})", R"({"id":"d","chat":false})", R"({"task":"t","chat":false})",
                             R"({"id":"d","task":"t","chat":false,"at":"yesterday"})"})
        EXPECT_FALSE(DispatchRecord::fromJson(parsed(text))) << text;
}

TEST(QueueWait, StartComesFromTheFileWhenNotGiven)
{
    const QDateTime modified = kInstanceNow.addSecs(-300);
    // A since that is absent, is text or is out of range falls back to the file's modification
    // time, here 300 s before kInstanceNow. An empty or missing reason gives no wait at all.
    const struct {
        const char* text;
        std::optional<QueueWait> wait;
    } cases[] = {
        {R"({"reason":"busy","since":1700000000})", QueueWait{"busy", QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC)}},
        {R"({"reason":"busy"})", QueueWait{"busy", modified}},
        {R"({"reason":"busy","since":"1700000000"})", QueueWait{"busy", modified}},
        {R"({"reason":"busy","since":1e300})", QueueWait{"busy", modified}},
        {R"({"reason":""})", std::nullopt},
        {R"({"since":1700000000})", std::nullopt},
        {"[]", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QueueWait::fromJson(parsed(c.text), modified), c.wait) << c.text;

    // Two refreshes of the same file give the same instance value.
    EXPECT_EQ(QueueWait::fromJson(parsed(R"({"reason":"busy"})"), modified),
              QueueWait::fromJson(parsed(R"({"reason":"busy"})"), modified));
}

} // namespace
