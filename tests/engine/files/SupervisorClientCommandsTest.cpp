/*
 * Checks what the engine's programs receive from EngineCommands (arguments, environment variables
 * and private files) and how their output and exit status are turned into results. A test first
 * scripts the programs with answer(), then issues a command through the client, waits for its
 * callback with awaitReply and reads the recorded run back from ScriptedEngine. That record
 * matters for the private files, which are removed when the run ends and can no longer be opened
 * by the test. Some tests change XDG_RUNTIME_DIR for the whole process, so they must put it back
 * before they end.
 */
#include "engine/files/ElsewhereEvidence.h"
#include "engine/client/EngineCommands.h"
#include "persistence/PrivateTempFolder.h"
#include "engine/client/SupervisorClient.h"
#include "model/work/CommitPreview.h"
#include "model/work/DirtyTree.h"
#include "model/work/DirtyTreeChoice.h"
#include "model/work/HeavyFiles.h"
#include "model/run/RunSpec.h"
#include "model/run/RunStrategy.h"
#include "support/AwaitReply.h"
#include "support/TestSupport.h"
#include "ScriptedEngine.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orvane;
using namespace std::chrono_literals;

namespace {

using test::awaitReply;
using test::u;

// Each test gets a new state folder and a new scripted engine, so the run counts start at zero and
// nothing carries over from another test.
class ClientCommands : public ::testing::Test {
protected:
    ClientCommands()
        : state(test::makeTempDir(u("engine-state")))
        , client(SupervisorPaths{state}, engine.root())
    {
    }

    // What every program prints from now on, and its exit status.
    void answer(const QByteArray& out, int status, const QByteArray& err = {})
    {
        // All programs get the same script, so a command sent to the wrong one still succeeds;
        // lastCall and allRuns are what reveal it.
        for (const QString& program : kPrograms)
            engine.answer(program, out, err, status);
    }

    // The program's name, then the arguments of its last run.
    QStringList lastCall(const QString& program) const
    {
        // The marker text turns a program that was not started into a readable mismatch in the
        // comparison.
        return QStringList{program} + engine.lastArguments(program).value_or(QStringList{u("<never ran>")});
    }

    // Adds up the runs of all programs, so a second program started by mistake is noticed as well
    // as a repeated run.
    int allRuns() const
    {
        int n = 0;
        for (const QString& program : kPrograms)
            n += engine.runs(program);
        return n;
    }

    inline static const QStringList kPrograms{u("corvathane.sh"), u("queue.sh"), u("dispatch.sh")};

    // A folder whose name no shell may read as code.
    QString awkwardFolder() const
    {
        const QString folder = test::makeTempDir(u("my \"odd\" $HOME `id` 'folder'"));
        return folder;
    }

