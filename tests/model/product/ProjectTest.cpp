#include "model/common/Json.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "model/product/ProjectLiveStatus.h"
#include "model/product/ProjectPlacement.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

const char* kFullProject = R"({"addedAt":"2025-01-02T03:04:05Z","buildCommand":"npm run build","defaultBranch":"main","delivery":"client",)"
                    R"("gitRemote":"git@example.com:shop.git","id":"11111111-1111-1111-1111-111111111111","kind":"webFrontend",)"
                    R"("name":"shop","notes":"n","path":"/home/me/code/shop","pinned":true,"stacks":["react","ts"]})";
const char* kMinimal = R"({"addedAt":"2025-01-02T03:04:05Z","id":"11111111-1111-1111-1111-111111111111","kind":"unknown",)"
                       R"("name":"x","notes":"","path":"/x","pinned":false,"stacks":[]})";

QJsonObject projectObject(const char* text) { return json::parse(QByteArray(text)).value().toObject(); }
std::string compactProject(const QJsonValue& v) { return json::write(v).value().toStdString(); }

Project project(const QString& name)
{
    Project p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.path = QStringLiteral("/p/") + name;
    return p;
}

TEST(Project, ReadsAndWritesItsStrictForm)
{
    const auto full = Project::fromJson(projectObject(kFullProject));
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->kind, ProjectKind::WebFrontend);
    EXPECT_EQ(full->delivery, DeliveryMode::Client);
    EXPECT_EQ(full->stacks, (std::vector<QString>{"react", "ts"}));
    EXPECT_EQ(compactProject(full->toJson()), std::string(kFullProject));

    const auto minimal = Project::fromJson(projectObject(kMinimal));
    ASSERT_TRUE(minimal.has_value());
    EXPECT_FALSE(minimal->delivery || minimal->gitRemote || minimal->defaultBranch || minimal->buildCommand);
    EXPECT_EQ(compactProject(minimal->toJson()), std::string(kMinimal));

    QJsonObject nulls = projectObject(kMinimal);
    nulls.insert("delivery", QJsonValue::Null);
    nulls.insert("gitRemote", QJsonValue::Null);
    EXPECT_EQ(Project::fromJson(nulls).value(), *minimal);
}

TEST(Project, AnyMalformedRequiredValueFailsTheProject)
{
    struct Case {
        const char* key;
        QJsonValue value; // undefined removes the key
    } cases[] = {
        {"notes", QJsonValue::Undefined}, {"id", QJsonValue::Undefined}, {"stacks", QJsonValue::Undefined},
        {"kind", "android"},              {"kind", "WebFrontend"},        {"delivery", "internal"},
        {"delivery", 1},                  {"pinned", "true"},             {"stacks", QJsonArray{"a", 1}},
        {"addedAt", "2025-01-02T03:04:05.250Z"}, {"name", QJsonValue::Null}, {"gitRemote", 5},
    };
    for (const Case& c : cases) {
        QJsonObject o = projectObject(kFullProject);
        if (c.value.isUndefined())
            o.remove(c.key);
        else
            o.insert(c.key, c.value);
        EXPECT_FALSE(Project::fromJson(o).has_value()) << c.key;
    }
}

TEST(Project, KindAndDeliveryTables)
{
    EXPECT_EQ(title(ProjectKind::IosNative), QStringLiteral("iOS / macOS"));
    EXPECT_EQ(title(ProjectKind::Maps), QStringLiteral("Maps / Geo"));
    EXPECT_EQ(title(ProjectKind::Unknown), QStringLiteral("Project"));
    EXPECT_FALSE(defaultBuildCommand(ProjectKind::Unknown).has_value());
    EXPECT_EQ(defaultBuildCommand(ProjectKind::WebLanding), defaultBuildCommand(ProjectKind::WebFrontend));
    EXPECT_EQ(defaultBuildCommand(ProjectKind::Maps), QStringLiteral("npm run build"));
    EXPECT_EQ(defaultBuildCommand(ProjectKind::BackendPython), QStringLiteral("python3 -m compileall ."));
    EXPECT_EQ(allCases<ProjectKind>().size(), 8u);

    EXPECT_TRUE(mergesLocally(DeliveryMode::Personal));
    EXPECT_TRUE(mergesLocally(DeliveryMode::Prototype));
    EXPECT_FALSE(mergesLocally(DeliveryMode::Client));
    EXPECT_FALSE(mergesLocally(DeliveryMode::Research));
    EXPECT_EQ(label(DeliveryMode::Prototype), QStringLiteral("Prototype — merges locally"));
    EXPECT_EQ(label(DeliveryMode::Research), QStringLiteral("Research — no merge"));
}

