#include "LogCapture.h"

#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"
#include "persistence/ProjectsStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::utc;

// Stands in for the engine's naming: one name per canonical folder.
QString instanceNameOf(const QString& folder)
{
    return QStringLiteral("inst") + QString(CanonicalPaths::canonicalPath(folder)).replace(QLatin1Char('/'), QLatin1Char('-'));
}

class ProjectsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writer = std::make_unique<CoalescedWrites>(std::make_unique<ManualScheduler>());
        dir = QDir(test::makeTempDir(QStringLiteral("projects"))).canonicalPath();
        path = dir + QStringLiteral("/projects.json");
        QDir().mkpath(dir + QStringLiteral("/work/app"));
        QDir().mkpath(dir + QStringLiteral("/work/site"));
        appFolder = dir + QStringLiteral("/work/app");
        siteFolder = dir + QStringLiteral("/work/site");
        ASSERT_TRUE(QFile::link(appFolder, dir + QStringLiteral("/app-link")));
        clock = utc("2025-03-01T10:00:00Z");
    }

    std::unique_ptr<ProjectsStore> open()
    {
        ProjectsStore::Options options;
        options.writer = writer.get();
        options.now = [this] { return clock; };
        options.detectKind = [this](const QString& folder) {
            detected.push_back(folder);
            return folder.endsWith(QStringLiteral("site")) ? std::pair{ProjectKind::WebLanding, std::vector<QString>{QStringLiteral("html")}}
                                                           : std::pair{ProjectKind::Unknown, std::vector<QString>{}};
        };
        return std::make_unique<ProjectsStore>(path, instanceNameOf, options);
    }

    bool writes(const std::function<void()>& op)
    {
        QFile::remove(path);
        op();
        return QFile::exists(path);
    }

    std::unique_ptr<CoalescedWrites> writer;
    QString dir;
    QString path;
    QString appFolder;
    QString siteFolder;
    QDateTime clock;
    std::vector<QString> detected;
};

TEST_F(ProjectsStoreTest, AddingOneFolderNamedThreeWaysGivesOneProject)
{
    auto store = open();
    Project first;
    EXPECT_TRUE(writes([&] { first = store->addProject(appFolder + QLatin1Char('/')); }));
    EXPECT_EQ(first.path, appFolder);
    EXPECT_EQ(first.name, QStringLiteral("app"));
    EXPECT_EQ(first.addedAt, clock);
    EXPECT_EQ(first.kind, ProjectKind::Unknown);
    EXPECT_FALSE(first.buildCommand);
    EXPECT_FALSE(first.delivery);
    EXPECT_FALSE(first.pinned);
    EXPECT_TRUE(first.notes.isEmpty());
    EXPECT_EQ(detected, std::vector<QString>{appFolder});

    EXPECT_FALSE(writes([&] { EXPECT_EQ(store->addProject(appFolder), first); }));
    EXPECT_FALSE(writes([&] { EXPECT_EQ(store->addProject(dir + QStringLiteral("/app-link")), first); }));
    EXPECT_EQ(store->projects().size(), 1u);

    const Project site = store->addProject(siteFolder);
    EXPECT_EQ(site.kind, ProjectKind::WebLanding);
    EXPECT_EQ(site.stacks, std::vector<QString>{QStringLiteral("html")});
    EXPECT_EQ(site.buildCommand, defaultBuildCommand(ProjectKind::WebLanding));

    auto again = open();
    EXPECT_EQ(again->projects(), store->projects());
    EXPECT_EQ(again->projectAtPath(dir + QStringLiteral("/app-link/"))->id, first.id);
    EXPECT_EQ(again->project(site.id)->path, siteFolder);
    EXPECT_FALSE(again->project(QUuid::createUuid()));
    EXPECT_FALSE(again->projectAtPath(dir));
}

TEST_F(ProjectsStoreTest, TwoProjectsWithOneCanonicalPathAnswerTheFirst)
{
    test::writeFile(path, QStringLiteral(R"([
        {"id": "11111111-1111-4111-8111-111111111111", "name": "first", "path": "%1", "kind": "unknown",
         "stacks": [], "pinned": false, "addedAt": "2025-01-01T00:00:00Z", "notes": ""},
        {"id": "22222222-2222-4222-8222-222222222222", "name": "second", "path": "%2", "kind": "unknown",
         "stacks": [], "pinned": false, "addedAt": "2025-01-01T00:00:00Z", "notes": ""}
    ])").arg(appFolder, dir + QStringLiteral("/app-link")).toUtf8());
    auto store = open();
    EXPECT_EQ(store->projectAtPath(appFolder)->name, QStringLiteral("first"));
    EXPECT_EQ(store->addProject(dir + QStringLiteral("/app-link")).name, QStringLiteral("first"));
}

