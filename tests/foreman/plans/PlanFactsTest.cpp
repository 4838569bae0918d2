/*
 * Checks the facts PlanFacts gathers about the folders a plan works in, using real temporary
 * folders, real git repositories and a real model. Draft steps go in through the fixture's
 * gather(), which waits for the callback and returns one ResourceFacts per folder. The other
 * inputs are under the test's control: the neighbours report launching folders and readiness gaps,
 * and the look client answers at once from a map keyed by folder. A test therefore has to fill the
 * model, the neighbours and the answers before it gathers.
 */
#include "foreman/plans/PlanFacts.h"

#include "PlansTestSupport.h"
#include "core/CoreTestSupport.h"
#include "foreman/plans/PlanReconnaissance.h"
#include "model/product/Project.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/ProductLookups.h"
#include "model/snapshot/EngineInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace orvane::test {
namespace planfacts_test {

// Returns whatever the test last put in the public fields. `clientProject` has to be set before
// isClientProject() is called, since calling an empty std::function throws; the fixture's
// constructor does so.
class FakeFactsNeighbours final : public PlanFactsNeighbours {
public:
    QSet<QString> launchingFolders() const override { return launching; }
    ReadinessGaps readinessGaps() const override { return gaps; }
    bool isClientProject(const Project& project) const override { return clientProject(project); }

