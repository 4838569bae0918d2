/*
 * Drives the automations screen and its parts as shown widgets: clicks, hovers, scrolls, changes
 * of language and scheme, then reads back labels, visibility, geometry and colours.
 * ScreenOnDisplay joins a fixture, a fake login item and the vectors that record what the screen
 * asks of its neighbours. Records go into the store before or after show(), and the screen has to
 * follow by itself. Layout and row building may need the event loop, so they are waited for, while
 * checks made right after a store change expect it to show already. The grid, the strip and the
 * login row are also tested alone.
 */
#include "ListTestSupport.h"

#include "automations/catalogue/AutomationTemplate.h"
#include "automations/views/list/AutomationAvailabilityNote.h"
#include "automations/views/list/AutomationResultStrip.h"
#include "automations/views/list/AutomationRow.h"
#include "automations/views/list/AutomationTemplateGrid.h"
#include "automations/views/list/AutomationsScreen.h"
#include "automations/views/list/ListParts.h"
#include "automations/views/list/OpenAtLoginRow.h"
#include "automations/views/list/WaitingRunRow.h"
#include "core/Route.h"
#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/Switch.h"
#include "kit/Theme.h"
#include "platform/OpenAtLogin.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QStyle>
#include <QStyleOptionButton>
#include <QEnterEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace orvane::test::automationslist {
namespace listscreen {

// A login item that says what the test says and fails when told to.
class FakeLoginItem final : public platform::LoginItem {
public:
    bool on = false;
    // While set, each change fails with this text and on keeps its value; reset it to let changes
    // through again.
    std::optional<QString> failure;
    // Whether a successful change takes (false: the desktop still reports the old state).
    bool takes = true;
    // Counts attempts, so a change that fails or does not take is included.
    int changes = 0;
    bool enabled() const override { return on; }
    std::optional<QString> setEnabled(bool value) override
    {
        ++changes;
        if (failure)
            return failure;
        if (takes)
            on = value;
        // No error is reported even when takes is false and nothing changed, so a caller learns
        // the real state only by asking enabled() again.
        return std::nullopt;
    }
};

// The flags are read once, inside show(), so a test sets them before calling it. Records may be
// added before or after, because the screen works on the fixture's live model.
struct ScreenOnDisplay {
    ListFixture f{QStringLiteral("autoscreen")};
    // Shared with the screen, so a test can still change the item after the screen has it.
    std::shared_ptr<FakeLoginItem> login = std::make_shared<FakeLoginItem>();
    std::vector<NewAutomationRequest> editorAsks;
    std::vector<QUuid> runNows;
    bool withEditor = true;
    bool withRunNow = true;
    // Shown inside a window of its own, as the application's shell holds it, rather than as
    // a window itself.
    bool inWindow = false;
    // The layout makes the screen a child of this window while the pointer below owns it too.
    // Members are destroyed in reverse order, so the screen goes first and leaves its parent, and
    // the window has nothing left to delete. The vectors that the callbacks write to outlive both.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<AutomationsScreen> screen;

