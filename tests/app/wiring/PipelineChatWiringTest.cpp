// The editing chat over the model, this checkout's engine and the real Claude Code (the
// project's pinned version, from the machine's cache) talking to the project's own model
// service on loopback: a request becomes a proposal the engine tried, Apply changes and saves
// the pipeline, and a built-in pipeline's proposal becomes a copy that opens. Skips in one
// line when the programs cannot be installed.
#include "app/wiring/PipelineChatWiring.h"
#include "app/wiring/PipelineEditorWiring.h"
#include "support/EngineCopy.h"
#include "support/RealAgents.h"

#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/Route.h"
#include "engine/client/EnginePipelines.h"
#include "engine/client/SupervisorClient.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/chat/PipelineChatSession.h"
#include "pipelines/editor/chat/PipelineChatSessions.h"
#include "support/AwaitReply.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::ModelFixture;
using test::waitFor;
using ProposalState = PipelineChatLine::ProposalState;

std::optional<PipelineDetail> storedPipeline(AppModel& model, const QString& id)
{
    return test::awaitReply<std::optional<PipelineDetail>>(
        [&](QObject* c, auto done) { model.client().pipelines().showPipeline(id, c, done); });
}

// The chat's last reply once the answer is worked out.
const PipelineChatLine* answered(const PipelineChatSession& session)
{
    if (session.thinking() || session.lines().empty() || session.lines().back().role == PipelineChatLine::Role::You)
        return nullptr;
    return &session.lines().back();
}

