// The engine's own scripts (resources/engine) driven through the engine client against
// temporary state folders and real git repositories.
#include "engine/files/ElsewhereEvidence.h"
#include "engine/client/EngineCommands.h"
#include "engine/files/InstanceNames.h"
#include "engine/client/SupervisorClient.h"
#include "model/work/CommitPreview.h"
#include "model/work/DirtyTree.h"
#include "model/work/DirtyTreeChoice.h"
#include "model/work/HeavyFiles.h"
#include "model/run/RunSpec.h"
#include "model/run/RunStrategy.h"
#include "support/AwaitReply.h"
#include "support/TestSupport.h"
#include "EngineTestSupport.h"
#include "TmuxServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orvane;
using namespace std::chrono_literals;

namespace {

using test::awaitReply;
using test::engineRoot;
using test::git;
using test::ScopedEnv;
using test::u;

// A repository with one commit ("first") of "a.txt" and an author.
QString repository(const char* name)
{
    const QString folder = test::makeTempDir(u(name));
    git(folder, {u("init"), u("-q"), u("-b"), u("main")});
    git(folder, {u("config"), u("user.name"), u("Test User")});
    git(folder, {u("config"), u("user.email"), u("test@example.org")});
    test::writeFile(folder + u("/a.txt"), "one\n");
    git(folder, {u("add"), u("a.txt")});
    git(folder, {u("commit"), u("-q"), u("-m"), u("first")});
    return folder;
}

class EngineStandIn : public ::testing::Test {
protected:
    EngineStandIn()
        : state(test::makeTempDir(u("engine state")))
        , stateEnv("SUPERVISOR_STATE_DIR", state)
        , client(SupervisorPaths{state}, engineRoot())
    {
    }

    CommandResult dispatch(const QString& folder, const std::optional<DirtyTreeChoice>& choice = {},
                           const std::optional<RunSpec>& runSpec = {})
    {
        // A dispatch that starts a worker may take the client's whole limit of two minutes on
        // a loaded machine; wait past it so its own answer, not the test's patience, decides.
        return awaitReply<CommandResult>(
            [&](QObject* c, auto d) {
                client.commands().dispatchConcurrent(folder, u("Make it work"), runSpec, RunStrategy{}, u("ab12cd34"), u("D-1"), choice, c, d);
            },
            std::chrono::minutes(3));
    }

