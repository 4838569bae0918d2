/*
 * Checks how the backlog store changes its task list, tells listeners and writes the file when the
 * tasks are read on opening. Most tests put a file on disk, open a store over it, make a change,
 * and compare the store's list, its tasksChanged signal and the file read back directly. The
 * stores share the fixture's writer, hand-driven timers and fixed clock, so delayed writes happen
 * only when a test advances time or flushes. A recurring step deletes backlog.json after opening:
 * if the file is there again later, the store has written. The later tests cover clean-up passes
 * and damaged files, where doubt must lead to keeping data.
 */
#include "LogCapture.h"

#include "model/common/Json.h"
#include "persistence/BacklogStore.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"
#include "persistence/VolumeProbe.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::utc;

// Both timestamps take createdAt, so a later updatedAt in a test comes from the store or from the
// test itself. The state is left at its default, which the file shows as ready.
BacklogTask makeTask(const QString& title, const QDateTime& createdAt = utc("2025-03-01T09:00:00Z"))
{
    BacklogTask t;
    t.id = QUuid::createUuid();
    t.title = title;
    t.projectPath = QStringLiteral("/projects/app");
    t.createdAt = createdAt;
    t.updatedAt = createdAt;
    return t;
}

// The writer belongs to the fixture and not to a store, so a test can destroy a store and still
// flush what it left behind, or open a second one on the same file.
class BacklogStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pointer is taken before the move, since the writer owns the scheduler afterwards; it
        // stays usable as long as the writer lives.
        auto scheduler = std::make_unique<ManualScheduler>();
        timers = scheduler.get();
        writer = std::make_unique<CoalescedWrites>(std::move(scheduler));
        dir = test::makeTempDir(QStringLiteral("backlog"));
        backlogPath = dir + QStringLiteral("/backlog.json");
        adoptedPath = dir + QStringLiteral("/adopted.json");
        // The copies folder is made up front because the path tests link to it and place folders
        // inside it, and it lies below the temporary folder so that the paths stay apart from
        // those of other tests.
        copies = dir + QStringLiteral("/work-root/copies");
        QDir().mkpath(copies);
    }

    // The loading option stays at its default, with which the tasks are there as soon as the
    // constructor returns; the tests read them without waiting.
    std::unique_ptr<BacklogStore> open()
    {
        BacklogStore::Options options;
        options.writer = writer.get();
        options.now = [this] { return clock; };
        options.copiesFolder = copies;
        return std::make_unique<BacklogStore>(backlogPath, adoptedPath, options);
    }

    // A store over a file that holds exactly these tasks.
    std::unique_ptr<BacklogStore> openWith(const std::vector<BacklogTask>& tasks)
    {
        // The file is put in place without going through the writer, so setting up a test leaves
        // no write waiting.
        test::writeFile(backlogPath, *json::write(json::encode(tasks)));
        return open();
    }

    // Reads the file anew on each call and expects it to exist and to hold a JSON array; a test
    // that has just deleted it must check for its existence instead.
    QJsonArray fileArray() const { return json::parse(test::readFile(backlogPath))->toArray(); }
    QStringList fileTitles() const
    {
        QStringList out;
        for (const QJsonValue& v : fileArray())
            out.append(v.toObject().value(QStringLiteral("title")).toString());
        return out;
    }

    std::unique_ptr<CoalescedWrites> writer;
    ManualScheduler* timers = nullptr;
    // The 750 milliseconds are there on purpose: a stamp cut to whole seconds reads 12:00:00, so a
    // store that kept the fraction would fail the comparisons.
    QDateTime clock = utc("2025-06-01T12:00:00.750Z");
    QString dir;
    QString backlogPath;
    QString adoptedPath;
    QString copies;
};