    void show(int width = 900, int height = 800)
    {
        // A callback that is not set is how the screen learns that there is no editor or no way to
        // run now; the flags decide which ones it gets.
        AutomationsScreenNeighbours n;
        if (withEditor)
            n.openEditor = [this](const NewAutomationRequest& r) { editorAsks.push_back(r); };
        if (withRunNow)
            n.runNow = [this](const QUuid& id) { runNows.push_back(id); };
        n.developmentChannel = false;
        n.loginItem = login;
        screen = std::make_unique<AutomationsScreen>(automationScreenSources(*f.model), std::move(n));
        // Inside a window the size is given to the window, and the layout without margins passes
        // it on to the screen.
        if (inWindow) {
            window = std::make_unique<QWidget>();
            auto* layout = new QVBoxLayout(window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(screen.get());
            window->resize(width, height);
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            return;
        }
        screen->resize(width, height);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    }
};

TEST(AutomationsScreen, EmptyStateOffersTemplatesButNoHeaderButtonOrLoginRow)
{
    ScreenOnDisplay s;
    s.show();
    EXPECT_TRUE(s.screen->showsEmptyState());
    // isHidden tells whether the widget itself was hidden, whatever its parents do, so it shows
    // the screen's own decision.
    EXPECT_TRUE(s.screen->headerNewButton()->isHidden());
    EXPECT_FALSE(s.screen->newShortcut()->isEnabled());
    EXPECT_TRUE(s.screen->openAtLoginRow()->isHidden());
    EXPECT_FALSE(s.screen->note()->isHidden());
    // Without automations no work is near, which leaves the two standing lines and no battery or
    // keep-awake line.
    EXPECT_EQ(s.screen->note()->lines().size(), 2U);
    ASSERT_TRUE(s.screen->templateGrid()->isVisible());

    // A template chosen on the empty state carries itself and the last opened product.
    const Product opened = s.f.product(QStringLiteral("Opened"), s.f.project(QStringLiteral("o")));
    // Opened after the screen was shown, so the product has to be looked up at the click and not
    // when the screen is built.
    s.f.model->products().markOpened(opened.id);
    TemplateCard* security = s.screen->findChild<TemplateCard*>(QStringLiteral("templateCard.security"));
    ASSERT_NE(security, nullptr);
    // Clicks close to the corner, because the whole card has to react and not only its texts.
    QTest::mouseClick(security, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(s.editorAsks.size(), 1U);
    EXPECT_EQ(s.editorAsks[0], (NewAutomationRequest{opened.id, QStringLiteral("security")}));
}

TEST(AutomationsScreen, WithoutAnEditorNothingOffersToMakeOneAndWithoutRunNowTheButtonIsHidden)
{
    ScreenOnDisplay s;
    s.withEditor = false;
    s.withRunNow = false;
    const Project folder = s.f.project(QStringLiteral("app"));
    const Product product = s.f.product(QStringLiteral("App"), folder);
    const Automation a = s.f.automation(product, folder, QStringLiteral("one"));
    s.show();
    EXPECT_TRUE(s.screen->headerNewButton()->isHidden());
    EXPECT_FALSE(s.screen->newShortcut()->isEnabled());
    EXPECT_TRUE(s.screen->row(a.id)->runNowButton()->isHidden());
    // Passes as well when no such button exists at all; what matters is that none can be seen.
    for (auto* plus : s.screen->findChildren<QAbstractButton*>(QStringLiteral("automationsProductNew")))
        EXPECT_TRUE(plus->isHidden());
    // Removing the last automation has to bring up the empty state at once, without a turn of the
    // event loop. Its templates stay out of sight too, since choosing one would need the editor.
    s.f.store().removeAutomation(a.id);
    EXPECT_TRUE(s.screen->showsEmptyState());
    EXPECT_FALSE(s.screen->findChild<QWidget*>(QStringLiteral("automationsTemplates"))->isVisible());
}

// One row pointer is kept through a rename, two new widths, a new order and the removal of another
// row. Being the same pointer proves the row was filled again and not replaced; a new widget would
// have lost its hover.
TEST(AutomationsScreen, PanelsFollowTheProductsAndRowsKeepTheirIdentityAcrossChanges)
{
    ScreenOnDisplay s;
    const Project one = s.f.project(QStringLiteral("one"));
    const Project two = s.f.project(QStringLiteral("two"));
    const Product first = s.f.product(QStringLiteral("First"), one);
    const Product pinned = s.f.product(QStringLiteral("Pinned"), two);
    s.f.model->products().togglePinned(pinned.id);
    const Automation a = s.f.automation(first, one, QStringLiteral("a"));
    const Automation b = s.f.automation(pinned, two, QStringLiteral("b"));
    s.show();
    EXPECT_FALSE(s.screen->showsEmptyState());
    EXPECT_FALSE(s.screen->headerNewButton()->isHidden());
    EXPECT_FALSE(s.screen->openAtLoginRow()->isHidden());
    EXPECT_EQ(s.screen->panelOrder(), (QList<QUuid>{pinned.id, first.id}));

    AutomationRow* row = s.screen->row(a.id);
    ASSERT_NE(row, nullptr);
    // Sent by hand, since no real pointer moves here. The three points are the local, scene and
    // global positions.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(row, &enter);
    EXPECT_TRUE(row->hovering());
    EXPECT_DOUBLE_EQ(row->runNowOpacity(), 1.0);

    // A change of the store fills the same row again; its hover stays.
    s.f.store().updateAutomation(a.id, [](Automation& x) { x.name = QStringLiteral("renamed"); });
    s.f.run(b, AutomationRun::State::Finished, AutomationRun::Result::Done, s.f.clockNow.addSecs(-100));
    EXPECT_EQ(s.screen->row(a.id), row);
    EXPECT_TRUE(row->hovering());
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("renamed"));
    // The single run added above gives the single dot.
    EXPECT_EQ(s.screen->row(b.id)->strip()->dots().size(), 1U);

    // A refresh lays nothing out again unless something changed, yet a new width is elided anew
    // and a new order of products is laid out.
    const QString longName = QStringLiteral("A long name that a narrow window cannot show whole, said twice over");
    s.f.store().updateAutomation(a.id, [&longName](Automation& x) { x.name = longName; });
    EXPECT_EQ(row->nameLabel()->text(), longName);
    s.screen->resize(520, 800);
    // The name is shortened only when the new width reaches the row, so this waits for a text that
    // differs and ends in an ellipsis, U+2026.
    EXPECT_TRUE(waitFor("the name elided", [row, &longName] {
        return row->nameLabel()->text() != longName && row->nameLabel()->text().endsWith(QChar(0x2026));
    }));
    // The window is still narrow, so a refresh must not put the whole name back.
    s.screen->refresh();
    EXPECT_TRUE(row->nameLabel()->text().endsWith(QChar(0x2026)));
    s.screen->resize(1400, 800);
    EXPECT_TRUE(waitFor("the name whole again", [row, &longName] { return row->nameLabel()->text() == longName; }));
    // The second toggle takes the pin away, and the order in which the products were made returns:
    // First, then Pinned.
    s.f.model->products().togglePinned(pinned.id);
    EXPECT_EQ(s.screen->panelOrder(), (QList<QUuid>{first.id, pinned.id}));
    // panelOrder() changes at once, but the panels move only when the layout runs, so their
    // positions are waited for.
    EXPECT_TRUE(waitFor("the panels laid out in that order", [&s, &first, &pinned] {
        return s.screen->productPanel(first.id)->y() < s.screen->productPanel(pinned.id)->y();
    }));

    // A row whose automation is gone goes, and a product left without automations with it.
    s.f.store().removeAutomation(b.id);
    // row() answers null for an automation that has no row, so callers have to check before using
    // it.
    EXPECT_EQ(s.screen->row(b.id), nullptr);
    EXPECT_EQ(s.screen->panelOrder(), (QList<QUuid>{first.id}));
    EXPECT_EQ(s.screen->row(a.id), row);
}

TEST(AutomationsScreen, RowSwitchesOpensAndRunsItsAutomation)
{
    ScreenOnDisplay s;
    const Project folder = s.f.project(QStringLiteral("app"));
    const Product product = s.f.product(QStringLiteral("App"), folder);
    const Automation a = s.f.automation(product, folder, QStringLiteral("one"));
    s.f.store().updateAutomation(a.id, [](Automation& x) {
        x.enabled = false;
        x.pausedReason = QStringLiteral("Two runs failed in a row.");
    });
    s.show();
    AutomationRow* row = s.screen->row(a.id);
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Switched itself off"));
    EXPECT_EQ(row->enabledSwitch()->toolTip(), QStringLiteral("Switch on"));
    // A label may draw with a role other than the usual one, so the colour is looked up under the
    // role it really uses.
    const auto ink = [](QLabel* label) { return label->palette().color(label->foregroundRole()); };
    EXPECT_EQ(ink(row->statusLabel()), kit::colors::attention().now());
    // The name of an automation that is off is drawn in the weaker tertiary colour and returns to
    // the primary one when it is switched on.
    EXPECT_EQ(ink(row->nameLabel()), kit::colors::textTertiary().now());

    // One click has to do two things in the store: enable the automation and clear the reason it
    // stopped. With neither a schedule nor a run left to speak of, the status becomes "Not run
    // yet" and loses its amber.
    QTest::mouseClick(row->enabledSwitch(), Qt::LeftButton);
    const Automation on = *s.f.store().automation(a.id);
    EXPECT_TRUE(on.enabled);
    EXPECT_EQ(on.pausedReason, std::nullopt);
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Not run yet"));
    EXPECT_EQ(ink(row->statusLabel()), kit::colors::textTertiary().now());
    EXPECT_EQ(ink(row->nameLabel()), kit::colors::textPrimary().now());
    EXPECT_TRUE(row->enabledSwitch()->isChecked());
    EXPECT_EQ(row->enabledSwitch()->toolTip(), QStringLiteral("Switch off — the run going now, if any, finishes"));

    // The summary's whole rectangle opens the automation, its far corner too.
    QAbstractButton* summary = row->summary();
    QTest::mouseClick(summary, Qt::LeftButton, {}, QPoint(summary->width() - 2, summary->height() - 2));
    EXPECT_EQ(s.f.model->route(), Route::automation(a.id));

    QTest::mouseClick(row->runNowButton(), Qt::LeftButton);
    // The row starts nothing itself; it hands the id to the neighbour's callback, once per click.
    EXPECT_EQ(s.runNows, std::vector<QUuid>{a.id});
}

TEST(AutomationsScreen, RecordTextsShowAsWritten)
{
    ScreenOnDisplay s;
    const QString markup = QStringLiteral("<b>bold</b> & <i>co</i>");
    const Project folder = s.f.project(QStringLiteral("app"));
    const Product product = s.f.product(markup, folder);
    const Automation a = s.f.automation(product, folder, markup);
    s.show();
    AutomationRow* row = s.screen->row(a.id);
    // Left to guess, a QLabel would take this name for rich text and show it bold, so the format
    // has to be set as well as the text.
    EXPECT_EQ(row->nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row->nameLabel()->text(), markup);
    EXPECT_EQ(row->triggerLabel()->textFormat(), Qt::PlainText);
    bool titled = false;
    // The panel's title is found by its content. Text and format have to match on the same label,
    // so a title in rich text would not count.
    for (QLabel* label : s.screen->productPanel(product.id)->findChildren<QLabel*>()) {
        if (label->text() == markup && label->textFormat() == Qt::PlainText)
            titled = true;
    }
    EXPECT_TRUE(titled);
    // A tooltip has no format setting and guesses from the text, so the helper escapes angle
    // brackets and ampersands and wraps the result in a paragraph that keeps spaces and does not
    // wrap lines.
    EXPECT_EQ(automationlist::plainToolTip(markup), QStringLiteral("<p style='white-space:pre'>&lt;b&gt;bold&lt;/b&gt; &amp; &lt;i&gt;co&lt;/i&gt;</p>"));
}

TEST(AutomationsScreen, NewAutomationComesFromTheButtonTheShortcutAndEachProductsPlus)
{
    ScreenOnDisplay s;
    const Project one = s.f.project(QStringLiteral("one"));
    const Project two = s.f.project(QStringLiteral("two"));
    const Product first = s.f.product(QStringLiteral("First"), one);
    const Product second = s.f.product(QStringLiteral("Second"), two);
    s.f.automation(first, one, QStringLiteral("a"));
    s.f.automation(second, two, QStringLiteral("b"));
    s.show();
    // A window shortcut fires only in the active window, so the screen is activated before the key
    // is sent.
    s.screen->activateWindow();

    QTest::mouseClick(s.screen->headerNewButton(), Qt::LeftButton);
    QTest::keyClick(s.screen.get(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(s.editorAsks.size(), 2U);
    // No product was ever opened: the request names none.
    EXPECT_EQ(s.editorAsks[0], NewAutomationRequest{});
    EXPECT_EQ(s.editorAsks[1], NewAutomationRequest{});

    // Makes First the last opened product while the button pressed belongs to Second. The request
    // has to name Second, which shows that a panel's own product goes before the last opened one.
    s.f.model->products().markOpened(first.id);
    QAbstractButton* plus = s.screen->productPanel(second.id)->findChild<QAbstractButton*>(QStringLiteral("automationsProductNew"));
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->toolTip(), QStringLiteral("New automation for this product"));
    QTest::mouseClick(plus, Qt::LeftButton);
    ASSERT_EQ(s.editorAsks.size(), 3U);
    // A plus names its product but no template.
    EXPECT_EQ(s.editorAsks[2], (NewAutomationRequest{second.id, std::nullopt}));
}

TEST(AutomationsScreen, WaitingRunsStandFirstLatestFirstAndOpenTheirAutomation)
{
    ScreenOnDisplay s;
    const Project folder = s.f.project(QStringLiteral("app"));
    const Product product = s.f.product(QStringLiteral("App"), folder);
    const Automation a = s.f.automation(product, folder, QStringLiteral("digest"));
    s.show();
    EXPECT_TRUE(s.screen->waitingPanel()->isHidden());
    const AutomationRun older = s.f.run(a, AutomationRun::State::AwaitingApproval, std::nullopt, s.f.clockNow.addSecs(-600));
    const AutomationRun newer = s.f.run(a, AutomationRun::State::Finished, AutomationRun::Result::Changes, s.f.clockNow.addSecs(-60));
    EXPECT_FALSE(s.screen->waitingPanel()->isHidden());
    // The waiting panel has no product, so it stands in the order as a null id, always ahead of
    // the products here.
    EXPECT_EQ(s.screen->panelOrder(), (QList<QUuid>{QUuid(), product.id}));
    auto* row = qobject_cast<WaitingRunRow*>(s.screen->waitingRow(newer.id));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->statusText(), QStringLiteral("Changes wait for you"));
    QWidget* olderRow = s.screen->waitingRow(older.id);
    // The rows exist as soon as the runs do, but their positions are right only after the layout
    // has run.
    EXPECT_TRUE(waitFor("the waiting rows laid out", [&] { return row->y() < olderRow->y(); }));

    // A click on a waiting run leads to its automation's page, the same route as the row's
    // summary.
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(s.f.model->route(), Route::automation(a.id));

    // Two ways to stop waiting: the newer run's changes are discarded, and the older run moves to
    // a state that does not wait. The panel hides once neither is left.
    s.f.store().markRunDiscarded(newer.id);
    s.f.store().updateRun(older.id, [](AutomationRun& r) { r.state = AutomationRun::State::Skipped; });
    EXPECT_TRUE(s.screen->waitingPanel()->isHidden());
}

TEST(AutomationsScreen, TemplateGridHasTwoColumnsFrom460AndTheLoneCardKeepsAColumnsWidth)
{
    std::vector<QString> chosen;
    // The whole catalogue, its last section of three.
    AutomationTemplateGrid grid([&](const AutomationTemplate& t) { chosen.push_back(t.id); }, nullptr,
                                [] { return AutomationTemplate::catalog(); });
    // The grid is a window of its own here with no layout to ask for its height, so the height for
    // the width is worked out by hand at each resize.
    grid.resize(620, grid.heightForWidth(620));
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QList<TemplateCard*> cards = grid.cards();
    ASSERT_EQ(cards.size(), 11);
    EXPECT_TRUE(grid.twoColumns());
    auto card = [&](const char* id) { return grid.findChild<TemplateCard*>(QStringLiteral("templateCard.") + QLatin1String(id)); };
    // digest and bugs share a row, so they start at the same y and are equally tall even if their
    // texts differ in length.
    EXPECT_EQ(card("digest")->y(), card("bugs")->y());
    EXPECT_EQ(card("digest")->height(), card("bugs")->height());
    // mail is the third card of its section and stands alone in its row. It keeps the width and x
    // of releases above it and does not stretch over both columns.
    EXPECT_EQ(card("mail")->width(), card("releases")->width());
    EXPECT_EQ(card("mail")->x(), card("releases")->x());
    EXPECT_GT(card("mail")->y(), card("releases")->y());
    for (TemplateCard* c : cards)
        EXPECT_GE(c->height(), TemplateCard::kMinimumHeight);
    EXPECT_EQ(card("security")->accessibleDescription(), QStringLiteral("A report, and a small fix when one is clear"));
    // The needs are dereferenced, so the catalogue has to give this template some; they then serve
    // as the whole description for screen readers.
    EXPECT_EQ(card("mail")->accessibleDescription(), *card("mail")->item().needs);

    // 459 is one pixel short of the limit and 300 is far below it. In both cases bugs moves under
    // digest at the same x.
    for (int width : {459, 300}) {
        grid.resize(width, grid.heightForWidth(width));
        QCoreApplication::processEvents();
        EXPECT_FALSE(grid.twoColumns()) << width;
        EXPECT_GT(card("bugs")->y(), card("digest")->y()) << width;
        EXPECT_EQ(card("bugs")->x(), card("digest")->x()) << width;
    }
    // The limit itself belongs to two columns, and the grid has to come back to them after being
    // narrow.
    grid.resize(460, grid.heightForWidth(460));
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid.twoColumns());

