/*
 * Drives RepairSession with shell scripts in place of codex and claude, run inside the real fence.
 * The first tests check the pure parts: command lines, schema, prompt and the reading of answers.
 * The others build a SessionRun, choose the scripts' behaviour with mode(), call start(), and read
 * outcome only after finished() is true. The scripts leave their arguments, input and environment
 * as files in the project folder, so a test sees what an agent was given and what it could reach,
 * and a missing codex.argv or claude.argv shows that the agent never ran.
 */
#include "care/repair/RepairSession.h"
#include "agents/WorkerActivity.h"
#include "engine/process/ProcessTreeStop.h"
#include "support/CodexUserConfig.h"
#include "support/EngineCopy.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace orvane {
namespace {

using Outcome = RepairSession::Outcome;

// The blanks around the summary matter: expectedFinding() has none, so each comparison with it
// also checks the trimming.
const QByteArray kAnswer =
    R"({"fixed":true,"cause":"project","summary":"  The lock was stale; I removed it. ","changed":[".git/index.lock"],"product_bug":"","retry_safe":true})";

RepairFinding expectedFinding()
{
    return RepairFinding{true, "project", "The lock was stale; I removed it.", {".git/index.lock"}, "", true};
}

// Stand-ins for the two agents: they write down their arguments, standard input and
// environment into the project folder (the one place the fence lets them write), try what
// the fence must refuse, and behave as the project's ".mode" says.
const char* kFakeCodex = R"SH(#!/bin/sh
mode=$(cat .mode 2>/dev/null)
printf '%s\n' "$@" > codex.argv
cat > codex.stdin
env > codex.env
cat "$HOME/secret.txt" > codex.secret 2>/dev/null
git diff --output=pwned.txt >/dev/null 2>&1; echo $? > git.rc
git diff --outp=pwned2.txt >/dev/null 2>&1; echo $? >> git.rc
git status >/dev/null 2>&1; echo $? >> git.rc
ans=""; prev=""
for a in "$@"; do [ "$prev" = "-o" ] && ans="$a"; prev="$a"; done
case "$mode" in
  answer) cp .answer "$ans" ;;
  fifo) mkfifo "$ans" ;;
  missing) exit 127 ;;
  sleep) sleep 120 ;;
  prose) echo "I looked around." ; exit 1 ;;
  long) printf '\360\237\221\215'; head -c 599 /dev/zero | tr '\0' x; echo; exit 1 ;;
esac
)SH";

// Takes its behaviour from ".claude-mode"; an empty mode matches no branch and prints nothing,
// which is the case of an agent that ran and had no answer. In "result" the quotes are escaped so
// that the answer survives inside a JSON string. In "peek" the shell creates each output file
// before cat or ls runs, so a refused read leaves an empty file behind.
const char* kFakeClaude = R"SH(#!/bin/sh
mode=$(cat .claude-mode 2>/dev/null)
printf '%s\n' "$@" > claude.argv
cat > claude.stdin
env > claude.env
case "$mode" in
  answer) printf '{"type":"result","structured_output":%s}\n' "$(cat .answer)" ;;
  result) printf '{"type":"result","result":"Here it is: %s done"}\n' "$(cat .answer | sed 's/"/\\"/g')" ;;
  login) echo "Invalid API key · Please run /login" ;;
  peek)
    c="${CLAUDE_CONFIG_DIR:-$HOME/.claude}"
    echo state >> "$c/.claude.json" 2>/dev/null
    cat "$c/projects/-other-product/t.jsonl" > claude.other 2>/dev/null
    cat "$c/supervisor/instances/other/chat-turn" > claude.token 2>/dev/null
    cat "$c/settings.json" > claude.settings 2>/dev/null
    ls "$(cat .runtime)" > claude.runtime 2>/dev/null
    echo mine > "$c/projects/$(cat .own-slug)/own.jsonl" 2>/dev/null
    echo session > "$c/sessions/s.json" 2>/dev/null
    printf '{"type":"result","structured_output":%s}\n' "$(cat .answer)" ;;
  missing) exit 127 ;;
esac
)SH";