TEST(Project, DisplayPathShortensOnlyAtAFolderBoundary)
{
    struct Case {
        const char* home;
        const char* path;
        const char* shown;
    } cases[] = {
        {"/home/me", "/home/me/code/app", "~/code/app"},
        {"/home/me", "/home/me", "~"},
        {"/home/me/", "/home/me/code", "~/code"},
        {"/home/me", "/home/meow/x", "/home/meow/x"},
        {"/home/me", "/opt/app", "/opt/app"},
        {"/", "/opt/app", "/opt/app"},
        {"", "/opt/app", "/opt/app"},
    };
    for (const Case& c : cases) {
        Project p;
        p.path = QString::fromUtf8(c.path);
        EXPECT_EQ(p.displayPath(QString::fromUtf8(c.home)), QString::fromUtf8(c.shown)) << c.home << " " << c.path;
    }
}

TEST(Project, EqualityAndHashCoverEveryField)
{
    const Project base = Project::fromJson(projectObject(kFullProject)).value();
    std::vector<Project> variants(12, base);
    variants[0].id = QUuid::createUuid();
    variants[1].name = "other";
    variants[2].path = "/other";
    variants[3].kind = ProjectKind::Maps;
    variants[4].delivery.reset();
    variants[5].stacks.push_back("go");
    variants[6].pinned = false;
    variants[7].addedAt = base.addedAt.addSecs(1);
    variants[8].notes = "m";
    variants[9].gitRemote.reset();
    variants[10].defaultBranch = "trunk";
    variants[11].buildCommand.reset();
    QSet<size_t> hashes{qHash(base)};
    for (const Project& v : variants) {
        EXPECT_NE(v, base);
        hashes.insert(qHash(v));
    }
    EXPECT_EQ(hashes.size(), 13);
    EXPECT_EQ(qHash(Project::fromJson(projectObject(kFullProject)).value()), qHash(base));
    // An absent value and a present empty one differ.
    Project empty = base;
    empty.gitRemote = QString();
    Project absent = base;
    absent.gitRemote.reset();
    EXPECT_NE(qHash(empty), qHash(absent));
}

