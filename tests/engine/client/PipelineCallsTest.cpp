// The engine client's tool-server, pipeline and skill calls against an engine folder whose
// programs log what they were given and answer as each test scripts them.
#include "EngineTestSupport.h"
#include "engine/client/EnginePipelines.h"
#include "engine/client/EngineSkills.h"
#include "engine/files/RunEventLog.h"
#include "engine/client/ToolServers.h"
#include "ScriptedEngine.h"
#include "persistence/PrivateTempFolder.h"
#include "engine/client/SupervisorClient.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::awaitReply;
using test::makeTempDir;
using test::ScriptedEngine;
using test::writeFile;

// The full set of programs most tests install. A ScriptedEngine given an empty list instead stands
// for an engine folder that lacks them, which gives different error texts from having no engine at
// all.
const QStringList kPrograms{QStringLiteral("mcp.sh"), QStringLiteral("pipeline-tool.py"), QStringLiteral("pipeline-share.sh"),
                            QStringLiteral("skill-resolver.sh")};

SupervisorClient makeClient()
{
    // The state folder is read from the environment on each call, so the variable has to be set
    // before a client is built. The event-log test reads the same variable to place its run folder
    // where this client will look.
    return SupervisorClient(SupervisorPaths{qEnvironmentVariable("SUPERVISOR_STATE_DIR")}, std::nullopt);
}

PipelineDocument document()
{
    // The JSON has to stay one that fromJson accepts, because the result is dereferenced directly.
    // Revision 3 matches the expected revision the save test passes, and the Cyrillic name makes
    // the comparison there cover text outside ASCII as well.
    auto d = PipelineDocument::fromJson(QJsonObject{{QStringLiteral("id"), QStringLiteral("research")},
                                                    {QStringLiteral("revision"), 3},
                                                    {QStringLiteral("name"), QStringLiteral("Дослідження")}});
    return *d;
}

// A value with every character a shell or a program would read specially.
const QString kAwkward = QStringLiteral("-n \"quoted\" $HOME `id` 'single' ; & | *\\ спроба");

QString errorText(const PipelineToolError& e)
{
    // Any alternative other than Message comes back as a marker, so a wrong kind of error fails
    // the text comparison readably instead of throwing from std::get.
    return std::holds_alternative<PipelineToolError::Message>(e.value) ? std::get<PipelineToolError::Message>(e.value).text
                                                                         : QStringLiteral("<stale>");
}

bool noFilesLeftIn(const QString& folder)
{
    // Hidden files count, since QDir leaves dot files out unless asked. Subfolders are not listed,
    // and a folder that does not exist also gives an empty list and so passes.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
}

// Each call has its own way of failing: an empty inventory, an empty optional, an empty string, or
// an error carrying the text "engine not found". The replies still have to arrive through the
// callback, because awaitReply waits for them.
TEST(PipelineCalls, WithoutAnEngineNothingRunsAndEachCallSaysSo)
{
    ScriptedEngine::uninstall();
    const SupervisorClient client = makeClient();
    using Expected = std::expected<QString, PipelineToolError>;
    using Import = std::expected<PipelineImportPreview, PipelineImportFailure>;

    EXPECT_EQ(awaitReply<MCPInventory>([&](QObject* c, auto done) { client.toolServers().mcpInventory(ToolServers::Listing::Fast, c, done); }), MCPInventory::empty());
    EXPECT_FALSE((awaitReply<std::optional<std::vector<PipelineSummary>>>([&](QObject* c, auto done) { client.pipelines().listPipelines(c, done); })));
    EXPECT_EQ(errorText(awaitReply<Expected>([&](QObject* c, auto done) { client.pipelines().duplicatePipeline("a", "b", "B", c, done); }).error()),
              "engine not found");
    EXPECT_EQ(awaitReply<PipelineWriteResult>([&](QObject* c, auto done) { client.pipelines().savePipeline(document(), 3, c, done); }),
              PipelineWriteResult{PipelineWriteResult::Refused{"engine not found"}});
    // The address is of an accepted form, so the failure is the absent engine and not BadAddress,
    // which the fetch test expects for malformed sources.
    EXPECT_EQ(awaitReply<Import>([&](QObject* c, auto done) { client.pipelines().fetchPipeline("owner/repo", std::nullopt, c, done); }).error(),
              PipelineImportFailure{PipelineImportFailure::Other{"engine not found"}});
    EXPECT_FALSE(awaitReply<std::optional<PipelineValidation>>([&](QObject* c, auto done) { client.pipelines().validatePipeline(document(), EnginePipelines::Validation::Complete, c, done); }));
    EXPECT_EQ(awaitReply<QString>([&](QObject* c, auto done) { client.pipelines().defaultPrompt("agent.claude", c, done); }), "");
    EXPECT_EQ(awaitReply<SkillInventory>([&](QObject* c, auto done) { client.skills().skillUsage({"/p"}, EngineSkills::Scan::Full, c, done); }), SkillInventory::empty());
    EXPECT_EQ(awaitReply<SkillCommandResult>([&](QObject* c, auto done) { client.skills().removeSkill(InstalledSkill{.name = "x"}, "/p", c, done); }),
              (SkillCommandResult{false, "engine not found"}));
    // Saving and validating hand the document over in a file, so these calls could leave one
    // behind if the file were written before the engine is looked up.
    EXPECT_TRUE(noFilesLeftIn(PrivateTempFolder::path().value())) << "nothing is written when nothing can run";
}

