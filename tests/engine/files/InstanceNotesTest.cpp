// The notes the engine leaves in an instance's folder about work that waits or goes on in a
// reduced way, and a run's findings, as the engine's own test holds them to the fixtures
// (tests/fixtures/engine, written by tests/enginescripts/instance-notes.test.sh): each reaches
// the field the application reads it into.

#include "engine/files/EvidenceReader.h"
#include "engine/files/InstanceReader.h"

#include "EngineStateBuilder.h"
#include "FakeProcess.h"
#include "support/EngineFixtures.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace orvane;
using test::EngineStateBuilder;
using test::StateEntry;

namespace {

class InstanceNotesTest : public ::testing::Test {
protected:
    QString state = test::makeTempDir(QStringLiteral("engine"));
    QString home = test::makeTempDir(QStringLiteral("home"));
    EngineStateBuilder builder{state};
    InstanceReader reader{state, home};
    QDateTime now = QDateTime(QDate(2026, 12, 31), QTime(9, 5), Qt::UTC);

    std::optional<SupervisorInstance> read(const char* name, std::vector<StateEntry> files)
    {
        files.push_back(StateEntry::file("project", "/work/notes"));
        builder.instance(QString::fromLatin1(name), files);
        return reader.instance(QString::fromLatin1(name), QString(), now);
    }
};

} // namespace

// A worker cut off from its service is offline since the local time the engine wrote, and its
// phase says it waits for the network.
TEST_F(InstanceNotesTest, AWorkerCutOffWaitsForTheNetwork)
{
    auto instance = read("cut-off", {StateEntry::file("offline.json", test::engineFixture("offline.json"))});
    ASSERT_TRUE(instance);
    EXPECT_TRUE(instance->offline);
    EXPECT_EQ(instance->offlineSince, QDateTime(QDate(2026, 12, 31), QTime(9, 0), Qt::LocalTime).toUTC());
    instance->watchdogAlive = true;
    EXPECT_EQ(instance->phase(now), WorkerPhase::Offline);
    EXPECT_TRUE(instance->isWaitingForUser());
    auto online = read("online", {});
    ASSERT_TRUE(online);
    EXPECT_FALSE(online->offline);
    online->watchdogAlive = true;
    EXPECT_NE(online->phase(now), WorkerPhase::Offline);

}

// Why queued messages wait, and since when.
TEST_F(InstanceNotesTest, QueuedMessagesSayWhyTheyWait)
{
    const auto instance = read("queued", {StateEntry::file("queue-wait.json", test::engineFixture("queue-wait.json"))});
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->queueWaitReason, QStringLiteral("network"));
    EXPECT_EQ(instance->queueWaitSince, QDateTime::fromSecsSinceEpoch(1798707600, Qt::UTC));
    const auto held = read("held", {StateEntry::file("queue-wait.json", test::engineFixture("queue-wait-engine-mismatch.json"))});
    ASSERT_TRUE(held);
    EXPECT_EQ(held->queueWaitReason, QStringLiteral("engine-mismatch"));
    EXPECT_EQ(held->queueWaitSince, QDateTime::fromSecsSinceEpoch(1798707600, Qt::UTC));
}

// The process the engine named prepares the pipeline while it runs as the engine's pipeline
// script; a process that is not it prepares nothing.
TEST_F(InstanceNotesTest, APipelineIsPreparedWhileItsScriptRuns)
{
    const test::FakeProcess pipeline(QStringLiteral("/engine/bin/pipeline.sh begin prepared"));
    const test::FakeProcess other(QStringLiteral("/usr/bin/unrelated"));
    const auto prepared = read("prepared", {StateEntry::file("pipeline-active.json", test::engineFixtureWith("pipeline-active.json", "pid", double(pipeline.pid())))});
    const auto stale = read("stale", {StateEntry::file("pipeline-active.json", test::engineFixtureWith("pipeline-active.json", "pid", double(other.pid())))});
    ASSERT_TRUE(prepared && stale);
    EXPECT_TRUE(prepared->preparing);
    EXPECT_TRUE(prepared->queuedWork);
    EXPECT_TRUE(prepared->isBusy());
    EXPECT_FALSE(stale->preparing);
    EXPECT_FALSE(stale->queuedWork);
}

// Claude Code reading in Codex's place: since when, and how much it wrote so far; why it could
// not; how the run goes on without Codex.
TEST_F(InstanceNotesTest, ClaudeReadingInCodexsPlaceAndTheReducedRunReachTheirFields)
{
    const QString partial = state + QStringLiteral("/runs/run-1/codex/review.claude.md");
    QDir().mkpath(QFileInfo(partial).path());
    test::writeFile(partial, "STATE: done\nVERDICT: FAIL\n");
    const auto reading = read("reading", {StateEntry::file("peer-claude.running", test::engineFixtureWith("peer-claude.running", "partial", partial))});
    ASSERT_TRUE(reading && reading->peerClaude);
    EXPECT_EQ(reading->peerClaude->startedAt, QDateTime::fromSecsSinceEpoch(1798707600, Qt::UTC));
    EXPECT_EQ(reading->peerClaude->bytes, qint64(QByteArray("STATE: done\nVERDICT: FAIL\n").size()));

    const auto out = read("out", {StateEntry::file("peer-claude.unavailable", test::engineFixture("peer-claude.unavailable")),
                                  StateEntry::file("degraded.md", test::engineFixture("degraded.md"))});
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->peerClaude);
    EXPECT_EQ(out->claudeUnavailable, QStringLiteral("Claude Code could not do it either."));
    EXPECT_EQ(out->degradedNote, QStringLiteral("Claude Code reviewed this work in Codex's place."));
}

// The run's findings log: the reviews' findings and what a blocked worker needs, in file order.
TEST_F(InstanceNotesTest, TheRunsFindingsAreReadInOrder)
{
    QByteArray log = test::engineFixture("findings.jsonl") + test::engineFixture("findings-needs.jsonl");
    builder.write({StateEntry::file("runs/run-1/findings.jsonl", log)});
    const auto findings = EvidenceReader(state).runFindings(QStringLiteral("run-1"));
    ASSERT_EQ(findings.size(), 4u);
    EXPECT_EQ(findings[0].cls, QStringLiteral("review"));
    EXPECT_EQ(findings[0].text, QStringLiteral("work.txt: says nothing useful"));
    EXPECT_EQ(findings[1].text, QStringLiteral("work.txt: no test covers it"));
    EXPECT_EQ(findings[2].cls, QStringLiteral("blocker"));
    EXPECT_EQ(findings[3].cls, QStringLiteral("needs-user"));
    EXPECT_EQ(findings[3].text, QStringLiteral("Which of the two login pages should stay?"));
    EXPECT_EQ(findings[0].cwd, QStringLiteral("CWD"));
    EXPECT_EQ(findings[0].timestamp, QStringLiteral("2026-12-31T09:00:00Z"));
}
