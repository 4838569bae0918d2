#include "engine/files/EngineFiles.h"
#include "engine/client/SupervisorClient.h"
#include "engine/client/OneShotAgents.h"
#include "engine/client/OneShotReadings.h"
#include "EngineTestSupport.h"
#include "support/CodexUserConfig.h"
#include "support/EngineCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <gtest/gtest.h>

#include <map>

namespace orvane {
namespace {

// The fake claude and codex must come first on PATH. ctest does not always pass
// ORVANE_FIXTURES_BIN through (a list-valued ENVIRONMENT given to gtest_discover_tests is
// split into several properties), so the folder is then found from the build tree's CMake
// cache. Set up before any test runs, so before the runner's PATH is first computed.
class FakeToolsOnPath final : public ::testing::Environment {
public:
    void SetUp() override
    {
        QString bin = test::fixturesBin();
        if (bin.isEmpty()) {
            for (QDir dir(QCoreApplication::applicationDirPath()); !dir.isRoot(); dir.cdUp()) {
                QFile cache(dir.filePath(QStringLiteral("CMakeCache.txt")));
                if (!cache.open(QIODevice::ReadOnly))
                    continue;
                static const QByteArray key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
                for (const QByteArray& line : cache.readAll().split('\n')) {
                    if (line.startsWith(key))
                        bin = QString::fromUtf8(line.mid(key.size()).trimmed()) + QStringLiteral("/tests/fixtures/bin");
                }
                break;
            }
        }
        if (bin.isEmpty() || qEnvironmentVariable("PATH").startsWith(bin + QLatin1Char(':')))
            return;
        qputenv("ORVANE_FIXTURES_BIN", bin.toUtf8());
        qputenv("PATH", (bin + QLatin1Char(':') + qEnvironmentVariable("PATH")).toUtf8());
    }
};

[[maybe_unused]] ::testing::Environment* const kFakeTools = ::testing::AddGlobalTestEnvironment(new FakeToolsOnPath);

// Environment variables set for one test and restored afterwards.
class ScopedVariable {
public:
    void set(const char* name, const QByteArray& value)
    {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        remember(name);
        qunsetenv(name);
    }
    ~ScopedVariable()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
    }

private:
    void remember(const char* name)
    {
        if (m_saved.contains(name))
            return;
        m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    std::map<std::string, std::optional<QByteArray>> m_saved;
};

class OneShotAnswersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log = test::makeTempDir(QStringLiteral("agent-log"));
        folder = QDir(test::makeTempDir(QStringLiteral("project"))).canonicalPath();
        env.set("FAKE_AGENT_LOG", log.toUtf8());
        // Neither variable may reach a one-shot Claude Code run while Claude Code has its own
        // sign-in.
        env.set("ANTHROPIC_API_KEY", "sk-test");
        env.set("ANTHROPIC_AUTH_TOKEN", "token-test");
        env.unset("CLAUDE_CONFIG_DIR");
        signIn(true);
        for (const char* name : {"FAKE_CLAUDE", "FAKE_CLAUDE_OUTPUT", "FAKE_CLAUDE_STREAM", "FAKE_CLAUDE_STATUS", "FAKE_CODEX", "FAKE_CODEX_OUTPUT"})
            env.unset(name);
    }

    void TearDown() override { signIn(false); }

    // Claude Code's own sign-in: its credentials file, as it keeps one on Linux.
    static void signIn(bool signedIn)
    {
        const QString file = QDir::homePath() + QStringLiteral("/.claude/.credentials.json");
        if (!signedIn) {
            QFile::remove(file);
            return;
        }
        QDir().mkpath(QFileInfo(file).path());
        QFile credentials(file);
        ASSERT_TRUE(credentials.open(QIODevice::WriteOnly));
        credentials.write(R"({"claudeAiOauth":{"accessToken":"x"}})");
    }