TEST(PipelineCalls, AnEngineWithoutTheProgramIsAMissingProgram)
{
    // The engine is there but none of its programs are. A skill command then names the program it
    // could not find, while publishing still answers "engine not found", so callers cannot tell
    // the two situations apart from the publishing error.
    ScriptedEngine engine({});
    const SupervisorClient client = makeClient();
    EXPECT_EQ(awaitReply<SkillCommandResult>([&](QObject* c, auto done) { client.skills().updateSkill(InstalledSkill{.name = "x"}, "/p", c, done); }),
              (SkillCommandResult{false, "skill-resolver.sh missing"}));
    EXPECT_EQ(awaitReply<MCPInventory>([&](QObject* c, auto done) { client.toolServers().mcpInventory(ToolServers::Listing::Full, c, done); }), MCPInventory::empty());
    const auto published = awaitReply<std::expected<QUrl, PipelineToolError>>(
        [&](QObject* c, auto done) { client.pipelines().publishPipeline("/tmp/x", "flow", EnginePipelines::Visibility::Public, c, done); });
    EXPECT_EQ(errorText(published.error()), "engine not found");
}

TEST(PipelineCalls, ValuesReachTheToolUnchanged)
{
    ScriptedEngine engine(kPrograms);
    qunsetenv("PYTHONDONTWRITEBYTECODE"); // so what the tool sees is what the client set
    // The answered id differs from the requested "research-2" on purpose: getting "copy" back
    // shows that the result is read from the tool's output and not echoed from the argument.
    engine.answer("pipeline-tool.py", "{\"id\":\"copy\"}\n");
    const SupervisorClient client = makeClient();
    const auto copy = awaitReply<std::expected<QString, PipelineToolError>>(
        [&](QObject* c, auto done) { client.pipelines().duplicatePipeline("research", "research-2", kAwkward, c, done); });
    EXPECT_EQ(copy, QStringLiteral("copy"));
    // Comparing the whole list shows that the awkward name stayed a single argument, spaces and
    // quotes included. It begins with "-n", yet it is let through because it is a display name
    // following --name; ids of that form are refused in the next test.
    EXPECT_EQ(engine.lastArguments("pipeline-tool.py"),
              (QStringList{"duplicate", "research", "research-2", "--name", kAwkward}));
    EXPECT_TRUE(engine.lastEnvironment("pipeline-tool.py").contains("PYTHONDONTWRITEBYTECODE=1"));
}

TEST(PipelineCalls, IdsThatCouldBeOptionsOrPathsNeverReachTheTool)
{
    ScriptedEngine engine(kPrograms);
    const SupervisorClient client = makeClient();
    // One id that looks like an option, one that climbs out of its folder and one that is empty.
    // The same three go through showing, exporting and patching, so the check has to hold in every
    // one of these calls.
    for (const QString& id : {QStringLiteral("-rf"), QStringLiteral("../../etc"), QStringLiteral("")}) {
        EXPECT_FALSE(awaitReply<std::optional<PipelineDetail>>([&](QObject* c, auto done) { client.pipelines().showPipeline(id, c, done); })) << id.toStdString();
        EXPECT_FALSE((awaitReply<std::expected<QString, PipelineToolError>>(
            [&](QObject* c, auto done) { client.pipelines().exportPipeline(id, "/tmp/out", c, done); })));
        EXPECT_FALSE((awaitReply<std::expected<PipelinePatchPreview, PipelineToolError>>(
            [&](QObject* c, auto done) { client.pipelines().patchPipeline(id, "[]", c, done); })));
    }
    // A skill's name is held to the same rule as a pipeline id, here for a removal in the global
    // scope.
    InstalledSkill traversing{.name = QStringLiteral("../../.ssh"), .scope = InstalledSkill::Scope::Global};
    EXPECT_FALSE(awaitReply<SkillCommandResult>([&](QObject* c, auto done) { client.skills().removeSkill(traversing, "/p", c, done); }).ok);
    // A failed result could also come from a tool that ran and failed. The zero counts are what
    // show that the refusal happens before a process is started.
    EXPECT_EQ(engine.runs("pipeline-tool.py"), 0);
    EXPECT_EQ(engine.runs("skill-resolver.sh"), 0);
}