    // Members are built in the order they are declared, whatever the constructor's list says. The
    // client is given the state folder and engine.root(), so both must stay above it.
    test::ScriptedEngine engine{kPrograms};
    QString state;
    SupervisorClient client;
};

TEST_F(ClientCommands, EveryValueReachesTheEngineAsOneUnchangedArgument)
{
    const QString folder = awkwardFolder();
    // Used only as text: this folder is not created here, and the command must still pass its name
    // on unchanged.
    const QString other = folder + u("/sub folder");
    using C = EngineCommands;
    // Each call takes the context object and callback that awaitReply supplies. The expected list
    // starts with the program's name, the same shape that lastCall returns.
    const struct {
        const char* name;
        std::function<void(QObject*, std::function<void(const CommandResult&)>)> call;
        QStringList args;
    } cases[] = {
        {"allow-git", [&](QObject* c, auto d) { client.commands().allowGit(folder, c, d); }, {u("corvathane.sh"), u("allow-git"), folder}},
        {"heavy-exclude gitignore",
         [&](QObject* c, auto d) { client.commands().heavyExclude(folder, C::HeavyRuleFile::Gitignore, c, d); },
         {u("corvathane.sh"), u("heavy-exclude"), folder, u("gitignore")}},
        {"heavy-exclude local",
         [&](QObject* c, auto d) { client.commands().heavyExclude(folder, C::HeavyRuleFile::LocalExclude, c, d); },
         {u("corvathane.sh"), u("heavy-exclude"), folder, u("local")}},
        {"mcp-decide enable, what was shown then each name one argument",
         [&](QObject* c, auto d) {
             // What was shown travels as one JSON argument, followed by each name as an argument
             // of its own in the order given. An empty command is kept in the JSON, and "-x" must
             // stay a name even though it looks like an option.
             client.commands().mcpDecide(folder, C::ToolServerChoice::Enable,
                                         {{u("db"), u("npx db")}, {u("files $(id) db"), u("")}, {u("-x"), u("x \"y\"")}}, c, d);
         },
         {u("corvathane.sh"), u("mcp-decide"), folder, u("enable"), u("--shown"),
          u(R"([{"command":"npx db","name":"db"},{"command":"","name":"files $(id) db"},{"command":"x \"y\"","name":"-x"}])"),
          u("db"), u("files $(id) db"), u("-x")}},
        {"mcp-decide skip of the servers shown",
         [&](QObject* c, auto d) { client.commands().mcpDecide(folder, C::ToolServerChoice::Skip, {{u("db"), u("db")}}, c, d); },
         {u("corvathane.sh"), u("mcp-decide"), folder, u("skip"), u("--shown"), u(R"([{"command":"db","name":"db"}])"), u("db")}},
        {"mcp-decide skip of no name",
         [&](QObject* c, auto d) { client.commands().mcpDecide(folder, C::ToolServerChoice::Skip, {}, c, d); },
         {u("corvathane.sh"), u("mcp-decide"), folder, u("skip")}},
        {"mcp-carry", [&](QObject* c, auto d) { client.commands().mcpCarry(folder, other, c, d); },
         {u("corvathane.sh"), u("mcp-carry"), folder, other}},
        {"stop", [&](QObject* c, auto d) { client.commands().stopRun(folder, c, d); }, {u("corvathane.sh"), u("stop"), folder}},
        {"stop --all", [&](QObject* c, auto d) { client.commands().stopAll(c, d); }, {u("corvathane.sh"), u("stop"), u("--all")}},
        {"add", [&](QObject* c, auto d) { client.commands().enqueueTask(folder, u("Fix \"$(rm -rf ~)\"\nand `this`"), c, d); },
         {u("queue.sh"), u("add"), folder, u("Fix \"$(rm -rf ~)\"\nand `this`")}},
        {"run", [&](QObject* c, auto d) { client.commands().startQueueRunner(RunStrategy{}, c, d); }, {u("queue.sh"), u("run")}},
    };
    // The two streams are scripted separately so that the check below can see them joined,
    // standard output first and the last line break trimmed.
    answer("done\n", 0, "note on stderr\n");
    int calls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult result = awaitReply<CommandResult>(c.call);
        // The expected total grows by one per case, so a case that started nothing or started two
        // programs fails here.
        EXPECT_EQ(allRuns(), ++calls) << "one run per command";
        EXPECT_EQ(lastCall(c.args.first()), c.args);
        // Acting commands hand back everything the engine said, errors included, in stdout.
        EXPECT_TRUE(result.launched);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.stdout, u("done\nnote on stderr"));
    }
}

TEST_F(ClientCommands, OnlyTheQueueRunnerCarriesTheRunSettings)
{
    // Only three settings are filled in, one of them with an empty text, to tell apart set, empty
    // and untouched values.
    RunStrategy strategy;
    strategy.claudeModel = u("opus");
    strategy.reportLanguage = u("Ukrainian");
    strategy.workBranch = u("");
    awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().startQueueRunner(strategy, c, d); });
    // Must be read before the next command, because the engine reports only the latest run of a
    // program and the task added below also goes through queue.sh.
    const auto runner = engine.lastVariables(u("queue.sh"));
    awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().enqueueTask(u("/tmp"), u("mission"), c, d); });
    // Makes sure the latest run is now the "add" one; otherwise the last check of this test would
    // look at the runner's variables again.
    ASSERT_EQ(engine.lastArguments(u("queue.sh")).value_or(QStringList{}).value(0), u("add"));

    EXPECT_EQ(runner.value(u("SUPERVISOR_APP_ANSWERS")), u("dirty mcp git heavy"));
    EXPECT_EQ(runner.value(u("SUPERVISOR_CLAUDE_MODEL")), u("opus"));
    // Effort and report writer were not set on the strategy, so these values are defaults. An
    // empty work branch counts as not set and, like the missing Codex model, gives no variable at
    // all.
    EXPECT_EQ(runner.value(u("SUPERVISOR_CLAUDE_EFFORT")), u("high"));
    EXPECT_EQ(runner.value(u("SUPERVISOR_REPORT_LANGUAGE")), u("Ukrainian"));
    EXPECT_EQ(runner.value(u("SUPERVISOR_REPORT_WRITER")), u("codex"));
    EXPECT_FALSE(runner.contains(u("SUPERVISOR_WORK_BRANCH")));
    EXPECT_FALSE(runner.contains(u("SUPERVISOR_CODEX_MODEL")));
    EXPECT_FALSE(engine.lastVariables(u("queue.sh")).contains(u("SUPERVISOR_APP_ANSWERS")));
}

