/*
 * Checks how a request becomes Codex's command line and environment, and how a running turn
 * becomes an Outcome. The argument tests call static functions and start nothing. The fixture's
 * tests write a script of JSON events and "@" instructions to a file, hand its path to a fake
 * Codex through the environment, and start the turn with runTurn. Reports collect in progress
 * while the turn runs, and the outcome comes last through a callback. The fake leaves its prompt,
 * arguments, folder and child process ids as files in the log folder, which the tests read once
 * the turn is over.
 */
#include "agents/codex/CodexChatRunner.h"
#include "support/CodexUserConfig.h"
#include "support/LogCapture.h"

#include "CodexTestSupport.h"

#include <QDir>
#include <QFile>
#include <QObject>

#include <gtest/gtest.h>

#include <csignal>

namespace orvane::test {
namespace codexrunner {

using namespace std::chrono_literals;
using codex::processGone;
using codex::SteppedClock;
using Outcome = CodexChatRunner::Outcome;

// The fixed start of the expected argument lists. The approval policy carries its own double
// quotes because the value after -c is written as TOML, where a string needs them.
const QString kHead = u("--sandbox workspace-write --skip-git-repo-check -c approval_policy=\"never\"");

TEST(CodexChatRunnerArguments, FollowTheRequest)
{
    struct Case {
        const char* name;
        CodexTurnRequest request;
        QString expected; // joined by blanks after the fixed head
    };
    CodexTurnRequest roots;
    // Paths end up inside a TOML array, so a blank needs nothing but quotes and backslashes must
    // be escaped: /x"y\z has to come out as "/x\"y\\z". Without the escape the quote would end the
    // string early and the rest would be read as configuration.
    roots.writableRoots = {u("/tmp/a b"), u("/x\"y\\z")};
    roots.effort = u("high");
    CodexTurnRequest model;
    // Blanks and line ends around a model name are trimmed, so this one still yields -m
    // gpt-5-codex. The thread adds resume before --json and puts its id between -- and the final
    // dash.
    model.model = u("  gpt-5-codex \n");
    model.threadID = u("019a-thread");
    CodexTurnRequest badModel;
    // A blank inside the name cannot be trimmed away, so the whole -m option is left out rather
    // than passing a broken name. The effort tries to close its quote and add a second -c option;
    // it is no known word, so medium replaces it and nothing of it reaches the command line.
    badModel.model = u("gpt 5");
    badModel.threadID = u("");
    badModel.effort = u("high\" -c sandbox_mode=\"danger-full-access");
    CodexTurnRequest dashModel;
    dashModel.model = u("-c");
    const Case cases[] = {
        {"plain", {}, u(" -c model_reasoning_effort=\"medium\" --json -- -")},
        {"roots", roots,
         u(" -c sandbox_workspace_write.writable_roots=[\"/tmp/a b\",\"/x\\\"y\\\\z\"] -c model_reasoning_effort=\"high\" --json -- -")},
        {"model and thread", model, u(" -c model_reasoning_effort=\"medium\" -m gpt-5-codex resume --json -- 019a-thread -")},
        {"unusable model, empty thread, forged effort", badModel, u(" -c model_reasoning_effort=\"medium\" --json -- -")},
        {"model that reads as an option", dashModel, u(" -c model_reasoning_effort=\"medium\" --json -- -")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodexChatRunner::arguments(c.request).join(QLatin1Char(' ')), kHead + c.expected) << c.name;
}

TEST(CodexChatRunnerArguments, ValuesStayOutOfTheArguments)
{
    CodexTurnRequest request;
    request.prompt = u("-c looks like an option");
    request.path = u("/only/here");
    // Only names that isVariableName accepts get through: lower, 9LIVES and A=B are dropped, while
    // _OK_2 stays. PATH is given twice, here and as request.path, and the entry in the environment
    // takes precedence.
    request.environment = {{u("API_TOKEN"), u("s3cret \"quoted\" \\ and\nnewline")},
                           {u("PATH"), u("/wins")},
                           {u("lower"), u("x")},
                           {u("9LIVES"), u("x")},
                           {u("A=B"), u("x")},
                           {u("_OK_2"), u("y")}};
    // Arguments can be seen by other processes of the machine in its process list, so neither the
    // variables' values nor the prompt may appear there. The values travel in the child's
    // environment instead, which the second half checks.
    const QString joined = CodexChatRunner::arguments(request).join(QLatin1Char('\n'));
    EXPECT_FALSE(joined.contains(u("s3cret")));
    EXPECT_FALSE(joined.contains(u("shell_environment_policy")));
    EXPECT_FALSE(joined.contains(u("looks like an option")));
    const std::map<QString, QString> env = CodexChatRunner::childEnvironment(request);
    const std::map<QString, QString> expected{
        {u("API_TOKEN"), u("s3cret \"quoted\" \\ and\nnewline")}, {u("PATH"), u("/wins")}, {u("_OK_2"), u("y")}};
    EXPECT_EQ(env, expected);
}

TEST(CodexChatRunnerArguments, TomlAndEffortAndNames)
{
    EXPECT_EQ(CodexChatRunner::tomlBasicString(u("a\tb\nc\rd\"e\\f\x01g\x7fh\x1fé")),
              u("\"a\\tb\\nc\\rd\\\"e\\\\f\\u0001g\\u007Fh\\u001Fé\""));
    for (const char* word : {"low", "medium", "high", "xhigh", "minimal", "none", "max", "ultra"})
        EXPECT_EQ(CodexChatRunner::checkedEffort(u(word)), u(word));
    // The comparison is exact: a capital letter or a trailing quote is enough to fall back to
    // medium. auto falls back too, since it is a choice of the catalogue's menu and not a level
    // that this function lets through.
    for (const char* word : {"", "High", "turbo", "medium\"", "auto"})
        EXPECT_EQ(CodexChatRunner::checkedEffort(u(word)), u("medium")) << word;
    for (const char* name : {"A", "_", "PATH", "OPENAI_API_KEY", "X9"})
        EXPECT_TRUE(CodexChatRunner::isVariableName(u(name))) << name;
    // Accepted names are made of ASCII capitals, digits and underscores and do not start with a
    // digit. A name holding = must fail, because the environment separates name and value at that
    // sign.
    for (const char* name : {"", "9X", "a", "A-B", "A B", "A=B", "É"})
        EXPECT_FALSE(CodexChatRunner::isVariableName(u(name))) << name;
}

class CodexChatRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two folders keep the turn's working folder apart from what the test and the fake write,
        // so a check on the chat folder sees only what the turn itself put there.
        chat = makeTempDir(u("chat"));
        log = makeTempDir(u("log"));
    }

