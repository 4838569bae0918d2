/*
 * Tests the sidebar from its pure rules up to its live widgets. The RowMarks tests feed phases and
 * runs to functions that pick one mark. The row tests build a whole SidebarView over a fixture
 * model, act through clicks, hover events and menu actions, and then read the result from the
 * stores, the route or ShellState. Store changes refresh the view, so a row may have to be looked
 * up again after a step. Screens and sheets come from a factory shared by the process, which is
 * why tests that change it depend on setup and reset.
 */
#include "AppTestSupport.h"

#include "app/ShellState.h"
#include "app/UpdateController.h"
#include "app/root/ShellLabel.h"
#include "app/sidebar/ChatRows.h"
#include "app/sidebar/Destinations.h"
#include "app/sidebar/ProductGroupView.h"
#include "app/sidebar/ProductRow.h"
#include "app/sidebar/RowMarks.h"
#include "app/sidebar/SidebarParts.h"
#include "app/sidebar/SidebarView.h"
#include "platform/AppIcon.h"
#include "products/ProductIcons.h"
#include "kit/StatusMarks.h"
#include "core/Navigation.h"
#include "kit/Buttons.h"
#include "kit/Transitions.h"
#include "model/run/Automation.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;
using app::RowMark;
using app::RowMarks;
using Kind = DirectChatPhase::Kind;

