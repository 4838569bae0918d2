// A report-only turn through a scripted delivery script, with the worker's part (the page,
// or the engine listing the message as failed) played by the test.
#include "GitRepo.h"
#include "ScriptedEngine.h"
#include "engine/client/ChatReports.h"
#include "engine/files/InstanceNames.h"
#include "engine/client/ChatReportTurn.h"
#include "engine/client/EngineInstaller.h"
#include "engine/client/SupervisorClient.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::GitRepo;
using test::makeTempDir;
using test::readFile;
using test::ScriptedEngine;
using test::waitFor;
using test::writeFile;
using Result = ChatReportTurn::Result;

// The two flags passed to another() say whether the message is still in the queue and how many
// rounds the caller allows outside it. Each call that returns true grants one more round.
TEST(ChatReportWait, RoundsAfterTheQueueAndInItCountSeparately)
{
    // Nothing changes between the calls, so the loop ends only because another() counts for
    // itself: calls one to three return true, the fourth returns false.
    ChatReportWait wait;
    int rounds = 0;
    while (wait.another(false, 3))
        ++rounds;
    EXPECT_EQ(rounds, 3) << "a limit of 3 s allows three sleeps after the message left the queue";

    // With a limit of 1, the second of these five rounds would be refused if time in the queue
    // were charged to the caller.
    ChatReportWait queued;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(queued.another(true, 1));
    EXPECT_EQ(queued.afterQueue, 0) << "time in the engine's queue does not count against the caller's limit";
    // The whole limit is still there after five queued rounds: one round is granted and the next
    // refused.
    EXPECT_TRUE(queued.another(false, 1));
    EXPECT_FALSE(queued.another(false, 1));

    ChatReportWait day;
    // Starting one short of kQueuedRounds spares the test from looping through the whole
    // allowance. The next call takes the last queued round, and the one after is refused although
    // the 1200 rounds outside the queue are untouched.
    day.inQueue = ChatReportWait::kQueuedRounds - 1;
    EXPECT_TRUE(day.another(true, 1200));
    EXPECT_FALSE(day.another(true, 1200)) << "one day in the queue at most";
}

TEST(ChatReportWait, FailureCodes)
{
    using F = ChatReportFailure;
    // Of these failures only NotAccepted carries a detail: the tier becomes the last part of the
    // code, so two tiers give two codes.
    EXPECT_EQ(ChatReportRequest::failureCode({F::NotAccepted{RelayTier::Preparing}}), "chat.report_failed.not_accepted.preparing");
    EXPECT_EQ(ChatReportRequest::failureCode({F::NotAccepted{RelayTier::None}}), "chat.report_failed.not_accepted.none");
    EXPECT_EQ(ChatReportRequest::failureCode({F::NoRequest{}}), "chat.report_failed.no_request");
    EXPECT_EQ(ChatReportRequest::failureCode({F::TimedOut{}}), "chat.report_failed.timed_out");
    EXPECT_EQ(ChatReportRequest::failureCode({F::NotDelivered{}}), "chat.report_failed.not_delivered");
}

// Members are built from top to bottom, so the scripted engine stands before the client is made,
// and destroyed in reverse. A test may still change the engine's answers or the project between
// construction and start().
struct Turn {
    ScriptedEngine engine{{QStringLiteral("worker-send.sh")}};
    QString project = makeTempDir(QStringLiteral("app"));
    // The state directory comes from the process environment, so it is shared by every Turn in the
    // run, unlike the project, which is a new temporary folder each time.
    SupervisorClient client{SupervisorPaths{qEnvironmentVariable("SUPERVISOR_STATE_DIR")}, std::nullopt};
    QObject context;
    std::optional<Result> result;
    // Goes null by itself once the turn object is deleted, so a test can check it before calling
    // cancel().
    QPointer<ChatReportTurn> turn;

    // Without this directive no request can be prepared and the turn ends with NoRequest, as the
    // last test shows by deleting it.
    Turn() { writeFile(engine.root() + QStringLiteral("/supervisor/REPORT-DIRECTIVE.md"), "Write into {{DIR}}."); }

