/*
 * Tests how LinkContext turns a product and an optional chat into the ContextDTO a phone reads, by
 * running it between two fakes. FakeNeighbours answers its questions from plain containers that a
 * test fills, and RecordingSession keeps the handlers, report targets and diff targets it
 * registers, by id. Shop joins the two around one product with four resources. A typical test
 * edits the fakes, asks for a context, compares the answer, then looks up or invokes in the
 * session the ids that the answer named. Each fake also owns a lifetime object, which a test
 * destroys to play a session or a model that has ended.
 */
#include "phone/LinkContext.h"

#include "model/common/RawEnum.h"
#include "persistence/TimeWords.h"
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
    // Inserting under an id that is already there replaces its handler, so the size counts
    // distinct ids.
    QHash<QString, Handler> actions;
    QHash<QString, LinkReportTarget> reports;
    QHash<QString, LinkDiffTarget> diffs;
    // Stands for the session's life: after a reset, lifetime() returns null.
    std::unique_ptr<QObject> alive = std::make_unique<QObject>();
    // Counts every registration, repeats included. Next to actions.size() it tells a replaced
    // handler from an added one.
    int entered = 0;
    void setExtraAction(const QString& id, Handler handler) override
    {
        ++entered;
        actions.insert(id, std::move(handler));
    }
    void setReport(const QString& id, const LinkReportTarget& target) override { reports.insert(id, target); }
    void setDiffTarget(const QString& ref, const LinkDiffTarget& target) override { diffs.insert(ref, target); }
    // No target for a reference this session was not given, which LinkContext::diff must answer as
    // stale.
    std::optional<LinkDiffTarget> diffTarget(const QString& ref) const override
    {
        return diffs.contains(ref) ? std::optional(diffs.value(ref)) : std::nullopt;
    }
    QObject* lifetime() override { return alive.get(); }
    // Invokes the action and returns its answer.
    std::optional<LinkError> invoke(const QString& id)
    {
        // An empty result means success, but it is also what a handler that never calls back would
        // leave, hence the separate flag. The handler must answer before it returns, since the
        // callback refers to these locals.
        std::optional<LinkError> answer;
        bool answered = false;
        // An unknown id would give a default-made handler, so a test must first ask for the
        // context that registers the id.
        actions.value(id)(std::nullopt, [&](std::optional<LinkError> error) {
            answered = true;
            answer = std::move(error);
        });
        EXPECT_TRUE(answered);
        return answer;
    }
};

// The data is public and read at the moment of each call, so a test can change it between two
// contexts, or between a context and an action it offered.
class FakeNeighbours final : public LinkContextNeighbours {
public:
    std::vector<Product> products;
    std::vector<Chat> chats;
    QHash<QUuid, QUuid> chatFolders;
    QHash<QUuid, Project> projects;
    QHash<QUuid, QString> branches;
    QSet<QUuid> liveProjects;
    // Stands for the model's life; resetting it makes the actions already handed out stale.
    std::unique_ptr<QObject> model = std::make_unique<QObject>();
    // One entry for each inspection asked for, holding the chat it was asked about, or nothing for
    // none.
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
    // Pairs each resource with its project, in the product's order. A resource without a project
    // id, or with an id not in projects, is still listed, with no project.
    std::vector<Resource> resolvedResources(const Product& product) const override
    {
        std::vector<Resource> resolved;
        for (const ProductResource& r : product.resources) {
            std::optional<Project> project;
            if (r.projectID && projects.contains(*r.projectID))
                project = projects.value(*r.projectID);
            // Live needs both a known project and its id in liveProjects, so a website never is.
            resolved.push_back({r, project, project && liveProjects.contains(project->id)});
        }
        return resolved;
    }
    std::optional<QString> currentBranch(const QUuid& projectID) const override
    {
        return branches.contains(projectID) ? std::optional(branches.value(projectID)) : std::nullopt;
    }
    // Changes the product held in this fake, not the copy in Shop. False means that the product or
    // the resource is not there.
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
    // Kept apart from setResourceAccess, so a test can see that a switch which did not happen is
    // not recorded either.
    void recordAccessChange(const QUuid& productID, const QUuid& resourceID, ResourceAccess access) override
    {
        accessChanges.push_back({productID, resourceID, access});
    }
    // The defaulted equality lets a test compare the whole list at once, order included.
    struct AccessChange {
        QUuid product;
        QUuid resource;
        ResourceAccess access;
        bool operator==(const AccessChange&) const = default;
    };
    std::vector<AccessChange> accessChanges;
    // What the inspection, the work and the reports give; an inspection is answered at once
    // unless `holdInspection` keeps it for `release()`.
    ChatInspectorSnapshot snapshot;
    bool holdInspection = false;
    std::vector<std::function<void()>> held;
    std::vector<BacklogTask> running;
    std::vector<WorkItem> items;
    QHash<QUuid, std::vector<BacklogTask>> itemTasks;
    bool finished = false;
    QSet<QUuid> generating;
    std::vector<QUuid> reportsAsked;
    QHash<QString, ReportQuestions> questions;
    // Keyed by folder, a bar and the path, as fileDiff() builds the key.
    QHash<QString, QString> diffTexts;
    std::vector<std::pair<QString, QString>> diffsAsked;
    // Null leaves the default words in use; the reports test sets it to pin the language, the time
    // zone and the current moment.
    std::unique_ptr<TimeWords> clock;

