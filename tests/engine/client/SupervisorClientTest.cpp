/*
 * Checks how a project folder becomes an instance name, how script output and small state files
 * are read, and how engine scripts are run as commands. The name, output and file tests call
 * static helpers and compare plain values. The command tests write small bash scripts into
 * temporary folders, build a SupervisorClient on them, and run the requests it hands back to see
 * which program and arguments really arrived. The asynchronous tests pass a context object and a
 * callback, then wait until the callback has stored its result. Tests that touch the disk make
 * their own folders, so none depends on another having run.
 */
#include "engine/client/SupervisorClient.h"
#include "engine/files/EngineOutput.h"
#include "engine/files/FolderAccess.h"
#include "engine/files/InstanceNames.h"
#include "engine/files/EngineFiles.h"
#include "support/TestSupport.h"
#include "EngineTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <future>

#include <sys/stat.h>
#include <utime.h>

namespace orvane {
namespace {

using test::makeTempDir;
using test::writeFile;

// Rebuilds the expected hash independently of the code under test: SHA-1 over the UTF-8 path, as
// lowercase hex, cut to the first 12 digits. Changing the encoding, the algorithm or the length
// would give existing folders different instance names.
QString sha12(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

// A run of characters other than ASCII letters and digits becomes one dash, and dashes at either
// end are dropped. In "My Project (beta)" the space and the opening bracket give a single dash and
// the closing bracket gives none, hence "My-Project-beta". When nothing is left the slug is
// "proj", so a slug is not empty for any of these inputs.
TEST(SupervisorClientNames, FolderSlugs)
{
    const struct {
        const char* path;
        const char* slug;
    } cases[] = {
        {"/x/My Project (beta)", "My-Project-beta"},
        {"/x/--a__b--", "a-b"},
        {"/x/Проєкт", "proj"},
        {"/x/!!!", "proj"},
        {"/x/app2", "app2"},
        {"/x/a.b c", "a-b-c"},
        {"/x/caf\u00e9", "caf"},
        // A letter with a combining accent is one character, and not a plain ASCII one.
        {"/x/cafe\u0301x", "caf-x"},
        {"/x/Über app", "ber-app"},
        {"/x/name/", "name"},
        {"/x/name//", "name"},
        {"name", "name"},
        // A path with no name of its own.
        {"/", "proj"},
        {"//", "proj"},
        {"", "proj"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstanceNames::folderSlug(QString::fromUtf8(c.path)), QString::fromUtf8(c.slug)) << c.path;
}

TEST(SupervisorClientNames, InstanceNameIsSlugAndHashOfTheCanonicalPath)
{
    const QString folder = makeTempDir(QStringLiteral("My App"));
    // The temporary directory may itself lie behind a link, so the expected name is built from the
    // resolved path and not from the one makeTempDir returned.
    const QString real = QFileInfo(folder).canonicalFilePath();
    const QString name = InstanceNames::instanceName(folder);
    EXPECT_EQ(name, InstanceNames::folderSlug(real) + QLatin1Char('-') + sha12(real));
    // A trailing slash must not reach the hash, or one folder would have two instances.
    EXPECT_EQ(InstanceNames::instanceName(folder + QLatin1Char('/')), name);

    const QString link = makeTempDir(QStringLiteral("links")) + QStringLiteral("/via-link");
    ASSERT_TRUE(QFile::link(folder, link));
    EXPECT_EQ(InstanceNames::instanceName(link), name) << "a path through a link names its target's instance";
}

// A folder that does not exist has no canonical path, since Qt returns an empty string for it. The
// key then comes from the path as written, less its trailing slash, so missing folders still get
// distinct, stable keys.
TEST(SupervisorClientNames, FolderKeyUsesTheRealPathOnlyWhenItExists)
{
    const QString missing = QStringLiteral("/no/such/place/Folder");
    EXPECT_EQ(InstanceNames::folderKey(missing), QStringLiteral("Folder-") + sha12(missing));
    EXPECT_EQ(InstanceNames::folderKey(missing + QLatin1Char('/')), QStringLiteral("Folder-") + sha12(missing));

    const QString folder = makeTempDir(QStringLiteral("keyed"));
    const QString link = makeTempDir(QStringLiteral("keylinks")) + QStringLiteral("/other-name");
    ASSERT_TRUE(QFile::link(folder, link));
    const QString real = QFileInfo(folder).canonicalFilePath();
    // Both parts follow the target: "other-name", the link's own name, appears neither in the slug
    // nor in the hashed path.
    EXPECT_EQ(InstanceNames::folderKey(link), InstanceNames::folderSlug(real) + QLatin1Char('-') + sha12(real));
}

TEST(SupervisorClientNames, FolderAccessProblems)
{
    const QString folder = makeTempDir(QStringLiteral("usable"));
    // An empty optional means the folder can be used; otherwise the value is the message for the
    // user.
    EXPECT_EQ(FolderAccess::problem(folder, QStringLiteral("App")), std::nullopt);

    const QString file = folder + QStringLiteral("/plain.txt");
    writeFile(file, "x");
    const auto notFolder = FolderAccess::problem(file, QStringLiteral("App"));
    ASSERT_TRUE(notFolder);
    // Only the start of the message is fixed here, so advice after the path can change without
    // breaking the test.
    EXPECT_TRUE(notFolder->startsWith(QStringLiteral("The folder of “App” is not there (") + file + QStringLiteral(").")));

    const auto missing = FolderAccess::problem(folder + QStringLiteral("/gone"), QStringLiteral("App"));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->contains(QStringLiteral("is not there")));
    // A parent that is a file is not a permission problem either.
    EXPECT_TRUE(FolderAccess::problem(file + QStringLiteral("/sub"), QStringLiteral("App"))->contains(QStringLiteral("is not there")));
}

TEST(SupervisorClientMarkers, OutputHasLine)
{
    EXPECT_TRUE(EngineOutput::outputHasLine(QStringLiteral("x\r\nhandshake-blocked=login\r\n"), QStringLiteral("handshake-blocked=login")));
    // The Unicode line and paragraph separators end a line just as a carriage return and newline
    // do.
    EXPECT_TRUE(EngineOutput::outputHasLine(QStringLiteral("a\u2028start-refused=folder\u2029b"), QStringLiteral("start-refused=folder")));
    // The whole line must match exactly: one trailing space or a capital letter is enough to
    // refuse it.
    EXPECT_FALSE(EngineOutput::outputHasLine(QStringLiteral("handshake-blocked=login \n"), QStringLiteral("handshake-blocked=login")));
    EXPECT_FALSE(EngineOutput::outputHasLine(QStringLiteral("Handshake-blocked=login"), QStringLiteral("handshake-blocked=login")));
    EXPECT_FALSE(EngineOutput::outputHasLine(QString(), QStringLiteral("handshake-blocked=login")));
}

TEST(SupervisorClientMarkers, MissingTool)
{
    EXPECT_EQ(EngineOutput::missingToolMarker(QStringLiteral("starting\nstart-refused=tool:gh\n")), QStringLiteral("gh"));
    const QString longName(41, QLatin1Char('a'));
    // Three unusable markers come before the good one: an empty name, a name of 41 letters and a
    // name with a space. Each is skipped without ending the search. The lone carriage return
    // before the last marker also checks that it counts as a line break.
    const QString output = QStringLiteral("start-refused=tool:\nstart-refused=tool:") + longName
        + QStringLiteral("\nstart-refused=tool:two words\rstart-refused=tool:node.js-22_x+1\n");
    EXPECT_EQ(EngineOutput::missingToolMarker(output), QStringLiteral("node.js-22_x+1"));
    // Forty characters is the longest name accepted, and the last line needs no newline after it.
    EXPECT_EQ(EngineOutput::missingToolMarker(QStringLiteral("start-refused=tool:") + QString(40, QLatin1Char('b'))),
              QString(40, QLatin1Char('b')));
    EXPECT_EQ(EngineOutput::missingToolMarker(QStringLiteral("nothing here")), std::nullopt);
}

TEST(SupervisorClientMarkers, HandshakeMarker)
{
    // Marker lines are kept in their order and joined by a newline, while blank lines and ordinary
    // output between them are dropped.
    EXPECT_EQ(EngineOutput::handshakeMarker(QStringLiteral("hello\nhandshake-blocked=login\n\nstart-refused=folder\nbye\n")),
              QStringLiteral("handshake-blocked=login\nstart-refused=folder"));
    // Trailing spaces are trimmed here, unlike in outputHasLine, which refuses such a line.
    EXPECT_EQ(EngineOutput::handshakeMarker(QStringLiteral("resume-refused=transcript  \n")), QStringLiteral("resume-refused=transcript"));
    EXPECT_EQ(EngineOutput::handshakeMarker(QStringLiteral("plain output\n")), QString());
}

TEST(SupervisorClientMarkers, PackageForTool)
{
    EXPECT_EQ(EngineOutput::packageForTool(QStringLiteral("tmux")), QStringLiteral("tmux"));
    EXPECT_EQ(EngineOutput::packageForTool(QStringLiteral("jq")), QStringLiteral("jq"));
    // A tool can be reported as missing and still have no package name to offer, so callers must
    // handle the empty result.
    EXPECT_EQ(EngineOutput::packageForTool(QStringLiteral("gh")), std::nullopt);
}

TEST(SupervisorClientFiles, ReadSince)
{
    const QString folder = makeTempDir(QStringLiteral("since"));
    // Every call overwrites the same file, so each expectation also relies on the content being
    // read afresh.
    const auto since = [&](const QByteArray& content) {
        const QString file = folder + QStringLiteral("/since.json");
        writeFile(file, content);
        return enginefiles::readSince(file);
    };
    // The text carries no zone and is taken as local time. The form is strict: a "T" separator,
    // unpadded numbers, a value that is not a string, or a top-level array all give no date.
    EXPECT_EQ(since(R"({"since":"2025-03-01 07:05:00"})"), QDateTime(QDate(2025, 3, 1), QTime(7, 5), Qt::LocalTime));
    EXPECT_EQ(since(R"({"since":"2025-03-01T07:05:00"})"), std::nullopt);
    EXPECT_EQ(since(R"({"since":"2025-3-1 7:05:00"})"), std::nullopt);
    EXPECT_EQ(since(R"({"since":17})"), std::nullopt);
    EXPECT_EQ(since(R"(["2025-03-01 07:05:00"])"), std::nullopt);
    EXPECT_EQ(since("not json"), std::nullopt);
    EXPECT_EQ(enginefiles::readSince(folder + QStringLiteral("/missing.json")), std::nullopt);
}

TEST(SupervisorClientFiles, ModificationDate)
{
    const QString file = makeTempDir(QStringLiteral("mtime")) + QStringLiteral("/f");
    writeFile(file, "x");
    // Sets access and modification time to a whole second, so no fraction from the write is left
    // to upset the exact comparison.
    struct utimbuf times {1700000000, 1700000000};
    ASSERT_EQ(::utime(QFile::encodeName(file).constData(), &times), 0);
    EXPECT_EQ(enginefiles::modificationDate(file), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    EXPECT_EQ(enginefiles::modificationDate(file + QStringLiteral(".missing")), std::nullopt);
}

TEST(SupervisorClientCommands, EnginePathTravelsAsAnArgument)
{
    // The folder name holds quotes, a command substitution and backticks. If the path were pasted
    // into shell text, bash would run the touch and leave a file in the working directory.
    const QString root = makeTempDir(QStringLiteral("engine \"$(touch pwned)\" `x`"));
    writeFile(root + QStringLiteral("/bin/verify.sh"), "");
    // Not executable: the engine's scripts run through bash.
    writeFile(root + QStringLiteral("/bin/corvathane.sh"), "printf '%s|' \"$0\" \"$@\"\n");
    QFile::setPermissions(root + QStringLiteral("/bin/corvathane.sh"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    SupervisorClient client(SupervisorPaths{makeTempDir(QStringLiteral("state"))}, root);
    const QString work = makeTempDir(QStringLiteral("work"));
    // The first parameter is shell text and the list fills its positional parameters. The program
    // path takes $1, so the first listed value, "run-1", is $2.
    RunRequest stop = client.corvathaneCmd().request(QStringLiteral("stop \"$2\""), {QStringLiteral("run-1")}, std::chrono::seconds(60));
    stop.cwd = work;
    const CommandResult stopped = test::runOffMain(stop);
    EXPECT_EQ(stopped.exitCode, 0) << stopped.combinedOutput().toStdString();
    // The script prints $0 and then each argument, each followed by a bar, which shows exactly
    // where one argument ends. The final newline it prints is not part of stdout here.
    EXPECT_EQ(stopped.stdout, root + QStringLiteral("/bin/corvathane.sh|stop|run-1|"));
    EXPECT_TRUE(QDir(work).isEmpty()) << "nothing of the folder's name ran";
    EXPECT_EQ(client.corvathaneCmd().program, root + QStringLiteral("/bin/corvathane.sh"));
    // No queue.sh was written, yet its path is returned: once the engine is accepted this script
    // is not checked for, whereas dispatch.sh yields an empty optional when absent.
    EXPECT_EQ(client.pelquistCmd().program, root + QStringLiteral("/bin/queue.sh"));
    EXPECT_EQ(client.dispatchCmd(), std::nullopt) << "no dispatch.sh in this engine";
    EXPECT_EQ(client.engineBin(), root + QStringLiteral("/bin"));
    EXPECT_EQ(client.corvathaneCmd().arguments({QStringLiteral("run-1")}), (QStringList{root + QStringLiteral("/bin/corvathane.sh"), QStringLiteral("run-1")}));

    writeFile(root + QStringLiteral("/bin/dispatch.sh"), "");
    // A new client is built after dispatch.sh appears, so the test does not depend on when a
    // client looks for it.
    SupervisorClient withDispatch(SupervisorPaths{}, root);
    ASSERT_TRUE(withDispatch.dispatchCmd());
    EXPECT_EQ(withDispatch.dispatchCmd()->program, root + QStringLiteral("/bin/dispatch.sh"));
}

TEST(SupervisorClientCommands, BareCommandsWithoutAnEngine)
{
    // This folder has verify.sh but no corvathane.sh, which is not enough to count as an engine.
    const QString root = makeTempDir(QStringLiteral("engine-without-main"));
    writeFile(root + QStringLiteral("/bin/verify.sh"), "");
    // Commands of those names on the PATH, which a bare command runs.
    const QString tools = makeTempDir(QStringLiteral("tools"));
    for (const char* name : {"corvathane", "pelquist"}) {
        const QString path = tools + QLatin1Char('/') + QString::fromLatin1(name);
        writeFile(path, "#!/bin/bash\nprintf '%s|' \"${0##*/}\" \"$@\"\n");
        // Lookup on the PATH needs the executable bit, unlike a script handed to bash by its path.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // No engine at all and an incomplete one must behave alike: bare names, no dispatch command
    // and no bin folder.
    for (const std::optional<QString>& engine : {std::optional<QString>(), std::optional<QString>(root)}) {
        SupervisorClient client(SupervisorPaths{}, engine);
        for (const auto& [command, name] : {std::pair{client.corvathaneCmd(), QStringLiteral("corvathane")},
                                            std::pair{client.pelquistCmd(), QStringLiteral("pelquist")}}) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(command.program, name);
            // The value "a b" must arrive as one argument, which the expected "status|a b|" shows;
            // split in two it would print "a|b|".
            RunRequest request = command.request(QStringLiteral("status \"$2\""), {QStringLiteral("a b")}, std::chrono::seconds(60));
            // The tools folder comes first so that its scripts win, and the system folders stay so
            // that bash and its helpers are still found.
            request.extraEnv[QStringLiteral("PATH")] = tools + QStringLiteral(":/usr/bin:/bin");
            const CommandResult r = test::runOffMain(request);
            EXPECT_EQ(r.exitCode, 0) << r.combinedOutput().toStdString();
            EXPECT_EQ(r.stdout, name + QStringLiteral("|status|a b|"));
        }
        EXPECT_EQ(client.dispatchCmd(), std::nullopt);
        EXPECT_EQ(client.engineBin(), std::nullopt);
    }
}

TEST(SupervisorClientExecutor, PerformDeliversOnTheContextThread)
{
    SupervisorClient client(SupervisorPaths{}, std::nullopt);
    QObject context;
    std::optional<int> got;
    Qt::HANDLE workThread = nullptr;
    // The first function runs on a worker thread and its return value is passed to the second,
    // which runs on the context's thread. The captured locals stay valid because the test waits
    // for the delivery before going on.
    client.perform(&context, [&] { workThread = QThread::currentThreadId(); return 41 + 1; }, [&](int v) {
        EXPECT_EQ(QThread::currentThread(), context.thread());
        got = v;
    });
    ASSERT_TRUE(test::waitFor([&] { return got.has_value(); }));
    EXPECT_EQ(*got, 42);
    EXPECT_NE(workThread, QThread::currentThreadId()) << "readings never run on the main thread";

    // A context that is gone by the time the work ends gets nothing.
    bool delivered = false;
    auto* shortLived = new QObject;
    // The work finishes only after its context is gone.
    std::promise<void> contextGone;
    // A plain future would make the lambda move-only; the shared one can be copied along with it.
    // The worker blocks here until the promise is set, so the context is certain to be deleted
    // before the work ends.
    client.perform(shortLived, [gone = contextGone.get_future().share()] { gone.wait(); return 1; }, [&](int) { delivered = true; });
    delete shortLived;
    contextGone.set_value();
    // A later job with a living context gives the test something to wait for, and a wrong delivery
    // from the earlier job time to show itself. Since got holds 42 by now, only this job can make
    // it -1.
    client.perform(&context, [] { return 0; }, [&](int) { got = -1; });
    ASSERT_TRUE(test::waitFor([&] { return got == -1; }));
    EXPECT_FALSE(delivered);
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

TEST(SupervisorClientScripts, RunsTheEngineScriptOrTheBareName)
{
    const QString root = test::makeTempDir(QStringLiteral("engine with 'quote'"));
    test::writeFile(root + QStringLiteral("/bin/verify.sh"), "");
    test::writeFile(root + QStringLiteral("/bin/corvathane.sh"), "");
    // Writes to both streams and exits with an unusual code, so that merging, the script's path
    // and the exit status can each be checked.
    test::writeFile(root + QStringLiteral("/bin/codex-usage.sh"), "echo \"usage from $0\"; echo oops >&2; exit 3\n");
    SupervisorClient client(SupervisorPaths{test::makeTempDir(QStringLiteral("state"))}, root);

    const RunRequest present = client.engineScriptRequest(QStringLiteral("codex-usage.sh"), std::chrono::seconds(20));
    EXPECT_EQ(present.args, QStringList{root + QStringLiteral("/bin/codex-usage.sh")});
    EXPECT_EQ(present.timeout, 20);
    EXPECT_TRUE(client.hasEngineScript(QStringLiteral("codex-usage.sh")));
    EXPECT_FALSE(client.hasEngineScript(QStringLiteral("claude-usage.sh")));
    RunRequest missing = client.engineScriptRequest(QStringLiteral("claude-usage.sh"), std::chrono::seconds(25));
    // With no such file in the engine the argument is the bare file name, extension included, left
    // for the PATH to resolve.
    EXPECT_EQ(missing.args, QStringList{QStringLiteral("claude-usage.sh")});
    // A script the engine lacks is the command of that name on the PATH, errors merged in.
    const QString tools = test::makeTempDir(QStringLiteral("tools"));
    test::writeFile(tools + QStringLiteral("/claude-usage.sh"), "#!/bin/bash\necho \"usage from the PATH\"; echo oops >&2; exit 4\n");
    QFile::setPermissions(tools + QStringLiteral("/claude-usage.sh"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    missing.extraEnv[QStringLiteral("PATH")] = tools + QStringLiteral(":/usr/bin:/bin");
    const CommandResult onPath = test::runOffMain(missing);
    EXPECT_EQ(onPath.exitCode, 4);
    // Error output follows normal output in the one stream, and the last newline is removed.
    EXPECT_EQ(onPath.stdout, QStringLiteral("usage from the PATH\noops"));
    EXPECT_EQ(onPath.stderr, QString());

    std::optional<CommandResult> result;
    QObject context;
    client.runEngineScript(QStringLiteral("codex-usage.sh"), std::chrono::seconds(20), &context, [&](const CommandResult& r) { result = r; });
    ASSERT_TRUE(test::waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(result->exitCode, 3);
    EXPECT_EQ(result->stdout, QStringLiteral("usage from ") + root + QStringLiteral("/bin/codex-usage.sh\noops"));

    // Without the reset the next wait would end at once on the previous result.
    result.reset();
    client.runEngineScript(QStringLiteral("claude-usage.sh"), std::chrono::seconds(20), &context, [&](const CommandResult& r) { result = r; });
    ASSERT_TRUE(test::waitFor([&] { return result.has_value(); }));
    // A missing command is not a failed launch: the shell did start, and 127 is its status for a
    // command it cannot find. Callers must look at the exit code to tell.
    EXPECT_TRUE(result->launched);
    EXPECT_EQ(result->exitCode, 127) << "not on the login PATH either";
}

} // namespace
} // namespace orvane
