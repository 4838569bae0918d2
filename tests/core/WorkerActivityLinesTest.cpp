/*
 * Tests the object that keeps one activity line per working folder and one checked-out name per
 * project, and the shell script that asks git for such a name. The fixture is itself the
 * neighbours interface: a test changes its fields, starts a refresh, waits for the callback and
 * then looks at what was stored and how often. The write counters matter as much as the values,
 * since an unchanged result must not be written again. Branch tests build real repositories in
 * temporary folders, so they need git on the machine.
 */
#include "core/WorkerActivityLines.h"

#include "engine/process/ProcessRunner.h"
#include "RunTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvane::test {
namespace {

// The time is kNow less whole minutes: 5 gives kNow minus 300 seconds, and the default 0 gives
// kNow itself.
WorkerActivityLine activityLine(const char* key, int minutesAgo = 0)
{
    return {u(key), std::nullopt, kNow.addSecs(-60 * minutesAgo)};
}

// The lines' neighbours: a snapshot, held lines and branches the test sets and counts writes of.
struct ActivityFixture : ::testing::Test, WorkerActivityLinesNeighbours {
    SupervisorSnapshot shown = SupervisorSnapshot::empty(kNow);
    QHash<QString, WorkerActivityLine> held;
    int activityWrites = 0;
    QHash<QString, WorkerActivityLine> onDisk; // what the reader finds per folder
    std::vector<Project> listed;
    QHash<QUuid, QString> checkedOut;
    int branchWrites = 0;
    std::unique_ptr<WorkerActivityLines> lines;