    QString state;
    ScopedEnv stateEnv;
    SupervisorClient client;
};

TEST_F(EngineStandIn, NamesInstancesAsTheClientDoes)
{
    const QString root = test::makeTempDir(u("names"));
    const char* names[] = {"My Project (beta)", "--a__b--", "Проєкт", "cafe\u0301x", "Über app", "a.b c", "🙂 app",
                           "a\uFE0Fb", "1\u20E3 keycap", "🇺🇦x", "tab\there", "quote\"'$`"};
    QStringList paths;
    for (const char* name : names) {
        const QString path = root + u("/") + u(name);
        QDir().mkpath(path);
        paths.append(path);
    }
    const QString link = root + u("/link to first");
    ASSERT_TRUE(QFile::link(paths.first(), link));
    paths += {link, paths.first() + u("/"), u("/no/such/place/Folder"), root + u("/missing/Tail name")};

    for (const QString& path : paths) {
        const CommandResult r = test::runOffMain(
            {.script = u("bash -c 'source \"$1\"; engine_instance_name \"$2\"' qv \"$1\" \"$2\""),
             .args = {engineRoot() + u("/lib/engine-common.sh"), path},
             .timeout = 30});
        EXPECT_EQ(r.stdout, InstanceNames::instanceName(path)) << path.toStdString();
    }
}

TEST_F(EngineStandIn, DirtyStateReportsEveryChangeAndADigestOfExactlyThisState)
{
    const QString repo = repository("dirty repo");
    auto state = [&] { return awaitReply<std::optional<DirtyTree>>([&](QObject* c, auto d) { client.commands().dirtyState(repo, c, d); }); };

    const auto clean = state();
    ASSERT_TRUE(clean);
    EXPECT_FALSE(clean->dirty);
    EXPECT_EQ(clean->total, 0);
    EXPECT_EQ(clean->branch, u("main"));
    EXPECT_EQ(clean->head, git(repo, {u("rev-parse"), u("HEAD")}).stdout);
    EXPECT_EQ(clean->author, u("Test User <test@example.org>"));
    EXPECT_TRUE(clean->keepPossible);

    test::writeFile(repo + u("/a.txt"), "two\n");
    test::writeFile(repo + u("/new file.txt"), "new\n");
    test::writeFile(repo + u("/staged.txt"), "staged\n");
    git(repo, {u("add"), u("staged.txt")});
    const auto dirty = state();
    ASSERT_TRUE(dirty);
    EXPECT_TRUE(dirty->dirty);
    EXPECT_EQ(dirty->total, 3);
    EXPECT_EQ(dirty->files, (std::vector<DirtyTree::Entry>{{u(" M"), u("a.txt")}, {u("A "), u("staged.txt")},
                                                           {u("??"), u("new file.txt")}}));
    EXPECT_NE(dirty->digest, clean->digest);
    EXPECT_EQ(state()->digest, dirty->digest);
    // The user's index is untouched by the reading.
    EXPECT_EQ(git(repo, {u("status"), u("--porcelain")}).stdout, u(" M a.txt\nA  staged.txt\n?? \"new file.txt\""));

    test::writeFile(repo + u("/new file.txt"), "changed\n");
    EXPECT_NE(state()->digest, dirty->digest);

    const QString unborn = test::makeTempDir(u("unborn"));
    git(unborn, {u("init"), u("-q")});
    test::writeFile(unborn + u("/x"), "x");
    const auto first = awaitReply<std::optional<DirtyTree>>([&](QObject* c, auto d) { client.commands().dirtyState(unborn, c, d); });
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->unborn);
    EXPECT_FALSE(first->keepPossible);
    EXPECT_EQ(first->head, QString());

    const QString plain = test::makeTempDir(u("no git"));
    EXPECT_FALSE(awaitReply<std::optional<DirtyTree>>([&](QObject* c, auto d) { client.commands().dirtyState(plain, c, d); }));
}

TEST_F(EngineStandIn, CommitPreviewNamesSecretsAndCutsALongDiffAtAFileBoundary)
{
    const QString repo = repository("preview repo");
    git(repo, {u("commit"), u("-q"), u("--allow-empty"), u("-m"), u("second")});
    test::writeFile(repo + u("/a.txt"), "one\ntwo\n");
    auto preview = [&] {
        return awaitReply<std::optional<CommitPreview>>([&](QObject* c, auto d) { client.commands().commitPreview(repo, c, d); });
    };
    const auto plain = preview();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->scan, u("ok"));
    EXPECT_EQ(plain->files, 1);
    EXPECT_FALSE(plain->truncated);
    EXPECT_EQ(plain->recent, (std::vector<QString>{u("second"), u("first")}));
    EXPECT_TRUE(plain->diff.contains(u("+two")));
    EXPECT_TRUE(plain->secrets.empty());

    test::writeFile(repo + u("/z-key.pem"), "-----BEGIN OPENSSH PRIVATE KEY-----\nabc\n");
    const auto secret = preview();
    ASSERT_TRUE(secret);
    EXPECT_EQ(secret->scan, u("secrets"));
    EXPECT_EQ(secret->secrets, std::vector<QString>{u("z-key.pem: private key")});
    EXPECT_EQ(secret->files, 2);

    const ScopedEnv small("SUPERVISOR_PREVIEW_MAX_BYTES", u("200"));
    const auto cut = preview();
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->truncated);
    EXPECT_TRUE(cut->diff.contains(u("+two")));
    EXPECT_FALSE(cut->diff.contains(u("PRIVATE KEY")));
}

