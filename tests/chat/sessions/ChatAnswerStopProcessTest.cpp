// Stops against real processes: the engine stand-in's stop command and a private tmux
// server, and a Codex turn of the fake codex whose children ignore TERM.
#include "SessionsTestSupport.h"

#include "agents/codex/CodexChatRunner.h"
#include "chat/sessions/ChatAnswerStop.h"
#include "engine/EngineTestSupport.h"
#include "engine/TmuxServer.h"
#include "engine/client/SupervisorClient.h"
#include "persistence/ConversationStore.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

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
    ChatAnswerStop stop(f.model, f.poster(), ChatAnswerStop::Operations::of(client));
    const QString folder = makeTempDir(QStringLiteral("stop-tmux-folder"));
    tmux.start(QStringLiteral("corvathane-app"), QStringLiteral("exec sleep 600"));
    tmux.start(QStringLiteral("corvathane-app-old"), QStringLiteral("exec sleep 600"));
    ASSERT_EQ(tmux.sessions().size(), 2);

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

TEST(ChatAnswerStopOnCodex, CodexAndItsChildrenEndEvenWhenTheyIgnoreTerm)
{
    SessionsFixture f(QStringLiteral("stop-codex"));
    const QString log = makeTempDir(QStringLiteral("stop-codex-log"));
    const QString events = log + QStringLiteral("/events.txt");
    writeFile(events, QByteArray("{\"type\":\"thread.started\",\"thread_id\":\"t\"}\n@ignore-term\n@child\n@wait-file ")
                          + (log + QStringLiteral("/never\n")).toUtf8());
    CodexTurnRequest request;
    request.prompt = QStringLiteral("hello");
    request.cwd = makeTempDir(QStringLiteral("stop-codex-chat"));
    request.environment = {{QStringLiteral("FAKE_CODEX"), QStringLiteral("events")},
                           {QStringLiteral("FAKE_CODEX_EVENTS_FILE"), events},
                           {QStringLiteral("FAKE_AGENT_LOG"), log}};
    std::shared_ptr<CodexChatRunner> running;
    request.registerRunner = [&](const std::shared_ptr<CodexChatRunner>& runner) { running = runner; };
    QObject context;
    std::optional<CodexChatRunner::Outcome> outcome;
    CodexChatRunner::runTurn(request, &context, [&](const CodexChatRunner::Outcome& o) { outcome = o; });
    ASSERT_TRUE(waitFor("the child of codex", [&] { return !readFile(log + QStringLiteral("/codex.children")).isEmpty(); }));
    const pid_t child = QString::fromUtf8(readFile(log + QStringLiteral("/codex.children"))).trimmed().toInt();

    ChatAnswerStop::Operations ops;
    ops.codexTurn = [&](const QUuid&) { return running; };
    ChatAnswerStop stop(f.model, f.poster(), ops);
    const Chat chat = f.model.conversations().createChat(QUuid::createUuid());
    stop.stopChatAnswer(chat.id);

    ASSERT_TRUE(waitFor("the stopped turn's outcome", [&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->exitCode, SIGKILL);
    EXPECT_TRUE(waitFor("the child that ignored TERM to be gone", [&] { return !processAlive(child); }));
    EXPECT_FALSE(f.model.stoppingChatIDs().contains(chat.id));
}

} // namespace
} // namespace orvane::test
