/*
 * Checks how processes are recognised from their command lines, paths and parents. The parsers get
 * fixed strings and lists, so those cases need no running process, while the live tests look at
 * this test process and at bash children they start. A live child is only asserted on after a wait
 * has shown it in a known state, because starting it says nothing about how far it has got. The
 * path tests create real folders and links, since resolving depends on what exists on disk.
 */
#include "engine/process/ProcessTable.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace orvane {
namespace {

using test::makeTempDir;

QStringList words(const char* text)
{
    // Empty parts are dropped, so these cases cannot hold an empty argument; the NUL test covers
    // that.
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST(ProcessTableScriptPath, CommandLines)
{
    // For a shell the answer is its first argument that is not an option, and -c anywhere before
    // it means there is no script. A leading env and its assignments are skipped first: "env A=1
    // B=2 bash x" is read as "bash x". A program that is not treated as a shell is its own answer,
    // which is why python3 gives "python3" and not tool.py.
    const struct {
        const char* argv;
        std::optional<const char*> script;
    } cases[] = {
        {"bash -c echo", std::nullopt},
        {"bash -x /e/bin/watchdog.sh", "/e/bin/watchdog.sh"},
        {"-zsh run.sh", "run.sh"},
        {"/usr/bin/env A=1 B=2 bash /e/pipeline.sh", "/e/pipeline.sh"},
        {"env A=1 /e/pipeline.sh x", "/e/pipeline.sh"},
        {"env A=1 B=2", std::nullopt},
        {"/usr/bin/rsync -a /src /dst", "/usr/bin/rsync"},
        {"bash -x -e", std::nullopt},
        {"bash", std::nullopt},
        {"/bin/sh -e -c true script.sh", std::nullopt},
        {"python3 tool.py", "python3"},
    };
    for (const auto& c : cases) {
        const auto got = ProcessTable::scriptPath(words(c.argv));
        if (c.script)
            EXPECT_EQ(got, QString::fromUtf8(*c.script)) << c.argv;
        else
            EXPECT_EQ(got, std::nullopt) << c.argv;
    }
    EXPECT_EQ(ProcessTable::scriptPath({}), std::nullopt);
}

TEST(ProcessTableCommandLine, NulSeparatedArguments)
{
    // The length is given because QByteArray would otherwise stop at the first NUL: 5 + 3 + 1 + 8
    // = 17 bytes. The empty third argument is kept, yet the last NUL only ends its argument and
    // adds no fifth.
    EXPECT_EQ(ProcessTable::parseCommandLine(QByteArray("bash\0-x\0\0/e/w.sh\0", 17)),
              (QStringList{QStringLiteral("bash"), QStringLiteral("-x"), QString(), QStringLiteral("/e/w.sh")}));
    EXPECT_EQ(ProcessTable::parseCommandLine(QByteArray("no-terminator")), QStringList{QStringLiteral("no-terminator")});
    EXPECT_EQ(ProcessTable::parseCommandLine(QByteArray()), QStringList{});
    // The byte 0xff is not valid UTF-8 and becomes the replacement character instead of losing the
    // argument.
    EXPECT_EQ(ProcessTable::parseCommandLine(QByteArray("a\xff\0", 3)), QStringList{QStringLiteral("a\uFFFD")});
}

TEST(ProcessTableLive, ReadsThisProcess)
{
    const qint32 self = ::getpid();
    EXPECT_TRUE(ProcessTable::allPIDs().contains(self));
    const auto args = ProcessTable::argv(self);
    ASSERT_TRUE(args);
    // Ties the test to the name of the executable it is built into.
    EXPECT_TRUE(args->first().endsWith(QStringLiteral("test_engine")));
    EXPECT_EQ(ProcessTable::currentDirectory(self), QDir::currentPath());
    const auto all = ProcessTable::entries();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const ProcessTable::Entry& e) { return e.pid == self; }));
    // Neither number belongs to a process, and the answer is no value rather than an empty list.
    EXPECT_EQ(ProcessTable::argv(0), std::nullopt);
    EXPECT_EQ(ProcessTable::argv(std::numeric_limits<qint32>::max()), std::nullopt);
}