TEST_F(BacklogStoreTest, NewTasksGoToTheFrontAndAreWrittenAtOnce)
{
    auto store = open();
    EXPECT_EQ(store->loadStatus(), LoadStatus::Missing);
    EXPECT_FALSE(QFileInfo::exists(backlogPath)) << "opening writes nothing";

    store->add(makeTask(QStringLiteral("A")));
    store->add(makeTask(QStringLiteral("B")));
    EXPECT_EQ(store->tasks().front().title, QStringLiteral("B"));
    EXPECT_EQ(fileTitles(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    // Qt reports both the owner and the user bits for a file that the current user owns, so both
    // pairs are listed. The exact comparison rules out access for the group and for others.
    EXPECT_EQ(QFileInfo(backlogPath).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

    auto reopened = open();
    EXPECT_EQ(reopened->loadStatus(), LoadStatus::Loaded);
    EXPECT_EQ(reopened->tasks(), store->tasks());
}

// Setters given an unknown id return without a write or a signal. Removal differs: it writes the
// list even when no task matched, yet tells no listener.
TEST_F(BacklogStoreTest, UnknownIdChangesNothingButRemoveStillWrites)
{
    auto store = openWith({makeTask(QStringLiteral("A"))});
    QSignalSpy changed(store.get(), &BacklogStore::tasksChanged);
    store->setState(QUuid::createUuid(), TaskState::Closed);
    store->setHolds(QUuid::createUuid(), {});
    // With the file gone, a later write shows as the file being there again, with no need to
    // compare contents or times.
    QFile::remove(backlogPath);
    store->setState(QUuid::createUuid(), TaskState::Closed);
    EXPECT_FALSE(QFileInfo::exists(backlogPath));
    EXPECT_EQ(changed.count(), 0);

    // The file comes back from the list in memory, which still holds A, so the write is a full one
    // although the id matched nothing.
    store->remove(QUuid::createUuid());
    EXPECT_EQ(fileTitles(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(BacklogStoreTest, AChangeStampsWholeSecondsAndWritesOnlyWhenSomethingChanged)
{
    BacklogTask task = makeTask(QStringLiteral("A"));
    // The task needs a hold of its own so that setting the same holds again is a real comparison
    // of equal values and not of two empty lists.
    task.holds = {TaskHold{QStringLiteral("folder"), QStringLiteral("r"), QStringLiteral("/p"), QStringLiteral("w"), QStringLiteral("plan")}};
    auto store = openWith({task});
    QSignalSpy changed(store.get(), &BacklogStore::tasksChanged);

    QFile::remove(backlogPath);
    // Values equal to the stored ones end the call early: no write, no signal and, as checked
    // below, no new updatedAt.
    store->setHolds(task.id, task.holds);
    store->setState(task.id, task.state);
    EXPECT_FALSE(QFileInfo::exists(backlogPath));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(store->tasks().front().updatedAt, task.updatedAt);

    store->setState(task.id, TaskState::Review);
    EXPECT_EQ(changed.count(), 1);
    // The clock stands at 12:00:00.750, and the stamp in memory is already cut to 12:00:00. It
    // therefore equals the value written below, and a reopened store compares equal to this one.
    EXPECT_EQ(store->tasks().front().updatedAt, utc("2025-06-01T12:00:00Z"));
    EXPECT_EQ(fileArray().at(0).toObject().value(QStringLiteral("state")).toString(), QStringLiteral("review"));
    EXPECT_EQ(fileArray().at(0).toObject().value(QStringLiteral("updatedAt")).toString(), QStringLiteral("2025-06-01T12:00:00Z"));
}

// A listener that reads the list when it is told (an index keyed to the revision) reads the
// revision the list keeps afterwards: each change takes one new revision, and a write that
// changes nothing takes none.
TEST_F(BacklogStoreTest, EachChangeTakesOneRevisionTheListenerSees)
{
    auto store = openWith({makeTask(QStringLiteral("A")), makeTask(QStringLiteral("B"))});
    const QUuid a = store->tasks()[0].id;
    std::vector<quint64> told;
    // The revision is read inside the slot, so the list must have taken its new number before the
    // signal goes out.
    QObject::connect(store.get(), &BacklogStore::tasksChanged, [&] { told.push_back(store->revision()); });
    BacklogTask edited = store->tasks()[1];
    edited.title = QStringLiteral("B2");
    // The changes run in this order on one store. The removal comes last because the state and the
    // blocker need task A to be present still.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a state", [&] { store->setState(a, TaskState::Review); }},
        {"a blocker", [&] { store->setExternalBlocker(a, QStringLiteral("legal")); }},
        {"a batch", [&] { store->update(std::vector<BacklogTask>{edited}); }},
        {"an added task", [&] { store->add(makeTask(QStringLiteral("C"))); }},
        {"a removed task", [&] { store->remove(a); }},
    };
    for (const auto& [name, change] : changes) {
        told.clear();
        change();
        // One signal per change, and the number seen inside it is still the current one
        // afterwards. A store that raised the revision after telling its listeners would leave an
        // index keyed to it out of date.
        ASSERT_EQ(told.size(), 1u) << name;
        EXPECT_EQ(store->revision(), told.front()) << name;
    }
    const quint64 before = store->revision();
    // This removal writes the file again but leaves the list as it was, so it must not take a
    // revision.
    store->remove(QUuid::createUuid());
    EXPECT_EQ(store->revision(), before) << "nothing was removed";
}

// Each change names the tasks it touched and the products they were and are in, so that a
// listener redoes only its part.
TEST_F(BacklogStoreTest, EachChangeNamesItsTasksAndTheirProducts)
{
    const QUuid p = QUuid::createUuid();
    const QUuid q = QUuid::createUuid();
    BacklogTask inP = makeTask(QStringLiteral("In P"));
    inP.productID = p;
    BacklogTask inQ = makeTask(QStringLiteral("In Q"));
    inQ.productID = q;
    const BacklogTask loose = makeTask(QStringLiteral("No product"));
    auto store = openWith({inP, inQ, loose});
    std::vector<TaskChanges> told;
    QObject::connect(store.get(), &BacklogStore::tasksChanged, [&](const TaskChanges& c) { told.push_back(c); });

    BacklogTask added = makeTask(QStringLiteral("Added"));
    added.productID = q;
    // These copies are made before any change runs, so they carry none of the changes the earlier
    // cases make; the lambdas below bring them up to date where that matters.
    BacklogTask pEnded = inP;
    pEnded.state = TaskState::Review;
    BacklogTask qEnded = inQ;
    qEnded.state = TaskState::Failed;
    BacklogTask moved = inQ;
    moved.productID = p;
    struct Case {
        const char* name;
        std::function<void()> change;
        TaskChanges expected;
    };
    // The cases build on each other: each starts from the list the one before it left, so moving
    // one changes what the later ones are expected to tell.
    const std::vector<Case> cases = {
        {"an add", [&] { store->add(added); }, {.added = {added.id}, .products = {q}}},
        {"a state", [&] { store->setState(loose.id, TaskState::Review); }, {.changed = {loose.id}, .products = {QUuid()}}},
        {"a blocker", [&] { store->setExternalBlocker(inP.id, QStringLiteral("legal")); }, {.changed = {inP.id}, .products = {p}}},
        {"a batch over two products, one task left as it was",
         [&] {
             // An earlier case gave this task the blocker, so the old copy needs it too or the
             // batch would clear it. The loose task is fetched from the store at this moment for a
             // like reason: its state has changed since the start, and only a current copy counts
             // as left as it was.
             pEnded.externalBlocker = QStringLiteral("legal");
             store->update(std::vector<BacklogTask>{pEnded, qEnded, *store->task(loose.id)});
         },
         {.changed = {inP.id, inQ.id}, .products = {p, q}}},
        {"a move to another product",
         [&] {
             // The batch before this set the task to Failed, so the copy takes that state and the
             // product is the one thing that moves. Both q, which it leaves, and p, which it
             // joins, must be named, since a listener has to redo both.
             moved.state = TaskState::Failed;
             store->update(moved);
         },
         {.changed = {inQ.id}, .products = {p, q}}},
        {"a removal", [&] { store->remove(added.id); }, {.removed = {added.id}, .products = {q}}},
    };
    for (const Case& c : cases) {
        told.clear();
        c.change();
        ASSERT_EQ(told.size(), 1u) << c.name;
        EXPECT_EQ(told.front(), c.expected) << c.name;
        EXPECT_FALSE(told.front().whole) << c.name;
    }
    told.clear();
    // The lambda changed this very copy, so it matches the stored task apart from updatedAt, which
    // the store stamps itself. An older timestamp alone therefore does not count as a change.
    store->update(moved);
    store->remove(QUuid::createUuid());
    EXPECT_TRUE(told.empty()) << "nothing changed, nothing told";
}

// Updates of many tasks at once (the runs one poll ended) are told once and written once,
// after the delay or at the flush of quit, with every change in the file.
TEST_F(BacklogStoreTest, ABatchOfUpdatesIsWrittenOnceWithEveryChange)
{
    std::vector<BacklogTask> tasks;
    for (int i = 0; i < 5; ++i)
        tasks.push_back(makeTask(QStringLiteral("T%1").arg(i)));
    const BacklogTask untouched = makeTask(QStringLiteral("Kept"));
    tasks.push_back(untouched);

    // The ways a waiting batch can reach the disk: its delay runs out, a flush comes first, the
    // store is destroyed before the flush, or another change that is written at once takes the
    // batch along.
    enum class Lands { AfterTheDelay, AtQuit, AtQuitAfterTheStoreIsGone, WhenAChangeIsWrittenAtOnce };
    for (const Lands lands : {Lands::AfterTheDelay, Lands::AtQuit, Lands::AtQuitAfterTheStoreIsGone,
                              Lands::WhenAChangeIsWrittenAtOnce}) {
        SCOPED_TRACE(static_cast<int>(lands));
        auto store = openWith(tasks);
        QSignalSpy changed(store.get(), &BacklogStore::tasksChanged);
        // Five of the six tasks change; the sixth stays out of the batch so that the last case has
        // something else to change.
        std::vector<BacklogTask> ended(tasks.begin(), tasks.begin() + 5);
        for (BacklogTask& t : ended)
            t.state = TaskState::Review;
        // The writer is shared by all passes of the loop and goes on counting, so each pass
        // compares with its own starting count.
        const int writes = writer->writtenCount(backlogPath);

        store->update(ended);
        // Listeners hear of the batch at once, once for all five tasks; only the write waits.
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(store->tasks().front().state, TaskState::Review);
        EXPECT_EQ(store->tasks().front().updatedAt, utc("2025-06-01T12:00:00Z"));
        EXPECT_EQ(writer->writtenCount(backlogPath), writes) << "the batch waits for its window";
        // The same changes again change nothing and ask for nothing.
        store->update(ended);
        EXPECT_EQ(changed.count(), 1);

        switch (lands) {
        case Lands::AfterTheDelay:
            timers->advance(BacklogStore::kBatchSaveDelay);
            break;
        case Lands::AtQuit:
            writer->flushAll();
            break;
        // After the reset no store is left to supply the tasks, so the flush must find the whole
        // batch already with the writer.
        case Lands::AtQuitAfterTheStoreIsGone:
            store.reset();
            writer->flushAll();
            break;
        case Lands::WhenAChangeIsWrittenAtOnce:
            // This change is of the kind written at once, and the file it writes must include the
            // five waiting updates. One write then covers both, and the count rises by one and not
            // by two.
            store->setState(untouched.id, TaskState::Closed);
            writer->flushAll();
            break;
        }
        EXPECT_EQ(writer->writtenCount(backlogPath), writes + 1);
        const QJsonArray file = fileArray();
        ASSERT_EQ(file.size(), 6);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(file.at(i).toObject().value(QStringLiteral("state")).toString(), QStringLiteral("review"));
        EXPECT_EQ(file.at(5).toObject().value(QStringLiteral("state")).toString(),
                  lands == Lands::WhenAChangeIsWrittenAtOnce ? QStringLiteral("closed") : QStringLiteral("ready"));
        // Time moves on once more so that a timer left over from the batch would fire and show as
        // a second write.
        timers->advance(60.0);
        EXPECT_EQ(writer->writtenCount(backlogPath), writes + 1) << "nothing is written twice";
    }
}

// Setting a blocker always writes, even when the value stays the same, unlike setting the state or
// the holds. An empty text is stored as no blocker, so there is one form of absent and not two.
TEST_F(BacklogStoreTest, ExternalBlockerEmptyIsAbsentAndIsAlwaysWritten)
{
    BacklogTask task = makeTask(QStringLiteral("A"));
    auto store = openWith({task});
    store->setExternalBlocker(task.id, QStringLiteral("repo access"));
    // The task has no dependencies, so the blocker alone is enough to hold it and to give the wait
    // text.
    EXPECT_TRUE(store->isHeld(*store->task(task.id)));
    EXPECT_EQ(store->dependencyWaitText(*store->task(task.id)), QStringLiteral("Waiting on repo access"));

    store->setExternalBlocker(task.id, QString());
    EXPECT_FALSE(store->task(task.id)->externalBlocker.has_value());
    EXPECT_FALSE(store->isHeld(*store->task(task.id)));

    QFile::remove(backlogPath);
    store->setExternalBlocker(task.id, std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(backlogPath));
}

// Follows one task through launch, work tree, feedback and an outdated edit. The steps share one
// store, so each check relies on the fields the steps before it left.
TEST_F(BacklogStoreTest, DispatchAndWorkTreeChanges)
{
    BacklogTask task = makeTask(QStringLiteral("A"));
    task.boundRunID = QStringLiteral("run-1");
    task.boundBranch = QStringLiteral("b");
    task.boundDispatchID = QStringLiteral("d-1");
    task.boundReportKey = QStringLiteral("k");
    task.queueDirName = QStringLiteral("q");
    task.worktree = QStringLiteral("/wt/1");
    // The current work tree is in the retired list already, so retiring it later shows that a path
    // is not listed twice.
    task.retiredWorktrees = {QStringLiteral("/wt/1")};
    auto store = openWith({task});

    // Going on with a run keeps its binding, and the state still becomes Executing.
    store->markDispatched(task.id, BacklogStore::Continuing::Yes);
    EXPECT_EQ(store->task(task.id)->boundRunID, QStringLiteral("run-1"));
    EXPECT_EQ(store->task(task.id)->state, TaskState::Executing);

    store->markDispatched(task.id, BacklogStore::Continuing::No);
    const BacklogTask dispatched = *store->task(task.id);
    // A fresh launch drops what pointed at the old run: run id, branch and queue folder. The
    // dispatch id and the report key stay, as the two lines below check.
    EXPECT_FALSE(dispatched.boundRunID || dispatched.boundBranch || dispatched.queueDirName);
    EXPECT_EQ(dispatched.boundDispatchID, QStringLiteral("d-1"));
    EXPECT_EQ(dispatched.boundReportKey, QStringLiteral("k"));
    EXPECT_EQ(dispatched.dispatchedAt, utc("2025-06-01T12:00:00Z"));

    // The clock moves a day so that a stamp by the work-tree calls would show; with the same time,
    // an unwanted stamp would go unnoticed.
    clock = clock.addDays(1);
    store->retireWorktree(task.id);
    EXPECT_FALSE(store->task(task.id)->worktree);
    EXPECT_EQ(store->task(task.id)->retiredWorktrees, std::vector<QString>{QStringLiteral("/wt/1")});
    store->setWorktree(task.id, QStringLiteral("/wt/2"));
    EXPECT_EQ(store->task(task.id)->updatedAt, dispatched.updatedAt) << "work-tree changes do not stamp";

    // The launch time must go along with the return to Ready, because a task that has one is left
    // out of the tasks that can be dispatched.
    store->requeueWithFeedback(task.id, QStringLiteral("again"));
    EXPECT_EQ(store->task(task.id)->state, TaskState::Ready);
    EXPECT_FALSE(store->task(task.id)->dispatchedAt);
    EXPECT_EQ(store->task(task.id)->reviewFeedback, std::vector<QString>{QStringLiteral("again")});

    // An older copy of the task must not undo the work-copy fields.
    BacklogTask stale = task;
    // The copy dates from before the store was opened and still names /wt/1. Its title is taken
    // over, while the work tree stays /wt/2 as set since.
    stale.title = QStringLiteral("renamed");
    store->replaceKeepingCopyFields(stale);
    EXPECT_EQ(store->task(task.id)->title, QStringLiteral("renamed"));
    EXPECT_EQ(store->task(task.id)->worktree, QStringLiteral("/wt/2"));
}

// Approved and Merged count as done for a dependency; Closed and Failed do not. An id that no task
// in the backlog has holds nothing back, so a dependency on a deleted task cannot block for good.
TEST_F(BacklogStoreTest, HoldsAndWaitTexts)
{
    auto dep = [](const char* title, TaskState state) {
        BacklogTask t = makeTask(QString::fromUtf8(title));
        t.state = state;
        return t;
    };
    const BacklogTask closed = dep("Closed one", TaskState::Closed);
    const BacklogTask approved = dep("Approved one", TaskState::Approved);
    const BacklogTask merged = dep("Merged one", TaskState::Merged);
    const BacklogTask failed = dep("Failed one", TaskState::Failed);
    BacklogTask waiting = makeTask(QStringLiteral("Waiter"));
    // Of the six entries, the approved, the unknown and the merged one drop out. Closed, failed
    // and closed again remain, so the text names Closed one twice: it follows the list's order and
    // does not join duplicates.
    waiting.dependsOn = {approved.id, QUuid::createUuid(), closed.id, merged.id, failed.id, closed.id};
    BacklogTask free = makeTask(QStringLiteral("Free"));
    // The same kinds of entry without an open one: nothing is left to wait for, so there is no
    // wait text at all rather than an empty one.
    free.dependsOn = {approved.id, merged.id, QUuid::createUuid()};
    auto store = openWith({closed, approved, merged, failed, waiting, free});

    EXPECT_TRUE(store->isHeld(waiting));
    EXPECT_EQ(store->dependencyWaitText(waiting), QStringLiteral("Waiting on: Closed one, Failed one, Closed one"));
    EXPECT_FALSE(store->isHeld(free));
    EXPECT_EQ(store->dependencyWaitText(free), std::nullopt);
    EXPECT_TRUE(store->dependencyOpen(failed.id));
    EXPECT_FALSE(store->dependencyOpen(QUuid::createUuid()));

    std::vector<QString> held;
    for (const BacklogTask& t : store->heldTasks())
        held.push_back(t.title);
    EXPECT_EQ(held, std::vector<QString>{QStringLiteral("Waiter")});
}

// Launch order is by priority, then the oldest creation time, then the place in the list. The
// tasks are stored in a jumbled order so that none of these rules is met by chance.
TEST_F(BacklogStoreTest, DispatchableTasksInLaunchOrder)
{
    const QDateTime today = utc("2025-06-01T08:00:00Z");
    const QDateTime lastWeek = utc("2025-05-25T08:00:00Z");
    auto task = [](const char* title, Priority p, const QDateTime& at) {
        BacklogTask t = makeTask(QString::fromUtf8(title), at);
        t.priority = p;
        return t;
    };
    BacklogTask p0Today = task("p0 today", Priority::P0, today);
    BacklogTask p1LastWeek = task("p1 last week", Priority::P1, lastWeek);
    BacklogTask p2New = task("p2 new", Priority::P2, today);
    BacklogTask p2Old = task("p2 old", Priority::P2, lastWeek);
    BacklogTask p2TieFirst = task("p2 tie first", Priority::P2, today);
    BacklogTask blocked = task("blocked state", Priority::P3, today);
    // The Blocked state alone does not keep a task from launch; it comes last here because of its
    // P3 priority.
    blocked.state = TaskState::Blocked;
    BacklogTask idea = task("idea", Priority::P0, today);
    // From here on each task breaks one condition and has P0, so if it slipped through it would
    // show up near the front: an idea, one already launched, one without a folder, one in review
    // and one with an open dependency.
    idea.type = TaskType::Idea;
    BacklogTask launched = task("already launched", Priority::P0, today);
    launched.dispatchedAt = today;
    BacklogTask noFolder = task("no folder", Priority::P0, today);
    noFolder.projectPath.reset();
    BacklogTask reviewing = task("in review", Priority::P0, today);
    reviewing.state = TaskState::Review;
    BacklogTask dependent = task("depends on open", Priority::P0, today);
    dependent.dependsOn = {p2New.id};

    // p2 new and p2 tie first have equal priority and time and keep the order they have here. p2
    // old stands near the end but is a week older, so it goes before both.
    auto store = openWith({p2New, p2TieFirst, p1LastWeek, blocked, idea, launched, noFolder, reviewing, dependent, p2Old, p0Today});
    QStringList order;
    for (const BacklogTask& t : store->dispatchableTasks())
        order.append(t.title);
    EXPECT_EQ(order, (QStringList{QStringLiteral("p0 today"), QStringLiteral("p1 last week"), QStringLiteral("p2 old"),
                                  QStringLiteral("p2 new"), QStringLiteral("p2 tie first"), QStringLiteral("blocked state")}));
}

TEST_F(BacklogStoreTest, TasksInReviewNewestUpdateFirst)
{
    BacklogTask older = makeTask(QStringLiteral("older"));
    older.state = TaskState::Review;
    older.updatedAt = utc("2025-05-01T00:00:00Z");
    // A copy takes the id along, so it needs a new one before it can stand as a separate task.
    BacklogTask newer = older;
    newer.id = QUuid::createUuid();
    newer.title = QStringLiteral("newer");
    newer.updatedAt = utc("2025-05-02T00:00:00Z");
    // Has the same updatedAt as older and stands after it in the file, so it must come after it in
    // the result too: newer, older, tie.
    BacklogTask tie = older;
    tie.id = QUuid::createUuid();
    tie.title = QStringLiteral("tie");
    auto store = openWith({older, newer, tie, makeTask(QStringLiteral("ready"))});
    QStringList order;
    for (const BacklogTask& t : store->tasksInReview())
        order.append(t.title);
    EXPECT_EQ(order, (QStringList{QStringLiteral("newer"), QStringLiteral("older"), QStringLiteral("tie")}));
    EXPECT_EQ(store->reviewCount(), 3);
}

TEST_F(BacklogStoreTest, JobPrefixTitles)
{
    const QString prefix = QStringLiteral("Нічний джоб · ");
    // Guards the literal itself, which has letters outside ASCII: six letters, a space, four
    // letters, a space, the dot and a space make 14 code units. A source read in the wrong
    // encoding would fail here and not in the cases below.
    ASSERT_EQ(prefix.size(), 14);
    // The prefix goes, and with it the name up to the first colon and the white space after that,
    // but only if some text remains. So api: Fix login: now keeps its second colon, api: alone
    // stays, and a title without a colon loses just the prefix. White space at the end is kept,
    // and a prefix in the middle of a title is not touched.
    const std::vector<std::pair<QString, QString>> cases = {
        {prefix + QStringLiteral("api: Fix login"), QStringLiteral("Fix login")},
        {prefix + QStringLiteral("api: Fix login: now"), QStringLiteral("Fix login: now")},
        {prefix + QStringLiteral("api:"), QStringLiteral("api:")},
        {prefix + QStringLiteral("api: \t "), QStringLiteral("api: \t ")},
        {prefix + QStringLiteral("Fix login "), QStringLiteral("Fix login ")},
        {prefix + QStringLiteral("api:\tFix\n"), QStringLiteral("Fix\n")},
        {QStringLiteral("See ") + prefix + QStringLiteral("api: x"), QStringLiteral("See ") + prefix + QStringLiteral("api: x")},
    };
    std::vector<BacklogTask> tasks;
    for (const auto& [title, expected] : cases)
        tasks.push_back(makeTask(title));
    auto store = openWith(tasks);
    store->stripJobTitlePrefix();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(store->tasks()[i].title, cases[i].second) << cases[i].first.toStdString();
    // Tidying a title is not an edit by the user, so updatedAt stays as it was.
    EXPECT_EQ(store->tasks()[0].updatedAt, tasks[0].updatedAt);

    // The cleaned titles no longer start with the prefix, so a second pass finds nothing and
    // leaves the file unwritten.
    QFile::remove(backlogPath);
    store->stripJobTitlePrefix();
    EXPECT_FALSE(QFileInfo::exists(backlogPath)) << "nothing left to change, nothing written";
}

// A record is adopted when its title has the run prefix, it has no product yet and its folder is
// not a work copy. The first two tasks qualify; the other three each fail one condition.
TEST_F(BacklogStoreTest, RunRecordsAreAdoptedIntoTheirProducts)
{
    const QString runPrefix = QStringLiteral("Corvathane run · ");
    const QUuid product = QUuid::createUuid();
    BacklogTask known = makeTask(runPrefix + QStringLiteral("a"));
    known.projectPath = QStringLiteral("/projects/known");
    BacklogTask unknown = makeTask(runPrefix + QStringLiteral("b"));
    unknown.projectPath = QStringLiteral("/projects/lost-folder");
    BacklogTask owned = makeTask(runPrefix + QStringLiteral("c"));
    owned.productID = QUuid::createUuid();
    BacklogTask engineCopy = makeTask(runPrefix + QStringLiteral("d"));
    engineCopy.projectPath = QStringLiteral("/projects/x/.corvathane-worktrees/t1");
    BacklogTask ourCopy = makeTask(runPrefix + QStringLiteral("e"));
    ourCopy.projectPath = copies + QStringLiteral("/copy-1");
    auto store = openWith({known, unknown, owned, engineCopy, ourCopy});

    // Keeps the folders the store asks about, which shows that the skipped records are passed over
    // before the lookup and not after it.
    QStringList asked;
    const auto lookup = [&](const QString& folder) -> std::optional<std::pair<QUuid, QString>> {
        asked.append(folder);
        if (folder == QStringLiteral("/projects/known"))
            return std::pair{product, QStringLiteral("Known App")};
        return std::nullopt;
    };
    // Both qualifying records count, also the one whose folder the lookup does not know.
    EXPECT_EQ(store->adoptQueueRuns(lookup), 2);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("/projects/known"), QStringLiteral("/projects/lost-folder")}));
    EXPECT_EQ(store->tasks()[0].title, QStringLiteral("Corvathane in Known App"));
    EXPECT_EQ(store->tasks()[0].productID, product);
    // Without a product the title falls back on the last part of the folder path, and the product
    // id stays absent.
    EXPECT_EQ(store->tasks()[1].title, QStringLiteral("Corvathane in lost-folder"));
    EXPECT_FALSE(store->tasks()[1].productID);
    EXPECT_EQ(store->tasks()[2].title, owned.title);
    EXPECT_EQ(store->tasks()[3].title, engineCopy.title);
    // The record from the unknown folder still has no product, but its title no longer starts with
    // the run prefix, so it is not taken up again.
    EXPECT_EQ(store->adoptQueueRuns(lookup), 0) << "a second pass leaves adopted records alone";
}

TEST_F(BacklogStoreTest, WorkCopyPaths)
{
    const QString link = dir + QStringLiteral("/copies-link");
    // The link gives the copies folder a second name, so a path through it is recognised only if
    // links are resolved before comparing.
    ASSERT_TRUE(QFile::link(copies, link));
    QDir().mkpath(copies + QStringLiteral("/c1"));
    auto store = open();
    // Paths inside the copies folder count whether they exist or not, but the folder itself does
    // not. The sibling ending in -other begins with the same characters, so the comparison has to
    // stop at a path separator and not at a text prefix.
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("/p/.corvathane-worktrees/x"), true},
        {copies + QStringLiteral("/c1"), true},
        {copies + QStringLiteral("/not-there-yet"), true},
        {link + QStringLiteral("/c1"), true},
        {copies, false},
        {copies + QStringLiteral("-other/c1"), false},
        {QStringLiteral("/projects/app"), false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(store->isWorkCopyPath(path), expected) << path.toStdString();
}

// A symbolic link loop: a path whose existence the system cannot tell, whoever runs the
// tests (permissions do not stop root).
QString undeterminablePath(const QString& dir)
{
    const QString a = dir + QStringLiteral("/loop-a");
    const QString b = dir + QStringLiteral("/loop-b");
    // The first link points at a name that does not exist yet, which a symbolic link allows; the
    // second one closes the loop.
    QFile::link(b, a);
    QFile::link(a, b);
    // Looking up anything below the loop fails because the links never end, which is a different
    // answer from the path not being there.
    return a + QStringLiteral("/inside");
}

// A record goes if another task is bound to the same run, if it ran in a work copy, or if it has
// no folder or a missing one. A folder whose state cannot be told counts as present, since a wrong
// removal loses the record.
TEST_F(BacklogStoreTest, StaleRunRecordsAreRemovedOnlyWhenTheirFolderIsDefinitelyGone)
{
    const QString runPrefix = QStringLiteral("Corvathane run · ");
    const QString existing = test::makeTempDir(QStringLiteral("still-here"));

    // The task the run belongs to: it shares run-7 with two run records, and it is those that go,
    // not this one.
    BacklogTask real = makeTask(QStringLiteral("Real task"));
    real.boundRunID = QStringLiteral("run-7");
    BacklogTask duplicate = makeTask(runPrefix + QStringLiteral("dup"));
    duplicate.boundRunID = QStringLiteral("run-7");
    // A product does not save a duplicate of a run, whereas the owned record at the end is kept
    // for its product although its folder is gone.
    duplicate.productID = QUuid::createUuid();
    BacklogTask directDuplicate = makeTask(QStringLiteral("anything"));
    // Here the detail text marks the record as a run; its title gives nothing away.
    directDuplicate.detail = QStringLiteral("Direct corvathane run on x");
    directDuplicate.boundRunID = QStringLiteral("run-7");
    BacklogTask inEngineCopy = makeTask(runPrefix + QStringLiteral("engine copy"));
    inEngineCopy.projectPath = QStringLiteral("/p/.corvathane-worktrees/t");
    BacklogTask noFolder = makeTask(runPrefix + QStringLiteral("no folder"));
    noFolder.projectPath.reset();
    BacklogTask vanished = makeTask(runPrefix + QStringLiteral("vanished"));
    vanished.projectPath = dir + QStringLiteral("/gone");
    BacklogTask present = makeTask(runPrefix + QStringLiteral("present"));
    present.projectPath = existing;
    BacklogTask unknowable = makeTask(runPrefix + QStringLiteral("unknowable"));
    unknowable.projectPath = undeterminablePath(dir);
    BacklogTask owned = makeTask(runPrefix + QStringLiteral("owned"));
    owned.projectPath = dir + QStringLiteral("/gone");
    owned.productID = QUuid::createUuid();

    auto store = openWith({real, duplicate, directDuplicate, inEngineCopy, noFolder, vanished, present, unknowable, owned});
    QStringList removed;
    for (const BacklogTask& t : store->removeTasks())
        removed.append(t.title);
    // The removed tasks come back in list order, and the four left in the file keep their order as
    // well.
    EXPECT_EQ(removed, (QStringList{duplicate.title, directDuplicate.title, inEngineCopy.title, noFolder.title, vanished.title}));
    EXPECT_EQ(fileTitles(), (QStringList{real.title, present.title, unknowable.title, owned.title}));

    // An empty pass must not write, so the deleted file has to stay away. This is unlike removing
    // a single task by id.
    QFile::remove(backlogPath);
    EXPECT_TRUE(store->removeTasks().empty());
    EXPECT_FALSE(QFileInfo::exists(backlogPath));
}

TEST_F(BacklogStoreTest, MissingWorkTreesAreRetiredButUnknownOnesKept)
{
    const QString existing = test::makeTempDir(QStringLiteral("live-tree"));
    BacklogTask gone = makeTask(QStringLiteral("gone"));
    gone.worktree = dir + QStringLiteral("/no-such-tree");
    // The path is listed as retired beforehand, so adding it again without a check would leave it
    // there twice.
    gone.retiredWorktrees = {dir + QStringLiteral("/no-such-tree")};
    BacklogTask live = makeTask(QStringLiteral("live"));
    live.worktree = existing;
    BacklogTask unknowable = makeTask(QStringLiteral("unknowable"));
    unknowable.worktree = undeterminablePath(dir);
    BacklogTask underFile = makeTask(QStringLiteral("under a file"));
    // A plain file stands where a folder would have to be, so nothing can exist below it. That is
    // a definite answer, and this tree counts as gone, unlike the one below the link loop.
    test::writeFile(dir + QStringLiteral("/plain-file"), "x");
    underFile.worktree = dir + QStringLiteral("/plain-file/tree");
    auto store = openWith({gone, live, unknowable, underFile});

    test::LogCapture log("app.orvane.state");
    // Two are dropped, the missing tree and the one under a plain file. The live tree and the one
    // that cannot be told keep their path.
    EXPECT_EQ(store->dropMissingWorktrees(), 2);
    EXPECT_FALSE(store->tasks()[0].worktree);
    EXPECT_EQ(store->tasks()[0].retiredWorktrees, gone.retiredWorktrees) << "a path is retired once";
    EXPECT_EQ(store->tasks()[1].worktree, existing);
    EXPECT_EQ(store->tasks()[2].worktree, unknowable.worktree);
    EXPECT_EQ(store->tasks()[3].retiredWorktrees, std::vector<QString>{*underFile.worktree});
    EXPECT_EQ(store->tasks()[0].updatedAt, gone.updatedAt);
    // Only the tree that cannot be told is logged; a definite answer, yes or no, gives no such
    // message.
    EXPECT_EQ(log.startingWith(QStringLiteral("cannot tell whether")).size(), 1);
}

TEST_F(BacklogStoreTest, WorkTreesOnAVolumeThatIsAwayAreKept)
{
    // An unmounted volume leaves its mount point empty; the copies folder sits on one device,
    // a tree recorded under it now resolves to another.
    struct Volumes final : VolumeProbe {
        QString mountPoint;
        QString otherDevice;
        // Only one folder poses as a mount point, so the test needs no real volume and no special
        // rights.
        bool isMountPoint(const QString& folder) const override { return folder == mountPoint; }
        // Paths under otherDevice report device 2 and the rest device 1, so the copies folder and
        // the tree recorded below its mounted folder differ.
        std::optional<quint64> device(const QString& path) const override { return path.startsWith(otherDevice) ? 2 : 1; }
    } volumes;
    volumes.mountPoint = dir + QStringLiteral("/external");
    volumes.otherDevice = copies + QStringLiteral("/mounted");
    QDir().mkpath(volumes.mountPoint);
    // The file keeps this folder from being empty, so it cannot pass for an unused mount point;
    // the different device number is what must save the tree.
    test::writeFile(volumes.otherDevice + QStringLiteral("/unrelated"), "x");

    BacklogTask onEmptyMount = makeTask(QStringLiteral("on an empty mount point"));
    onEmptyMount.worktree = volumes.mountPoint + QStringLiteral("/copies/app-1");
    BacklogTask onOtherDevice = makeTask(QStringLiteral("on another device"));
    onOtherDevice.worktree = volumes.otherDevice + QStringLiteral("/app-2");
    BacklogTask gone = makeTask(QStringLiteral("gone"));
    // Missing as well, but on the same device as the copies folder and under no mount point, so
    // here the absence is real.
    gone.worktree = copies + QStringLiteral("/app-3");
    // The options are filled in by hand because open() sets no volume probe. The probe is passed
    // as a pointer and is declared before the store, so it outlives it.
    test::writeFile(backlogPath, *json::write(json::encode(std::vector<BacklogTask>{onEmptyMount, onOtherDevice, gone})));
    BacklogStore::Options options;
    options.writer = writer.get();
    options.now = [this] { return clock; };
    options.copiesFolder = copies;
    options.volumes = &volumes;
    BacklogStore store(backlogPath, adoptedPath, options);

    EXPECT_EQ(store.dropMissingWorktrees(), 1);
    EXPECT_EQ(store.tasks()[0].worktree, onEmptyMount.worktree);
    EXPECT_EQ(store.tasks()[1].worktree, onOtherDevice.worktree);
    EXPECT_FALSE(store.tasks()[2].worktree);
}

// A note is recognised by two things together, the Idea type and the finding-id mark in its
// detail. The other two tasks each have just one of them and stay.
TEST_F(BacklogStoreTest, FindingNotesAreRemovedAndReturned)
{
    BacklogTask note = makeTask(QStringLiteral("note"));
    note.type = TaskType::Idea;
    note.detail = QStringLiteral("seen in logs [finding-id: 12]");
    BacklogTask notAnIdea = makeTask(QStringLiteral("bug"));
    notAnIdea.detail = note.detail;
    BacklogTask plainIdea = makeTask(QStringLiteral("idea"));
    plainIdea.type = TaskType::Idea;
    auto store = openWith({note, notAnIdea, plainIdea});
    const auto removed = store->removeFindingNotes();
    ASSERT_EQ(removed.size(), 1u);
    // The returned task equals the stored one in full, so a caller can still use its fields after
    // the removal.
    EXPECT_EQ(removed[0], note);
    EXPECT_EQ(fileTitles(), (QStringList{QStringLiteral("bug"), QStringLiteral("idea")}));
}

TEST_F(BacklogStoreTest, OneUnreadableTaskIsKeptAndNeverEmptiesTheBacklog)
{
    const BacklogTask a = makeTask(QStringLiteral("A"));
    const BacklogTask b = makeTask(QStringLiteral("B"));
    QJsonObject badPriority = a.toJson();
    // The broken entry gets an id of its own; otherwise it would share that of A, and the id count
    // below could not tell the two apart.
    badPriority.insert(QStringLiteral("id"), json::uuidText(QUuid::createUuid()));
    badPriority.insert(QStringLiteral("priority"), 7);
    badPriority.insert(QStringLiteral("type"), QStringLiteral("epic"));
    // The broken entry stands in the middle so that the check after the write covers its place as
    // well as its content.
    const QJsonArray onDisk{a.toJson(), badPriority, b.toJson()};
    test::writeFile(backlogPath, *json::write(onDisk));

    test::LogCapture log("app.orvane.state");
    auto store = open();
    EXPECT_EQ(store->loadStatus(), LoadStatus::Loaded);
    ASSERT_EQ(store->tasks().size(), 2u);
    EXPECT_EQ(store->unreadableCount(), 1);
    EXPECT_EQ(log.count(), 1);
    const auto ids = store->taskIDsForRepairs();
    ASSERT_TRUE(ids.has_value());
    // Three ids although tasks() has two: the unreadable task still exists, and a repair that took
    // it for deleted would act on a false list.
    EXPECT_EQ(ids->size(), 3);
    EXPECT_TRUE(ids->contains(*json::parseUuid(badPriority.value(QStringLiteral("id")).toString())));

    // A change to another task rewrites the whole file, which is when an entry left out of the
    // list could be lost.
    store->setState(b.id, TaskState::Closed);
    const QJsonArray written = fileArray();
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written.at(1).toObject(), badPriority) << "the unreadable task goes back exactly as it was";
}

TEST_F(BacklogStoreTest, AnUnreadableTaskWithoutAnIdStopsRepairsThatNeedEveryId)
{
    const BacklogTask a = makeTask(QStringLiteral("A"));
    // Without an id, the set of ids cannot be complete. The store then gives none at all rather
    // than a set with a gap, while the readable task stays in use.
    test::writeFile(backlogPath, *json::write(QJsonArray{a.toJson(), QJsonObject{{QStringLiteral("title"), QStringLiteral("no id")}}}));
    auto store = open();
    EXPECT_EQ(store->tasks().size(), 1u);
    EXPECT_FALSE(store->taskIDsForRepairs().has_value());
}

TEST_F(BacklogStoreTest, AnUnreadableFileIsSetAsideAndNotTakenForAnEmptyBacklog)
{
    // The first text breaks off in the middle; the second is valid JSON but an object where an
    // array belongs. Both must count as corrupt.
    for (const QByteArray& bytes : {QByteArray("[{\"id\":"), QByteArray("{\"tasks\":[]}")}) {
        SCOPED_TRACE(bytes.toStdString());
        // Clears the copy set aside in the pass before, so that exactly one can be expected each
        // time.
        orvane::test::removeTree(dir);
        QDir().mkpath(dir);
        test::writeFile(backlogPath, bytes);
        auto store = open();
        EXPECT_EQ(store->loadStatus(), LoadStatus::Corrupt);
        EXPECT_TRUE(store->tasks().empty());
        EXPECT_FALSE(store->taskIDsForRepairs().has_value());

        const QStringList aside = QDir(dir).entryList({QStringLiteral("backlog.json.corrupt-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        // The add writes a new backlog to the old path, and that must leave the set-aside copy as
        // it is.
        store->add(makeTask(QStringLiteral("new")));
        EXPECT_EQ(test::readFile(dir + QLatin1Char('/') + aside.front()), bytes);
    }
}

TEST_F(BacklogStoreTest, ASetAsideBacklogKeepsRepairsOffOnLaterLaunchesUntilSeen)
{
    test::writeFile(backlogPath, "[{\"id\":");
    // Each open() here makes a store that is gone at the end of its statement and so stands for
    // one launch. What keeps repairs off must therefore last beyond the store object.
    EXPECT_FALSE(open()->taskIDsForRepairs().has_value());

    // The next launch finds no file, and then a new one with only the task added since.
    EXPECT_EQ(open()->loadStatus(), LoadStatus::Missing);
    EXPECT_FALSE(open()->taskIDsForRepairs().has_value());
    open()->add(makeTask(QStringLiteral("new")));
    auto store = open();
    EXPECT_EQ(store->loadStatus(), LoadStatus::Loaded);
    // The file now reads without error but holds just the task added since, so a Loaded status
    // alone does not make its ids complete.
    EXPECT_FALSE(store->taskIDsForRepairs().has_value());

    store->acknowledgeSetAside();
    // The acknowledgement has to reach the next store too, which then gives the one id in the new
    // file.
    EXPECT_EQ(open()->taskIDsForRepairs()->size(), 1);
}

TEST_F(BacklogStoreTest, MissingBacklogKnowsThereAreNoTasks)
{
    auto store = open();
    // An empty set and no set mean different things: with no file and nothing set aside the store
    // knows that there are no tasks, and repairs may go ahead.
    EXPECT_EQ(store->taskIDsForRepairs(), std::optional<QSet<QUuid>>(QSet<QUuid>{}));
}

TEST_F(BacklogStoreTest, AdoptedKeysAreReadButNeverWrittenOrMoved)
{
    // The repeated key collapses, as the keys are kept as a set.
    test::writeFile(adoptedPath, R"(["run-1","run-2","run-1"])");
    EXPECT_EQ(open()->adoptedKeys(), (QSet<QString>{QStringLiteral("run-1"), QStringLiteral("run-2")}));

    // One entry that is not text makes the whole list count as empty, unlike the backlog, where a
    // single bad task is passed over and the others are used.
    test::writeFile(adoptedPath, R"(["run-1", 5])");
    EXPECT_TRUE(open()->adoptedKeys().isEmpty());
    EXPECT_EQ(test::readFile(adoptedPath), R"(["run-1", 5])");
    // The backlog gets a copy with a suffix when it cannot be read; this file must get none and
    // stay under its own name.
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("adopted.json.*")}, QDir::Files).size(), 0);
}

} // namespace
} // namespace orvane