TEST_F(EngineStandIn, HeavyFilesAreListedWithRulesAndLeftOutOnRequest)
{
    const ScopedEnv total("SUPERVISOR_HEAVY_LIMIT_BYTES", u("5000"));
    const ScopedEnv single("SUPERVISOR_HEAVY_FILE_LIMIT_BYTES", u("1000"));
    const QString repo = repository("heavy repo");
    test::writeFile(repo + u("/tracked.bin"), QByteArray(2000, 't'));
    git(repo, {u("add"), u("tracked.bin")});
    git(repo, {u("commit"), u("-q"), u("-m"), u("big")});
    test::writeFile(repo + u("/big.bin"), QByteArray(3000, 'b'));
    test::writeFile(repo + u("/we*ird.bin"), QByteArray(1500, 'w'));
    test::writeFile(repo + u("/small.txt"), QByteArray(10, 's'));

    auto heavy = [&] { return awaitReply<std::optional<HeavyFiles>>([&](QObject* c, auto d) { client.commands().heavyState(repo, c, d); }); };
    const auto report = heavy();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->totalBytes, 2000 + 3000 + 1500 + 10 + 4);
    EXPECT_EQ(report->limitBytes, 5000);
    EXPECT_EQ(report->fileLimitBytes, 1000);
    EXPECT_FALSE(report->fitsAfter);
    ASSERT_EQ(report->files.size(), 3u);
    EXPECT_EQ(report->files[0], (HeavyFiles::File{u("big.bin"), 3000, false, u("/big.bin")}));
    EXPECT_EQ(report->files[1], (HeavyFiles::File{u("tracked.bin"), 2000, true, std::nullopt}));
    // A name a rule would read as a pattern gets no rule.
    EXPECT_EQ(report->files[2], (HeavyFiles::File{u("we*ird.bin"), 1500, false, std::nullopt}));

    using Target = EngineCommands::HeavyRuleFile;
    for (int i = 0; i < 2; ++i) {
        const CommandResult r = awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().heavyExclude(repo, Target::LocalExclude, c, d); });
        EXPECT_EQ(r.exitCode, 0) << r.stdout.toStdString();
    }
    const QString exclude = QString::fromUtf8(test::readFile(repo + u("/.git/info/exclude")));
    EXPECT_EQ(exclude.count(u("/big.bin\n")), 1);
    EXPECT_FALSE(QFile::exists(repo + u("/.gitignore")));
    const auto after = heavy();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->files.size(), 2u);

    test::writeFile(repo + u("/other.bin"), QByteArray(1200, 'o'));
    EXPECT_EQ(awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().heavyExclude(repo, Target::Gitignore, c, d); }).exitCode, 0);
    EXPECT_EQ(test::readFile(repo + u("/.gitignore")), QByteArray("/other.bin\n"));
}

TEST_F(EngineStandIn, ToolServerDecisionsAreRecordedPerFolderAndCarriedToCopies)
{
    const QString project = test::makeTempDir(u("mcp project"));
    const QByteArray servers =
        R"({"mcpServers":{"search":{"command":"npx","args":["-y","search-mcp","--root","/my dir"]},)"
        R"("files db":{"type":"http","url":"https://db.example/mcp"}}})";
    test::writeFile(project + u("/.mcp.json"), servers);
    const QString copy = test::makeTempDir(u("mcp copy"));
    test::writeFile(copy + u("/.mcp.json"), servers);
    using Servers = QList<PendingToolServer>;
    auto pending = [&](const QString& folder) {
        return awaitReply<std::optional<Servers>>([&](QObject* c, auto d) { client.commands().mcpState(folder, c, d); });
    };
    const Servers both{{u("search"), u("npx -y search-mcp --root '/my dir'")}, {u("files db"), u("https://db.example/mcp")}};
    EXPECT_EQ(pending(project), both);

    using Choice = EngineCommands::ToolServerChoice;
    auto decide = [&](Choice choice, const Servers& shown) {
        return awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().mcpDecide(project, choice, shown, c, d); });
    };
    // What the user was shown is checked against what the project runs now: a changed command
    // decides nothing.
    const CommandResult changed = decide(Choice::Enable, {{u("search"), u("npx -y search-mcp")}});
    EXPECT_NE(changed.exitCode, 0);
    EXPECT_TRUE(changed.stdout.startsWith(u("the tool server search in "))) << changed.stdout.toStdString();
    EXPECT_EQ(pending(project), both);
    // Only the named server is decided; a name the project does not have decides nothing.
    EXPECT_EQ(decide(Choice::Enable, {both[0]}).exitCode, 0);
    EXPECT_EQ(pending(project), (Servers{both[1]}));
    const CommandResult unknown = decide(Choice::Enable, {both[1], {u("other"), u("")}});
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_TRUE(unknown.stdout.startsWith(u("no tool server named other"))) << unknown.stdout.toStdString();
    EXPECT_EQ(pending(project), (Servers{both[1]}));
    EXPECT_EQ(decide(Choice::Skip, {both[1]}).exitCode, 0);
    EXPECT_EQ(pending(project), Servers{});
    EXPECT_EQ(pending(copy), both);
    EXPECT_EQ(awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().mcpCarry(project, copy, c, d); }).exitCode, 0);
    EXPECT_EQ(pending(copy), Servers{});

    test::writeFile(project + u("/.mcp.json"), "{ not json");
    EXPECT_EQ(pending(project), Servers{});
    EXPECT_EQ(pending(test::tempRoot() + u("/no such folder")), std::nullopt);
}

