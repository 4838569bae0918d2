// The launch's checks, in their order, and what each refusal leaves behind. No check here
// reaches the engine: every case is refused before the hand-over.
#include "LaunchTestSupport.h"

#include "model/product/ProductResource.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/InstanceNames.h"
#include "persistence/CanonicalPaths.h"

#include <QDir>

namespace orvane::test {
namespace {

using Access = TaskLaunch::FolderAccess;

// The folder probe as the test says; a process running as root reads every folder.
TaskLaunch::Options probing(const std::shared_ptr<Access>& access)
{
    TaskLaunch::Options options;
    options.probeFolder = [access](const QString&) { return *access; };
    return options;
}

struct Launched {
    int completions = 0;
    std::function<void()> completion()
    {
        return [this] { ++completions; };
    }
};

TEST(TaskLaunchChecks, ATaskWithoutAProjectIsRefusedWithOneErrorAndNoStamp)
{
    LaunchFixture f(u("launch-no-project"));
    const Product product = f.model.products().createProduct(u("Shop"), {}, {});
    BacklogTask task = f.addTask(u("Fix"), std::nullopt);
    task.productID = product.id;
    Launched launched;
    f.launch->launch(task, LaunchContinuing::No, LaunchAnnounce::Yes, launched.completion());
    EXPECT_EQ(f.toastTexts(), QStringList{u("Task has no project")});
    EXPECT_EQ(f.model.toasts().front().kind, ToastMessage::Kind::Error);
    EXPECT_TRUE(f.model.events().events().empty());
    EXPECT_FALSE(f.model.products().product(product.id)->lastWorkedAt.has_value());
    EXPECT_EQ(launched.completions, 1);
}

// Missing, a regular file and unreadable: the blocker, the event, the entry and the toast are
// told once; the same refusal again only sets the blocker; the folder back, the task is held.
TEST(TaskLaunchChecks, AFolderThatCannotBeUsedIsToldOnceThenHeldUntilTheBlockerIsCleared)
{
    struct Case {
        const char* name;
        bool regularFile;
        Access access;
        QString blocker;
        QString toast;
        QString title;
    };
    const QString root = makeTempDir(u("launch-folders"));
    const QString file = root + u("/notes.txt");
    writeFile(file, "x");
    const QString gone = root + u("/gone");
    const QString locked = root + u("/locked");
    QDir().mkpath(locked);
    const std::vector<Case> cases = {
        {"missing", false, Access::Missing, u("Folder not found: ") + gone, u("gone not found — see the conversation"),
         u("Не запустив «T» — теки проєкту нема")},
        {"regular file", true, Access::Missing, u("Folder not found: ") + file, u("notes.txt not found — see the conversation"),
         u("Не запустив «T» — теки проєкту нема")},
        {"unreadable", false, Access::Unreadable, u("Folder cannot be read: ") + locked,
         u("locked cannot be read — see the conversation"), u("Не запустив «T» — теку не читаю")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = c.regularFile ? file : (c.access == Access::Unreadable ? locked : gone);
        // The real probe for the first two: the folder is missing or is a file.
        auto access = std::make_shared<Access>(c.access);
        LaunchFixture f(u("launch-folder"), c.access == Access::Unreadable ? probing(access) : TaskLaunch::Options{});
        const Product product = f.model.products().createProduct(u("Shop"), {}, {});
        BacklogTask task = f.addTask(u("T"), folder);
        task.productID = product.id;
        f.model.backlog().update(task);

        Launched launched;
        f.launch->launch(task, LaunchContinuing::No, LaunchAnnounce::Yes, launched.completion());
        EXPECT_EQ(f.stored(task.id).externalBlocker, c.blocker);
        EXPECT_EQ(f.toastTexts(), QStringList{c.toast});
        EXPECT_EQ(f.eventTitles(), QStringList{c.title});
        ASSERT_EQ(f.entryTexts().size(), 1);
        EXPECT_TRUE(f.entryTexts().front().contains(folder));
        // Stamped before the folder was looked at.
        EXPECT_TRUE(f.model.products().product(product.id)->lastWorkedAt.has_value());

        f.launch->launch(f.stored(task.id), LaunchContinuing::No, LaunchAnnounce::Yes, launched.completion());
        EXPECT_EQ(f.toastTexts().size(), 1);
        EXPECT_EQ(f.eventTitles().size(), 1);
        EXPECT_EQ(f.entryTexts().size(), 1);

        // The folder is usable again: the blocker still holds the task.
        *access = Access::Usable;
        BacklogTask back = f.stored(task.id);
        back.projectPath = root;
        f.model.backlog().update(back);
        f.launch->launch(f.stored(task.id), LaunchContinuing::No, LaunchAnnounce::Yes, launched.completion());
        EXPECT_EQ(f.toastTexts().last(), u("Waiting on ") + c.blocker);
        EXPECT_EQ(f.stored(task.id).state, TaskState::Ready);
        EXPECT_EQ(launched.completions, 3);
        EXPECT_TRUE(f.state.launching().isEmpty());
    }
}

TEST(TaskLaunchChecks, ATaskWaitingOnAnUnfinishedDependencyIsHeldWithItsWaitText)
{
    LaunchFixture f(u("launch-held"));
    const QString folder = makeTempDir(u("launch-held-folder"));
    const BacklogTask first = f.addTask(u("Schema"), folder);
    BacklogTask second = f.addTask(u("Screens"), folder);
    second.dependsOn = {first.id};
    f.model.backlog().update(second);
    f.launch->launch(f.stored(second.id), LaunchContinuing::No, LaunchAnnounce::Yes);
    EXPECT_EQ(f.toastTexts(), QStringList{u("Waiting on: Schema")});
    EXPECT_EQ(f.model.toasts().front().kind, ToastMessage::Kind::Info);
    EXPECT_TRUE(f.model.events().events().empty());
    EXPECT_EQ(f.stored(second.id).state, TaskState::Ready);
}

TEST(TaskLaunchChecks, TheReadinessGateEndsTheLaunchSilently)
{
    LaunchFixture f(u("launch-readiness"));
    f.neighbours.holdForReadiness = true;
    const BacklogTask task = f.addTask(u("T"), makeTempDir(u("launch-readiness-folder")));
    Launched launched;
    f.launch->launch(task, LaunchContinuing::No, LaunchAnnounce::Yes, launched.completion());
    EXPECT_EQ(f.neighbours.readinessAsked, std::vector<QUuid>{task.id});
    EXPECT_TRUE(f.model.toasts().isEmpty());
    EXPECT_EQ(f.stored(task.id), task);
    EXPECT_EQ(launched.completions, 1);
    EXPECT_TRUE(f.state.launching().isEmpty());
}

TEST(TaskLaunchChecks, AFolderConnectedReadOnlyIsRefusedWithAttention)
{
    LaunchFixture f(u("launch-read-only"));
    const QString folder = makeTempDir(u("launch-read-only-folder"));
    const Project project = f.model.projects().addProject(folder);
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = u("Docs");
    resource.access = ResourceAccess::Source;
    resource.projectID = project.id;
    const Product product = f.model.products().createProduct(u("Shop"), {resource}, {});
    BacklogTask task = f.addTask(u("T"), folder);
    task.productID = product.id;
    f.model.backlog().update(task);

    f.launch->launch(f.stored(task.id), LaunchContinuing::No, LaunchAnnounce::Yes);
    EXPECT_EQ(f.stored(task.id).externalBlocker, project.name + u(" is read-only"));
    EXPECT_EQ(f.toastTexts(), QStringList{project.name + u(" is connected read-only")});
    EXPECT_EQ(f.model.toasts().front().kind, ToastMessage::Kind::Info);
    ASSERT_EQ(f.model.events().events().size(), 1u);
    EXPECT_EQ(f.model.events().events().front().severity, AppEvent::Severity::Attention);
    EXPECT_EQ(f.eventTitles(), QStringList{u("Не запустив «T» — ресурс лише для читання")});
    ASSERT_EQ(f.model.conversations().entries().size(), 1);
    EXPECT_EQ(f.model.conversations().entries().front().tone, ConversationEntry::Tone::Attention);
    EXPECT_EQ(f.stored(task.id).state, TaskState::Ready);
}

// A worker at work in the folder: told with the announcement, silent without, nothing marked.
TEST(TaskLaunchChecks, ABusyFolderKeepsTheTaskNextInLine)
{
    for (const LaunchAnnounce announce : {LaunchAnnounce::Yes, LaunchAnnounce::No}) {
        LaunchFixture f(u("launch-busy"));
        const QString folder = makeTempDir(u("launch-busy-folder"));
        const Product product = f.model.products().createProduct(u("Shop"), {}, {});
        BacklogTask task = f.addTask(u("T"), folder);
        task.productID = product.id;
        f.model.backlog().update(task);
        SupervisorSnapshot snapshot;
        SupervisorInstance live;
        live.slug = InstanceNames::instanceName(folder);
        live.projectPath = folder;
        live.watchdogAlive = true;
        snapshot.instances.push_back(live);
        f.model.setSnapshot(snapshot);

        const BacklogTask before = f.stored(task.id);
        f.launch->launch(before, LaunchContinuing::No, announce);
        EXPECT_EQ(f.stored(task.id), before);
        EXPECT_TRUE(f.state.launching().isEmpty());
        if (announce == LaunchAnnounce::Yes) {
            const QString name = QDir(folder).dirName();
            EXPECT_EQ(f.toastTexts(), QStringList{name + u(" is busy — this stays next in line")});
            EXPECT_EQ(f.entryTexts(), QStringList{u("“T” waits its turn — ") + name + u(" is busy with other work.")});
        } else {
            EXPECT_TRUE(f.model.toasts().isEmpty());
            EXPECT_TRUE(f.model.conversations().entries().isEmpty());
        }
    }
}

// The second launch of a folder while the first is under way is turned away; without the
// announcement it leaves no trace at all.
TEST(TaskLaunchChecks, OneLaunchPerFolderAtATime)
{
    LaunchFixture f(u("launch-one-per-folder"));
    const QString folder = makeTempDir(u("launch-one-folder"));
    const Product product = f.model.products().createProduct(u("Shop"), {}, {});
    BacklogTask a = f.addTask(u("A"), folder);
    BacklogTask b = f.addTask(u("B"), folder + u("/"));
    a.productID = b.productID = product.id;
    f.model.backlog().update(a);
    f.model.backlog().update(b);
    // The engine is never reached: the hand-over runs later, on the event loop.
    f.model.client().followEngine(std::nullopt);
    Launched first;
    f.launch->launch(f.stored(a.id), LaunchContinuing::No, LaunchAnnounce::Yes, first.completion());
    EXPECT_TRUE(f.state.isLaunching(CanonicalPaths::canonicalPath(folder)));
    EXPECT_TRUE(f.busy.busy());
    EXPECT_EQ(f.stored(a.id).state, TaskState::Executing);

    Launched second;
    f.launch->launch(f.stored(b.id), LaunchContinuing::No, LaunchAnnounce::No, second.completion());
    EXPECT_EQ(second.completions, 1);
    EXPECT_TRUE(f.model.conversations().entries().isEmpty());
    f.launch->launch(f.stored(b.id), LaunchContinuing::No, LaunchAnnounce::Yes, second.completion());
    EXPECT_EQ(f.entryTexts(), QStringList{u("“B” waits its turn — ") + QDir(folder).dirName() + u(" is busy with other work.")});
    EXPECT_EQ(f.stored(b.id).state, TaskState::Ready);

    // The first ends (with no engine installed, as a failure) and lets the folder go.
    EXPECT_TRUE(waitFor("the first launch to end", [&] { return first.completions == 1; }, std::chrono::minutes(2)));
    EXPECT_FALSE(f.state.isLaunching(CanonicalPaths::canonicalPath(folder)));
    EXPECT_FALSE(f.busy.busy());
}

// An answered question whose task was deleted meanwhile starts nothing.
TEST(TaskLaunchChecks, AnAnswerForADeletedTaskLaunchesNothing)
{
    LaunchFixture f(u("launch-deleted"));
    const BacklogTask task = f.addTask(u("Gone"), makeTempDir(u("launch-deleted-folder")));
    f.model.backlog().remove(task.id);
    f.launch->relaunchAnswered(task.id, LaunchContinuing::No);
    EXPECT_EQ(f.toastTexts(), QStringList{u("That task is no longer in the backlog, so nothing was started.")});
    EXPECT_EQ(f.model.toasts().front().kind, ToastMessage::Kind::Info);
    EXPECT_TRUE(f.state.launching().isEmpty());
    EXPECT_FALSE(f.busy.busy());
    EXPECT_TRUE(f.model.backlog().tasks().empty());
}

} // namespace
} // namespace orvane::test