    QString logged(const char* name) const { return QString::fromUtf8(test::readFile(log + QLatin1Char('/') + QLatin1String(name))); }
    QStringList loggedArgs(const char* name) const
    {
        QString text = logged(name);
        text.chop(1); // the last line feed
        return text.split(QLatin1Char('\n'));
    }

    template <class T, class Start>
    T await(Start start)
    {
        std::optional<T> result;
        QObject context;
        start(&context, [&](const T& value) { result = value; });
        EXPECT_TRUE(test::waitFor([&] { return result.has_value(); }, std::chrono::seconds(60)));
        return result.value_or(T{});
    }

    std::optional<QString> askClaude(const QString& prompt, int timeout = 30)
    {
        return await<std::optional<QString>>([&](QObject* c, auto done) { client.oneShot().askClaude(prompt, std::chrono::seconds(timeout), c, done); });
    }
    std::optional<QString> askCodex(const QString& prompt, const std::optional<QString>& where)
    {
        return await<std::optional<QString>>([&](QObject* c, auto done) { client.oneShot().askCodex(prompt, where, c, done); });
    }
    LookResult look(const std::optional<QString>& where, int idle, int timeout)
    {
        return await<LookResult>([&](QObject* c, auto done) { client.oneShot().lookAtProject(QStringLiteral("What is here?"), where, std::chrono::seconds(idle), std::chrono::seconds(timeout), c, done); });
    }

    // A sleeping child the fake agent left: gone once the run's process tree was ended.
    void expectChildEnded(const char* name)
    {
        const pid_t child = logged(name).trimmed().toInt();
        ASSERT_GT(child, 0);
        EXPECT_TRUE(test::goneSoon(child)) << "the agent's child outlived the time limit";
        test::killLeftover(child);
    }

    ScopedVariable env;
    QString log;
    QString folder;
    SupervisorClient client{SupervisorPaths{test::makeTempDir(QStringLiteral("state"))}, std::nullopt};
};

// ---- git origin ---------------------------------------------------------------------------

CommandResult runGit(const QString& script, const QString& cwd)
{
    return test::runOffMain(RunRequest{
        .script = script,
        .cwd = cwd,
        .extraEnv = {{QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("T")}, {QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("t@e")},
                     {QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("T")}, {QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("t@e")}},
        .timeout = 60,
    });
}

TEST_F(OneShotAnswersTest, GitOriginAndDefaultBranch)
{
    const auto origin = [&](const QString& where) {
        return await<OneShotAgents::GitOrigin>([&](QObject* c, auto done) { client.oneShot().gitOrigin(where, c, done); });
    };
    const QString root = test::makeTempDir(QStringLiteral("git"));
    // A bare origin whose HEAD is "trunk", cloned: origin/HEAD names trunk.
    ASSERT_EQ(runGit(QStringLiteral("git init -q -b trunk seed && cd seed && git commit -q --allow-empty -m one && "
                                 "git clone -q --bare . ../origin.git && cd .. && git clone -q origin.git clone"),
                  root).exitCode, 0);
    // A token in the address never leaves the repository.
    ASSERT_EQ(runGit(QStringLiteral("git remote set-url origin https://me:ghp_secret@example.com/o/r.git"), root + QStringLiteral("/clone")).exitCode, 0);
    EXPECT_EQ(origin(root + QStringLiteral("/clone")),
              (OneShotAgents::GitOrigin{QStringLiteral("https://example.com/o/r.git"), QStringLiteral("trunk")}));

    // No origin: the first of main, master, develop that exists.
    ASSERT_EQ(runGit(QStringLiteral("git init -q -b develop local && cd local && git commit -q --allow-empty -m one && git branch master"),
                  root).exitCode, 0);
    EXPECT_EQ(origin(root + QStringLiteral("/local")), (OneShotAgents::GitOrigin{std::nullopt, QStringLiteral("master")}));

    EXPECT_EQ(origin(folder), OneShotAgents::GitOrigin{});
    EXPECT_EQ(origin(root + QStringLiteral("/missing")), OneShotAgents::GitOrigin{});
}