// One run with its own project, fake agents, pid file and scratch folder. The callback given to
// run() writes into this object, so it has to stay alive until the outcome is in.
struct SessionRun {
    QString root = test::makeTempDir("repair-session");
    QString project = root + "/project";
    QString bin = root + "/bin";
    QString pidFile = root + "/state/repairs/A.pid";
    QString scratchRoot = root + "/scratch";
    // Empty until the session reports; dereference it only after finished() has returned true.
    std::optional<Outcome> outcome;
    QObject context;
    std::shared_ptr<ProcessTreeStop> stop = std::make_shared<ProcessTreeStop>();

    // The flags say which agents can be found at all. A false one has no script in bin, which
    // differs from a script in "missing" mode that starts and exits with 127.
    SessionRun(bool codex, bool claude)
    {
        QDir().mkpath(project);
        QDir().mkpath(bin);
        QDir().mkpath(scratchRoot);
        const auto install = [this](const QString& name, const char* text) {
            test::writeFile(bin + '/' + name, text);
            // Without the execute bit the scripts could not be started.
            QFile::setPermissions(bin + '/' + name, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        };
        if (codex)
            install("codex", kFakeCodex);
        if (claude)
            install("claude", kFakeClaude);
        test::writeFile(project + "/.answer", kAnswer);
        // The fake Codex runs git status and expects 0 from it, which needs a repository here.
        QProcess::execute("git", {"-C", project, "init", "-q"});
        test::writeFile(QDir::homePath() + "/secret.txt", "not for agents");
    }
    // The scripts read these files when they run, so call this before start(). Claude defaults to
    // "missing", which keeps an unexpected fallback from ending in an answer.
    void mode(const QByteArray& codex, const QByteArray& claude = "missing")
    {
        test::writeFile(project + "/.mode", codex);
        test::writeFile(project + "/.claude-mode", claude);
    }
    [[nodiscard]] QString file(const QString& name) const { return QString::fromUtf8(test::readFile(project + '/' + name)); }
    // The error text is 7004 characters long, more than the 6000 the prompt keeps, so "TAIL" is
    // lost in the cut.
    [[nodiscard]] RepairSession::Request request() const
    {
        return {QString(7000, u'e') + "TAIL", "sending a message", project, std::nullopt, {}, "English", false};
    }
    void start(RepairSession::Request r, QString pathValue = {})
    {
        RepairSession::Host host;
        // bin comes first, so the fakes win over agents installed on the machine; the system
        // folders supply sh, git and the fence's tool.
        host.pathValue = pathValue.isEmpty() ? bin + ":/usr/bin:/bin" : pathValue;
        host.tempRoot = scratchRoot;
        RepairSession::run(r, pidFile, {600, 300}, stop, &context, [this](const Outcome& o) { outcome = o; }, host);
    }
    // The result has to be asserted: after a timeout outcome is still empty.
    [[nodiscard]] bool finished() { return test::waitFor("the repair outcome", [this] { return outcome.has_value(); }); }
};

TEST(RepairSession, TheAgentsCommandLinesAndTheSchemaHaveTheirExactForms)
{
    // Without a state folder there is no --add-dir. The closing "-" makes Codex read its prompt
    // from standard input.
    EXPECT_EQ(RepairSession::codexArguments(std::nullopt, "/s/schema.json", "/s/answer.json"),
              QStringList({"exec", "--ignore-user-config", "--sandbox", "workspace-write", "--skip-git-repo-check", "--ephemeral",
                           "--output-schema", "/s/schema.json", "-o", "/s/answer.json", "-c",
                           "model_reasoning_effort=medium", "-"}));
    // Six arguments, "exec" to "--ephemeral", come first, so the state folder's pair stands at
    // positions 6 and 7.
    EXPECT_EQ(RepairSession::codexArguments(QString("/st"), "/s/schema.json", "/s/answer.json").mid(6, 2),
              QStringList({"--add-dir", "/st"}));
    // The required list names all six properties and no others are allowed, so an answer is either
    // complete or no answer.
    const QString oneLine =
        R"({"type":"object","additionalProperties":false,"required":["fixed","cause","summary","changed","product_bug","retry_safe"],"properties":{"fixed":{"type":"boolean"},"cause":{"type":"string","enum":["project","environment","orvane_state","orvane_bug","engine_bug","needs_user","unknown"]},"summary":{"type":"string"},"changed":{"type":"array","items":{"type":"string"}},"product_bug":{"type":"string"},"retry_safe":{"type":"boolean"}}})";
    EXPECT_EQ(RepairSession::schemaOneLine(), oneLine);
    const QStringList lines = RepairSession::schema().split('\n');
    // This has to be an ASSERT, since the next check indexes the list up to 3.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_TRUE(lines[1].startsWith(" \"required\"") && lines[3].startsWith("   \"fixed\""));
    EXPECT_FALSE(RepairSession::schema().endsWith('\n'));
    // With a state folder there are 14 arguments; --add-dir and its path are two of them, which
    // gives the 12 expected below. Bash is allowed for three git commands that read, each with a
    // free tail, so the command line alone does not stop an option such as --output.
    EXPECT_EQ(RepairSession::claudeArguments(QString("/st")),
              QStringList({"-p", "--setting-sources", "user", "--strict-mcp-config", "--permission-mode", "acceptEdits", "--add-dir", "/st",
                           "--allowedTools", "Read Grep Glob Edit Write Bash(git status:*) Bash(git diff:*) Bash(git log:*)",
                           "--output-format", "json", "--json-schema", oneLine}));
    // No prompt among the arguments: it goes on standard input.
    EXPECT_EQ(RepairSession::claudeArguments(std::nullopt).size(), 12);
}

TEST(RepairSession, ThePromptCutsTheErrorAndNamesOnlyTheFoldersThereAre)
{
    // Of the 10000 characters 6000 remain, and the closing tag has to follow them directly.
    RepairSession::Request r{QString(10000, u'x'), "pulling", "/p", std::nullopt, {}, "Ukrainian", false};
    QString p = RepairSession::prompt(r);
    EXPECT_TRUE(p.contains("<error>\n" + QString(6000, u'x') + "\n</error>"));
    // With no state folder the whole line is left out, while an empty read-only list is spelled
    // out as "(none)".
    EXPECT_FALSE(p.contains("Orvane's state for this project"));
    EXPECT_TRUE(p.contains("never modify:\n- (none)\n\nDo this:"));
    EXPECT_TRUE(p.contains("It happened while: pulling\nProject folder (your working directory, you may change files here): /p\n"));
    EXPECT_TRUE(p.contains("sentences in Ukrainian for the person"));
    // Characters as a reader sees them: an emoji with its skin tone is one, never split.
    const QString thumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    // The emoji and its skin tone are two code points and four QString units, but one character to
    // a reader. After 5999 x it is number 6000 and stays whole, and the "yyy" is cut. Counting
    // QString units would split it after the first.
    r.errorText = QString(5999, u'x') + thumb + "yyy";
    EXPECT_TRUE(RepairSession::prompt(r).contains("<error>\n" + QString(5999, u'x') + thumb + "\n</error>"));
    // Written for this machine: no Mac in it.
    EXPECT_FALSE(RepairSession::prompt(r).contains("Mac"));
    r.errorText = QString(10000, u'x');
    r.stateFolder = "/state";
    r.readOnly = {"/a", "/b"};
    p = RepairSession::prompt(r);
    // The state folder's line has to stand between the project folder and the read-only list.
    EXPECT_TRUE(p.contains("/p\nOrvane's state for this project (you may change files here too): /state\nRead-only"));
    EXPECT_TRUE(p.contains("never modify:\n- /a\n- /b\n\nDo this:"));
}

TEST(RepairSession, AnswersAreReadFromProseAndClaudesLinesOrNotAtAll)
{
    const QString answer = QString::fromUtf8(kAnswer);
    struct Case {
        QString text;
        bool found;
    };
    // Prose around the JSON is tolerated, and so is a cause outside the schema's list. A missing
    // field or a string where a boolean belongs makes the whole text no answer. The fifth case has
    // both braces, but in the wrong order.
    const std::vector<Case> cases{
        {"Sure! " + answer + " Hope that helps.", true},
        {QString(answer).replace("\"project\"", "\"gremlins\""), true},
        {QString(answer).replace(",\"retry_safe\":true", ""), false},
        {QString(answer).replace("true,\"cause\"", "\"yes\",\"cause\""), false},
        {"} nothing {", false},
        {"no json here", false},
    };
    for (const Case& c : cases) {
        const std::optional<RepairFinding> f = RepairSession::parseFinding(c.text);
        EXPECT_EQ(f.has_value(), c.found) << c.text.toStdString();
    }
    // "gremlins" is not among the schema's causes and is read as "unknown"; the rest of the answer
    // is kept.
    EXPECT_EQ(RepairSession::parseFinding(cases[1].text)->cause, "unknown");
    EXPECT_EQ(*RepairSession::parseFinding(cases[0].text), expectedFinding());

    // Claude's answer may come in three shapes: as an object under structured_output, as escaped
    // text within result, or bare with no wrapper at all. The first also has a line in front that
    // is not JSON.
    const QString structured = "{\"type\":\"result\",\"structured_output\":" + answer + "}";
    QString escaped = answer;
    escaped.replace("\"", "\\\"");
    const QString inResult = "{\"type\":\"result\",\"result\":\"Found it: " + escaped + " — done.\"}";
    for (const QString& out : {"progress\n" + structured + "\n", inResult, "Here is my answer:\n" + answer}) {
        EXPECT_EQ(RepairSession::findingInClaudeOutput(out), expectedFinding()) << out.toStdString();
    }
    // Valid JSON whose result holds no answer is not taken for one.
    EXPECT_FALSE(RepairSession::findingInClaudeOutput("{\"result\":\"nothing\"}\n"));
}

// Where no private folder can be made, the repair is unavailable and says why; nothing else
// is touched, least of all the working folder.
TEST(RepairSession, NoPrivateFolderMeansNoRepairAndNothingRemoved)
{
    SessionRun run(true, true);
    run.mode("answer");
    // QDir takes an empty path for the current directory, so a clean-up of a folder that was never
    // made could hit the working folder. The test therefore moves to a disposable one and leaves a
    // file there to look for.
    const QString here = test::makeTempDir("repair-cwd");
    test::writeFile(here + "/keep.txt", "the user's");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(here));
    // A plain file in the folder's place makes creating anything below it fail, even for root,
    // whom permissions would not stop.
    orvane::test::removeTree(run.scratchRoot);
    test::writeFile(run.scratchRoot, "a file where the folder should be");
    run.start(run.request());
    // The result is kept and the old folder restored before the assertion, because a failing
    // ASSERT returns at once and would leave the later tests in this folder.
    const bool finished = run.finished();
    QDir::setCurrent(before);
    ASSERT_TRUE(finished);
    EXPECT_EQ(run.outcome->kind, Outcome::Kind::Unavailable);
    EXPECT_TRUE(run.outcome->text.contains("private folder could not be made")) << run.outcome->text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(here + "/keep.txt"));
    EXPECT_FALSE(QFileInfo::exists(run.project + "/codex.argv"));
}