TEST(PipelineCalls, ASavedDocumentTravelsInAPrivateFileThatIsRemovedAfterwards)
{
    ScriptedEngine engine(kPrograms);
    // A progress line comes before the JSON, so the client has to find the answer within the
    // output instead of parsing all of it. Revision 4 is the one after the expected 3 and is what
    // Saved must carry.
    engine.answer("pipeline-tool.py", "saving\n{\"revision\":4,\"validation\":{\"issues\":[],\"guarantees\":[],\"needs\":[]}}\n");
    const SupervisorClient client = makeClient();
    const auto result = awaitReply<PipelineWriteResult>([&](QObject* c, auto done) { client.pipelines().savePipeline(document(), 3, c, done); });
    EXPECT_EQ(result, (PipelineWriteResult{PipelineWriteResult::Saved{4, {}}}));

    const auto args = engine.lastArguments("pipeline-tool.py");
    ASSERT_TRUE(args);
    // The size is asserted, not just expected, because at(5) below needs a sixth argument to
    // exist.
    ASSERT_EQ(args->size(), 6);
    EXPECT_EQ(args->mid(0, 5), (QStringList{"save", "research", "--expect-revision", "3", "--in"}));
    const QString path = args->at(5);
    // The path is known only from the arguments the program logged. It must lie directly in the
    // private folder, not in a subfolder or the shared temporary folder.
    EXPECT_EQ(QFileInfo(path).absolutePath(), PrivateTempFolder::path().value());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("orvane-pipeline-"));
    EXPECT_TRUE(path.endsWith(".json"));
    // The mode and content come from what the program recorded while it ran, as the file itself is
    // gone by the time the reply is checked. 0o600 means that only the owner can read and write
    // it.
    EXPECT_EQ(engine.lastInputMode("pipeline-tool.py"), "0o600");
    // Qt's permission flags use one hexadecimal digit per class, not octal ones: 0x0070 is the
    // group and 0x0007 is everyone else. A folder with mode 0700 reads as 0x7700, and masking that
    // with 0x0077 leaves 0.
    EXPECT_EQ(QFileInfo(PrivateTempFolder::path().value()).permissions() & 0x0077, 0) << "the folder is the user's alone";
    // The documents are compared after parsing, so key order and white space in the file may
    // change without breaking this test.
    const auto sent = PipelineDocument::fromJson(QJsonDocument::fromJson(engine.lastInput("pipeline-tool.py")).object());
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, document());
    EXPECT_FALSE(QFileInfo::exists(path)) << "the input file is removed after the run";
}

TEST(PipelineCalls, ValidationPassesTheFileAsAnArgumentWithoutTheToolsVariable)
{
    ScriptedEngine engine(kPrograms);
    // An inherited value would reach the tool whatever the client does, so it is cleared first;
    // otherwise the check on the tool's environment below would depend on the shell that started
    // the tests.
    qunsetenv("PYTHONDONTWRITEBYTECODE");
    // Exit code 1 and a line on standard error come with a readable answer. The answer decides:
    // validation must return it and not treat the exit code as a failed call.
    engine.answer("pipeline-tool.py", "{\"ok\":true,\"issues\":[],\"guarantees\":[],\"needs\":[]}\n", "warning\n", 1);
    const SupervisorClient client = makeClient();
    const auto validation = awaitReply<std::optional<PipelineValidation>>(
        [&](QObject* c, auto done) { client.pipelines().validatePipeline(document(), EnginePipelines::Validation::Draft, c, done); });
    ASSERT_TRUE(validation);
    EXPECT_EQ(validation->ok, true);
    const auto args = engine.lastArguments("pipeline-tool.py");
    ASSERT_TRUE(args);
    // Unlike saving, which puts the path after --in, validation passes the file as a plain
    // argument straight after the options. That makes it argument 2, the one checked for removal
    // below.
    EXPECT_EQ(args->mid(0, 2), (QStringList{"validate", "--draft"}));
    EXPECT_EQ(engine.lastInputMode("pipeline-tool.py"), "0o600");
    EXPECT_FALSE(engine.lastEnvironment("pipeline-tool.py").contains("PYTHONDONTWRITEBYTECODE"));
    EXPECT_FALSE(QFileInfo::exists(args->at(2)));
}

