#include "readiness/SignInProbes.h"

#include "FakeTools.h"
#include "support/CodexUserConfig.h"
#include "support/EngineCopy.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <optional>

using namespace orvane;
using namespace orvane::test;

namespace {

std::optional<PreflightCheck> askLive(bool claude, const FakeTools& tools, std::chrono::milliseconds limit,
                                      std::map<QString, QString> extra = {})
{
    QObject context;
    std::optional<PreflightCheck> answer;
    std::map<QString, QString> env = tools.environment();
    env.merge(extra);
    const SignInProbes::Call call{env, limit};
    auto done = [&](PreflightCheck check) { answer = std::move(check); };
    if (claude)
        SignInProbes::claude(call, &context, done);
    else
        SignInProbes::codex(call, &context, done);
    waitFor("the sign-in call", [&] { return answer.has_value(); }, std::chrono::seconds(60));
    return answer;
}

} // namespace

TEST(SignInProbesTest, ClaudeIsReadyOnlyWhenItsWholeAnswerIsOk)
{
    struct Case {
        const char* body;
        const char* title;
        std::optional<const char*> evidence;
    };
    const Case cases[] = {
        {"printf 'ok\\n'", "Claude answers", std::nullopt},
        {"printf '  OK.\\n'", "Claude answers", std::nullopt},
        {"printf 'API Error: 401 OAuth token has expired \\302\\267 Please run /login\\n'", "Claude is not signed in",
         "API Error: 401 OAuth token has expired · Please run /login"},
        {"printf 'OAuth token has expired \\302\\267 Please run /login\\n'; exit 1", "Claude is not signed in",
         "OAuth token has expired · Please run /login"},
        {"printf 'Let me look in the book'", "Claude does not answer", "Let me look in the book"},
        {"no-such-program-here", "Claude will not run", std::nullopt},
        {"printf 'zsh: bad CPU type in executable: claude\\n'; exit 126", "Claude is built for a different Mac",
         "zsh: bad CPU type in executable: claude"},
        {"printf 'Error: spawn /opt/claude/bin/claude ENOENT\\n'; exit 1", "Claude will not run",
         "Error: spawn /opt/claude/bin/claude ENOENT"},
        {"exit 0", "Claude does not answer", ""},
        {"printf 'Not logged in \\302\\267 Please run /login\\n'", "Claude is not signed in",
         "Not logged in · Please run /login"},
        // A key it prints is not shown.
        {"printf 'Invalid API key ANTHROPIC_API_KEY=sk-ant-api03-abcdefghij0123456789 \\302\\267 Please run /login\\n'; exit 1",
         "Claude is not signed in", "Invalid API key ANTHROPIC_API_KEY=••• · Please run /login"},
        {"printf 'API Error: 400 bad key sk-ant-api03-abcdefghij0123456789\\n'; exit 1", "Claude does not answer",
         "API Error: 400 bad key •••"},
    };
    FakeTools tools;
    for (const Case& c : cases) {
        tools.add(QStringLiteral("claude"), QString::fromUtf8(c.body));
        const auto check = askLive(true, tools, std::chrono::seconds(30));
        ASSERT_TRUE(check) << c.body;
        EXPECT_EQ(check->id, QStringLiteral("claude-auth"));
        EXPECT_EQ(check->titleKey, QString::fromUtf8(c.title)) << c.body;
        EXPECT_EQ(check->status == PreflightCheck::Status::Ready, QByteArray(c.title) == "Claude answers") << c.body;
        if (c.evidence)
            EXPECT_EQ(check->evidence.value_or(QString()), QString::fromUtf8(*c.evidence)) << c.body;
    }
}

