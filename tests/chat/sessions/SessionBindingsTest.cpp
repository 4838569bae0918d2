/*
 * Checks how a chat is matched to a running supervisor instance, and what its binding keeps
 * afterwards. Most cases fill a World with instances, chats, tasks and work copies, then ask which
 * instance of a folder is free for the asking chat and whether another chat holds the folder's
 * run. A claim rests on an equal run id or session id, and tasks and live copies of runs can hold
 * an instance too. The last case builds bindings from an instance, with and without an earlier
 * binding to draw on.
 */
#include "SessionsTestSupport.h"

#include "chat/sessions/SessionBindings.h"
#include "persistence/CanonicalPaths.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The session id stays empty unless given, so in most cases only the run id can make a claim.
SupervisorInstance bindingsInstance(const QString& slug, const QString& folder, std::optional<QString> runID,
                                    std::optional<QString> sessionID = std::nullopt)
{
    SupervisorInstance i;
    i.slug = slug;
    i.projectPath = folder;
    i.runID = std::move(runID);
    i.sessionID = std::move(sessionID);
    i.watchdogAlive = true;
    return i;
}

// The chat always gets a binding, even with both ids empty, and a fresh id of its own, so it
// counts as another chat until a test overwrites that id.
Chat bindingsChat(std::optional<QString> runID, std::optional<QString> sessionID, const QString& folder = {})
{
    Chat chat;
    chat.id = QUuid::createUuid();
    chat.productID = QUuid::createUuid();
    ChatSessionBinding binding;
    binding.projectPath = folder;
    binding.activeRunID = std::move(runID);
    binding.claudeSessionID = std::move(sessionID);
    chat.session = binding;
    return chat;
}

// The folder really exists, which the link case needs in order to resolve a second path to it. A
// test puts the asking id on a chat only when that chat is meant to be the asker itself.
class SessionBindingsTest : public ::testing::Test {
protected:
    QString folder = makeTempDir(QStringLiteral("bindings-folder"));
    QUuid asking = QUuid::createUuid();
};

TEST_F(SessionBindingsTest, FirstInstanceClaimedByAnotherChat)
{
    SessionBindings::World world;
    world.instances = {bindingsInstance(QStringLiteral("a"), folder, QStringLiteral("run-1")),
                       bindingsInstance(QStringLiteral("b"), folder, QStringLiteral("run-2"))};
    const Chat other = bindingsChat(QStringLiteral("run-1"), std::nullopt);
    world.chats = {other};

    // The other chat holds run-1, so "a" is passed over and "b" with run-2 is the first free one.
    EXPECT_EQ(SessionBindings::unclaimedInstance(folder, asking, world)->slug, QStringLiteral("b"));
    const auto held = SessionBindings::otherChatRun(folder, asking, world);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->first.id, other.id);
    EXPECT_EQ(held->second.slug, QStringLiteral("a"));
}

TEST_F(SessionBindingsTest, OnlyTheFirstInstanceOfTheFolderCountsForTheOtherChatsRun)
{
    SessionBindings::World world;
    world.instances = {bindingsInstance(QStringLiteral("a"), folder, QStringLiteral("run-1")),
                       bindingsInstance(QStringLiteral("b"), folder, QStringLiteral("run-2"))};
    world.chats = {bindingsChat(QStringLiteral("run-2"), std::nullopt)};
    EXPECT_EQ(SessionBindings::unclaimedInstance(folder, asking, world)->slug, QStringLiteral("a"));
    // The claim on run-2 belongs to the second instance. The first one, "a", is free, so no other
    // chat's run is reported although one exists in the folder.
    EXPECT_FALSE(SessionBindings::otherChatRun(folder, asking, world));
}

TEST_F(SessionBindingsTest, OwnBindingNeverCountsAndFoldersCompareCanonically)
{
    // The instance below names the folder through this link and with a trailing slash, so
    // comparing the paths as text would not find it.
    const QString link = makeTempDir(QStringLiteral("bindings-links")) + QStringLiteral("/via");
    ASSERT_TRUE(QFile::link(folder, link));
    SessionBindings::World world;
    world.instances = {bindingsInstance(QStringLiteral("elsewhere"), makeTempDir(QStringLiteral("bindings-other")), std::nullopt),
                       bindingsInstance(QStringLiteral("mine"), link + QStringLiteral("/"), QStringLiteral("run-9"))};
    // Holds the same run-9 as the instance. Under any other id this chat would claim it, so the
    // next line gives it the asker's.
    Chat self = bindingsChat(QStringLiteral("run-9"), std::nullopt);
    self.id = asking;
    world.chats = {self};
    EXPECT_EQ(SessionBindings::unclaimedInstance(folder + QStringLiteral("/"), asking, world)->slug, QStringLiteral("mine"));
    EXPECT_FALSE(SessionBindings::otherChatRun(folder, asking, world));
}