TEST(PipelineCalls, FetchRefusesDangerousAddressesWithoutRunningTheScript)
{
    ScriptedEngine engine(kPrograms);
    const SupervisorClient client = makeClient();
    using Import = std::expected<PipelineImportPreview, PipelineImportFailure>;
    // The first three entries have a bad source and no folder. The last has a good source with a
    // folder that climbs upwards, and it must give the same BadAddress, so both values are checked
    // before the script starts.
    for (const auto& [source, folder] : std::vector<std::pair<QString, std::optional<QString>>>{
             {"ext::sh -c touch% /tmp/x", std::nullopt},
             {"--upload-pack=touch /tmp/x", std::nullopt},
             {"file:///home/me/secret", std::nullopt},
             {"owner/repo", QStringLiteral("../../home")}}) {
        const auto r = awaitReply<Import>([&](QObject* c, auto done) { client.pipelines().fetchPipeline(source, folder, c, done); });
        // This has to stop the test when a fetch succeeds, because calling error() on an expected
        // that holds a value is undefined behaviour.
        ASSERT_FALSE(r) << source.toStdString();
        EXPECT_EQ(r.error(), PipelineImportFailure{PipelineImportFailure::BadAddress{}}) << source.toStdString();
    }
    // The count has to be taken here, before the accepted address below makes the script run.
    EXPECT_EQ(engine.runs("pipeline-share.sh"), 0);

    // Exit code 3 from the sharing script is what becomes NotFound. The arguments checked
    // afterwards show that an accepted address and folder are passed on unaltered, with the folder
    // after --path.
    engine.answer("pipeline-share.sh", "", "no such folder\n", 3);
    const auto notFound = awaitReply<Import>(
        [&](QObject* c, auto done) { client.pipelines().fetchPipeline("https://github.com/o/r", QStringLiteral("pipelines/x"), c, done); });
    EXPECT_EQ(notFound.error(), PipelineImportFailure{PipelineImportFailure::NotFound{}});
    EXPECT_EQ(engine.lastArguments("pipeline-share.sh"), (QStringList{"fetch", "https://github.com/o/r", "--path", "pipelines/x"}));
}

// Names and handles that would reach gh, git or the script as options or paths are refused
// before anything runs; the ones that pass reach the script as arguments of their own.
TEST(PipelineCalls, SharingValuesThatCouldBeOptionsNeverReachTheScript)
{
    ScriptedEngine engine(kPrograms);
    const SupervisorClient client = makeClient();
    using Url = std::expected<QUrl, PipelineToolError>;
    using Installed = std::expected<QString, PipelineImportFailure>;
    // The folder is a real one, so the refusals in the loop can only be due to the names.
    const QString folder = makeTempDir(QStringLiteral("export"));
    for (const QString& name : {QStringLiteral("-R"), QStringLiteral("--public"), QStringLiteral(".hidden"), QStringLiteral(".."),
                                QStringLiteral("a b"), QStringLiteral("a/b"), QStringLiteral("$(id)"), QStringLiteral("")}) {
        const auto r = awaitReply<Url>([&](QObject* c, auto done) {
            client.pipelines().publishPipeline(folder, name, EnginePipelines::Visibility::Public, c, done);
        });
        EXPECT_FALSE(r) << name.toStdString();
        // The predicate and the publishing call are checked with the same names, so that a caller
        // asking isPublishableName first gets the same verdict as the call itself.
        EXPECT_FALSE(EnginePipelines::isPublishableName(name)) << name.toStdString();
    }
    // Here the name is fine and the folder begins with a dash, which shows that the folder is
    // checked on its own. The export below does the same for its destination.
    EXPECT_FALSE((awaitReply<Url>([&](QObject* c, auto done) {
        client.pipelines().publishPipeline(QStringLiteral("-folder"), QStringLiteral("ok"), EnginePipelines::Visibility::Public, c, done);
    })));
    EXPECT_FALSE((awaitReply<std::expected<QString, PipelineToolError>>(
        [&](QObject* c, auto done) { client.pipelines().exportPipeline(QStringLiteral("research"), QStringLiteral("--out"), c, done); })));
    for (const QString& quarantine : {QStringLiteral("-q"), QStringLiteral("../../pipelines"), QStringLiteral("")}) {
        // Only the quarantine is set and the other fields keep their defaults. Installing takes
        // this value from the preview, so it is checked like any other input even though a preview
        // normally comes from a fetch.
        PipelineImportPreview preview;
        preview.quarantine = quarantine;
        EXPECT_FALSE((awaitReply<Installed>([&](QObject* c, auto done) { client.pipelines().installPipeline(preview, "new", c, done); })))
            << quarantine.toStdString();
    }
    EXPECT_EQ(engine.runs("pipeline-share.sh"), 0);
    EXPECT_EQ(engine.runs("pipeline-tool.py"), 0);

    // The accepted name has a dot, an underscore and a digit inside it. Set against the refused
    // ".hidden", it shows that a dot is a problem at the start of a name, not within it.
    engine.answer("pipeline-share.sh", "{\"url\":\"https://github.com/octo/my.pipes_2\"}\n");
    const auto published = awaitReply<Url>([&](QObject* c, auto done) {
        client.pipelines().publishPipeline(folder, QStringLiteral("my.pipes_2"), EnginePipelines::Visibility::Private, c, done);
    });
    EXPECT_EQ(published, QUrl(QStringLiteral("https://github.com/octo/my.pipes_2")));
    EXPECT_EQ(engine.lastArguments("pipeline-share.sh"), (QStringList{"publish", folder, "my.pipes_2", "--private"}));

    engine.answer("pipeline-share.sh", "", "no\n", 3);
    // Quotes, an ampersand and a command substitution are allowed in a folder, because it travels
    // as one argument and no shell reads it. What gets a folder refused is climbing out, as with
    // "../../home" in the fetch test. The reply is discarded, as only the logged arguments matter
    // here.
    const QString awkwardFolder = QStringLiteral("a&b/it's \"q\"/$(touch pwned)");
    (void)awaitReply<std::expected<PipelineImportPreview, PipelineImportFailure>>(
        [&](QObject* c, auto done) { client.pipelines().fetchPipeline("octo/pipes", awkwardFolder, c, done); });
    EXPECT_EQ(engine.lastArguments("pipeline-share.sh"), (QStringList{"fetch", "octo/pipes", "--path", awkwardFolder}));
}

