#include "phone/LinkContext.h"

#include "phone/LinkSessionActions.h"
#include "support/TestSupport.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// A session that keeps its extra actions to invoke them as the phone would.
class RecordingSession final : public LinkSessionActions {
public:
    QHash<QString, Handler> actions;
    int entered = 0;
    void setExtraAction(const QString& id, Handler handler) override
    {
        ++entered;
        actions.insert(id, std::move(handler));
    }
    // Invokes the action and returns its answer.
    std::optional<LinkError> invoke(const QString& id)
    {
        std::optional<LinkError> answer;
        bool answered = false;
        actions.value(id)(std::nullopt, [&](std::optional<LinkError> error) {
            answered = true;
            answer = std::move(error);
        });
        EXPECT_TRUE(answered);
        return answer;
    }
};

class FakeNeighbours final : public LinkContextNeighbours {
public:
    std::vector<Product> products;
    std::vector<Chat> chats;
    QHash<QUuid, QUuid> chatFolders;
    QHash<QUuid, Project> projects;
    QHash<QUuid, QString> branches;
    QSet<QUuid> liveProjects;
    std::unique_ptr<QObject> model = std::make_unique<QObject>();
    std::vector<std::optional<QUuid>> completedFor;

    std::optional<Product> product(const QUuid& id) const override
    {
        for (const Product& p : products)
            if (p.id == id)
                return p;
        return std::nullopt;
    }
    std::optional<Chat> chat(const QUuid& id) const override
    {
        for (const Chat& c : chats)
            if (c.id == id)
                return c;
        return std::nullopt;
    }
    std::optional<QUuid> chatFolderProject(const Product&, const QUuid& chatID) const override
    {
        return chatFolders.contains(chatID) ? std::optional(chatFolders.value(chatID)) : std::nullopt;
    }
    std::vector<Resource> resolvedResources(const Product& product) const override
    {
        std::vector<Resource> resolved;
        for (const ProductResource& r : product.resources) {
            std::optional<Project> project;
            if (r.projectID && projects.contains(*r.projectID))
                project = projects.value(*r.projectID);
            resolved.push_back({r, project, project && liveProjects.contains(project->id)});
        }
        return resolved;
    }
    std::optional<QString> currentBranch(const QUuid& projectID) const override
    {
        return branches.contains(projectID) ? std::optional(branches.value(projectID)) : std::nullopt;
    }
    bool setResourceAccess(const QUuid& productID, const QUuid& resourceID, ResourceAccess access) override
    {
        for (Product& p : products) {
            if (p.id != productID)
                continue;
            for (ProductResource& r : p.resources) {
                if (r.id == resourceID) {
                    r.access = access;
                    return true;
                }
            }
        }
        return false;
    }
    void recordAccessChange(const QUuid& productID, const QUuid& resourceID, ResourceAccess access) override
    {
        accessChanges.push_back({productID, resourceID, access});
    }
    struct AccessChange {
        QUuid product;
        QUuid resource;
        ResourceAccess access;
        bool operator==(const AccessChange&) const = default;
    };
    std::vector<AccessChange> accessChanges;
    void completeContext(ContextDTO context, const QUuid&, const std::optional<QUuid>& chatID,
                         std::function<void(ContextDTO)> done) override
    {
        completedFor.push_back(chatID);
        context.work = u"filled by the endpoint"_s;
        done(std::move(context));
    }
    QObject* lifetime() override { return model.get(); }
};

Project project(const QString& name, const QString& path)
{
    Project p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.path = path;
    return p;
}

ProductResource resource(const QString& name, ResourceKind kind, ResourceAccess access,
                         std::optional<QUuid> projectID, std::optional<QString> url = std::nullopt)
{
    ProductResource r;
    r.id = QUuid::createUuid();
    r.name = name;
    r.kind = kind;
    r.access = access;
    r.projectID = projectID;
    r.urlString = std::move(url);
    return r;
}

// A shop of two folders (the app is its first, hence its main project), a site and a tracker.
struct Shop {
    FakeNeighbours n;
    RecordingSession session;
    Project app = project(u"app"_s, u"/work/app"_s);
    Project api = project(u"api"_s, u"/work/api"_s);
    Product product;
    Chat chat;

    Shop()
    {
        n.projects.insert(app.id, app);
        n.projects.insert(api.id, api);
        n.branches.insert(app.id, u"main"_s);
        n.liveProjects.insert(api.id);
        product.id = QUuid::createUuid();
        product.name = u"Shop"_s;
        product.resources = {resource(u"App"_s, ResourceKind::Repository, ResourceAccess::Workspace, app.id),
                             resource(u"API"_s, ResourceKind::Folder, ResourceAccess::Source, api.id),
                             resource(u"Site"_s, ResourceKind::Website, ResourceAccess::Workspace, std::nullopt,
                                      u"https://shop.example"_s),
                             resource(u"Tracker"_s, ResourceKind::Integration, ResourceAccess::Source, std::nullopt)};
        n.products.push_back(product);
        chat.id = QUuid::createUuid();
        chat.productID = product.id;
        n.chats.push_back(chat);
    }

