/*
 * Drives the real sidebar view over a model built for each test, using the mouse, the keyboard and
 * store calls, and reads the result back from its widgets. Each test builds one Sidebar, changes
 * the model, route, snapshot or update state, and then checks the groups, rows or foot. Many tests
 * compare a group's sync count or a widget's identity before and after a change, to show what was
 * left alone as well as what was redrawn. New rows and layout may arrive on later turns of the
 * event loop, so such checks wait first, while checks on the current turn must come before any
 * wait.
 */
#include "AppTestSupport.h"

#include "app/ShellState.h"
#include "app/UpdateController.h"
#include "app/root/ShellLabel.h"
#include "app/sidebar/ProductGroupView.h"
#include "app/sidebar/ProductRow.h"
#include "app/sidebar/SidebarFoot.h"
#include "app/sidebar/SidebarParts.h"
#include "app/sidebar/SidebarView.h"
#include "core/Navigation.h"
#include "kit/Buttons.h"
#include "model/chat/ChatSessionBinding.h"
#include "model/run/Automation.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QFile>
#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;
using app::SidebarView;

namespace {

// Member order matters here: members are built from top to bottom and destroyed in reverse. The
// view comes last, so it goes away while the model, shell state and update controller it was given
// still exist.
struct Sidebar {
    // The rows and buttons under test open these places.
    test::StandInSurfaces surfaces;
    test::AppModelFixture fixture;
    // Bound to the fixture's model, so it has to be declared after the fixture and is valid only
    // as long as the fixture is.
    AppModel& model = *fixture.model;
    app::ShellState shell;
    test::NoWorkInFlight idle;
    app::UpdateController updates{idle};
    std::unique_ptr<SidebarView> view;