    // A point by the lower left corner, which again shows that the whole card takes the click.
    QTest::mouseClick(card("deps"), Qt::LeftButton, {}, QPoint(1, card("deps")->height() - 2));
    EXPECT_EQ(chosen, std::vector<QString>{QStringLiteral("deps")});
}

// The grid offers what works on this system: no Mail watch, which cannot read letters here.
TEST(AutomationsScreen, TheGridOffersOnlyTemplatesThatWorkOnThisSystem)
{
    // No list of templates is passed, so the grid makes its own choice of what to offer.
    AutomationTemplateGrid grid([](const AutomationTemplate&) {});
    grid.resize(620, grid.heightForWidth(620));
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QStringList shown;
    for (const TemplateCard* card : grid.cards())
        shown << card->item().id;
    QStringList catalogue;
    for (const AutomationTemplate& item : AutomationTemplate::catalog())
        catalogue << item.id;
    // Taking mail out of the full catalogue leaves the exact list expected, so the comparison also
    // catches a lost card or a changed order.
    catalogue.removeAll(QStringLiteral("mail"));
    EXPECT_EQ(shown, catalogue);
    EXPECT_EQ(grid.findChild<TemplateCard*>(QStringLiteral("templateCard.mail")), nullptr);
    // Both sections keep their cards.
    EXPECT_NE(grid.findChild<TemplateCard*>(QStringLiteral("templateCard.releases")), nullptr);
    EXPECT_NE(grid.findChild<TemplateCard*>(QStringLiteral("templateCard.digest")), nullptr);
}

TEST(AutomationsScreen, StripTellsTheRunUnderThePointer)
{
    AutomationResultStrip strip;
    // The dots are passed oldest first, left to right, while the spoken text names the newest run
    // first.
    strip.setDots({{QUuid::createUuid(), true, AutomationColor::InkTertiary, QStringLiteral("Nothing new · Today, 9:00")},
                   {QUuid::createUuid(), false, AutomationColor::Brick, QStringLiteral("Failed · Today, 10:00")}},
                  QStringLiteral("Failed, Today, 10:00; Nothing new, Today, 9:00"));
    // Two dots of 7 and a gap of 4 make 18 wide. Dot 0 covers x 0 to 6, the gap 7 to 10 and dot 1
    // x 11 to 17, so 3 and 13 hit a dot while 8 falls between them and gives nothing.
    EXPECT_EQ(strip.sizeHint(), QSize(2 * 7 + 4, 12));
    strip.resize(strip.sizeHint());
    EXPECT_EQ(strip.dotAt(QPoint(3, 6)), 0U);
    EXPECT_EQ(strip.dotAt(QPoint(13, 6)), 1U);
    EXPECT_EQ(strip.dotAt(QPoint(8, 6)), std::nullopt);
    EXPECT_EQ(strip.accessibleName(), QStringLiteral("Recent runs, newest first"));
    EXPECT_EQ(strip.accessibleDescription(), QStringLiteral("Failed, Today, 10:00; Nothing new, Today, 9:00"));
}

TEST(OpenAtLoginRow, ShowsWhatTheLoginItemReportsAndTheLastFailureUntilAChangeSucceeds)
{
    auto item = std::make_shared<FakeLoginItem>();
    item->on = true;
    OpenAtLoginRow row(item);
    // The item is on, yet the box is still unticked: the row asks the item when it is shown, not
    // when it is made.
    EXPECT_FALSE(row.checkBox()->isChecked());
    row.resize(400, 30);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    EXPECT_TRUE(row.checkBox()->isChecked());

    item->failure = QStringLiteral("Permission denied");
    // The click asks to switch off and the item refuses, so the box has to go back to ticked, with
    // the reason shown beneath it.
    row.checkBox()->click();
    EXPECT_EQ(item->changes, 1);
    EXPECT_TRUE(row.checkBox()->isChecked());
    EXPECT_EQ(row.problem(), QStringLiteral("Permission denied"));
    EXPECT_FALSE(row.problemLabel()->isHidden());
    EXPECT_EQ(row.problemLabel()->textFormat(), Qt::PlainText);

    item->failure.reset();
    // The change now succeeds, which also has to clear the message of the failure before it.
    row.checkBox()->click();
    EXPECT_FALSE(row.checkBox()->isChecked());
    EXPECT_EQ(row.problem(), std::nullopt);
    EXPECT_TRUE(row.problemLabel()->isHidden());

    // A change the desktop does not take shows what it still reports.
    item->takes = false;
    // The click asks for on, the item reports no error but stays off, and the box has to return to
    // unticked.
    row.checkBox()->click();
    EXPECT_FALSE(row.checkBox()->isChecked());
}

// The box of "Open Orvane when I log in" stands out from the screen behind it in the dark
// scheme as in the light one, ticked or not; the pictures stay in build/e2e/automation-screens.
TEST(OpenAtLoginRow, TheBoxShowsInBothSchemes)
{
    const QString out = qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/build/e2e/automation-screens");
    ASSERT_TRUE(QDir().mkpath(out));
    kit::Theme::shared().applyTo(*qApp);
    for (AppAppearance appearance : {AppAppearance::Light, AppAppearance::Dark}) {
        kit::Theme::shared().setAppearance(appearance);
        for (bool on : {false, true}) {
            // The trace number is the scheme's value times ten, plus one when ticked, so a failure
            // tells which of the four pictures it concerns.
            SCOPED_TRACE(int(appearance) * 10 + int(on));
            auto item = std::make_shared<FakeLoginItem>();
            item->on = on;
            QWidget ground;
            // Paints the window colour behind the row, which gives the pixels around the box a
            // defined colour to compare with.
            ground.setAutoFillBackground(true);
            auto* layout = new QVBoxLayout(&ground);
            layout->setContentsMargins(12, 12, 12, 12);
            auto* row = new OpenAtLoginRow(item, &ground);
            layout->addWidget(row);
            ground.resize(320, 48);
            ground.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&ground));
            // The style decides where the box lies inside the check box. Its rectangle is in the
            // check box's own coordinates and has to be mapped to the ground before pixels of the
            // picture are read.
            QStyleOptionButton option;
            option.initFrom(row->checkBox());
            const QRect indicator = row->checkBox()->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option,
                                                                             row->checkBox());
            const QImage picture = ground.grab().toImage();
            const QPoint origin = row->checkBox()->mapTo(&ground, indicator.topLeft());
            const QRect box(origin, indicator.size());
            // Three pixels left of the box is still inside the margin of 12, so this is plain
            // ground.
            const QColor behind = picture.pixelColor(box.left() - 3, box.center().y());
            int strongest = 0;
            for (int x = box.left(); x <= box.right(); ++x)
                for (int y = box.top(); y <= box.bottom(); ++y) {
                    const QColor c = picture.pixelColor(x, y);
                    const int dr = c.red() - behind.red(), dg = c.green() - behind.green(), db = c.blue() - behind.blue();
                    // The distance between two colours as points in red, green and blue; the
                    // largest in the box counts, so a clear outline or tick is enough. A pixel
                    // that differs by 35 in each channel gives 60 after rounding down and passes,
                    // one that differs by 34 gives 58 and does not.
                    strongest = std::max(strongest, int(std::sqrt(double(dr * dr + dg * dg + db * db))));
                }
            EXPECT_GE(strongest, 60) << "the box is barely told from " << behind.name().toStdString();
            picture.save(out + QStringLiteral("/open-at-login-%1-%2.png")
                                   .arg(appearance == AppAppearance::Dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                        on ? QStringLiteral("on") : QStringLiteral("off")));
        }
    }
    // The theme is shared by the whole process, so the light scheme is put back for the tests that
    // follow.
    kit::Theme::shared().setAppearance(AppAppearance::Light);
}

