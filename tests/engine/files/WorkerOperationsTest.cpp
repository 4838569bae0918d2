#include "engine/files/DecisionKey.h"
#include "engine/client/EngineInstaller.h"
#include "engine/client/EngineReview.h"
#include "engine/client/EngineWorkers.h"
#include "engine/files/InstanceNames.h"
#include "engine/files/RelayResult.h"
#include "engine/client/SupervisorClient.h"
#include "model/snapshot/EngineInstance.h"
#include "support/TestSupport.h"
#include "ScriptedEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

using namespace orvane;
using test::awaitReply;
using test::ScriptedEngine;

namespace {

using test::u;

class WorkerOperationsTest : public ::testing::Test {
protected:
    WorkerOperationsTest()
        : state(test::makeTempDir(u("state")))
        , client(SupervisorPaths{state}, std::nullopt)
    {
    }

    RelayResult send(const QString& message, const QString& pipeline = u("review-team"),
                     std::map<QString, QString> env = {}, std::optional<QString> context = std::nullopt)
    {
        return awaitReply<RelayResult>([&](QObject* ctx, auto done) {
            client.workers().sendToWorker(u("/work/my project"), u(""), std::nullopt, u("run-1"), message,
                                QUuid(u("{0a1b2c3d-0000-4000-8000-00000000abcd}")), pipeline, env, context, std::nullopt,
                                ctx, done);
        });
    }

    QString state;
    SupervisorClient client;
};

} // namespace

TEST_F(WorkerOperationsTest, SendPassesEveryValueAsItsOwnArgument)
{
    ScriptedEngine engine({u("worker-send.sh")});
    engine.answer(u("worker-send.sh"), "TIER=live\n✅ delivered\n");
    const QString message = u("-n \"quoted\" $HOME `x`; rm -rf /");
    const RelayResult result = send(message);
    EXPECT_EQ(engine.lastArguments(u("worker-send.sh")),
              (QStringList{u("--mode"), u("conversation"), u("--message-id"), u("0A1B2C3D-0000-4000-8000-00000000ABCD"),
                           u("--pipeline"), u("review-team"), u("--"), u("/work/my project"), u("-"), u("-"), u("run-1"),
                           message}));
    EXPECT_EQ(result, RelayResult::parse(u("TIER=live\n✅ delivered"), 0, true, CommandEnd::exited()));
}

TEST_F(WorkerOperationsTest, SendEnvironmentInItsOrder)
{
    ScriptedEngine engine({u("worker-send.sh")});
    (void)send(u("hi"), u("Plain-Upper"),
               {{u("SUPERVISOR_SCREEN_ANSWER_WAIT"), u("30")}, {u("SUPERVISOR_CHAT_CONTEXT_FILE"), u("/from/caller")},
                {u("SUPERVISOR_MESSAGE_FILE"), u("/stale")}},
               u("/chat/context.md"));
    const QString env = engine.lastEnvironment(u("worker-send.sh"));
    EXPECT_TRUE(env.contains(u("SUPERVISOR_ENABLE_RESUME=1\n")));
    EXPECT_TRUE(env.contains(u("SUPERVISOR_SCREEN_ANSWER_WAIT=30\n")));
    EXPECT_TRUE(env.contains(u("SUPERVISOR_CHAT_CONTEXT_FILE=/chat/context.md\n")));
    EXPECT_FALSE(env.contains(u("SUPERVISOR_EXTRA_DIRS_FILE")));
    EXPECT_FALSE(env.contains(u("SUPERVISOR_MESSAGE_FILE")));
    EXPECT_EQ(engine.lastArguments(u("worker-send.sh"))->at(5), u("plain"));
}

// Every message says which engine the application ships, also one whose sender (the
// foreman's nudge) says nothing of it: a message that said none would take the engine's note
// away and let an older engine's messages go in. A sender's own value stands.
TEST_F(WorkerOperationsTest, EveryMessageSaysWhichEngineTheApplicationShips)
{
    const std::optional<QString> shipped = EngineInstaller::shippedVersion(EngineInstaller::Locations::current());
    ASSERT_TRUE(shipped) << "the build's resource copy of the engine names its version";
    ScriptedEngine engine({u("worker-send.sh")});
    (void)send(u("hi"));
    EXPECT_EQ(engine.lastVariables(u("worker-send.sh")).value(u("SUPERVISOR_APP_ENGINE_VERSION")), *shipped);
    (void)send(u("hi"), u("plain"), {{u("SUPERVISOR_APP_ENGINE_VERSION"), u("907")}});
    EXPECT_EQ(engine.lastVariables(u("worker-send.sh")).value(u("SUPERVISOR_APP_ENGINE_VERSION")), u("907"));
}