TEST_F(EngineStandIn, DispatchAsksForEveryAnswerItNeedsThenStartsTheWorker)
{
    // The fake Claude Code of the fixtures is on PATH: workers start, in a private tmux server.
    test::TmuxServer tmux;
    const QString folder = test::makeTempDir(u("dispatch target"));
    EXPECT_EQ(dispatch(folder).exitCode, 76);
    EXPECT_EQ(awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().allowGit(folder, c, d); }).exitCode, 0);

    test::writeFile(folder + u("/.mcp.json"), R"({"mcpServers":{"search":{}}})");
    const CommandResult servers = dispatch(folder);
    EXPECT_EQ(servers.exitCode, 78);
    EXPECT_TRUE(servers.stdout.contains(u("search")));
    awaitReply<CommandResult>([&](QObject* c, auto d) {
        client.commands().mcpDecide(folder, EngineCommands::ToolServerChoice::Enable, {{u("search"), u("")}}, c, d);
    });

    RunSpec spec;
    spec.objective = u("o");
    const CommandResult refused = dispatch(folder, std::nullopt, spec);
    EXPECT_TRUE(refused.launched);
    EXPECT_EQ(refused.exitCode, 0) << refused.stdout.toStdString();
    EXPECT_TRUE(refused.stdout.contains(u("Dispatched D-1")));

    const QString repo = repository("dirty dispatch");
    test::writeFile(repo + u("/a.txt"), "changed\n");
    EXPECT_EQ(dispatch(repo).exitCode, 77);
    EXPECT_EQ(dispatch(repo, DirtyTreeChoice{DirtyTreeChoice::Commit{u("m"), u("stale digest")}}).exitCode, 77);
    const auto tree = awaitReply<std::optional<DirtyTree>>([&](QObject* c, auto d) { client.commands().dirtyState(repo, c, d); });
    ASSERT_TRUE(tree);
    EXPECT_EQ(dispatch(repo, DirtyTreeChoice{DirtyTreeChoice::Commit{u("m"), tree->digest}}).exitCode, 0);
    // The answered changes were committed on the branch the task started from.
    EXPECT_EQ(git(repo, {u("log"), u("-1"), u("--format=%s"), u("main")}).stdout, u("m"));
    EXPECT_EQ(git(repo, {u("symbolic-ref"), u("--short"), u("HEAD")}).stdout, u("corvathane/ab12cd34"));
}