TEST_F(SessionBindingsTest, SessionIdClaimsEvenWithAnotherRun)
{
    SessionBindings::World world;
    world.instances = {bindingsInstance(QStringLiteral("a"), folder, QStringLiteral("run-1"), QStringLiteral("S1"))};
    // The run ids differ, run-old against run-1, but the shared session S1 is enough for a claim.
    // The second chat has no ids.
    world.chats = {bindingsChat(QStringLiteral("run-old"), QStringLiteral("S1")),
                   bindingsChat(std::nullopt, std::nullopt)};
    EXPECT_FALSE(SessionBindings::unclaimedInstance(folder, asking, world));
    EXPECT_TRUE(SessionBindings::otherChatRun(folder, asking, world));
}

TEST_F(SessionBindingsTest, EngineInstanceNeedsTheSameFolderAndAClaim)
{
    // Both wrong candidates come before the right one: the first has the run but not the folder,
    // the second the folder but not the run. Taking the first partial match would fail.
    const std::vector<SupervisorInstance> instances{
        bindingsInstance(QStringLiteral("other-folder"), makeTempDir(QStringLiteral("bindings-x")), QStringLiteral("run-1")),
        bindingsInstance(QStringLiteral("wrong-run"), folder, QStringLiteral("run-2")),
        bindingsInstance(QStringLiteral("right"), folder, QStringLiteral("run-1"))};
    const Chat chat = bindingsChat(QStringLiteral("run-1"), std::nullopt, folder);
    EXPECT_EQ(SessionBindings::engineInstance(*chat.session, instances)->slug, QStringLiteral("right"));
    // The chat and the instances all lack a session id here, and two empty ids must not count as
    // equal.
    EXPECT_FALSE(SessionBindings::engineInstance(*bindingsChat(std::nullopt, std::nullopt, folder).session, instances));
}

// A task's worker or another run's copy is never adopted by a chat: the chat's text would
// land in that work.
TEST_F(SessionBindingsTest, WorkOfTasksAndRunsIsNotUnclaimed)
{
    SessionsFixture f(QStringLiteral("bindings-work"));
    SessionBindings::World world;
    world.instances = {bindingsInstance(QStringLiteral("task"), folder, QStringLiteral("run-task"))};
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.boundRunID = QStringLiteral("run-task");
    world.tasks = {task};
    EXPECT_FALSE(SessionBindings::unclaimedInstance(folder, asking, world));
    // Only the task's run id changes, and the same instance becomes free, so it was that id that
    // held it.
    world.tasks.front().boundRunID = QStringLiteral("run-other");
    EXPECT_EQ(SessionBindings::unclaimedInstance(folder, asking, world)->slug, QStringLiteral("task"));

    // The instance works in a live copy of an automation run.
    const QUuid runID = QUuid::createUuid();
    // The copy's path is the folder the instance works in, which ties the instance to the run. The
    // task is bound to run-other by now and no longer plays a part.
    const WorkCopy copy = f.copy(folder, makeTempDir(QStringLiteral("bindings-src")),
                                 WorkCopy::Owner{WorkCopy::Owner::Kind::Run, runID});
    world.copies = {copy};
    EXPECT_FALSE(SessionBindings::unclaimedInstance(folder, asking, world));
    // ... but the run's own chat may adopt it.
    Chat runChat = bindingsChat(std::nullopt, std::nullopt);
    runChat.id = asking;
    // Without a session binding, the automation run id is the chat's only link to the copy's
    // owner.
    runChat.session.reset();
    runChat.automationRunID = runID;
    world.chats = {runChat};
    EXPECT_EQ(SessionBindings::unclaimedInstance(folder, asking, world)->slug, QStringLiteral("task"));
    // A copy that is no longer live owns nothing.
    world.chats.clear();
    // The chats were cleared first, so the instance is free because of the copy's state and not
    // because of the run's own chat.
    world.copies.front().state = WorkCopy::State::Merged;
    EXPECT_EQ(SessionBindings::unclaimedInstance(folder, asking, world)->slug, QStringLiteral("task"));
}