TEST_F(ClientCommands, RecordReadsDecodeOnlyAfterACleanExit)
{
    // Each record below holds the fields its type is decoded from, and the same bytes are used
    // again later with a failing status, so only the exit code differs.
    const QByteArray dirty = R"({"dirty":true,"unborn":false,"head":"abc","branch":"main","digest":"d1",)"
                             R"("keep_possible":true,"total":1,"files":[{"xy":" M","path":"a"}]})";
    const QByteArray heavy = R"({"total_bytes":9,"limit_bytes":5,"file_limit_bytes":4,"remaining_bytes":1,)"
                             R"("fits_after":true,"files":[{"path":"big.bin","size":8,"tracked":false,"rule":"/big.bin"}]})";
    const QByteArray preview = R"({"digest":"d1","scan":"ok","files":1,"truncated":false,"secrets":[],)"
                               R"("recent":["Add a"],"diff":" M a\n"})";

    // The progress line in front must be skipped: the record is the last line, not the whole
    // output.
    answer("checking...\n" + dirty + "\n", 0);
    const auto tree = awaitReply<std::optional<DirtyTree>>([&](QObject* c, auto d) { client.commands().dirtyState(u("/p"), c, d); });
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->digest, u("d1"));
    EXPECT_EQ(lastCall(u("corvathane.sh")), (QStringList{u("corvathane.sh"), u("dirty-state"), u("/p")}));

    answer(heavy, 0);
    const auto files = awaitReply<std::optional<HeavyFiles>>([&](QObject* c, auto d) { client.commands().heavyState(u("/p"), c, d); });
    ASSERT_TRUE(files);
    EXPECT_EQ(files->files.size(), 1u);

    answer(preview, 0);
    const auto shown = awaitReply<std::optional<CommitPreview>>([&](QObject* c, auto d) { client.commands().commitPreview(u("/p"), c, d); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->recent, std::vector<QString>{u("Add a")});

    // The same answers with a failing exit code decode to nothing.
    answer(dirty, 1);
    EXPECT_FALSE(awaitReply<std::optional<DirtyTree>>([&](QObject* c, auto d) { client.commands().dirtyState(u("/p"), c, d); }));
    answer(heavy, 1);
    EXPECT_FALSE(awaitReply<std::optional<HeavyFiles>>([&](QObject* c, auto d) { client.commands().heavyState(u("/p"), c, d); }));
    // Status 2 is refused just as status 1 is, so the reader does not look for one particular
    // code.
    answer(preview, 2);
    EXPECT_FALSE(awaitReply<std::optional<CommitPreview>>([&](QObject* c, auto d) { client.commands().commitPreview(u("/p"), c, d); }));
    // Reading commands drop the engine's standard error: it cannot spoil the record.
    answer(dirty, 0, "warning\n");
    EXPECT_TRUE(awaitReply<std::optional<DirtyTree>>([&](QObject* c, auto d) { client.commands().dirtyState(u("/p"), c, d); }));
}

