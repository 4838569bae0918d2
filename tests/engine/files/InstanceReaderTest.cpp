#include "engine/files/InstanceReader.h"
#include "model/chat/NowLine.h"
#include "model/work/BacklogTask.h"
#include "model/work/WorkProgress.h"

#include "EngineStateBuilder.h"
#include "FakeProcess.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <unistd.h>

using namespace orvane;
using test::EngineStateBuilder;
using test::StateEntry;

namespace {

class InstanceReaderTest : public ::testing::Test {
protected:
    QString state = test::makeTempDir(QStringLiteral("engine"));
    QString home = test::makeTempDir(QStringLiteral("home"));
    EngineStateBuilder builder{state};
    InstanceReader reader{state, home};
    QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);

    std::optional<SupervisorInstance> one(const QString& name) const { return reader.instance(name, QString(), now); }
    static QByteArray idLine(const QUuid& id)
    {
        return QJsonDocument(QJsonObject{{"id", id.toString(QUuid::WithoutBraces)}}).toJson(QJsonDocument::Compact) + "\n";
    }
};

} // namespace

// The engine keeps a review's findings as Codex's latest position as well: one text shows
// once, as the review; a position of its own still shows.
TEST_F(InstanceReaderTest, AReviewsFindingsShowOnceNotAgainAsCodexsPosition)
{
    const QString findings = QStringLiteral("STATE: done\nVERDICT: PASS\n- nothing to fix");
    for (const auto& [note, positions] : {std::pair{findings + QStringLiteral("\n"), 0}, std::pair{QStringLiteral("Another view.\n"), 1}}) {
        const QString name = QStringLiteral("app-0123456789ab");
        builder.instance(name, {StateEntry::file("project", "/work/app\n"), StateEntry::file("claude-session-id", "s-1\n"),
                                StateEntry::file("peer-codex.latest.md", note.toUtf8()),
                                StateEntry::json("reports/review.json", {{"session_id", "s-1"}, {"findings", findings}})});
        const auto i = one(name);
        ASSERT_TRUE(i);
        const auto count = [&](CodexReviewArtifact::Kind kind) {
            return std::ranges::count_if(i->codexArtifacts, [&](const CodexReviewArtifact& a) { return a.kind == kind; });
        };
        EXPECT_EQ(count(CodexReviewArtifact::Kind::Review), 1) << note.toStdString();
        EXPECT_EQ(count(CodexReviewArtifact::Kind::Position), positions) << note.toStdString();
    }
}

