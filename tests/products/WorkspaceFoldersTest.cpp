/*
 * Drives the replacement of a product's folder by the repositories inside it, on a real model, and
 * checks the outcome, the notices, the product's resources and the chats' bindings. An answer
 * about the folder gets in either through refresh, which runs the engine's scan and reports back
 * later, or through remember, which takes one built by hand. Connecting then looks that answer up
 * by the resource's id, so one of the two has to come first. The neighbour object passed beside
 * the model does the scanning and records which projects were refreshed. The last test checks the
 * translations of the refusal notices.
 */
#include "products/WorkspaceFolders.h"

#include "ProductsTestSupport.h"
#include "model/chat/Chat.h"
#include "model/chat/ChatSessionBinding.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/ConversationStore.h"
#include "products/ProjectFacts.h"
#include "sheet/SheetTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvane::test {
namespace workspacetest {

// The engine's own folder scan, from this source tree; the projects' git facts are not asked.
class EngineScan final : public AddProductNeighbours {
public:
    void scanFolder(const QString& path, QObject* context, std::function<void(const FolderConnection&)> done) override
    {
        // ORVANE_SOURCE_DIR has to be set: unset, it reads as an empty string and the engine would
        // be looked for under /resources/engine at the root.
        WorkspaceScan::scan(path, qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine"), context,
                            std::move(done));
    }
    [[nodiscard]] ProjectKind folderKind(const QString&) const override { return ProjectKind::Unknown; }
    // Only the path is noted, so a test can count the refreshes without any git work being done.
    void refreshProject(const Project& project) override { refreshed.append(project.path); }
    void restoreRemovedChats(const Product&) override {}
    QStringList refreshed;
};

// The kind is set after the fixture has built the resource, so the container is a Folder whatever
// kind the fixture gave it.
ProductResource containerResource(const Project& project, ResourceAccess access)
{
    ProductResource r = ProductsFixture::resource(project, access);
    r.kind = ResourceKind::Folder;
    return r;
}

// The report path is the given path with a suffix, not normalised: a path ending in a slash, such
// as /x/studio-link/, gives /x/studio-link//reports/one.html, and the first test expects exactly
// that double slash back.
ChatSessionBinding binding(std::optional<QUuid> projectID, const QString& path)
{
    ChatSessionBinding b;
    b.primaryProjectID = projectID;
    b.projectPath = path;
    b.claudeSessionID = QStringLiteral("old-session");
    b.startedAt = kNow.addDays(-3);
    b.reportPaths = {path + QStringLiteral("/reports/one.html")};
    return b;
}

// Tests compare the whole list, so an unexpected extra notice fails them as much as a missing one.
QStringList toastTexts(const AppModel& model)
{
    QStringList out;
    for (const ToastMessage& toast : model.toasts())
        out.append(toast.text);
    return out;
}

// Three repositories side by side, one of them already the product's: the real scan finds
// the folder, connecting adds the two others with the folder's read-only access, drops the
// folder, and moves the chats bound to it (by id, or by its folder through a link) to the
// first repository with their report links; an archived chat and one bound elsewhere stay.
TEST(WorkspaceFolders, TheEnginesScanOfThreeRepositoriesOneAttachedIsConnected)
{
    ProductsFixture f(QStringLiteral("workspace-real"));
    const QString studio = makeFolder(f.folders + QStringLiteral("/studio"));
    for (const char* name : {"alpha", "beta", "gamma"})
        makeRepository(studio + QLatin1Char('/') + QString::fromLatin1(name), true);
    writeFile(studio + QStringLiteral("/beta/go.mod"), "module beta\n");
    // The link gives the same folder a second path, so a plain comparison of strings would not
    // match it.
    ASSERT_TRUE(QFile::link(studio, f.folders + QStringLiteral("/studio-link")));
    f.model->projects().setKindDetector(&ProjectFacts::detectKind);

    const Project folder = f.model->projects().addProject(studio);
    const Project beta = f.model->projects().addProject(studio + QStringLiteral("/beta"));
    const Project elsewhere = f.project(QStringLiteral("elsewhere"));
    const ProductResource container = containerResource(folder, ResourceAccess::Source);
    const Product product =
        f.product(QStringLiteral("Studio"), {container, ProductsFixture::resource(beta), ProductsFixture::resource(elsewhere)});

    ConversationStore& chats = f.model->conversations();
    const QUuid byID = chats.createChat(product.id).id;
    // The path leads elsewhere, so nothing but the project id ties this chat to the folder.
    chats.setSession(binding(folder.id, QStringLiteral("/somewhere/else")), byID);
    const QUuid byPath = chats.createChat(product.id).id;
    // Here there is no id, and the path differs from the folder's by the link and by a trailing
    // slash; it has to be resolved before it matches.
    chats.setSession(binding(std::nullopt, f.folders + QStringLiteral("/studio-link/")), byPath);
    const QUuid archived = chats.createChat(product.id).id;
    // This binding matches by id and by path alike, so being archived is the one thing that can
    // keep it in place.
    chats.setSession(binding(folder.id, studio), archived);
    chats.setArchived(archived, true);
    const QUuid other = chats.createChat(product.id).id;
    chats.setSession(binding(elsewhere.id, elsewhere.path), other);
    // Returns a copy, so the values taken here stay as they were while connect changes the store.
    // It dereferences the chat and its session, and so needs an id that has both.
    const auto before = [&](const QUuid& id) { return *chats.chat(id)->session; };
    const ChatSessionBinding archivedBefore = before(archived);
    const ChatSessionBinding otherBefore = before(other);

    EngineScan engine;
    WorkspaceFolders folders(*f.model, engine);
    bool scanned = false;
    folders.refresh(product, [&] { scanned = true; });
    // The scan answers through the event loop, so the test has to wait for the callback before it
    // reads found().
    ASSERT_TRUE(waitFor("the engine's scans", [&] { return scanned; }, std::chrono::seconds(120)));
    ASSERT_EQ(folders.found().size(), 1);
    // Answers are keyed by the id of the resource, not of its project. The copy is needed below,
    // because a successful connect empties found().
    const FolderConnection answer = folders.found().value(container.id);
    ASSERT_EQ(answer.folders.size(), 3u);
    EXPECT_TRUE(answer.complete);

    EXPECT_EQ(folders.connect(container.id, product.id), WorkspaceFolders::Outcome::Connected);
    EXPECT_TRUE(folders.found().isEmpty());
    const Product after = *f.model->products().product(product.id);
    QStringList names;
    for (const ProductResource& r : after.resources) {
        EXPECT_NE(r.id, container.id);
        // Beta and elsewhere were the product's before; what remains is what connecting added, in
        // its order.
        if (r.projectID == beta.id || r.projectID == elsewhere.id)
            continue;
        names.append(r.name);
        EXPECT_EQ(r.access, ResourceAccess::Source) << r.name.toStdString();
        EXPECT_EQ(r.kind, ResourceKind::Folder) << r.name.toStdString();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("alpha"), QStringLiteral("gamma")}));
    // Three resources at the start, less the container, plus alpha and gamma, make four; beta is
    // not added a second time.
    EXPECT_EQ(after.resources.size(), 4u);
    // The refreshes and the notice count all three repositories, including beta, though only two
    // resources are new.
    EXPECT_EQ(engine.refreshed.size(), 3);
    EXPECT_EQ(toastTexts(*f.model), QStringList{QStringLiteral("Connected 3 repositories")});

    // The chats' target is the first folder in the answer's own order, looked up as a project by
    // its path.
    const std::optional<Project> first = f.model->projects().projectAtPath(answer.folders.front().path);
    ASSERT_TRUE(first);
    for (const QUuid& id : {byID, byPath}) {
        const ChatSessionBinding moved = *chats.chat(id)->session;
        EXPECT_EQ(moved.primaryProjectID, first->id);
        EXPECT_EQ(moved.projectPath, first->path);
        EXPECT_EQ(moved.claudeSessionID, std::nullopt) << "the next message starts a new session";
    }
    // Report links keep their old paths: the files are not under the new project, so rewriting the
    // links would break them.
    EXPECT_EQ(chats.chat(byID)->session->reportPaths, (std::vector<QString>{QStringLiteral("/somewhere/else/reports/one.html")}));
    EXPECT_EQ(chats.chat(byPath)->session->reportPaths,
              (std::vector<QString>{f.folders + QStringLiteral("/studio-link//reports/one.html")}));
    EXPECT_EQ(before(archived), archivedBefore);
    EXPECT_EQ(before(other), otherBefore);
}

