/*
 * Tests where a task launch should run when a work copy may be recorded for the task, and how a
 * copy is judged live, gone or unknown. The first fixture keeps a BacklogStore in a temporary
 * folder and feeds decide a prepared CopyCheck, so a test sees both the Decision and what changed
 * in the store. The second builds a git repository with a linked worktree and runs
 * CardCopyCheck::check on it. The halves meet in CopyPresence: Gone lets the launch retire the
 * recorded path, while Unknown must leave the record alone.
 */
#include "core/TaskCopyAtLaunch.h"

#include "engine/process/ProcessRunner.h"
#include "model/work/WorkCopy.h"
#include "persistence/BacklogStore.h"
#include "persistence/CoalescedWrites.h"
#include "RunTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace orvane::test {
namespace {

using Decision = TaskCopyAtLaunch::Decision;
using Isolated = TaskCopyAtLaunch::Isolated;
using Continuing = TaskCopyAtLaunch::Continuing;

struct LaunchCopyFixture : ::testing::Test {
    QString dir = makeTempDir(u("launch-copy"));
    QString backlogPath = dir + u("/backlog.json");
    std::unique_ptr<BacklogStore> store = std::make_unique<BacklogStore>(backlogPath, dir + u("/adopted.json"));
    QObject context;

    // Returns the task as the store hands it back from add, so its id can be used to look the task
    // up again after a decision.
    BacklogTask stored(const std::optional<QString>& worktree, std::vector<QString> retired = {})
    {
        BacklogTask t = coreTask(u("/work/app"), TaskState::Ready);
        t.worktree = worktree;
        t.retiredWorktrees = std::move(retired);
        return store->add(t);
    }
    Decision decide(const BacklogTask& task, std::optional<CopyCheck> answer, Isolated isolated, Continuing continuing,
                    int* asked = nullptr)
    {
        std::optional<Decision> decision;
        TaskCopyAtLaunch::decide(
            task, u("/work/app"), isolated, continuing, *store,
            [&](const QString&, const QString&, const BacklogTask&, QObject*, std::function<void(CopyCheck)> done) {
                if (asked)
                    ++*asked;
                // Passing no answer means the check must not be asked: value() throws on an empty
                // optional instead of inventing a result.
                done(answer.value());
            },
            &context, [&](Decision d) { decision = std::move(d); });
        return decision.value();
    }
};

TEST_F(LaunchCopyFixture, DecisionTable)
{
    const QString copy = u("/copies/app-1");
    const CopyCheck live{CopyPresence::Live, {}};
    const CopyCheck gone{CopyPresence::Gone, u("the folder is gone")};
    const CopyCheck unknown{CopyPresence::Unknown, u("git failed: index.lock")};
    const Decision refusedGone = TaskCopyAtLaunch::Refused{TaskCopyAtLaunch::goneText()};
    const Decision refusedUnknown = TaskCopyAtLaunch::Refused{TaskCopyAtLaunch::uncheckedText()};
    struct Case {
        const char* name;
        std::optional<CopyCheck> check;
        Isolated isolated;
        Continuing continuing;
        Decision decision;
        // True when the launch must clear the recorded copy and append its path to the retired
        // ones.
        bool retired;
    };
    // A live copy is used even for a fresh, shared launch. A gone copy is retired in each of its
    // rows, including the one where continuing is refused; a fresh launch then goes on in a new
    // copy or the project folder, depending on isolation. An unknown copy refuses the launch and
    // stays recorded.
    const std::vector<Case> cases{
        {"live copy, continuing", live, Isolated::Yes, Continuing::Yes, TaskCopyAtLaunch::InRecordedCopy{copy}, false},
        {"live copy, fresh", live, Isolated::No, Continuing::No, TaskCopyAtLaunch::InRecordedCopy{copy}, false},
        {"gone, continuing, isolated", gone, Isolated::Yes, Continuing::Yes, refusedGone, true},
        {"gone, fresh, isolated", gone, Isolated::Yes, Continuing::No, TaskCopyAtLaunch::NewCopy{}, true},
        {"gone, fresh, shared", gone, Isolated::No, Continuing::No, TaskCopyAtLaunch::InProjectFolder{}, true},
        {"unknown, fresh, isolated", unknown, Isolated::Yes, Continuing::No, refusedUnknown, false},
        {"unknown, continuing", unknown, Isolated::No, Continuing::Yes, refusedUnknown, false},
    };
    for (const Case& c : cases) {
        const BacklogTask task = stored(copy, {u("/copies/old")});
        EXPECT_EQ(decide(task, c.check, c.isolated, c.continuing), c.decision) << c.name;
        // The local task dates from before the decision, so the effect has to be read from the
        // store by id.
        const BacklogTask after = *store->task(task.id);
        if (c.retired) {
            EXPECT_FALSE(after.worktree) << c.name;
            // Order matters: the path retired now goes after the older one, giving /copies/old,
            // then /copies/app-1.
            EXPECT_EQ(after.retiredWorktrees, (std::vector<QString>{u("/copies/old"), copy})) << c.name;
        } else {
            EXPECT_EQ(after.worktree, copy) << c.name << ": the copy stays recorded";
            EXPECT_EQ(after.retiredWorktrees, (std::vector<QString>{u("/copies/old")})) << c.name;
        }
    }
}

TEST_F(LaunchCopyFixture, NoRecordedCopyNeverAsks)
{
    int asked = 0;
    // Without a recorded worktree nothing can be gone, so even a continuing launch is not refused;
    // isolation alone picks between the two results.
    const BacklogTask task = stored(std::nullopt);
    EXPECT_EQ(decide(task, std::nullopt, Isolated::No, Continuing::Yes, &asked), Decision{TaskCopyAtLaunch::InProjectFolder{}});
    EXPECT_EQ(decide(task, std::nullopt, Isolated::Yes, Continuing::Yes, &asked), Decision{TaskCopyAtLaunch::NewCopy{}});
    EXPECT_EQ(asked, 0);
}

TEST_F(LaunchCopyFixture, RetiredOnceAndWrittenAtOnce)
{
    // The recorded path is already in the retired list, so retiring it again must leave one entry,
    // not two.
    const BacklogTask task = stored(u("/copies/app-1"), {u("/copies/app-1")});
    decide(task, CopyCheck{CopyPresence::Gone, {}}, Isolated::No, Continuing::No);
    EXPECT_EQ(store->task(task.id)->retiredWorktrees, (std::vector<QString>{u("/copies/app-1")}));
    // Pending writes have to reach the disk before the file is read back.
    CoalescedWrites::shared().flushAll();
    // The quotes are part of the search, so a longer key that merely contains the word does not
    // match.
    EXPECT_FALSE(QString::fromUtf8(readFile(backlogPath)).contains(u("\"worktree\"")));
}

TEST_F(LaunchCopyFixture, TaskRemovedMeanwhileLeavesTheStore)
{
    const BacklogTask task = stored(u("/copies/app-1"));
    // Removing the task before the answer arrives means there is no record left to retire. The
    // launch still gets its decision, and the store must not gain the task again.
    store->remove(task.id);
    EXPECT_EQ(decide(task, CopyCheck{CopyPresence::Gone, {}}, Isolated::Yes, Continuing::No), Decision{TaskCopyAtLaunch::NewCopy{}});
    EXPECT_TRUE(store->tasks().empty());
}

// The check against real git: what is definitely gone, and a failure that may pass.
struct CardCopyGit : ::testing::Test {
    QString root = makeTempDir(u("card-copy-git"));
    QString project = root + u("/app");
    QString copy = root + u("/copies/app-1");