TEST_F(ClientCommands, PendingToolServersComeFromTheLastLine)
{
    using Servers = QList<PendingToolServer>;
    // In the first case "servers" lists b before a, yet the result is a, b: the order comes from
    // "pending" and "servers" only supplies the commands. A valid line followed by "not json"
    // gives nothing, since there is no falling back to an earlier line.
    const struct {
        const char* out;
        int code;
        // An empty list means that no server is waiting; nullopt means that the answer could not
        // be read. Callers need the two kept apart.
        std::optional<Servers> pending;
    } cases[] = {
        {"reading .mcp.json\n{\"pending\": [\"a\", \"b\"], \"servers\": [{\"name\": \"b\", \"command\": \"npx b\"}, "
         "{\"name\": \"a\", \"command\": \"https://a.example/mcp\"}]}\n",
         0, Servers{{u("a"), u("https://a.example/mcp")}, {u("b"), u("npx b")}}},
        // An engine that says nothing of the commands: the names, each with none.
        {"{\"pending\": [\"a\", \"b\"]}", 0, Servers{{u("a"), {}}, {u("b"), {}}}},
        {"{\"pending\": [], \"servers\": []}", 0, Servers{}},
        {"{\"pending\": \"a\"}", 0, std::nullopt},
        {"{\"pending\": [\"a\", 1]}", 0, std::nullopt},
        // Commands that are there but do not cover every pending name, or are no list of texts.
        {"{\"pending\": [\"a\", \"b\"], \"servers\": [{\"name\": \"a\", \"command\": \"x\"}]}", 0, std::nullopt},
        {"{\"pending\": [\"a\"], \"servers\": [{\"name\": \"a\", \"command\": 1}]}", 0, std::nullopt},
        {"{\"pending\": [\"a\"], \"servers\": {\"a\": \"x\"}}", 0, std::nullopt},
        {"{}", 0, std::nullopt},
        {"[\"a\"]", 0, std::nullopt},
        {"{\"pending\": [\"a\"]}\nnot json", 0, std::nullopt},
        {"{\"pending\": [\"a\"]}", 1, std::nullopt},
        {"", 0, std::nullopt},
        // Any line break ends a line, a vertical tab too.
        {"progress\v{\"pending\": [\"x\"]}", 0, Servers{{u("x"), {}}}},
    };
    for (const auto& c : cases) {
        answer(c.out, c.code);
        const auto pending =
            awaitReply<std::optional<Servers>>([&](QObject* ctx, auto d) { client.commands().mcpState(u("/p"), ctx, d); });
        EXPECT_EQ(pending, c.pending) << c.out;
    }
}

// Enabling is never "whatever is pending": with no name the engine is not even asked.
TEST_F(ClientCommands, EnablingNoNamedToolServerReachesNoEngine)
{
    // This answer would pass for success, so a result that was not launched can only come from the
    // client refusing before it starts a program.
    answer("enable: everything\n", 0);
    const CommandResult result = awaitReply<CommandResult>([&](QObject* c, auto d) {
        client.commands().mcpDecide(u("/p"), EngineCommands::ToolServerChoice::Enable, {}, c, d);
    });
    EXPECT_FALSE(result.launched);
    EXPECT_EQ(allRuns(), 0);
}

TEST_F(ClientCommands, ChecksElsewhereAlwaysPassThreeArgumentsAndMarkersWin)
{
    const struct {
        const char* out;
        int code;
        // Found is left out because this test expects no evidence file to be read; the comparison
        // of indexes below has to allow for that.
        std::variant<ElsewhereEvidence::NoRun, ElsewhereEvidence::NotInRun, ElsewhereEvidence::NoResult> expected;
    } cases[] = {
        {"{\"status\":\"not-in-run\"}", 0, ElsewhereEvidence::NotInRun{}},
        {"{\"status\":\"no-run\"}", 0, ElsewhereEvidence::NoRun{}},
        {"{\"status\":\"run-ended\"}", 2, ElsewhereEvidence::NoRun{}},
        {"the folder is not-in-run here", 1, ElsewhereEvidence::NoResult{}},
        {"", 0, ElsewhereEvidence::NoResult{}},
        {"/no/such/evidence.json", 0, ElsewhereEvidence::NoResult{}},
    };
    for (const auto& c : cases) {
        answer(c.out, c.code);
        const auto answer = awaitReply<ElsewhereEvidence>(
            [&](QObject* ctx, auto d) { client.commands().verifyElsewhere(u("/p"), u("/q"), std::nullopt, ctx, d); });
        // Compares only which alternative is held. The shift by one relies on the engine's variant
        // having one more alternative in front and these three after it in the same order;
        // reordering either list breaks the check.
        EXPECT_EQ(answer.value.index(), c.expected.index() + 1) << c.out;
    }
    // Without a run id the third argument is passed empty rather than left out, so the script
    // always sees the same number of arguments here.
    EXPECT_EQ(lastCall(u("corvathane.sh")), (QStringList{u("corvathane.sh"), u("verify-elsewhere"), u("/p"), u("/q"), u("")}));
}