TEST_F(WorkerOperationsTest, LongMessageTravelsInAPrivateFile)
{
    ScriptedEngine engine({u("worker-send.sh")});
    // The stand-in keeps a copy of the file it was named, as the engine reads it during the run.
    const QString copy = engine.root() + u("/message-copy");
    QFile::remove(engine.root() + u("/bin/worker-send.sh"));
    test::writeFile(engine.root() + u("/bin/worker-send.sh"),
                    ("#!/bin/bash\nprintf '%s\\0' \"$@\" > '" + engine.root() + "/args'\n"
                     "cp \"$SUPERVISOR_MESSAGE_FILE\" '" + copy + "'\nstat -c %a \"$SUPERVISOR_MESSAGE_FILE\" > '" + copy
                     + ".mode'\necho \"$SUPERVISOR_MESSAGE_FILE\" > '" + copy + ".path'\n")
                        .toUtf8());
    const QString message = QString(200 * 1024, u'ж') + u("\nend");
    (void)send(message);
    EXPECT_EQ(QString::fromUtf8(test::readFile(copy)), message);
    EXPECT_EQ(test::readFile(copy + u(".mode")).trimmed(), QByteArray("600"));
    // The argument itself is empty, and the file is gone after the run.
    EXPECT_TRUE(test::readFile(engine.root() + u("/args")).endsWith(QByteArray("run-1\0\0", 7)));
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(test::readFile(copy + u(".path")).trimmed())));
}

TEST_F(WorkerOperationsTest, MissingEngineOrScriptIsUndelivered)
{
    ScriptedEngine::uninstall();
    RelayResult none = send(u("hi"));
    EXPECT_EQ(none.tier, RelayTier::Error);
    EXPECT_TRUE(none.undelivered);
    EXPECT_EQ(none.message, u("engine not found"));

    ScriptedEngine engine({});
    EXPECT_EQ(send(u("hi")).message, u("worker-send.sh missing"));
    const CommandResult interrupt = awaitReply<CommandResult>(
        [&](QObject* ctx, auto done) { client.workers().interruptWorker(u("/p"), std::nullopt, ctx, done); });
    EXPECT_EQ(interrupt.stderr, u("worker-interrupt.sh missing"));
    EXPECT_EQ(interrupt.exitCode, -1);
    EXPECT_FALSE(interrupt.launched);
}

TEST_F(WorkerOperationsTest, InterruptAndRevive)
{
    ScriptedEngine engine({u("worker-interrupt.sh"), u("corvathane.sh")});
    engine.answer(u("worker-interrupt.sh"), "stopped\n", "", 3);
    const CommandResult interrupt = awaitReply<CommandResult>(
        [&](QObject* ctx, auto done) { client.workers().interruptWorker(u("/p q"), u(""), ctx, done); });
    EXPECT_EQ(engine.lastArguments(u("worker-interrupt.sh")), (QStringList{u("/p q"), u("-")}));
    EXPECT_EQ(interrupt.stdout, u("stopped"));
    EXPECT_EQ(interrupt.exitCode, 3);

    engine.answer(u("corvathane.sh"), "", "revived\n", 0);
    const CommandResult revive =
        awaitReply<CommandResult>([&](QObject* ctx, auto done) { client.workers().reviveWorker(u("-x"), ctx, done); });
    EXPECT_EQ(engine.lastArguments(u("corvathane.sh")), (QStringList{u("revive"), u("-x")}));
    EXPECT_TRUE(engine.lastEnvironment(u("corvathane.sh")).contains(u("SUPERVISOR_SCREEN_ANSWER_WAIT=420\n")));
    // Standard error is joined to the output.
    EXPECT_EQ(revive.stdout, u("revived"));
    EXPECT_FALSE(engine.lastVariables(u("corvathane.sh")).contains(u("ORVANE_CHAT_TURN")));
    // A task run's secret goes to the session brought back, in the environment alone.
    awaitReply<CommandResult>(
        [&](QObject* ctx, auto done) { client.workers().reviveWorker(u("-x"), ctx, done, u("r.secret-of-the-run")); });
    EXPECT_EQ(engine.lastVariables(u("corvathane.sh")).value(u("ORVANE_CHAT_TURN")), u("r.secret-of-the-run"));
    EXPECT_EQ(engine.lastArguments(u("corvathane.sh")), (QStringList{u("revive"), u("-x")}));
}