TEST(AutomationsScreen, AChangeOfLanguageRewordsTheScreenWhileShown)
{
    ScreenOnDisplay s;
    s.show();
    const Project folder = s.f.project(QStringLiteral("app"));
    const Product product = s.f.product(QStringLiteral("App"), folder);
    const Automation a = s.f.automation(product, folder, QStringLiteral("one"));
    s.f.run(a, AutomationRun::State::AwaitingApproval, std::nullopt, s.f.clockNow.addSecs(-60));
    // Collects only labels that no hidden panel keeps out of sight, so texts of the state not
    // shown now cannot satisfy a check.
    const auto texts = [&] {
        QStringList out;
        for (QLabel* label : s.screen->findChildren<QLabel*>()) {
            if (label->isVisibleTo(s.screen.get()))
                out.append(label->text());
        }
        return out;
    };
    EXPECT_TRUE(texts().contains(QStringLiteral("Automations")));
    QTranslator table;
    ASSERT_TRUE(table.load(QStringLiteral(":/i18n/automations_list_uk.qm")));
    QCoreApplication::installTranslator(&table);
    // What the running application sends every widget then (not sent outside its event loop).
    QList<QPointer<QWidget>> all{s.screen.get()};
    // The list is complete before the first event is sent, and its pointers are guarded: handling
    // the event may delete widgets, whose pointers then turn null and are passed over below.
    for (QWidget* w : s.screen->findChildren<QWidget*>())
        all.append(w);
    for (const QPointer<QWidget>& w : all) {
        QEvent change(QEvent::LanguageChange);
        if (w)
            QCoreApplication::sendEvent(w, &change);
    }
    // The outcome is kept and judged only after the table is removed, so the application is back
    // in its own language by then. The three texts come from the header, the waiting panel and the
    // note.
    const bool reworded = waitFor("the screen in Ukrainian", [&] {
        const QStringList now = texts();
        return now.contains(QStringLiteral("Автоматизації")) && now.contains(QStringLiteral("На вас чекають"))
            && now.contains(QStringLiteral("Кожен запуск працює у власній копії"));
    });
    // Removing the only automation brings up the empty state, whose texts have to be in the new
    // language too although it was hidden when the events were sent.
    s.f.store().removeAutomation(a.id);
    const bool empty = waitFor("the empty state in Ukrainian", [&] {
        return texts().contains(QStringLiteral("Поки ніщо не запускається саме"))
            && texts().contains(QStringLiteral("Залишає звіт, нічого не змінює"));
    });
    QCoreApplication::removeTranslator(&table);
    EXPECT_TRUE(reworded);
    EXPECT_TRUE(empty);
}

} // namespace listscreen
} // namespace orvane::test::automationslist