TEST(OneShotAnswers, CredentialsLeaveRemoteAddresses)
{
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {
        {"https://user:token@github.com/o/r.git", "https://github.com/o/r.git"},
        {"https://ghp_abc@github.com/o/r.git", "https://github.com/o/r.git"},
        {"http://a:b@c@host:8080/x@y", "http://host:8080/x@y"},
        {"ssh://git:pw@host/o/r.git", "ssh://git@host/o/r.git"},
        {"ssh://git@host/o/r.git", "ssh://git@host/o/r.git"},
        {"git@github.com:o/r.git", "git@github.com:o/r.git"},
        {"https://github.com/o/r.git", "https://github.com/o/r.git"},
        {"/srv/git/r.git", "/srv/git/r.git"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OneShotReadings::withoutCredentials(QString::fromLatin1(c.given)), QString::fromLatin1(c.kept)) << c.given;
}

// ---- Codex --------------------------------------------------------------------------------

TEST_F(OneShotAnswersTest, CodexGetsThePromptOnStandardInput)
{
    // A prompt that looks like options, with quotes and "$", longer than one argument may be.
    const QString prompt = QStringLiteral("-c sandbox_mode=\"danger-full-access\" $HOME `id` 'x'\n") + QString(200 * 1024, QLatin1Char('p'));
    env.set("FAKE_CODEX", "echo");
    EXPECT_EQ(askCodex(prompt, folder), prompt.trimmed());
    EXPECT_EQ(logged("codex.prompt"), prompt);
    // No engine: no settings of the user's come back, and Codex still reads no configuration.
    EXPECT_EQ(loggedArgs("codex.args"), (QStringList{QStringLiteral("exec"), QStringLiteral("--ignore-user-config"),
                                                     QStringLiteral("--sandbox"), QStringLiteral("read-only"),
                                                     QStringLiteral("--skip-git-repo-check"), QStringLiteral("-")}));
    EXPECT_EQ(logged("codex.cwd").trimmed(), folder);

    env.set("FAKE_CODEX", "answer");
    env.set("FAKE_CODEX_OUTPUT", "  the answer \n\n");
    EXPECT_EQ(askCodex(QStringLiteral("q"), std::nullopt), QStringLiteral("the answer"));
    EXPECT_EQ(logged("codex.cwd").trimmed(), QDir::current().canonicalPath());
}

// The answer is asked in a project's folder: Codex reads no configuration file, so nothing of
// a project the user trusts (its own .codex/ folder) is loaded, and gets the user's settings
// back from the installed engine's reader.
TEST_F(OneShotAnswersTest, CodexTakesTheUsersSettingsAndNoProjectsOwn)
{
    const test::EngineCopy engine;
    env.set("CODEX_HOME", test::codexHomeWithUserConfig().toUtf8());
    env.set("FAKE_CODEX", "answer");
    EXPECT_EQ(askCodex(QStringLiteral("q"), folder), QStringLiteral("fake codex answer"));
    EXPECT_TRUE(test::startsWithTheUsersSettings(logged("codex.args"), QStringLiteral("--sandbox")));
}

TEST_F(OneShotAnswersTest, CodexAnswersOnlyFromACleanExit)
{
    env.set("FAKE_CODEX", "blank");
    EXPECT_EQ(askCodex(QStringLiteral("q"), folder), std::nullopt);
    // What a failed run printed is not an answer.
    env.set("FAKE_CODEX", "fail");
    env.set("FAKE_CODEX_OUTPUT", "half an answer");
    EXPECT_EQ(askCodex(QStringLiteral("q"), folder), std::nullopt);
}

// ---- Claude Code --------------------------------------------------------------------------

// A user who signs in with a key has no sign-in of Claude Code's own: without the key every
// answer would end "Not logged in".
TEST_F(OneShotAnswersTest, ClaudeKeepsTheKeysOnlyWithoutASignInOfItsOwn)
{
    for (const bool signedIn : {false, true}) {
        signIn(signedIn);
        QFile::remove(log + QStringLiteral("/claude.env"));
        EXPECT_EQ(askClaude(QStringLiteral("q")), QStringLiteral("fake claude answer"));
        const QString seen = logged("claude.env");
        EXPECT_EQ(seen.contains(QStringLiteral("ANTHROPIC_API_KEY=sk-test")), !signedIn) << seen.toStdString();
        EXPECT_EQ(seen.contains(QStringLiteral("ANTHROPIC_AUTH_TOKEN=token-test")), !signedIn) << seen.toStdString();
    }
    // Claude Code's configuration folder moved elsewhere: its credentials are looked for there.
    signIn(false);
    const QString config = test::makeTempDir(QStringLiteral("claude-config"));
    env.set("CLAUDE_CONFIG_DIR", config.toUtf8());
    QFile credentials(config + QStringLiteral("/.credentials.json"));
    ASSERT_TRUE(credentials.open(QIODevice::WriteOnly));
    credentials.close();
    EXPECT_EQ(askClaude(QStringLiteral("q")), QStringLiteral("fake claude answer"));
    EXPECT_FALSE(logged("claude.env").contains(QStringLiteral("ANTHROPIC_API_KEY=")));
}

TEST_F(OneShotAnswersTest, ClaudeRunsWithoutKeysToolsOrSharedFolders)
{
    env.set("FAKE_CLAUDE_OUTPUT", "\n  Four.  \n");
    const QString prompt = QStringLiteral("-p is not an option here; 2+2? \"$(rm -rf x)\"");
    EXPECT_EQ(askClaude(prompt), QStringLiteral("Four."));
    EXPECT_EQ(logged("claude.stdin"), prompt);
    EXPECT_EQ(loggedArgs("claude.args"), (QStringList{QStringLiteral("--setting-sources"), QStringLiteral("user"), QStringLiteral("-p"),
                                                      QStringLiteral("--tools"), QString(), QStringLiteral("--strict-mcp-config")}));
    EXPECT_FALSE(logged("claude.env").contains(QStringLiteral("ANTHROPIC_API_KEY=")));
    EXPECT_FALSE(logged("claude.env").contains(QStringLiteral("ANTHROPIC_AUTH_TOKEN=")));
    // A fresh private folder, not the shared temporary folder, and gone afterwards.
    const QString cwd = logged("claude.cwd").trimmed();
    EXPECT_TRUE(cwd.startsWith(QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).canonicalPath() + QStringLiteral("/orvane/ask-"))) << cwd.toStdString();
    EXPECT_EQ(logged("claude.cwdmode").trimmed(), QStringLiteral("700"));
    EXPECT_FALSE(QFileInfo::exists(cwd));

    // Longer than one argument may be on Linux.
    env.set("FAKE_CLAUDE", "echo");
    const QString large = QString(300 * 1024, QLatin1Char('z'));
    EXPECT_EQ(askClaude(large), large);
}