TEST(ProjectPlacement, MatchUsesWholeWords)
{
    const Project shop = project("Shop");
    const Project admin = project("Shop Admin");
    const Project app = project("app");
    const Project unnamed = project("");
    const std::vector<Project> all{shop, admin, app, unnamed};
    struct Case {
        const char* hint;
        std::optional<Project> result;
    } cases[] = {
        {"shop", std::nullopt},                    // both names contain it
        {"fix the shop admin page", std::nullopt}, // contains both names
        {"admin", admin},
        {"ADMIN", admin},
        {"the app", app},
        {"mapper", std::nullopt}, // "app" inside a word
        {"app-store", app},
        {"shopping", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"zzz", std::nullopt}, // the empty name matches nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectPlacement::match(QString::fromUtf8(c.hint), all), c.result) << c.hint;

    const Project cyrillic = project("Магазин");
    EXPECT_EQ(ProjectPlacement::match(QStringLiteral("онови магазин"), {cyrillic, app}), cyrillic);
    EXPECT_FALSE(ProjectPlacement::match(QStringLiteral("магазини"), {cyrillic}).has_value());
}

TEST(ProjectPlacement, ResolveWithAScope)
{
    using RO = ProjectPlacement::ReadOnlyPlaces;
    const Project a = project("alpha");
    const Project b = project("beta");
    const Project c = project("gamma");
    const std::vector<Project> all{a, b, c};

    const ProjectPlacement::Scope ab{{a}, {b}, std::nullopt};
    EXPECT_EQ(ProjectPlacement::resolve(QStringLiteral("beta"), ab, all, RO::NotAllowed), std::nullopt);
    EXPECT_EQ(ProjectPlacement::resolve(QStringLiteral("beta"), ab, all, RO::Allowed), b);
    EXPECT_EQ(ProjectPlacement::resolve(QStringLiteral("alpha"), ab, all, RO::NotAllowed), a);
    EXPECT_EQ(ProjectPlacement::resolve(std::nullopt, ab, all, RO::NotAllowed), a);

    const ProjectPlacement::Scope ac{{a, c}, {b}, c.id};
    EXPECT_EQ(ProjectPlacement::resolve(std::nullopt, ac, all, RO::NotAllowed), c);
    EXPECT_EQ(ProjectPlacement::resolve(QString(), ac, all, RO::NotAllowed), c);
    EXPECT_EQ(ProjectPlacement::resolve(QStringLiteral("delta"), ac, all, RO::NotAllowed), c);
    EXPECT_EQ(ProjectPlacement::resolve(std::nullopt, ProjectPlacement::Scope{{a, c}, {b}, std::nullopt}, all, RO::NotAllowed), std::nullopt);
    EXPECT_EQ(ProjectPlacement::resolve(std::nullopt, ProjectPlacement::Scope{{a, c}, {b}, b.id}, all, RO::NotAllowed), std::nullopt);

    const ProjectPlacement::Scope onlyReadOnly{{}, {b}, std::nullopt};
    EXPECT_EQ(ProjectPlacement::resolve(std::nullopt, onlyReadOnly, all, RO::NotAllowed), std::nullopt);
    EXPECT_EQ(ProjectPlacement::resolve(std::nullopt, onlyReadOnly, all, RO::Allowed), b);

    const ProjectPlacement::Scope twice{{a, b}, {b, c}, std::nullopt};
    const auto unique = ProjectPlacement::uniqueProjects(twice);
    EXPECT_EQ(unique, (std::vector<Project>{a, b, c}));
}

TEST(ProjectPlacement, ResolveWithoutAScope)
{
    using RO = ProjectPlacement::ReadOnlyPlaces;
    const Project a = project("alpha");
    const Project b = project("beta");
    EXPECT_EQ(ProjectPlacement::resolve(std::nullopt, std::nullopt, {a}, RO::NotAllowed), a);
    EXPECT_EQ(ProjectPlacement::resolve(QStringLiteral("beta"), std::nullopt, {a, b}, RO::NotAllowed), b);
    EXPECT_EQ(ProjectPlacement::resolve(std::nullopt, std::nullopt, {a, b}, RO::NotAllowed), std::nullopt);
    // A hint that names nothing does not fall back to the only project.
    EXPECT_EQ(ProjectPlacement::resolve(QStringLiteral("website"), std::nullopt, {a}, RO::NotAllowed), std::nullopt);
    EXPECT_EQ(ProjectPlacement::resolve(QStringLiteral(" "), std::nullopt, {a}, RO::NotAllowed), a);
    EXPECT_EQ(ProjectPlacement::resolve(std::nullopt, std::nullopt, {}, RO::Allowed), std::nullopt);
}

TEST(ProjectPlacement, ScopeOfAProduct)
{
    const Project a = project("alpha");
    const Project b = project("beta");
    Product product;
    auto resource = [](ResourceAccess access, QUuid id) {
        ProductResource r;
        r.kind = ResourceKind::Folder;
        r.access = access;
        r.projectID = id;
        return r;
    };
    const QUuid unregistered = QUuid::createUuid();
    product.resources = {resource(ResourceAccess::Workspace, unregistered), resource(ResourceAccess::Source, b.id),
                         resource(ResourceAccess::Workspace, a.id)};
    const auto scope = ProjectPlacement::scope(&product, {a, b});
    EXPECT_EQ(scope.writable, std::vector<Project>{a});
    EXPECT_EQ(scope.readOnly, std::vector<Project>{b});
    EXPECT_EQ(scope.defaultProjectID, unregistered);
    EXPECT_EQ(ProjectPlacement::scope(nullptr, {a, b}), ProjectPlacement::Scope{});
}

} // namespace

namespace {

TEST(ProjectLiveStatus, ComparesEveryField)
{
    const ProjectLiveStatus base{true, WorkerPhase::Working, QStringLiteral("feature/x"), 2, false, QueueOutcome::Passed, true};
    std::vector<ProjectLiveStatus> variants(7, base);
    variants[0].supervised = false;
    variants[1].phase = WorkerPhase::Reviewing;
    variants[2].branch.reset();
    variants[3].queuedCount = 3;
    variants[4].needsAttention = true;
    variants[5].lastOutcome = QueueOutcome::Debt;
    variants[6].healthy = false;
    for (const ProjectLiveStatus& v : variants)
        EXPECT_NE(v, base);
    EXPECT_EQ(ProjectLiveStatus(base), base);
    EXPECT_TRUE(ProjectLiveStatus{}.healthy);
}

} // namespace