    QSet<QString> launching;
    ReadinessGaps gaps;
    std::function<bool(const Project&)> clientProject;
};

// The real git in `folder`; a failure fails the test.
void git(const QString& folder, const QStringList& args)
{
    // The ASSERT macros leave only this helper, so a caller carries on after a failed command,
    // with the test already marked as failed. The identity goes in through `-c`, ahead of the
    // subcommand, so that commits work on a machine with no git user configured.
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(u("git"), QStringList{u("-c"), u("user.name=Test"), u("-c"), u("user.email=test@example.org")} + args);
    ASSERT_TRUE(process.waitForFinished(60'000)) << args.join(u' ').toStdString();
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// A repository with one committed file, "README".
QString repository(const QString& name)
{
    const QString folder = makeTempDir(name);
    git(folder, {u("init"), u("-q")});
    writeFile(folder + u("/README"), "hello\n");
    git(folder, {u("add"), u("README")});
    git(folder, {u("commit"), u("-q"), u("-m"), u("first")});
    return folder;
}

// The detail is built from the title, "Do <title>.", which lets a test spell out the prompt it
// expects. An empty name makes the facts fall back to the folder's own name.
SubtaskDraft step(const char* title, const QString& path, const char* name = "")
{
    SubtaskDraft s;
    s.title = u(title);
    s.detail = u("Do ") + u(title) + u(".");
    s.projectPath = path;
    s.projectName = u(name);
    return s;
}

// A folder whose steps are like this one throughout is not marked as changing and gets no look.
SubtaskDraft readingStep(const char* title, const QString& path, const char* name = "")
{
    SubtaskDraft s = step(title, path, name);
    s.readsOnly = true;
    return s;
}

class PlanFactsTest : public ::testing::Test {
protected:
    PlanFactsTest()
        : fixture(u("plan-facts"))
        , model(fixture.open())
        , reconnaissance(client)
        , facts(model, neighbours, reconnaissance)
    {
        // Uses the real rule for client projects, so the delivery mode stored in the model
        // decides, not a canned answer.
        neighbours.clientProject = [this](const Project& p) { return PlanReconnaissance::isClientProject(ProductLookups(model), p); };
        client.autoAnswer = [this](const QString& folder) {
            const auto found = answers.find(folder);
            // A folder without a prepared answer gets a failed look, which adds nothing to its
            // facts. Tests that do not care about looks can leave the map empty.
            return found != answers.end() ? answered(found->second) : LookResult{LookResult::Failed{u("no answer")}};
        };
    }

    // Returns an empty list if the callback does not come in time. A function with a return value
    // cannot use ASSERT, so callers check the size before they index.
    std::vector<ResourceFacts> gather(const std::vector<SubtaskDraft>& steps)
    {
        std::optional<std::vector<ResourceFacts>> out;
        facts.gather(steps, &context, [&out](std::vector<ResourceFacts> found) { out = std::move(found); });
        EXPECT_TRUE(waitFor("the plan's facts", [&out] { return out.has_value(); }));
        return out.value_or(std::vector<ResourceFacts>{});
    }
    ResourceFacts only(const SubtaskDraft& s)
    {
        const std::vector<ResourceFacts> found = gather({s});
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? ResourceFacts{} : found.front();
    }

    // Reads the project back from the store at the end, because `p` was taken before the delivery
    // mode was set and would not show it.
    Project project(const QString& folder, std::optional<DeliveryMode> mode = std::nullopt)
    {
        const Project p = model.projects().addProject(folder);
        if (mode)
            model.projects().setDelivery(p.id, mode);
        return *model.projects().project(p.id);
    }
    // Ties the resource to the project by id alone; the folder's path has to be found through that
    // project.
    ProductResource resource(const Project& p, ResourceAccess access)
    {
        ProductResource r;
        r.id = QUuid::createUuid();
        r.name = p.name;
        r.access = access;
        r.projectID = p.id;
        return r;
    }

    // The order of these members matters, as they are built from top to bottom: `model` refers
    // into `fixture`, `reconnaissance` needs `client`, and `facts` takes the model, the neighbours
    // and the reconnaissance.
    ModelFixture fixture;
    AppModel& model;
    FakeFactsNeighbours neighbours;
    HeldLooks client;
    PlanReconnaissance reconnaissance;
    PlanFacts facts;
    QObject context;
    std::map<QString, QString> answers;
};

TEST_F(PlanFactsTest, FoldersAreProbedForExistenceGitAndUncommittedChanges)
{
    struct Case {
        const char* name;
        QString path;
        bool exists, readable, git, verification, dirty;
    };
    const QString plainFile = makeTempDir(u("facts-file-holder")) + u("/notes.txt");
    writeFile(plainFile, "not a folder\n");
    const QString clean = repository(u("facts-clean"));
    const QString untracked = repository(u("facts-untracked"));
    writeFile(untracked + u("/new.txt"), "new\n");
    const QString modified = repository(u("facts-modified"));
    writeFile(modified + u("/README"), "changed\n");
    const QString tested = repository(u("facts-tested"));
    QDir(tested).mkpath(u("tests"));
    // Git does not record empty folders, so the folder needs a file. Committing it keeps the
    // repository clean, and the case then differs from the plain clean one only in its
    // verification.
    writeFile(tested + u("/tests/.keep"), "");
    git(tested, {u("add"), u("tests")});
    git(tested, {u("commit"), u("-q"), u("-m"), u("tests")});
    const QString brokenGit = makeTempDir(u("facts-broken-git"));
    // An empty .git folder is enough to count as a repository, but git itself refuses it. The
    // stray file then goes unreported, and the folder shows no uncommitted changes.
    QDir(brokenGit).mkpath(u(".git"));
    writeFile(brokenGit + u("/stray.txt"), "x\n");

    const std::vector<Case> cases{
        {"missing", makeTempDir(u("facts-missing-holder")) + u("/gone"), false, false, false, false, false},
        {"a plain file", plainFile, false, false, false, false, false},
        {"a folder outside git", makeTempDir(u("facts-plain")), true, true, false, false, false},
        {"a clean repository", clean, true, true, true, false, false},
        {"only untracked files", untracked, true, true, true, false, true},
        {"a changed tracked file", modified, true, true, true, false, true},
        {"a repository with tests", tested, true, true, true, true, false},
        {"a .git that git does not take", brokenGit, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        const ResourceFacts f = only(step("work", c.path, "app"));
        EXPECT_EQ(f.path, c.path) << c.name;
        EXPECT_EQ(f.exists, c.exists) << c.name;
        EXPECT_EQ(f.readable, c.readable) << c.name;
        EXPECT_EQ(f.isGitRepo, c.git) << c.name;
        EXPECT_EQ(f.hasVerification, c.verification) << c.name;
        EXPECT_EQ(f.hasUncommittedChanges, c.dirty) << c.name;
    }
}

TEST_F(PlanFactsTest, AnUnreadableFolderIsNotProbedFurther)
{
    // Root passes permission checks, so the folder would still be readable and the test would
    // prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    const QString folder = repository(u("facts-unreadable"));
    writeFile(folder + u("/new.txt"), "new\n");
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions{}));
    const ResourceFacts f = only(step("work", folder, "app"));
    // Given back before the checks, so that the folder can be entered and removed again whatever
    // they find.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(f.exists);
    EXPECT_FALSE(f.readable);
    // The folder is a repository with an untracked file, so both of these would be true if the
    // probe had gone past the permission check.
    EXPECT_FALSE(f.isGitRepo);
    EXPECT_FALSE(f.hasUncommittedChanges);
    EXPECT_TRUE(client.looks.empty());
}

TEST_F(PlanFactsTest, StepsOfOneFolderMakeOneRecordNamedAfterItsLastStep)
{
    const QString app = makeTempDir(u("facts-group-app"));
    const QString docs = makeTempDir(u("facts-group-docs"));
    SubtaskDraft unplaced = step("unplaced", {});
    // An empty path is still a path; only a missing one makes the step belong to no folder.
    unplaced.projectPath.reset();
    const std::vector<ResourceFacts> found =
        gather({readingStep("read first", app, "first"), unplaced, readingStep("read docs", docs), step("then change", app, "second")});

    // Four steps give two records, in the order their folders first appear: the step without a
    // folder is left out and the two for `app` are merged.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, app);
    EXPECT_EQ(found[0].name, u("second"));
    // One changing step is enough, even though the first step of the folder only reads.
    EXPECT_TRUE(found[0].willBeChanged);
    EXPECT_EQ(found[1].path, docs);
    EXPECT_EQ(found[1].name, QFileInfo(docs).fileName()) << "no project name: the folder's own";
    EXPECT_FALSE(found[1].willBeChanged);
    // Only the folder that will change is looked at, with both its steps.
    ASSERT_EQ(client.looks.size(), 1u);
    EXPECT_EQ(client.looks[0].folder, app);
    EXPECT_TRUE(client.looks[0].prompt.contains(u("1. read first\nDo read first.\n2. then change\nDo then change.")));
    // An empty plan must still call back, or gather() would wait until its limit and fail.
    EXPECT_TRUE(gather({}).empty());
}

TEST_F(PlanFactsTest, OnlySourceAccessMakesAFolderReadOnly)
{
    const Project source = project(makeTempDir(u("facts-source")));
    const Project workspace = project(makeTempDir(u("facts-workspace")));
    const Project unowned = project(makeTempDir(u("facts-unowned")));
    model.products().createProduct(u("Shop"), {resource(workspace, ResourceAccess::Workspace), resource(source, ResourceAccess::Source)}, {});

    // Adds the project id, which a plain step() lacks. Access is looked up by that id, so the same
    // folder named only by its path counts as writable.
    const auto placed = [](const Project& p) {
        SubtaskDraft s = step("work", p.path, "x");
        s.projectID = p.id;
        return s;
    };
    EXPECT_FALSE(only(placed(source)).writable);
    EXPECT_TRUE(only(step("work", source.path, "x")).writable) << "the same folder without a project id";
    EXPECT_TRUE(only(placed(workspace)).writable);
    EXPECT_TRUE(only(placed(unowned)).writable);
}

TEST_F(PlanFactsTest, AFolderIsBusyWhileLaunchingOrWhileAnyListedInstanceWorksInIt)
{
    const QString launching = makeTempDir(u("facts-launching"));
    const QString finished = makeTempDir(u("facts-finished"));
    const QString linked = makeTempDir(u("facts-link-holder")) + u("/finished");
    ASSERT_TRUE(QFile::link(finished, linked));
    const QString idle = makeTempDir(u("facts-idle"));
    // The set holds canonical paths, and the folder of a step is resolved in the same way before
    // it is compared.
    neighbours.launching = {QDir(launching).canonicalPath()};
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    SupervisorInstance done;
    done.slug = u("finished");
    done.projectPath = finished;
    // Neither a dead watchdog nor a recorded result frees the folder; being listed in the snapshot
    // is what counts.
    done.watchdogAlive = false;
    done.doneResult = u("success");
    snapshot.instances.push_back(done);
    model.setSnapshot(snapshot);

    const std::vector<ResourceFacts> found =
        gather({step("a", launching, "a"), step("b", linked, "b"), step("c", idle, "c")});
    ASSERT_EQ(found.size(), 3u);
    EXPECT_TRUE(found[0].isBusy);
    EXPECT_TRUE(found[1].isBusy) << "a finished instance still listed, reached through a link";
    EXPECT_FALSE(found[2].isBusy);
}

TEST_F(PlanFactsTest, MissingCapabilitiesFollowTheChecksThatMatterHere)
{
    // Four separate lists of gaps. As the results below show, the first applies to both folders,
    // the second to a client project, the third to a folder with a visual step, and the fourth to
    // neither folder.
    neighbours.gaps = {{u("Claude Code")}, {u("GitHub CLI")}, {u("Screen access")}, {u("Affected")}};
    const Project client = project(makeTempDir(u("facts-client")), DeliveryMode::Client);
    const Project personal = project(makeTempDir(u("facts-personal")), DeliveryMode::Personal);
    const auto placed = [](const Project& p) {
        SubtaskDraft s = step("work", p.path, "x");
        s.projectID = p.id;
        return s;
    };
    SubtaskDraft looked = step("look at the screen", personal.path, "x");
    looked.visual = true;
    // The first two steps share the personal folder, so its record comes first. The visual flag
    // sits on the earlier step and the project id on the later one, and the record has to take
    // account of both.
    const std::vector<SubtaskDraft> plan{looked, placed(personal), placed(client)};

    for (const ResourceFacts& f : gather(plan))
        EXPECT_TRUE(f.missingCapabilities.isEmpty()) << "the checks never ran";

    // Until a check time is set, the gaps are not reported at all, so the same plan gives a
    // different result from here on.
    model.setReadinessCheckedAt(kNow);
    const std::vector<ResourceFacts> found = gather(plan);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].missingCapabilities, (QStringList{u("Claude Code"), u("Screen access")}))
        << "a visual step of the folder counts though the last step is not visual";
    EXPECT_EQ(found[1].missingCapabilities, (QStringList{u("Claude Code"), u("GitHub CLI")}));
}

TEST_F(PlanFactsTest, TheLookFillsLikelyFilesNeedsAndAVerificationThatFits)
{
    const QString scripted = makeTempDir(u("facts-scripted"));
    writeFile(scripted + u("/run-checks.sh"), "#!/bin/sh\n");
    const QString bare = makeTempDir(u("facts-bare"));
    const QString reading = makeTempDir(u("facts-reading"));
    const QString missing = makeTempDir(u("facts-missing-holder")) + u("/gone");
    answers[scripted] = u(R"(Found: {"write_set":["src/a.c"],"verify":"./run-checks.sh","needs":["a staging server"]})");
    answers[bare] = u(R"({"write_set":["main.go"],"verify":"make test"})");
    // Prepared although it must not be used: if the folder were looked at, "never.c" would turn up
    // in its write set.
    answers[reading] = u(R"({"write_set":["never.c"]})");

    const std::vector<ResourceFacts> found = gather({step("s", scripted, "s"), step("b", bare, "b"),
                                                     readingStep("r", reading, "r"), step("m", missing, "m")});
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].writeSet, QStringList{u("src/a.c")});
    EXPECT_EQ(found[0].needsExternal, QStringList{u("a staging server")});
    // A command from the look counts only if the folder can back it. "./run-checks.sh" exists in
    // this one, while "make test" finds no makefile in the next.
    EXPECT_TRUE(found[0].hasVerification) << "the named script is in the folder";
    EXPECT_EQ(found[1].writeSet, QStringList{u("main.go")});
    EXPECT_FALSE(found[1].hasVerification) << "no makefile for make test";
    EXPECT_TRUE(found[2].writeSet.isEmpty()) << "a read-only folder is not looked at";
    EXPECT_TRUE(found[3].writeSet.isEmpty());
    QStringList looked;
    for (const HeldLooks::Look& look : client.looks)
        looked << look.folder;
    // Both lists are sorted because the test is about which folders are looked at, not in what
    // order.
    looked.sort();
    QStringList expected{scripted, bare};
    expected.sort();
    EXPECT_EQ(looked, expected);
}