    // The default limit is far above what a test needs, so a turn started with it ends by a page,
    // a failure or cancel(), not by running out.
    void start(double limit = 100000, QUuid id = {},
               ChatReportTurn::Arguments::Stage stage = ChatReportTurn::Arguments::Stage::New)
    {
        ChatReportTurn::Arguments a;
        a.requestID = id;
        a.stage = stage;
        a.projectPath = project;
        a.engineFolder = engine.root();
        a.language = QStringLiteral("English");
        a.chatTitle = QStringLiteral("Login");
        a.firstMessage = QStringLiteral("Fix the login");
        a.deliveredLimit = limit;
        // The callback writes through this, so the Turn has to outlive the wait it started.
        turn = client.reports().requestReportTurn(a, &context, [this](const Result& r) { result = r; }, std::chrono::milliseconds(10));
    }

    // The message id the delivery script was given, once it ran.
    QString messageID()
    {
        waitFor("the delivery script to run", [&] { return engine.lastArguments(QStringLiteral("worker-send.sh")).has_value(); });
        // Index 3 is the value after "--mode conversation --message-id". value() yields an empty
        // string instead of reading out of range when the script got fewer arguments.
        return engine.lastArguments(QStringLiteral("worker-send.sh")).value_or(QStringList()).value(3);
    }

    // The script is given the id in upper case while the folder is named in lower case. Because
    // messageID() waits for the script, calling this also guarantees that the delivery has been
    // tried.
    QString requestFolder() { return project + QStringLiteral("/artifacts/.requests/") + messageID().toLower(); }

    Result await()
    {
        // Should no result have come by the end of the wait, value() throws rather than handing a
        // test an unset result.
        waitFor("the turn's result", [&] { return result.has_value(); }, std::chrono::seconds(60));
        return result.value();
    }
};

TEST(ChatReportTurn, ATierThatDidNotTakeTheMessageEndsAtOnce)
{
    Turn t;
    t.engine.answer("worker-send.sh", "TIER=preparing\n", {}, 5);
    t.start();
    EXPECT_EQ(t.await().error(), (ChatReportFailure{ChatReportFailure::NotAccepted{RelayTier::Preparing}}));
    const QStringList args = t.engine.lastArguments("worker-send.sh").value();
    // Seven options up to "--", four positional values and the message text make twelve. This is
    // an ASSERT because the lines below index up to args[11].
    ASSERT_EQ(args.size(), 12);
    EXPECT_EQ(args.mid(0, 7), (QStringList{"--mode", "conversation", "--message-id", args[3], "--pipeline", "plain", "--"}));
    EXPECT_EQ(args.mid(7, 4), (QStringList{t.project, "-", "-", "-"}));
    EXPECT_TRUE(args[11].startsWith("[ORVANE] The app asks for a report"));
    // The round trip through QUuid proves a well-formed id in upper case without braces; text that
    // is no UUID would come back as the null id and differ.
    EXPECT_TRUE(QUuid::fromString(args[3]).toString(QUuid::WithoutBraces).toUpper() == args[3]);
    EXPECT_TRUE(t.engine.lastEnvironment("worker-send.sh").contains("SUPERVISOR_SCREEN_ANSWER_WAIT=420"));
    EXPECT_TRUE(QFileInfo::exists(t.requestFolder() + "/REPORT-REQUEST.md")) << "a failed request stays for run care";
}

// The report's message says which engine the application ships, as a chat's messages do: one
// that said none would take the engine's note away and let an older engine's messages go in.
TEST(ChatReportTurn, TheReportsMessageSaysWhichEngineTheApplicationShips)
{
    // The expected version is read at run time by the installer's own function, so the test holds
    // whichever engine the build carries.
    const std::optional<QString> shipped = EngineInstaller::shippedVersion(EngineInstaller::Locations::current());
    ASSERT_TRUE(shipped) << "the build's resource copy of the engine names its version";
    Turn t;
    t.engine.answer("worker-send.sh", "TIER=preparing\n", {}, 5);
    t.start();
    (void)t.await();
    EXPECT_EQ(t.engine.lastVariables("worker-send.sh").value("SUPERVISOR_APP_ENGINE_VERSION"), *shipped);
}