// With a sign-in of Claude Code's own (its credentials file) the environment's keys are taken
// away, so the check asks about that sign-in; without one a key is how the user signs in, and
// it stays, as for every one-shot answer.
TEST(SignInProbesTest, ClaudeIsAskedWithoutAnthropicKeysOnlyWhenSignedInOfItsOwnInAFreshPrivateFolderThatGoesAfterwards)
{
    struct Case {
        bool credentials;
        const char* keys;
    };
    const Case cases[] = {
        {true, "key=none token=none"},
        {false, "key=sk-secret token=tok"},
    };
    FakeTools tools;
    const QString log = tempRoot() + QStringLiteral("/claude-call.log");
    tools.add(QStringLiteral("claude"),
              QStringLiteral("{ pwd; echo \"key=${ANTHROPIC_API_KEY:-none} token=${ANTHROPIC_AUTH_TOKEN:-none}\"; cat; echo; echo \"$@\"; } > '%1'\n"
                             "printf ok")
                  .arg(log));
    for (const Case& c : cases) {
        const QString config = makeTempDir(QStringLiteral("claude-config"));
        if (c.credentials)
            writeFile(config + QStringLiteral("/.credentials.json"), "{}");
        const auto check = askLive(true, tools, std::chrono::seconds(30),
                                   {{QStringLiteral("ANTHROPIC_API_KEY"), QStringLiteral("sk-secret")},
                                    {QStringLiteral("ANTHROPIC_AUTH_TOKEN"), QStringLiteral("tok")},
                                    {QStringLiteral("CLAUDE_CONFIG_DIR"), config}});
        ASSERT_TRUE(check) << c.keys;
        EXPECT_EQ(check->status, PreflightCheck::Status::Ready) << c.keys;
        const QStringList lines = QString::fromUtf8(readFile(log)).split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 4) << c.keys;
        EXPECT_FALSE(lines[0].startsWith(QDir::tempPath() + QStringLiteral("/sign-in"))) << lines[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(lines[0])) << "the call's folder is removed";
        EXPECT_EQ(lines[1], QString::fromUtf8(c.keys));
        EXPECT_EQ(lines[2], QStringLiteral("reply with the single word: ok")) << "the prompt comes on standard input";
        EXPECT_EQ(lines[3], QStringLiteral("--setting-sources user -p --tools  --strict-mcp-config"));
    }
}

// Without the application's private folder the agent is not started in the shared /tmp
// instead, where anyone could have put a CLAUDE.md or settings for it: the check says so.
TEST(SignInProbesTest, WithoutAPrivateFolderTheAgentIsNotStartedInTheSharedOne)
{
    FakeTools tools;
    const QString log = tempRoot() + QStringLiteral("/claude-unprivate.log");
    tools.add(QStringLiteral("claude"), QStringLiteral("pwd > '%1'\nprintf ok").arg(log));
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString blocked = makeTempDir(QStringLiteral("no-runtime")) + QStringLiteral("/file");
    writeFile(blocked, "x");
    qputenv("XDG_RUNTIME_DIR", blocked.toUtf8());
    const auto check = askLive(true, tools, std::chrono::seconds(30));
    qputenv("XDG_RUNTIME_DIR", runtime);
    ASSERT_TRUE(check);
    EXPECT_NE(check->status, PreflightCheck::Status::Ready);
    EXPECT_FALSE(QFileInfo::exists(log)) << "the agent never ran";
}

TEST(SignInProbesTest, ACallThatRunsPastItsLimitIsJudgedByWhatItPrinted)
{
    FakeTools tools;
    tools.add(QStringLiteral("claude"), QStringLiteral("printf 'thinking'; exec sleep 8"));
    const auto check = askLive(true, tools, std::chrono::seconds(2));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->titleKey, QStringLiteral("Claude does not answer"));
    EXPECT_EQ(check->evidence, QStringLiteral("thinking"));
}