// The folders of a list of projects keep the list's order, repeats included, and skip an id
// no project has.
TEST_F(ProjectsStoreTest, FoldersFollowTheIdsOrderAndSkipProjectsGone)
{
    auto store = open();
    const Project app = store->addProject(appFolder);
    const Project site = store->addProject(siteFolder);
    EXPECT_EQ(store->folders({site.id, QUuid::createUuid(), app.id, site.id}),
              (QStringList{siteFolder, appFolder, siteFolder}));
    EXPECT_TRUE(store->folders({}).isEmpty());
}

TEST_F(ProjectsStoreTest, UnreadableProjectsAreKeptAndWrittenBack)
{
    const QByteArray bytes = R"([
        {"id": "11111111-1111-4111-8111-111111111111", "name": "ok", "path": "/a", "kind": "webFrontend",
         "stacks": ["ts"], "pinned": true, "addedAt": "2025-01-01T00:00:00.999Z", "notes": "n"},
        {"id": "22222222-2222-4222-8222-222222222222", "name": "newer", "path": "/b", "kind": "visionOS",
         "stacks": [], "pinned": false, "addedAt": "2025-01-01T00:00:00Z", "notes": ""},
        "junk"
    ])";
    test::writeFile(path, bytes);
    test::LogCapture log("app.orvane.state");
    auto store = open();
    EXPECT_EQ(store->loadStatus(), LoadStatus::Loaded);
    ASSERT_EQ(store->projects().size(), 1u);
    EXPECT_EQ(store->projects()[0].addedAt, utc("2025-01-01T00:00:00Z"));
    EXPECT_EQ(store->unreadableCount(), 2);
    EXPECT_EQ(log.count(), 2);

    store->setDelivery(store->projects()[0].id, DeliveryMode::Client);
    const QJsonArray written = QJsonDocument::fromJson(test::readFile(path)).array();
    const QJsonArray original = QJsonDocument::fromJson(bytes).array();
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written[0].toObject().value(QStringLiteral("delivery")).toString(), QStringLiteral("client"));
    EXPECT_EQ(written[1], original[1]);
    EXPECT_EQ(written[2], original[2]);
}

TEST_F(ProjectsStoreTest, UnreadableFileIsSetAsideAndNothingIsWrittenAtCreation)
{
    test::writeFile(path, "projects?");
    auto store = open();
    EXPECT_EQ(store->loadStatus(), LoadStatus::Corrupt);
    EXPECT_TRUE(store->projects().empty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("projects.json.corrupt-*")}).size(), 1);
}

TEST_F(ProjectsStoreTest, GitFactsWriteOnlyOnChangeDeliveryAlways)
{
    auto store = open();
    const QUuid id = store->addProject(appFolder).id;
    QSignalSpy changed(store.get(), &ProjectsStore::projectsChanged);

    EXPECT_TRUE(writes([&] { store->setGitFacts(id, QStringLiteral("git@x:y.git"), QStringLiteral("main")); }));
    EXPECT_FALSE(writes([&] { store->setGitFacts(id, QStringLiteral("git@x:y.git"), QStringLiteral("main")); }));
    EXPECT_TRUE(writes([&] { store->setGitFacts(id, std::nullopt, QStringLiteral("main")); }));
    EXPECT_FALSE(store->project(id)->gitRemote);
    EXPECT_TRUE(writes([&] { store->setGitFacts(id, std::nullopt, QStringLiteral("trunk")); }));
    EXPECT_EQ(changed.count(), 3);

    EXPECT_TRUE(writes([&] { store->setDelivery(id, DeliveryMode::Research); }));
    EXPECT_TRUE(writes([&] { store->setDelivery(id, DeliveryMode::Research); }));
    EXPECT_EQ(changed.count(), 4);
    store->setDelivery(id, std::nullopt);
    EXPECT_FALSE(store->project(id)->delivery);

    const QUuid other = QUuid::createUuid();
    EXPECT_FALSE(writes([&] { store->setGitFacts(other, QStringLiteral("r"), QStringLiteral("b")); }));
    EXPECT_FALSE(writes([&] { store->setDelivery(other, DeliveryMode::Client); }));
}