TEST_F(InstanceReaderTest, EveryFileFeedsItsField)
{
    const QString name = QStringLiteral("app-0123456789ab");
    const QString folder = builder.instance(name, EngineStateBuilder::everyFile("/work/app", t0));
    builder.write(EngineStateBuilder::stateFilesFor(name));
    builder.write({StateEntry::file("decisions.jsonl", EngineStateBuilder::decisionLogLine(name, t0))});

    const auto list = reader.instances(now);
    ASSERT_EQ(list.size(), 1u);
    const SupervisorInstance& i = list[0];
    EXPECT_EQ(i.slug, name);
    EXPECT_EQ(i.projectPath, QStringLiteral("/work/app"));
    EXPECT_EQ(i.session, QStringLiteral("corvathane-worker"));
    EXPECT_EQ(i.branch, QStringLiteral("orvane/fix-login"));
    EXPECT_EQ(i.baseBranch, QStringLiteral("main"));
    EXPECT_EQ(i.baseSHA, QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
    EXPECT_EQ(i.runID, QStringLiteral("20260301-093000-ab12"));
    EXPECT_EQ(i.authMode, QStringLiteral("subscription"));
    EXPECT_EQ(i.sessionID, QStringLiteral("0f8e2c1a-session"));
    EXPECT_EQ(i.auditState, QStringLiteral("audit_done"));
    EXPECT_EQ(i.startedAt, t0);
    EXPECT_EQ(i.lastActivity, t0.addSecs(120));
    EXPECT_FALSE(i.watchdogAlive);
    EXPECT_EQ(i.doneResult, QStringLiteral("needs-user"));
    EXPECT_EQ(i.finishedAt, t0.addSecs(120));
    EXPECT_EQ(i.pausedResumeAt, t0.addSecs(3600));
    EXPECT_EQ(i.pauseProvider, QStringLiteral("claude"));
    EXPECT_EQ(i.awaitingUntil, t0.addSecs(1800));
    EXPECT_EQ(i.awaitingReason, QStringLiteral("codex window resets"));
    EXPECT_EQ(i.reviewProgress, (ReviewProgress{ReviewProgress::Kind::Review, 2, 3, 4, 6, {}, {}}));
    EXPECT_TRUE(i.reviewActive);
    EXPECT_EQ(i.reviewStage, QStringLiteral("verify"));
    EXPECT_EQ(i.scopeViolationCount, 2);
    EXPECT_EQ(i.outcome, WorkerOutcome::SucceededChanges);
    EXPECT_EQ(i.outcomeSummary, QStringLiteral("Fixed the login form."));
    EXPECT_TRUE(i.stalled);
    EXPECT_EQ(i.frozenRecovery, FrozenRecovery::Restarting);
    EXPECT_TRUE(i.offline);
    EXPECT_EQ(i.offlineSince, QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::LocalTime).toUTC());
    ASSERT_TRUE(i.dispatch);
    EXPECT_EQ(i.dispatch->id, QStringLiteral("d-3"));
    ASSERT_EQ(i.finishedDispatches.size(), 2u);
    EXPECT_EQ(i.finishedDispatches[0].id, QStringLiteral("d-1"));
    EXPECT_EQ(i.finishedDispatches[1].result, QStringLiteral("debt"));
    // One line of the state folder's copy with an id, one without; one own line; two pending files.
    EXPECT_EQ(i.queuedMessageCount, 5);
    EXPECT_EQ(i.queuedMessageIDs.size(), 4u);
    EXPECT_EQ(i.failedMessageIDs.size(), 2u);
    EXPECT_EQ(i.pendingFiles, 2);
    EXPECT_FALSE(i.preparing);
    EXPECT_TRUE(i.queuedWork);
    EXPECT_EQ(i.queueWaitReason, QStringLiteral("two workers run"));
    EXPECT_EQ(i.queueWaitSince, t0);
    EXPECT_EQ(i.degradedNote, QStringLiteral("Codex reviews are slow today."));
    EXPECT_EQ(i.settingsLeftOut, QStringLiteral("Claude Code started without the project's own settings."));
    EXPECT_EQ(i.codexUnavailable, QStringLiteral("signed out"));
    EXPECT_EQ(i.claudeUnavailable, QStringLiteral("no window"));
    EXPECT_EQ(i.peerClaude, (PeerWork{t0.addSecs(10), 0}));
    EXPECT_EQ(i.peerCodex, (PeerWork{t0.addSecs(20), 0}));
    ASSERT_EQ(i.codexArtifacts.size(), 4u);
    EXPECT_EQ(i.codexArtifacts[0].kind, CodexReviewArtifact::Kind::Position);
    EXPECT_EQ(i.codexArtifacts[1].kind, CodexReviewArtifact::Kind::Decision);
    EXPECT_TRUE(i.owesWork);
    EXPECT_TRUE(i.directorStopped);
    EXPECT_TRUE(i.hasPlan);
    EXPECT_TRUE(i.hasResearch);
    ASSERT_TRUE(i.pendingQuestion);
    // Both files: the worker's own question wins, the decision is still carried.
    EXPECT_EQ(i.pendingQuestion->summary, QStringLiteral("Pick a branch"));
    ASSERT_TRUE(i.codexDecision);
    EXPECT_EQ(i.codexDecision->id, QStringLiteral("42"));
    EXPECT_EQ(i.permissionWaitSince, t0.addSecs(50));
    EXPECT_EQ(i.screenWaitSince, t0.addSecs(55));
    (void)folder;
}

TEST_F(InstanceReaderTest, EntriesWithoutAProjectGiveNoRecord)
{
    builder.instance("none", {StateEntry::file("session", "s")});
    builder.instance("blank", {StateEntry::file("project", " \n\n")});
    builder.write({StateEntry::file("instances/plain-file", "/work/x")});
    builder.instance("ok", {StateEntry::file("project", "/work/ok")});
    const auto list = reader.instances(now);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].slug, QStringLiteral("ok"));
    EXPECT_EQ(list[0].session, QStringLiteral("corvathane-ok"));
    EXPECT_TRUE(InstanceReader(state + "/missing", home).instances(now).empty());
}