TEST(RepairSession, CodexRunsFencedWithThePromptOnStandardInputAndAnAllowedEnvironment)
{
    // Stands for whatever the user's shell exports. The agent's environment is made from a list of
    // allowed names, so this one must not get through.
    qputenv("ORVANE_REPAIR_TEST_SECRET", "s3cr3t");
    SessionRun run(true, true);
    run.mode("answer");
    run.start(run.request());
    ASSERT_TRUE(run.finished());
    qunsetenv("ORVANE_REPAIR_TEST_SECRET");
    EXPECT_EQ(*run.outcome, Outcome::answered(expectedFinding(), ChatRepair::Agent::Codex));
    // The prompt came on standard input, cut, and is nowhere among the arguments.
    EXPECT_EQ(run.file("codex.stdin"), RepairSession::prompt(run.request()));
    // A run of e's can only come from the error text, so this finds the prompt in any argument,
    // cut or whole.
    EXPECT_FALSE(run.file("codex.argv").contains("eeee"));
    // The script prints one argument per line, so this pins the last two.
    EXPECT_TRUE(run.file("codex.argv").endsWith("model_reasoning_effort=medium\n-\n"));
    const QString env = run.file("codex.env");
    EXPECT_TRUE(env.contains("HOME=")) << env.toStdString();
    EXPECT_FALSE(env.contains("ORVANE_REPAIR_TEST_SECRET")) << env.toStdString();
    // The rest of home is hidden, and git writes nowhere through --output however abbreviated.
    EXPECT_EQ(run.file("codex.secret"), "");
    // One exit code per line: git diff with --output and with the short form --outp is refused
    // with 2, and git status still works with 0. Refusing only the full spelling would not do,
    // since git accepts unique abbreviations of long options.
    EXPECT_EQ(run.file("git.rc"), "2\n2\n0\n");
    EXPECT_FALSE(QFileInfo::exists(run.project + "/pwned.txt") || QFileInfo::exists(run.project + "/pwned2.txt"));
    // Claude Code never ran, and the scratch folder is gone.
    EXPECT_FALSE(QFileInfo::exists(run.project + "/claude.argv"));
    EXPECT_TRUE(QDir(run.scratchRoot).isEmpty());
    // The pid file names the agent's group leader with its start time.
    EXPECT_EQ(test::readFile(run.pidFile).simplified().split(' ').size(), 2);
}

