// Stops against real processes: the engine stand-in's stop command and a private tmux
// server, and a Codex turn of the fake codex whose children ignore TERM.
#include "SessionsTestSupport.h"

#include "agents/codex/CodexChatRunner.h"
#include "chat/sessions/ChatAnswerStop.h"
#include "engine/EngineTestSupport.h"
#include "engine/TmuxServer.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/InstanceNames.h"
#include "persistence/ConversationStore.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Relies on ORVANE_SOURCE_DIR being set by the test run; otherwise the path would start at the
// root of the file system.
QString stopEngineFolder()
{
    return qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine");
}

// Ending a session by the name an instance gave must never reach another session whose
// name merely begins the same way: tmux would take a bare name as a prefix.
TEST(ChatAnswerStopOnTmux, OnlyTheExactSessionEnds)
{
    TmuxServer tmux;
    SessionsFixture f(QStringLiteral("stop-tmux"));
    SupervisorClient client(SupervisorPaths{f.fixture.engineState}, stopEngineFolder());
    EngineStopNeighbours neighbours(client.workers(), client.commands(), client);
    ChatAnswerStop stop(f.model, f.state, f.poster(), neighbours);
    const QString folder = makeTempDir(QStringLiteral("stop-tmux-folder"));
    tmux.start(QStringLiteral("corvathane-app"), QStringLiteral("exec sleep 600"));
    // The first name is a prefix of this one, which is the case where a loose match would end the
    // wrong session. Both commands sleep long enough to keep their sessions alive through the
    // test.
    tmux.start(QStringLiteral("corvathane-app-old"), QStringLiteral("exec sleep 600"));
    ASSERT_EQ(tmux.sessions().size(), 2);

    // Turns the callback into a return value. If no outcome arrives in time, the Failed value
    // stands in, so the caller's comparison fails and an empty optional is not read.
    const auto stopOnce = [&](const QString& session) {
        std::optional<EngineStopOutcome> outcome;
        stop.stopEngineRun(folder, session, [&](EngineStopOutcome o) { outcome = o; });
        EXPECT_TRUE(waitFor("the engine stop's outcome", [&] { return outcome.has_value(); }));
        return outcome.value_or(EngineStopOutcome{EngineStopOutcome::Kind::Failed, QStringLiteral("none")});
    };
    EXPECT_EQ(stopOnce(QStringLiteral("corvathane-app")), (EngineStopOutcome{EngineStopOutcome::Kind::Stopped, {}}));
    EXPECT_EQ(tmux.sessions(), QStringList{QStringLiteral("corvathane-app-old")});
    // Stopped again once it is gone: the neighbour stays.
    EXPECT_EQ(stopOnce(QStringLiteral("corvathane-app")), (EngineStopOutcome{EngineStopOutcome::Kind::Stopped, {}}));
    EXPECT_EQ(tmux.sessions(), QStringList{QStringLiteral("corvathane-app-old")});
}