    std::expected<ContextDTO, LinkError> context(std::optional<QUuid> chatID)
    {
        std::optional<std::expected<ContextDTO, LinkError>> answer;
        LinkContext::chatContext(product.id, chatID, session, n, [&](auto a) { answer = std::move(a); });
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(std::unexpected(LinkError{u"none"_s, u"none"_s}));
    }
};

QString upper(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Each resource field by field: folders with their path, branch, liveness and one action to
// the other access; a site and an integration with none of those.
TEST(LinkContext, ListsTheProductsResourcesWithTheirAccessActions)
{
    Shop shop;
    const auto answer = shop.context(std::nullopt);
    ASSERT_TRUE(answer.has_value());
    const ContextDTO& context = *answer;
    EXPECT_EQ(context.productID, upper(shop.product.id));
    EXPECT_EQ(context.work, QJsonValue(u"filled by the endpoint"_s));
    ASSERT_EQ(context.resources.size(), 4u);

    const ResourceDTO& app = context.resources[0];
    EXPECT_EQ(app.id, upper(shop.product.resources[0].id));
    EXPECT_EQ(app.name, u"App"_s);
    EXPECT_EQ(app.kind, u"repository"_s);
    EXPECT_EQ(app.kindLabel, u"Code"_s);
    EXPECT_EQ(app.access, u"workspace"_s);
    EXPECT_EQ(app.accessLabel, u"Can edit"_s);
    EXPECT_EQ(app.path, u"/work/app"_s);
    EXPECT_EQ(app.branch, u"main"_s);
    EXPECT_EQ(app.url, std::nullopt);
    EXPECT_TRUE(app.primary);
    EXPECT_FALSE(app.live);
    ASSERT_EQ(app.actions.size(), 1u);
    EXPECT_EQ(app.actions[0],
              (ActionDTO{u"access:"_s + upper(shop.product.resources[0].id) + u":source"_s, u"Ask before editing"_s,
                         u"secondary"_s, u"invoke"_s, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));

    const ResourceDTO& api = context.resources[1];
    EXPECT_EQ(api.kind, u"folder"_s);
    EXPECT_EQ(api.kindLabel, u"Folder"_s);
    EXPECT_EQ(api.access, u"source"_s);
    EXPECT_EQ(api.accessLabel, u"Ask before editing"_s);
    EXPECT_EQ(api.branch, std::nullopt);
    EXPECT_FALSE(api.primary);
    EXPECT_TRUE(api.live);
    ASSERT_EQ(api.actions.size(), 1u);
    EXPECT_EQ(api.actions[0].id, u"access:"_s + upper(shop.product.resources[1].id) + u":workspace"_s);
    EXPECT_EQ(api.actions[0].label, u"Can edit"_s);
    // Letting agents edit takes a confirmation on the phone; asking first again does not.
    EXPECT_EQ(api.actions[0].confirm, u"Let agents edit “API” without asking first?"_s);

    for (std::size_t i : {2u, 3u}) {
        const ResourceDTO& r = context.resources[i];
        SCOPED_TRACE(r.name.toStdString());
        EXPECT_EQ(r.path, std::nullopt);
        EXPECT_EQ(r.branch, std::nullopt);
        EXPECT_FALSE(r.primary);
        EXPECT_TRUE(r.actions.empty());
    }
    EXPECT_EQ(context.resources[2].kindLabel, u"Website"_s);
    EXPECT_EQ(context.resources[2].url, u"https://shop.example"_s);
    EXPECT_EQ(context.resources[3].kind, u"integration"_s);
    EXPECT_EQ(context.resources[3].kindLabel, u"Integration"_s);
    EXPECT_EQ(shop.session.actions.size(), 2);
}

// The chat's working folder is the main project; a chat that does not exist, or another
// product's, counts as none and the product's own main project is marked.
TEST(LinkContext, MarksTheChatsWorkingFolderAndIgnoresAChatOfNoneOrAnotherProduct)
{
    Shop shop;
    shop.n.chatFolders.insert(shop.chat.id, shop.api.id);
    Chat elsewhere;
    elsewhere.id = QUuid::createUuid();
    elsewhere.productID = QUuid::createUuid();
    shop.n.chats.push_back(elsewhere);
    shop.n.chatFolders.insert(elsewhere.id, shop.api.id);

    struct Case {
        const char* what;
        std::optional<QUuid> chat;
        bool apiPrimary;
        std::optional<QUuid> completedFor;
    };
    for (const Case& c : {Case{"the chat in the api", shop.chat.id, true, shop.chat.id},
                          Case{"an unknown chat", QUuid::createUuid(), false, std::nullopt},
                          Case{"another product's chat", elsewhere.id, false, std::nullopt},
                          Case{"no chat", std::nullopt, false, std::nullopt}}) {
        SCOPED_TRACE(c.what);
        const auto answer = shop.context(c.chat);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->resources[1].primary, c.apiPrimary);
        EXPECT_EQ(answer->resources[0].primary, !c.apiPrimary);
        EXPECT_EQ(shop.n.completedFor.back(), c.completedFor);
    }
}

// An unknown product is the one failure; nothing is registered and nothing else is asked.
TEST(LinkContext, AnUnknownProductAnswersNotFound)
{
    Shop shop;
    std::optional<std::expected<ContextDTO, LinkError>> answer;
    LinkContext::chatContext(QUuid::createUuid(), shop.chat.id, shop.session, shop.n,
                             [&](auto a) { answer = std::move(a); });
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error(), (LinkError{u"not_found"_s, u"product"_s}));
    EXPECT_EQ(shop.session.entered, 0);
    EXPECT_TRUE(shop.n.completedFor.empty());
}

