#include "RunTestSupport.h"

#include "engine/client/SupervisorClient.h"
#include "products/inspector/run/ChatRunFollower.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

class ChatRunFollowerTest : public ::testing::Test {
protected:
    ChatRunFollowerTest()
        : app(QStringLiteral("runfollow"))
        , model(*app.model)
        , fixture(model, model.client().paths().stateDir, QStringLiteral("alpha"))
        , follower(model, port)
    {
        model.setChatRunNeighbours(std::make_unique<PortChatWork>(port));
        follower.setPauseScale(0.01);
    }

    // The follower ends `n` more reads.
    bool readsEnd(int n)
    {
        const int target = follower.readsEnded() + n;
        return waitFor("reads of the run", [&] { return follower.readsEnded() >= target; });
    }
    std::optional<ChatRun> runOf(const QUuid& chatID) const { return model.chatRun(chatID); }

    SheetModel app;
    AppModel& model;
    RunFixture fixture;
    MemoryRunPort port;
    ChatRunFollower follower;
};

// A running run: its steps' states from the event file, with the document the run froze,
// and the next read a second later while it moves; a change of the file shows at the next read.
TEST_F(ChatRunFollowerTest, FollowsTheRunAndSeesTheStateFileChange)
{
    fixture.writeEvents(fixture.started());
    follower.follow(fixture.chat.id);
    follower.setPaused(false);
    ASSERT_TRUE(waitFor("the run", [&] { return runOf(fixture.chat.id).has_value(); }));
    ChatRun run = *runOf(fixture.chat.id);
    ASSERT_TRUE(run.document.has_value());
    EXPECT_EQ(run.document->name, QStringLiteral("Fast lane"));
    EXPECT_EQ(run.graph.pipeline, QStringLiteral("fast"));
    EXPECT_TRUE(run.graph.overall.is<RunOverall::Working>());
    EXPECT_EQ(run.graph.nodeStatus(QStringLiteral("start")).state, RunNodeState::Done);
    EXPECT_EQ(run.graph.nodeStatus(QStringLiteral("worker")).state, RunNodeState::Running);
    EXPECT_EQ(follower.nextPause(), ChatRunFollower::kBusyPauseMs);

    fixture.writeEvents(fixture.started() + fixture.reviewing());
    ASSERT_TRUE(waitFor("the review", [&] {
        const auto now = runOf(fixture.chat.id);
        return now && now->graph.overall.is<RunOverall::Checking>();
    }));
    run = *runOf(fixture.chat.id);
    EXPECT_EQ(run.graph.nodeStatus(QStringLiteral("worker")).state, RunNodeState::Done);
    EXPECT_EQ(run.graph.nodeStatus(QStringLiteral("review")).state, RunNodeState::Running);
    EXPECT_EQ(run.graph.nodeStatus(QStringLiteral("review")).round, 1);
}

// Unchanged files and messages store nothing again; a finished run is read every 4 s, and
// a run on which work goes on every second.
TEST_F(ChatRunFollowerTest, QuietRunsAreReadSlowerAndUnchangedFilesStoreNothing)
{
    fixture.writeEvents(fixture.started()
                        + fixture.event({{QStringLiteral("stage"), QStringLiteral("run")},
                                         {QStringLiteral("state"), QStringLiteral("passed")}}));
    follower.follow(fixture.chat.id);
    follower.setPaused(false);
    ASSERT_TRUE(waitFor("the run", [&] { return runOf(fixture.chat.id).has_value(); }));
    ASSERT_TRUE(readsEnd(1));
    EXPECT_TRUE(runOf(fixture.chat.id)->graph.overall.is<RunOverall::Finished>());
    EXPECT_EQ(follower.nextPause(), ChatRunFollower::kQuietPauseMs);
    const int folds = follower.folds();
    ASSERT_TRUE(readsEnd(3));
    EXPECT_EQ(follower.folds(), folds) << "a read of unchanged files folded the run again";

    port.setWorking(fixture.chat.id, true);
    ASSERT_TRUE(readsEnd(1));
    EXPECT_EQ(follower.nextPause(), ChatRunFollower::kBusyPauseMs);
}