TEST_F(PlanFactsTest, ReadOnlySourcePathsAndThePlanHostComeFromTheProducts)
{
    EXPECT_TRUE(facts.readOnlySourcePaths().isEmpty());
    const Project site = project(makeTempDir(u("facts-host-site")));
    const Project lib = project(makeTempDir(u("facts-host-lib")));
    const Project vendor = project(makeTempDir(u("facts-host-vendor")));
    ProductResource ghost = resource(vendor, ResourceAccess::Source);
    // Points the resource at a project that does not exist. It has no path to offer and must be
    // passed over, not break the lookup.
    ghost.projectID = QUuid::createUuid();
    const QUuid shop = model.products()
                           .createProduct(u("Shop"), {resource(lib, ResourceAccess::Source), resource(site, ResourceAccess::Workspace), ghost}, {})
                           .id;
    model.products().createProduct(u("Other"), {resource(vendor, ResourceAccess::Source)}, {});
    const QUuid empty = model.products().createProduct(u("Empty"), {resource(lib, ResourceAccess::Source)}, {}).id;

    // `lib` is a source of two products but appears once, and `vendor` comes from the second
    // product, so the set spans the products.
    EXPECT_EQ(facts.readOnlySourcePaths(), (QSet<QString>{lib.path, vendor.path}));
    // `lib` stands first in the product, yet the host is `site`, the one resource with workspace
    // access. A product made of sources alone has no host.
    EXPECT_EQ(facts.planHost(shop), (PlanReadiness::Host{site.id, site.path, site.name}));
    EXPECT_EQ(facts.planHost(empty), std::nullopt) << "no primary project";
    EXPECT_EQ(facts.planHost(QUuid::createUuid()), std::nullopt);
    EXPECT_EQ(facts.planHost(std::nullopt), std::nullopt);
}

} // namespace planfacts_test
} // namespace orvane::test