TEST(PipelineChatWiring, TheRealClaudeCodeProposesAndTheEngineAppliesIt)
{
    const std::optional<QString> agents = test::realAgentsFolder();
    if (!agents)
        GTEST_SKIP() << "the real Claude Code could not be installed (realagents.install says why)";

    test::RealModelService service(test::makeTempDir(QStringLiteral("real-chat-service")));
    ASSERT_TRUE(waitFor("the model service listens", [&] { return service.listens(); }));
    const QString port = service.port();
    // The key is whole: Claude Code remembers a key by its last 20 characters.
    const QByteArray key = "sk-ant-test-0000";
    qputenv("ANTHROPIC_BASE_URL", "http://127.0.0.1:" + port.toUtf8());
    qputenv("ANTHROPIC_API_KEY", key);
    qputenv("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1");
    qputenv("DISABLE_AUTOUPDATER", "1");
    // The real program before the fake one the tests put first.
    qputenv("PATH", (*agents + QStringLiteral("/node_modules/.bin:")).toUtf8() + qgetenv("PATH"));
    test::writeFile(QDir::homePath() + QStringLiteral("/.claude.json"),
                    R"({"hasCompletedOnboarding":true,"customApiKeyResponses":{"approved":[")" + key + R"("],"rejected":[]}})");

    const test::EngineCopy engine(test::EngineCopy::Pipelines::Cleared);
    ModelFixture base(QStringLiteral("chat-wiring"));
    AppModel& model = base.open();
    PipelineDocument mine;
    mine.id = QStringLiteral("mine");
    mine.name = QStringLiteral("Mine");
    PipelineNode chat;
    chat.id = QStringLiteral("chat");
    chat.module = QStringLiteral("orvane/trigger.chat@1");
    mine.nodes = {chat};
    ASSERT_TRUE(std::holds_alternative<PipelineWriteResult::Saved>(
        test::awaitReply<PipelineWriteResult>([&](QObject* c, auto done) {
            model.client().pipelines().savePipeline(mine, 0, c, done);
        }).value));

    PipelineEditorState state(QStringLiteral("mine"));
    bool loaded = false;
    state.load(PipelineEditorWiring::of(model), [&] { loaded = true; });
    ASSERT_TRUE(waitFor("the editor's load", [&] { return loaded && state.doc(); }));
    ASSERT_TRUE(model.pipelineRegistry());

    PipelineChatWiring& wiring = PipelineChatWiring::of(model);
    EXPECT_EQ(&PipelineChatWiring::of(model), &wiring);
    PipelineChatSession& session = wiring.chatSessions().pipelineChatSession(QStringLiteral("mine"));
    session.send(QStringLiteral("Fast lane"), state, *model.pipelineRegistry());
    ASSERT_TRUE(waitFor("the real agent's proposal", [&] { return answered(session) != nullptr; }, std::chrono::minutes(3)));
    const PipelineChatLine reply = *answered(session);
    ASSERT_EQ(reply.role, PipelineChatLine::Role::Orvane) << reply.text.toStdString();
    EXPECT_EQ(reply.text, QStringLiteral("Renamed the pipeline to Fast lane."));
    EXPECT_EQ(reply.changes, std::vector<QString>{QStringLiteral("Renamed to “Fast lane”")});
    EXPECT_EQ(reply.state, ProposalState::Open);
    EXPECT_TRUE(test::readFile(service.requests()).contains("REQUEST:\\nFast lane"));
    EXPECT_EQ(storedPipeline(model, QStringLiteral("mine"))->document.name, QStringLiteral("Mine")) << "a dry run saves nothing";

    std::optional<PipelineChatSession::ApplyOutcome> outcome;
    session.apply(reply.id, state, *model.pipelineRegistry(), [&](PipelineChatSession::ApplyOutcome o) { outcome = o; });
    EXPECT_EQ(outcome, PipelineChatSession::ApplyOutcome::InPlace);
    EXPECT_EQ(state.doc()->name, QStringLiteral("Fast lane"));
    ASSERT_TRUE(waitFor("the applied change saved", [&] {
        return state.saveState().is<PipelineEditorState::SaveState::Saved>();
    }));
    EXPECT_EQ(storedPipeline(model, QStringLiteral("mine"))->document.name, QStringLiteral("Fast lane"));

    // A built-in pipeline: the proposal goes into a copy, which opens with the same chat.
    PipelineEditorState builtin(QStringLiteral("plain"));
    loaded = false;
    builtin.load(PipelineEditorWiring::of(model), [&] { loaded = true; });
    ASSERT_TRUE(waitFor("the built-in's load", [&] { return loaded && builtin.doc(); }));
    ASSERT_TRUE(builtin.isReadOnly());
    PipelineChatSession& plainChat = wiring.chatSessions().pipelineChatSession(QStringLiteral("plain"));
    plainChat.send(QStringLiteral("Quick plain"), builtin, *model.pipelineRegistry());
    ASSERT_TRUE(waitFor("the proposal for the built-in", [&] { return answered(plainChat) != nullptr; }, std::chrono::minutes(3)));
    const PipelineChatLine offered = *answered(plainChat);
    ASSERT_EQ(offered.state, ProposalState::Open) << offered.text.toStdString();
    outcome.reset();
    plainChat.apply(offered.id, builtin, *model.pipelineRegistry(), [&](PipelineChatSession::ApplyOutcome o) { outcome = o; });
    ASSERT_EQ(outcome, PipelineChatSession::ApplyOutcome::NeedsNewPipeline);
    bool copied = false;
    wiring.chatSessions().applyAsNewPipeline(plainChat, offered.id, builtin, [&] { copied = true; });
    ASSERT_TRUE(waitFor("the copy", [&] { return copied; }));
    EXPECT_EQ(plainChat.lines().back().state, ProposalState::Applied) << plainChat.lines().back().text.toStdString();
    ASSERT_EQ(model.route().kind, Route::Kind::Pipeline);
    const QString copyID = model.route().pipeline;
    EXPECT_NE(copyID, QStringLiteral("plain"));
    EXPECT_EQ(&wiring.chatSessions().pipelineChatSession(copyID), &plainChat);
    const std::optional<PipelineDetail> copy = storedPipeline(model, copyID);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->kind, QStringLiteral("builtin"));
    EXPECT_FALSE(copy->document.builtin.value_or(false));
    EXPECT_TRUE(model.pipelineSummary(copyID)) << "the library was read again";

    service.end();
}