    // Builds a request that makes the fake play the given script. The script lands in the same
    // events.txt each time, so a request has to be run before the next one is built in the same
    // test. Callers that change the environment add to the map; replacing it would lose the
    // entries that steer the fake.
    CodexTurnRequest request(const QString& script)
    {
        const QString file = log + u("/events.txt");
        writeFile(file, script.toUtf8());
        CodexTurnRequest r;
        r.prompt = u("hello");
        r.cwd = chat;
        r.environment = {{u("FAKE_CODEX"), u("events")}, {u("FAKE_CODEX_EVENTS_FILE"), file}, {u("FAKE_AGENT_LOG"), log}};
        r.onProgress = [this](const std::vector<ConversationBlock>& blocks) { progress.push_back(blocks); };
        return r;
    }

    // Runs one turn and blocks until its outcome has come. On a timeout the expectation fails and
    // an empty Outcome is returned, so the caller's own checks run on without reading an empty
    // optional. An outcome that arrives before runTurn returns is caught as well, since it is
    // stored before the wait begins.
    Outcome runToEnd(CodexTurnRequest r, CodexChatRunner::Timing timing = {})
    {
        std::optional<Outcome> outcome;
        CodexChatRunner::runTurn(std::move(r), &context, [&](const Outcome& o) { outcome = o; }, timing);
        EXPECT_TRUE(waitFor("the turn's outcome", [&] { return outcome.has_value(); }));
        return outcome.value_or(Outcome{});
    }

