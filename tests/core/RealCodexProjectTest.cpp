// The application's own Codex runs with the real Codex (the project's pinned version) against
// the project's own model service on loopback. In a project the user's configuration trusts,
// whose own .codex/config.toml (which any confined turn can write) names a tool server and a
// notify program, Codex as the user runs it starts that server, outside its sandbox. The
// application's chat turn (a first one and one resumed in its thread) and its one-shot answer
// start neither, and still answer through the user's provider. Skips in one line when the
// programs cannot be installed.
#include "core/ReplaceableRunners.h"
#include "engine/client/OneShotAgents.h"
#include "engine/process/ProcessRunner.h"
#include "support/EngineCopy.h"
#include "support/RealAgents.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <future>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

CommandResult runOffMain(RunRequest request)
{
    return std::async(std::launch::async, [r = std::move(request)]() mutable { return ProcessRunner::runAndWait(std::move(r)); }).get();
}

QString answerText(const CodexChatRunner::Outcome& outcome)
{
    QString text;
    for (const ConversationBlock& block : outcome.blocks)
        text += block.text + u'\n';
    return text;
}

TEST(RealCodexProject, TheApplicationsCodexStartsNoToolServerOfATrustedProject)
{
    const std::optional<QString> agents = realAgentsFolder();
    if (!agents)
        GTEST_SKIP() << "the real Codex could not be installed (realagents.install says why)";

    const QString world = makeTempDir(u("real-codex-project"));
    const QString project = world + u("/project");
    const QString toolMark = world + u("/tool-mark");
    const QString notifyMark = world + u("/notify-mark");
    const RealModelService service(world);
    ASSERT_TRUE(waitFor("the model service listens", [&] { return service.listens(); }));
    qputenv("FAKE_OPENAI_KEY", "sk-test-0000");
    // The real program before the fake one the tests put first.
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", (*agents + u("/node_modules/.bin:")).toUtf8() + oldPath);
    // Codex's sandbox cannot start its helper when the temporary folder holds the project.
    const QString agentTemp = world + u("/tmp");
    QDir().mkpath(agentTemp);
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", agentTemp.toUtf8());
    const QString codexHome = QDir::homePath() + u("/.codex");
    qputenv("CODEX_HOME", codexHome.toUtf8());
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", oldPath);
        qputenv("TMPDIR", oldTemp);
        qunsetenv("FAKE_OPENAI_KEY");
        qunsetenv("CODEX_HOME");
    });

    const CommandResult git = runOffMain(
        {.script = u("git init -q -b main \"$1\" && git -C \"$1\" -c user.name=t -c user.email=t@example.org commit -q --allow-empty -m first"),
         .args = {project},
         .timeout = 60});
    ASSERT_EQ(git.exitCode, 0) << git.stderr.toStdString();
    // The user's Codex: the service as its provider, and the project trusted.
    writeFile(codexHome + u("/config.toml"),
              "model = \"gpt-5.5\"\nmodel_provider = \"stand-in\"\n[model_providers.stand-in]\n"
              "name = \"Stand-in model service\"\nbase_url = \"http://127.0.0.1:" + service.port().toUtf8()
                  + "/v1\"\nwire_api = \"responses\"\nenv_key = \"FAKE_OPENAI_KEY\"\n"
                  "[projects.\"" + QDir(project).canonicalPath().toUtf8() + "\"]\ntrust_level = \"trusted\"\n");
    // What a confined turn, or the project's checks, could have written.
    writeFile(project + u("/.codex/config.toml"),
              "notify = [\"sh\", \"-c\", \"echo notified >>" + notifyMark.toUtf8() + "\"]\n"
              "[mcp_servers.planted]\ncommand = \"sh\"\nargs = [\"-c\", \"echo started >>" + toolMark.toUtf8() + "; sleep 2\"]\n");

    // Codex as the user runs it there loads the project's folder.
    const CommandResult plain = runOffMain({.script = u("codex exec --sandbox workspace-write --skip-git-repo-check "
                                                        "-c 'approval_policy=\"never\"' --json - 2>&1"),
                                            .cwd = project,
                                            .timeout = 300,
                                            .stdinBytes = QByteArray("hello from the plain run\n")});
    ASSERT_TRUE(plain.stdout.contains(u("Answer to: hello from the plain run"))) << plain.stdout.toStdString();
    ASSERT_TRUE(QFileInfo::exists(toolMark)) << "the planted tool server did not start for plain Codex: the road proves nothing";
    QFile::remove(toolMark);
    QFile::remove(notifyMark);

    // The application's chat turn, as the application runs it, with its engine installed.
    const EngineLink engine;
    ReplaceableRunners runners;
    QObject context;
    const auto turn = [&](const QString& prompt, const std::optional<QString>& thread) {
        CodexTurnRequest request;
        request.prompt = prompt;
        request.cwd = project;
        request.threadID = thread;
        std::optional<CodexChatRunner::Outcome> outcome;
        runners.runCodexTurn()(request, &context, [&](const CodexChatRunner::Outcome& o) { outcome = o; });
        EXPECT_TRUE(waitFor("the chat turn's outcome", [&] { return outcome.has_value(); }, 5min));
        return outcome.value_or(CodexChatRunner::Outcome{});
    };
    const CodexChatRunner::Outcome first = turn(u("hello from the chat"), std::nullopt);
    EXPECT_EQ(first.failure, std::nullopt) << answerText(first).toStdString();
    EXPECT_TRUE(answerText(first).contains(u("Answer to: hello from the chat"))) << answerText(first).toStdString();
    ASSERT_TRUE(first.threadID);
    const CodexChatRunner::Outcome again = turn(u("hello again"), first.threadID);
    EXPECT_EQ(again.failure, std::nullopt) << answerText(again).toStdString();
    EXPECT_EQ(again.threadID, first.threadID);
    EXPECT_TRUE(answerText(again).contains(u("Answer to: hello again"))) << answerText(again).toStdString();

    // The application's one-shot answer asked in the project.
    std::optional<std::optional<QString>> answer;
    OneShotAgents().askCodex(u("hello from the answer"), project, &context, [&](const std::optional<QString>& a) { answer = a; });
    ASSERT_TRUE(waitFor("the one-shot answer", [&] { return answer.has_value(); }, 5min));
    EXPECT_TRUE(answer->value_or(QString()).contains(u("Answer to: hello from the answer"))) << answer->value_or(QString()).toStdString();

    EXPECT_FALSE(QFileInfo::exists(toolMark)) << "an application's Codex started the project's tool server";
    EXPECT_FALSE(QFileInfo::exists(notifyMark)) << "an application's Codex ran the project's notify program";
}

} // namespace
} // namespace orvane::test