    void inspectChat(const QUuid&, const std::optional<QUuid>& chatID,
                     std::function<void(ChatInspectorSnapshot)> done) override
    {
        completedFor.push_back(chatID);
        // The snapshot is read when the answer runs, not when it is asked for, so a held
        // inspection would report changes made to it in between.
        auto answer = [this, done = std::move(done)] { done(snapshot); };
        if (holdInspection)
            held.push_back(std::move(answer));
        else
            answer();
    }
    void release()
    {
        // The list is taken out before any answer runs, so an answer that asks for another
        // inspection adds to a fresh list and not to the one being walked.
        auto waiting = std::move(held);
        held.clear();
        for (auto& answer : waiting)
            answer();
    }
    // The prefix shows that a label in the context came from here: an untracked file reads
    // "kind:untracked".
    QString changeKindLabel(ChatFileChangeKind kind) const override
    {
        return u"kind:"_s + enumRaw(kind);
    }
    std::vector<BacklogTask> nowAndNext(const Product&) const override { return running; }
    // One card per task with the title as its id, enough to check which tasks were passed on and
    // in what order.
    std::vector<QJsonObject> taskCards(const std::vector<BacklogTask>& tasks, LinkSessionActions&) override
    {
        std::vector<QJsonObject> cards;
        for (const BacklogTask& task : tasks)
            cards.push_back(QJsonObject{{u"id"_s, task.title}});
        return cards;
    }
    std::vector<WorkItem> workItems(const QUuid&) const override { return items; }
    std::vector<BacklogTask> workItemTasks(const WorkItem& item) const override { return itemTasks.value(item.id); }
    // Uses the title as the code, so a status attached to the wrong item would show.
    QJsonObject workItemStatus(const WorkItem& item) const override { return {{u"code"_s, item.title}}; }
    bool hasFinishedTasks(const QUuid&) const override { return finished; }
    bool generatingChatReport(const QUuid& chatID) const override { return generating.contains(chatID); }
    void requestChatReport(const QUuid& chatID) override { reportsAsked.push_back(chatID); }
    // Answers with one entry per path, in the order of the paths; a path without an entry gets a
    // default one, meaning no questions.
    void reportQuestions(const QStringList& paths, std::function<void(std::vector<ReportQuestions>)> done) override
    {
        std::vector<ReportQuestions> answers;
        for (const QString& path : paths)
            answers.push_back(questions.value(path));
        done(answers);
    }
    void fileDiff(const QString& folder, const QString& path, std::function<void(QString)> done) override
    {
        // Noted before the answer, so a test can also show that nothing was read.
        diffsAsked.emplace_back(folder, path);
        done(diffTexts.value(folder + u'|' + path));
    }
    // Returns a reference into clock, so a test must not replace clock while those words are in
    // use.
    const TimeWords& words() const override { return clock ? *clock : LinkContextNeighbours::words(); }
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

// A website or an integration passes no project id, and that is what later leaves it without path,
// branch and actions.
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
    // Copied into the fake by the constructor, as is the chat. LinkContext sees only the copies,
    // so a test edits n.products[0] or n.chats[0] and uses these for the original ids.
    Product product;
    Chat chat;