// What must not be connected is not: a list the engine did not finish, a list without a
// repository, a chat of the folder whose message is being sent or whose run is live. Nothing
// changes, and the notice says why; a product or resource gone says nothing.
TEST(WorkspaceFolders, AnIncompleteOrEmptyAnswerOrARunUnderWayKeepsTheFolder)
{
    // What is done to the model before connecting; None leaves it to the answer itself to cause
    // the refusal.
    enum class Setup { None, Sending, LiveRun, EndedRun, ProductGone, ResourceGone };
    struct Case {
        const char* name;
        bool complete;
        int repositories;
        Setup setup;
        WorkspaceFolders::Outcome outcome;
        QStringList toasts;
    };
    using O = WorkspaceFolders::Outcome;
    // The ended run is the counterpart of the live one: the same binding and the same snapshot but
    // for watchdogAlive, and it connects. So a run id left in a binding does not block by itself.
    const Case cases[] = {
        {"incomplete", false, 2, Setup::None, O::Incomplete,
         {QStringLiteral("“studio” was not listed completely, so its repositories were not connected. Try again later.")}},
        {"no repository", true, 0, Setup::None, O::NoRepositories,
         {QStringLiteral("No repositories were found in “studio”, so it stays connected as it is.")}},
        {"a message is being sent", true, 2, Setup::Sending, O::RunInFlight,
         {QStringLiteral("A chat is still working in “studio”. Connect its repositories once that work has finished.")}},
        {"its run is live", true, 2, Setup::LiveRun, O::RunInFlight,
         {QStringLiteral("A chat is still working in “studio”. Connect its repositories once that work has finished.")}},
        {"its run has ended", true, 2, Setup::EndedRun, O::Connected, {QStringLiteral("Connected 2 repositories")}},
        {"product gone", true, 2, Setup::ProductGone, O::Missing, {}},
        {"resource gone", true, 2, Setup::ResourceGone, O::Missing, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each case a fixture name of its own, workspace-refusals-0 to
        // workspace-refusals-6.
        ProductsFixture f(QStringLiteral("workspace-refusals-%1").arg(n++));
        const Project folder = f.project(QStringLiteral("studio"));
        const ProductResource container = containerResource(folder, ResourceAccess::Workspace);
        const Product product = f.product(QStringLiteral("Studio"), {container});
        const Chat chat = f.model->conversations().createChat(product.id);
        ChatSessionBinding bound = binding(folder.id, folder.path);
        // The same run id stands in the binding and in the supervisor's instance, along with the
        // same path, so the two can be matched.
        bound.activeRunID = QStringLiteral("run-7");
        f.model->conversations().setSession(bound, chat.id);
        SupervisorInstance instance;
        instance.projectPath = folder.path;
        instance.runID = QStringLiteral("run-7");
        instance.watchdogAlive = c.setup != Setup::EndedRun;
        SupervisorSnapshot snapshot;
        snapshot.instances.push_back(instance);
        // The other setups get no snapshot, so in the sending case the refusal cannot come from a
        // live instance.
        if (c.setup == Setup::LiveRun || c.setup == Setup::EndedRun)
            f.model->setSnapshot(snapshot);
        if (c.setup == Setup::Sending)
            f.model->setSendingChatIDs({chat.id});
        // Both removals come after the chat and its binding are made, so connect is called with
        // ids that were valid once.
        if (c.setup == Setup::ProductGone)
            f.model->products().removeProduct(product.id, kNow);
        if (c.setup == Setup::ResourceGone)
            f.model->products().removeResource(container.id, product.id);

        FolderConnection answer;
        answer.container = folder.path;
        answer.kind = WorkspaceScan::Kind::Container;
        answer.complete = c.complete;
        answer.incompleteReason = c.complete ? QString() : QStringLiteral("too many folders");
        // With two repositories this makes repo0 and repo1 on disk; with none the list stays empty
        // while the answer still counts as complete.
        for (int k = 0; k < c.repositories; ++k) {
            const QString repo = makeFolder(folder.path + QStringLiteral("/repo%1").arg(k));
            answer.folders.push_back({QStringLiteral("repo%1").arg(k), repo});
        }
        ScriptedNeighbours sheet;
        WorkspaceFolders folders(*f.model, sheet);
        folders.remember(container.id, answer);
        // Taken after the setup, so a removal made there is not mistaken for a change made by
        // connect. It is an optional, so the comparison also works for a product that is gone.
        const std::optional<Product> stored = f.model->products().product(product.id);

        EXPECT_EQ(folders.connect(container.id, product.id), c.outcome) << c.name;
        EXPECT_EQ(toastTexts(*f.model), c.toasts) << c.name;
        // The checks below are for refusals, which must leave everything as it was.
        if (c.outcome == O::Connected)
            continue;
        EXPECT_EQ(folders.found().size(), 1) << c.name << ": the answer is kept for another try";
        EXPECT_EQ(f.model->products().product(product.id), stored) << c.name;
        EXPECT_EQ(f.model->conversations().chat(chat.id)->session, bound) << c.name;
        EXPECT_TRUE(sheet.refreshed.isEmpty()) << c.name;
        if (c.outcome == O::Incomplete)
            EXPECT_EQ(f.model->toasts().front().detail, QStringLiteral("too many folders"));
    }
}

// Without a project to move to, the chats of the folder lose their binding, and their next
// message starts afresh; the chat's update time moves on.
TEST(WorkspaceFolders, WithoutATargetTheBindingIsCleared)
{
    ProductsFixture f(QStringLiteral("workspace-no-target"));
    const Project folder = f.project(QStringLiteral("studio"));
    const Product product = f.product(QStringLiteral("Studio"), {});
    const QUuid chat = f.model->conversations().createChat(product.id).id;
    f.model->conversations().setSession(binding(folder.id, folder.path), chat);
    // The clock moves between binding and rebinding, so the new update time can be told from the
    // earlier one.
    f.clockNow = kNow.addSecs(90);

    ScriptedNeighbours sheet;
    // The results are read right after this statement, so the rebinding has to be done when the
    // call returns.
    WorkspaceFolders(*f.model, sheet).rebindChatsAfterSplit(product.id, folder.id, std::nullopt);
    const std::optional<Chat> after = f.model->conversations().chat(chat);
    EXPECT_EQ(after->session, std::nullopt);
    EXPECT_EQ(after->updatedAt, kNow.addSecs(90));

    // A chat without a binding is left as it is.
    f.clockNow = kNow.addSecs(200);
    // The clock now stands at 200 seconds; a needless write would stamp that time in place of the
    // 90 seconds expected.
    f.model->conversations().clearSession(chat);
    EXPECT_EQ(f.model->conversations().chat(chat)->updatedAt, kNow.addSecs(90));
}

TEST(WorkspaceFoldersTexts, TablesAreComplete)
{
    // These are the table's keys, with %@ where the notices above show the folder's name. A notice
    // reworded in the code needs the same change here and in both tables.
    const QStringList keys = {
        QStringLiteral("“%@” was not listed completely, so its repositories were not connected. Try again later."),
        QStringLiteral("No repositories were found in “%@”, so it stays connected as it is."),
        QStringLiteral("A chat is still working in “%@”. Connect its repositories once that work has finished."),
    };
    // The expected list is empty, so a failure prints the very keys that lack a translation, with
    // the language.
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/workspacefolders_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace workspacetest
} // namespace orvane::test