// A reading that could not see every instance says so: a run whose instance it lacks is not
// proven gone. Entries that are no instance at all leave it whole.
TEST_F(InstanceReaderTest, AListingSaysWhetherItSawEveryInstance)
{
    struct Case {
        const char* name;
        std::function<void(EngineStateBuilder&, const QString& state)> setUp;
        bool whole;
        int found;
    };
    const bool root = ::geteuid() == 0;
    const auto ok = [](EngineStateBuilder& b) { b.instance("ok", {StateEntry::file("project", "/work/ok\n")}); };
    const std::vector<Case> cases = {
        {"no instances folder yet", [](EngineStateBuilder&, const QString&) {}, true, 0},
        {"folders and files without a project are no instances",
         [&](EngineStateBuilder& b, const QString&) {
             ok(b);
             b.instance("none", {StateEntry::file("session", "s")});
             b.write({StateEntry::file("instances/plain-file", "/work/x")});
         },
         true, 1},
        {"a plain file where the instances folder belongs",
         [](EngineStateBuilder& b, const QString&) { b.write({StateEntry::file("instances", "not a folder")}); }, false, 0},
        {"a project blank in the middle of a rewrite",
         [&](EngineStateBuilder& b, const QString&) {
             ok(b);
             b.instance("rewriting", {StateEntry::file("project", "")});
         },
         false, 1},
        {"a project that cannot be read as a file",
         [&](EngineStateBuilder& b, const QString&) {
             ok(b);
             b.instance("odd", {StateEntry::dir("project")});
         },
         false, 1},
        {"a project whose link leads nowhere",
         [&](EngineStateBuilder& b, const QString& st) {
             ok(b);
             b.instance("linked", {StateEntry::file("session", "s")});
             ASSERT_TRUE(QFile::link(st + "/nowhere", st + "/instances/linked/project"));
         },
         false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString st = test::makeTempDir(QStringLiteral("listing"));
        EngineStateBuilder b(st);
        c.setUp(b, st);
        const InstanceReader::Listing listing = InstanceReader(st, home).listing(now);
        EXPECT_EQ(listing.whole, c.whole);
        EXPECT_EQ(int(listing.instances.size()), c.found);
        EXPECT_EQ(int(InstanceReader(st, home).instances(now).size()), c.found) << "the plain list is unchanged";
    }

    // Folders closed to us; root opens every folder, so there the cases above stand in.
    if (root)
        return;
    for (const char* closed : {"instances", "instances/shut"}) {
        SCOPED_TRACE(closed);
        const QString st = test::makeTempDir(QStringLiteral("listing-closed"));
        EngineStateBuilder b(st);
        ok(b);
        b.instance("shut", {StateEntry::file("project", "/work/shut\n")});
        const QString folder = st + "/" + closed;
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions{}));
        const InstanceReader::Listing listing = InstanceReader(st, home).listing(now);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(listing.whole);
    }
}

TEST_F(InstanceReaderTest, SessionIdFallsBackToTheNewestEvidenceFolder)
{
    builder.instance("a", {StateEntry::file("project", "/p"), StateEntry::dir("evidence/old-session", t0),
                           StateEntry::dir("evidence/new-session", t0.addSecs(5))});
    builder.write({StateEntry::file("audit-state-new-session", "audit_running\n")});
    EXPECT_EQ(one("a")->sessionID, QStringLiteral("new-session"));
    EXPECT_EQ(one("a")->auditState, QStringLiteral("audit_running"));

    builder.instance("b", {StateEntry::file("project", "/p")});
    EXPECT_EQ(one("b")->sessionID, std::nullopt);
    EXPECT_EQ(one("b")->auditState, std::nullopt);
}

TEST_F(InstanceReaderTest, ASessionIdThatIsNoPlainNameReadsNoAuditState)
{
    const QString outside = test::makeTempDir(QStringLiteral("outside"));
    test::writeFile(outside + "/x", "audit_running");
    builder.instance("a", {StateEntry::file("project", "/p"),
                           StateEntry::file("claude-session-id", ("s/../../" + QFileInfo(outside).fileName() + "/x").toUtf8())});
    // "audit-state-" + that id names a file outside the state folder.
    builder.write({StateEntry::dir("audit-state-s")});
    ASSERT_TRUE(QFileInfo::exists(state + "/audit-state-s/../../" + QFileInfo(outside).fileName() + "/x"));
    const auto i = one("a");
    EXPECT_TRUE(i->sessionID);
    EXPECT_EQ(i->auditState, std::nullopt);
}