    Shop()
    {
        n.projects.insert(app.id, app);
        n.projects.insert(api.id, api);
        // The app has a branch and is not live; the api is live and has no branch. The listing
        // test thus sees both fields set and unset.
        n.branches.insert(app.id, u"main"_s);
        n.liveProjects.insert(api.id);
        product.id = QUuid::createUuid();
        product.name = u"Shop"_s;
        // The order is part of the setup: the tests address the resources by index, 0 to 3, and
        // the first one with a project is the product's main one.
        product.resources = {resource(u"App"_s, ResourceKind::Repository, ResourceAccess::Workspace, app.id),
                             resource(u"API"_s, ResourceKind::Folder, ResourceAccess::Source, api.id),
                             resource(u"Site"_s, ResourceKind::Website, ResourceAccess::Workspace, std::nullopt,
                                      u"https://shop.example"_s),
                             resource(u"Tracker"_s, ResourceKind::Integration, ResourceAccess::Source, std::nullopt)};
        // Only now, once the product is filled, because push_back copies it.
        n.products.push_back(product);
        chat.id = QUuid::createUuid();
        chat.productID = product.id;
        n.chats.push_back(chat);
    }

    // Asks for the context of the shop's own product. The outer optional separates no answer from
    // an error answer. It needs the inspection to answer at once: with holdInspection set the
    // check fails, and a later release() would write to a local that is gone.
    std::expected<ContextDTO, LinkError> context(std::optional<QUuid> chatID)
    {
        std::optional<std::expected<ContextDTO, LinkError>> answer;
        LinkContext::chatContext(product.id, chatID, session, n, [&](auto a) { answer = std::move(a); });
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(std::unexpected(LinkError{u"none"_s, u"none"_s}));
    }
};

// The form ids take in the context and in action ids: upper case without braces, where QUuid
// itself prints lower case with them.
QString upper(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Each resource field by field: folders with their path, branch, liveness and one action to
// the other access; a site and an integration with none of those.
TEST(LinkContext, ListsTheProductsResourcesWithTheirAccessActions)
{
    Shop shop;
    // No chat is given, so the product's own main project, the app, is the primary one.
    const auto answer = shop.context(std::nullopt);
    ASSERT_TRUE(answer.has_value());
    const ContextDTO& context = *answer;
    EXPECT_EQ(context.productID, upper(shop.product.id));
    EXPECT_EQ(shop.n.completedFor.size(), 1u) << "the rest is read from one inspection";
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
    // The id ends in the access it leads to, and the label is that access's wording. The app is at
    // workspace, so its action ends in ":source" and reads "Ask before editing". The four empty
    // fields include the confirmation.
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
    // The opposite direction: the API asks first today, so its action leads to workspace and does
    // carry a confirmation.
    EXPECT_EQ(api.actions[0].id, u"access:"_s + upper(shop.product.resources[1].id) + u":workspace"_s);
    EXPECT_EQ(api.actions[0].label, u"Can edit"_s);
    // Letting agents edit takes a confirmation on the phone; asking first again does not.
    EXPECT_EQ(api.actions[0].confirm, u"Let agents edit “API” without asking first?"_s);

    // The site and the tracker have no project behind them, and an access of their own does not
    // earn them an action.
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
    // One for each of the two folders.
    EXPECT_EQ(shop.session.actions.size(), 2);
}

// The chat's working folder is the main project; a chat that does not exist, or another
// product's, counts as none and the product's own main project is marked.
TEST(LinkContext, MarksTheChatsWorkingFolderAndIgnoresAChatOfNoneOrAnotherProduct)
{
    Shop shop;
    // The chat works in the api while the product's main project is the app, so the mark has to
    // move from resource 0 to resource 1.
    shop.n.chatFolders.insert(shop.chat.id, shop.api.id);
    Chat elsewhere;
    elsewhere.id = QUuid::createUuid();
    elsewhere.productID = QUuid::createUuid();
    shop.n.chats.push_back(elsewhere);
    // This chat gets the api as well. If its product were not compared, the api would be marked
    // and the case would fail.
    shop.n.chatFolders.insert(elsewhere.id, shop.api.id);

    struct Case {
        const char* what;
        std::optional<QUuid> chat;
        bool apiPrimary;
        // What the inspection must be asked about: a chat that counts as none may not be passed on
        // to it either.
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
        // The list grows by one with each case, so the last entry belongs to this one.
        EXPECT_EQ(shop.n.completedFor.back(), c.completedFor);
    }
}

// An unknown product is the one failure; nothing is registered and nothing else is asked.
TEST(LinkContext, AnUnknownProductAnswersNotFound)
{
    Shop shop;
    std::optional<std::expected<ContextDTO, LinkError>> answer;
    // Called directly, because Shop::context asks for the shop's own product.
    LinkContext::chatContext(QUuid::createUuid(), shop.chat.id, shop.session, shop.n,
                             [&](auto a) { answer = std::move(a); });
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->has_value());
    // The error carries a code and the word for what was not found.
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
    // Built by hand from the starting state: App at workspace is offered source, and API at source
    // is offered workspace.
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
    // Put back directly in the fake, so the next context offers the API's way to workspace under
    // the same id as before.
    shop.n.products[0].resources[1].access = ResourceAccess::Source;

    // Asked again, the context offers the way back; the old id's handler is replaced, not added.
    ASSERT_TRUE(shop.context(std::nullopt).has_value());
    // Two contexts with two folder actions each make 4 registrations. The ids are App to source,
    // API to workspace and, now that App is at source, App to workspace: 3, since the API's id
    // came twice.
    EXPECT_EQ(shop.session.entered, 4);
    EXPECT_EQ(shop.session.actions.size(), 3);

    const LinkError stale{u"stale"_s, u"This was already handled on your computer."_s};
    // Kept so the list can be restored after the erase; the second stale answer then has only the
    // lost model as its cause.
    const std::vector<ProductResource> kept = shop.n.products[0].resources;
    // Index 1 is the API, the resource the handler was made for.
    shop.n.products[0].resources.erase(shop.n.products[0].resources.begin() + 1);
    EXPECT_EQ(shop.session.invoke(toWorkspace), stale);
    shop.n.products[0].resources = kept;
    shop.n.model.reset();
    EXPECT_EQ(shop.session.invoke(toWorkspace), stale);
    // Still the value set by hand above, so the stale action did not switch it.
    EXPECT_EQ(shop.n.products[0].resources[1].access, ResourceAccess::Source);
    EXPECT_EQ(shop.n.accessChanges.size(), 2u) << "a stale action records nothing";
}