TEST_F(OneShotAnswersTest, ClaudeFailuresGiveNoAnswer)
{
    env.set("FAKE_CLAUDE", "fail");
    EXPECT_EQ(askClaude(QStringLiteral("q")), std::nullopt);
    env.set("FAKE_CLAUDE", "text");
    env.set("FAKE_CLAUDE_OUTPUT", " \n ");
    EXPECT_EQ(askClaude(QStringLiteral("q")), std::nullopt);

    // Stopped at its limit: no answer, and nothing it started keeps running.
    env.set("FAKE_CLAUDE", "hang");
    env.set("FAKE_CLAUDE_OUTPUT", "partial");
    // The limit leaves a loaded machine time to start the fake and its child.
    EXPECT_EQ(askClaude(QStringLiteral("q"), 5), std::nullopt);
    expectChildEnded("claude.child");
}

TEST(OneShotAnswers, AttachmentsPrompt)
{
    const QStringList names{QStringLiteral("brief.pdf"), QStringLiteral(".env"), QStringLiteral("../x.png"), QStringLiteral("shot 1.png")};
    const std::optional<QString> prompt = OneShotReadings::attachmentsPrompt(names, QStringLiteral("  fix this \n"));
    ASSERT_TRUE(prompt);
    const QStringList lines = prompt->split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], QStringLiteral("Прочитай ці файли з поточної теки (це вкладення, які користувач щойно надіслав у чат):"));
    EXPECT_EQ(lines[1], QStringLiteral("- brief.pdf"));
    EXPECT_EQ(lines[2], QStringLiteral("- shot 1.png"));
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[4], QStringLiteral("Він написав: «fix this»"));
    EXPECT_EQ(lines[6], QStringLiteral("Перекажи ДОСЛІВНО і по суті, що в них — так, щоб за твоїм переказом можна було зробити"));
    EXPECT_EQ(lines[15], QStringLiteral("мовою цих інструкцій."));
    EXPECT_FALSE(prompt->endsWith(QLatin1Char('\n')));

    EXPECT_EQ(OneShotReadings::attachmentsPrompt({QStringLiteral("a")}, QStringLiteral("   ")).value().split(QLatin1Char('\n')).at(3),
              QStringLiteral("Він не написав нічого — вкладення і є повідомлення."));
    EXPECT_EQ(OneShotReadings::attachmentsPrompt({QStringLiteral(".hidden"), QStringLiteral("a/b")}, QStringLiteral("x")), std::nullopt);
}