TEST_F(ClientCommands, EvidenceIsReadOnlyFromARegularFileInsideTheStateFolder)
{
    // The same valid record is written inside and outside the state folder, so a refusal below is
    // due to the place and not to the content.
    const QByteArray record = R"({"project_dir":"/q","overall_status":"pass","criteria":[]})";
    const QString inside = state + u("/runs/r1/evidence/e1/evidence.json");
    test::writeFile(inside, record);
    const QString outside = test::makeTempDir(u("elsewhere")) + u("/evidence.json");
    test::writeFile(outside, record);
    // The link lies inside the state folder while its target lies outside, which tells a check of
    // the real path from a check of the name.
    const QString sneaky = state + u("/runs/r1/link.json");
    ASSERT_TRUE(QFile::link(outside, sneaky));
    QDir().mkpath(state + u("/runs/r1/folder.json"));

    // Puts the path on the last line after a progress line, as the engine's answer is read from
    // its last line.
    auto ask = [&](const QString& lastLine) {
        answer(("checked /q\n" + lastLine + "\n").toUtf8(), 0);
        return awaitReply<ElsewhereEvidence>([&](QObject* ctx, auto d) { client.commands().verifyElsewhere(u("/p"), u("/q"), u("r1"), ctx, d); });
    };
    const ElsewhereEvidence found = ask(inside);
    ASSERT_TRUE(std::holds_alternative<ElsewhereEvidence::Found>(found.value));
    EXPECT_EQ(std::get<ElsewhereEvidence::Found>(found.value).evidence.projectDir, u("/q"));
    EXPECT_EQ(lastCall(u("corvathane.sh")).last(), u("r1"));

    // Four ways to miss: a file elsewhere, a link leading out, a folder with a file's name, and a
    // path that begins with the state folder's text but climbs out through "..". Comparing the
    // start of the text would let the last one pass.
    for (const QString& path : {outside, sneaky, state + u("/runs/r1/folder.json"), state + u("/../") +
                                    QFileInfo(outside).dir().dirName() + u("/evidence.json")})
        EXPECT_TRUE(std::holds_alternative<ElsewhereEvidence::NoResult>(ask(path).value)) << path.toStdString();

    // The place is right this time, but "criteria" is a number instead of a list, so the record
    // cannot be decoded.
    test::writeFile(inside, "{\"criteria\": 3}");
    EXPECT_TRUE(std::holds_alternative<ElsewhereEvidence::NoResult>(ask(inside).value));
}

// Adds a run strategy that a test may change before it calls dispatch(), which passes it along
// with a fixed folder and mission.
class ClientDispatch : public ClientCommands {
protected:
    static RunSpec sampleRunSpec()
    {
        RunSpec s;
        s.taskID = u("T-1");
        s.mode = u("patch");
        // The slash is there for a later check that it is written to the run-spec file as it is,
        // not in the escaped form that JSON also allows.
        s.objective = u("Make the login work / again");
        s.acceptance = {u("login passes")};
        s.verificationProfile = u("standard");
        return s;
    }

    // Returns only after the callback has been called, so a test can inspect the recorded run and
    // the private folder straight away. The space in the folder and the quotes in the mission must
    // each survive inside a single argument.
    CommandResult dispatch(const std::optional<RunSpec>& runSpec, const std::optional<QString>& reportKey,
                           const std::optional<QString>& dispatchID, const std::optional<DirtyTreeChoice>& choice = {})
    {
        return awaitReply<CommandResult>([&](QObject* c, auto d) {
            client.commands().dispatchConcurrent(u("/work/folder one"), u("mission \"text\""), runSpec, strategy, reportKey, dispatchID,
                                      choice, c, d);
        });
    }

    QStringList runSpecFiles() const
    {
        // Looks in the user's private folder, not in one made for the test, so a run-spec file
        // left behind by another test would be listed too.
        return QDir(*PrivateTempFolder::path()).entryList({u("runspec-*")}, QDir::Files);
    }

    RunStrategy strategy;
};