    QString chat;
    QString log;
    QObject context;
    // One entry for each call of onProgress, holding the turn's blocks so far and not just the new
    // ones. Tests that run several turns clear it when they depend on what it holds.
    std::vector<std::vector<ConversationBlock>> progress;
};

// A complete successful turn: thread, one message, usage. Its thread id differs from the ids the
// tests ask for, which shows where an outcome's id came from. It ends in a line feed so that
// further script lines can be appended.
const char* const kAnswer = R"({"type":"thread.started","thread_id":"t-new"}
{"type":"turn.started"}
{"type":"item.completed","item":{"id":"m","type":"agent_message","text":"done"}}
{"type":"turn.completed","usage":{"input_tokens":5,"cached_input_tokens":1,"output_tokens":2,"reasoning_output_tokens":1}}
)";

TEST_F(CodexChatRunnerTest, LongPromptGoesOnStandardInput)
{
    CodexTurnRequest r = request(u(kAnswer));
    // Over Linux's 128 KiB limit for one argument, and starting like an option.
    r.prompt = u("--help ") + QString(200 * 1024, QLatin1Char('x')) + u(" ж");
    // The turn asks to resume t-old but the fake announces t-new. The arguments must carry the
    // first and the outcome the second.
    r.threadID = u("t-old");
    r.environment[u("ORVANE_PROBE")] = u("v\"1\\\n2");
    const Outcome outcome = runToEnd(r);
    EXPECT_EQ(outcome.failure, std::nullopt);
    EXPECT_EQ(outcome.threadID, u("t-new"));
    EXPECT_EQ(outcome.usage, (CodexUsage{5, 1, 2, 1}));
    EXPECT_EQ(outcome.exitCode, 0);
    ASSERT_EQ(outcome.blocks.size(), 1u);
    EXPECT_EQ(outcome.blocks[0].text, u("done"));
    // The prompt must arrive whole and unchanged. The Cyrillic letter at its end takes two bytes
    // in UTF-8, so a lost tail or a wrong encoding would show.
    EXPECT_EQ(QString::fromUtf8(readFile(log + u("/codex.prompt"))), r.prompt);
    // Both sides are resolved to canonical paths, as the temporary folder may be reached through a
    // symbolic link and the shell may report either form.
    EXPECT_EQ(QDir(QString::fromUtf8(readFile(log + u("/codex.cwd"))).trimmed()).canonicalPath(), QDir(chat).canonicalPath());
    const QStringList args = QString::fromUtf8(readFile(log + u("/codex.args"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // After -- nothing is read as an option, so the thread id and the final dash are plain
    // arguments; the dash tells Codex to take the prompt from standard input.
    EXPECT_EQ(args.mid(args.size() - 5), (QStringList{u("resume"), u("--json"), u("--"), u("t-old"), u("-")}));
    // The final call carries the outcome's blocks.
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(progress.back() == outcome.blocks);
}

// The engine's notes of the project's Claude Code settings come before Codex writes and after it
// ended, in the turn's folder, naming every folder the sandbox may write; the turn's answer is
// Codex's. A settle that fails stops nothing; a note that fails stops the turn before Codex
// writes anything, and says why.
TEST_F(CodexChatRunnerTest, TheTurnIsNotedBeforeAndSettledAfter)
{
    const QString requests = log + u("/requests");
    QDir().mkpath(requests);
    struct Case {
        const char* name;
        const char* noteExit;
        bool runs;
    };
    for (const Case& c : {Case{"noted", "0", true}, Case{"the note failed", "1", false}}) {
        // The chat folder is made afresh because the first case leaves settings.json behind, which
        // would make the second case's note report "written" before Codex ran.
        orvane::test::removeTree(chat);
        QDir().mkpath(chat + u("/.claude"));
        QFile::remove(log + u("/around.log"));
        QFile::remove(log + u("/codex.prompt"));
        CodexTurnRequest r = request(u("@write .claude/settings.json {\"hooks\":{}}\n") + u(kAnswer));
        // The second folder does not exist, and the expected note line names only the first: a
        // writable root that is missing is not passed on to the script.
        r.writableRoots = {requests, log + u("/not-there")};
        r.aroundTurn = log + u("/around.sh");
        // The script logs its arguments and whether settings.json exists in the folder given as
        // its second argument. A settle then leaves with 3 at once, so only a note gets as far as
        // noteExit. With noteExit 1 it first prints its reason to standard error, which the test
        // expects as the turn's failure text.
        writeFile(r.aroundTurn, "printf '%s\\n' \"$* $(test -e \"$2/.claude/settings.json\" && echo written || echo unwritten)\" >>\"" +
                                    log.toUtf8() + "/around.log\"\n[ \"$1\" = settle ] && exit 3\n"
                                    "[ " + QByteArray(c.noteExit) + " = 0 ] || echo \"the notes could not be kept\" >&2\nexit " +
                                    QByteArray(c.noteExit) + "\n");
        const Outcome outcome = runToEnd(r);
        if (c.runs) {
            EXPECT_EQ(outcome.failure, std::nullopt) << c.name;
            EXPECT_EQ(outcome.exitCode, 0) << "the settle's own failure is not the turn's";
            EXPECT_EQ(outcome.threadID, u("t-new"));
            EXPECT_EQ(QString::fromUtf8(readFile(log + u("/codex.prompt"))), r.prompt);
            // The order shows in the last words: at the note the file is still unwritten, at the
            // settle it is written. The settle gets the turn's folder alone, without the writable
            // ones.
            EXPECT_EQ(QString::fromUtf8(readFile(log + u("/around.log"))),
                      u("note %1 %2 unwritten\nsettle %1 written\n").arg(chat, requests));
        } else {
            EXPECT_EQ(outcome.failure, u("the notes could not be kept")) << c.name;
            EXPECT_FALSE(QFileInfo::exists(log + u("/codex.prompt"))) << "Codex did not start";
            EXPECT_FALSE(QFileInfo::exists(chat + u("/.claude/settings.json")));
            // Just the note's line is there: after a failed note there is nothing to settle, so
            // the script is not called a second time.
            EXPECT_EQ(QString::fromUtf8(readFile(log + u("/around.log"))), u("note %1 %2 unwritten\n").arg(chat, requests));
        }
    }
}

// The user's configuration file is not read (a project it trusts would have its own .codex/
// folder loaded, tool servers and all) but comes back through the engine's reader as options,
// before the turn's own, and the reader's name does not reach Codex. Without a reader, Codex
// still trusts no project.
TEST_F(CodexChatRunnerTest, TheUsersSettingsComeBackButNotTheProjectsItTrusts)
{
    const QString home = codexHomeWithUserConfig();
    struct Case {
        const char* name;
        bool around;
        bool reader;
    };
    for (const Case& c : {Case{"a turn", false, true}, Case{"a turn noted around", true, true}, Case{"no reader", false, false}}) {
        SCOPED_TRACE(c.name);
        // Both files are removed before each case, so that a turn which writes nothing cannot pass
        // on the files of the one before.
        QFile::remove(log + u("/codex.args"));
        QFile::remove(log + u("/reader"));
        CodexTurnRequest r = request(u(kAnswer));
        r.environment[u("CODEX_HOME")] = home;
        // The fake is a bash script: BASH_ENV has it say whether it sees the reader's name.
        r.environment[u("BASH_ENV")] = log + u("/dump.sh");
        // The form ${NAME-none} prints none only when the variable is unset; one that is set but
        // empty would print nothing. The check therefore proves the name is gone from the
        // environment and not merely blanked.
        writeFile(log + u("/dump.sh"), "printf '%s' \"${ORVANE_CODEX_SETTINGS_READER-none}\" > \"" + log.toUtf8() + "/reader\"\n");
        if (c.reader)
            r.settingsReader = engineCodexReader();
        if (c.around) {
            // With a script around the turn, Codex is started by a longer route, and the reader's
            // name must be removed on that route too.
            r.aroundTurn = log + u("/around.sh");
            writeFile(r.aroundTurn, "exit 0\n");
        }
        const Outcome outcome = runToEnd(r);
        EXPECT_EQ(outcome.failure, std::nullopt);
        EXPECT_TRUE(startsWithTheUsersSettings(QString::fromUtf8(readFile(log + u("/codex.args"))), u("--sandbox"), c.reader));
        EXPECT_EQ(readFile(log + u("/reader")), "none");
    }
}

TEST_F(CodexChatRunnerTest, VariablesReachTheChildUnchanged)
{
    const QString file = log + u("/env.txt");
    CodexTurnRequest r = request(u(kAnswer));
    r.environment[u("ORVANE_PROBE")] = u("v \"1\" \\ \n2");
    // The fake is a bash script: BASH_ENV has it write the value as it sees it.
    r.environment[u("BASH_ENV")] = log + u("/dump.sh");
    // printf '%s' adds no line feed, so the file holds exactly the value and can be compared with
    // it directly, including the blank and the line feed inside it.
    writeFile(log + u("/dump.sh"), "printf '%s' \"$ORVANE_PROBE\" > \"" + file.toUtf8() + "\"\n");
    const Outcome outcome = runToEnd(r);
    EXPECT_EQ(outcome.failure, std::nullopt);
    EXPECT_EQ(QString::fromUtf8(readFile(file)), u("v \"1\" \\ \n2"));
}

// A command's completed line too long to read is dropped and logged; the command does not
// stay running once the turn is over, whether Codex ended the turn or simply exited.
TEST_F(CodexChatRunnerTest, AnOverLongEventLineIsLoggedAndItsCommandSettled)
{
    CodexChatRunner::Timing timing;
    // The limit is lowered to 64 KiB so that the 300 KiB of output below exceed it without a huge
    // script. The started line and the answer stay far under it.
    timing.lineLimit = 64 * 1024;
    // This short line is read, so the command becomes a block in progress. Its completion is the
    // line that gets dropped, which leaves the runner without a result; at the end of the turn the
    // block is set to Unknown, as success or failure cannot be told.
    const QString started = u(R"({"type":"item.started","item":{"id":"c","type":"command_execution","command":"cat big","status":"in_progress"}})");
    const QString completed = u(R"({"type":"item.completed","item":{"id":"c","type":"command_execution","command":"cat big","aggregated_output":")")
        + QString(300 * 1024, u'o') + u(R"(","exit_code":0,"status":"completed"}})");
    const QString answer = u(R"({"type":"item.completed","item":{"id":"m","type":"agent_message","text":"printed it"}})");
    struct Case {
        const char* name;
        QString end;
        bool failed;
    };
    const Case cases[] = {
        {"the turn completes", u(R"({"type":"turn.completed"})"), false},
        {"Codex exits without ending the turn", u("@exit 1"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This log hides the fixture's folder of the same name inside the loop. request() still
        // uses the member, so the script goes to the folder as usual.
        LogCapture log("app.orvane.state");
        const Outcome outcome = runToEnd(request(started + u'\n' + completed + u'\n' + answer + u'\n' + c.end + u'\n'), timing);
        EXPECT_EQ(outcome.failure.has_value(), c.failed);
        ASSERT_GE(outcome.blocks.size(), 2u);
        ASSERT_TRUE(outcome.blocks[0].activity);
        EXPECT_EQ(outcome.blocks[0].activity->status, BlockActivity::Status::Unknown);
        // The message after the dropped line arrives, so reading picks up again at the next line
        // feed.
        EXPECT_EQ(outcome.blocks[1].text, u("printed it"));
        ASSERT_EQ(log.count(), 1) << log.lines().join(u'\n').toStdString();
        // The logged size is the dropped line's length in UTF-8 bytes without its line feed.
        EXPECT_TRUE(log.lines().first().contains(QString::number(completed.toUtf8().size()) + u(" bytes")))
            << log.lines().first().toStdString();
    }
}

TEST_F(CodexChatRunnerTest, FailureTextsInTheirOrder)
{
    struct Case {
        const char* name;
        const char* script;
        QString failure;
        int exitCode;
    };
    // The failure text is chosen in this order: the message of a failed turn, then the last line
    // of standard error that is not blank, trimmed, then a sentence with the exit code. So "quota"
    // wins over "noise", and of "first", " error: last " and a blank line the second gives the
    // text.
    const Case cases[] = {
        {"turn failed", "{\"type\":\"turn.failed\",\"error\":{\"message\":\"quota\"}}\n@stderr noise\n@exit 1\n", u("quota"), 1},
        {"stderr", "{\"type\":\"thread.started\",\"thread_id\":\"t\"}\n@stderr first\n@stderr \t error: last  \n@stderr  \n@exit 2\n",
         u("error: last"), 2},
        {"nothing", "@exit 1\n", u("Codex stopped without answering (exit 1)."), 1},
        // A last line without its line feed is still read.
        {"cut last line", "@partial {\"type\":\"turn.completed\"}\n", QString(), 0},
    };
    for (const Case& c : cases) {
        progress.clear();
        CodexTurnRequest r = request(u(c.script));
        r.threadID = u("kept");
        const Outcome outcome = runToEnd(r);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name;
        // An empty expected text marks the case that succeeds. Its turn completes without a
        // message, so there are no blocks, and without naming a thread, so the requested id is
        // kept.
        if (c.failure.isEmpty()) {
            EXPECT_EQ(outcome.failure, std::nullopt) << c.name;
            EXPECT_TRUE(outcome.blocks.empty()) << c.name;
            EXPECT_EQ(outcome.threadID, u("kept")) << c.name;
            continue;
        }
        EXPECT_EQ(outcome.failure, c.failure) << c.name;
        ASSERT_FALSE(outcome.blocks.empty()) << c.name;
        // The failure also ends the list of blocks under a fixed id, so it shows in the
        // conversation after whatever Codex had said.
        EXPECT_EQ(outcome.blocks.back().id, u("codex-failure")) << c.name;
        EXPECT_EQ(outcome.blocks.back().kind, ConversationBlock::Kind::Error) << c.name;
        EXPECT_EQ(outcome.blocks.back().text, c.failure) << c.name;
        // The thread survives: Codex's own when it named one, else the one asked for.
        EXPECT_EQ(outcome.threadID, u(c.name) == u("stderr") ? u("t") : u("kept")) << c.name;
    }
}

TEST_F(CodexChatRunnerTest, MissingCodexIsReported)
{
    CodexTurnRequest r = request(u(kAnswer));
    // The search path starts with an empty folder; the system folders stay so that the shell and
    // its tools can still be found.
    r.path = makeTempDir(u("empty-bin")) + u(":/usr/bin:/bin");
    r.threadID = u("kept");
    const Outcome outcome = runToEnd(r);
    ASSERT_TRUE(outcome.failure);
    EXPECT_TRUE(outcome.failure->contains(u("codex"))) << outcome.failure->toStdString();
    EXPECT_EQ(outcome.threadID, u("kept"));
    EXPECT_NE(outcome.exitCode, 0);

    // A folder that does not exist cannot be started in.
    CodexTurnRequest nowhere = request(u(kAnswer));
    nowhere.cwd = chat + u("/missing");
    const Outcome none = runToEnd(nowhere);
    EXPECT_EQ(none.failure, u("Codex could not be started."));
    // Here no process came into being, hence -1 in place of an exit code and no failure block,
    // unlike the failures of a turn that did run.
    EXPECT_EQ(none.exitCode, -1);
    EXPECT_TRUE(none.blocks.empty());
}

TEST_F(CodexChatRunnerTest, StopEndsCodexAndEverythingItStarted)
{
    const QString started = log + u("/started");
    // The script ignores TERM, starts two children and then waits for a file that nobody creates,
    // so the turn can end only by being killed.
    CodexTurnRequest r = request(u("{\"type\":\"thread.started\",\"thread_id\":\"t\"}\n@ignore-term\n@child\n@child\n") +
                                 u("@wait-file ") + log + u("/never\n"));
    std::optional<Outcome> outcome;
    std::shared_ptr<CodexChatRunner> registered;
    r.registerRunner = [&](const std::shared_ptr<CodexChatRunner>& runner) { registered = runner; };
    CodexChatRunner::runTurn(r, &context, [&](const Outcome& o) { outcome = o; });
    // The runner is handed over before runTurn returns, so a caller can stop the turn from the
    // first moment on.
    ASSERT_TRUE(registered);
    // Stopping earlier could catch the fake before both children exist, and the test would then
    // prove less than it says.
    ASSERT_TRUE(waitFor("both children", [&] {
        return QString::fromUtf8(readFile(log + u("/codex.children"))).split(u'\n', Qt::SkipEmptyParts).size() == 2;
    }));
    const QStringList children = QString::fromUtf8(readFile(log + u("/codex.children"))).split(u'\n', Qt::SkipEmptyParts);
    registered->cancel();
    ASSERT_TRUE(waitFor("the turn's outcome", [&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->failure, u("Stopped. The thread is intact — carry on when you want."));
    EXPECT_EQ(outcome->threadID, u("t"));
    // For a process ended by a signal, exitCode holds the signal's number.
    EXPECT_EQ(outcome->exitCode, SIGKILL);
    // Everything ignored TERM; KILL ended it all, and none of it outlives the turn.
    for (const QString& pid : children)
        EXPECT_TRUE(processGone(pid.toLongLong())) << pid.toStdString();
}

TEST_F(CodexChatRunnerTest, StopBeforeTheStartAndAfterTheAnswer)
{
    CodexTurnRequest early = request(u("@wait-file ") + log + u("/never\n"));
    // The stop arrives while the runner is being registered. It has to be remembered, for the
    // script waits on a file that never appears and would not end by itself.
    early.registerRunner = [](const std::shared_ptr<CodexChatRunner>& runner) { runner->cancel(); };
    const Outcome stopped = runToEnd(early);
    EXPECT_EQ(stopped.failure, u("Stopped. The thread is intact — carry on when you want."));

    // Codex had answered and lingers: the answer stands, the stop is not mentioned.
    progress.clear();
    std::shared_ptr<CodexChatRunner> runner;
    CodexTurnRequest late = request(u(kAnswer) + u("@wait-file ") + log + u("/never\n"));
    late.registerRunner = [&](const std::shared_ptr<CodexChatRunner>& r) { runner = r; };
    std::optional<Outcome> outcome;
    CodexChatRunner::runTurn(late, &context, [&](const Outcome& o) { outcome = o; });
    ASSERT_TRUE(waitFor("the answer", [&] { return !progress.empty(); }));
    runner->cancel();
    ASSERT_TRUE(waitFor("the turn's outcome", [&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->failure, std::nullopt);
    EXPECT_EQ(outcome->usage, (CodexUsage{5, 1, 2, 1}));
    ASSERT_EQ(outcome->blocks.size(), 1u);
    EXPECT_EQ(outcome->blocks[0].text, u("done"));
}

TEST_F(CodexChatRunnerTest, CeilingCountsOnTheContinuousClock)
{
    SteppedClock clock;
    CodexTurnRequest r = request(u("{\"type\":\"thread.started\",\"thread_id\":\"t\"}\n") +
                                 u("{\"type\":\"item.completed\",\"item\":{\"id\":\"a\",\"type\":\"agent_message\",\"text\":\"on it\"}}\n") +
                                 u("@hang\n"));
    std::optional<Outcome> outcome;
    CodexChatRunner::runTurn(r, &context, [&](const Outcome& o) { outcome = o; },
                             {.clock = &clock, .ceilingCheck = 10ms});
    ASSERT_TRUE(waitFor("the first message", [&] { return !progress.empty(); }));
    // The limit is 1800 seconds. At 1799 the turn must go on; the 2 seconds added later make 1801
    // and end it. The first message is awaited before this so that the turn has begun by the
    // clock's old time.
    clock.advance(1799s);
    const int reads = clock.reads.load();
    // That nothing happened proves something only if the checks ran meanwhile. Each reads the
    // clock, so a rising count of reads shows they did.
    ASSERT_TRUE(waitFor("a few ceiling checks", [&] { return clock.reads.load() > reads + 3; }));
    EXPECT_FALSE(outcome.has_value());
    // A suspend of a second past half an hour: the next check stops the turn.
    clock.advance(2s);
    ASSERT_TRUE(waitFor("the turn's outcome", [&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->failure, u("Codex ran past half an hour on one message and was stopped. The thread is intact — ask again."));
    EXPECT_EQ(outcome->threadID, u("t"));
    // What Codex had said before the limit is kept, and the failure follows it as a block of its
    // own.
    ASSERT_EQ(outcome->blocks.size(), 2u);
    EXPECT_EQ(outcome->blocks[0].text, u("on it"));
    EXPECT_EQ(outcome->blocks[1].id, u("codex-failure"));
}

TEST_F(CodexChatRunnerTest, ProgressAtMostEveryWindow)
{
    SteppedClock clock;
    // The script stops at each of these files until the test creates it, which lets the test move
    // the clock between two messages.
    const QString go1 = log + u("/go1");
    const QString go2 = log + u("/go2");
    CodexTurnRequest r = request(
        u("{\"type\":\"item.completed\",\"item\":{\"id\":\"a\",\"type\":\"agent_message\",\"text\":\"one\"}}\n") +
        u("{\"type\":\"turn.started\"}\n") + // no change: no report
        u("@wait-file ") + go1 + u("\n") +
        u("{\"type\":\"item.completed\",\"item\":{\"id\":\"b\",\"type\":\"agent_message\",\"text\":\"two\"}}\n") +
        u("@wait-file ") + go2 + u("\n") +
        u("{\"type\":\"item.completed\",\"item\":{\"id\":\"c\",\"type\":\"agent_message\",\"text\":\"three\"}}\n") +
        u("{\"type\":\"turn.completed\"}\n"));
    std::optional<Outcome> outcome;
    CodexChatRunner::runTurn(r, &context, [&](const Outcome& o) { outcome = o; },
                             {.clock = &clock, .ceilingCheck = std::chrono::hours(1)});
    ASSERT_TRUE(waitFor("the first report", [&] { return progress.size() == 1; }));
    EXPECT_EQ(progress[0].size(), 1u);

    // 0.05 s later a change comes: it is held back.
    clock.advance(50ms);
    const int reads = clock.reads.load();
    writeFile(go1, "");
    ASSERT_TRUE(waitFor("the second message to be read", [&] { return clock.reads.load() > reads; }));
    EXPECT_EQ(progress.size(), 1u);

    // The next change after the window carries it.
    clock.advance(70ms);
    // The clock now stands 50 + 70 = 120 ms after the first report, which is past the window.
    writeFile(go2, "");
    ASSERT_TRUE(waitFor("the turn's outcome", [&] { return outcome.has_value(); }));
    // Three reports for three messages, though not one each: the first holds "one", the second
    // holds all three because "two" was held back until "three" came, and the last is the final
    // call with the outcome's blocks.
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress[1].size(), 3u);
    EXPECT_TRUE(progress[2] == outcome->blocks);
}

} // namespace codexrunner
} // namespace orvane::test