TEST_F(ProjectsStoreTest, DisplayOrderAndProjectsWithoutDefaultBranch)
{
    const auto names = [](const std::vector<Project>& list) {
        QStringList out;
        for (const Project& p : list)
            out << p.name;
        return out;
    };
    const struct {
        bool betaPinned;
        QStringList order;
    } cases[] = {{true, {QStringLiteral("beta"), QStringLiteral("Alpha")}},
                 {false, {QStringLiteral("Alpha"), QStringLiteral("beta")}}};
    for (const auto& c : cases) {
        test::writeFile(path, QStringLiteral(R"([
            {"id": "11111111-1111-4111-8111-111111111111", "name": "beta", "path": "/b", "kind": "unknown",
             "stacks": [], "pinned": %1, "addedAt": "2025-01-01T00:00:00Z", "notes": "", "defaultBranch": "main"},
            {"id": "22222222-2222-4222-8222-222222222222", "name": "Alpha", "path": "/a", "kind": "unknown",
             "stacks": [], "pinned": false, "addedAt": "2025-01-01T00:00:00Z", "notes": ""}
        ])").arg(c.betaPinned ? "true" : "false").toUtf8());
        auto store = open();
        EXPECT_EQ(names(store->sortedProjects()), c.order);
        EXPECT_EQ(names(store->projectsWithoutDefaultBranch()), QStringList{QStringLiteral("Alpha")});
        EXPECT_EQ(store->projects()[0].name, QStringLiteral("beta")); // stored order unchanged
    }
}

SupervisorInstance instanceFor(const QString& folder, bool watchdogAlive, std::optional<QString> done)
{
    SupervisorInstance i;
    i.slug = instanceNameOf(folder);
    i.projectPath = folder;
    i.watchdogAlive = watchdogAlive;
    i.doneResult = std::move(done);
    i.branch = QStringLiteral("corvathane/work");
    i.startedAt = utc("2025-03-01T09:00:00Z");
    return i;
}

QueueDoneEntry finished(const QString& folder, const char* dirName, QueueOutcome outcome)
{
    QueueDoneEntry e;
    e.dirName = QString::fromLatin1(dirName);
    e.projectPath = folder;
    e.outcome = outcome;
    return e;
}

TEST_F(ProjectsStoreTest, LiveStatusFromASnapshot)
{
    auto store = open();
    const QUuid app = store->addProject(appFolder).id;
    const QUuid site = store->addProject(siteFolder).id;
    const QString link = dir + QStringLiteral("/app-link/");

    const struct {
        const char* what;
        std::vector<SupervisorInstance> instances;
        QueueState queue;
        ProjectLiveStatus appStatus;
    } cases[] = {
        {"no instance, nothing queued", {}, {}, ProjectLiveStatus{}},
        {"watchdog gone without a result",
         {instanceFor(appFolder, false, std::nullopt)},
         {},
         {false, WorkerPhase::Idle, QStringLiteral("corvathane/work"), 0, false, std::nullopt, false}},
        {"finished needing the user",
         {instanceFor(appFolder, false, QStringLiteral("needs-user"))},
         {},
         {false, WorkerPhase::Blocked, QStringLiteral("corvathane/work"), 0, true, std::nullopt, true}},
        {"supervised and working",
         {instanceFor(siteFolder, true, std::nullopt), instanceFor(appFolder, true, std::nullopt)},
         {},
         {true, WorkerPhase::Working, QStringLiteral("corvathane/work"), 0, false, std::nullopt, true}},
        {"queue only: one pending entry given through a link",
         {},
         QueueState{false, std::nullopt,
                    {{QStringLiteral("1-a"), 1, appFolder, QStringLiteral("t")},
                     {QStringLiteral("2-b"), 2, link, QStringLiteral("t")},
                     {QStringLiteral("3-c"), 3, siteFolder, QStringLiteral("t")}},
                    {finished(siteFolder, "9-z", QueueOutcome::Blocked), finished(link, "8-y", QueueOutcome::Passed),
                     finished(appFolder, "7-x", QueueOutcome::Timeout)},
                    {finished(link, "6-w", QueueOutcome::NeedsUser)},
                    false},
         {false, std::nullopt, std::nullopt, 2, true, QueueOutcome::Passed, true}},
    };
    for (const auto& c : cases) {
        SupervisorSnapshot snapshot = SupervisorSnapshot::empty(clock);
        snapshot.instances = c.instances;
        snapshot.queue = c.queue;
        store->refreshLiveStatus(snapshot);
        ASSERT_EQ(store->live().size(), 2) << c.what;
        EXPECT_EQ(store->live().value(app), c.appStatus) << c.what;
        EXPECT_TRUE(store->live().contains(site)) << c.what;
    }
}

TEST_F(ProjectsStoreTest, AnUnchangedSnapshotTellsNobody)
{
    auto store = open();
    store->addProject(appFolder);
    QSignalSpy changed(store.get(), &ProjectsStore::liveChanged);
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(clock);
    snapshot.instances = {instanceFor(appFolder, true, std::nullopt)};
    store->refreshLiveStatus(snapshot);
    EXPECT_EQ(changed.count(), 1);
    snapshot.takenAt = clock.addSecs(4);
    store->refreshLiveStatus(snapshot);
    EXPECT_EQ(changed.count(), 1);
    snapshot.instances.clear();
    store->refreshLiveStatus(snapshot);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(QFile::exists(path) && test::readFile(path).contains("supervised"));
}

} // namespace
} // namespace orvane