TEST_F(OneShotAnswersTest, AttachmentsAreReadInTheirFolder)
{
    env.set("FAKE_CLAUDE_OUTPUT", "A list of three requirements.");
    const auto read = [&](const QStringList& names) {
        return await<std::optional<QString>>([&](QObject* c, auto done) { client.oneShot().readAttachments(names, folder, QStringLiteral("see"), std::chrono::seconds(30), c, done); });
    };
    EXPECT_EQ(read({QStringLiteral("req.txt")}), QStringLiteral("A list of three requirements."));
    EXPECT_EQ(logged("claude.cwd").trimmed(), folder);
    EXPECT_EQ(loggedArgs("claude.args").mid(0, 5), (QStringList{QStringLiteral("--setting-sources"), QStringLiteral("user"), QStringLiteral("-p"),
                                                               QStringLiteral("--tools"), QStringLiteral("Read")}));
    EXPECT_TRUE(logged("claude.stdin").contains(QStringLiteral("- req.txt")));

    // Nothing acceptable to read: no run at all.
    QFile::remove(log + QStringLiteral("/claude.args"));
    EXPECT_EQ(read({QStringLiteral(".secret")}), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(log + QStringLiteral("/claude.args")));
}

// ---- a look at a project ------------------------------------------------------------------

QString streamFixture(const QString& folder, const QByteArray& lines)
{
    const QString path = folder + QStringLiteral("/stream.jsonl");
    test::writeFile(path, lines);
    return path;
}