    // Runs a shell script in which git is a function that adds a user name and email, so commits
    // work on a machine with no git identity set. The word command inside it reaches the real
    // program; without it the function would call itself.
    static CommandResult git(const QString& script, const QString& folder)
    {
        return ProcessRunner::runAndWait({.script = u("git() { command git -c user.name=t -c user.email=t@e \"$@\"; }; ") + script,
                                          .cwd = folder,
                                          .timeout = 60});
    }
    void SetUp() override
    {
        // The worktree branch needs a commit to start from, hence the empty one. The relative path
        // is taken from inside app, so ../copies/app-1 ends up at the folder held in copy. A
        // failed assertion here keeps the test body from running.
        ASSERT_EQ(git(u("git init -q -b main app && cd app && git commit -q --allow-empty -m one && "
                        "git worktree add -q -b task-1 ../copies/app-1"),
                      root).exitCode,
                  0);
    }
    // Builds a record that agrees with the worktree from SetUp in path, branch, state and owner.
    // Tests spoil one field at a time, so a Gone result can be traced to that field.
    [[nodiscard]] WorkCopy kept(const BacklogTask& task) const
    {
        WorkCopy c;
        c.id = QUuid::createUuid();
        c.path = copy;
        c.checkoutRoot = copy;
        c.branch = u("task-1");
        c.state = WorkCopy::State::Active;
        c.owner = {WorkCopy::Owner::Kind::Task, task.id};
        return c;
    }
};

TEST_F(CardCopyGit, Outcomes)
{
    const BacklogTask task = coreTask(project, TaskState::Executing);
    EXPECT_EQ(CardCopyCheck::check(copy, project, task, {}).presence, CopyPresence::Live) << "unkept, same repository";
    EXPECT_EQ(CardCopyCheck::check(copy, project, task, {kept(task)}).presence, CopyPresence::Live);

    // From here to the branch case the folder and repository stay intact; a mismatch in the record
    // alone makes the copy gone for this task.
    WorkCopy otherOwner = kept(task);
    otherOwner.owner.id = QUuid::createUuid();
    EXPECT_EQ(CardCopyCheck::check(copy, project, task, {otherOwner}).presence, CopyPresence::Gone);
    WorkCopy closed = kept(task);
    closed.state = WorkCopy::State::Merged;
    EXPECT_EQ(CardCopyCheck::check(copy, project, task, {closed}).presence, CopyPresence::Gone);
    WorkCopy otherBranch = kept(task);
    otherBranch.branch = u("task-2");
    EXPECT_EQ(CardCopyCheck::check(copy, project, task, {otherBranch}).presence, CopyPresence::Gone);

    // A readable git repository is not enough: this one is unrelated to the project, so it counts
    // as gone just like a missing folder or one without git.
    ASSERT_EQ(git(u("git init -q -b main other"), root).exitCode, 0);
    EXPECT_EQ(CardCopyCheck::check(root + u("/other"), project, task, {}).presence, CopyPresence::Gone);
    EXPECT_EQ(CardCopyCheck::check(root + u("/missing"), project, task, {}).presence, CopyPresence::Gone);
    QDir().mkpath(root + u("/plain"));
    EXPECT_EQ(CardCopyCheck::check(root + u("/plain"), project, task, {}).presence, CopyPresence::Gone);
}

// A repository git cannot read just now is not a gone copy: the launch must not retire it.
TEST_F(CardCopyGit, GitFailureIsUnknown)
{
    const BacklogTask task = coreTask(project, TaskState::Executing);
    // A linked worktree shares the main repository's config, so an unclosed section header there
    // makes git fail inside the copy too, although its folder and its record are unchanged.
    QFile config(project + u("/.git/config"));
    ASSERT_TRUE(config.open(QIODevice::Append));
    config.write("[broken\n");
    config.close();
    const CopyCheck check = CardCopyCheck::check(copy, project, task, {kept(task)});
    EXPECT_EQ(check.presence, CopyPresence::Unknown) << check.reason.toStdString();
}

} // namespace
} // namespace orvane::test