// Invoked, an access action switches the resource; asked again it replaces the handler; once
// the resource, the product or the model is gone it answers "stale" and changes nothing.
TEST(LinkContext, AnAccessActionSwitchesTheResourceOrSaysItIsStale)
{
    Shop shop;
    ASSERT_TRUE(shop.context(std::nullopt).has_value());
    const QString toSource = u"access:"_s + upper(shop.product.resources[0].id) + u":source"_s;
    const QString toWorkspace = u"access:"_s + upper(shop.product.resources[1].id) + u":workspace"_s;
    EXPECT_EQ(shop.session.invoke(toSource), std::nullopt);
    EXPECT_EQ(shop.n.products[0].resources[0].access, ResourceAccess::Source);
    EXPECT_EQ(shop.session.invoke(toWorkspace), std::nullopt);
    EXPECT_EQ(shop.n.products[0].resources[1].access, ResourceAccess::Workspace);
    using Change = FakeNeighbours::AccessChange;
    EXPECT_EQ(shop.n.accessChanges,
              (std::vector<Change>{{shop.product.id, shop.product.resources[0].id, ResourceAccess::Source},
                                   {shop.product.id, shop.product.resources[1].id, ResourceAccess::Workspace}}))
        << "every switch from the phone is recorded";
    shop.n.products[0].resources[1].access = ResourceAccess::Source;

    // Asked again, the context offers the way back; the old id's handler is replaced, not added.
    ASSERT_TRUE(shop.context(std::nullopt).has_value());
    EXPECT_EQ(shop.session.entered, 4);
    EXPECT_EQ(shop.session.actions.size(), 3);

    const LinkError stale{u"stale"_s, u"This was already handled on your computer."_s};
    const std::vector<ProductResource> kept = shop.n.products[0].resources;
    shop.n.products[0].resources.erase(shop.n.products[0].resources.begin() + 1);
    EXPECT_EQ(shop.session.invoke(toWorkspace), stale);
    shop.n.products[0].resources = kept;
    shop.n.model.reset();
    EXPECT_EQ(shop.session.invoke(toWorkspace), stale);
    EXPECT_EQ(shop.n.products[0].resources[1].access, ResourceAccess::Source);
    EXPECT_EQ(shop.n.accessChanges.size(), 2u) << "a stale action records nothing";
}

// Newest first; two made at the same moment keep their order.
TEST(LinkContext, SortsWorkItemsNewestFirstKeepingTies)
{
    const QDateTime t0 = QDateTime(QDate(2026, 5, 1), QTime(9, 0), QTimeZone::utc());
    std::vector<WorkItem> items(4);
    const std::vector<std::pair<const char*, QDateTime>> made{
        {"old", t0}, {"tie-first", t0.addSecs(60)}, {"new", t0.addSecs(120)}, {"tie-second", t0.addSecs(60)}};
    for (std::size_t i = 0; i < made.size(); ++i) {
        items[i].id = QUuid::createUuid();
        items[i].title = QString::fromLatin1(made[i].first);
        items[i].createdAt = made[i].second;
    }
    LinkContext::sortWorkItems(items);
    QStringList order;
    for (const WorkItem& item : items)
        order << item.title;
    EXPECT_EQ(order, (QStringList{u"new"_s, u"tie-first"_s, u"tie-second"_s, u"old"_s}));
}

// The fixed texts of the context and the skills listing have their Ukrainian and Russian, in
// one of the area's tables.
TEST(LinkContext, EveryTextHasItsUkrainianAndRussian)
{
    const QStringList keys = uiTextKeys(u"src/phone"_s);
    ASSERT_FALSE(keys.isEmpty());
    for (const char* language : {"uk", "ru"}) {
        QStringList missing = keys;
        for (const char* table : {"phone_context", "phone_skills"}) {
            const QString file = u":/i18n/%1_%2.qm"_s.arg(QString::fromLatin1(table), QString::fromLatin1(language));
            missing = untranslatedKeys(file, missing);
        }
        EXPECT_EQ(missing, QStringList()) << language;
    }
}

} // namespace
} // namespace orvane::test
