/*
 * Drives a ProductInspector against scripted neighbours, so a test decides when a read, a diff or
 * a folder scan ends and what it brings. The usual path is to create a product, route the model to
 * it and call setOnScreen(true); the read this asks for waits in neighbours.inspections until
 * answerInspection hands over a snapshot. The tests then look at what the inspector made of it:
 * loading state, file total, selection, diff text and visible sections. Follow-up reads need the
 * event loop to turn, so a test has to spin or wait before it counts them.
 */
#include "InspectorTestSupport.h"

#include "core/Route.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/inspector/ProductInspector.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

using Section = ProductInspector::Section;

// Members are built in declaration order and destroyed in reverse. The inspector is handed the
// model and the neighbours, so both have to be declared before it and outlive it.
class ProductInspectorTest : public ::testing::Test {
protected:
    ProductInspectorTest()
        : app(QStringLiteral("inspector"))
        , model(*app.model)
        , inspector(model, neighbours)
    {
        // With the default pause, a follow-up read would take four seconds to start; with zero it
        // needs only a turn of the event loop.
        inspector.setReadPause(0);
    }

    Product product(const QString& name, const std::vector<ProductResource>& resources = {})
    {
        return model.products().createProduct(name, resources, {});
    }
    // Turns the event loop over the zero-length pauses a few times, without waiting.
    static void spin()
    {
        // Five turns rather than one leave room for a chain of events, such as a timer that posts
        // further work. Checks that nothing was started depend on this: without turning the loop
        // they would pass whatever the inspector had scheduled.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Waits until at least n reads are open at once. Answered reads leave the list, so after one
    // answer a wait for 1 means that the follow-up read has been asked. The running total is in
    // inspectionsAsked, which answers do not lower.
    bool waitForInspections(qsizetype n)
    {
        return waitFor("the next read", [&] { return neighbours.inspections.size() >= static_cast<size_t>(n); });
    }

    SheetModel app;
    AppModel& model;
    ScriptedInspectorNeighbours neighbours;
    ProductInspector inspector;
};

// Reads follow each other: the next starts only after the last one ended, replaces the
// picture in place, and a new product or chat resets it and drops what the old read brings.
TEST_F(ProductInspectorTest, ReadsNeverOverlapAndOnlyANewProductOrChatResets)
{
    const QString folder = makeRepository(makeTempDir(QStringLiteral("one")) + QStringLiteral("/app"), true);
    const Product a = product(QStringLiteral("A"), {folderResource(model, folder, QStringLiteral("app"))});
    const Product b = product(QStringLiteral("B"));
    model.setRoute(Route::product(a.id));
    inspector.setOnScreen(true);
    // With no chat open, the key is the product's id in upper case without braces, followed by
    // ":new". Once a chat is open the key ends with the chat's id instead, as checked further
    // down.
    EXPECT_EQ(inspector.loadKey(), a.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(":new"));
    // The event loop has not turned since setOnScreen, so the first read is asked within that call
    // and not after a pause.
    ASSERT_EQ(neighbours.inspections.size(), 1u);
    spin();
    EXPECT_EQ(neighbours.inspectionsAsked, 1) << "a read started while one was under way";
    EXPECT_TRUE(inspector.loading());

    // The snapshot lists one changed file, so the total becomes 1, and loading ends within the
    // same call.
    neighbours.answerInspection(snapshotOf(folder, {QStringLiteral("a.txt")}));
    EXPECT_FALSE(inspector.loading());
    EXPECT_EQ(inspector.changedFileTotal(), 1);
    ASSERT_TRUE(waitForInspections(1));
    EXPECT_EQ(neighbours.inspectionsAsked, 2);
    // A later read with nothing changed: the picture is replaced, without going back to loading.
    neighbours.answerInspection(snapshotOf(folder, {}));
    EXPECT_FALSE(inspector.loading());
    EXPECT_EQ(inspector.changedFileTotal(), 0);

    // This read for A stays open across the change of route. Two are open afterwards: A's, which
    // is first in the list and so answered first, and B's, asked at once without waiting for A's
    // to end.
    ASSERT_TRUE(waitForInspections(1));
    model.setRoute(Route::product(b.id));
    EXPECT_TRUE(inspector.loading());
    ASSERT_EQ(neighbours.inspections.size(), 2u);
    // The read for A arrives late: dropped.
    neighbours.answerInspection(snapshotOf(folder, {QStringLiteral("late.txt")}));
    // The late snapshot holds one file, so a total of 1 here would mean that A's result had
    // reached B. Loading stays on because B's own read is still open.
    EXPECT_EQ(inspector.changedFileTotal(), 0);
    EXPECT_TRUE(inspector.loading());
    neighbours.answerInspection(ChatInspectorSnapshot::empty());
    EXPECT_FALSE(inspector.loading());

    const Chat chat = model.conversations().createChat(b.id);
    // The product stays the same, yet opening a chat changes the load key, and that is enough to
    // start loading afresh.
    model.conversations().setOpenChat(chat.id, b.id);
    EXPECT_TRUE(inspector.loadKey().endsWith(chat.id.toString(QUuid::WithoutBraces).toUpper()));
    EXPECT_TRUE(inspector.loading());
    ASSERT_FALSE(neighbours.inspections.empty());
    // The last entry is the newest request, and it has to carry the chat as well as the product.
    EXPECT_EQ(neighbours.inspections.back().chatID, chat.id);
}

// Each read asks about the product as it is now: a folder connected meanwhile is in the next
// read, and a product removed while shown ends the reads.
TEST_F(ProductInspectorTest, EachReadLooksTheProductUpAgain)
{
    const QString root = makeTempDir(QStringLiteral("again"));
    const Product p = product(QStringLiteral("P"), {folderResource(model, makeFolder(root + QStringLiteral("/one")), u"one"_s)});
    model.setRoute(Route::product(p.id));
    inspector.setOnScreen(true);
    ASSERT_EQ(neighbours.inspections.size(), 1u);
    // The first request went out with one folder. The second folder is added while that read is
    // open, and shows up in the follow-up read, which carries two.
    EXPECT_EQ(neighbours.inspections.front().product.resources.size(), 1u);

    model.products().addResource(folderResource(model, makeFolder(root + QStringLiteral("/two")), u"two"_s), p.id);
    neighbours.answerInspection(ChatInspectorSnapshot::empty());
    ASSERT_TRUE(waitForInspections(1));
    EXPECT_EQ(neighbours.inspections.front().product.resources.size(), 2u);

    // Removed while the second read is open. The route is not changed, but the lookup no longer
    // finds the product, so the answer leads to no third read and routedProduct() is empty.
    model.products().removeProduct(p.id, kNow);
    neighbours.answerInspection(ChatInspectorSnapshot::empty());
    spin();
    EXPECT_TRUE(neighbours.inspections.empty());
    EXPECT_FALSE(inspector.routedProduct().has_value());
}

TEST_F(ProductInspectorTest, ReadsPauseFourSecondsAndStopOffScreen)
{
    // The fixture's inspector has had its pause set to zero, so the default has to be read from a
    // new one. It shares the neighbours and is never put on screen, so the check for no reads
    // below covers both inspectors.
    ProductInspector fresh(model, neighbours);
    EXPECT_EQ(fresh.readPause(), ProductInspector::kReadPauseMs);
    EXPECT_EQ(ProductInspector::kReadPauseMs, 4000);

    const Product p = product(QStringLiteral("P"));
    model.setRoute(Route::product(p.id));
    EXPECT_TRUE(neighbours.inspections.empty()) << "read while off screen";
    inspector.setOnScreen(true);
    ASSERT_EQ(neighbours.inspections.size(), 1u);
    inspector.setOnScreen(false);
    // Leaving the screen drops the open read: the snapshot's one file never reaches the total. A
    // window that is merely out of sight behaves differently, as its open read still lands.
    neighbours.answerInspection(snapshotOf(QStringLiteral("/x"), {QStringLiteral("f")}));
    spin();
    EXPECT_EQ(inspector.changedFileTotal(), 0);
    EXPECT_TRUE(neighbours.inspections.empty());

    // Not a product: nothing is read.
    model.setRoute(Route::of(Route::Kind::Products));
    // Being on screen is not enough to start a read; the route has to name a product too.
    inspector.setOnScreen(true);
    spin();
    EXPECT_TRUE(neighbours.inspections.empty());
}

// A window out of sight (minimised or hidden) pauses the reads and keeps the state: the read
// under way still lands, none follows, and coming back reads at once without a reset. A new
// product meanwhile resets as ever and is read on return.
TEST_F(ProductInspectorTest, AWindowOutOfSightPausesTheReadsAndKeepsTheState)
{
    const Product p = product(u"P"_s);
    const Product q = product(u"Q"_s);
    model.setRoute(Route::product(p.id));
    inspector.setOnScreen(true);
    const ChatInspectorSnapshot snap = snapshotOf(u"/work/app"_s, {u"a.txt"_s});
    neighbours.answerInspection(snap);
    // The second read is open from here on, and it is the one that ends while the window is out of
    // sight.
    ASSERT_TRUE(waitForInspections(1));
    inspector.setSelectedChange(ProductInspector::SelectedChange{snap.projects[0], snap.projects[0].changes[0]});

    inspector.setWindowSeen(false);
    EXPECT_TRUE(inspector.onScreen());
    // onScreen() keeps what setOnScreen was told, while reading() also depends on the window being
    // seen.
    EXPECT_FALSE(inspector.reading());
    neighbours.answerInspection(snapshotOf(u"/work/app"_s, {u"a.txt"_s, u"b.txt"_s}));
    spin();
    EXPECT_EQ(inspector.changedFileTotal(), 2) << "the read under way lands";
    EXPECT_TRUE(neighbours.inspections.empty()) << "a read started out of sight";
    // The two are the first read and the one that was open when the window went out of sight.
    EXPECT_EQ(neighbours.inspectionsAsked, 2);

    inspector.setWindowSeen(true);
    // No turn of the event loop lies between, so the return itself asks for the read and does not
    // wait for a pause.
    EXPECT_EQ(neighbours.inspections.size(), 1u) << "coming back reads at once";
    EXPECT_TRUE(inspector.selectedChange().has_value()) << "coming back is no reset";
    EXPECT_FALSE(inspector.loading());
    EXPECT_EQ(inspector.changedFileTotal(), 2);

    // Gone out of sight during a read and back before it ends: still one read at a time.
    inspector.setWindowSeen(false);
    // The read asked on the first return is still open, so this return must not add another. The
    // count has to stay 1 even after the loop has turned.
    inspector.setWindowSeen(true);
    spin();
    EXPECT_EQ(neighbours.inspections.size(), 1u) << "reads overlap";
    neighbours.answerInspection(snap);
    ASSERT_TRUE(waitForInspections(1));

    // Another product while out of sight: reset now, read on return.
    inspector.setWindowSeen(false);
    // Ends the open read before the route changes, so that the list is empty and a read found in
    // it later can only be for the new product.
    neighbours.answerInspection(snap);
    model.setRoute(Route::product(q.id));
    EXPECT_FALSE(inspector.selectedChange().has_value());
    // Loading is on although no read is open: the reset happens with the route, and the read that
    // will end it waits for the window to be seen.
    EXPECT_TRUE(inspector.loading());
    spin();
    EXPECT_TRUE(neighbours.inspections.empty());
    inspector.setWindowSeen(true);
    ASSERT_EQ(neighbours.inspections.size(), 1u);
    EXPECT_EQ(neighbours.inspections.front().product.id, q.id);
}

// Only the diff of the selection still open is shown; closing it empties the text at once.
TEST_F(ProductInspectorTest, OnlyTheNewestSelectionsDiffIsShown)
{
    const Product p = product(QStringLiteral("P"));
    model.setRoute(Route::product(p.id));
    inspector.setOnScreen(true);
    const ChatInspectorSnapshot snap = snapshotOf(QStringLiteral("/work/app"), {u"a.txt"_s, u"b.txt"_s});
    neighbours.answerInspection(snap);
    // Selects a file of the snapshot by its index, 0 for a.txt and 1 for b.txt. The diff stays
    // open until answerDiff is called with that file's name.
    const auto select = [&](int i) {
        inspector.setSelectedChange(ProductInspector::SelectedChange{snap.projects[0], snap.projects[0].changes[size_t(i)]});
    };

    select(0);
    EXPECT_TRUE(inspector.loadingDiff());
    // The key joins the project's path and the file's path with a null character. No path can
    // contain one, so two different pairs cannot give the same key.
    EXPECT_EQ(*inspector.diffKey(), QStringLiteral("/work/app") + QChar(u'\0') + QStringLiteral("a.txt"));
    select(1);
    // The request for a.txt is still open after the selection has moved on. Its answer must
    // neither fill the text nor end the loading, which now belongs to b.txt.
    ASSERT_TRUE(neighbours.answerDiff(u"a.txt"_s, u"diff of a"_s));
    EXPECT_TRUE(inspector.diffText().isEmpty());
    EXPECT_TRUE(inspector.loadingDiff());
    ASSERT_TRUE(neighbours.answerDiff(u"b.txt"_s, u"diff of b"_s));
    EXPECT_EQ(inspector.diffText(), u"diff of b"_s);
    EXPECT_FALSE(inspector.loadingDiff());

    // Asks for a.txt once more and closes the viewer before the answer comes. The text has to be
    // empty straight away and stay so when the late diff arrives.
    select(0);
    inspector.setSelectedChange(std::nullopt);
    EXPECT_FALSE(inspector.loadingDiff());
    EXPECT_TRUE(inspector.diffText().isEmpty());
    ASSERT_TRUE(neighbours.answerDiff(u"a.txt"_s, u"late"_s));
    EXPECT_TRUE(inspector.diffText().isEmpty());

    // Another product closes the viewer.
    select(1);
    const Product q = product(QStringLiteral("Q"));
    model.setRoute(Route::product(q.id));
    EXPECT_FALSE(inspector.selectedChange().has_value());
    EXPECT_FALSE(inspector.loadingDiff());
}

TEST_F(ProductInspectorTest, SectionsFollowTheirRules)
{
    const Product p = product(QStringLiteral("P"));
    model.setRoute(Route::product(p.id));
    inspector.setOnScreen(true);
    // Asks about the sections in a fixed order and keeps those that show, so the expected lists
    // have to be written in this order too.
    const auto shown = [&] {
        std::vector<Section> out;
        for (Section s : {Section::PipelineRun, Section::Resources, Section::Changes, Section::Verification,
                          Section::Reports, Section::Instructions, Section::Skills})
            if (inspector.shows(s))
                out.push_back(s);
        return out;
    };
    // No read has been answered yet and the product is bare, so these two sections depend on
    // neither.
    EXPECT_EQ(shown(), (std::vector<Section>{Section::Resources, Section::Skills}));

    // Spaces alone do not count as text. The brief set next is enough to show the section, with
    // the summary still blank.
    model.products().setSummary(QStringLiteral("   "), p.id);
    EXPECT_FALSE(inspector.shows(Section::Instructions));
    model.products().setBrief(QStringLiteral("Ship it"), p.id);
    EXPECT_TRUE(inspector.shows(Section::Instructions));

    ChatInspectorSnapshot snap = snapshotOf(u"/w"_s, {u"f"_s});
    // Evidence that is present but blank does not show the section. Further down a Pass status
    // does, with the list of criteria still empty.
    snap.evidence = Evidence{};
    neighbours.answerInspection(snap);
    EXPECT_TRUE(inspector.shows(Section::Changes));
    EXPECT_FALSE(inspector.shows(Section::Verification)) << "unknown status and no criteria";
    ASSERT_TRUE(waitForInspections(1));
    snap.evidence->overallStatus = CriterionStatus::Pass;
    neighbours.answerInspection(snap);
    EXPECT_TRUE(inspector.shows(Section::Verification));

    const Chat chat = model.conversations().createChat(p.id);
    model.conversations().setOpenChat(chat.id, p.id);
    EXPECT_FALSE(inspector.shows(Section::PipelineRun)) << "no runs are kept: no run to show";
    ChatSessionBinding binding;
    // The reports hang on the Claude session's id and not on the binding as such: with a project
    // path alone the section stays hidden, and adding the id shows it.
    binding.projectPath = u"/w"_s;
    model.conversations().setSession(binding, chat.id);
    EXPECT_FALSE(inspector.shows(Section::Reports)) << "a session without a Claude session";
    binding.claudeSessionID = u"s-1"_s;
    model.conversations().setSession(binding, chat.id);
    EXPECT_TRUE(inspector.shows(Section::Reports));
}

// The product's folders are scanned one after the other; only folders of repositories are kept.
TEST_F(ProductInspectorTest, WorkspaceFoldersAreScannedInTurnAndOnlyContainersKept)
{
    const QString root = makeTempDir(QStringLiteral("scan"));
    const QString one = makeFolder(root + u"/one"_s);
    const QString two = makeFolder(root + u"/two"_s);
    ProductResource site;
    site.id = QUuid::createUuid();
    site.name = u"site"_s;
    // A website has no folder to scan. It stands between the two folders, so the inspector has to
    // pass over it to reach the second.
    site.kind = ResourceKind::Website;
    const ProductResource first = folderResource(model, one, u"one"_s);
    const ProductResource second = folderResource(model, two, u"two"_s, ResourceKind::Folder);
    const Product p = product(u"P"_s, {first, site, second});
    model.setRoute(Route::product(p.id));
    inspector.setOnScreen(true);
    // The product has two folders, yet one scan is open: the second is asked only when the first
    // has been answered.
    ASSERT_EQ(neighbours.scans.pending.size(), 1u);
    ASSERT_TRUE(neighbours.scans.answerItself(one));
    ASSERT_EQ(neighbours.scans.pending.size(), 1u);
    EXPECT_EQ(neighbours.scans.pending.front().path, two);
    // A folder with two repositories, a and b, is a container and is kept. The result is stored
    // under the resource's id and not its path, and the first folder leaves no entry, hence the
    // size of 1.
    const FolderConnection container{two, {{u"a"_s, two + u"/a"_s}, {u"b"_s, two + u"/b"_s}}, true,
                                     WorkspaceScan::Kind::Container, {}};
    ASSERT_TRUE(neighbours.scans.answer(two, container));
    ASSERT_EQ(inspector.workspaceFolders().size(), 1);
    EXPECT_EQ(inspector.workspaceFolders().value(second.id), container);
}

} // namespace
} // namespace orvane::test