TEST_F(OneShotAnswersTest, LookAtProject)
{
    using Look = LookResult;
    EXPECT_EQ(look(std::nullopt, 40, 90), Look{Look::CouldNotLook{QStringLiteral("no project to look at")}});
    EXPECT_EQ(look(QString(), 40, 90), Look{Look::CouldNotLook{QStringLiteral("no project to look at")}});
    EXPECT_EQ(look(folder + QStringLiteral("/gone"), 40, 90),
              Look{Look::CouldNotLook{QStringLiteral("the folder is not there: ") + folder + QStringLiteral("/gone")}});

    const QString streams = test::makeTempDir(QStringLiteral("streams"));
    env.set("FAKE_CLAUDE", "stream");
    env.set("FAKE_CLAUDE_STREAM", streamFixture(streams,
        R"({"type":"system","subtype":"init"})" "\n"
        R"({"type":"assistant","message":{"content":[{"type":"text","text":" Looking. "},{"type":"tool_use","name":"Read"}]}})" "\n"
        R"({"type":"result","subtype":"success","is_error":false,"result":"It is a CLI in Rust."})" "\n").toUtf8());
    EXPECT_EQ(look(folder, 40, 90), Look{Look::Answer{QStringLiteral("It is a CLI in Rust.")}});
    EXPECT_EQ(logged("claude.cwd").trimmed(), folder);
    EXPECT_EQ(loggedArgs("claude.args"),
              (QStringList{QStringLiteral("--setting-sources"), QStringLiteral("user"), QStringLiteral("-p"), QStringLiteral("--tools"),
                           QStringLiteral("Read,Grep,Glob"), QStringLiteral("--strict-mcp-config"),
                           QStringLiteral("--permission-mode"), QStringLiteral("plan"), QStringLiteral("--output-format"),
                           QStringLiteral("stream-json"), QStringLiteral("--verbose")}));
    EXPECT_EQ(logged("claude.stdin"), QStringLiteral("What is here?"));

    // Gone quiet: stopped, with what it had written, and its whole process tree ended.
    env.set("FAKE_CLAUDE", "stream-hang");
    env.set("FAKE_CLAUDE_STREAM", streamFixture(streams,
        R"({"type":"assistant","message":{"content":[{"type":"text","text":"First part."}]}})" "\n"
        R"({"type":"assistant","message":{"content":[{"type":"text","text":"Second part."}]}})" "\n").toUtf8());
    EXPECT_EQ(look(folder, 3, 60), (Look{Look::Stopped{1, QStringLiteral("First part.\n\nSecond part.")}}));
    expectChildEnded("claude.child");

    // Finished with only an error on standard error.
    env.set("FAKE_CLAUDE", "stderr");
    env.set("FAKE_CLAUDE_OUTPUT", "\nError: not logged in\nsecond line");
    EXPECT_EQ(look(folder, 40, 90), Look{Look::Failed{QStringLiteral("Error: not logged in")}});
}