    explicit Sidebar(const QString& name)
        : fixture(name)
    {
        // The folded state is stored in the user defaults and outlives a view. Without this
        // removal, a fold left behind by an earlier test would make the new view start with no
        // groups at all. It must happen before the view is built, since a new view takes its state
        // from there.
        AppSettingsStore::userDefaults()->remove(SidebarView::kCollapsedKey);
        view = std::make_unique<SidebarView>(model, shell, &updates);
        view->resize(260, 800);
        // The view has to be shown because later checks ask for isVisible, keyboard focus and an
        // active window, none of which a hidden widget can give.
        view->show();
    }
    QUuid product(const QString& name) { return model.products().createProduct(name, {}, {}).id; }
    QUuid chat(const QUuid& productID, const QString& title)
    {
        // The chat is created first and titled afterwards, so one call here makes two changes in
        // the conversation store. Tests that count syncs take their first count after this setup.
        const QUuid id = model.conversations().createChat(productID).id;
        model.conversations().renameChat(id, title);
        return id;
    }
};

// Every group and every shown row has its place: each below the one before, none on
// another, none without height.
bool laidOutInOrder(const SidebarView& view)
{
    // Starting at -1 lets the first group sit at y 0. QRect::bottom() is y + height - 1, so a
    // group at y 0 with height 30 has bottom 29, and a neighbour touching it at y 30 passes while
    // one at y 29 fails.
    int groupBottom = -1;
    for (const app::ProductGroupView* group : view.groups()) {
        if (group->height() <= 0 || group->y() <= groupBottom)
            return false;
        groupBottom = group->geometry().bottom();
        // Row positions are measured inside their group, so the running bottom starts again at
        // each product row instead of carrying over from the previous group.
        int rowBottom = group->productRow()->geometry().bottom();
        for (const QUuid& id : group->shownChatIDs()) {
            const kit::RowButton* row = group->chatRow(id);
            // The last test keeps the row inside its group: in a group 100 high, a row's bottom
            // may be 99 at most. A missing or hidden row fails as well, so an id listed as shown
            // must have a real, visible widget.
            if (!row || !row->isVisible() || row->height() <= 0 || row->y() <= rowBottom
                || row->geometry().bottom() >= group->height())
                return false;
            rowBottom = row->geometry().bottom();
        }
    }
    return true;
}

// Gives the product names in the order the groups stand. It reads the full text of each label, not
// the shortened form painted in a narrow column, and expects each product row to have a label
// named "name".
QStringList groupNames(const SidebarView& view)
{
    QStringList names;
    for (app::ProductGroupView* group : view.groups())
        names.append(group->productRow()->findChild<app::ShellLabel*>(QStringLiteral("name"))->text());
    return names;
}

TEST(SidebarView, HeaderSkillsAndSearchFollowTheRoute)
{
    Sidebar s(QStringLiteral("sidebar-header"));
    SidebarView& view = *s.view;
    EXPECT_TRUE(view.header()->isSelected());
    EXPECT_FALSE(view.skillsRow()->isSelected());
    QTest::mouseClick(view.skillsRow(), Qt::LeftButton);
    EXPECT_EQ(s.model.route(), Route::of(Route::Kind::Skills));
    EXPECT_FALSE(view.header()->isSelected());
    EXPECT_TRUE(view.skillsRow()->isSelected());
    // A product's route belongs to neither plate, so both must be off. It also leaves the products
    // route, which makes the click on the header below a real change of route.
    s.model.navigation().navigate(Route::product(s.product(QStringLiteral("P"))));
    EXPECT_FALSE(view.header()->isSelected());
    EXPECT_FALSE(view.skillsRow()->isSelected());
    QTest::mouseClick(view.header(), Qt::LeftButton);
    EXPECT_EQ(s.model.route(), Route::of(Route::Kind::Products));

    // Search and the add button don't navigate. Their effect is read from the shell state, as a
    // presented search and as the sheet to open.
    QTest::mouseClick(view.searchField(), Qt::LeftButton);
    EXPECT_TRUE(s.shell.searchPresented());
    QTest::mouseClick(view.addButton(), Qt::LeftButton);
    EXPECT_EQ(s.shell.productSheet(), ProductSheetMode::newProduct());
}

// A screen reader hears each of the sidebar's plates by what it is for or what it shows, and
// the search plate the keyboard reached is ringed in the accent colour.
TEST(SidebarView, ThePlatesAreNamedAndTheKeyboardsFocusIsRinged)
{
    // The appearance is set on the shared theme before the view is built, because the ring's pixel
    // is compared with the light variant of the accent colour further down.
    kit::Theme::shared().setAppearance(AppAppearance::Light);
    Sidebar s(QStringLiteral("sidebar-access"));
    SidebarView& view = *s.view;
    const auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    EXPECT_EQ(name(view.header()), QStringLiteral("All products"));
    // Only the part of the name before the first ", " is compared, so whatever follows it in the
    // accessible name is left open by this check.
    EXPECT_EQ(name(view.searchField()).section(QStringLiteral(", "), 0, 0), QStringLiteral("Find a product or chat"));
    EXPECT_EQ(name(view.foldToggle()), QStringLiteral("Products"));
    EXPECT_EQ(name(view.addButton()), QStringLiteral("Add a product (Ctrl+Shift+N)"));

    view.activateWindow();
    // A widget reports hasFocus() only in the active window, so the test stops here if the window
    // can't be activated, before the focus checks could mislead.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.window()));
    app::SearchField* search = view.searchField();
    // The focus reason is what counts: focus given with the Tab reason shows the ring, while the
    // mouse click at the end of the test leaves the same field without one.
    search->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(search->hasFocus());
    EXPECT_TRUE(search->keyboardFocus().showsRing());
    // Samples one pixel in from the left edge, halfway down, where the ring runs along the
    // straight side and clear of the corners. For a field 32 high that is the point (1, 16).
    EXPECT_EQ(search->grab().toImage().pixelColor(QPoint(1, search->height() / 2)), kit::colors::accent().light);
    QTest::mouseClick(view.foldToggle(), Qt::LeftButton);
    QTest::mouseClick(search, Qt::LeftButton);
    EXPECT_FALSE(search->keyboardFocus().showsRing());
}

TEST(SidebarView, ProductsInSidebarOrderKeptByIdAndFoldingPersists)
{
    Sidebar s(QStringLiteral("sidebar-order"));
    const QUuid a = s.product(QStringLiteral("Alpha"));
    const QUuid b = s.product(QStringLiteral("Beta <i>x</i>"));
    s.product(QStringLiteral("Gamma"));
    EXPECT_EQ(groupNames(*s.view), (QStringList{"Alpha", "Beta <i>x</i>", "Gamma"}));
    // A QPointer turns null when its widget is destroyed. If pinning rebuilt the group, the later
    // comparison would be between a new widget and null and would fail, even if the new one landed
    // at the same address.
    QPointer<app::ProductGroupView> alpha = s.view->group(a);
    s.model.products().togglePinned(b);
    EXPECT_EQ(groupNames(*s.view), (QStringList{"Beta <i>x</i>", "Alpha", "Gamma"}));
    EXPECT_EQ(s.view->group(a), alpha.data());

    QTest::mouseClick(s.view->foldToggle(), Qt::LeftButton);
    // Folding takes the groups out of groups() altogether, so code that looks up a group while the
    // list is folded can't count on finding one.
    EXPECT_TRUE(s.view->groups().isEmpty());
    // A new sidebar (a relaunch) starts folded.
    SidebarView again(s.model, s.shell, nullptr);
    // The second view shares the model but not the first view's widgets, so it can only know of
    // the fold through the stored setting. It is also built without an update controller, which
    // the view has to accept.
    EXPECT_TRUE(again.productsCollapsed());
    EXPECT_TRUE(again.groups().isEmpty());
    QTest::mouseClick(s.view->foldToggle(), Qt::LeftButton);
    EXPECT_EQ(s.view->groups().size(), 3);
    // The click unfolded the first view and must have reached the stored setting too. A missing
    // key also reads as false, so the check allows either a stored false or a removed key.
    EXPECT_FALSE(AppSettingsStore::userDefaults()->value(SidebarView::kCollapsedKey).toBool());
}

TEST(SidebarView, ChatRowsKeptAcrossARefreshAndTheMoreRow)
{
    Sidebar s(QStringLiteral("sidebar-rows"));
    const QUuid p = s.product(QStringLiteral("P"));
    QList<QUuid> ids;
    for (int i = 0; i < 7; ++i)
        ids.append(s.chat(p, QStringLiteral("Chat %1 <b>&</b>").arg(i + 1)));
    app::ProductGroupView* group = s.view->group(p);
    ASSERT_NE(group, nullptr);
    // Seven new chats in one turn make more rows than a turn allows.
    ASSERT_TRUE(test::waitFor("the rows of the chats", [&] { return !group->rowsPending(); }));
    // Five of the seven chats are shown while the group is folded, which leaves 7 - 5 = 2 for the
    // tooltip of the more button.
    EXPECT_EQ(group->shownChatIDs().size(), 5);
    ASSERT_TRUE(group->moreButton()->isVisibleTo(group));
    EXPECT_EQ(group->moreButton()->toolTip(), QStringLiteral("2 more in this product"));

    const QUuid shown = group->shownChatIDs().first();
    // The row is held through a rename and then through a snapshot set again unchanged. Both
    // refresh paths have to update the label inside the existing row, as a replaced row would
    // leave this pointer null.
    QPointer<kit::RowButton> row = group->chatRow(shown);
    s.model.conversations().renameChat(shown, QStringLiteral("Renamed"));
    s.model.setSnapshot(s.model.snapshot());
    EXPECT_EQ(group->chatRow(shown), row.data());
    EXPECT_EQ(row->findChild<app::ShellLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Renamed"));

    QTest::mouseClick(group->moreButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor("the rows shown for more", [&] { return !group->rowsPending(); }));
    // With all seven shown, each id in the list has a row. The click on ids[2] below depends on
    // that, since while the group is folded that chat could be one of the two without a widget.
    EXPECT_EQ(group->shownChatIDs().size(), 7);
    EXPECT_EQ(group->moreButton()->toolTip(), QStringLiteral("Fold the older threads away"));
    EXPECT_EQ(group->chatRow(shown), row.data());

    // Opening a chat selects its row on the product's route only.
    QTest::mouseClick(group->chatRow(ids[2]), Qt::LeftButton);
    EXPECT_EQ(s.model.route(), Route::product(p));
    EXPECT_TRUE(group->chatRow(ids[2])->isSelected());
    s.model.navigation().navigate(Route::of(Route::Kind::Skills));
    EXPECT_FALSE(group->chatRow(ids[2])->isSelected());
}

// A product's group draws itself again only for its own product's chats.
TEST(SidebarView, AGroupSyncsOnlyForItsOwnProductsChats)
{
    Sidebar s(QStringLiteral("sidebar-own-chats"));
    const QUuid p = s.product(QStringLiteral("P"));
    const QUuid q = s.product(QStringLiteral("Q"));
    const QUuid inP = s.chat(p, QStringLiteral("In P"));
    const QUuid inQ = s.chat(q, QStringLiteral("In Q"));
    app::ProductGroupView* group = s.view->group(p);
    ASSERT_NE(group, nullptr);
    ConversationStore& conversations = s.model.conversations();

    // The count is taken after the setup, whose own changes sync the groups. No event loop runs
    // between the changes and the checks, so the syncs asserted here must happen inside the store
    // calls themselves.
    const int before = group->syncCount();
    // Four different kinds of change in Q follow one another: a title, a pin, a new chat and the
    // open chat. One unchanged count for P at the end covers them all.
    conversations.renameChat(inQ, QStringLiteral("Renamed in Q"));
    conversations.togglePinned(inQ);
    conversations.createChat(q);
    conversations.setOpenChat(inQ, q);
    EXPECT_EQ(group->syncCount(), before);

    conversations.renameChat(inP, QStringLiteral("Renamed in P"));
    // Only asks for more syncs than before, not for an exact number, so a change may lead to
    // several syncs without breaking the test.
    EXPECT_GT(group->syncCount(), before);
    EXPECT_EQ(group->chatRow(inP)->findChild<app::ShellLabel*>(QStringLiteral("title"))->text(),
              QStringLiteral("Renamed in P"));
}

// A step of the route draws again only the group of the product it leaves: the places between
// are no product's. (Opening a product marks it opened, which every group reads.)
TEST(SidebarView, AGroupSyncsOnlyForARouteThatLeavesItsProduct)
{
    Sidebar s(QStringLiteral("sidebar-own-route"));
    const QUuid p = s.product(QStringLiteral("P"));
    const QUuid q = s.product(QStringLiteral("Q"));
    s.chat(p, QStringLiteral("In P"));
    s.chat(q, QStringLiteral("In Q"));
    app::ProductGroupView* groupP = s.view->group(p);
    app::ProductGroupView* groupQ = s.view->group(q);
    ASSERT_TRUE(groupP && groupQ);
    Navigation& navigation = s.model.navigation();
    // One row of the table. When openedFirst is set, that product is opened before the counting
    // starts; when it is empty, the step begins wherever the previous one ended, so the order of
    // the rows matters.
    struct Step {
        const char* name;
        std::optional<QUuid> openedFirst;
        Route to;
        bool pSyncs;
        bool qSyncs;
    };
    const std::vector<Step> steps = {
        {"from P to the skills", p, Route::of(Route::Kind::Skills), true, false},
        {"from the skills to the products", std::nullopt, Route::of(Route::Kind::Products), false, false},
        {"from the products to the automations", std::nullopt, Route::of(Route::Kind::Automations), false, false},
        {"from Q to the products", q, Route::of(Route::Kind::Products), false, true},
    };
    for (const Step& step : steps) {
        if (step.openedFirst)
            navigation.navigate(Route::product(*step.openedFirst));
        // Makes sure the starting point is the intended one: P counts as current only when the
        // route is on P, which holds for the first step alone.
        ASSERT_EQ(groupP->content().current, s.model.route() == Route::product(p)) << step.name;
        // The counts are read after the product was opened. Opening marks it as opened and that
        // syncs other groups too, so counting earlier would blame those syncs on the step being
        // tested.
        const int beforeP = groupP->syncCount();
        const int beforeQ = groupQ->syncCount();
        navigation.navigate(step.to);
        EXPECT_EQ(groupP->syncCount() > beforeP, step.pSyncs) << step.name;
        EXPECT_EQ(groupQ->syncCount() > beforeQ, step.qSyncs) << step.name;
        EXPECT_FALSE(groupP->content().current) << step.name;
        EXPECT_FALSE(groupQ->content().current) << step.name;
    }
}

// A run arriving or changing draws again only the group of its automation's product, and a
// group whose run row names the run.
TEST(SidebarView, AGroupSyncsOnlyForItsOwnProductsRuns)
{
    Sidebar s(QStringLiteral("sidebar-own-runs"));
    const QUuid p = s.product(QStringLiteral("P"));
    const QUuid q = s.product(QStringLiteral("Q"));
    AutomationStore& automations = s.model.automations();
    // Makes an automation that belongs to the given product through its productID. The project id
    // is a fresh one, so nothing but the product ties the automation to a group.
    const auto automationOf = [&](const QUuid& product) {
        Automation a;
        a.id = QUuid::createUuid();
        a.productID = product;
        a.projectID = QUuid::createUuid();
        a.createdAt = a.updatedAt = test::kNow;
        automations.add(a);
        return a.id;
    };
    const QUuid inP = automationOf(p);
    const QUuid inQ = automationOf(q);
    int occurrence = 0;
    // Adds a run and returns its id. The counter gives the runs the occurrences o1, o2 and so on,
    // so no run repeats an earlier one and addRunOnce is expected to accept each. The check inside
    // is an EXPECT because an ASSERT can't be used in a lambda that returns a value.
    const auto runOf = [&](const QUuid& automation, AutomationRun::State state) {
        AutomationRun run;
        run.id = QUuid::createUuid();
        run.automationID = automation;
        run.occurrence = QStringLiteral("o%1").arg(++occurrence);
        run.createdAt = test::kNow;
        run.state = state;
        EXPECT_TRUE(automations.addRunOnce(run));
        return run.id;
    };
    app::ProductGroupView* groupP = s.view->group(p);
    app::ProductGroupView* groupQ = s.view->group(q);
    ASSERT_TRUE(groupP && groupQ);

    int beforeP = groupP->syncCount();
    int beforeQ = groupQ->syncCount();
    const QUuid runQ = runOf(inQ, AutomationRun::State::Finished);
    // Marking the run as seen changes a run that already exists, so the two checks below cover
    // both a run arriving and a run changing in Q.
    automations.markRunSeen(runQ);
    EXPECT_EQ(groupP->syncCount(), beforeP);
    EXPECT_GT(groupQ->syncCount(), beforeQ);

    // Only Q's count has to be read again: the check above has just shown that P's count still
    // equals beforeP.
    beforeQ = groupQ->syncCount();
    const QUuid runP = runOf(inP, AutomationRun::State::AwaitingApproval);
    EXPECT_GT(groupP->syncCount(), beforeP);
    EXPECT_EQ(groupQ->syncCount(), beforeQ);
    EXPECT_EQ(groupP->productRowState()->mark(), app::RowMark::Attention) << "the row's mark follows its runs";
    automations.updateRun(runP, [](AutomationRun& r) {
        r.state = AutomationRun::State::Finished;
        r.result = AutomationRun::Result::Done;
    });
    // The same run that asked for approval has now finished as done, so the mark must go away. It
    // must be worked out from the run's present state and not stay from the earlier one.
    EXPECT_EQ(groupP->productRowState()->mark(), app::RowMark::None);

    // A chat of P that carries a run of Q's automation: its row reads that run too.
    const QUuid chat = s.chat(p, QStringLiteral("Carries Q's run"));
    s.model.conversations().attachWorkCopy(chat, runQ, QUuid::createUuid(), std::nullopt);
    // Both halves must hold before the entry is used below: the list has exactly one entry, and
    // that entry has found its run although the run's automation belongs to another product.
    ASSERT_TRUE(groupP->content().runEntries.size() == 1 && groupP->content().runEntries.front().run);
    beforeP = groupP->syncCount();
    automations.setRunNote(runQ, QStringLiteral("A note"));
    EXPECT_GT(groupP->syncCount(), beforeP);
    EXPECT_EQ(groupP->content().runEntries.front().run->note, QStringLiteral("A note"));
}

// A poll redraws only the groups whose chats' engine sessions it changed: a product whose
// rows read nothing of the snapshot is left alone, however often it comes.
TEST(SidebarView, AGroupSyncsOnlyWhenItsPartOfTheSnapshotChanged)
{
    Sidebar s(QStringLiteral("sidebar-own-snapshot"));
    const QUuid p = s.product(QStringLiteral("P"));
    const QUuid q = s.product(QStringLiteral("Q"));
    const QUuid inP = s.chat(p, QStringLiteral("Bound in P"));
    s.chat(q, QStringLiteral("Idle in Q"));
    ChatSessionBinding binding;
    binding.projectPath = QStringLiteral("/projects/p");
    binding.claudeSessionID = QStringLiteral("session-p");
    binding.startedAt = test::kNow;
    s.model.conversations().setSession(binding, inP);
    app::ProductGroupView* groupP = s.view->group(p);
    app::ProductGroupView* groupQ = s.view->group(q);
    ASSERT_TRUE(groupP && groupQ);

    // Takes its project path and session id from the chat's binding, which is what links this
    // instance to P. The other instance below has a path that no chat here is bound to.
    SupervisorInstance mine;
    mine.slug = QStringLiteral("p-0123456789ab");
    mine.projectPath = binding.projectPath;
    mine.sessionID = binding.claudeSessionID;
    mine.watchdogAlive = true;
    mine.workerStatus = QStringLiteral("idle");
    mine.startedAt = test::kNow;
    SupervisorInstance elsewhere;
    elsewhere.slug = QStringLiteral("elsewhere-0123456789ab");
    elsewhere.projectPath = QStringLiteral("/projects/elsewhere");
    elsewhere.watchdogAlive = true;
    // Starts from the present snapshot and replaces only its instances, so the rest stays equal
    // from poll to poll. The instances arrive as copies, so later edits to the originals reach the
    // model only with the next poll.
    const auto poll = [&](std::vector<SupervisorInstance> instances) {
        SupervisorSnapshot snapshot = s.model.snapshot();
        snapshot.instances = std::move(instances);
        s.model.setSnapshot(snapshot);
    };
    // The first poll brings P's session in and is left out of the counting, so that the first case
    // really is a repeat of a known snapshot.
    poll({mine, elsewhere});
    const auto counts = [&] { return std::pair{groupP->syncCount(), groupQ->syncCount()}; };

    // One poll and what should follow from it. The steps edit the same two instances by reference,
    // so their changes add up: the branch, the busy status and the question set along the way stay
    // set for later steps.
    struct Poll {
        const char* name;
        std::function<void()> apply;
        bool pSyncs;
        std::optional<app::RowMark> shown; // the mark P's row shows after it
    };
    const std::vector<Poll> polls = {
        {"the same snapshot again", [&] { poll({mine, elsewhere}); }, false, std::nullopt},
        {"an instance nobody's chat is bound to works", [&] {
             elsewhere.workerStatus = QStringLiteral("busy");
             poll({mine, elsewhere});
         }, false, std::nullopt},
        {"P's session changes nothing its row shows", [&] {
             // The bound instance itself has changed here, yet no sync is expected. The group has
             // to compare what its rows show, not whether the instance differs.
             mine.branch = QStringLiteral("feature");
             poll({mine, elsewhere});
         }, false, app::RowMark::None},
        {"P's session works", [&] {
             mine.workerStatus = QStringLiteral("busy");
             poll({mine, elsewhere});
         }, true, app::RowMark::Working},
        {"P's session asks a question", [&] {
             // The worker is still busy from the step before, so this also settles which mark
             // wins: a pending question shows Attention over Working.
             PendingUserQuestion question;
             question.questions.push_back({QStringLiteral("Which one?"), std::nullopt, {}, false, std::nullopt});
             mine.pendingQuestion = question;
             poll({mine, elsewhere});
         }, true, app::RowMark::Attention},
        {"P's session goes", [&] { poll({elsewhere}); }, true, app::RowMark::None},
    };
    for (const Poll& step : polls) {
        const auto [beforeP, beforeQ] = counts();
        step.apply();
        EXPECT_EQ(groupP->syncCount() > beforeP, step.pSyncs) << step.name;
        // Q's chat has no session, so its count must stand still in each of these polls, including
        // the last one, where an instance disappears.
        EXPECT_EQ(groupQ->syncCount(), beforeQ) << step.name;
        // An empty value leaves the mark unchecked for that step; only the sync counts are
        // compared then.
        if (step.shown)
            EXPECT_EQ(groupP->chatRowState(inP)->mark(), *step.shown) << step.name;
    }
}

TEST(SidebarView, ArchiveHeldOpenWhileAnArchivedChatIsRead)
{
    Sidebar s(QStringLiteral("sidebar-archive"));
    const QUuid p = s.product(QStringLiteral("P"));
    s.chat(p, QStringLiteral("Live"));
    const QUuid old = s.chat(p, QStringLiteral("Old"));
    s.model.conversations().setArchived(old, true);
    app::ProductGroupView* group = s.view->group(p);
    // Archiving the chat brings up the archive's header but gives the chat no row: the archive
    // starts closed, and chatRow returns null for a chat that isn't shown.
    ASSERT_TRUE(group->archiveHeader()->isVisibleTo(group));
    EXPECT_EQ(group->chatRow(old), nullptr);

    // Choosing the archived chat and going to the product are separate steps. Once both are done,
    // the archive opens to show the row as selected.
    s.model.conversations().viewArchivedChat(old, p);
    s.model.navigation().navigate(Route::product(p));
    ASSERT_NE(group->chatRow(old), nullptr);
    EXPECT_TRUE(group->chatRow(old)->isSelected());
    // The header is disabled while the archived chat is open, so a click can't fold away the row
    // of the chat being read.
    EXPECT_FALSE(group->archiveHeader()->isEnabled());
    // Reading an archived chat must take the selection away from the live ones, so no other shown
    // row may be selected along with it.
    for (const QUuid& id : group->shownChatIDs()) {
        if (id != old)
            EXPECT_FALSE(group->chatRow(id)->isSelected());
    }
}

// Long titles stay on one line and end in "…" at the column's edge, while every reader
// (tests, the screen reader, the row's tooltip) still gets them whole.
TEST(SidebarView, LongTitlesEndInAnEllipsisInANarrowColumn)
{
    Sidebar s(QStringLiteral("sidebar-elide"));
    const QString name = QStringLiteral("A product with a name far longer than the column");
    const QString title = QStringLiteral("Release notes draft · 28 грудня 2026 р., 15:39 <b>&</b>");
    const QUuid p = s.product(name);
    const QUuid id = s.chat(p, title);
    s.view->resize(200, 800);
    app::ProductGroupView* group = s.view->group(p);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->chatRow(id), nullptr);
    auto* shown = group->chatRow(id)->findChild<app::ShellLabel*>(QStringLiteral("title"));
    auto* product = group->productRow()->findChild<app::ShellLabel*>(QStringLiteral("name"));
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(product, nullptr);
    // The view was made 260 wide and then narrowed to 200, and the labels follow when the layout
    // runs. Waiting for both to be wider than 0 and narrower than 180 keeps the checks below from
    // reading the old widths.
    ASSERT_TRUE(test::waitFor("the rows are laid out narrow", [&] {
        return shown->width() > 0 && shown->width() < 180 && product->width() > 0 && product->width() < 180;
    }));

    const QChar dots(0x2026);
    for (app::ShellLabel* label : {shown, product}) {
        const QString cut = label->shownText();
        EXPECT_TRUE(cut.endsWith(dots)) << cut.toStdString();
        // More than three characters means that at least three of the title's own come before the
        // ellipsis, so a label that shows little else than dots fails.
        EXPECT_GT(cut.size(), 3) << cut.toStdString();
        // The ellipsis is a single character, so chopping one leaves the kept text. A cut may fall
        // just after a space, so "A product with …" is trimmed to "A product with" before it is
        // compared with the start of the full text.
        EXPECT_TRUE(label->text().startsWith(cut.chopped(1).trimmed())) << cut.toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(cut), label->width());
    }
    EXPECT_EQ(shown->text(), title);
    EXPECT_EQ(product->text(), name);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(shown);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Name), title);
    // The tooltip is rich text, so the title is escaped to be read literally; its "&" becomes
    // "&amp;", for example. The shortened form must not turn up here.
    EXPECT_EQ(group->chatRow(id)->toolTip(), QStringLiteral("<qt>") + title.toHtmlEscaped() + QStringLiteral("</qt>"));

    // Given room, the whole title shows again.
    s.view->resize(900, 800);
    ASSERT_TRUE(test::waitFor("the title shows whole", [&] { return shown->shownText() == title; }));
}