// The stand-in engine installed where the application looks for it, for one test.
class StopInstalledEngine final {
public:
    StopInstalledEngine()
        : m_link(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Orvane/engine"))
    {
        QDir().mkpath(QFileInfo(m_link).path());
        // QFile::link does not replace an existing file, so a link left at this path has to go
        // first.
        QFile::remove(m_link);
        EXPECT_TRUE(QFile::link(stopEngineFolder(), m_link));
    }
    // Removes the link and leaves the engine folder it points to untouched, so the next test
    // starts without an installed engine.
    ~StopInstalledEngine() { QFile::remove(m_link); }

private:
    QString m_link;
};

// The interrupt through the engine's own script: a live worker gets Escape (exit 0); a
// folder without a live session exits 2, which is no failure; without an engine the reason
// becomes the chat's notice.
TEST(ChatAnswerStopOnTmux, InterruptThroughTheEnginesScript)
{
    TmuxServer tmux;
    SessionsFixture f(QStringLiteral("stop-interrupt"));
    // The model's engine client, counting the refreshes asked for.
    struct CountingNeighbours final : EngineStopNeighbours {
        using EngineStopNeighbours::EngineStopNeighbours;
        int refreshes = 0;
        // Calls done at once, without a real refresh, so that the stop can carry on while the
        // count shows it was asked for.
        void refresh(std::function<void()> done) override
        {
            ++refreshes;
            done();
        }
    } neighbours(f.model.client().workers(), f.model.client().commands(), f.model.client());
    const int& refreshes = neighbours.refreshes;
    ChatAnswerStop stop(f.model, f.state, f.poster(), neighbours);

    const QString folder = makeTempDir(QStringLiteral("stop-interrupt-folder"));
    // The name is derived from the folder, and the instance folder, the slug and the tmux session
    // below all use it. If they differed, the engine's script would not find the worker.
    const QString name = InstanceNames::instanceName(folder);
    const QString instanceFolder = f.fixture.engineState + QStringLiteral("/instances/") + name;
    QDir().mkpath(instanceFolder);
    writeFile(instanceFolder + QStringLiteral("/project"), folder.toUtf8());

    Chat chat = f.model.conversations().createChat(QUuid::createUuid());
    ChatSessionBinding binding;
    binding.projectPath = folder;
    // The chat and the snapshot's instance share this run ID and the project folder, which ties
    // the stop to that instance.
    binding.activeRunID = QStringLiteral("run-1");
    f.model.conversations().setSession(binding, chat.id);
    SupervisorSnapshot snapshot;
    SupervisorInstance instance;
    instance.slug = name;
    instance.projectPath = folder;
    instance.runID = QStringLiteral("run-1");
    snapshot.instances = {instance};
    f.model.setSnapshot(snapshot);

    const auto stopAndWait = [&] {
        stop.stopChatAnswer(chat.id);
        // The mark must be set by the time stopChatAnswer returns. It goes later, when the stop is
        // finished, whether that stop worked or not.
        EXPECT_TRUE(f.state.chats(ChatState::Mark::Stopping).contains(chat.id));
        EXPECT_TRUE(waitFor("the chat leaving the stopping set", [&] { return !f.state.chats(ChatState::Mark::Stopping).contains(chat.id); }));
    };

    // No engine is installed yet, so this first stop fails and leaves the one notice that the
    // later counts start from.
    stopAndWait();
    ASSERT_EQ(f.notices.size(), 1u);
    EXPECT_EQ(f.notices.back().text, QStringLiteral("engine not found"));
    EXPECT_EQ(f.notices.back().key, QStringLiteral("chat.stop_failed"));

    // From here to the end of the test the script can be found; the destructor takes the link away
    // again.
    StopInstalledEngine engine;
    stopAndWait(); // no live session: exit 2
    EXPECT_EQ(f.notices.size(), 1u);

    // The session runs cat, so the terminal echoes the key it receives. An Escape then appears on
    // the screen as ^[, which is the text waited for below.
    tmux.start(QStringLiteral("corvathane-") + name, QStringLiteral("exec cat"));
    stopAndWait(); // Escape pressed: exit 0
    EXPECT_TRUE(tmux.waitForText(QStringLiteral("corvathane-") + name, QStringLiteral("^[")));
    EXPECT_EQ(f.notices.size(), 1u);
    // Three stops and three refreshes: the failed one and the one without a live session ask for a
    // refresh as well.
    EXPECT_EQ(refreshes, 3);
}

TEST(ChatAnswerStopOnCodex, CodexAndItsChildrenEndEvenWhenTheyIgnoreTerm)
{
    SessionsFixture f(QStringLiteral("stop-codex"));
    const QString log = makeTempDir(QStringLiteral("stop-codex-log"));
    const QString events = log + QStringLiteral("/events.txt");
    // The script for the fake codex starts a thread, has TERM ignored, starts a child and then
    // waits for a file. The test never creates that file, so the turn cannot end by itself and its
    // end must come from the stop.
    writeFile(events, QByteArray("{\"type\":\"thread.started\",\"thread_id\":\"t\"}\n@ignore-term\n@child\n@wait-file ")
                          + (log + QStringLiteral("/never\n")).toUtf8());
    CodexTurnRequest request;
    request.prompt = QStringLiteral("hello");
    request.cwd = makeTempDir(QStringLiteral("stop-codex-chat"));
    request.environment = {{QStringLiteral("FAKE_CODEX"), QStringLiteral("events")},
                           {QStringLiteral("FAKE_CODEX_EVENTS_FILE"), events},
                           {QStringLiteral("FAKE_AGENT_LOG"), log}};
    std::shared_ptr<CodexChatRunner> running;
    // Keeps the runner of the turn, which the neighbours below hand to the stop as the chat's
    // running Codex turn.
    request.registerRunner = [&](const std::shared_ptr<CodexChatRunner>& runner) { running = runner; };
    QObject context;
    std::optional<CodexChatRunner::Outcome> outcome;
    CodexChatRunner::runTurn(request, &context, [&](const CodexChatRunner::Outcome& o) { outcome = o; });
    // The process ID can be read once the fake has written it. Stopping earlier could end the turn
    // before there was a child to check.
    ASSERT_TRUE(waitFor("the child of codex", [&] { return !readFile(log + QStringLiteral("/codex.children")).isEmpty(); }));
    const pid_t child = QString::fromUtf8(readFile(log + QStringLiteral("/codex.children"))).trimmed().toInt();

    // No engine is reached: the chat has no session.
    struct CodexTurnNeighbours final : EngineStopNeighbours {
        using EngineStopNeighbours::EngineStopNeighbours;
        std::shared_ptr<CodexChatRunner> running;
        // Returns the same runner for whichever chat is asked about, so the chat made below needs
        // no link to the turn.
        std::shared_ptr<CodexChatRunner> codexTurn(const QUuid&) override { return running; }
    } neighbours(f.model.client().workers(), f.model.client().commands(), f.model.client());
    neighbours.running = running;
    ChatAnswerStop stop(f.model, f.state, f.poster(), neighbours);
    const Chat chat = f.model.conversations().createChat(QUuid::createUuid());
    stop.stopChatAnswer(chat.id);

    ASSERT_TRUE(waitFor("the stopped turn's outcome", [&] { return outcome.has_value(); }));
    // TERM is ignored, so the turn has to end by the stronger signal, and the outcome carries that
    // signal's number as its exit code.
    EXPECT_EQ(outcome->exitCode, SIGKILL);
    // Checked apart from the outcome, because the end of codex itself does not prove that its
    // child has ended too.
    EXPECT_TRUE(waitFor("the child that ignored TERM to be gone", [&] { return !processAlive(child); }));
    EXPECT_FALSE(f.state.chats(ChatState::Mark::Stopping).contains(chat.id));
}

} // namespace
} // namespace orvane::test