namespace orvane::test::automationslist {
namespace listscreen {

TEST(AutomationsScreen, AChangeOfSchemeDrawsTheTextsInTheNewColours)
{
    ScreenOnDisplay s;
    // As a child, the screen gets its palette through the window that holds it, as it does in the
    // application, so colours that arrive by inheritance are covered too.
    s.inWindow = true;
    // The application's own theme, applied as it starts.
    kit::Theme::shared().applyTo(*qApp);
    const Project folder = s.f.project(QStringLiteral("app"));
    const Product product = s.f.product(QStringLiteral("App"), folder);
    const Automation a = s.f.automation(product, folder, QStringLiteral("one"), {}, false);
    s.f.store().updateAutomation(a.id, [](Automation& x) { x.pausedReason = QStringLiteral("failed twice"); });
    s.f.run(a, AutomationRun::State::AwaitingApproval, std::nullopt, s.f.clockNow.addSecs(-60));
    const Automation on = s.f.automation(product, folder, QStringLiteral("two"), {}, true);
    s.show();
    const auto ink = [](QLabel* label) { return label->palette().color(label->foregroundRole()); };
    AutomationRow* row = s.screen->row(a.id);
    // There is one waiting run, so the first row of this type is the one meant.
    auto* waiting = qobject_cast<WaitingRunRow*>(s.screen->findChild<WaitingRunRow*>());
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(ink(row->statusLabel()), kit::colors::attention().light);

    // As the running application switches: through the theme alone, with no event of the
    // test's own making.
    kit::Theme::shared().setAppearance(AppAppearance::Dark);
    QCoreApplication::processEvents();
    // The colours are read while the dark scheme is on and compared after the light one is back,
    // so the shared theme is already restored when the checks begin.
    const QColor status = ink(row->statusLabel());
    const QColor name = ink(waiting->nameLabel());
    const QColor note = ink(s.screen->note()->labels().front());
    const QColor canvas = s.screen->palette().color(QPalette::Window);
    const QColor offTitle = ink(row->nameLabel());
    const QColor onTitle = ink(s.screen->row(on.id)->nameLabel());
    kit::Theme::shared().setAppearance(AppAppearance::Light);
    QCoreApplication::processEvents();
    EXPECT_EQ(status, kit::colors::attention().dark);
    EXPECT_EQ(name, kit::colors::textPrimary().dark);
    EXPECT_EQ(note, kit::colors::textTertiary().dark);
    EXPECT_EQ(canvas, kit::colors::field().dark);
    // The difference between an automation that is off and one that is on has to survive the
    // switch, each title taking the dark value of its own colour.
    EXPECT_EQ(offTitle, kit::colors::textTertiary().dark);
    EXPECT_EQ(onTitle, kit::colors::textPrimary().dark);
    // The way back is checked as well: after the return to light nothing may keep its dark colour.
    EXPECT_EQ(s.screen->palette().color(QPalette::Window), kit::colors::field().light);
    EXPECT_EQ(ink(row->statusLabel()), kit::colors::attention().light);
}

} // namespace listscreen
} // namespace orvane::test::automationslist