namespace {

TEST(RowMarks, ActivePhasesAndChatMarks)
{
    struct Case {
        Kind kind;
        bool active;
        RowMark mark;
    };
    // Being active is narrower than having a mark: Failed, NeedsAttention and Frozen are marked
    // though nothing is going on in them. The four active kinds share the Working mark, even while
    // they wait.
    const Case cases[] = {
        {Kind::Working, true, RowMark::Working},         {Kind::Queued, true, RowMark::Working},
        {Kind::Reviving, true, RowMark::Working},        {Kind::WaitingForLimit, true, RowMark::Working},
        {Kind::Failed, false, RowMark::Failure},         {Kind::NeedsAttention, false, RowMark::Attention},
        {Kind::Frozen, false, RowMark::Attention},       {Kind::Ready, false, RowMark::None},
        {Kind::New, false, RowMark::None},               {Kind::Stopped, false, RowMark::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowMarks::isActive(c.kind), c.active) << int(c.kind);
        EXPECT_EQ(RowMarks::chatMark(DirectChatPhase::of(c.kind)), c.mark) << int(c.kind);
    }
    // The sentence begins with a space because it is appended to the common question.
    EXPECT_TRUE(RowMarks::archiveMessage(true).endsWith(QStringLiteral(" The work in it keeps running.")));
    EXPECT_FALSE(RowMarks::archiveMessage(false).contains(QStringLiteral("keeps running")));
}

TEST(RowMarks, RunMarksAndProductMarksInTheirOrder)
{
    AutomationRun failed;
    failed.state = AutomationRun::State::Failed;
    // Differs from the first run in the seen flag alone, so a change of mark between the two comes
    // from that flag.
    AutomationRun seenFailure = failed;
    seenFailure.seen = true;
    const auto working = DirectChatPhase::of(Kind::Working);
    const auto idle = DirectChatPhase::of(Kind::Ready);
    // Work in progress hides even an unseen failure. With an idle chat the unseen failure shows,
    // and once it is seen the last argument decides between Attention and None.
    EXPECT_EQ(RowMarks::runMark(working, failed, true), RowMark::Working);
    EXPECT_EQ(RowMarks::runMark(idle, failed, true), RowMark::Failure);
    EXPECT_EQ(RowMarks::runMark(idle, seenFailure, true), RowMark::Attention);
    EXPECT_EQ(RowMarks::runMark(idle, seenFailure, false), RowMark::None);
    EXPECT_EQ(RowMarks::runMark(idle, std::nullopt, false), RowMark::None);

    using A = app::AutomationAttention;
    struct Case {
        QList<DirectChatPhase> folded;
        std::optional<A> automations;
        bool pinned;
        RowMark mark;
    };
    // The table fixes the ranking Failure, Attention, Working, Pinned, None, whether a mark comes
    // from a folded chat or from the automations. For example, a working chat beside one in
    // NeedsReview gives Attention although the product is pinned, and a failed automation beats a
    // chat in NeedsAttention.
    const Case cases[] = {
        {{}, std::nullopt, true, RowMark::Pinned},
        {{}, std::nullopt, false, RowMark::None},
        {{working}, std::nullopt, true, RowMark::Working},
        {{working, DirectChatPhase::of(Kind::NeedsReview)}, std::nullopt, true, RowMark::Attention},
        {{working, DirectChatPhase::of(Kind::Failed)}, std::nullopt, false, RowMark::Failure},
        {{}, A::Running, true, RowMark::Working},
        {{}, A::NeedsAnswer, false, RowMark::Attention},
        {{}, A::ReportReady, false, RowMark::Attention},
        {{DirectChatPhase::of(Kind::NeedsAttention)}, A::Failed, false, RowMark::Failure},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowMarks::productMark(c.folded, c.automations, c.pinned), c.mark);

    // Here an open question outranks a failure, unlike in productMark, where Failure comes first.
    // The winner stands last in one list and in the middle of the other, so its place in the list
    // does not decide.
    EXPECT_EQ(RowMarks::mostPressing({A::Running, A::ReportReady, A::Failed}), A::Failed);
    EXPECT_EQ(RowMarks::mostPressing({A::Running, A::NeedsAnswer, A::Failed}), A::NeedsAnswer);
    EXPECT_EQ(RowMarks::mostPressing({}), std::nullopt);
    AutomationRun running;
    running.state = AutomationRun::State::Running;
    // A running run is judged by its chat's phase. With no phase there is nothing to report, with
    // NeedsAttention it waits for an answer, and with a working chat it is Running.
    EXPECT_EQ(RowMarks::runAttention(running, std::nullopt), std::nullopt);
    EXPECT_EQ(RowMarks::runAttention(running, DirectChatPhase::of(Kind::NeedsAttention)), A::NeedsAnswer);
    EXPECT_EQ(RowMarks::runAttention(running, working), A::Running);
    AutomationRun byHand = failed;
    // A run the user stopped ends up as Failed too, but it asks for no attention, since the user
    // already knows.
    byHand.stoppedByHand = true;
    EXPECT_EQ(RowMarks::runAttention(failed, std::nullopt), A::Failed);
    EXPECT_EQ(RowMarks::runAttention(byHand, std::nullopt), std::nullopt);
}

// The sidebar's plate is the application's icon itself, pixel for pixel: the window, the
// launcher and About show one mark.
TEST(SidebarBrandMark, IsTheApplicationsIcon)
{
    for (const int size : {22, 40}) {
        app::BrandMark mark(size);
        QImage shown(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it must be cleared before the comparison.
        // Rendering with DrawChildren alone leaves out the window background, which would
        // otherwise fill the transparent corners.
        shown.fill(Qt::transparent);
        mark.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(shown, platform::appIconImage(size)) << size;
    }
}

TEST(SidebarDestinations, SubRoutesSelectTheirRow)
{
    using Row = app::SidebarDestinations::Row;
    // A random id is enough: the row follows from the route alone, with no model to look the
    // automation up in. A route without a row of its own, such as Skills, selects nothing.
    EXPECT_EQ(app::SidebarDestinations::selectedRow(Route::automation(QUuid::createUuid())), Row::Automations);
    EXPECT_EQ(app::SidebarDestinations::selectedRow(Route::of(Route::Kind::Automations)), Row::Automations);
    EXPECT_EQ(app::SidebarDestinations::selectedRow(Route::pipelineRoute(QStringLiteral("x"))), Row::Pipelines);
    EXPECT_EQ(app::SidebarDestinations::selectedRow(Route::of(Route::Kind::Browser)), Row::Browser);
    EXPECT_EQ(app::SidebarDestinations::selectedRow(Route::of(Route::Kind::Skills)), std::nullopt);
    EXPECT_FALSE(app::SidebarDestinations::browserPulses(false, true));
    EXPECT_TRUE(app::SidebarDestinations::browserPulses(true, true));
}

// The sidebar's and the palette's openers ask whether a route reaches a built screen: a gone
// product or automation falls back to the all-products or automations screen, as the window
// would show it.
TEST(SidebarScreenReach, AGoneProductOrAutomationAsksForTheScreenItFallsBackTo)
{
    using F = app::SurfaceFactory;
    // The factory lives as long as the process, so screens registered elsewhere would change the
    // answers. The guard resets it again on the way out, even when an assertion ends the test
    // early.
    F::shared().reset();
    const auto scope = qScopeGuard([] { F::shared().reset(); });
    const auto blank = [](AppModel&, const app::DetailChoice&, QWidget* parent) { return new QWidget(parent); };
    // With just these two screens registered, each yes or no in the table below tells which screen
    // the route was resolved to.
    for (auto screen : {app::DetailScreen::Conversation, app::DetailScreen::Automations})
        F::shared().setScreen(screen, blank);

    test::AppModelFixture fixture(QStringLiteral("screen-reach"));
    AppModel& model = *fixture.model;
    const QUuid product = model.products().createProduct(QStringLiteral("Lighthouse"), {}, {}).id;
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.productID = product;
    automation.projectID = QUuid::createUuid();
    automation.createdAt = test::kNow;
    automation.updatedAt = test::kNow;
    model.automations().add(automation);

    struct Case {
        Route route;
        bool reaches;
    };
    const Case cases[] = {
        {Route::product(product), true},                   // the conversation screen
        {Route::product(QUuid::createUuid()), false},      // all products: not built
        {Route::automation(automation.id), false},         // the automation's screen: not built
        {Route::automation(QUuid::createUuid()), true},    // the automations screen
        {Route::of(Route::Kind::Automations), true},
        {Route::of(Route::Kind::Skills), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(F::shared().hasScreenFor(model, c.route), c.reaches) << int(c.route.kind);
    }
}

// A complete sidebar over a fresh model. Members are built in the order written and destroyed in
// reverse, so the view goes first, while the model, shell and update controller it was given still
// exist. For the same reason idle stands before updates, which is built from it.
struct Rows {
    // The rows and buttons under test open these places.
    test::StandInSurfaces surfaces;
    test::AppModelFixture fixture;
    AppModel& model = *fixture.model;
    app::ShellState shell;
    test::NoWorkInFlight idle;
    app::UpdateController updates{idle};
    std::unique_ptr<app::SidebarView> view;

    explicit Rows(const QString& name)
        : fixture(name)
    {
        // The collapsed state is kept in the user defaults and could carry over from an earlier
        // test. It has to be removed before the view is built.
        AppSettingsStore::userDefaults()->remove(app::SidebarView::kCollapsedKey);
        view = std::make_unique<app::SidebarView>(model, shell, &updates);
        view->resize(280, 800);
        view->show();
    }
    QUuid product(const QString& name) { return model.products().createProduct(name, {}, {}).id; }
    QUuid chat(const QUuid& productID, const QString& title)
    {
        const QUuid id = model.conversations().createChat(productID).id;
        model.conversations().renameChat(id, title);
        return id;
    }
    // Dereferences the lookup without a check, so the product must already have its group in the
    // sidebar.
    app::ProductGroupView& group(const QUuid& productID) { return *view->group(productID); }
};

// Separators are kept as dashes, so a position in this list is also the index in menu.actions().
QStringList menuTexts(QMenu& menu)
{
    QStringList texts;
    for (QAction* action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return texts;
}

// Sends the event straight to the widget and returns once it is handled, so hover state can be
// read on the next line, wherever the real pointer is.
void hover(QWidget* widget, bool in)
{
    QEvent event(in ? QEvent::Enter : QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

TEST(ProductRow, HoverSwapsTheMarkForTheControlsAndTheMenuHoldsTheActions)
{
    Rows s(QStringLiteral("rows-product"));
    // The name holds markup on purpose: the label must give it back character for character.
    const QUuid p = s.product(QStringLiteral("Shop <b>&</b>"));
    s.model.products().togglePinned(p);
    app::ProductRow& row = *s.group(p).productRowState();
    EXPECT_EQ(row.button()->findChild<app::ShellLabel*>(QStringLiteral("name"))->text(), QStringLiteral("Shop <b>&</b>"));
    EXPECT_EQ(row.mark(), RowMark::Pinned);
    EXPECT_FALSE(row.actionsButton()->isVisibleTo(row.button()));
    hover(row.button(), true);
    EXPECT_TRUE(row.actionsButton()->isVisibleTo(row.button()));
    EXPECT_TRUE(row.newChatButton()->isVisibleTo(row.button()));
    hover(row.button(), false);
    EXPECT_FALSE(row.newChatButton()->isVisibleTo(row.button()));

    QMenu menu;
    row.fillActions(&menu);
    EXPECT_EQ(menuTexts(menu), (QStringList{"New chat", "Unpin", "Rename…", "—", "Remove product…"}));
    // Indexes count the separator at 3, so Rename is 2 and Remove product is 4.
    menu.actions()[2]->trigger();
    EXPECT_EQ(s.shell.renamingProductID(), p);
    // Rename and Remove only leave a request in ShellState for a dialog to pick up. The product
    // still exists afterwards, which the unpinning below relies on.
    menu.actions()[4]->trigger();
    EXPECT_EQ(s.shell.removingProductID(), p);
    menu.actions()[1]->trigger();
    EXPECT_FALSE(s.model.products().product(p)->pinned);
    // The first menu was filled while the product was pinned. A second one is filled to read the
    // label for the new state.
    QMenu again;
    s.group(p).productRowState()->fillActions(&again);
    EXPECT_EQ(again.actions()[1]->text(), QStringLiteral("Pin to top"));

    // The highlight belongs to the product row only while the product has no chat.
    QTest::mouseClick(row.button(), Qt::LeftButton);
    EXPECT_EQ(s.model.route(), Route::product(p));
    EXPECT_TRUE(row.button()->isSelected());
    // Creates a chat and opens it, so the highlight passes from the product row to the new chat's
    // row.
    row.newChatButton()->click();
    const auto open = s.model.conversations().openChatIDOfProduct(p);
    ASSERT_TRUE(open.has_value());
    EXPECT_FALSE(row.button()->isSelected());
    ASSERT_NE(s.group(p).chatRow(*open), nullptr);
    EXPECT_TRUE(s.group(p).chatRow(*open)->isSelected());
}

TEST(ProductRow, TheIconOpensThePickerWithoutNavigating)
{
    Rows s(QStringLiteral("rows-icon"));
    const QUuid p = s.product(QStringLiteral("P"));
    app::ProductRow& row = *s.group(p).productRowState();
    // The icon button sits inside a row that navigates when clicked. Its own click must open the
    // picker and leave the route where the fixture started it.
    row.iconButton()->click();
    EXPECT_TRUE(row.choosingIcon());
    EXPECT_EQ(s.model.route(), Route::of(Route::Kind::Products));
    row.picker()->close();
    // The picker may go only after close() has returned, so the test waits for the row to drop it.
    ASSERT_TRUE(test::waitFor("the picker to go", [&] { return !row.choosingIcon(); }));
    // Lets icon work that the picker may have started finish before the model is destroyed.
    s.model.icons().waitForIdle();
}

TEST(ChatRow, HoverButtonsPinAndTheArchiveQuestionSurvivesARefresh)
{
    Rows s(QStringLiteral("rows-chat"));
    const QUuid p = s.product(QStringLiteral("P"));
    const QUuid first = s.chat(p, QStringLiteral("First"));
    const QUuid second = s.chat(p, QStringLiteral("Second & <i>more</i>"));
    s.model.conversations().setOpenChat(second, p);
    s.model.navigation().navigate(Route::product(p));
    // The static_cast does not check the row's type. It holds here because the chat is not
    // archived, and a null result stays null for the assertion below.
    auto* row = static_cast<app::ChatRow*>(s.group(p).chatRowState(second));
    ASSERT_NE(row, nullptr);
    // The tooltip is wrapped in <qt> and so read as rich text. The title has to be escaped, or its
    // own tags would be taken as formatting.
    EXPECT_EQ(row->button()->toolTip(), QStringLiteral("<qt>Second &amp; &lt;i&gt;more&lt;/i&gt;</qt>"));
    hover(row->button(), true);
    EXPECT_TRUE(row->hovering());
    ASSERT_TRUE(row->pinButton()->isVisibleTo(row->button()));
    EXPECT_EQ(row->pinButton()->toolTip(), QStringLiteral("Pin to top"));
    row->pinButton()->click();
    EXPECT_TRUE(s.model.conversations().chat(second)->pinned);
    // The same row, still hovered, now offers to unpin.
    row = static_cast<app::ChatRow*>(s.group(p).chatRowState(second));
    EXPECT_TRUE(row->hovering());
    // Once the chat is pinned, the pin button stays away even under the pointer. The menu offers
    // Unpin, and the pin mark shows when the pointer has left.
    EXPECT_FALSE(row->pinButton()->isVisibleTo(row->button()));
    hover(row->button(), false);
    EXPECT_TRUE(row->showsPinMark());

    QMenu menu;
    row->fillMenu(&menu);
    EXPECT_EQ(menuTexts(menu), (QStringList{"Unpin", "Rename…", "Make it an automation…", "—", "Archive chat…"}));
    menu.actions()[1]->trigger();
    EXPECT_EQ(s.shell.renamingChatID(), second);
    menu.actions()[2]->trigger();
    EXPECT_EQ(s.shell.automationEditor(), AutomationEditorRequest::fromChat(second));
    // Without their sheets, neither is offered.
    app::SurfaceFactory::shared().setSheet(app::SurfaceFactory::Sheet::RenameChat, {});
    app::SurfaceFactory::shared().setSheet(app::SurfaceFactory::Sheet::AutomationEditor, {});
    // The menu asks the factory for the sheets when it is filled, so the same row now gives a
    // shorter menu. The separator before Archive stays.
    QMenu bare;
    row->fillMenu(&bare);
    EXPECT_EQ(menuTexts(bare), (QStringList{"Unpin", "—", "Archive chat…"}));

    // Asking does not block: the call returns with the box still open, and the answer comes later
    // through the button's click.
    row->askToArchive();
    ASSERT_TRUE(row->confirmingArchive());
    QMessageBox* box = row->archiveQuestion();
    EXPECT_EQ(box->text(), QStringLiteral("Archive “Second & <i>more</i>”?"));
    // The box shows the title unescaped, so it must be set to plain text. The tooltip above takes
    // the opposite way, rich text with an escaped title.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // A refresh keeps the row and its open question.
    s.chat(p, QStringLiteral("Third"));
    // The same address proves that the refresh reused the row and did not build a new one in its
    // place.
    EXPECT_EQ(static_cast<app::ChatRow*>(s.group(p).chatRowState(second)), row);
    EXPECT_TRUE(row->confirmingArchive());
    // After this click the test reads the store and leaves the row pointer alone, because an
    // archived chat is shown by another row type.
    box->findChild<QAbstractButton*>(QStringLiteral("confirmArchive"))->click();
    EXPECT_TRUE(s.model.conversations().chat(second)->archived);
    // The archived chat was the open one: the first remaining ordinary chat opens.
    const auto open = s.model.conversations().openChatIDOfProduct(p);
    ASSERT_TRUE(open.has_value());
    // Two other chats remain, First and Third. The check rules out just the archived one.
    EXPECT_NE(*open, second);
    Q_UNUSED(first);
}

TEST(ChatRow, ArchivingTheOnlyChatLeavesANewOneAndArchivedRowsReadAndUnarchive)
{
    Rows s(QStringLiteral("rows-archive"));
    const QUuid p = s.product(QStringLiteral("P"));
    const QUuid only = s.chat(p, QStringLiteral("Only"));
    s.model.conversations().setOpenChat(only, p);
    // With no other chat left to open, archiving also creates an empty one, so that the product
    // still has an open chat.
    RowMarks::archiveChat(s.model, only);
    const auto open = s.model.conversations().openChatIDOfProduct(p);
    ASSERT_TRUE(open.has_value());
    EXPECT_NE(*open, only);
    EXPECT_EQ(s.model.conversations().chat(*open)->title, QStringLiteral("New chat"));
    // Archiving again changes nothing.
    RowMarks::archiveChat(s.model, only);
    // A repeated call must stop at the archived flag. Otherwise it could open yet another new chat
    // in place of this one.
    EXPECT_EQ(s.model.conversations().openChatIDOfProduct(p), open);

    app::ProductGroupView& group = s.group(p);
    QTest::mouseClick(group.archiveHeader(), Qt::LeftButton);
    // The dynamic_cast is itself a check: an ordinary chat row would give null here.
    auto* archived = dynamic_cast<app::ArchivedChatRow*>(group.chatRowState(only));
    ASSERT_NE(archived, nullptr);
    EXPECT_EQ(archived->button()->toolTip(), QStringLiteral("<qt>Read “Only” — it stays in Archives</qt>"));
    // Opening an archived chat is for reading. It is shown and selected, but it stays archived
    // until Unarchive is chosen.
    QTest::mouseClick(archived->button(), Qt::LeftButton);
    EXPECT_EQ(s.model.route(), Route::product(p));
    EXPECT_TRUE(s.model.conversations().chat(only)->archived);
    EXPECT_TRUE(group.chatRow(only)->isSelected());

    QMenu menu;
    archived->fillMenu(&menu);
    EXPECT_EQ(menuTexts(menu), (QStringList{"Open", "Unarchive"}));
    menu.actions()[1]->trigger();
    EXPECT_FALSE(s.model.conversations().chat(only)->archived);
    EXPECT_EQ(s.model.conversations().openChatIDOfProduct(p), only);
    // Unarchiving replaces the archived row with an ordinary one, so the row is looked up anew and
    // the old pointer is not used again.
    auto* back = group.chatRowState(only);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->kind(), app::ChatRowBase::Kind::Chat);
}

TEST(SidebarDestinations, RowsNavigateAndAClickOnTheShownScreenAddsNoStep)
{
    Rows s(QStringLiteral("rows-destinations"));
    app::SidebarDestinations& d = *s.view->destinations();
    using Row = app::SidebarDestinations::Row;
    // With no runs and no browser work there is nothing to report, so both marks start hidden.
    EXPECT_FALSE(d.badge()->isVisibleTo(&d));
    EXPECT_FALSE(d.pulse()->isVisibleTo(&d));
    QTest::mouseClick(d.row(Row::Automations), Qt::LeftButton);
    EXPECT_EQ(s.model.route(), Route::of(Route::Kind::Automations));
    // The length of the back stack is compared because the route alone would look the same if a
    // second, equal step had been added.
    const qsizetype steps = s.model.backStack().size();
    QTest::mouseClick(d.row(Row::Automations), Qt::LeftButton);
    EXPECT_EQ(s.model.backStack().size(), steps);
    s.model.navigation().navigate(Route::automation(QUuid::createUuid()));
    EXPECT_TRUE(d.row(Row::Automations)->isSelected());
    QTest::mouseClick(d.row(Row::Pipelines), Qt::LeftButton);
    EXPECT_TRUE(d.row(Row::Pipelines)->isSelected());
    EXPECT_FALSE(d.row(Row::Automations)->isSelected());
    QTest::mouseClick(d.row(Row::Browser), Qt::LeftButton);
    EXPECT_EQ(s.model.route(), Route::of(Route::Kind::Browser));
}

TEST(SidebarDestinations, TheBadgeGrowsInWithTheFirstRunThatNeedsTheUserAndGoesWithTheLast)
{
    Rows s(QStringLiteral("rows-badge"));
    app::SidebarDestinations& d = *s.view->destinations();
    // The test follows animations, so it starts once the window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.view.get()));
    // Counts the pictures that stand in for a badge while it fades. The badge itself is hidden at
    // once, and its picture stays a child of this widget until the animation ends.
    const auto vanishing = [&d] { return d.findChildren<kit::VanishingPicture*>().size(); };
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.productID = s.product(QStringLiteral("Mill"));
    automation.projectID = QUuid::createUuid();
    automation.createdAt = test::kNow;
    automation.updatedAt = test::kNow;
    s.model.automations().add(automation);
    AutomationRun run;
    run.id = QUuid::createUuid();
    run.automationID = automation.id;
    run.occurrence = QStringLiteral("o1");
    run.createdAt = test::kNow;
    run.state = AutomationRun::State::Finished;
    run.result = AutomationRun::Result::NeedsYou;
    ASSERT_TRUE(s.model.automations().addRunOnce(run));

    // The badge is there with its number at once; only its drawing grows in.
    EXPECT_TRUE(d.badge()->isVisibleTo(&d));
    EXPECT_EQ(d.badge()->text(), QStringLiteral("1"));
    // The effect exists while the badge grows in and is gone afterwards. Ten seconds is a limit
    // for slow machines and not a delay, since the wait ends as soon as the condition holds.
    ASSERT_TRUE(orvane::test::waitFor("d.badge()->graphicsEffect() == nullptr", [&] { return d.badge()->graphicsEffect() == nullptr; }, std::chrono::milliseconds(10000)));

    s.model.automations().updateRun(run.id, [](AutomationRun& r) { r.result = AutomationRun::Result::Done; });
    EXPECT_FALSE(d.badge()->isVisibleTo(&d));
    EXPECT_EQ(vanishing(), 1);
    ASSERT_TRUE(orvane::test::waitFor("vanishing() == 0", [&] { return (vanishing()) == (0); }, std::chrono::milliseconds(10000))) << vanishing();
}

} // namespace

namespace {

// The badge counts again only the runs a change names; after every kind of change it shows
// what a count of every run would.
TEST(SidebarDestinations, TheBadgeCountsAsAWholeCountWouldAfterEachRunChange)
{
    Rows s(QStringLiteral("rows-badge-count"));
    app::SidebarDestinations& d = *s.view->destinations();
    AutomationStore& automations = s.model.automations();
    std::vector<QUuid> ids;
    for (int n = 0; n < 2; ++n) {
        Automation automation;
        automation.id = QUuid::createUuid();
        automation.productID = s.product(QStringLiteral("Mill %1").arg(n));
        automation.projectID = QUuid::createUuid();
        automation.createdAt = automation.updatedAt = test::kNow;
        automations.add(automation);
        ids.push_back(automation.id);
    }
    // A hidden badge counts as 0 whatever its text says, because the text may still hold the last
    // number.
    const auto shown = [&d] { return d.badge()->isHidden() ? 0 : d.badge()->text().toInt(); };
    const auto whole = [&s] { return int(app::RowMarks::runsNeedingAttention(s.model).size()); };
    // Builds a finished run whose number sets its automation, occurrence and time. With two
    // automations, runs 0 and 2 belong to the first and run 1 to the second.
    const auto run = [&](int n, AutomationRun::Result result) {
        AutomationRun r;
        r.id = QUuid::createUuid();
        r.automationID = ids[std::size_t(n) % ids.size()];
        r.occurrence = QStringLiteral("o%1").arg(n);
        r.createdAt = test::kNow.addSecs(n);
        r.state = AutomationRun::State::Finished;
        r.result = result;
        return r;
    };
    const AutomationRun a = run(0, AutomationRun::Result::NeedsYou);
    const AutomationRun b = run(1, AutomationRun::Result::NeedsYou);
    const AutomationRun c = run(2, AutomationRun::Result::Done);
    const QUuid renamed = QUuid::createUuid();
    // The steps build on each other and must stay in this order. Repeating run 0 makes a new id
    // with the same automation and occurrence, so it is not added and the count stays 2. After b
    // takes its new id, later steps must address it by that id. At the end a is answered and b is
    // running without a result, which leaves c alone: 1.
    const struct {
        const char* name;
        std::function<void()> change;
        int count;
    } steps[] = {
        {"a run that needs the user", [&] { automations.addRunOnce(a); }, 1},
        {"another", [&] { automations.addRunOnce(b); }, 2},
        {"one that does not", [&] { automations.addRunOnce(c); }, 2},
        {"the same occurrence again", [&] { automations.addRunOnce(run(0, AutomationRun::Result::NeedsYou)); }, 2},
        {"answered", [&] { automations.updateRun(a.id, [](AutomationRun& r) { r.result = AutomationRun::Result::Done; }); }, 1},
        {"now needs the user", [&] { automations.updateRun(c.id, [](AutomationRun& r) { r.result = AutomationRun::Result::NeedsYou; }); }, 2},
        {"its id changes", [&] { automations.updateRun(b.id, [&](AutomationRun& r) { r.id = renamed; }); }, 2},
        {"moved to the other automation", [&] { automations.updateRun(renamed, [&](AutomationRun& r) { r.automationID = ids[0]; }); }, 2},
        {"running, without a chat", [&] { automations.updateRun(renamed, [](AutomationRun& r) { r.state = AutomationRun::State::Running; r.result.reset(); }); }, 1},
    };
    for (const auto& step : steps) {
        step.change();
        // The full count is checked against the table and the badge against the full count, so a
        // failure tells whether the rule or the badge's own bookkeeping is off.
        EXPECT_EQ(whole(), step.count) << step.name;
        EXPECT_EQ(shown(), whole()) << step.name;
    }
}

} // namespace