TEST_F(EngineStandIn, DispatchRefusesUnsafeIdsAndUnreadableRunSpecFiles)
{
    test::TmuxServer tmux;
    const QString folder = repository("dispatch args");
    const QString script = engineRoot() + u("/bin/dispatch.sh");
    const QString badSpec = test::makeTempDir(u("spec")) + u("/spec.json");
    test::writeFile(badSpec, "not json");
    const struct {
        QStringList args;
        int code;
    } cases[] = {
        {{u("--dispatch-id"), u("../x"), folder, u("m")}, 2},
        {{u("--report-key"), u("a/b"), folder, u("m")}, 2},
        {{u("--runspec"), badSpec, folder, u("m")}, 2},
        {{u("--unknown"), folder, u("m")}, 2},
        {{folder}, 2},
        {{u("/no/such/folder"), u("m")}, 1},
        {{u("--report-key"), u(""), folder, u("m")}, 0},
    };
    // The last case starts a real worker: wait past the client's own 120 s dispatch limit.
    for (const auto& c : cases) {
        const CommandResult r = test::runOffMain({.script = u("bash \"$@\" 2>&1"), .args = QStringList{script} + c.args, .timeout = 180});
        EXPECT_EQ(r.exitCode, c.code) << c.args.join(u(" ")).toStdString() << ": " << r.stdout.toStdString();
    }
}

TEST_F(EngineStandIn, ChecksElsewhereAnswerForTheRunTheyName)
{
    const QString project = test::makeTempDir(u("elsewhere project"));
    const QString other = repository("other folder");
    auto check = [&](const std::optional<QString>& run) {
        return awaitReply<ElsewhereEvidence>([&](QObject* c, auto d) { client.commands().verifyElsewhere(project, other, run, c, d); });
    };
    EXPECT_TRUE(std::holds_alternative<ElsewhereEvidence::NoRun>(check(u("r1")).value));
    EXPECT_TRUE(std::holds_alternative<ElsewhereEvidence::NoRun>(check(std::nullopt).value));

    QDir().mkpath(state + u("/runs/r1"));
    EXPECT_TRUE(std::holds_alternative<ElsewhereEvidence::NotInRun>(check(u("r1")).value));

    test::writeFile(state + u("/runs/r1/elsewhere-folders"), (other + u("/\n")).toUtf8());
    const ElsewhereEvidence found = check(u("r1"));
    ASSERT_TRUE(std::holds_alternative<ElsewhereEvidence::Found>(found.value));
    const Evidence& evidence = std::get<ElsewhereEvidence::Found>(found.value).evidence;
    // Recorded for the project, from a check run in the other folder.
    EXPECT_EQ(evidence.projectDir, QFileInfo(project).canonicalFilePath());
    EXPECT_EQ(evidence.headSHA, git(other, {u("rev-parse"), u("HEAD")}).stdout);
    EXPECT_EQ(evidence.overallStatus, CriterionStatus::Inconclusive);

    // Without a run id, the project's instance names its run.
    test::writeFile(state + u("/instances/") + InstanceNames::instanceName(project) + u("/run-id"), "r1\n");
    EXPECT_TRUE(std::holds_alternative<ElsewhereEvidence::Found>(check(std::nullopt).value));

    EXPECT_TRUE(std::holds_alternative<ElsewhereEvidence::NoRun>(check(u("../runs/r1")).value));
    test::writeFile(state + u("/runs/r1/ended"), "");
    EXPECT_TRUE(std::holds_alternative<ElsewhereEvidence::NoRun>(check(u("r1")).value));
}

TEST_F(EngineStandIn, TheQueueTakesTasksInOrderAndHoldsThoseThatNeedAnAnswer)
{
    test::TmuxServer tmux;
    const QString project = test::makeTempDir(u("queued project"));
    for (const char* task : {"first task", "second \"task\""}) {
        const CommandResult r = awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().enqueueTask(project, u(task), c, d); });
        EXPECT_EQ(r.exitCode, 0) << r.stdout.toStdString();
    }
    const QString queue = state + u("/queue");
    const QStringList pending = QDir(queue + u("/pending")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_EQ(pending.size(), 2);
    EXPECT_TRUE(pending[0].startsWith(u("1-")));
    EXPECT_TRUE(pending[1].startsWith(u("2-")));
    EXPECT_EQ(test::readFile(queue + u("/pending/") + pending[1] + u("/task")), QByteArray("second \"task\"\n"));
    EXPECT_EQ(test::readFile(queue + u("/pending/") + pending[1] + u("/project")).trimmed(),
              QFileInfo(project).canonicalFilePath().toUtf8());

    const CommandResult started = awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().startQueueRunner(RunStrategy{}, c, d); });
    EXPECT_EQ(started.exitCode, 0);
    ASSERT_TRUE(test::waitFor([&] {
        return QDir(queue + u("/needs-user")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() == 2 && !QFile::exists(queue + u("/runner.pid"));
    }));
    // The folder has no git: each waits for the user's consent.
    for (const QString& entry : pending)
        EXPECT_EQ(test::readFile(queue + u("/needs-user/") + entry + u("/result")), QByteArray("needs-user\n"));
    EXPECT_FALSE(QFile::exists(queue + u("/current")));

    // A later task gets the next number, after the finished ones.
    awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().enqueueTask(project, u("third"), c, d); });
    EXPECT_TRUE(QDir(queue + u("/pending")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).first().startsWith(u("3-")));

    const CommandResult missing =
        awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().enqueueTask(u("/no/such/folder"), u("t"), c, d); });
    EXPECT_EQ(missing.exitCode, 1);
}