TEST_F(ClientDispatch, OptionsThenTheRunSpecFileThenFolderAndMission)
{
    // The run-spec file has a random name, so the expected lists hold "<spec>" in its place. An
    // empty report key is still passed with its option, while an empty dispatch id drops both the
    // option and the value.
    const struct {
        const char* name;
        bool withSpec;
        std::optional<QString> reportKey;
        std::optional<QString> dispatchID;
        QStringList args;
    } cases[] = {
        {"everything", true, u("ab12cd34"), u("D-9"),
         {u("--report-key"), u("ab12cd34"), u("--dispatch-id"), u("D-9"), u("--runspec"), u("<spec>"), u("/work/folder one"),
          u("mission \"text\"")}},
        {"empty key kept, empty id dropped", false, u(""), u(""),
         {u("--report-key"), u(""), u("/work/folder one"), u("mission \"text\"")}},
        {"nothing optional", false, std::nullopt, std::nullopt, {u("/work/folder one"), u("mission \"text\"")}},
        {"id alone", true, std::nullopt, u("D-1"),
         {u("--dispatch-id"), u("D-1"), u("--runspec"), u("<spec>"), u("/work/folder one"), u("mission \"text\"")}},
    };
    int calls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dispatch(c.withSpec ? std::optional<RunSpec>(sampleRunSpec()) : std::nullopt, c.reportKey, c.dispatchID);
        ASSERT_EQ(engine.runs(u("dispatch.sh")), ++calls);
        QStringList args = lastCall(u("dispatch.sh"));
        ASSERT_FALSE(args.isEmpty());
        EXPECT_EQ(args.takeFirst(), u("dispatch.sh"));
        // The position is needed twice: to find the path that follows the option, and to replace
        // it once it has been checked.
        const qsizetype at = args.indexOf(u("--runspec"));
        if (at >= 0) {
            const QString path = args.at(at + 1);
            // The file the engine was handed: private, named "runspec-" + 8 upper-case hex digits.
            EXPECT_TRUE(QFileInfo(path).fileName().contains(QRegularExpression(u("^runspec-[0-9A-F]{8}\\.json$"))));
            EXPECT_EQ(QFileInfo(path).path(), *PrivateTempFolder::path());
            // Path, mode and content come from the engine's record of the run, because the file is
            // already removed when dispatch() returns.
            EXPECT_EQ(engine.lastInputPath(u("dispatch.sh")), path);
            EXPECT_EQ(engine.lastInputMode(u("dispatch.sh")), u("0o600"));
            EXPECT_EQ(RunSpec::fromJson(QJsonDocument::fromJson(engine.lastInput(u("dispatch.sh"))).object()), sampleRunSpec());
            EXPECT_TRUE(engine.lastInput(u("dispatch.sh")).contains("work / again"));
            // With the random path replaced, the whole argument list can be compared at once,
            // order included.
            args[at + 1] = u("<spec>");
        }
        EXPECT_EQ(args, c.args);
    }
    // Every run-spec file is gone once its dispatch returned.
    EXPECT_TRUE(runSpecFiles().isEmpty());
}

TEST_F(ClientDispatch, TheRunSpecFileGoesWithTheRunWhenTheCallerIsGoneFirst)
{
    {
        // The context object lives only for this inner block, so it is destroyed while the run may
        // still be going on.
        QObject caller;
        client.commands().dispatchConcurrent(u("/work/folder one"), u("mission"), sampleRunSpec(), strategy, u("k"), std::nullopt,
                                             std::nullopt, &caller, [](const CommandResult&) {});
        // Checked right after the call, with no waiting in between: the file has to be written
        // before dispatchConcurrent returns.
        ASSERT_EQ(runSpecFiles().size(), 1);
    }
    // The caller's answer is dropped, but the run still cleans up after itself.
    EXPECT_TRUE(test::waitFor("the run-spec file to be removed", [&] { return runSpecFiles().isEmpty(); }));
}