TEST(PipelineCalls, ToolServersReadStdoutOnly)
{
    ScriptedEngine engine(kPrograms);
    // The warning goes to standard error and the exit code is 3. If the two streams were joined,
    // the warning would end up in the text that is parsed as JSON.
    engine.answer("mcp.sh", R"({"servers":[{"name":"github","scope":"user"}]})", "warning: slow server\n", 3);
    const SupervisorClient client = makeClient();
    const MCPInventory inventory = awaitReply<MCPInventory>([&](QObject* c, auto done) { client.toolServers().mcpInventory(ToolServers::Listing::Fast, c, done); });
    EXPECT_TRUE(inventory.loaded) << "a non-zero exit with a readable answer is used";
    // Loaded and counted are separate facts: a fast listing yields a usable inventory that is
    // still marked as not counted.
    EXPECT_FALSE(inventory.counted);
    ASSERT_EQ(inventory.servers.size(), 1u);
    EXPECT_EQ(engine.lastArguments("mcp.sh"), (QStringList{"list", "--json", "--fast", "--timeout=45"}));
}

TEST(PipelineCalls, SkillUsageAndCommands)
{
    ScriptedEngine engine(kPrograms);
    // The lock file supplies the source address, which the resolver's answer below does not
    // contain. The inventory is therefore put together from both, matched here on the skill
    // "deploy".
    writeFile(QDir::homePath() + "/.orchestrator/skills.lock", R"({"skills":[{"name":"deploy","source_url":"https://example.org/d"}]})");
    engine.answer("skill-resolver.sh", R"({"installed":[{"name":"deploy","scope":"project","project":"/a"}],"transcripts":2})");
    const SupervisorClient client = makeClient();
    const SkillInventory inventory = awaitReply<SkillInventory>(
        [&](QObject* c, auto done) { client.skills().skillUsage({"/a", "", "/b c", "/a"}, EngineSkills::Scan::Full, c, done); });
    // Of the four projects given, the empty one and the second "/a" are dropped. The rest keep
    // their order, and "/b c" stays one argument despite its space.
    EXPECT_EQ(engine.lastArguments("skill-resolver.sh"), (QStringList{"usage", "/a", "/b c", "--json"}));
    ASSERT_EQ(inventory.skills.size(), 1u);
    EXPECT_EQ(inventory.skills[0].source, QStringLiteral("https://example.org/d"));

    // A command that succeeds without printing anything still needs a message for the user, so the
    // result carries "no output" instead of an empty text.
    engine.answer("skill-resolver.sh", "", "", 0);
    const InstalledSkill global{.name = QStringLiteral("lint"), .scope = InstalledSkill::Scope::Global};
    EXPECT_EQ(awaitReply<SkillCommandResult>([&](QObject* c, auto done) { client.skills().removeSkill(global, "/caller", c, done); }),
              (SkillCommandResult{true, "no output"}));
    // A global skill has no project of its own, so the caller's folder is passed in that position.
    EXPECT_EQ(engine.lastArguments("skill-resolver.sh"), (QStringList{"remove", "/caller", "lint", "global"}));

    // A failing command's own output becomes the message, with the trailing line feeds trimmed.
    // The pipe character in it is plain text.
    engine.answer("skill-resolver.sh", "audit failed: curl | sh\n\n", "", 4);
    const InstalledSkill project{.name = QStringLiteral("deploy"), .scope = InstalledSkill::Scope::Project, .projectPath = QStringLiteral("/a")};
    EXPECT_EQ(awaitReply<SkillCommandResult>([&](QObject* c, auto done) { client.skills().updateSkill(project, "/caller", c, done); }),
              (SkillCommandResult{false, "audit failed: curl | sh"}));
    // A project skill is updated in the project it belongs to, "/a", and not in the folder of the
    // caller, "/caller". Mixing these up would change the wrong project.
    EXPECT_EQ(engine.lastArguments("skill-resolver.sh"), (QStringList{"update", "/a", "deploy", "project"}));
}

// Each long call run as built: what reaches the program, what becomes of its standard error,
// and the limits it runs under.
TEST(PipelineCalls, LongCallsRunIsolatedWithTheirLimits)
{
    const QString folder = makeTempDir(QStringLiteral("long calls"));
    const QString shell = folder + QStringLiteral("/tool.sh");
    // Each argument is printed in its own brackets with nothing between them, so a split or joined
    // argument shows at once: "/b c" must appear as [/b c], not [/b][c]. The line on standard
    // error comes last, which fixes its place when the streams are merged.
    writeFile(shell, "printf '[%s]' \"$@\"\necho warn >&2\n");
    const QString python = folder + QStringLiteral("/tool.py");
    writeFile(python, "import sys\nprint(''.join('[%s]' % a for a in sys.argv[1:]), end='')\nprint('warn', file=sys.stderr)\n");
    // Where the script's "warn" must end up: in neither result, in the error text, or at the end
    // of the output.
    enum class Errors { Dropped, Separate, Merged };
    // The requests come from the same builders the client exposes, so the table pins the command
    // line, the stream handling and the time limit together. Limits are in seconds; the
    // --timeout=45 in the listings is an argument for the script and is separate from the 240 or
    // 90 the whole run may take.
    const struct {
        const char* name;
        RunRequest request;
        const char* arguments;
        Errors errors;
        double timeout;
    } cases[] = {
        {"full tool-server list", ToolServers::mcpListRequest(shell, ToolServers::Listing::Full), "[list][--json][--timeout=45]",
         Errors::Dropped, 240},
        {"fast tool-server list", ToolServers::mcpListRequest(shell, ToolServers::Listing::Fast),
         "[list][--json][--fast][--timeout=45]", Errors::Dropped, 90},
        {"pipeline sharing", EnginePipelines::pipelineShareRequest({shell, "fetch", "o/r"}, EnginePipelines::kFetchLimit),
         "[fetch][o/r]", Errors::Separate, 420},
        {"pipeline tool", EnginePipelines::pipelineToolRequest({python, "list"}, std::chrono::seconds(30)), "[list]",
         Errors::Separate, 30},
        {"fast skill usage", EngineSkills::skillUsageRequest(shell, {}, EngineSkills::Scan::Fast), "[usage][--json][--fast]",
         Errors::Dropped, 30},
        {"full skill usage", EngineSkills::skillUsageRequest(shell, {"/a", "/b c"}, EngineSkills::Scan::Full),
         "[usage][/a][/b c][--json]", Errors::Dropped, 180},
        {"skill update", EngineSkills::skillResolverRequest(shell, {"update", "/a", "n", "project"}, EngineSkills::kUpdateLimit),
         "[update][/a][n][project]", Errors::Merged, 420},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.request.timeout, c.timeout);
        EXPECT_EQ(c.request.processTree, ProcessTree::Isolated);
        // No input is supplied to any of these programs.
        EXPECT_FALSE(c.request.stdinBytes);
        const CommandResult r = test::runOffMain(c.request);
        // A failure here ends the whole test, not just this case, so later rows are not run. The
        // trace above names the row that failed.
        ASSERT_EQ(r.exitCode, 0) << r.combinedOutput().toStdString();
        switch (c.errors) {
        case Errors::Dropped:
            EXPECT_EQ(r.stdout, QString::fromUtf8(c.arguments));
            EXPECT_EQ(r.stderr, QString());
            break;
        case Errors::Separate:
            EXPECT_EQ(r.stdout, QString::fromUtf8(c.arguments));
            EXPECT_EQ(r.stderr, QStringLiteral("warn"));
            break;
        case Errors::Merged:
            // "warn" follows the arguments directly, because the script prints no line feed after
            // them. The one echo adds at the end is not part of the expected text.
            EXPECT_EQ(r.stdout, QString::fromUtf8(c.arguments) + QStringLiteral("warn"));
            EXPECT_EQ(r.stderr, QString());
            break;
        }
    }
}