// Newest first; two made at the same moment keep their order.
TEST(LinkContext, SortsWorkItemsNewestFirstKeepingTies)
{
    const QDateTime t0 = QDateTime(QDate(2026, 5, 1), QTime(9, 0), QTimeZone::utc());
    std::vector<WorkItem> items(4);
    // The ties are both one minute after the start and stand on either side of "new" in the input.
    // They must come out as tie-first, tie-second, which takes a stable sort.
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

// A count left out means that it is not known, which is different from 0.
ChatFileChange change(const QString& path, ChatFileChangeKind kind, std::optional<qint64> added = std::nullopt,
                      std::optional<qint64> removed = std::nullopt)
{
    ChatFileChange c;
    c.path = path;
    c.kind = kind;
    c.added = added;
    c.removed = removed;
    return c;
}

// Takes id, name and path from the given project, so that the inspection can be matched to the
// resource with the same project.
ChatProjectInspection inspected(const Project& project, std::vector<ChatFileChange> changes,
                                std::optional<QString> branch = std::nullopt)
{
    ChatProjectInspection i;
    i.project = ChatInspectorProject{.id = project.id, .name = project.name, .path = project.path};
    i.isGitRepository = true;
    i.branch = std::move(branch);
    i.changes = std::move(changes);
    return i;
}

// The changed files of every inspected folder, in its order, each with a reference the session
// resolves to its folder and path; the checks in the evidence's words; a branch the model did
// not know taken from the inspection.
TEST(LinkContext, ListsTheChangedFilesAndTheChecksOfTheInspection)
{
    Shop shop;
    // With no branch known to the model, the ones expected below can only come from the
    // inspection.
    shop.n.branches.clear();
    // The api stands before the app here, the reverse of the product's resources. The changes must
    // follow this order, while the branches must still reach the right resource. Paths that look
    // like options or hold a space must come through unaltered.
    shop.n.snapshot.projects = {
        inspected(shop.api, {change(u"--output=y"_s, ChatFileChangeKind::Untracked)}, u"feature"_s),
        inspected(shop.app, {change(u"a b"_s, ChatFileChangeKind::Modified, 3, 0),
                             change(u"-x"_s, ChatFileChangeKind::Deleted, std::nullopt, 7)}, u"main"_s)};
    Evidence evidence;
    evidence.overallStatus = CriterionStatus::Fail;
    // Has no note, so its check carries an empty text.
    EvidenceCriterion passed;
    passed.criterion = u"builds"_s;
    passed.status = CriterionStatus::Pass;
    EvidenceCriterion failed;
    failed.criterion = u"tests pass"_s;
    failed.status = CriterionStatus::Fail;
    failed.note = u"2 failures"_s;
    evidence.criteria = {passed, failed};
    shop.n.snapshot.evidence = evidence;

    const auto answer = shop.context(std::nullopt);
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->changes.size(), 3u);
    // The counts cover three cases: neither known, both known with one being 0, and only the
    // removals known.
    const struct {
        const Project* project;
        const char* path;
        const char* label;
        std::optional<qint64> added;
        std::optional<qint64> removed;
    } expected[] = {{&shop.api, "--output=y", "kind:untracked", std::nullopt, std::nullopt},
                    {&shop.app, "a b", "kind:modified", 3, 0},
                    {&shop.app, "-x", "kind:deleted", std::nullopt, 7}};
    for (std::size_t i = 0; i < 3; ++i) {
        const ChangeDTO& c = answer->changes[i];
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(c.project, expected[i].project->name);
        EXPECT_EQ(c.path, QString::fromUtf8(expected[i].path));
        EXPECT_EQ(c.kindLabel, QString::fromLatin1(expected[i].label));
        EXPECT_EQ(c.added, expected[i].added);
        EXPECT_EQ(c.removed, expected[i].removed);
        EXPECT_EQ(c.ref, LinkContext::diffRef(expected[i].project->path, c.path));
        // The reference alone must lead back to the folder and the path, since it is all that a
        // later diff request passes in.
        EXPECT_EQ(shop.session.diffTarget(c.ref), (LinkDiffTarget{expected[i].project->path, c.path}));
    }
    ASSERT_TRUE(answer->checks.has_value());
    EXPECT_EQ(*answer->checks, (ChecksDTO{u"fail"_s, {{u"builds"_s, u"pass"_s, QString()},
                                                      {u"tests pass"_s, u"fail"_s, u"2 failures"_s}}}));
    // Resource 0 gets the branch of the second inspected folder, so the match goes by project and
    // not by position.
    EXPECT_EQ(answer->resources[0].branch, u"main"_s);
    EXPECT_EQ(answer->resources[1].branch, u"feature"_s);

    // Evidence without criteria still has its overall word; none at all, no checks.
    shop.n.snapshot.evidence->criteria.clear();
    EXPECT_EQ(shop.context(std::nullopt)->checks, (ChecksDTO{u"fail"_s, {}}));
    shop.n.snapshot.evidence.reset();
    EXPECT_EQ(shop.context(std::nullopt)->checks, std::nullopt);
}

