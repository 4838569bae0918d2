/*
 * Checks how ready tasks and notes are started: which tasks are picked, in what order, what is
 * logged and what the user is told. The tests run ReadyDispatch against a real model with its
 * stores, while a recording neighbour stands in for the launch, so nothing is started. A fixture
 * puts tasks into folders with a chosen access, the dispatch is called, and the recorded launches,
 * events and toasts are compared.
 */
#include "dispatch/ready/ReadyDispatch.h"

#include "../review/ReviewTestSupport.h"
#include "persistence/BacklogStore.h"
#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/ProductLookups.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace {

// The launch recorded; the product answered as the application's wiring answers it.
class RecordingLaunch final : public ReadyDispatchNeighbours {
public:
    explicit RecordingLaunch(const AppModel& model)
        : m_model(model)
    {
    }
    // Every launch in these tests must be a fresh, announced one. The task is stored as a copy, so
    // it shows what was passed at the time of the call.
    void launch(const BacklogTask& task, LaunchContinuing continuing, LaunchAnnounce announce) override
    {
        EXPECT_EQ(continuing, LaunchContinuing::No);
        EXPECT_EQ(announce, LaunchAnnounce::Yes);
        launched.push_back(task);
    }
    [[nodiscard]] QStringList titles() const
    {
        QStringList out;
        for (const BacklogTask& task : launched)
            out.append(task.title);
        return out;
    }
    [[nodiscard]] std::optional<QUuid> productForTask(const BacklogTask& task) const override
    {
        // The lookup is made anew on each call, so a product removed during a test is no longer
        // found.
        return ProductLookups(m_model).productForTask(task);
    }
    std::vector<BacklogTask> launched;

private:
    const AppModel& m_model;
};

// The member order matters. The model is built first because the recorder and the dispatch take
// references to it, and it is destroyed last.
struct ReadyFixture {
    review::ReviewModel state{u("ready-dispatch")};
    RecordingLaunch launches{*state.model};
    ReadyDispatch dispatch{*state.model, launches};

    // A project folder connected to a new product with the given access.
    std::pair<Project, QUuid> connected(const QString& name, ResourceAccess access)
    {
        // canonicalPath resolves symbolic links and gives an empty string for a missing folder, so
        // the folder has to exist before the project is added.
        const Project project = state.model->projects().addProject(QDir(makeTempDir(name)).canonicalPath());
        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.name = name;
        resource.access = access;
        // The access sits on the product's resource and this id ties it to the project, so a
        // folder's access is found through both.
        resource.projectID = project.id;
        const Product product = state.model->products().createProduct(name, {resource}, QString());
        return {project, product.id};
    }
    // Without a place the task gets a temporary folder of its own, but no project or product.
    BacklogTask add(const QString& title, Priority priority, const std::optional<std::pair<Project, QUuid>>& place)
    {
        BacklogTask task;
        task.id = QUuid::createUuid();
        task.title = title;
        task.priority = priority;
        task.projectPath = place ? place->first.path : QDir(makeTempDir(u("ready-loose"))).canonicalPath();
        if (place) {
            task.projectID = place->first.id;
            task.productID = place->second;
        }
        task.createdAt = kNow;
        task.updatedAt = kNow;
        return state.model->backlog().add(task);
    }
    [[nodiscard]] std::vector<AppEvent> events() const { return state.model->events().events(); }
    [[nodiscard]] QStringList toasts() const
    {
        QStringList out;
        for (const ToastMessage& toast : state.model->toasts())
            out.append(toast.text);
        return out;
    }
};

} // namespace

// Docs has the highest priority and is still left out, because its folder is a Source. Of the
// other two, Urgent at P0 goes before Later at P3, although it was added last.
TEST(ReadyDispatch, ReadyTasksInReadOnlyFoldersAreLeftAndTheRestLaunchedByPriority)
{
    ReadyFixture f;
    const auto writable = f.connected(u("ready-app"), ResourceAccess::Workspace);
    const auto readOnly = f.connected(u("ready-docs"), ResourceAccess::Source);
    f.add(u("Later"), Priority::P3, writable);
    f.add(u("Docs"), Priority::P0, readOnly);
    f.add(u("Urgent"), Priority::P0, writable);
    // Taken after the setup, so whatever adding projects and tasks may have logged does not count.
    const std::size_t eventsBefore = f.events().size();

    f.dispatch.dispatchReadyTasks();

    EXPECT_EQ(f.launches.titles(), (QStringList{u("Urgent"), u("Later")}));
    ASSERT_EQ(f.events().size(), eventsBefore + 1);
    const AppEvent logged = f.events().back();
    EXPECT_EQ(logged.kind, AppEvent::Kind::DispatchedBatch);
    EXPECT_EQ(logged.origin, AppEvent::Origin::Director);
    // The count in the text is that of the launched tasks: 2, although three were ready.
    EXPECT_EQ(logged.title, u("Запускаю 2 готових задач за пріоритетом."));
    EXPECT_TRUE(f.toasts().isEmpty());
}