// The time-out's clock starts with the script, which on a busy machine may not get as far as
// starting its download in time: such a run proves nothing and is tried again with a longer
// time-out. The pid is written aside and renamed, so it is whole whenever it is there.
TEST(PipelineCalls, ATimedOutSharingRunEndsEverythingItStarted)
{
    const QString folder = makeTempDir(QStringLiteral("share"));
    const QString script = folder + QStringLiteral("/pipeline-share.sh");
    // The script starts a background process, records its pid from $! and then sleeps itself. Both
    // sleeps last 300 seconds, well beyond the longest time-out tried, so neither can end by
    // itself and be mistaken for one that was stopped.
    writeFile(script, "here=$(dirname \"$0\")\nsleep 300 &\necho $! > \"$here/child.pid.new\"\n"
                      "mv -f \"$here/child.pid.new\" \"$here/child.pid\"\nsleep 300\n");
    const QString pidFile = folder + QStringLiteral("/child.pid");
    // The time-outs are 1, 2, 4, 8, 16 and 32 seconds, so there are at most six tries. A quick
    // machine finishes after the first.
    for (std::chrono::seconds timeout(1); timeout <= std::chrono::seconds(32); timeout *= 2) {
        const CommandResult result =
            test::runOffMain(EnginePipelines::pipelineShareRequest({script, QStringLiteral("fetch")}, timeout));
        // This holds for every try, including those that prove nothing about the child: the script
        // never exits by itself within the time-out.
        EXPECT_TRUE(result.endedBy.isHitCeiling()) << timeout.count();
        if (!QFileInfo::exists(pidFile))
            continue;
        const pid_t child = test::readFile(pidFile).trimmed().toInt();
        // toInt gives 0 for text that is not a number. Such a value must not go further, since to
        // kill a pid of 0 means the caller's own process group.
        ASSERT_GT(child, 0);
        // An expectation and not an assertion, so that the clean-up on the next line still runs
        // when the child has survived.
        EXPECT_TRUE(test::goneSoon(child)) << "a download the script started must not outlive the time-out";
        test::killLeftover(child);
        return;
    }
    FAIL() << "the script never started its download, even with a time-out of 32 seconds";
}