TEST_F(InstanceReaderTest, NumbersDatesAndFallbacks)
{
    builder.instance("a", {StateEntry::file("project", "/p"), StateEntry::json("scope-violation.json", {{"count", 2.7}}),
                           StateEntry::json("offline.json", {{"since", "2026-03-01T09:30:00"}}, t0.addSecs(7)),
                           StateEntry::file("base-sha", "abcdef\n")});
    builder.instance("b", {StateEntry::file("project", "/p"), StateEntry::json("scope-violation.json", {{"count", 1e300}}),
                           StateEntry::file("base-sha", "ABCDEF0")});
    const auto a = one("a");
    EXPECT_EQ(a->scopeViolationCount, 2);
    EXPECT_EQ(a->offlineSince, t0.addSecs(7));
    EXPECT_EQ(a->baseSHA, std::nullopt);
    const auto b = one("b");
    EXPECT_EQ(b->scopeViolationCount, std::nullopt);
    EXPECT_EQ(b->baseSHA, QStringLiteral("ABCDEF0"));
    EXPECT_FALSE(b->offline);
    EXPECT_EQ(b->offlineSince, std::nullopt);
}

TEST_F(InstanceReaderTest, ACodexDecisionAloneBecomesTheQuestion)
{
    builder.instance("a", {StateEntry::file("project", "/p"),
                           StateEntry::json("codex-decision.json", {{"id", "42"}, {"choices", QJsonArray{"wait"}}})});
    const auto a = one("a");
    ASSERT_TRUE(a->pendingQuestion);
    EXPECT_EQ(a->pendingQuestion->toolUseID, QStringLiteral("codex-decision:42"));
    EXPECT_EQ(a->pendingQuestion->reasonCode, QStringLiteral("codex_unavailable"));
}