TEST(ProcessTableLive, RunsScriptChecksTheCommandLine)
{
    const QString folder = makeTempDir(QStringLiteral("scripts"));
    // The sleep keeps bash alive while its command line is read.
    test::writeFile(folder + QStringLiteral("/runner.sh"), "sleep 30\n");
    QProcess child;
    child.start(QStringLiteral("/bin/bash"), {folder + QStringLiteral("/runner.sh")});
    ASSERT_TRUE(child.waitForStarted());
    const qint32 pid = static_cast<qint32>(child.processId());
    // An unreadable command line counts as an empty list, so the wait goes on until both words,
    // the shell and the script, are there.
    ASSERT_TRUE(test::waitFor([&] { return ProcessTable::argv(pid).value_or(QStringList{}).size() == 2; }));
    EXPECT_TRUE(ProcessTable::runsScript(pid, QStringLiteral("runner.sh")));
    // The same pid does not count as another script: a reused number is not that process.
    EXPECT_FALSE(ProcessTable::runsScript(pid, QStringLiteral("watchdog.sh")));
    EXPECT_EQ(ProcessTable::commandLine(pid), QStringLiteral("/bin/bash ") + folder + QStringLiteral("/runner.sh"));
    child.kill();
    child.waitForFinished();
    // waitForFinished has reaped the child, so the pid no longer has a command line to match.
    EXPECT_FALSE(ProcessTable::runsScript(pid, QStringLiteral("runner.sh")));
    EXPECT_FALSE(ProcessTable::runsScript(0, QStringLiteral("runner.sh")));
}

TEST(ProcessTablePaths, ResolvedPathWalksUpThroughMissingTails)
{
    // The temporary folder may itself lie behind a link, so the expected side has to be resolved
    // too.
    const QString real = QFileInfo(makeTempDir(QStringLiteral("real"))).canonicalFilePath();
    const QString link = makeTempDir(QStringLiteral("links")) + QStringLiteral("/to-real");
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_EQ(ProcessTable::resolvedPath(link), real);
    // Only the link exists; it is resolved and the missing tail is put back behind it unchanged.
    EXPECT_EQ(ProcessTable::resolvedPath(link + QStringLiteral("/not/yet")), real + QStringLiteral("/not/yet"));
    // The missing part is still tidied: "." goes, "a/.." cancels out and the double slash becomes
    // one.
    EXPECT_EQ(ProcessTable::resolvedPath(link + QStringLiteral("/./a/../b//c")), real + QStringLiteral("/b/c"));
    EXPECT_EQ(ProcessTable::resolvedPath(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(ProcessTable::resolvedPath(QStringLiteral("~/x-missing")), QFileInfo(QDir::homePath()).canonicalFilePath() + QStringLiteral("/x-missing"));
}

TEST(ProcessTablePaths, InsideNeedsTheSlashBoundary)
{
    const QString base = makeTempDir(QStringLiteral("bound"));
    QDir().mkpath(base + QStringLiteral("/engine"));
    QDir().mkpath(base + QStringLiteral("/engine-old"));
    // A folder counts as inside itself.
    EXPECT_TRUE(ProcessTable::isInside(base + QStringLiteral("/engine"), base + QStringLiteral("/engine")));
    EXPECT_TRUE(ProcessTable::isInside(base + QStringLiteral("/engine/bin/x.sh"), base + QStringLiteral("/engine/")));
    // "/engine-old" begins with the text "/engine", so a plain prefix comparison would wrongly
    // accept it.
    EXPECT_FALSE(ProcessTable::isInside(base + QStringLiteral("/engine-old/bin/x.sh"), base + QStringLiteral("/engine")));
}

TEST(ProcessTableRsync, DestinationOrFolderItself)
{
    const QString engine = makeTempDir(QStringLiteral("installed")) + QStringLiteral("/engine");
    QDir().mkpath(engine);
    // Pid 10 writes below the folder and 11 names the folder itself. The others must stay out: 12
    // only shares the beginning of the name, 13 is not rsync, and 14 has a relative destination.
    const QList<ProcessTable::Entry> entries{
        {10, {QStringLiteral("/usr/bin/rsync"), QStringLiteral("-a"), QStringLiteral("/src/"), engine + QStringLiteral("/bin/")}},
        {11, {QStringLiteral("rsync"), QStringLiteral("-a"), engine}},
        {12, {QStringLiteral("/usr/bin/rsync"), QStringLiteral("-a"), QStringLiteral("/src/"), engine + QStringLiteral("-old/")}},
        {13, {QStringLiteral("cp"), QStringLiteral("-r"), QStringLiteral("/src/"), engine}},
        {14, {QStringLiteral("rsync"), QStringLiteral("-a"), QStringLiteral("relative/"), QStringLiteral("engine/")}},
    };
    EXPECT_EQ(ProcessTable::rsyncProcesses(engine, entries), (QList<qint32>{10, 11}));
}

} // namespace
} // namespace orvane