// ---- run event logs ------------------------------------------------------------------------

QByteArray eventLine(int n)
{
    // A line takes 79 bytes plus the digits of n, so 80 for s0 and 84 for s10000. The padding in
    // the note keeps the number of lines needed for a large log moderate.
    return QStringLiteral("{\"stage\":\"s%1\",\"state\":\"done\",\"note\":\"%2\"}\n").arg(n).arg(QString(40, QLatin1Char('x'))).toUtf8();
}

TEST(PipelineCalls, EventsComeFromTheOlderFileFirstAndOnlyTheLastMegabyteOfEach)
{
    const QString state = qEnvironmentVariable("SUPERVISOR_STATE_DIR");
    const QString run = state + QStringLiteral("/runs/run-7");
    QByteArray big;
    int n = 0;
    // Filling three megabytes takes 37582 lines, numbered from 0, so the last stage is s37581. The
    // log is well over the one megabyte that is read, which forces a cut in the middle.
    while (big.size() < 3 * 1024 * 1024)
        big += eventLine(n++);
    writeFile(run + QStringLiteral("/run-events.jsonl"), big);
    // The second line is not JSON and must be skipped without losing the event before it. The
    // exact event count below would be one too high if it were kept.
    writeFile(run + QStringLiteral("/run-events.jsonl.1"), "{\"stage\":\"old\",\"state\":\"done\"}\nnot an event\n");
    const SupervisorClient client = makeClient();

    // The first folder does not hold this run, so the run has to be found under the engine's state
    // folder.
    const auto events = RunEventLog(client.paths()).events(QStringLiteral("/nowhere"), QStringLiteral("run-7"));
    ASSERT_GT(events.size(), 2u);
    EXPECT_EQ(events.front().stage, "old");
    EXPECT_EQ(events.back().stage, QStringLiteral("s%1").arg(n - 1));
    // The first whole line inside the last megabyte is the first event read from this file.
    const qsizetype cut = big.indexOf('\n', big.size() - 1024 * 1024) + 1;
    const int firstWhole = int(big.left(cut).count('\n'));
    EXPECT_EQ(events[1].stage, QStringLiteral("s%1").arg(firstWhole));
    EXPECT_EQ(int(events.size()), 1 + (n - firstWhole));

    const QString stamp = RunEventLog(client.paths()).stamp(QStringLiteral("/nowhere"), QStringLiteral("run-7"));
    // A stamp has the older file's part, a bar, the newer file's part, then "#" and the run
    // folder. Each file part is size@time, so growth in either file changes the stamp.
    EXPECT_TRUE(stamp.endsWith(QStringLiteral("#") + run)) << stamp.toStdString();
    EXPECT_TRUE(stamp.contains(QStringLiteral("|%1@").arg(big.size()))) << stamp.toStdString();
    QFile::remove(run + QStringLiteral("/run-events.jsonl.1"));
    // An absent older file is written as size -1 and time 0.0. That keeps it distinct from an
    // empty file, whose size would be 0, and keeps both parts in their places.
    EXPECT_TRUE(RunEventLog(client.paths()).stamp(QStringLiteral("/nowhere"), QStringLiteral("run-7")).startsWith("-1@0.0|"));

    EXPECT_EQ(RunEventLog(client.paths()).stamp(QStringLiteral("/nowhere"), QStringLiteral("no-such-run")), "");
    // The id would lead back to the very run that was just read, so an empty result shows that it
    // is refused for its form and not because nothing is there.
    EXPECT_TRUE(RunEventLog(client.paths()).events(QStringLiteral("/nowhere"), QStringLiteral("../runs/run-7")).empty());
}