// Codex's call reads no configuration file, so no project's own .codex/ folder is loaded, and
// gets the user's settings back from the installed engine's reader.
TEST(SignInProbesTest, CodexTakesTheUsersSettingsAndNoProjectsOwn)
{
    const EngineCopy engine;
    FakeTools tools;
    const QString args = makeTempDir(QStringLiteral("probe-args")) + QStringLiteral("/args");
    tools.add(QStringLiteral("codex"), QStringLiteral("printf '%s\\n' \"$@\" > '") + args + QStringLiteral("'\nprintf 'ok\\n'"));
    const auto check = askLive(false, tools, std::chrono::seconds(30), {{QStringLiteral("CODEX_HOME"), codexHomeWithUserConfig()}});
    ASSERT_TRUE(check);
    EXPECT_EQ(check->titleKey, QStringLiteral("Codex answers"));
    EXPECT_TRUE(startsWithTheUsersSettings(QString::fromUtf8(readFile(args)), QStringLiteral("--sandbox")));
}

TEST(SignInProbesTest, CodexIsReadyOnAnyAnswerAndSaysWhyOtherwise)
{
    struct Case {
        const char* body;
        const char* title;
    };
    const Case cases[] = {
        {"printf 'Sure: ok\\n'", "Codex answers"},
        {"exit 0", "Codex does not answer"},
        {"printf 'Error: Not logged in. Run codex login\\n'; exit 1", "Codex is not signed in"},
        {"printf 'error: 401 Unauthorized, OPENAI_API_KEY=sk-proj-abcdefghij0123 and bearer ghp_abcdefghij0123456789\\n'; exit 1",
         "Codex is not signed in"},
    };
    FakeTools tools;
    for (const Case& c : cases) {
        tools.add(QStringLiteral("codex"), QString::fromUtf8(c.body));
        const auto check = askLive(false, tools, std::chrono::seconds(30));
        ASSERT_TRUE(check) << c.body;
        EXPECT_EQ(check->id, QStringLiteral("codex-auth"));
        EXPECT_EQ(check->titleKey, QString::fromUtf8(c.title)) << c.body;
        for (const char* secret : {"sk-", "ghp_"})
            EXPECT_FALSE(check->evidence.value_or(QString()).contains(QString::fromLatin1(secret))) << c.body;
    }
}

TEST(SignInProbesTest, VerdictsOnFinishedCalls)
{
    CommandResult notLaunched;
    notLaunched.stderr = QStringLiteral("failed to launch: No such file or directory\n");
    const PreflightCheck claude = SignInProbes::claudeVerdict(notLaunched);
    EXPECT_EQ(claude.titleKey, QStringLiteral("Claude could not be asked"));
    EXPECT_EQ(claude.evidence, QStringLiteral("failed to launch: No such file or directory"));
    EXPECT_EQ(SignInProbes::codexVerdict(notLaunched).titleKey, QStringLiteral("Codex could not be asked"));

    CommandResult longFailure{QString(300, QLatin1Char('x')), QString(), 1, true, CommandEnd::exited()};
    EXPECT_EQ(SignInProbes::claudeVerdict(longFailure).evidence->size(), 200);
    // Hidden first, then cut: a key across the cut would keep a head too short to look like one.
    CommandResult keyAcross{QStringLiteral("API Error: 401 ") + QString(180, u'.') + QStringLiteral(" sk-ant-api03-abcdefghij0123456789"),
                            QString(), 1, true, CommandEnd::exited()};
    const QString across = SignInProbes::claudeVerdict(keyAcross).evidence.value_or(QString());
    EXPECT_FALSE(across.contains(QStringLiteral("sk"))) << across.toStdString();
    EXPECT_TRUE(across.endsWith(QStringLiteral(". •••"))) << across.toStdString();

    // Nothing on standard output: the error stream is the failure text.
    CommandResult onlyErrors{QString(), QStringLiteral("not logged in"), 1, true, CommandEnd::exited()};
    EXPECT_EQ(SignInProbes::codexVerdict(onlyErrors).titleKey, QStringLiteral("Codex is not signed in"));
    EXPECT_EQ(SignInProbes::codexVerdict(onlyErrors).evidence, QStringLiteral("not logged in"));
}