TEST(ChatReportTurn, ThePageTheWorkerNamesEndsTheWaitAndTheRequestFolderGoes)
{
    Turn t;
    t.engine.answer("worker-send.sh", "TIER=live\n", {}, 0);
    t.start();
    // Waits for the delivery first, so the request folder is there before the test plays the
    // worker inside it.
    const QString folder = t.requestFolder();
    const QString page = t.project + "/artifacts/report/index.html";
    // The page is written before the pointer that names it, so the turn cannot meet a pointer to a
    // page that does not exist yet.
    writeFile(page, "<html>done</html>");
    writeFile(folder + "/artifact-path", page.toUtf8());
    // The result is the page's canonical path, which can differ from the one written when the
    // temporary folder is itself reached through a link.
    EXPECT_EQ(t.await(), QFileInfo(page).canonicalFilePath());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// The worker owns the project: it can make its request folder a link to a folder of the
// user's. The link goes when the page is taken; the folder it led to keeps every file.
TEST(ChatReportTurn, ARequestFolderTurnedIntoALinkIsRemovedAsALink)
{
    Turn t;
    t.engine.answer("worker-send.sh", "TIER=live\n", {}, 0);
    const QString users = makeTempDir(QStringLiteral("users-folder"));
    writeFile(users + "/notes.txt", "keep me");
    writeFile(users + "/inner/more.txt", "keep me too");
    t.start();
    const QString folder = t.requestFolder();
    ASSERT_TRUE(QFileInfo::exists(folder + "/REPORT-REQUEST.md"));
    const QString page = t.project + "/artifacts/report/index.html";
    writeFile(page, "<html>done</html>");
    // The pointer is placed in the user's folder in advance, so it can be read through the link as
    // soon as the link exists.
    writeFile(users + "/artifact-path", page.toUtf8());
    // QFile::link does not replace what is already there, so the real folder has to go first.
    ASSERT_TRUE(orvane::test::removeTree(folder));
    ASSERT_TRUE(QFile::link(users, folder));
    EXPECT_EQ(t.await(), QFileInfo(page).canonicalFilePath());
    // Both checks are needed: exists() follows links and would also be false for a link left
    // behind with a missing target.
    EXPECT_FALSE(QFileInfo(folder).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(readFile(users + "/notes.txt"), "keep me");
    EXPECT_EQ(readFile(users + "/inner/more.txt"), "keep me too");
    // Even the pointer the turn read through the link stays, which shows that nothing was deleted
    // by way of the link.
    EXPECT_TRUE(QFileInfo::exists(users + "/artifact-path"));
}

// The request folder lands in the user's own repository: by the time the worker is asked,
// git shows nothing of it, and the repository's exclude file says so once per repository.
TEST(ChatReportTurn, TheRequestFolderIsNothingTheProjectsRepositoryShows)
{
    Turn t;
    const GitRepo repo(QStringLiteral("report-repo"));
    // Has to be set before start(), which copies the path into the arguments.
    t.project = repo.path();
    t.engine.answer("worker-send.sh", "TIER=live\n", {}, 0);
    t.start();
    ASSERT_TRUE(QFileInfo::exists(t.requestFolder() + "/REPORT-REQUEST.md"));
    // With --untracked-files=all git names each untracked file, so empty output means that the
    // request is really hidden.
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), QString());
    // No page will come, so the turn is cancelled, and awaited so that it is over before the next
    // one begins in the same repository.
    t.turn->cancel();
    t.await();

    Turn again;
    again.project = repo.path();
    again.engine.answer("worker-send.sh", "TIER=live\n", {}, 0);
    again.start();
    // Called only for its wait: once the script has run, the second request has been prepared and
    // the exclude file dealt with. An entry added without looking would make the count below 2.
    again.messageID();
    again.turn->cancel();
    again.await();
    EXPECT_EQ(readFile(repo.file(QStringLiteral(".git/info/exclude"))).count("/artifacts/"), 1);
}

