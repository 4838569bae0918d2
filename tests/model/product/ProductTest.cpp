#include "model/common/Json.h"
#include "model/product/Product.h"
#include "model/product/ProductSheetMode.h"
#include "support/TestSupport.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using test::kNow;
const QUuid kP1 = QUuid::fromString(QStringLiteral("11111111-1111-1111-1111-111111111111"));
const QUuid kP2 = QUuid::fromString(QStringLiteral("22222222-2222-2222-2222-222222222222"));
const QUuid kP3 = QUuid::fromString(QStringLiteral("33333333-3333-3333-3333-333333333333"));

using test::parsed;

std::string compact(const QJsonValue& v) { return json::write(v).value().toStdString(); }

ProductResource resource(ResourceKind kind, ResourceAccess access, std::optional<QUuid> project)
{
    ProductResource r;
    r.id = QUuid::createUuid();
    r.kind = kind;
    r.access = access;
    r.projectID = project;
    return r;
}

TEST(Product, OnlyIdDecodesWithEveryFallback)
{
    const auto product = Product::fromJson(parsed(R"({"id":"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"})"), kNow);
    ASSERT_TRUE(product.has_value());
    EXPECT_EQ(json::uuidText(product->id), QStringLiteral("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"));
    EXPECT_EQ(product->name, QString());
    EXPECT_EQ(product->summary, QString());
    EXPECT_EQ(product->brief, QString());
    EXPECT_TRUE(product->resources.empty());
    EXPECT_TRUE(product->legacyDecisions.empty());
    EXPECT_FALSE(product->pinned);
    EXPECT_EQ(product->addedAt, kNow);
    EXPECT_FALSE(product->lastOpenedAt.has_value());
    EXPECT_FALSE(product->lastWorkedAt.has_value());
    EXPECT_FALSE(product->iconPath.has_value());
    EXPECT_FALSE(product->iconScanned);
}

TEST(Product, FailsOnlyWithoutReadableId)
{
    for (const char* text : {R"({})", R"({"id":5})", R"({"id":"not-a-uuid","name":"x"})", R"({"id":null})", R"([1])", R"("x")"})
        EXPECT_FALSE(Product::fromJson(parsed(text), kNow).has_value()) << text;
}

TEST(Product, MalformedValuesTakeTheirFallbacks)
{
    const auto product = Product::fromJson(parsed(R"({"id":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","name":5,"summary":[],
        "pinned":"yes","addedAt":"2025-01-01T10:00:00.5Z","iconPath":false,"iconScanned":1,"resources":{"a":1},"decisions":"x"})"),
                                           kNow);
    ASSERT_TRUE(product.has_value());
    EXPECT_EQ(product->name, QString());
    EXPECT_FALSE(product->pinned);
    EXPECT_EQ(product->addedAt, kNow);
    EXPECT_FALSE(product->iconPath.has_value());
    EXPECT_FALSE(product->iconScanned);
    EXPECT_TRUE(product->resources.empty());
    EXPECT_FALSE(product->unread.elements.contains(QStringLiteral("resources")));
}

TEST(Product, LastWorkedFallsBackToLastOpened)
{
    struct Case {
        const char* extra;
        std::optional<QString> opened;
        std::optional<QString> worked;
    } cases[] = {
        {R"("lastOpenedAt":"2025-02-01T08:00:00Z")", "2025-02-01T08:00:00Z", "2025-02-01T08:00:00Z"},
        {R"("lastOpenedAt":"2025-02-01T08:00:00Z","lastWorkedAt":"2025-02-03T08:00:00Z")", "2025-02-01T08:00:00Z", "2025-02-03T08:00:00Z"},
        {R"("lastWorkedAt":"2025-02-03T08:00:00Z")", std::nullopt, "2025-02-03T08:00:00Z"},
        {R"("lastOpenedAt":"2025-02-01T08:00:00Z","lastWorkedAt":7)", "2025-02-01T08:00:00Z", "2025-02-01T08:00:00Z"},
        {R"("pinned":true)", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const QByteArray text = QByteArray(R"({"id":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE",)") + c.extra + "}";
        const auto product = Product::fromJson(json::parse(text).value(), kNow);
        ASSERT_TRUE(product.has_value()) << text.constData();
        auto text_of = [](const std::optional<QDateTime>& d) { return d ? std::optional(json::dateText(*d)) : std::nullopt; };
        EXPECT_EQ(text_of(product->lastOpenedAt), c.opened) << c.extra;
        EXPECT_EQ(text_of(product->lastWorkedAt), c.worked) << c.extra;
    }
}