TEST(SessionBindings, BindingFromAnInstanceKeepsWhatTheOldOneKnew)
{
    Project project;
    project.id = QUuid::createUuid();
    project.path = QStringLiteral("/work/p");
    // Has neither a session id nor a start time, so both must come from the earlier binding or a
    // fallback.
    SupervisorInstance bare = bindingsInstance(QStringLiteral("i"), project.path, QStringLiteral("run-1"));
    bare.branch = QStringLiteral("main");

    const ChatSessionBinding fresh = SessionBindings::bindingForInstance(project, bare, std::nullopt, kNow);
    EXPECT_EQ(fresh.primaryProjectID, project.id);
    EXPECT_EQ(fresh.projectPath, project.path);
    EXPECT_FALSE(fresh.claudeSessionID);
    EXPECT_EQ(fresh.activeRunID, QStringLiteral("run-1"));
    EXPECT_EQ(fresh.branch, QStringLiteral("main"));
    // With no time in the instance and no earlier binding, the start falls back to the time passed
    // in.
    EXPECT_EQ(fresh.startedAt, kNow);
    EXPECT_TRUE(fresh.reportPaths.empty());
    EXPECT_TRUE(fresh.screenAnswers.empty());

    ChatSessionBinding earlier;
    earlier.claudeSessionID = QStringLiteral("S-old");
    earlier.codexThreadID = QStringLiteral("T");
    earlier.codexContextDigest = QStringLiteral("abc");
    earlier.startedAt = kNow.addDays(-1);
    earlier.outcomeAt = kNow.addSecs(-5);
    earlier.lastCompletedTurnKey = QStringLiteral("k#2");
    earlier.lastReportedTurnKey = QStringLiteral("k#1");
    earlier.reportPaths = {QStringLiteral("/r/1.html")};
    earlier.screenAnswers = {kNow};
    earlier.movedFrom = QStringLiteral("/work/old");
    earlier.handoffEntryID = QUuid::createUuid();
    earlier.activeRunID = QStringLiteral("run-old");

    const ChatSessionBinding kept = SessionBindings::bindingForInstance(project, bare, earlier, kNow);
    EXPECT_EQ(kept.claudeSessionID, QStringLiteral("S-old"));
    EXPECT_EQ(kept.codexThreadID, QStringLiteral("T"));
    // The Codex thread is carried over but the digest of its context is not, so the new binding
    // starts without one.
    EXPECT_FALSE(kept.codexContextDigest);
    // The run always follows the instance: run-1 replaces run-old.
    EXPECT_EQ(kept.activeRunID, QStringLiteral("run-1"));
    EXPECT_EQ(kept.startedAt, earlier.startedAt);
    EXPECT_EQ(kept.outcomeAt, earlier.outcomeAt);
    EXPECT_EQ(kept.lastCompletedTurnKey, earlier.lastCompletedTurnKey);
    EXPECT_EQ(kept.lastReportedTurnKey, earlier.lastReportedTurnKey);
    EXPECT_EQ(kept.reportPaths, earlier.reportPaths);
    // Answers given on the screen are dropped, unlike the report paths.
    EXPECT_TRUE(kept.screenAnswers.empty());
    EXPECT_EQ(kept.movedFrom, earlier.movedFrom);
    EXPECT_EQ(kept.handoffEntryID, earlier.handoffEntryID);

    SupervisorInstance full = bare;
    full.sessionID = QStringLiteral("S-new");
    full.startedAt = kNow.addSecs(-60);
    const ChatSessionBinding fromFull = SessionBindings::bindingForInstance(project, full, earlier, kNow);
    EXPECT_EQ(fromFull.claudeSessionID, QStringLiteral("S-new"));
    // The instance's own start, 60 seconds ago, wins over the earlier binding's, a day ago. The
    // order is instance, earlier binding, then the time passed in.
    EXPECT_EQ(fromFull.startedAt, kNow.addSecs(-60));
}

} // namespace
} // namespace orvane::test