// Which message's run is shown: the latest of the chat's own user messages that has events;
// events of other messages are passed over, and a chat without a binding has no run.
TEST_F(ChatRunFollowerTest, ShowsTheLatestOwnMessageAndNothingWithoutABinding)
{
    const QUuid second = QUuid::createUuid();
    fixture.addUserMessage(second);
    const QString secondText = second.toString(QUuid::WithoutBraces).toUpper();
    const QString stranger = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    fixture.writeEvents(fixture.started()
                        + fixture.event({{QStringLiteral("stage"), QStringLiteral("pipeline")},
                                         {QStringLiteral("state"), QStringLiteral("running")},
                                         {QStringLiteral("pipeline"), QStringLiteral("slow")}},
                                        secondText)
                        + fixture.event({{QStringLiteral("stage"), QStringLiteral("pipeline")},
                                         {QStringLiteral("state"), QStringLiteral("failed")}},
                                        stranger));
    follower.follow(fixture.chat.id);
    follower.setPaused(false);
    ASSERT_TRUE(waitFor("the run", [&] { return runOf(fixture.chat.id).has_value(); }));
    const ChatRun run = *runOf(fixture.chat.id);
    EXPECT_EQ(run.graph.messageID, secondText);
    EXPECT_EQ(run.graph.pipeline, QStringLiteral("slow"));
    EXPECT_TRUE(run.graph.overall.is<RunOverall::Preparing>()) << "another chat's failure was folded in";
    EXPECT_FALSE(run.document.has_value()) << "no snapshot and no pipeline tool: no document";

    model.conversations().updateSession(fixture.chat.id, [](ChatSessionBinding& b) { b.projectPath.clear(); });
    ASSERT_TRUE(waitFor("the run to go", [&] { return !runOf(fixture.chat.id).has_value(); }));
}

// Bad files: a log of garbage is no run and a later good line is read; a frozen document
// that is damaged or gone leaves the run without one, read again at the next change.
TEST_F(ChatRunFollowerTest, SurvivesDamagedOrMissingFiles)
{
    const QByteArray garbage("{not json\n\x01\x02\xff\n[1,2]\n{\"stage\":3}\n");
    fixture.writeEvents(garbage);
    follower.follow(fixture.chat.id);
    follower.setPaused(false);
    ASSERT_TRUE(readsEnd(2));
    EXPECT_FALSE(runOf(fixture.chat.id).has_value());

    fixture.writeDocument("{\"schema\": broken");
    fixture.writeEvents(garbage + fixture.started());
    ASSERT_TRUE(waitFor("the run", [&] { return runOf(fixture.chat.id).has_value(); }));
    EXPECT_FALSE(runOf(fixture.chat.id)->document.has_value());
    EXPECT_TRUE(runOf(fixture.chat.id)->graph.overall.is<RunOverall::Working>()) << "the events still tell the state";

    fixture.writeDocument();
    fixture.writeEvents(garbage + fixture.started() + fixture.reviewing());
    ASSERT_TRUE(waitFor("the document", [&] {
        const auto now = runOf(fixture.chat.id);
        return now && now->document.has_value();
    }));

    QFile::remove(fixture.runFolder() + QStringLiteral("/run-events.jsonl"));
    orvane::test::removeTree(fixture.runFolder());
    ASSERT_TRUE(waitFor("the run to go", [&] { return !runOf(fixture.chat.id).has_value(); }));
}

// Following another chat drops what a read of the old one brings and reads the old one no
// more; paused, nothing is read, and going on reads at once.
TEST_F(ChatRunFollowerTest, StopsFollowingWhenTheChatChangesAndPausesOutOfSight)
{
    RunFixture other(model, model.client().paths().stateDir, QStringLiteral("beta"));
    other.runID = QStringLiteral("run-2");
    model.conversations().updateSession(other.chat.id, [](ChatSessionBinding& b) { b.activeRunID = QStringLiteral("run-2"); });
    QDir().mkpath(other.runFolder());
    fixture.writeEvents(fixture.started());
    other.writeEvents(other.started());

    follower.follow(fixture.chat.id);
    follower.setPaused(false);
    ASSERT_TRUE(follower.readInFlight());
    follower.follow(other.chat.id); // the read of the first chat is under way
    ASSERT_TRUE(waitFor("the other run", [&] { return runOf(other.chat.id).has_value(); }));
    ASSERT_TRUE(readsEnd(2));
    EXPECT_FALSE(runOf(fixture.chat.id).has_value()) << "a read of the chat no longer followed was stored";

    follower.setPaused(true);
    ASSERT_TRUE(waitFor("the read under way", [&] { return !follower.readInFlight(); }));
    const int ended = follower.readsEnded();
    other.writeEvents(other.started() + other.reviewing());
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(follower.nextReadDue()) << "a paused follower keeps a read coming";
    EXPECT_EQ(follower.readsEnded(), ended) << "a paused follower read";
    EXPECT_TRUE(runOf(other.chat.id)->graph.overall.is<RunOverall::Working>());
    follower.setPaused(false);
    EXPECT_TRUE(follower.readInFlight()) << "going on did not read at once";
    ASSERT_TRUE(waitFor("the review", [&] { return runOf(other.chat.id)->graph.overall.is<RunOverall::Checking>(); }));

    follower.follow(std::nullopt);
    EXPECT_FALSE(follower.readInFlight());
    EXPECT_FALSE(follower.run().has_value());
}