namespace orvane {
namespace processtabletree {

TEST(ProcessTableTree, ParentFromStat)
{
    // The parent is the second field after the name. In the next case the name is "a) b (c)", so
    // only the last closing parenthesis ends it.
    EXPECT_EQ(ProcessTable::parentInStat("42 (sleep) S 7 42 42 0"), 7);
    // A name with blanks and parentheses.
    EXPECT_EQ(ProcessTable::parentInStat("42 (a) b (c)) R 9 1 1"), 9);
    EXPECT_EQ(ProcessTable::parentInStat("42 (x"), std::nullopt);
    EXPECT_EQ(ProcessTable::parentInStat("42 (x) S"), std::nullopt);
}

// The tree under a shell: each child's own children come before it.
TEST(ProcessTableTree, DescendantsDeepestFirst)
{
    const QString folder = test::makeTempDir(QStringLiteral("tree"));
    QProcess shell;
    shell.setProgram(QStringLiteral("/bin/bash"));
    // "tree" becomes $0 and the folder $1. The subshell is the child, its sleep the grandchild and
    // the second sleep the other; both waits keep the parents alive.
    shell.setArguments({QStringLiteral("-c"),
                        QStringLiteral("cd \"$1\"; (sleep 60 & echo $! > grandchild; wait) & echo $! > child; sleep 60 & echo $! > other; wait"),
                        QStringLiteral("tree"), folder});
    shell.start();
    ASSERT_TRUE(shell.waitForStarted());
    ASSERT_TRUE(test::waitFor("the tree", [&] {
        for (const char* name : {"/child", "/grandchild", "/other"}) {
            // echo ends the number with a line end, so a file without one is not fully written
            // yet.
            if (!test::readFile(folder + QLatin1String(name)).endsWith('\n'))
                return false;
        }
        return true;
    }));
    auto pidIn = [&](const char* name) { return QString::fromUtf8(test::readFile(folder + QLatin1Char('/') + QLatin1String(name))).trimmed().toInt(); };
    const qint32 child = pidIn("child");
    const qint32 grandchild = pidIn("grandchild");
    const qint32 other = pidIn("other");
    const QList<qint32> tree = ProcessTable::descendants(static_cast<qint32>(shell.processId()));
    QStringList listed;
    for (const qint32 pid : tree)
        listed.append(QString::number(pid));
    EXPECT_EQ(tree.size(), 3) << listed.join(u' ').toStdString() << " child " << child << " grandchild " << grandchild << " other " << other;
    EXPECT_LT(tree.indexOf(grandchild), tree.indexOf(child));
    // indexOf gives -1 for a missing pid, which would pass the comparison above on its own.
    EXPECT_GE(tree.indexOf(grandchild), 0);
    EXPECT_GE(tree.indexOf(other), 0);
    // The sleeps would outlive a killed shell, so the listed pids are killed first.
    for (const qint32 pid : tree)
        ::kill(pid, SIGKILL);
    shell.kill();
    shell.waitForFinished();
}

} // namespace processtabletree
} // namespace orvane