TEST_F(EngineStandIn, MissionsTooLongForOneArgumentAreQueuedAndDispatched)
{
    test::TmuxServer tmux;
    // Well over the 128 KiB one argument may hold.
    const QString mission = u("Build it\n") + QString(150 * 1024, u'ж') + u("\nend");
    const QString project = test::makeTempDir(u("long mission"));
    const CommandResult queued =
        awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().enqueueTask(project, mission, c, d); });
    EXPECT_EQ(queued.exitCode, 0) << queued.stdout.toStdString();
    const QStringList pending = QDir(state + u("/queue/pending")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(test::readFile(state + u("/queue/pending/") + pending[0] + u("/task")), mission.toUtf8() + "\n");

    const QString repo = repository("long mission dispatch");
    const auto dispatchMission = [&](const QString& text) {
        return awaitReply<CommandResult>([&](QObject* c, auto d) {
            client.commands().dispatchConcurrent(repo, text, std::nullopt, RunStrategy{}, std::nullopt, std::nullopt, std::nullopt, c, d);
        });
    };
    const CommandResult dispatched = dispatchMission(mission);
    EXPECT_TRUE(dispatched.launched);
    EXPECT_EQ(dispatched.exitCode, 0) << dispatched.stdout.toStdString();
    const QString instance = state + u("/instances/") + InstanceNames::instanceName(repo);
    EXPECT_EQ(test::readFile(instance + u("/mission.md")), mission.toUtf8());
    // The script judges the file's text, not the empty argument.
    const CommandResult blank = dispatchMission(QString(100 * 1024, u' '));
    EXPECT_EQ(blank.exitCode, 2);
    EXPECT_TRUE(blank.stdout.contains(u("empty mission")));
}

TEST_F(EngineStandIn, StopEndsExactlyTheProjectsWorkerSession)
{
    test::TmuxServer tmux;
    const QString project = test::makeTempDir(u("stopped project"));
    const QString session = u("corvathane-") + InstanceNames::instanceName(project);
    tmux.start(session, u("exec sleep 600"));
    tmux.start(session + u("-old"), u("exec sleep 600"));
    tmux.start(u("unrelated"), u("exec sleep 600"));

    const CommandResult stopped = awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().stopRun(project, c, d); });
    EXPECT_EQ(stopped.exitCode, 0);
    QStringList left = tmux.sessions();
    left.sort();
    EXPECT_EQ(left, (QStringList{session + u("-old"), u("unrelated")}));

    // A session the instance recorded under another name is the one ended.
    const QString other = test::makeTempDir(u("renamed project"));
    test::writeFile(state + u("/instances/") + InstanceNames::instanceName(other) + u("/session"), "corvathane-custom\n");
    tmux.start(u("corvathane-custom"), u("exec sleep 600"));
    awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().stopRun(other, c, d); });
    EXPECT_FALSE(tmux.sessions().contains(u("corvathane-custom")));

    QDir().mkpath(state + u("/queue"));
    const CommandResult all = awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().stopAll(c, d); });
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(tmux.sessions(), QStringList{u("unrelated")});
    EXPECT_TRUE(QFile::exists(state + u("/queue/stop")));
}

} // namespace