// The wish a new pipeline was made with is handed over once and leaves the table.
// The editing chat's question holds the whole pipeline and its conversation, far more than
// the 128 KiB one argument may hold on Linux: it reaches Claude Code on standard input, in a
// fresh private folder, without the key variables while Claude Code has a sign-in of its own.
TEST(PipelineChatWiring, TheQuestionTravelsOnStandardInputWhateverItsSize)
{
    ModelFixture base(QStringLiteral("chat-stdin"));
    AppModel& model = base.open();
    const QString log = test::makeTempDir(QStringLiteral("claude-log"));
    const QString credentials = QDir::homePath() + QStringLiteral("/.claude/.credentials.json");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(credentials).path()));
    QFile signIn(credentials);
    ASSERT_TRUE(signIn.open(QIODevice::WriteOnly));
    signIn.write(R"({"claudeAiOauth":{"accessToken":"x"}})");
    signIn.close();
    const auto restore = qScopeGuard([&] {
        QFile::remove(credentials);
        for (const char* name : {"FAKE_CLAUDE", "FAKE_AGENT_LOG", "ANTHROPIC_API_KEY", "ANTHROPIC_AUTH_TOKEN"})
            qunsetenv(name);
    });
    qputenv("FAKE_CLAUDE", "echo");
    qputenv("FAKE_AGENT_LOG", log.toUtf8());
    qputenv("ANTHROPIC_API_KEY", "sk-test");
    qputenv("ANTHROPIC_AUTH_TOKEN", "token-test");

    const QString prompt = QStringLiteral("-p \"$(touch /tmp/x)\" ") + QString(145 * 1000, QLatin1Char('n'));
    ASSERT_GT(prompt.toUtf8().size(), 140000);
    const std::optional<QString> answer = test::awaitReply<std::optional<QString>>([&](QObject* c, auto done) {
        PipelineChatWiring::of(model).askClaude(prompt, PipelineChatSession::kAskLimit, c, done);
    });
    EXPECT_EQ(answer, prompt);
    EXPECT_EQ(QString::fromUtf8(test::readFile(log + QStringLiteral("/claude.stdin"))), prompt);
    const QString seen = QString::fromUtf8(test::readFile(log + QStringLiteral("/claude.env")));
    EXPECT_FALSE(seen.contains(QStringLiteral("ANTHROPIC_API_KEY="))) << seen.toStdString();
    EXPECT_FALSE(seen.contains(QStringLiteral("ANTHROPIC_AUTH_TOKEN="))) << seen.toStdString();
    EXPECT_EQ(QString::fromUtf8(test::readFile(log + QStringLiteral("/claude.cwdmode"))).trimmed(), QStringLiteral("700"));
    EXPECT_EQ(QString::fromUtf8(test::readFile(log + QStringLiteral("/claude.cwdentries"))).trimmed(), QStringLiteral("0"));
    const QString folder = QString::fromUtf8(test::readFile(log + QStringLiteral("/claude.cwd"))).trimmed();
    EXPECT_TRUE(folder.startsWith(QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).canonicalPath() + QStringLiteral("/orvane/ask-")))
        << folder.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "removed after the answer";
}

TEST(PipelineChatWiring, AWaitingWishIsHandedOverOnce)
{
    ModelFixture base(QStringLiteral("chat-wish"));
    AppModel& model = base.open();
    model.setPendingPipelineRequests({{QStringLiteral("mine"), QStringLiteral("Make it fast")}, {QStringLiteral("other"), QString()}});
    PipelineChatWiring& wiring = PipelineChatWiring::of(model);
    EXPECT_EQ(wiring.takePendingRequest(QStringLiteral("mine")), QStringLiteral("Make it fast"));
    EXPECT_EQ(wiring.takePendingRequest(QStringLiteral("mine")), std::nullopt);
    EXPECT_EQ(wiring.takePendingRequest(QStringLiteral("other")), QString());
    EXPECT_TRUE(model.pendingPipelineRequests().isEmpty());
}

} // namespace
} // namespace orvane