    // The fixture passes itself as the neighbours, so fields a test changes later are seen by the
    // next refresh through the overrides.
    void SetUp() override
    {
        lines = std::make_unique<WorkerActivityLines>(*this);
    }
    const SupervisorSnapshot& snapshot() const override { return shown; }
    QHash<QString, WorkerActivityLine> activity() const override { return held; }
    void setActivity(QHash<QString, WorkerActivityLine> v) override
    {
        held = std::move(v);
        // Counts each call, even one with equal content, so a test can tell a skipped write from a
        // repeated one.
        ++activityWrites;
    }
    std::vector<Project> projects() const override { return listed; }
    QHash<QUuid, QString> branches() const override { return checkedOut; }
    void setBranches(QHash<QUuid, QString> v) override
    {
        checkedOut = std::move(v);
        ++branchWrites;
    }
    ActivityReader activityReader() const override
    {
        // The reader looks into onDisk when it is called, so a test may change the map between
        // refreshes. A folder without an entry gives nullopt, which stands for a quiet transcript;
        // the time argument is ignored.
        return [this](const QString& folder, const QDateTime&) -> std::optional<WorkerActivityLine> {
            if (onDisk.contains(folder))
                return onDisk.value(folder);
            return std::nullopt;
        };
    }
    QDateTime now() const override { return kNow; }
    void refreshActivity()
    {
        bool done = false;
        // The callback writes to a local, so the wait below has to see it run before this method
        // returns. A failed ASSERT here leaves only this helper, and the calling test goes on.
        lines->refreshWorkerActivity([&] { done = true; });
        ASSERT_TRUE(waitFor("activity refresh", [&] { return done; }));
    }
};

TEST_F(ActivityFixture, LinesFollowWorkingInstances)
{
    refreshActivity();
    EXPECT_EQ(activityWrites, 0) << "nothing working, nothing held: nothing written";

    SupervisorInstance live = coreInstance(u("a"), u("/work/a"));
    SupervisorInstance reviewing = coreInstance(u("b"), u("/work/b"));
    reviewing.doneResult = u("passed");
    reviewing.reviewActive = true; // done but busy
    SupervisorInstance quiet = coreInstance(u("c"), u("/work/c"));
    // Shares its folder with the first instance. Lines are keyed by folder, so four instances in
    // three folders, one of them quiet, give two lines.
    SupervisorInstance twin = coreInstance(u("d"), u("/work/a"));
    shown.instances = {live, reviewing, quiet, twin};
    onDisk = {{u("/work/a"), activityLine("edits %@")}, {u("/work/b"), activityLine("reads %@")}};
    refreshActivity();
    EXPECT_EQ(held.keys().size(), 2);
    EXPECT_EQ(held.value(u("/work/b")).key, u("reads %@"));
    EXPECT_FALSE(held.contains(u("/work/c"))) << "first seen with a quiet transcript: no line";

    // A transcript that went quiet keeps its line while the instance works; unchanged lines
    // are not written again.
    const int writes = activityWrites;
    onDisk.remove(u("/work/a"));
    refreshActivity();
    EXPECT_EQ(held.value(u("/work/a")).key, u("edits %@"));
    EXPECT_EQ(activityWrites, writes);

    shown.instances = {live};
    // The folder's line is still held from before; with its watchdog dead the instance no longer
    // counts as working, and the line is dropped.
    shown.instances[0].watchdogAlive = false;
    refreshActivity();
    EXPECT_TRUE(held.isEmpty());
}

TEST_F(ActivityFixture, BranchesOfProjects)
{
    const QString root = makeTempDir(u("branches"));
    // The identity is passed with -c so that the commits do not depend on the machine's git
    // settings, and && makes a failed step show in the exit code. The result is main on trunk,
    // detached on a commit with no branch, and main/inner, a plain folder inside the first
    // repository.
    const CommandResult made = ProcessRunner::runAndWait(
        {.script = u("g() { git -c user.name=t -c user.email=t@e \"$@\"; }; "
                     "g init -q -b trunk main && g -C main commit -q --allow-empty -m one && "
                     "g init -q -b x detached && g -C detached commit -q --allow-empty -m one && "
                     "g -C detached checkout -q --detach && mkdir -p main/inner"),
         .cwd = root,
         .timeout = 60});
    ASSERT_EQ(made.exitCode, 0) << made.stderr.toStdString();
    const auto project = [&](const char* sub) {
        Project p;
        p.id = QUuid::createUuid();
        p.path = root + u("/") + u(sub);
        return p;
    };
    listed = {project("main"), project("detached"), project("main/inner"), project("missing")};

    bool done = false;
    lines->refreshBranches([&] { done = true; });
    ASSERT_TRUE(waitFor("branches", [&] { return done; }));
    EXPECT_EQ(checkedOut.value(listed[0].id), u("trunk"));
    // With HEAD detached there is no branch to name, so an abbreviated commit hash of at least
    // seven hex digits takes its place.
    EXPECT_TRUE(QRegularExpression(u("^[0-9a-f]{7,}$")).match(checkedOut.value(listed[1].id)).hasMatch())
        << checkedOut.value(listed[1].id).toStdString();
    EXPECT_FALSE(checkedOut.contains(listed[2].id)) << "no .git of its own";
    // Four projects were listed; the inner folder and the path that does not exist get no entry,
    // not an empty one.
    EXPECT_EQ(checkedOut.size(), 2);
    EXPECT_EQ(branchWrites, 1);

    // Without the reset the wait would end at once on the first run's flag.
    done = false;
    lines->refreshBranches([&] { done = true; });
    ASSERT_TRUE(waitFor("branches again", [&] { return done; }));
    EXPECT_EQ(branchWrites, 1) << "unchanged branches are not written";
}

// The branch probe reads the user's repositories, whose core.fsmonitor may name any program.
// Today's git runs it only where it refreshes the index, which symbolic-ref and rev-parse do
// not, so a git that would run it on every call not told otherwise stands in: each call of
// the probe must carry the option.
TEST(WorkerActivityBranchScript, EveryGitCallOfTheProbeTurnsTheRepositorysMonitorOff)
{
    const QString realGit = QStandardPaths::findExecutable(u("git"));
    ASSERT_FALSE(realGit.isEmpty());
    const QString root = makeTempDir(u("branch-monitor"));
    const QString marker = root + u("/monitor-ran");
    const QString monitor = root + u("/monitor.sh");
    writeFile(monitor, ("#!/bin/sh\necho \"$@\" >> '" + marker + "'\n").toUtf8());
    ASSERT_TRUE(QFile::setPermissions(monitor, QFile::permissions(monitor) | QFileDevice::ExeOwner));
    const QString bin = makeTempDir(u("branch-monitor-bin"));
    writeFile(bin + u("/git"), ("#!/bin/sh\n"
                                "off= dir=. prev=\n"
                                "for a in \"$@\"; do\n"
                                "  [ \"$a\" = core.fsmonitor=false ] && off=1\n"
                                "  [ \"$prev\" = -C ] && dir=\"$a\"\n"
                                "  prev=\"$a\"\n"
                                "done\n"
                                "if [ -z \"$off\" ]; then\n"
                                "  m=\"$('" + realGit + "' -C \"$dir\" config core.fsmonitor 2>/dev/null)\"\n"
                                "  [ -n \"$m\" ] && \"$m\" 2 0\n"
                                "fi\n"
                                "exec '" + realGit + "' \"$@\"\n").toUtf8());
    ASSERT_TRUE(QFile::setPermissions(bin + u("/git"), QFile::permissions(bin + u("/git")) | QFileDevice::ExeOwner));

    // The monitor is configured as the last step in each repository, and this run does not get the
    // changed PATH, so the set-up does not leave the marker itself.
    const CommandResult made = ProcessRunner::runAndWait(
        {.script = u("g() { git -c user.name=t -c user.email=t@e \"$@\"; }; "
                     "g init -q -b trunk named && g -C named commit -q --allow-empty -m one && "
                     "g -C named config core.fsmonitor \"$1\" && "
                     "g init -q -b x detached && g -C detached commit -q --allow-empty -m one && "
                     "g -C detached checkout -q --detach && g -C detached config core.fsmonitor \"$1\""),
         .args = {monitor},
         .cwd = root,
         .timeout = 60});
    ASSERT_EQ(made.exitCode, 0) << made.stderr.toStdString();

    const std::map<QString, QString> path{{u("PATH"), bin + u(":") + QFileInfo(realGit).absolutePath() + u(":/usr/bin:/bin")}};
    // A detached head is named by the second call.
    for (const char* folder : {"named", "detached"}) {
        const CommandResult branch = ProcessRunner::runAndWait(
            {.script = WorkerActivityLines::branchScript(), .args = {root + u("/") + u(folder)}, .extraEnv = path, .timeout = 60});
        // A script that failed early would also leave no marker; output for both folders shows
        // that git was really asked.
        EXPECT_FALSE(branch.stdout.trimmed().isEmpty()) << folder;
    }
    EXPECT_FALSE(QFileInfo::exists(marker)) << "the monitor ran: " << readFile(marker).toStdString();
}

} // namespace
} // namespace orvane::test