namespace orvane::test::automationslist {
namespace listscreen {

// Where the view shows room kept for a row not built yet: a point of a card's surface that no
// row covers.
bool showsRoomOfAnUnbuiltRow(QScrollArea* scroll)
{
    QWidget* viewport = scroll->viewport();
    // Samples the middle of the view every 8 pixels, which finds a bare stretch at least that
    // tall.
    for (int y = 0; y < viewport->height(); y += 8) {
        // childAt gives the deepest widget at the point. If its parent is a card, nothing lies on
        // the card's surface there, so the place is still waiting for its row.
        QWidget* at = viewport->childAt(QPoint(viewport->width() / 2, y));
        if (at && qobject_cast<kit::Card*>(at->parentWidget()))
            return true;
    }
    return false;
}

TEST(AutomationsScreen, RowsAreBuiltOnlyNearTheViewAndAsTheyScrollInWithoutMovingTheScrollBar)
{
    ScreenOnDisplay s;
    std::vector<Automation> all;
    // Twenty products with ten automations each give 200 rows, far more than the view and its
    // margin can hold.
    for (int p = 0; p < 20; ++p) {
        const Project folder = s.f.project(QStringLiteral("p%1").arg(p));
        const Product product = s.f.product(QStringLiteral("Product %1").arg(p), folder);
        for (int i = 0; i < 10; ++i)
            all.push_back(s.f.automation(product, folder, QStringLiteral("Job %1 of %2").arg(i).arg(p)));
    }
    s.show(900, 420);
    auto* scroll = s.screen->findChild<QScrollArea*>(QStringLiteral("automationsScroll"));
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    const int viewHeight = scroll->viewport()->height();
    ASSERT_GT(viewHeight, 100);
    // Rows are built from the event loop, so the counts below make sense only after the view has
    // filled.
    ASSERT_TRUE(waitFor("the first rows laid out", [&] { return !showsRoomOfAnUnbuiltRow(scroll); }));

    // Only the rows in view and a margin of about a view's height exist.
    const qsizetype built = s.screen->findChildren<AutomationRow*>().size();
    EXPECT_GT(built, 0);
    EXPECT_LT(built, 40);
    AutomationRow* first = s.screen->row(all.front().id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->nameLabel()->text(), all.front().name);
    // row() gives null for an automation whose row is not built yet, the same answer as for one
    // that is gone.
    EXPECT_EQ(s.screen->row(all.back().id), nullptr);
    // A row's top may lie below the view by at most the margin, which is the larger of the view's
    // height and kBuildAhead, with one row's height to spare.
    for (AutomationRow* row : s.screen->findChildren<AutomationRow*>())
        EXPECT_LT(row->mapTo(scroll->viewport(), QPoint()).y(), viewHeight + std::max(viewHeight, AutomationsScreen::kBuildAhead) + row->height());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(first, &enter);
    ASSERT_TRUE(first->hovering());

    // Scrolling down a view at a time finds every row in view built, and the rows built on the
    // way are as tall as the room kept for them: the scroll bar neither moves nor changes range.
    const int range = bar->maximum();
    // The range has to count the rows not built yet; if it covered only the built ones it would be
    // a few views long and grow while scrolling.
    ASSERT_GT(range, 20 * viewHeight);
    // The loop runs one page past the end so that min() makes the last stop the exact bottom. With
    // a range of 1000 and a page of 300 the stops are 300, 600, 900 and 1000.
    for (int to = bar->pageStep(); to < range + bar->pageStep(); to += bar->pageStep()) {
        const int wanted = std::min(to, range);
        bar->setValue(wanted);
        ASSERT_TRUE(waitFor("the rows in view built", [&] { return !showsRoomOfAnUnbuiltRow(scroll); })) << wanted;
        // Both are checked at each stop and end the test at once, because one row of the wrong
        // height would shift everything after it.
        ASSERT_EQ(bar->maximum(), range) << wanted;
        ASSERT_EQ(bar->value(), wanted);
    }

    // The last rows show their automation, in view.
    AutomationRow* last = s.screen->row(all.back().id);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->nameLabel()->text(), all.back().name);
    EXPECT_TRUE(last->isVisible());
    // At the bottom the last row has to lie wholly inside the view, from its top edge to its lower
    // one.
    const int lastTop = last->mapTo(scroll->viewport(), QPoint()).y();
    EXPECT_GE(lastTop, 0);
    EXPECT_LE(lastTop + last->height(), viewHeight);

    // A row that scrolled away is the same row when it comes back, its hover kept.
    bar->setValue(0);
    EXPECT_EQ(s.screen->row(all.front().id), first);
    EXPECT_TRUE(first->hovering());
}

} // namespace listscreen
} // namespace orvane::test::automationslist