TEST_F(ClientDispatch, AMissionTooLongForOneArgumentTravelsInAPrivateFile)
{
    // One byte per letter, so this mission has the same length in characters and in bytes and sits
    // exactly on the limit, which still counts as fitting.
    const QString atLimit(EngineCommands::kMissionArgumentLimit, u'a');
    // Each letter takes two bytes in UTF-8, so 102,404 characters become 204,804 bytes. Linux with
    // 4 KiB pages takes at most 128 KiB in one argument, which the characters would seem to fit
    // and the bytes do not.
    const QString longMission = QString(100 * 1024, u'ж') + u("\nend");
    const struct {
        const char* name;
        bool queue;
        QString mission;
        bool inFile;
    } cases[] = {
        {"queued at the limit", true, atLimit, false},
        {"queued long", true, longMission, true},
        {"dispatched at the limit", false, atLimit, false},
        {"dispatched long", false, longMission, true},
    };
    int calls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = c.queue ? u("queue.sh") : u("dispatch.sh");
        const CommandResult r = awaitReply<CommandResult>([&](QObject* ctx, auto d) {
            if (c.queue)
                client.commands().enqueueTask(u("/work/folder one"), c.mission, ctx, d);
            else
                client.commands().dispatchConcurrent(u("/work/folder one"), c.mission, std::nullopt, strategy, std::nullopt,
                                                     std::nullopt, std::nullopt, ctx, d);
        });
        EXPECT_TRUE(r.launched);
        EXPECT_EQ(r.exitCode, 0);
        ASSERT_EQ(allRuns(), ++calls);
        const QStringList args = lastCall(program);
        // The fallback text tells a variable that is missing from one that is set to nothing; the
        // short missions need the second.
        const QString file = engine.lastVariables(program).value(u("SUPERVISOR_MISSION_FILE"), u("<unset>"));
        if (c.inFile) {
            // The mission's argument stays in its place but empty, so the positions of the
            // arguments do not change with the length of the mission.
            EXPECT_EQ(args.last(), QString());
            EXPECT_EQ(QFileInfo(file).path(), *PrivateTempFolder::path());
            // Compared as bytes, which also shows that the line break and the two-byte letters
            // reached the file whole.
            EXPECT_EQ(engine.lastMission(program), c.mission.toUtf8());
            EXPECT_EQ(engine.lastMissionMode(program), u("0o600"));
            // The run removed it.
            EXPECT_FALSE(QFile::exists(file));
        } else {
            EXPECT_EQ(args.last(), c.mission);
            // Set empty, so a variable inherited from elsewhere never stands in for the mission.
            EXPECT_EQ(file, QString());
        }
    }
}

TEST_F(ClientDispatch, TheUncommittedChangesAnswerOverridesTheRunSettings)
{
    strategy.workBranch = u("feature/x");
    // The choice carries both the commit message and a digest, and each must arrive in a variable
    // of its own. The branch set on the strategy has to go along with them, not be replaced by the
    // choice.
    DirtyTreeChoice choice{DirtyTreeChoice::Commit{u("Save work"), u("digest-1")}};
    dispatch(std::nullopt, u("k1"), std::nullopt, choice);
    const auto env = engine.lastVariables(u("dispatch.sh"));
    EXPECT_EQ(env.value(u("SUPERVISOR_DIRTY")), u("commit"));
    EXPECT_EQ(env.value(u("SUPERVISOR_DIRTY_DIGEST")), u("digest-1"));
    EXPECT_EQ(env.value(u("SUPERVISOR_COMMIT_MESSAGE")), u("Save work"));
    EXPECT_EQ(env.value(u("SUPERVISOR_WORK_BRANCH")), u("feature/x"));
    EXPECT_EQ(env.value(u("SUPERVISOR_APP_ANSWERS")), u("dirty mcp git heavy"));
}

// The run's secret for the application's doors reaches the engine in its environment alone,
// under the name a chat's session takes its own by; a dispatch without one sets none.
TEST_F(ClientDispatch, TheRunsSecretGoesInTheEnvironmentAlone)
{
    // Calls the client directly because the dispatch() helper has no parameter for the secret,
    // which follows the callback.
    awaitReply<CommandResult>([&](QObject* c, auto d) {
        client.commands().dispatchConcurrent(u("/work/folder one"), u("mission"), std::nullopt, strategy, u("k1"), u("D-1"),
                                             std::nullopt, c, d, u("r.secret-of-the-run"));
    });
    EXPECT_EQ(engine.lastVariables(u("dispatch.sh")).value(u("ORVANE_CHAT_TURN")), u("r.secret-of-the-run"));
    // Searches the joined arguments for part of the secret, so it would also be found inside a
    // longer argument.
    EXPECT_FALSE(engine.lastArguments(u("dispatch.sh")).value_or(QStringList()).join(u(" ")).contains(u("secret-of-the-run")));
    // A second run through the same client shows that the secret is not kept from the first one.
    dispatch(std::nullopt, u("k2"), u("D-2"));
    EXPECT_FALSE(engine.lastVariables(u("dispatch.sh")).contains(u("ORVANE_CHAT_TURN")));
}