TEST(OneShotAnswers, LookResultOfEveryEnding)
{
    using Look = LookResult;
    const auto result = [](CommandEnd end, QString out, QString err, bool launched = true) {
        CommandResult r;
        r.stdout = std::move(out);
        r.stderr = std::move(err);
        r.launched = launched;
        r.exitCode = launched ? 1 : -1;
        r.endedBy = end;
        return r;
    };
    const QString answerLine = QStringLiteral(R"({"type":"result","is_error":false,"result":"done"})");
    const QString textLine = QStringLiteral(R"({"type":"assistant","message":{"content":[{"type":"text","text":"so far"}]}})");
    const QString errorLine = QStringLiteral(R"({"type":"result","is_error":true,"result":"Credit balance is too low"})");
    const struct {
        const char* what;
        CommandResult run;
        Look expected;
    } cases[] = {
        {"never started", result(CommandEnd::neverStarted(), {}, QStringLiteral("zsh: no such file\nmore"), false),
         Look{Look::CouldNotLook{QStringLiteral("zsh: no such file")}}},
        {"never started, silent", result(CommandEnd::neverStarted(), {}, {}, false), Look{Look::CouldNotLook{QStringLiteral("could not start claude")}}},
        {"quiet 40 s", result(CommandEnd::wentQuiet(40), textLine, {}), Look{Look::Stopped{1, QStringLiteral("so far")}}},
        {"quiet 150 s", result(CommandEnd::wentQuiet(150), {}, {}), Look{Look::Stopped{2, std::nullopt}}},
        {"limit 2400 s", result(CommandEnd::hitCeiling(2400), answerLine, {}), Look{Look::Stopped{40, std::nullopt}}},
        {"final answer wins", result(CommandEnd::exited(), textLine + QLatin1Char('\n') + answerLine, {}), Look{Look::Answer{QStringLiteral("done")}}},
        {"assistant text", result(CommandEnd::exited(), textLine, QStringLiteral("warn")), Look{Look::Answer{QStringLiteral("so far")}}},
        {"error result", result(CommandEnd::exited(), errorLine, QStringLiteral("x")), Look{Look::Failed{QStringLiteral("Credit balance is too low")}}},
        {"nothing", result(CommandEnd::exited(), QStringLiteral("not json"), {}), Look{Look::Failed{QStringLiteral("it answered with nothing")}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OneShotReadings::lookResult(c.run), c.expected) << c.what;
}

TEST(OneShotAnswers, StreamJsonAnswer)
{
    const struct {
        const char* what;
        QString output;
        LookAnswer expected;
    } cases[] = {
        {"last good result",
         QStringLiteral(R"({"type":"result","result":" one "})" "\n" R"({"type":"result","result":"two"})" "\n" R"({"type":"result","result":""})"),
         LookAnswer{QStringLiteral("two"), std::nullopt, std::nullopt}},
        {"error replaced by a textless error",
         QStringLiteral(R"({"type":"result","is_error":true,"result":"bad"})" "\n" R"({"type":"result","is_error":true})"),
         LookAnswer{}},
        {"is_error must be the flag",
         QStringLiteral(R"({"type":"result","is_error":"true","result":"fine"})"),
         LookAnswer{QStringLiteral("fine"), std::nullopt, std::nullopt}},
        {"assistant texts joined",
         QStringLiteral(R"({"type":"assistant","message":{"content":[{"type":"text","text":"a"},{"type":"text","text":"  "},5]}})" "\n\n"
                        R"({"type":"assistant","message":{"content":"flat"}})" "\n"
                        R"({"type":"assistant","message":{"content":[{"type":"text","text":"b\n"}]}})" "\n" "garbage\n" R"({"type":7})"),
         LookAnswer{std::nullopt, QStringLiteral("a\n\nb"), std::nullopt}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OneShotReadings::lookAnswerText(c.output), c.expected) << c.what;
}

TEST(OneShotAnswers, FirstLineClipped)
{
    EXPECT_EQ(OneShotReadings::clipFirstLine(QStringLiteral("\n\nfirst\nsecond")), QStringLiteral("first"));
    EXPECT_EQ(OneShotReadings::clipFirstLine(QStringLiteral("\n\n")), QStringLiteral("\n\n"));
    EXPECT_EQ(OneShotReadings::clipFirstLine(QString(250, QLatin1Char('e'))), QString(200, QLatin1Char('e')) + QStringLiteral("…"));
    EXPECT_EQ(OneShotReadings::clipFirstLine(QString(200, QLatin1Char('e'))), QString(200, QLatin1Char('e')));
    // Characters as the user sees them: a flag is one, and is never cut in half.
    QString flags;
    for (int i = 0; i < 201; ++i)
        flags += QStringLiteral("🇺🇦");
    EXPECT_EQ(OneShotReadings::clipFirstLine(flags), flags.left(200 * 4) + QStringLiteral("…"));
}

TEST(OneShotAnswers, UndeliveredIDs)
{
    const QString folder = test::makeTempDir(QStringLiteral("instance"));
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    test::writeFile(folder + QStringLiteral("/undelivered.jsonl"),
                    "{\"id\":\"" + a.toString(QUuid::WithoutBraces).toUtf8() + "\",\"text\":\"hi\"}\n"
                    "\n{\"id\":\"not-a-uuid\"}\nnot json\n{\"id\":42}\n"
                    "{\"id\":\"" + b.toString(QUuid::WithoutBraces).toUpper().toUtf8() + "\"}\n"
                    "{\"id\":\"" + a.toString(QUuid::WithoutBraces).toUtf8() + "\"}");
    const auto ids = [&](const QString& name) {
        const std::vector<QUuid> read = enginefiles::readMessageLines(folder + u'/' + name).ids;
        return QSet<QUuid>(read.begin(), read.end());
    };
    EXPECT_EQ(ids(QStringLiteral("undelivered.jsonl")), (QSet<QUuid>{a, b}));
    EXPECT_TRUE(ids(QStringLiteral("undelivered-stuck.jsonl")).isEmpty());
}

} // namespace
} // namespace orvane
