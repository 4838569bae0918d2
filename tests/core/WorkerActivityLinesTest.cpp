#include "core/WorkerActivityLines.h"

#include "engine/process/ProcessRunner.h"
#include "RunTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

namespace orvane::test {
namespace {

WorkerActivityLine activityLine(const char* key, int minutesAgo = 0)
{
    return {u(key), std::nullopt, kNow.addSecs(-60 * minutesAgo)};
}

struct ActivityFixture : ::testing::Test {
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    QHash<QString, WorkerActivityLine> activity;
    int activityWrites = 0;
    QHash<QString, WorkerActivityLine> onDisk; // what the reader finds per folder
    std::vector<Project> projects;
    QHash<QUuid, QString> branches;
    int branchWrites = 0;
    std::unique_ptr<WorkerActivityLines> lines;

    void SetUp() override
    {
        WorkerActivityLines::Hooks h;
        h.snapshot = [this]() -> const SupervisorSnapshot& { return snapshot; };
        h.activity = [this] { return activity; };
        h.setActivity = [this](QHash<QString, WorkerActivityLine> v) {
            activity = std::move(v);
            ++activityWrites;
        };
        h.projects = [this] { return projects; };
        h.branches = [this] { return branches; };
        h.setBranches = [this](QHash<QUuid, QString> v) {
            branches = std::move(v);
            ++branchWrites;
        };
        h.readActivity = [this](const QString& folder, const QDateTime&) -> std::optional<WorkerActivityLine> {
            if (onDisk.contains(folder))
                return onDisk.value(folder);
            return std::nullopt;
        };
        h.now = [] { return kNow; };
        lines = std::make_unique<WorkerActivityLines>(std::move(h));
    }
    void refreshActivity()
    {
        bool done = false;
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
    SupervisorInstance twin = coreInstance(u("d"), u("/work/a"));
    snapshot.instances = {live, reviewing, quiet, twin};
    onDisk = {{u("/work/a"), activityLine("edits %@")}, {u("/work/b"), activityLine("reads %@")}};
    refreshActivity();
    EXPECT_EQ(activity.keys().size(), 2);
    EXPECT_EQ(activity.value(u("/work/b")).key, u("reads %@"));
    EXPECT_FALSE(activity.contains(u("/work/c"))) << "first seen with a quiet transcript: no line";

    // A transcript that went quiet keeps its line while the instance works; unchanged lines
    // are not written again.
    const int writes = activityWrites;
    onDisk.remove(u("/work/a"));
    refreshActivity();
    EXPECT_EQ(activity.value(u("/work/a")).key, u("edits %@"));
    EXPECT_EQ(activityWrites, writes);

    snapshot.instances = {live};
    snapshot.instances[0].watchdogAlive = false;
    refreshActivity();
    EXPECT_TRUE(activity.isEmpty());
}

TEST_F(ActivityFixture, BranchesOfProjects)
{
    const QString root = makeTempDir(u("branches"));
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
    projects = {project("main"), project("detached"), project("main/inner"), project("missing")};

    bool done = false;
    lines->refreshBranches([&] { done = true; });
    ASSERT_TRUE(waitFor("branches", [&] { return done; }));
    EXPECT_EQ(branches.value(projects[0].id), u("trunk"));
    EXPECT_TRUE(QRegularExpression(u("^[0-9a-f]{7,}$")).match(branches.value(projects[1].id)).hasMatch())
        << branches.value(projects[1].id).toStdString();
    EXPECT_FALSE(branches.contains(projects[2].id)) << "no .git of its own";
    EXPECT_EQ(branches.size(), 2);
    EXPECT_EQ(branchWrites, 1);

    done = false;
    lines->refreshBranches([&] { done = true; });
    ASSERT_TRUE(waitFor("branches again", [&] { return done; }));
    EXPECT_EQ(branchWrites, 1) << "unchanged branches are not written";
}

} // namespace
} // namespace orvane::test