TEST_F(InstanceReaderTest, QueuedMessagesAddThreeSources)
{
    builder.instance("a", {StateEntry::file("project", "/p"),
                           StateEntry::file("undelivered.jsonl", idLine(QUuid::createUuid()) + idLine(QUuid::createUuid())),
                           StateEntry::json("pending/1.json", {{"message_id", QUuid::createUuid().toString()}}),
                           StateEntry::json("pending/2.json", {{"message_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}})});
    const QUuid stateCopy = QUuid::createUuid();
    builder.write({StateEntry::file("undelivered/a/undelivered.jsonl", idLine(stateCopy))});
    const auto a = one("a");
    EXPECT_EQ(a->queuedMessageCount, 4);
    EXPECT_EQ(a->pendingFiles, 2);
    ASSERT_EQ(a->queuedMessageIDs.size(), 4u);
    EXPECT_EQ(a->queuedMessageIDs[0], stateCopy);
    EXPECT_TRUE(a->queuedWork);
}

// The state-level list as the engine writes it when a session ends while its run can go on
// (the fixture its own test compares with): its messages count as queued and as work owed.
TEST_F(InstanceReaderTest, MessagesOwedToARunAreQueuedWorkOwed)
{
    builder.instance("a", {StateEntry::file("project", "/p")});
    builder.write({StateEntry::file("undelivered/a/undelivered.jsonl",
                                    test::readFile(qEnvironmentVariable("ORVANE_SOURCE_DIR") +
                                                   QStringLiteral("/tests/fixtures/engine/undelivered.jsonl")))});
    const auto a = one("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->queuedMessageCount, 2);
    const std::vector<QUuid> ids{QUuid(QStringLiteral("6F1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E6F")),
                                 QUuid(QStringLiteral("0E1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E70"))};
    EXPECT_EQ(a->queuedMessageIDs, ids);
    EXPECT_TRUE(a->owesWork);
    EXPECT_TRUE(a->failedMessageIDs.empty());
}

TEST_F(InstanceReaderTest, LiveProcessesOfTheInstance)
{
    const test::FakeProcess watchdog(QStringLiteral("bash watchdog.sh app-0123456789ab"));
    const test::FakeProcess pipeline(QStringLiteral("bash /e/bin/pipeline.sh app-0123456789ab"));
    builder.instance("app-0123456789ab", {StateEntry::file("project", "/p"), StateEntry::file("watchdog.pid", QByteArray::number(watchdog.pid())),
                           StateEntry::json("pipeline-active.json", {{"pid", double(pipeline.pid())}})});
    builder.instance("web-ba9876543210",
                     {StateEntry::file("project", "/p"), StateEntry::file("watchdog.pid", QByteArray::number(watchdog.pid()))});
    const auto a = one("app-0123456789ab");
    EXPECT_TRUE(a->watchdogAlive);
    EXPECT_TRUE(a->preparing);
    EXPECT_TRUE(a->queuedWork);
    EXPECT_EQ(a->pendingFiles, 0);
    EXPECT_FALSE(one("web-ba9876543210")->watchdogAlive);
}

TEST_F(InstanceReaderTest, NewestStartFirstUndatedLastInListingOrder)
{
    for (const char* name : {"u1", "old", "u2", "new"}) {
        std::vector<StateEntry> files{StateEntry::file("project", "/p")};
        if (QByteArray(name) == "old")
            files.push_back(StateEntry::file("started-at", "", t0));
        if (QByteArray(name) == "new")
            files.push_back(StateEntry::file("started-at", "", t0.addSecs(60)));
        builder.instance(name, files);
    }
    QStringList listed = QDir(state + "/instances").entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
    listed.removeAll("old");
    listed.removeAll("new");
    const auto list = reader.instances(now);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].slug, QStringLiteral("new"));
    EXPECT_EQ(list[1].slug, QStringLiteral("old"));
    EXPECT_EQ(list[2].slug, listed[0]);
    EXPECT_EQ(list[3].slug, listed[1]);
}

// The care's nudge of a frozen worker, as the engine's own test holds it to the fixture: the
// task's now line says which recovery step told the worker to keep going.
TEST_F(InstanceReaderTest, ANudgedWorkersProgressShowsInItsTasksNowLine)
{
    QFile fixture(QStringLiteral(ORVANE_TEST_SOURCE_DIR "/tests/fixtures/engine/review-progress-nudge.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    builder.instance("nudged", {StateEntry::file("project", "/work/nudged"), StateEntry::file("review-progress.json", fixture.readAll())});
    auto instance = one("nudged");
    ASSERT_TRUE(instance);
    ASSERT_TRUE(instance->reviewProgress);
    EXPECT_EQ(instance->reviewProgress->kind, ReviewProgress::Kind::Nudge);
    EXPECT_EQ(instance->reviewProgress->stall, 1);
    EXPECT_EQ(instance->reviewProgress->stallLimit, 2);
    instance->workerStatus = QStringLiteral("busy");
    BacklogTask task;
    task.state = TaskState::Executing;
    const auto line = NowLine::forTask(task, &*instance, nullptr, now);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->key, QStringLiteral("Claude is working."));
    EXPECT_EQ(line->detail, QStringLiteral("nudge 1 of 2 — told to keep going"));
}

// The engine's record of changes outside a task's write paths, as its own test holds it to the
// fixture: the instance counts the files outside.
TEST_F(InstanceReaderTest, TheEnginesScopeRecordCountsTheFilesOutside)
{
    QFile fixture(QStringLiteral(ORVANE_TEST_SOURCE_DIR "/tests/fixtures/engine/scope-violation.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    builder.instance("scoped", {StateEntry::file("project", "/work/scoped"), StateEntry::file("scope-violation.json", fixture.readAll())});
    const auto instance = one("scoped");
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->scopeViolationCount, 1);
}

// The plan and the research notes as the engine's own test holds them to the fixtures: the
// task's "plan" and "research" milestones are done once the instance has them.
TEST_F(InstanceReaderTest, ThePlanAndResearchNotesMarkTheirMilestonesDone)
{
    const auto fixture = [](const char* name) {
        QFile file(QStringLiteral(ORVANE_TEST_SOURCE_DIR "/tests/fixtures/engine/") + QLatin1StringView(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    };
    BacklogTask task;
    task.state = TaskState::Executing;
    task.dispatchedAt = now.addSecs(-600);
    const auto marks = [&](const SupervisorInstance& instance) {
        std::map<QString, WorkMilestone::Mark> out;
        for (const WorkMilestone& m : WorkProgress::milestones(task, &instance, nullptr, std::nullopt, false, now))
            out[m.id] = m.mark;
        return std::pair{out["plan"], out["research"]};
    };
    builder.instance("bare", {StateEntry::file("project", "/work/bare")});
    builder.instance("documented", {StateEntry::file("project", "/work/documented"), StateEntry::file("plan.md", fixture("plan.md")),
                                    StateEntry::file("research.md", fixture("research.md"))});
    const auto bare = one("bare");
    const auto documented = one("documented");
    ASSERT_TRUE(bare && documented);
    EXPECT_NE(marks(*bare).first, WorkMilestone::Mark::Done);
    EXPECT_NE(marks(*bare).second, WorkMilestone::Mark::Done);
    EXPECT_TRUE(documented->hasPlan);
    EXPECT_TRUE(documented->hasResearch);
    EXPECT_EQ(marks(*documented), std::pair(WorkMilestone::Mark::Done, WorkMilestone::Mark::Done));
}