TEST(PipelineCalls, ASmallLogWithoutALineFeedIsReadWhole)
{
    const QString file = makeTempDir(QStringLiteral("tail")) + QStringLiteral("/log");
    writeFile(file, "0123456789");
    // The file is shorter than the limit, so nothing was cut and there is no partial first line to
    // drop.
    EXPECT_EQ(RunEventLog::readTail(file, RunEventLog::kEventTailBytes), "0123456789");
    // Reading the last 4 of 10 bytes starts at offset 6. Dropping everything up to the first line
    // feed would leave nothing, as there is none.
    EXPECT_EQ(RunEventLog::readTail(file, 4), "6789") << "a cut read without a line feed keeps what it read";
    EXPECT_EQ(RunEventLog::readTail(file + QStringLiteral(".missing"), 4), "");
    const QString stamp = RunEventLog::fileStamp(file);
    EXPECT_TRUE(stamp.startsWith("10@")) << stamp.toStdString();
    // The first three characters are "10@", so the search for the dot covers only the time.
    EXPECT_TRUE(stamp.mid(3).contains(QLatin1Char('.'))) << "the time always has a fraction";
}

TEST(PipelineCalls, ARunsPipelineComesFromItsFolderElseFromTheTool)
{
    ScriptedEngine engine(kPrograms);
    const SupervisorClient client = makeClient();
    // The folder lies under the state folder's runs, which is required for its copy to be read, as
    // the next test shows.
    const QString folder = client.paths().stateDir + QStringLiteral("/runs/run-frozen");
    writeFile(folder + QStringLiteral("/pipeline/pipeline.json"), R"({"id":"kept","nodes":[],"edges":[]})");
    const auto kept = awaitReply<std::optional<PipelineDocument>>(
        [&](QObject* c, auto done) { client.pipelines().pipelineOfRun(folder, QStringLiteral("research"), c, done); });
    ASSERT_TRUE(kept);
    // The copy's id differs from the "research" asked for, so the id alone tells which source was
    // used. The run's own copy wins, and the tool is not started at all.
    EXPECT_EQ(kept->id, "kept");
    EXPECT_EQ(engine.runs("pipeline-tool.py"), 0);

    // The tool wraps the document in an object under "pipeline", next to its kind, whereas the
    // run's file is the bare document. Both forms have to end in the same type.
    engine.answer("pipeline-tool.py", R"({"kind":"builtin","pipeline":{"id":"research"}})");
    const auto shown = awaitReply<std::optional<PipelineDocument>>(
        [&](QObject* c, auto done) { client.pipelines().pipelineOfRun(folder + QStringLiteral("/missing"), QStringLiteral("research"), c, done); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id, "research");
    EXPECT_EQ(engine.lastArguments("pipeline-tool.py"), (QStringList{"show", "research"}));

    // With neither a folder nor an id there is nothing to look up: the answer is empty, and the
    // count below stays at the one run made before.
    EXPECT_FALSE(awaitReply<std::optional<PipelineDocument>>(
        [&](QObject* c, auto done) { client.pipelines().pipelineOfRun(std::nullopt, std::nullopt, c, done); }));
    EXPECT_EQ(engine.runs("pipeline-tool.py"), 1);
}

// The folder is named by an event file others can write: a copy outside the engine's state
// folder, or reached through a link that leads out of it, is never read.
TEST(PipelineCalls, ARunsFolderOutsideTheEngineStateIsNotRead)
{
    ScriptedEngine engine(kPrograms);
    const SupervisorClient client = makeClient();
    const QString outside = makeTempDir(QStringLiteral("planted"));
    // The copy is as complete as the one accepted in the previous test, so when it is ignored the
    // reason is its place and not its content.
    writeFile(outside + QStringLiteral("/pipeline/pipeline.json"), R"({"id":"planted","nodes":[],"edges":[]})");
    const QString runs = client.paths().stateDir + QStringLiteral("/runs");
    QDir().mkpath(runs);
    // Creating a link fails if the name is already taken, so one left by an earlier run is removed
    // first. This removes the link itself, not the folder it points to.
    QFile::remove(runs + QStringLiteral("/run-link"));
    ASSERT_TRUE(QFile::link(outside, runs + QStringLiteral("/run-link")));
    const struct {
        const char* what;
        QString folder;
    } cases[] = {
        {"a folder elsewhere", outside},
        {"a way out with \"..\"", runs + QLatin1Char('/') + QDir(runs).relativeFilePath(outside)},
        {"a link inside that leads out", runs + QStringLiteral("/run-link")},
    };
    for (const auto& c : cases) {
        // Without an id there is no tool to fall back on, so any document returned here could only
        // be the planted one.
        EXPECT_FALSE(awaitReply<std::optional<PipelineDocument>>(
            [&](QObject* x, auto done) { client.pipelines().pipelineOfRun(c.folder, std::nullopt, x, done); }))
            << c.what;
        // With an id, the refused folder must not fail the call: the tool is asked instead, and
        // its "research" is told apart from "planted" by id.
        engine.answer("pipeline-tool.py", R"({"kind":"builtin","pipeline":{"id":"research"}})");
        const auto shown = awaitReply<std::optional<PipelineDocument>>(
            [&](QObject* x, auto done) { client.pipelines().pipelineOfRun(c.folder, QStringLiteral("research"), x, done); });
        ASSERT_TRUE(shown) << c.what;
        EXPECT_EQ(shown->id, "research") << c.what << ": the planted copy was read";
    }
}

} // namespace
} // namespace orvane