TEST_F(WorkerOperationsTest, InstanceForProjectMatchesCanonicalPaths)
{
    const QString project = test::makeTempDir(u("project"));
    const QString link = test::makeTempDir(u("link")) + u("/project-link");
    QFile::link(project, link);
    QDir().mkpath(state + u("/instances/app-1"));
    test::writeFile(state + u("/instances/app-1/project"), (link + u("/")).toUtf8());

    const auto found = awaitReply<std::optional<SupervisorInstance>>(
        [&](QObject* ctx, auto done) { client.workers().instanceForProject(project, std::chrono::milliseconds(0), ctx, done); });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->slug, u("app-1"));

    const auto missing = awaitReply<std::optional<SupervisorInstance>>(
        [&](QObject* ctx, auto done) { client.workers().instanceForProject(u("/nowhere"), std::chrono::milliseconds(700), ctx, done); });
    EXPECT_FALSE(missing);
}

TEST_F(WorkerOperationsTest, InstanceAppearingWhileWaitedForIsFound)
{
    const QString project = test::makeTempDir(u("late project"));
    QObject ctx;
    std::optional<std::optional<SupervisorInstance>> got;
    client.workers().instanceForProject(project, std::chrono::seconds(120), &ctx, [&](const std::optional<SupervisorInstance>& i) { got = i; });
    // Each look is a reading under the context; once the first is gone it found nothing.
    ASSERT_FALSE(ctx.children().isEmpty());
    ASSERT_TRUE(test::waitFor("the first look to end", [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ctx.children().isEmpty();
    }));
    ASSERT_FALSE(got.has_value());
    QDir().mkpath(state + u("/instances/late"));
    test::writeFile(state + u("/instances/late/project"), project.toUtf8());
    ASSERT_TRUE(test::waitFor([&] { return got.has_value(); }, std::chrono::seconds(120)));
    ASSERT_TRUE(got->has_value());
    EXPECT_EQ((*got)->slug, u("late"));
}

TEST_F(WorkerOperationsTest, SignedFilesCoverKindAndKey)
{
    const QString folder = test::makeTempDir(u("plain folder"));
    ASSERT_TRUE(client.review().writePlainFolders(folder));
    const QString key = InstanceNames::folderKey(folder);
    const QString plain = state + u("/plain-folders/") + key + u(".json");
    const QJsonObject o = QJsonDocument::fromJson(test::readFile(plain)).object();
    EXPECT_EQ(o.size(), 2);
    EXPECT_TRUE(o.value(u("at")).isDouble());
    const auto publicKey = DecisionKey::shared().loadOrCreate();
    ASSERT_TRUE(publicKey);
    EXPECT_TRUE(publicKey->verify((u("plain-folder|") + key).toUtf8(),
                                  QByteArray::fromBase64(o.value(u("signature")).toString().toLatin1())));
    EXPECT_TRUE(QFile::exists(state + u("/decision-key.pem")));
    client.review().removePlainFolders(folder);
    EXPECT_FALSE(QFile::exists(plain));
    client.review().removePlainFolders(folder); // nothing left: no failure

    const QString project = test::makeTempDir(u("reviewed"));
    const QString name = InstanceNames::instanceName(project);
    const QString off = state + u("/instances/") + name + u("/review-off");
    EXPECT_TRUE(client.review().writeReviewOff(EngineReview::ReviewGate::On, project));
    EXPECT_FALSE(QFile::exists(off));
    ASSERT_TRUE(client.review().writeReviewOff(EngineReview::ReviewGate::Off, project));
    const QJsonObject r = QJsonDocument::fromJson(test::readFile(off)).object();
    EXPECT_TRUE(publicKey->verify((u("review-off|") + name).toUtf8(),
                                  QByteArray::fromBase64(r.value(u("signature")).toString().toLatin1())));
    EXPECT_TRUE(client.review().writeReviewOff(EngineReview::ReviewGate::On, project));
    EXPECT_FALSE(QFile::exists(off));
}

TEST(WorkerSendRequestTest, BoundedIsolatedAndEmptyValuesStayEmpty)
{
    const RunRequest r = EngineWorkers::sendToWorkerRequest(u("/e/bin/worker-send.sh"), u(""), std::nullopt, u(""),
                                                               std::nullopt, u(""), std::nullopt, u("review-team"), {},
                                                               std::nullopt, u("/dirs"));
    // A delivery that resumes Claude Code ends with everything it started at its limit.
    EXPECT_EQ(r.timeout, 660);
    EXPECT_EQ(r.processTree, ProcessTree::Isolated);
    EXPECT_EQ(r.args, (QStringList{u("/e/bin/worker-send.sh"), u(""), u("-"), u("-"), u("-"), u(""), u("conversation"),
                                   u("-"), u("review-team")}));
    EXPECT_EQ(r.extraEnv.at(u("SUPERVISOR_EXTRA_DIRS_FILE")), u("/dirs"));
    EXPECT_EQ(r.stdinBytes, std::nullopt);
}