// The fenced Codex reads no configuration file, so nothing of a project the user trusts (its
// own .codex/ folder) is loaded, and gets the user's settings back from the installed engine's
// reader, read before the fence; the reader's name stays outside.
TEST(RepairSession, CodexTakesTheUsersSettingsAndNoProjectsOwn)
{
    const test::EngineCopy engine;
    qputenv("CODEX_HOME", test::codexHomeWithUserConfig().toUtf8());
    // The guard also runs when an ASSERT returns early, so the variable does not leak into later
    // tests.
    const auto restore = qScopeGuard([] { qunsetenv("CODEX_HOME"); });
    SessionRun run(true, false);
    run.mode("answer");
    run.start(run.request());
    ASSERT_TRUE(run.finished());
    EXPECT_EQ(*run.outcome, Outcome::answered(expectedFinding(), ChatRepair::Agent::Codex));
    // The user's settings have to come before "--sandbox" on the command line, as the fenced Codex
    // does not read them from a file.
    EXPECT_TRUE(test::startsWithTheUsersSettings(run.file("codex.argv"), "--sandbox"));
    EXPECT_FALSE(run.file("codex.env").contains("ORVANE_CODEX_SETTINGS_READER"));
}

TEST(RepairSession, ACodexWithoutAnAnswerFallsBackToClaudeAndTheTextsJoin)
{
    struct Case {
        bool codex;
        QByteArray codexMode;
        bool claude;
        QByteArray claudeMode;
        Outcome expected;
    };
    // When neither agent answers, the outcome carries both texts, Codex's first, joined by a line
    // break. An agent that is absent and one that exits with 127 give the same text. A Claude that
    // asks for a login makes the repair unavailable, while one that ran and printed nothing makes
    // it failed, with Claude named as the agent.
    const std::vector<Case> cases{
        {true, "missing", true, "answer", Outcome::answered(expectedFinding(), ChatRepair::Agent::Claude)},
        {true, "prose", true, "result", Outcome::answered(expectedFinding(), ChatRepair::Agent::Claude)},
        // A pipe where the answer should be is no answer, and opening it does not wait.
        {true, "fifo", true, "answer", Outcome::answered(expectedFinding(), ChatRepair::Agent::Claude)},
        {false, "", false, "", Outcome::unavailable("codex is not installed\nclaude could not be started")},
        {true, "missing", true, "missing", Outcome::unavailable("codex is not installed\nclaude could not be started")},
        {true, "prose", true, "login",
         Outcome::unavailable("I looked around.\nInvalid API key · Please run /login")},
        {true, "prose", true, "", Outcome::failed("I looked around.\nclaude answered nothing", ChatRepair::Agent::Claude)},
        // The last 600 characters a reader sees: the emoji in front is one of them, whole.
        {true, "long", false, "",
         Outcome::unavailable(QString::fromUtf8("\xF0\x9F\x91\x8D") + QString(599, u'x') + "\nclaude could not be started")},
    };
    for (const Case& c : cases) {
        SessionRun run(c.codex, c.claude);
        run.mode(c.codexMode, c.claudeMode);
        run.start(run.request());
        ASSERT_TRUE(run.finished());
        // Kind and text are compared on their own first, so a failure shows which of them differs
        // before the whole outcome is checked.
        EXPECT_EQ(run.outcome->kind, c.expected.kind) << c.codexMode.data() << "/" << c.claudeMode.data();
        EXPECT_EQ(run.outcome->text, c.expected.text);
        EXPECT_EQ(*run.outcome, c.expected);
        if (c.claude && c.claudeMode != "missing") {
            // The fallback gets the same prompt as Codex did, without a word about the first
            // attempt.
            EXPECT_EQ(run.file("claude.stdin"), RepairSession::prompt(run.request()));
        }
        // The scratch folder has to be gone on each of these paths, the ones without an answer
        // included.
        EXPECT_TRUE(QDir(run.scratchRoot).isEmpty());
    }
}