// An empty backlog and a backlog with just a read-only task must look the same to the user: one
// toast, no launch and no event.
TEST(ReadyDispatch, NothingWritableToStartSaysSoAndLogsNothing)
{
    for (const bool anyTask : {false, true}) {
        ReadyFixture f;
        if (anyTask)
            f.add(u("Docs"), Priority::P1, f.connected(u("ready-docs"), ResourceAccess::Source));
        const std::size_t eventsBefore = f.events().size();
        f.dispatch.dispatchReadyTasks();
        EXPECT_TRUE(f.launches.launched.empty()) << anyTask;
        EXPECT_EQ(f.events().size(), eventsBefore) << anyTask;
        EXPECT_EQ(f.toasts(), QStringList{u("Nothing is waiting to start")}) << anyTask;
    }
}

// A folder counts as writable unless the task's product and project are both found and say
// otherwise. Such unknown cases go on to the launch instead of being held back here.
TEST(ReadyDispatch, ATaskWhoseProductOrProjectIsUnknownIsLeftToTheLaunch)
{
    ReadyFixture f;
    const auto readOnly = f.connected(u("ready-docs"), ResourceAccess::Source);
    BacklogTask loose = f.add(u("Loose"), Priority::P2, std::nullopt);
    EXPECT_TRUE(f.dispatch.taskFolderIsWritable(loose));

    BacklogTask removedProduct = f.add(u("Orphan"), Priority::P2, readOnly);
    EXPECT_FALSE(f.dispatch.taskFolderIsWritable(removedProduct));
    // The local task still carries the removed product's id, so the answer changes through the
    // lookup and not through the task.
    f.state.model->products().removeProduct(readOnly.second, kNow);
    EXPECT_TRUE(f.dispatch.taskFolderIsWritable(removedProduct)) << "its product is gone";

    const auto other = f.connected(u("ready-other"), ResourceAccess::Source);
    BacklogTask unknownProject = removedProduct;
    unknownProject.productID = other.second;
    // The id and the path are both replaced, so neither leads back to the project connected to
    // this product.
    unknownProject.projectID = QUuid::createUuid();
    unknownProject.projectPath = u("/nowhere/at/all");
    EXPECT_TRUE(f.dispatch.taskFolderIsWritable(unknownProject));

    f.dispatch.dispatchReadyTasks();
    // Loose and Orphan are launched. The task with the unknown project was never added to the
    // backlog.
    EXPECT_EQ(f.launches.titles().size(), 2);
}

// The note starts as a P0 idea that needs clarification and ends as a P2 chore that is Ready, so
// taking it up resets the type, priority and state together.
TEST(ReadyDispatch, ANoteTakenIntoWorkIsAReadyChoreLoggedAndLaunched)
{
    ReadyFixture f;
    BacklogTask note = f.add(u("Tidy the footer"), Priority::P0, std::nullopt);
    note.type = TaskType::Idea;
    note.state = TaskState::NeedsClarification;
    f.state.model->backlog().update(note);
    note = *f.state.model->backlog().task(note.id);

    f.dispatch.takeNote(note);

    const BacklogTask stored = *f.state.model->backlog().task(note.id);
    EXPECT_EQ(stored.type, TaskType::Chore);
    EXPECT_EQ(stored.priority, Priority::P2);
    EXPECT_EQ(stored.state, TaskState::Ready);
    ASSERT_EQ(f.launches.launched.size(), 1u);
    // The launch must get the task as stored after the change, not the note that was passed in.
    EXPECT_EQ(f.launches.launched.front(), stored);
    const AppEvent logged = f.events().back();
    EXPECT_EQ(logged.kind, AppEvent::Kind::TaskCreated);
    EXPECT_EQ(logged.title, u("Взяв у роботу нотатку: «Tidy the footer»"));
    EXPECT_EQ(logged.taskID, note.id);
    // The note has no project, so the expected name is the last part of its folder's path.
    EXPECT_EQ(logged.projectName, QFileInfo(*note.projectPath).fileName());
    EXPECT_EQ(logged.link, AppLink{AppLink::Task{note.id}});
}

// The caller may hold a copy of a note that has been removed since. The backlog decides, so the
// stale copy must be neither launched nor stored again, and a toast tells the user why.
TEST(ReadyDispatch, ANoteNoLongerInTheBacklogIsNotLaunched)
{
    ReadyFixture f;
    const BacklogTask note = f.add(u("Gone note"), Priority::P1, std::nullopt);
    f.state.model->backlog().remove(note.id);
    const std::size_t eventsBefore = f.events().size();

    f.dispatch.takeNote(note);

    EXPECT_TRUE(f.launches.launched.empty());
    EXPECT_EQ(f.state.model->backlog().task(note.id), std::nullopt) << "nothing is stored again";
    EXPECT_EQ(f.events().size(), eventsBefore);
    EXPECT_EQ(f.toasts(), QStringList{u("This note is no longer in the backlog, so nothing was started")});
}

TEST(ReadyTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/dispatch/ready"));
    // Requires the scan to find texts, since an empty key list would leave nothing to compare
    // below.
    ASSERT_GE(keys.size(), 2);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/dispatch_ready_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}