// SHA-256 over the folder, a line feed and the path, its first 9 bytes in lower-case hex.
TEST(LinkContext, AChangeReferenceIsTheDigestOfItsFolderAndPath)
{
    // A literal digest and not one worked out here, so any change to the input, the length or the
    // letter case shows up. Nine bytes make the 18 digits after the prefix.
    EXPECT_EQ(LinkContext::diffRef(u"/work/app"_s, u"--output=y"_s), u"diff:ebef02e5e29c0a9c43"_s);
    // Without a separator both pairs would join to "/work/appa" and share one reference; the line
    // feed keeps them apart.
    EXPECT_NE(LinkContext::diffRef(u"/work/app"_s, u"a"_s), LinkContext::diffRef(u"/work/ap"_s, u"pa"_s));
}

// Only a reference this session was handed is read; the text is held to its cap.
TEST(LinkContext, TheDiffOfAListedFileIsReadAndAnUnknownReferenceIsStale)
{
    Shop shop;
    shop.n.snapshot.projects = {inspected(shop.app, {change(u"a b"_s, ChatFileChangeKind::Modified)})};
    // Needed first: building the context is what registers the reference with the session.
    ASSERT_TRUE(shop.context(std::nullopt).has_value());
    const QString ref = LinkContext::diffRef(shop.app.path, u"a b"_s);
    // Longer than the cap, so the length checked below is the cap itself.
    shop.n.diffTexts.insert(shop.app.path + u"|a b"_s, QString(250'000, u'+'));

    std::optional<std::expected<QJsonObject, LinkError>> got;
    LinkContext::diff(ref, shop.session, shop.n, [&](auto a) { got = std::move(a); });
    ASSERT_TRUE(got && got->has_value());
    EXPECT_EQ((**got).value(u"text"_s).toString().size(), LinkContext::kDiffCharacters);
    EXPECT_EQ(shop.n.diffsAsked, (std::vector<std::pair<QString, QString>>{{shop.app.path, u"a b"_s}}));

    // Was never given a context. The reference is well formed and the neighbours still have the
    // text, yet this session does not know it.
    RecordingSession other;
    // Cleared so that the first answer cannot pass for the second.
    got.reset();
    LinkContext::diff(ref, other, shop.n, [&](auto a) { got = std::move(a); });
    ASSERT_TRUE(got && !got->has_value());
    EXPECT_EQ(got->error(), (LinkError{u"stale"_s, u"This was already handled on your computer."_s}));
    // Still one: the unknown reference was turned down before any file was read.
    EXPECT_EQ(shop.n.diffsAsked.size(), 1u);
}

// Instructions are there when either text is, both keys written.
TEST(LinkContext, InstructionsComeWithEitherTextOfTheProduct)
{
    const struct {
        const char* summary;
        const char* brief;
        bool present;
    } cases[] = {{"", "", false}, {"", "Sell socks", true}, {"Socks", "", true}, {"Socks", "Sell socks", true}};
    for (const auto& c : cases) {
        // A new shop for each case, so no text carries over from the one before.
        Shop shop;
        // Set on the fake's copy, the one LinkContext reads.
        shop.n.products[0].summary = QString::fromUtf8(c.summary);
        shop.n.products[0].brief = QString::fromUtf8(c.brief);
        const auto answer = shop.context(std::nullopt);
        ASSERT_TRUE(answer.has_value());
        if (c.present)
            EXPECT_EQ(answer->instructions, (InstructionsDTO{QString::fromUtf8(c.summary), QString::fromUtf8(c.brief)}))
                << c.summary << "|" << c.brief;
        else
            EXPECT_EQ(answer->instructions, std::nullopt);
    }
}

// Builds an item whose streams have an id and nothing else. Their number is what the variants
// still owed are counted against.
WorkItem workItem(const QString& title, const QDateTime& at, WorkItem::Kind kind, int streams,
                  std::optional<int> requested = std::nullopt)
{
    WorkItem item;
    item.id = QUuid::createUuid();
    item.title = title;
    item.createdAt = at;
    item.kind = kind;
    item.requestedVariants = requested;
    for (int i = 0; i < streams; ++i)
        item.streams.push_back(WorkItem::Stream{QUuid::createUuid()});
    return item;
}

// The 20 newest work items, each with its parts, what variants are still owed, and a report
// once two or more streams have a task; the product's report once something finished.
TEST(LinkContext, ListsTheNewestWorkWithItsReportsAndTheProductsReport)
{
    Shop shop;
    const QDateTime t0(QDate(2026, 5, 1), QTime(9, 0), QTimeZone::utc());
    // One second apart, so "old 20" is the newest of these. With the four items below there are
    // 25: the list takes those four and the 16 from "old 20" down to "old 5".
    for (int i = 0; i < 21; ++i)
        shop.n.items.push_back(workItem(u"old %1"_s.arg(i), t0.addSecs(i), WorkItem::Kind::Job, 1));
    // Missing is the number requested less the streams there are: 3 - 1 gives 2, while 1 - 2 gives
    // 0 and not -1, and no request gives 0. A report takes both two streams and a task: "three of
    // one" has a task but one stream, "one of two" has two streams but no task.
    const struct {
        const char* title;
        WorkItem::Kind kind;
        int streams;
        std::optional<int> requested;
        int tasks;
        qint64 missing;
        bool report;
    } cases[] = {{"job", WorkItem::Kind::Job, 2, std::nullopt, 1, 0, true},
                 {"three of one", WorkItem::Kind::Variants, 1, 3, 1, 2, false},
                 {"one of two", WorkItem::Kind::Variants, 2, 1, 0, 0, false},
                 {"unasked", WorkItem::Kind::Variants, 2, std::nullopt, 2, 0, true}};
    for (int i = 0; i < 4; ++i) {
        const auto& c = cases[i];
        // Each is a day newer than the last and all are newer than the old ones, so they lead the
        // list in reverse order.
        WorkItem item = workItem(QString::fromUtf8(c.title), t0.addDays(1 + i), c.kind, c.streams, c.requested);
        std::vector<BacklogTask> tasks(std::size_t(c.tasks));
        for (BacklogTask& task : tasks)
            task.title = item.title + u" part"_s;
        shop.n.itemTasks.insert(item.id, tasks);
        shop.n.items.push_back(item);
    }
    BacklogTask now;
    now.title = u"running"_s;
    shop.n.running = {now};

    auto answer = shop.context(std::nullopt);
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->work.size(), LinkContext::kWorkItems);
    EXPECT_EQ(answer->nowAndNext, (std::vector<QJsonObject>{{{u"id"_s, u"running"_s}}}));
    for (int i = 0; i < 4; ++i) {
        // The newest case comes first, so the table is read from its end.
        const auto& c = cases[3 - i];
        const WorkDTO& work = answer->work[std::size_t(i)];
        SCOPED_TRACE(c.title);
        EXPECT_EQ(work.title, QString::fromUtf8(c.title));
        EXPECT_EQ(work.kind, c.kind == WorkItem::Kind::Job ? u"job"_s : u"variants"_s);
        EXPECT_EQ(work.status, (QJsonObject{{u"code"_s, work.title}}));
        EXPECT_EQ(work.parts.size(), std::size_t(c.tasks));
        EXPECT_EQ(work.missing, c.missing);
        // The same text names the action and the report target in the session, so the phone's
        // request finds what to open.
        const QString id = u"item:"_s + work.id;
        if (c.report) {
            EXPECT_EQ(work.report, (ActionDTO{id, u"Open the report"_s, u"primary"_s, u"report"_s, std::nullopt,
                                              std::nullopt, id, std::nullopt}));
            EXPECT_EQ(shop.session.reports.value(id),
                      (LinkReportTarget{std::nullopt, std::nullopt, work.title, QUuid::fromString(work.id), std::nullopt}));
        } else {
            EXPECT_EQ(work.report, std::nullopt);
            // Without a button there may be no target either.
            EXPECT_FALSE(shop.session.reports.contains(id));
        }
    }
    EXPECT_EQ(answer->work.back().title, u"old 5"_s) << "the oldest five are left out";
    // No task has finished yet, so there is nothing for a report on the whole product.
    EXPECT_EQ(answer->report, std::nullopt);

    shop.n.finished = true;
    answer = shop.context(std::nullopt);
    const QString whole = u"product:"_s + upper(shop.product.id);
    EXPECT_EQ(answer->report, (ActionDTO{whole, u"Everything done so far"_s, u"secondary"_s, u"report"_s,
                                         std::nullopt, std::nullopt, whole, std::nullopt}));
    // This target carries the product's id in the last place, where a work item's target carries
    // the item's id one place earlier.
    EXPECT_EQ(shop.session.reports.value(whole),
              (LinkReportTarget{std::nullopt, std::nullopt, u"Shop"_s, std::nullopt, shop.product.id}));
}

// Reports newest first, indexed from the oldest; one with questions says so and the one after
// it is a plain report; the dated folder gives the day and time before the title.
TEST(LinkContext, ListsTheChatsReportsNewestFirst)
{
    Shop shop;
    const QDateTime noon(QDate(2025, 3, 14), QTime(12, 0), QTimeZone::utc());
    // A fixed language, zone and moment, so the day and time words do not depend on the machine or
    // the date of the run.
    shop.n.clock = std::make_unique<TimeWords>(QLocale(QLocale::English), QTimeZone::utc(), [noon] { return noon; });
    // One report is a file directly in the artifacts folder, and the other two are an index page
    // in a folder of their own, one of them with a date and time in its name.
    const QString a = u"/p/artifacts/a.html"_s;
    const QString b = u"/p/artifacts/2025-03-14-0930-login-fix/index.html"_s;
    const QString c = u"/p/artifacts/c/index.html"_s;
    ChatSessionBinding binding;
    // Without this id the chat has no reports section at all, as the end of the test shows.
    binding.claudeSessionID = u"s-1"_s;
    binding.reportPaths = {a, b, c};
    shop.n.chats[0].session = binding;
    shop.n.chats[0].title = u"Checkout"_s;
    shop.n.questions.insert(c, {true, u"Pick a colour"_s});

    auto answer = shop.context(shop.chat.id);
    ASSERT_TRUE(answer.has_value() && answer->chatReports.has_value());
    const ChatReportsDTO& reports = *answer->chatReports;
    const QString key = upper(shop.chat.id);
    // The index is the place in reportPaths, where the newest stands last, so it runs 2, 1, 0 down
    // the list. A report added at the end leaves the older ids as they are. The last column is the
    // heading a report opens under: the question for the one that asks, otherwise the chat's
    // title.
    const struct {
        const char* title;
        const char* open;
        int index;
        QString path;
        QString opensAs;
    } expected[] = {{"Questions for you", "Open the questions", 2, c, u"Pick a colour"_s},
                    {"Report", "Open the report", 1, b, u"Checkout"_s},
                    {"Report", "Open the report", 0, a, u"Checkout"_s}};
    ASSERT_EQ(reports.items.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const QString id = u"chatReport:"_s + key + u':' + QString::number(expected[i].index);
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(reports.items[i].title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(reports.items[i].open, (ActionDTO{id, QString::fromUtf8(expected[i].open), u"secondary"_s,
                                                    u"report"_s, std::nullopt, std::nullopt, id, std::nullopt}));
        EXPECT_EQ(shop.session.reports.value(id),
                  (LinkReportTarget{std::nullopt, expected[i].path, expected[i].opensAs, std::nullopt, std::nullopt}));
    }
    // The folder name gives 14 March 2025, 09:30, and the rest of it becomes the title. The day
    // words are taken from the same clock, so the test does not fix their wording.
    EXPECT_EQ(reports.items[1].detail,
              shop.n.clock->dayAndTime(QDateTime(QDate(2025, 3, 14), QTime(9, 30), QTimeZone::utc())) + u" · Login fix"_s);
    EXPECT_EQ(reports.items[2].detail, u"A"_s) << "an undated report has its title alone";
    EXPECT_FALSE(reports.generating);
    // A prefix of its own, so the action that makes a report cannot share an id with one that
    // opens a report.
    const QString make = u"chatReport.make:"_s + key;
    EXPECT_EQ(reports.create, (ActionDTO{make, u"Create report"_s, u"secondary"_s, u"invoke"_s, std::nullopt,
                                         std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(reports.note, u"It will be saved in the project’s artifacts folder and ignored by Git."_s);

    // Without questions the newest is the latest report.
    shop.n.questions.clear();
    answer = shop.context(shop.chat.id);
    // The same file as before, now without questions. Only the newest gets this title; with
    // questions on top, the one after it stayed a plain "Report".
    EXPECT_EQ(answer->chatReports->items[0].title, u"Latest report"_s);

    // Asking for a report: once; not again while one is made; stale once the chat is archived.
    EXPECT_EQ(shop.session.invoke(make), std::nullopt);
    shop.n.generating.insert(shop.chat.id);
    EXPECT_EQ(shop.session.invoke(make), std::nullopt);
    // Both calls answered without an error, but only the first led to a request.
    EXPECT_EQ(shop.n.reportsAsked, std::vector<QUuid>{shop.chat.id});
    EXPECT_TRUE(shop.context(shop.chat.id)->chatReports->generating);
    shop.n.chats[0].archived = true;
    // Cleared so that the stale answer comes from the archiving and not from a report still being
    // made. The handler was registered before the chat was archived, so it has to look at the chat
    // again when invoked.
    shop.n.generating.clear();
    EXPECT_EQ(shop.session.invoke(make), (LinkError{u"stale"_s, u"This was already handled on your computer."_s}));
    EXPECT_EQ(shop.n.reportsAsked.size(), 1u);
    EXPECT_EQ(shop.context(shop.chat.id)->chatReports->create, std::nullopt) << "an archived chat asks for none";

    // No Claude session, no reports section, whatever paths are stored.
    shop.n.chats[0].session->claudeSessionID.reset();
    EXPECT_EQ(shop.context(shop.chat.id)->chatReports, std::nullopt);
}

// A session that ends while the folders are read gets no answer, and nothing more is entered.
TEST(LinkContext, ASessionThatEndsDuringTheInspectionIsNotAnswered)
{
    Shop shop;
    // Keeps the inspection open, which leaves a gap between the question and the answer.
    shop.n.holdInspection = true;
    // One changed file, which would be registered as a diff target if the work went on.
    shop.n.snapshot.projects = {inspected(shop.app, {change(u"a"_s, ChatFileChangeKind::Added)})};
    bool answered = false;
    LinkContext::chatContext(shop.product.id, std::nullopt, shop.session, shop.n, [&](auto) { answered = true; });
    EXPECT_FALSE(answered);
    // The order is the point of the test: the session ends first, and only then does the
    // inspection report back.
    shop.session.alive.reset();
    shop.n.release();
    EXPECT_FALSE(answered);
    // No target was entered for the changed file, so the late answer stopped before it touched the
    // session.
    EXPECT_TRUE(shop.session.diffs.isEmpty());
}

// The fixed texts of the context and the skills listing have their Ukrainian and Russian, in
// one of the area's tables.
TEST(LinkContext, EveryTextHasItsUkrainianAndRussian)
{
    const QStringList keys = uiTextKeys(u"src/phone"_s);
    // With no keys the loop below would find nothing missing and pass without checking anything.
    ASSERT_FALSE(keys.isEmpty());
    for (const char* language : {"uk", "ru"}) {
        // Starts with every key, and each table leaves only those it does not translate. A key
        // thus passes when either of the two tables has it, and what is left at the end is in
        // neither.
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
