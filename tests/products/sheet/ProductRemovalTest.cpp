#include "products/sheet/ProductRemoval.h"

#include "../ProductsTestSupport.h"
#include "core/LaunchRepairs.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "engine/files/InstanceNames.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace removaltest {

const QString kFirstNote =
    QStringLiteral("Its chats leave the list. Undo brings them back, and so does adding the same folder again.");

Automation automationOf(const QUuid& productID, const QUuid& projectID)
{
    Automation a;
    a.id = QUuid::createUuid();
    a.productID = productID;
    a.projectID = projectID;
    a.name = QStringLiteral("nightly");
    a.createdAt = a.updatedAt = kNow;
    return a;
}

// The second paragraph comes only while an engine instance is at work for the product, in
// any of its folders, workspace or read-only: a live watchdog, no done result, and its worker
// busy or a task of the backlog in progress on it. A chat's session idle between turns keeps
// its watchdog alive without any task running.
TEST(ProductRemoval, TheNoteTellsOfWorkRunningOnlyWhileAnInstanceWorksForIt)
{
    enum class Work { Idle, Busy, ActiveTask, MergedTask };
    struct Case {
        const char* name;
        bool instance;
        bool watchdogAlive;
        std::optional<QString> done;
        ResourceAccess access;
        Work work;
        bool running;
    };
    const Case cases[] = {
        {"no instance", false, false, std::nullopt, ResourceAccess::Workspace, Work::Busy, false},
        {"a live instance whose worker is busy", true, true, std::nullopt, ResourceAccess::Workspace, Work::Busy, true},
        {"a busy instance in a folder it only reads", true, true, std::nullopt, ResourceAccess::Source, Work::Busy, true},
        {"a live instance running a task", true, true, std::nullopt, ResourceAccess::Workspace, Work::ActiveTask, true},
        {"a chat's session between turns", true, true, std::nullopt, ResourceAccess::Workspace, Work::Idle, false},
        {"a live instance whose task was merged", true, true, std::nullopt, ResourceAccess::Workspace, Work::MergedTask,
         false},
        {"a finished instance", true, true, QStringLiteral("success"), ResourceAccess::Workspace, Work::Busy, false},
        {"its watchdog gone", true, false, std::nullopt, ResourceAccess::Workspace, Work::Busy, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        ProductsFixture f(QStringLiteral("removal-note-%1").arg(n++));
        const Project app = f.project(QStringLiteral("app"));
        const Product product = f.product(QStringLiteral("Lantern"), {ProductsFixture::resource(app, c.access)});
        if (c.work == Work::ActiveTask || c.work == Work::MergedTask) {
            BacklogTask task = f.task(QStringLiteral("Lighter header"));
            task.productID = product.id;
            task.projectPath = app.path;
            task.dispatchedAt = kNow;
            task.state = c.work == Work::ActiveTask ? TaskState::Executing : TaskState::Merged;
            f.add(task);
        }
        if (c.instance) {
            SupervisorInstance instance;
            instance.slug = InstanceNames::instanceName(app.path);
            instance.projectPath = app.path;
            instance.watchdogAlive = c.watchdogAlive;
            instance.doneResult = c.done;
            instance.workerStatus = c.work == Work::Busy ? QStringLiteral("busy") : QStringLiteral("idle");
            SupervisorSnapshot snapshot;
            snapshot.instances.push_back(instance);
            f.model->setSnapshot(snapshot);
        }
        const QString expected = c.running ? kFirstNote + QStringLiteral("\n\nA task is working in it right now. It keeps "
                                                                         "working; bring the product back to see it.")
                                           : kFirstNote;
        EXPECT_EQ(ProductRemoval::note(*f.model, product), expected) << c.name;
    }
}

// Undo puts back the product as it was (pinned, its resources), shows it, and everything
// that points at it is there again: its chats, the open one, its entries, its automations.
// A second Undo finds nothing and changes nothing.
TEST(ProductRemoval, UndoBringsTheProductBackWithEverythingThatPointsAtIt)
{
    ProductsFixture f(QStringLiteral("removal-undo"));
    const Project app = f.project(QStringLiteral("app"));
    const Product other = f.product(QStringLiteral("Other"), {});
    Product product = f.product(QStringLiteral("Lantern"), {ProductsFixture::resource(app)});
    f.model->products().togglePinned(product.id);
    product = *f.model->products().product(product.id);
    ConversationStore& conversations = f.model->conversations();
    const QUuid first = conversations.createChat(product.id).id;
    const QUuid second = conversations.createChat(product.id).id;
    conversations.setOpenChat(second, product.id);
    conversations.postEvent(QStringLiteral("hello"), product.id, ConversationEntry::Tone::Neutral);
    const Automation automation = automationOf(product.id, app.id);
    f.model->automations().add(automation);
    f.model->navigation().navigate(Route::product(product.id));
    // As it is when removed (opening it marks when it was last opened).
    product = *f.model->products().product(product.id);

    const auto chatIDs = [&] {
        QList<QUuid> ids;
        for (const Chat& chat : conversations.chatsOfProduct(product.id, ConversationStore::IncludeAutomation::Yes))
            ids.append(chat.id);
        return ids;
    };
    const QList<QUuid> chatsBefore = chatIDs();
    const QList<ConversationEntry> entriesBefore = conversations.entriesOfProduct(product.id);
    ASSERT_EQ(chatsBefore.size(), 2);
    ASSERT_EQ(entriesBefore.size(), 1);

    ProductRemoval::remove(*f.model, product.id);
    EXPECT_EQ(f.model->route(), Route::product(other.id));
    ASSERT_EQ(f.model->toasts().size(), 1);
    const ToastAction undo = f.model->toasts().front().actions.front();

    // Removal itself leaves them where they are.
    EXPECT_EQ(chatIDs(), chatsBefore);
    EXPECT_EQ(f.model->automations().automationsOfProduct(product.id).size(), 1u);

    f.clockNow = kNow.addSecs(60);
    undo.perform();
    // Shown again, so opened again now.
    product.lastOpenedAt = kNow.addSecs(60);
    EXPECT_EQ(f.model->products().product(product.id), product);
    EXPECT_TRUE(f.model->products().removed().empty());
    EXPECT_EQ(f.model->products().orderedProducts().front().id, product.id) << "still pinned first";
    EXPECT_EQ(f.model->route(), Route::product(product.id));
    EXPECT_EQ(chatIDs(), chatsBefore);
    EXPECT_EQ(conversations.openChatIDOfProduct(product.id), second);
    EXPECT_EQ(conversations.entriesOfProduct(product.id), entriesBefore);
    ASSERT_EQ(f.model->automations().automationsOfProduct(product.id).size(), 1u);
    EXPECT_EQ(f.model->automations().automationsOfProduct(product.id).front().id, automation.id);
    EXPECT_NE(first, second);

    f.model->navigation().navigate(Route::of(Route::Kind::Skills));
    const std::vector<Product> listed = f.model->products().products();
    undo.perform();
    EXPECT_EQ(f.model->route(), Route::of(Route::Kind::Skills));
    EXPECT_EQ(f.model->products().products(), listed);
}

// One product holding the folders of two removed ones takes the chats of both and answers
// their sum; both records are forgotten and their automations re-pointed, also for one with
// no chat. A removed product of web sites alone is never handed over.
TEST(ProductRemoval, TheHandOverMovesTheChatsOfEveryRemovedProductSharingAFolder)
{
    ProductsFixture f(QStringLiteral("removal-handover"));
    const Project app = f.project(QStringLiteral("app"));
    const Project docs = f.project(QStringLiteral("docs"));
    ProductResource site;
    site.id = QUuid::createUuid();
    site.name = QStringLiteral("site");
    site.kind = ResourceKind::Website;
    site.urlString = QStringLiteral("https://example.org");
    const Product a = f.product(QStringLiteral("A"), {ProductsFixture::resource(app)});
    const Product b = f.product(QStringLiteral("B"), {ProductsFixture::resource(docs, ResourceAccess::Source)});
    const Product web = f.product(QStringLiteral("Web"), {site});
    ConversationStore& conversations = f.model->conversations();
    conversations.createChat(a.id);
    conversations.createChat(a.id);
    conversations.createChat(web.id);
    f.model->automations().add(automationOf(b.id, docs.id));
    for (const Product& p : {a, b, web})
        f.model->products().removeProduct(p.id, kNow);

    const Product holder =
        f.product(QStringLiteral("Holder"), {ProductsFixture::resource(app), ProductsFixture::resource(docs), site});
    EXPECT_EQ(ProductRemoval::restoreRemovedChats(*f.model, holder), 2);
    EXPECT_EQ(conversations.chatsOfProduct(holder.id, ConversationStore::IncludeAutomation::Yes).size(), 2);
    ASSERT_EQ(f.model->automations().automationsOfProduct(holder.id).size(), 1u);
    ASSERT_EQ(f.model->products().removed().size(), 1u);
    EXPECT_EQ(f.model->products().removed().front().product.id, web.id);
    EXPECT_EQ(ProductRemoval::restoreRemovedChats(*f.model, holder), 0) << "nothing is left to hand over";
}

// The 30 days are strict: a removal exactly 2,592,000 s before the launch stays for Undo or
// a hand-over, one a second earlier goes with its chats and entries.
TEST(ProductRemoval, ALaunchPurgesOnlyWhatWasRemovedMoreThanThirtyDaysAgo)
{
    ProductsFixture f(QStringLiteral("removal-purge"));
    const Product kept = f.product(QStringLiteral("Kept"), {});
    const Product purged = f.product(QStringLiteral("Purged"), {});
    ConversationStore& conversations = f.model->conversations();
    for (const Product& p : {kept, purged}) {
        conversations.createChat(p.id);
        conversations.postEvent(QStringLiteral("hello"), p.id, ConversationEntry::Tone::Neutral);
    }
    f.model->products().removeProduct(kept.id, kNow.addSecs(-2592000));
    f.model->products().removeProduct(purged.id, kNow.addSecs(-2592001));

    LaunchRepairs(*f.model, f.stateFolder).run();
    ASSERT_EQ(f.model->products().removed().size(), 1u);
    EXPECT_EQ(f.model->products().removed().front().product.id, kept.id);
    EXPECT_EQ(conversations.chatsOfProduct(kept.id, ConversationStore::IncludeAutomation::Yes).size(), 1);
    EXPECT_EQ(conversations.entriesOfProduct(kept.id).size(), 1);
    EXPECT_TRUE(conversations.chatsOfProduct(purged.id, ConversationStore::IncludeAutomation::Yes).isEmpty());
    EXPECT_TRUE(conversations.entriesOfProduct(purged.id).isEmpty());
}

} // namespace removaltest
} // namespace orvane::test