// Runs that end in one poll may open the first chat of many products at once: the groups make
// a turn's share of new rows at once and the rest on the next turns, in their places, while
// the rows already made stay the same widgets, with their focus and the group's folds.
TEST(SidebarView, ManyNewRowsFollowOnTheNextTurnsAndKeptRowsStay)
{
    using app::ProductGroupView;
    Sidebar s(QStringLiteral("sidebar-many-new"));
    s.view->resize(260, 4000);
    const QUuid p = s.product(QStringLiteral("P"));
    QList<QUuid> inP;
    for (int i = 0; i < 7; ++i)
        inP.append(s.chat(p, QStringLiteral("Chat %1").arg(i + 1)));
    const QUuid q = s.product(QStringLiteral("Q"));
    const QList<QUuid> inQ{s.chat(q, QStringLiteral("Q one")), s.chat(q, QStringLiteral("Q two"))};
    std::vector<QUuid> fresh;
    // Three more than two turns' share, so the new rows can't be finished in fewer than three
    // turns. If the share were 4, that would be 11 products, made as 4, 4 and 3 at best.
    for (int i = 0; i < 2 * ProductGroupView::kRowsMadeATurn + 3; ++i)
        fresh.push_back(s.product(QStringLiteral("New %1").arg(i)));
    ProductGroupView* groupP = s.view->group(p);
    ASSERT_NE(groupP, nullptr);
    ASSERT_TRUE(test::waitFor("the rows of P", [&] { return !groupP->rowsPending(); }));
    // P is unfolded to all seven rows before the burst, so the end of the test can tell whether
    // the burst folded it back to five.
    QTest::mouseClick(groupP->moreButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor("the rows shown for more", [&] { return !groupP->rowsPending(); }));
    ASSERT_EQ(groupP->shownChatIDs().size(), 7);
    QPointer<kit::RowButton> focused = groupP->chatRow(inP[3]);
    s.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.view.get()));
    focused->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(focused->hasFocus());
    // Every row of the setup is made before the burst.
    ASSERT_TRUE(test::waitFor("the rows of the setup", [&] {
        // Leftover work from the setup would use up part of a turn's share and blur the count
        // after the burst, so no group may have rows pending at this point.
        return std::ranges::none_of(s.view->groups(), [](const ProductGroupView* g) { return g->rowsPending(); });
    }));

    std::vector<ConversationEntry> cards;
    // P receives a card along with the new products. Its group is therefore touched by the burst
    // as well, and its focused row and unfolded state are really put to the test.
    std::vector<QUuid> receiving = fresh;
    receiving.push_back(p);
    for (const QUuid& productID : receiving) {
        ConversationEntry e;
        e.id = QUuid::createUuid();
        e.productID = productID;
        e.at = QDateTime::currentDateTimeUtc();
        e.kind = ConversationEntry::Kind::Event;
        e.text = QStringLiteral("The run passed.");
        cards.push_back(std::move(e));
    }
    ConversationStore& conversations = s.model.conversations();
    // All cards go in with one call and the test doesn't return to the event loop until the next
    // wait, so the checks up to there see the work of a single turn.
    conversations.appendAll(std::move(cards));
    // Within the same turn, Q gets a chat too: its kept rows show, the new one waits.
    const QUuid newInQ = conversations.createChat(q).id;
    ProductGroupView* groupQ = s.view->group(q);
    ASSERT_NE(groupQ, nullptr);
    EXPECT_TRUE(groupQ->rowsPending());
    EXPECT_EQ(groupQ->shownChatIDs().size(), 2);
    EXPECT_FALSE(groupQ->shownChatIDs().contains(newInQ));
    const auto showing = [&] {
        return std::ranges::count_if(fresh, [&](const QUuid& id) { return s.view->group(id)->shownChatIDs().size() == 1; });
    };
    // An upper bound and not an exact count, because the turn's share is spread over all the
    // groups that need rows, and these products are only some of them.
    EXPECT_LE(showing(), ProductGroupView::kRowsMadeATurn);

    ASSERT_TRUE(test::waitFor("every new row", [&] { return showing() == std::ssize(fresh) && !groupQ->rowsPending(); }));
    // The groups lay their rows out after the burst, each row in its place.
    EXPECT_TRUE(test::waitFor("the rows laid out in order", [&] { return laidOutInOrder(*s.view); }));
    for (const QUuid& id : fresh) {
        ProductGroupView* group = s.view->group(id);
        const QList<Chat> chats = conversations.chatsOfProduct(id, ConversationStore::IncludeAutomation::No);
        ASSERT_EQ(chats.size(), 1);
        EXPECT_EQ(group->shownChatIDs(), QList<QUuid>{chats.first().id});
        EXPECT_NE(group->chatRow(chats.first().id), nullptr);
    }
    QList<QUuid> expectedQ;
    // The expected order comes from the group's own content. The late row must be put where its
    // chat belongs in that list and not simply added at the end.
    for (const Chat& chat : groupQ->content().visibleChats)
        expectedQ.append(chat.id);
    EXPECT_EQ(groupQ->shownChatIDs(), expectedQ);
    EXPECT_TRUE(groupQ->shownChatIDs().contains(newInQ));
    EXPECT_EQ(groupP->shownChatIDs().size(), 7);
    // The same widget still stands for the chat and still has the focus. A rebuilt row would leave
    // the pointer null and drop the focus on the way.
    EXPECT_EQ(groupP->chatRow(inP[3]), focused.data());
    EXPECT_TRUE(focused->hasFocus());
}