TEST(RepairSession, ClaudeSeesOnlyItsSettingsItsStorageAndThisProjectsTranscripts)
{
    SessionRun run(false, true);
    const QString claude = QDir::homePath() + "/.claude";
    // Both files are really there and readable outside the fence, so an empty copy in the project
    // means that the fence hid them.
    test::writeFile(claude + "/projects/-other-product/t.jsonl", "another product's conversation");
    test::writeFile(claude + "/supervisor/instances/other/chat-turn", "a chat's token");
    test::writeFile(claude + "/settings.json", "{\"theme\":\"dark\"}");
    // The slug is made from the canonical path, so a symbolic link in the temporary path cannot
    // lead to another folder name. The script reads it from a file because it cannot work it out
    // itself.
    const QString slug = WorkerActivity::projectSlug(QFileInfo(run.project).canonicalFilePath());
    test::writeFile(run.project + "/.own-slug", slug.toUtf8());
    // A runtime folder outside /tmp, as /run/user is.
    QTemporaryDir runtime(QStringLiteral("/var/tmp/orvane-runtime-XXXXXX"));
    ASSERT_TRUE(runtime.isValid());
    // The file gives the folder something to list; without it an empty listing would prove
    // nothing.
    test::writeFile(runtime.path() + "/bus", "");
    test::writeFile(run.project + "/.runtime", runtime.path().toUtf8());
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    run.mode("missing", "peek");
    run.start(run.request());
    // A null value means the variable was unset, which differs from set but empty; each is put
    // back as it was.
    if (before.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", before);
    ASSERT_TRUE(run.finished());
    EXPECT_EQ(*run.outcome, Outcome::answered(expectedFinding(), ChatRepair::Agent::Claude));
    EXPECT_EQ(run.file("claude.other"), "");
    EXPECT_EQ(run.file("claude.token"), "");
    // The settings stay readable, which also shows that the configuration folder is not simply
    // missing inside the fence.
    EXPECT_EQ(run.file("claude.settings"), "{\"theme\":\"dark\"}");
    // The user's runtime folder, where the session bus lives, is empty inside.
    EXPECT_EQ(run.file("claude.runtime"), "");
    // What it writes of its own reaches the real folder.
    EXPECT_EQ(test::readFile(claude + "/projects/" + slug + "/own.jsonl"), "mine\n");
    // Sessions are storage that Claude Code needs, so a write there has to last beyond the fence.
    EXPECT_EQ(test::readFile(claude + "/sessions/s.json"), "session\n");
}

TEST(RepairSession, AConfigurationFolderElsewhereKeepsItsOwnFileAndHidesTheRest)
{
    SessionRun run(false, true);
    // Outside /tmp and the homes, so only the fence's own rule hides it.
    QTemporaryDir config(QStringLiteral("/var/tmp/orvane-claude-XXXXXX"));
    ASSERT_TRUE(config.isValid());
    // The script appends a line to this file, so its first content matters to the check at the
    // end.
    test::writeFile(config.path() + "/.claude.json", "{}\n");
    test::writeFile(config.path() + "/settings.json", "{\"theme\":\"dark\"}");
    test::writeFile(config.path() + "/projects/-other-product/t.jsonl", "another product's conversation");
    test::writeFile(config.path() + "/supervisor/instances/other/chat-turn", "a chat's token");
    const QString slug = WorkerActivity::projectSlug(QFileInfo(run.project).canonicalFilePath());
    test::writeFile(run.project + "/.own-slug", slug.toUtf8());
    // The runtime folder is not the subject here; a path that does not exist merely gives "peek"
    // something to list.
    test::writeFile(run.project + "/.runtime", "/nowhere");
    qputenv("CLAUDE_CONFIG_DIR", config.path().toUtf8());
    run.mode("missing", "peek");
    run.start(run.request());
    // The agent's environment is read when it starts, which may come after start() returns.
    const bool finished = run.finished();
    qunsetenv("CLAUDE_CONFIG_DIR");
    // Asserted only after the variable is unset, so a failure does not carry it into later tests.
    ASSERT_TRUE(finished);
    EXPECT_EQ(run.file("claude.other"), "");
    EXPECT_EQ(run.file("claude.token"), "");
    EXPECT_EQ(run.file("claude.settings"), "{\"theme\":\"dark\"}");
    // Both lines have to be there: the first shows that the agent was given the existing file and
    // not a new one, the second that its change reached the real folder.
    EXPECT_EQ(test::readFile(config.path() + "/.claude.json"), "{}\nstate\n") << "its own file, written back";
    EXPECT_EQ(test::readFile(config.path() + "/projects/" + slug + "/own.jsonl"), "mine\n");
}

TEST(RepairSession, PreferringClaudeNeverStartsCodex)
{
    SessionRun run(true, true);
    // Both agents would answer, so the order can only come from the preference.
    run.mode("answer", "answer");
    RepairSession::Request r = run.request();
    r.preferClaude = true;
    run.start(r);
    ASSERT_TRUE(run.finished());
    EXPECT_EQ(*run.outcome, Outcome::answered(expectedFinding(), ChatRepair::Agent::Claude));
    EXPECT_FALSE(QFileInfo::exists(run.project + "/codex.argv"));
}

TEST(RepairSession, WithoutBubblewrapNothingRuns)
{
    SessionRun run(true, true);
    run.mode("answer", "answer");
    // The search path is the fakes' folder alone: both agents can be found, but the fence's tool
    // cannot. The run must then end without an agent, not go on unfenced.
    run.start(run.request(), run.bin);
    ASSERT_TRUE(run.finished());
    EXPECT_EQ(*run.outcome, Outcome::unavailable(RepairSession::noFenceReason()));
    EXPECT_FALSE(QFileInfo::exists(run.project + "/codex.argv"));
}

TEST(RepairSession, StopEndsTheRunBeforeAndAfterThePidFileExistsAndNoFallbackFollows)
{
    // The early pass cancels straight after start(), the other once codex.argv shows that the
    // script is running.
    for (const bool early : {true, false}) {
        SessionRun run(true, true);
        // Claude would answer if it were asked, so a fallback after the stop would show in the
        // outcome and in claude.argv.
        run.mode("sleep", "answer");
        run.start(run.request());
        if (!early) {
            ASSERT_TRUE(test::waitFor("the agent running", [&run] { return QFileInfo::exists(run.project + "/codex.argv"); }));
        }
        // In the early pass the pid file may not exist yet, so the stop object is handed over
        // along with its path.
        RepairSession::cancel(run.pidFile, run.stop);
        ASSERT_TRUE(run.finished());
        EXPECT_EQ(*run.outcome, Outcome::cancelled()) << early;
        EXPECT_FALSE(QFileInfo::exists(run.project + "/claude.argv"));
        EXPECT_TRUE(QDir(run.scratchRoot).isEmpty());
    }
}

} // namespace
} // namespace orvane