// A request the application made and delivered before it quit is waited for again under its
// id, not sent a second time; one whose folder went meanwhile ends at once.
TEST(ChatReportTurn, ARequestDeliveredBeforeARestartIsWaitedForNotSentAgain)
{
    using Stage = ChatReportTurn::Arguments::Stage;
    Turn t;
    const QUuid id = QUuid::createUuid();
    // Stands for what the application did before it quit: the request folder is made under this
    // id, but the script is not run.
    const auto made = ChatReportRequest::prepare(t.project, t.engine.root(), QStringLiteral("English"),
                                                 QStringLiteral("Login"), QStringLiteral("Fix the login"), id);
    ASSERT_TRUE(made.has_value());
    t.start(100000, id, Stage::Delivered);
    const QString page = t.project + "/artifacts/report/index.html";
    writeFile(page, "<html>done</html>");
    writeFile(made->artifactPointer, page.toUtf8());
    EXPECT_EQ(t.await(), QFileInfo(page).canonicalFilePath());
    EXPECT_EQ(t.engine.runs("worker-send.sh"), 0);

    Turn gone;
    // No folder was ever prepared for this new id, so there is nothing to wait for and nothing is
    // sent.
    gone.start(100000, QUuid::createUuid(), Stage::Delivered);
    EXPECT_EQ(gone.await().error(), ChatReportFailure{ChatReportFailure::NoRequest{}});
    EXPECT_EQ(gone.engine.runs("worker-send.sh"), 0);
}

TEST(ChatReportTurn, AMessageTheEngineFailedToDeliverEndsTheWait)
{
    Turn t;
    // A queued message counts as accepted, so the turn goes on waiting until the engine's own
    // files say otherwise.
    t.engine.answer("worker-send.sh", "TIER=queued\n", {}, 2);
    t.start();
    const QString id = t.messageID();
    const QString instance = qEnvironmentVariable("SUPERVISOR_STATE_DIR") + "/instances/" + InstanceNames::instanceName(t.project);
    writeFile(instance + "/project", t.project.toUtf8());
    // The line carries the id exactly as the script received it, in upper case; that is how the
    // failure is tied to this turn.
    writeFile(instance + "/undelivered-stuck.jsonl", QStringLiteral("{\"id\":\"%1\"}\n").arg(id).toUtf8());
    EXPECT_EQ(t.await().error(), ChatReportFailure{ChatReportFailure::NotDelivered{}});
    // The instance folder lies in the shared state directory, so it is removed by hand to keep it
    // from later tests.
    orvane::test::removeTree(instance);
}

TEST(ChatReportTurn, TheWaitRunsOutOrIsCancelled)
{
    {
        Turn t;
        t.engine.answer("worker-send.sh", "TIER=resumed\n", {}, 0);
        t.start(3);
        EXPECT_EQ(t.await().error(), ChatReportFailure{ChatReportFailure::TimedOut{}});
    }
    {
        Turn t;
        t.engine.answer("worker-send.sh", "TIER=live\n", {}, 0);
        t.start();
        t.messageID();
        // Checked first because cancel() through a null pointer would crash the test program
        // instead of failing this test.
        ASSERT_TRUE(t.turn);
        t.turn->cancel();
        // A cancelled wait has no failure of its own: callers see the same TimedOut as when the
        // limit is used up.
        EXPECT_EQ(t.await().error(), ChatReportFailure{ChatReportFailure::TimedOut{}});
    }
}

TEST(ChatReportTurn, NoEngineOrNoDirective)
{
    {
        Turn t;
        // A script that is not there is reported as a refused delivery with the tier Error, not as
        // a missing request.
        QFile::remove(t.engine.root() + "/bin/worker-send.sh");
        t.start();
        EXPECT_EQ(t.await().error(), (ChatReportFailure{ChatReportFailure::NotAccepted{RelayTier::Error}}));
    }
    {
        Turn t;
        QFile::remove(t.engine.root() + "/supervisor/REPORT-DIRECTIVE.md");
        t.start();
        EXPECT_EQ(t.await().error(), ChatReportFailure{ChatReportFailure::NoRequest{}});
        // The request is prepared before delivery, so a failure there means that the script was
        // never started.
        EXPECT_EQ(t.engine.runs("worker-send.sh"), 0);
    }
}

} // namespace
} // namespace orvane