// When such a poll reaches products scrolled out of sight, the groups in sight make their new
// rows first and the others follow on later turns; a row made late takes its own place in the
// Tab order, below its product, and shows selected when its chat is the one open.
TEST(SidebarView, NewRowsInSightComeFirstAndLateRowsTakeTheirPlaces)
{
    using app::ProductGroupView;
    Sidebar s(QStringLiteral("sidebar-in-sight"));
    s.view->resize(260, 420);
    std::vector<QUuid> products;
    // The number is padded to two digits, so 7 gives "Product 07" and the names sort in the order
    // the products were made.
    for (int i = 0; i < 3 * ProductGroupView::kRowsMadeATurn; ++i)
        products.push_back(s.product(QStringLiteral("Product %1").arg(i, 2, 10, QChar(u'0'))));
    s.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.view.get()));
    // The heights are awaited as well as the order, because inSight depends on the real geometry.
    // Groups not yet at full height would crowd together and too many of them would count as
    // visible.
    ASSERT_TRUE(test::waitFor("the groups laid out", [&] {
        return laidOutInOrder(*s.view) && std::ranges::all_of(s.view->groups(), [](const ProductGroupView* g) {
                   return g->height() >= g->productRow()->minimumHeight();
               });
    }));
    const QWidget* viewport = s.view->findChild<QScrollArea*>(QStringLiteral("productList"))->viewport();
    // Moves the group's rectangle into the viewport's coordinates, which include the scroll
    // offset, and tests for overlap. A group showing only a strip at the edge counts as in sight.
    const auto inSight = [&](const QUuid& id) {
        const ProductGroupView* group = s.view->group(id);
        return QRect(group->mapTo(viewport, QPoint(0, 0)), group->size()).intersects(viewport->rect());
    };
    const auto sighted = std::ranges::count_if(products, inSight);
    ASSERT_GT(sighted, 0);
    // More groups than one turn's share must be out of sight. The cards come bottom first, so
    // making rows in the order of arrival would spend the whole first turn on unseen groups, and
    // the checks below would notice. With a share of 4 there are 12 products, of which fewer than
    // 8 may be in sight.
    ASSERT_LT(sighted, std::ssize(products) - ProductGroupView::kRowsMadeATurn);

    std::vector<ConversationEntry> cards;
    // Given bottom first, as a poll may name them.
    for (auto it = products.rbegin(); it != products.rend(); ++it) {
        ConversationEntry e;
        e.id = QUuid::createUuid();
        e.productID = *it;
        e.at = QDateTime::currentDateTimeUtc();
        e.kind = ConversationEntry::Kind::Report;
        e.text = QStringLiteral("The run passed.");
        cards.push_back(std::move(e));
    }
    ConversationStore& conversations = s.model.conversations();
    conversations.appendAll(std::move(cards));
    const QUuid last = products.back();
    // The last product is opened while its chat has no row yet, so the row can't be selected at
    // this moment. It has to pick up the selection when it is made on a later turn.
    s.model.navigation().navigate(Route::product(last));
    const auto hasRow = [&](const QUuid& id) { return s.view->group(id)->shownChatIDs().size() == 1; };
    for (const QUuid& id : products)
        if (!inSight(id))
            EXPECT_FALSE(hasRow(id)) << s.view->group(id)->y();
    // Takes the number in sight from before the burst. With 3 in sight and a share of 4, exactly 3
    // rows are made, so the spare place isn't given to an unseen group on this turn; with 6 in
    // sight it is 4.
    EXPECT_EQ(std::ranges::count_if(products, hasRow), std::min<qsizetype>(sighted, ProductGroupView::kRowsMadeATurn));

    ASSERT_TRUE(test::waitFor("every new row", [&] { return std::ranges::all_of(products, hasRow); }));
    EXPECT_TRUE(test::waitFor("the rows laid out in order", [&] { return laidOutInOrder(*s.view); }));
    ProductGroupView* lastGroup = s.view->group(last);
    const QUuid lastChat = conversations.chatsOfProduct(last, ConversationStore::IncludeAutomation::No).first().id;
    ASSERT_EQ(lastGroup->shownChatIDs(), QList<QUuid>{lastChat});
    EXPECT_TRUE(lastGroup->chatRow(lastChat)->isSelected());

    // Tab from a late group's product row reaches its chat row, after the product row's own
    // buttons, and then the next product.
    ProductGroupView* late = s.view->group(products[products.size() - 2]);
    QWidget* lateRow = late->chatRow(late->shownChatIDs().first());
    QWidget* from = late->productRow();
    from->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(from->hasFocus());
    // Steps through the product row's own buttons without fixing how many there are. It stops as
    // soon as the focus leaves that row, or after eight presses, so a focus that never leaves ends
    // in a failed check instead of an endless loop.
    for (int i = 0; i < 8 && (QApplication::focusWidget() == from || from->isAncestorOf(QApplication::focusWidget())); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), lateRow);
    // One more Tab must reach the next product. Qt puts new widgets at the end of the focus chain,
    // so a row made late gets there only if its Tab order is set explicitly.
    QTest::keyClick(lateRow, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), lastGroup->productRow());
}