// The conversation view and the inspector share one follow of a chat; it ends when the last
// of them lets it go, and a chat that is not followed has no follow.
TEST_F(ChatRunFollowerTest, OneFollowPerChatIsSharedAndEndsWithItsLastHolder)
{
    EXPECT_EQ(model.followChatRun(std::nullopt), nullptr);
    fixture.writeEvents(fixture.started());
    std::shared_ptr<ChatRunFollow> view = model.followChatRun(fixture.chat.id);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(model.followChatRun(fixture.chat.id), view) << "a second view started a second follow";
    follower.follow(fixture.chat.id);
    follower.setPaused(false);
    ASSERT_TRUE(waitFor("the run", [&] { return runOf(fixture.chat.id).has_value(); }));

    const std::weak_ptr<ChatRunFollow> shared = view;
    view.reset();
    EXPECT_FALSE(shared.expired()) << "the inspector still shows the chat";
    ASSERT_TRUE(readsEnd(1)) << "the follow stopped reading with one holder left";
    follower.follow(std::nullopt);
    EXPECT_TRUE(shared.expired()) << "nobody shows the chat, yet it is followed";
}

// One read at a time by hand: unchanged files fold nothing; a run's document is kept by its
// frozen folder, or by "builtin:" and the id when its events name no running pipeline.
TEST_F(ChatRunFollowerTest, DocumentsAreKeptByTheirFrozenFolderOrBuiltInID)
{
    FakePipelineTool tool;
    auto refresh = [&]() -> std::optional<bool> {
        std::optional<bool> folded;
        model.refreshChatRun(fixture.chat.id, &model, [&](bool f) { folded = f; });
        if (!waitFor("the read", [&] { return folded.has_value(); }))
            return std::nullopt;
        return folded;
    };
    fixture.writeEvents(fixture.started());
    ASSERT_EQ(refresh(), true);
    ASSERT_TRUE(runOf(fixture.chat.id) && runOf(fixture.chat.id)->document);
    EXPECT_EQ(runOf(fixture.chat.id)->document->name, u"Fast lane"_s);
    EXPECT_EQ(refresh(), false) << "unchanged files were folded again";

    // The frozen copy is read once: a later change of its file is not seen.
    fixture.writeDocument(R"({"schema":"orvane.pipeline/1","id":"fast","name":"Edited","nodes":[],"edges":[]})");
    fixture.writeEvents(fixture.started() + fixture.reviewing());
    ASSERT_EQ(refresh(), true);
    EXPECT_EQ(runOf(fixture.chat.id)->document->name, u"Fast lane"_s);

    // Another frozen folder is another document.
    const QString second = fixture.snapshot + u"-2"_s;
    QDir().mkpath(second + u"/pipeline"_s);
    writeFile(second + u"/pipeline/pipeline.json"_s,
              R"({"schema":"orvane.pipeline/1","id":"fast","name":"Second copy","nodes":[],"edges":[]})");
    const QUuid next = QUuid::createUuid();
    fixture.addUserMessage(next);
    const QString nextText = next.toString(QUuid::WithoutBraces).toUpper();
    const QByteArray both = fixture.started()
                            + fixture.event({{u"stage"_s, u"pipeline"_s}, {u"state"_s, u"running"_s},
                                             {u"pipeline"_s, u"fast"_s}, {u"snapshot"_s, second}},
                                            nextText);
    fixture.writeEvents(both);
    ASSERT_EQ(refresh(), true);
    EXPECT_EQ(runOf(fixture.chat.id)->graph.messageID, nextText);
    EXPECT_EQ(runOf(fixture.chat.id)->document->name, u"Second copy"_s);

    // No running event: the first event's pipeline, shown by the engine's tool.
    const QUuid third = QUuid::createUuid();
    fixture.addUserMessage(third);
    const QString thirdText = third.toString(QUuid::WithoutBraces).toUpper();
    fixture.writeEvents(both
                        + fixture.event({{u"stage"_s, u"worker"_s}, {u"state"_s, u"running"_s}, {u"pipeline"_s, u"fast"_s}},
                                        thirdText));
    ASSERT_EQ(refresh(), true);
    ASSERT_TRUE(runOf(fixture.chat.id)->document);
    EXPECT_EQ(runOf(fixture.chat.id)->graph.messageID, thirdText);
    EXPECT_EQ(runOf(fixture.chat.id)->document->name, u"Швидкий"_s) << "the built-in document is the tool's";
}

} // namespace
} // namespace orvane::test