TEST(Product, ElementsThatAreNotObjectsAreKeptAndWrittenBack)
{
    // One bad element used to empty the whole list, which the next save then wrote over.
    const char* text = R"({"addedAt":"2025-01-01T00:00:00Z","brief":"","decisions":[7,{"at":"2024-05-01T00:00:00Z","id":"44444444-4444-4444-4444-444444444444","text":"keep"}],)"
                       R"("iconScanned":false,"id":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","name":"Shop","pinned":false,)"
                       R"("resources":[{"access":"workspace","id":"11111111-1111-1111-1111-111111111111","kind":"folder","name":"web","note":""},5,"x"],"summary":""})";
    const auto product = Product::fromJson(parsed(text), kNow);
    ASSERT_TRUE(product.has_value());
    ASSERT_EQ(product->resources.size(), 1u);
    EXPECT_EQ(product->resources[0].kind, ResourceKind::Folder);
    ASSERT_EQ(product->legacyDecisions.size(), 1u);
    EXPECT_EQ(product->legacyDecisions[0].text, QStringLiteral("keep"));
    EXPECT_EQ(compact(product->toJson()), std::string(text));

    // Kept elements return to their old positions; a list that became shorter gets them at the end.
    Product changed = *product;
    changed.resources.push_back(resource(ResourceKind::Website, ResourceAccess::Workspace, std::nullopt));
    QJsonArray written = changed.toJson().value(QStringLiteral("resources")).toArray();
    ASSERT_EQ(written.size(), 4);
    EXPECT_EQ(written.at(1), QJsonValue(5));
    EXPECT_EQ(written.at(2), QJsonValue(QStringLiteral("x")));
    changed.resources.clear();
    written = changed.toJson().value(QStringLiteral("resources")).toArray();
    EXPECT_EQ(written, QJsonArray({5, QStringLiteral("x")}));
}

TEST(Product, WritesOptionalKeysOnlyWhenPresent)
{
    Product product;
    product.id = kP1;
    product.name = QStringLiteral("Orbit");
    product.addedAt = kNow;
    const QJsonObject object = product.toJson();
    EXPECT_FALSE(object.contains(QStringLiteral("iconPath")));
    EXPECT_FALSE(object.contains(QStringLiteral("lastOpenedAt")));
    EXPECT_FALSE(object.contains(QStringLiteral("lastWorkedAt")));
    EXPECT_EQ(object.value(QStringLiteral("decisions")), QJsonValue(QJsonArray()));
    EXPECT_EQ(object.value(QStringLiteral("resources")), QJsonValue(QJsonArray()));
    EXPECT_EQ(object.size(), 9);

    Product full = product;
    full.summary = QStringLiteral("a shop");
    full.pinned = true;
    full.lastOpenedAt = kNow.addDays(1);
    full.lastWorkedAt = kNow.addDays(2);
    full.brief = QStringLiteral("brief");
    full.iconPath = QStringLiteral("/home/me/icon.png");
    full.iconScanned = true;
    ProductResource r = resource(ResourceKind::Integration, ResourceAccess::Source, kP2);
    r.name = QStringLiteral("Tracker");
    r.urlString = QStringLiteral("https://example.com");
    r.note = QStringLiteral("n");
    full.resources = {r};
    full.legacyDecisions = {ProductDecision{kP3, kNow, QStringLiteral("d"), kP1}};
    EXPECT_EQ(full.toJson().size(), 12);
    const auto back = Product::fromJson(full.toJson(), kNow.addYears(1));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, full);
    EXPECT_NE(*back, product);
}

TEST(ProductResource, EveryKeyHasAFallback)
{
    const auto a = ProductResource::fromJson(parsed(R"({"kind":"server","access":"admin"})"));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->kind, ResourceKind::Repository);
    EXPECT_FALSE(a->id.isNull());
    EXPECT_EQ(a->name, QString());
    EXPECT_EQ(a->note, QString());
    EXPECT_FALSE(a->projectID.has_value());
    EXPECT_FALSE(a->urlString.has_value());
    const auto b = ProductResource::fromJson(parsed(R"({"kind":"server","access":"admin"})"));
    EXPECT_NE(a->id, b->id);
    EXPECT_FALSE(ProductResource::fromJson(QJsonValue(5)).has_value());

    const ProductResource written = resource(ResourceKind::Folder, ResourceAccess::Workspace, std::nullopt);
    const QJsonObject object = written.toJson();
    EXPECT_EQ(object.size(), 5);
    EXPECT_EQ(ProductResource::fromJson(object), written);
}