// The foot counts what works now: a chat's Claude Code idle at its prompt after an answer
// keeps its session alive, and is not running.
TEST(SidebarFoot, CountsOnlyWhatWorksNow)
{
    Sidebar s(QStringLiteral("sidebar-foot-count"));
    app::SidebarFoot* foot = s.view->foot();
    // Makes a live instance with the given worker status. The project path comes from the slug, so
    // "chat" gives "/work/chat" and instances with different slugs never share a project.
    const auto instance = [](const char* slug, const char* status) {
        SupervisorInstance i;
        i.slug = QString::fromLatin1(slug);
        i.projectPath = QStringLiteral("/work/") + i.slug;
        i.watchdogAlive = true;
        i.workerStatus = QString::fromLatin1(status);
        return i;
    };
    struct Case {
        const char* name;
        std::vector<SupervisorInstance> instances;
        const char* title;
        const char* detail;
    };
    // These four are all idle with a live watchdog and differ in one field each. A queued message
    // or an active review counts as running, while a plain answer or a finished result doesn't.
    SupervisorInstance answered = instance("chat", "idle");
    SupervisorInstance queued = instance("chat-queued", "idle");
    queued.queuedMessageCount = 1;
    SupervisorInstance finished = instance("task", "idle");
    finished.doneResult = QStringLiteral("passed");
    SupervisorInstance reviewing = instance("review", "idle");
    reviewing.reviewActive = true;
    const std::vector<Case> cases{
        {"the only session idle after its answer", {answered}, "Corvathane is idle", "Nothing in flight"},
        {"a worker at work beside it", {answered, instance("worker", "busy")}, "Corvathane is working", "1 running"},
        {"a message waits for the idle session", {queued}, "Corvathane is working", "1 running"},
        {"a finished run beside it", {answered, finished}, "Corvathane is idle", "Nothing in flight"},
        {"Codex reviews while Claude idles", {reviewing, answered}, "Corvathane is working", "1 running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupervisorSnapshot snapshot = s.model.snapshot();
        snapshot.instances = c.instances;
        s.model.setSnapshot(snapshot);
        // The foot may take over the snapshot later than the call, so the detail line is awaited
        // before the title is compared. On a timeout the text actually shown is printed with the
        // failure.
        ASSERT_TRUE(test::waitFor("the foot follows the snapshot",
                                  [&] { return foot->statusDetail()->text() == QString::fromUtf8(c.detail); }))
            << foot->statusDetail()->text().toStdString();
        EXPECT_EQ(foot->statusTitle()->text(), QString::fromUtf8(c.title));
    }
}

TEST(SidebarFoot, StatusLimitsAndUpdateBadge)
{
    Sidebar s(QStringLiteral("sidebar-foot"));
    app::SidebarFoot* foot = s.view->foot();
    EXPECT_EQ(foot->statusTitle()->text(), QStringLiteral("Corvathane is idle"));
    EXPECT_EQ(foot->statusDetail()->text(), QStringLiteral("Nothing in flight"));
    // Without a usage reading there is no limits widget at all, and without a found update no
    // badge. Both getters return null then, so callers must check before using them.
    EXPECT_EQ(foot->limits(), nullptr);
    EXPECT_EQ(foot->updateBadge(), nullptr);

    SupervisorSnapshot snapshot = s.model.snapshot();
    snapshot.capacity.codex.present = true;
    snapshot.capacity.codex.updatedAt = test::kNow;
    snapshot.capacity.codex.fiveHour = UsageWindow{91, test::kNow.addSecs(3600)};
    s.model.setSnapshot(snapshot);
    ASSERT_NE(foot->limits(), nullptr);
    EXPECT_EQ(foot->limits()->objectName(), QStringLiteral("limitsFolded"));
    QStringList texts;
    for (app::ShellLabel* label : foot->limits()->findChildren<app::ShellLabel*>())
        texts.append(label->text());
    EXPECT_EQ(texts, (QStringList{"Codex", "91%"}));

    QTest::mouseClick(qobject_cast<QAbstractButton*>(foot->limits()), Qt::LeftButton);
    EXPECT_FALSE(s.model.settings().limitsCollapsed);
    // Unfolding puts a differently named widget in place of the folded one, so limits() is asked
    // again after the click and no pointer from before it is used.
    ASSERT_NE(foot->limits(), nullptr);
    EXPECT_EQ(foot->limits()->objectName(), QStringLiteral("limitsOpen"));
    EXPECT_NE(foot->limits()->findChild<QWidget*>(QStringLiteral("meter:Codex")), nullptr);
    // Only Codex has a reading in this snapshot, so the open form must leave Claude out and not
    // show an empty meter for it.
    EXPECT_EQ(foot->limits()->findChild<QWidget*>(QStringLiteral("meter:Claude")), nullptr);

    s.updates.foundUpdate(QStringLiteral("2.4"));
    ASSERT_NE(foot->updateBadge(), nullptr);
    s.updates.foundNoUpdate();
    EXPECT_EQ(foot->updateBadge(), nullptr);
}

// Every poll is announced; the limits are built again only when what they show changed, and
// then show the new reading.
TEST(SidebarFoot, ThePollsLimitsAreRebuiltOnlyWhenWhatTheyShowChanged)
{
    Sidebar s(QStringLiteral("sidebar-foot-polls"));
    app::SidebarFoot* foot = s.view->foot();
    // These two readings live outside the poll. A case edits them and the next poll copies them
    // into the snapshot, so a change stays in force for the cases after it.
    UsageSnapshot codex;
    codex.present = true;
    codex.updatedAt = test::kNow;
    codex.fiveHour = UsageWindow{40, test::kNow.addSecs(7200)};
    UsageSnapshot claude;
    const auto poll = [&] {
        SupervisorSnapshot snapshot = s.model.snapshot();
        snapshot.capacity.codex = codex;
        snapshot.capacity.claude = claude;
        // The time moves on by four seconds with each poll, so no two snapshots are equal even
        // when the readings are. A foot that compared whole snapshots would rebuild in the cases
        // that expect no change.
        snapshot.takenAt = snapshot.takenAt.addSecs(4);
        s.model.setSnapshot(snapshot);
    };
    poll();
    s.updates.foundUpdate(QStringLiteral("2.4"));
    const auto texts = [&] {
        QStringList shown;
        if (foot->limits())
            for (app::ShellLabel* label : foot->limits()->findChildren<app::ShellLabel*>())
                shown.append(label->text());
        return shown;
    };
    ASSERT_EQ(texts(), (QStringList{"Codex", "40%"}));

    // A change to the readings, whether the limits must be new widgets after the next poll, and
    // the texts expected then. The texts are checked even without a rebuild, so a skipped rebuild
    // can't hide an outdated figure.
    struct Case {
        const char* name;
        std::function<void()> change;
        bool rebuilt;
        QStringList shown;
    };
    const std::vector<Case> cases = {
        {"the same reading, a poll later", [] {}, false, {"Codex", "40%"}},
        {"the usage rose", [&] { codex.fiveHour = UsageWindow{55, test::kNow.addSecs(7200)}; }, true, {"Codex", "55%"}},
        {"the same again", [] {}, false, {"Codex", "55%"}},
        {"Claude's usage came in", [&] {
             claude.present = true;
             claude.updatedAt = test::kNow;
             claude.sevenDay = UsageWindow{12, test::kNow.addDays(3)};
         }, true, {"Claude", "12%", "·", "Codex", "55%"}},
        {"only the reading's time moved, within what is shown", [&] { codex.updatedAt = test::kNow.addSecs(-60); }, false,
         {"Claude", "12%", "·", "Codex", "55%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointer<QWidget> limits = foot->limits();
        const QPointer<QWidget> badge = foot->updateBadge();
        c.change();
        poll();
        // True when the foot now holds a different widget, or when the old one is gone. The
        // QPointer turns null on deletion, so a new widget placed at the old address still counts
        // as rebuilt.
        EXPECT_EQ(foot->limits() != limits.data() || !limits, c.rebuilt);
        EXPECT_EQ(texts(), c.shown);
        // The badge reads nothing of a poll.
        EXPECT_TRUE(badge && foot->updateBadge() == badge.data());
    }
}

// Claude's share as the engine works it out from token counts (the fixture its own test holds
// its figures to) is shown as an estimate, folded and open; Codex's own figure is not.
TEST(SidebarFoot, AWorkedOutShareIsShownAsAnEstimate)
{
    // The path starts from an environment variable. If it isn't set, the path begins at /tests,
    // and the check below stops the test when the file can't be opened.
    QFile fixture(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/fixtures/engine/usage-claude.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const auto claude = UsageSnapshot::decode(fixture.readAll());
    // Decoding can fail, so the result is checked before it is dereferenced here and again when it
    // is copied into the snapshot.
    ASSERT_TRUE(claude);
    EXPECT_TRUE(claude->fiveHour.estimated);
    Sidebar s(QStringLiteral("sidebar-foot-estimate"));
    app::SidebarFoot* foot = s.view->foot();
    SupervisorSnapshot snapshot = s.model.snapshot();
    snapshot.capacity.claude = *claude;
    snapshot.capacity.codex.present = true;
    snapshot.capacity.codex.updatedAt = test::kNow;
    // This window is given a figure without being marked as estimated, which makes it the
    // counterpart to Claude's: the "≈" must depend on each reading and not on the limits as a
    // whole.
    snapshot.capacity.codex.fiveHour = UsageWindow{40, test::kNow.addSecs(3600)};
    s.model.setSnapshot(snapshot);
    const auto texts = [&] {
        QStringList shown;
        for (app::ShellLabel* label : foot->limits()->findChildren<app::ShellLabel*>())
            shown.append(label->text());
        return shown;
    };
    ASSERT_NE(foot->limits(), nullptr);
    EXPECT_EQ(texts(), (QStringList{"Claude", "≈ 25%", "·", "Codex", "40%"}));
    QTest::mouseClick(qobject_cast<QAbstractButton*>(foot->limits()), Qt::LeftButton);
    // Looks the meter up anew on each call, since the click has replaced the folded widget. A
    // missing meter or label gives an empty string, so the comparison fails with a readable
    // message instead of a crash.
    const auto used = [&](const char* meter) {
        QWidget* m = foot->limits()->findChild<QWidget*>(QStringLiteral("meter:") + QLatin1StringView(meter));
        auto* label = m ? m->findChild<app::ShellLabel*>(QStringLiteral("used")) : nullptr;
        return label ? label->text() : QString();
    };
    EXPECT_EQ(used("Claude"), QStringLiteral("≈ 25% used"));
    EXPECT_EQ(used("Codex"), QStringLiteral("40% used"));
}

} // namespace