TEST_F(ClientDispatch, ARunSpecFileThatCannotBeWrittenIsLeftOut)
{
    // A regular file where the private folder's parent should be.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString blocked = test::makeTempDir(u("no-runtime")) + u("/file");
    test::writeFile(blocked, "x");
    // The variable holds for the whole process. It is put back right after the dispatch and before
    // the check, so a failing check cannot leave later tests with the blocked path.
    qputenv("XDG_RUNTIME_DIR", blocked.toUtf8());
    dispatch(sampleRunSpec(), u("k"), std::nullopt);
    qputenv("XDG_RUNTIME_DIR", runtime);
    // The run still takes place: only the --runspec option and its path are missing, and the other
    // arguments keep their order.
    EXPECT_EQ(lastCall(u("dispatch.sh")), (QStringList{u("dispatch.sh"), u("--report-key"), u("k"), u("/work/folder one"), u("mission \"text\"")}));
}

// Builds its own engine instead of using the fixture, whose program list includes dispatch.sh.
TEST(ClientDispatchless, WithoutADispatchScriptNothingRunsAndNothingIsWritten)
{
    const test::ScriptedEngine engine({u("corvathane.sh"), u("queue.sh")});
    SupervisorClient client(SupervisorPaths{test::makeTempDir(u("state"))}, engine.root());
    // The rest of the test means nothing if a dispatch script was found after all, so it stops
    // here in that case.
    ASSERT_FALSE(client.dispatchCmd());
    // Other files may already be in the shared private folder, so the listing is compared before
    // and after instead of being expected empty.
    const auto before = QDir(*PrivateTempFolder::path()).entryList(QDir::Files);
    const CommandResult result = awaitReply<CommandResult>([&](QObject* c, auto d) {
        RunSpec runSpec;
        client.commands().dispatchConcurrent(u("/w"), u("m"), runSpec, RunStrategy{}, u("k"), u("d"), std::nullopt, c, d);
    });
    EXPECT_FALSE(result.launched);
    // The refusal arrives through the same callback as an ordinary result: -1 and the text in
    // stderr say why, while endedBy still reads as a normal exit and not as a signal or timeout.
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_EQ(result.stderr, u("concurrent dispatch unavailable"));
    EXPECT_EQ(result.stdout, QString());
    EXPECT_TRUE(result.endedBy.isExited());
    EXPECT_EQ(engine.runs(u("corvathane.sh")) + engine.runs(u("queue.sh")), 0);
    EXPECT_FALSE(QFileInfo::exists(engine.root() + u("/log")));
    EXPECT_EQ(QDir(*PrivateTempFolder::path()).entryList(QDir::Files), before);
}

TEST(PrivateTempFolderTest, IsTheUsersOwnFolderWithMode0700)
{
    const auto folder = PrivateTempFolder::path();
    ASSERT_TRUE(folder);
    // The name is fixed under XDG_RUNTIME_DIR, so the tests that change that variable move the
    // private folder with it.
    EXPECT_EQ(*folder, qEnvironmentVariable("XDG_RUNTIME_DIR") + u("/orvane"));
    // Loosens the folder to 0705, so that the next call to path() has something to correct.
    QFile::setPermissions(*folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                       | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // This call does more than compare: path() has to bring an existing folder back to 0700 each
    // time it is asked, not only when it creates one.
    ASSERT_EQ(PrivateTempFolder::path(), folder);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(*folder).constData(), &st), 0);
    // The mask drops the file type bits, which st_mode holds as well, and leaves only the
    // permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A link at the name could lead anywhere: refused.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString other = test::makeTempDir(u("runtime2"));
    // The link is made before the variable is changed, so a failure here ends the test with the
    // environment untouched.
    ASSERT_TRUE(QFile::link(test::makeTempDir(u("target")), other + u("/orvane")));
    qputenv("XDG_RUNTIME_DIR", other.toUtf8());
    // The target is an ordinary folder that could be used, so the refusal is due to the link
    // itself.
    EXPECT_FALSE(PrivateTempFolder::path());
    qputenv("XDG_RUNTIME_DIR", runtime);
}

} // namespace