TEST(ProductResource, AccessThatIsNotExactlyWorkspaceIsReadOnly)
{
    struct Case {
        const char* json;
        ResourceAccess access;
    } cases[] = {
        {R"({})", ResourceAccess::Workspace},
        {R"({"access":null})", ResourceAccess::Workspace},
        {R"({"access":"workspace"})", ResourceAccess::Workspace},
        {R"({"access":"source"})", ResourceAccess::Source},
        {R"({"access":"Source"})", ResourceAccess::Source},
        {R"({"access":"Workspace"})", ResourceAccess::Source},
        {R"({"access":"readonly"})", ResourceAccess::Source},
        {R"({"access":""})", ResourceAccess::Source},
        {R"({"access":5})", ResourceAccess::Source},
    };
    for (const Case& c : cases) {
        const QJsonValue source = parsed(c.json);
        const auto resource = ProductResource::fromJson(source);
        EXPECT_EQ(resource->access, c.access) << c.json;
        // A word that reads as source is still written back as it was found.
        if (source.toObject().contains(QStringLiteral("access")) && !source[QStringLiteral("access")].isNull())
            EXPECT_EQ(resource->toJson().value(QStringLiteral("access")), source[QStringLiteral("access")]) << c.json;
    }
}

TEST(Product, ProjectRulesFollowResourceOrder)
{
    Product product;
    product.resources = {
        resource(ResourceKind::Folder, ResourceAccess::Workspace, kP1),
        resource(ResourceKind::Repository, ResourceAccess::Source, kP2),
        resource(ResourceKind::Repository, ResourceAccess::Workspace, std::nullopt),
        resource(ResourceKind::Repository, ResourceAccess::Workspace, kP3),
        resource(ResourceKind::Folder, ResourceAccess::Source, kP1),
    };
    EXPECT_EQ(product.primaryProjectID(), kP1);
    EXPECT_EQ(product.projectIDs(), (std::vector<QUuid>{kP1, kP2, kP3, kP1}));
    EXPECT_EQ(product.workspaceProjectIDs(), (std::vector<QUuid>{kP1, kP3}));
    EXPECT_EQ(product.sourceProjectIDs(), (std::vector<QUuid>{kP2, kP1}));
    EXPECT_EQ(product.accessForProject(kP1), ResourceAccess::Workspace);
    EXPECT_EQ(product.accessForProject(kP2), ResourceAccess::Source);
    EXPECT_FALSE(product.accessForProject(QUuid::createUuid()).has_value());

    Product repoFirst;
    repoFirst.resources = {resource(ResourceKind::Folder, ResourceAccess::Workspace, kP1),
                           resource(ResourceKind::Repository, ResourceAccess::Workspace, kP2)};
    EXPECT_EQ(repoFirst.primaryProjectID(), kP2);

    Product websites;
    websites.resources = {resource(ResourceKind::Website, ResourceAccess::Workspace, std::nullopt),
                          resource(ResourceKind::Website, ResourceAccess::Source, std::nullopt)};
    EXPECT_FALSE(websites.primaryProjectID().has_value());
    EXPECT_TRUE(websites.projectIDs().empty());
    EXPECT_TRUE(websites.workspaceProjectIDs().empty());
    EXPECT_TRUE(websites.sourceProjectIDs().empty());
}

TEST(Product, Initials)
{
    struct Case {
        QString name;
        QString initials;
    } cases[] = {
        {QStringLiteral("orbit"), QStringLiteral("O")},
        {QStringLiteral("my cool app"), QStringLiteral("MC")},
        {QStringLiteral("  a   b "), QStringLiteral("AB")},
        {QStringLiteral("a\tb"), QStringLiteral("A")},
        {QString(), QString()},
        {QStringLiteral("\u00e9cole libre"), QStringLiteral("\u00c9L")},
        {QStringLiteral("e\u0301t\u00e9"), QStringLiteral("E\u0301")},
        {QStringLiteral("\U0001F680 rocket"), QStringLiteral("\U0001F680R")},
        {QStringLiteral("\u0448\u043a\u043e\u043b\u0430 \u043c\u0440\u0456\u0439"), QStringLiteral("\u0428\u041c")},
    };
    for (const Case& c : cases) {
        Product product;
        product.name = c.name;
        EXPECT_EQ(product.initials(), c.initials) << c.name.toStdString();
    }
}

TEST(ProductSheetMode, IdentityAndEquality)
{
    EXPECT_EQ(ProductSheetMode::newProduct().id(), QStringLiteral("new"));
    EXPECT_EQ(ProductSheetMode::addResource(kP1).id(), QStringLiteral("resource-11111111-1111-1111-1111-111111111111"));
    const QUuid lower = QUuid::fromString(QStringLiteral("abcdef00-1111-1111-1111-111111111111"));
    EXPECT_EQ(ProductSheetMode::addResource(lower).id(), QStringLiteral("resource-ABCDEF00-1111-1111-1111-111111111111"));
    EXPECT_EQ(ProductSheetMode::newProduct(), ProductSheetMode::newProduct());
    EXPECT_EQ(ProductSheetMode::addResource(kP1), ProductSheetMode::addResource(kP1));
    EXPECT_NE(ProductSheetMode::addResource(kP1), ProductSheetMode::addResource(kP2));
    EXPECT_NE(ProductSheetMode::addResource(kP1), ProductSheetMode::newProduct());
}

} // namespace
