/*
 * Drives a real, shown library screen through its widgets, menus and keys, and checks what it
 * displays and what it asks of the fakes behind it. A test hands its rows to Shown, which builds
 * the screen over a fake library and fake sheets and keeps plain pointers to both. Calls such as
 * the first reload, a create or a delete wait in the fake library until the test answers them, so
 * the state before and after an answer can be checked apart. Later library changes are made by
 * editing the fake's rows or chats and then calling refresh(). Sheets, questions and rows far down
 * a list may come or go later, so those are polled with waitFor.
 */
#include "pipelines/views/library/PipelineLibraryScreen.h"

#include "kit/Buttons.h"
#include "kit/LazyColumn.h"
#include "kit/Spinner.h"
#include "kit/Theme.h"
#include "library/FakeLibraryNeighbours.h"
#include "pipelines/views/library/PipelineLibraryScreenServices.h"
#include "pipelines/views/library/PipelineNameSheet.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

using Operation = PipelineLibraryNeighbours::Operation;

// Shows no sheet at all: each request is written to presented and its closing callback is kept, so
// a test decides when the sheet counts as closed.
class FakeSheets final : public PipelineLibraryScreenServices {
public:
    // Both switches start off, so the screen offers neither sheet unless a test asks for it.
    bool import = false;
    bool share = false;
    QStringList presented;
    // Held in the order the sheets were asked for, and run only when a test calls one; until then
    // the screen goes on treating that sheet as open.
    std::vector<std::function<void()>> closes;

    [[nodiscard]] bool offersImport() const override { return import; }
    void presentImport(QWidget*, std::function<void()> closed) override
    {
        presented.append(u"import"_s);
        closes.push_back(std::move(closed));
    }
    [[nodiscard]] bool offersExport() const override { return share; }
    void presentExport(QWidget*, const PipelineSummary& row, std::function<void()> closed) override
    {
        presented.append(u"export "_s + row.id);
        closes.push_back(std::move(closed));
    }
};

// The screen is given ownership of both fakes; n and sheets only borrow them and may be used no
// longer than the screen keeps them.
struct Shown {
    FakeLibraryNeighbours* n = nullptr;
    FakeSheets* sheets = nullptr;
    std::unique_ptr<PipelineLibraryScreen> screen;

    // missing names the operations the library does not offer; with the default empty list nothing
    // is held back. Rows, switches and missing operations are all in place before the screen is
    // constructed, so its first look already sees them.
    explicit Shown(QList<PipelineSummary> rows, bool import = false, bool share = false, QList<Operation> missing = {})
    {
        auto neighbours = std::make_unique<FakeLibraryNeighbours>();
        neighbours->rows = std::move(rows);
        neighbours->missing = std::move(missing);
        auto services = std::make_unique<FakeSheets>();
        services->import = import;
        services->share = share;
        // Taken before the moves below, since a moved-from unique_ptr holds null.
        n = neighbours.get();
        sheets = services.get();
        screen = std::make_unique<PipelineLibraryScreen>(std::move(neighbours), std::move(services));
        screen->resize(900, 700);
        screen->show();
    }
    // The item texts in menu order, without separators. A row with no menu and a row with an empty
    // menu both give an empty list.
    [[nodiscard]] QStringList menu(const QString& id) const
    {
        QStringList items;
        if (QMenu* m = screen->rowMenu(id)) {
            for (QAction* action : m->actions()) {
                if (!action->isSeparator())
                    items.append(action->text());
            }
        }
        return items;
    }
    // Finds the item by its exact text, including a trailing "…". It returns void because
    // ASSERT_NE and FAIL need that; a failure here leaves only this helper, and the calling test
    // runs on.
    void choose(const QString& id, const QString& item) const
    {
        QMenu* m = screen->rowMenu(id);
        ASSERT_NE(m, nullptr) << id.toStdString();
        for (QAction* action : m->actions()) {
            if (action->text() == item) {
                action->trigger();
                // Leaves at once: the text was found, so FAIL below must not be reached, and the
                // menu is not touched again after its action has run.
                return;
            }
        }
        FAIL() << "no item " << item.toStdString();
    }
    // part is the label's object name. A missing row or label reads as "(none)", which a
    // comparison can tell from a label that is there but empty.
    [[nodiscard]] QString rowText(const QString& id, const char* part) const
    {
        QWidget* r = screen->row(id);
        auto* label = r ? r->findChild<QLabel*>(QString::fromLatin1(part)) : nullptr;
        return label ? label->text() : u"(none)"_s;
    }
    // Tag texts in the order the labels are found in the row. An empty list means either a row
    // without tags or no row made, so it does not prove by itself that the row exists.
    [[nodiscard]] QStringList tags(const QString& id) const
    {
        QStringList texts;
        if (QWidget* r = screen->row(id)) {
            for (QLabel* tag : r->findChildren<QLabel*>(u"pipelineTag"_s))
                texts.append(tag->text());
        }
        return texts;
    }
};

// A row of the user's own, in contrast to those given the "builtin" origin; updated decides its
// place, the higher value coming first.
PipelineSummary own(const QString& id, double updated)
{
    PipelineSummary r = row(id);
    r.updated = updated;
    return r;
}

// The first reload's mark, "Yours" newest first, and the empty card only while it has nothing.
TEST(PipelineLibraryScreenTest, ShowsBothListsAndTheEmptyCard)
{
    // The two kinds are interleaved on purpose. The user's own are sorted by updated, 5 before 1,
    // so "newer" leads "older"; the built-in ones keep the order they were given in.
    Shown s({row(u"review-team"_s, u"builtin"_s), own(u"older"_s, 1), row(u"plain"_s, u"builtin"_s), own(u"newer"_s, 5)});
    EXPECT_TRUE(s.screen->loadingMark()->isVisible());
    // Making and showing the screen asks for exactly one listing. It is an ASSERT because the next
    // step answers that request.
    ASSERT_EQ(s.n->reloads.size(), 1u);
    FakeLibraryNeighbours::answer(s.n->reloads);
    EXPECT_FALSE(s.screen->loadingMark()->isVisible());
    EXPECT_EQ(s.screen->shownIDs(true), QStringList({u"newer"_s, u"older"_s}));
    EXPECT_EQ(s.screen->shownIDs(false), QStringList({u"review-team"_s, u"plain"_s}));
    EXPECT_FALSE(s.screen->emptyOwnCard()->isVisible());

    s.n->rows = {};
    // No answer() follows a later refresh: the new rows are expected on screen as soon as the call
    // returns.
    s.screen->refresh();
    EXPECT_TRUE(s.screen->emptyOwnCard()->isVisible());
    EXPECT_TRUE(s.screen->findChild<QWidget*>(u"pipelineLibrary.builtIn"_s)->isVisible()) << "the title over an empty card";
    EXPECT_TRUE(s.screen->shownIDs(false).isEmpty());
}

// A listing the engine could not give is said so: the rows held before stay, and an empty
// library never claims there is nothing of the user's own. A later good listing clears it.
TEST(PipelineLibraryScreenTest, AFailedListingSaysSoAndNeverClaimsAnEmptyLibrary)
{
    Shown s({});
    // Set before the pending reload is answered, so the very first listing is the one that fails.
    s.n->unread = true;
    FakeLibraryNeighbours::answer(s.n->reloads);
    EXPECT_TRUE(s.screen->unreadLine()->isVisible());
    EXPECT_EQ(s.screen->unreadLine()->text(), u"Could not read the library."_s);
    EXPECT_FALSE(s.screen->emptyOwnCard()->isVisible());

    // The library now holds rows while still marked unread, so the failure line and the rows must
    // be shown side by side.
    s.n->rows = {row(u"plain"_s, u"builtin"_s), own(u"mine"_s, 1)};
    s.screen->refresh();
    EXPECT_TRUE(s.screen->unreadLine()->isVisible());
    EXPECT_EQ(s.screen->shownIDs(true), QStringList({u"mine"_s})) << "the rows held stay on screen";
    EXPECT_EQ(s.screen->shownIDs(false), QStringList({u"plain"_s}));

    // The good listing has no row of the user's own, so one refresh must both take the failure
    // line away and allow the empty card, which was withheld while the listing had failed.
    s.n->unread = false;
    s.n->rows = {row(u"plain"_s, u"builtin"_s)};
    s.screen->refresh();
    EXPECT_FALSE(s.screen->unreadLine()->isVisible());
    EXPECT_TRUE(s.screen->emptyOwnCard()->isVisible());
}

// While the first reading of an empty library runs, it is not yet "Nothing of your own yet."
TEST(PipelineLibraryScreenTest, TheFirstReadingOfAnEmptyLibraryClaimsNothing)
{
    Shown s({});
    // The reload is still unanswered here, so only the loading mark may show; the same empty
    // library earns its card once the answer is in.
    EXPECT_TRUE(s.screen->loadingMark()->isVisible());
    EXPECT_FALSE(s.screen->emptyOwnCard()->isVisible());
    EXPECT_FALSE(s.screen->unreadLine()->isVisible());
    FakeLibraryNeighbours::answer(s.n->reloads);
    EXPECT_TRUE(s.screen->emptyOwnCard()->isVisible());
}

// A row shows its name, its tags and its status line; a broken one only why it cannot be read.
TEST(PipelineLibraryScreenTest, ARowShowsItsTagsAndStatus)
{
    PipelineSummary imported = own(u"shared"_s, 3);
    imported.name = u"Shared flow"_s;
    imported.origin = origin(u"github"_s);
    // Two separate facts make two tags: the origin gives IMPORTED, and not being armed gives OFF
    // UNTIL YOU CHECK IT.
    imported.armed = false;
    imported.nodes = 4;
    PipelineSummary broken = own(u"broken"_s, 2);
    // A step count and errors are set so that the test can tell they are left out: the status must
    // give only the reason in broken, not "9 steps".
    broken.nodes = 9;
    broken.errors = 2;
    broken.broken = u"unknown schema"_s;
    Shown s({row(u"plain"_s, u"builtin"_s), imported, broken});
    // One stored chat points at "shared", which makes its status "used in 1 places". It is stored
    // after the screen was made, so the refresh is needed to bring it into the row.
    s.n->storedChats = QList<Chat>(1);
    s.n->storedChats[0].pipelineID = u"shared"_s;
    s.screen->refresh();
    EXPECT_EQ(s.rowText(u"shared"_s, "pipelineRow.name"), u"Shared flow"_s);
    EXPECT_EQ(s.tags(u"shared"_s), QStringList({u"IMPORTED"_s, u"OFF UNTIL YOU CHECK IT"_s}));
    EXPECT_EQ(s.rowText(u"shared"_s, "pipelineRow.status"), u"4 steps · used in 1 places"_s);
    EXPECT_EQ(s.tags(u"plain"_s), QStringList({u"DEFAULT"_s}));
    EXPECT_EQ(s.rowText(u"broken"_s, "pipelineRow.status"), u"Cannot be read: unknown schema"_s);
    // The texts inside the row's button keep their own colours, not the button's.
    const auto ink = [&](const QString& id, const QString& part) {
        QLabel* label = s.screen->row(id)->findChild<QLabel*>(part);
        // A tag takes its ink when it is painted.
        (void)s.screen->row(id)->grab();
        // Asks for the role the label really draws its text with, so a colour set through another
        // role than the usual one is still the one compared.
        return label->palette().color(label->foregroundRole());
    };
    EXPECT_EQ(ink(u"broken"_s, u"pipelineRow.status"_s), kit::colors::problem().now());
    EXPECT_EQ(ink(u"shared"_s, u"pipelineRow.status"_s), kit::colors::textTertiary().now());
    EXPECT_EQ(ink(u"shared"_s, u"pipelineTag"_s), kit::colors::info().now());
}

// A redraw with nothing changed keeps the rows, so an open menu stays open; a change makes
// the rows anew.
TEST(PipelineLibraryScreenTest, ARedrawKeepsRowsThatDidNotChange)
{
    Shown s({row(u"plain"_s, u"builtin"_s), own(u"mine"_s, 1)});
    // Kept only to compare addresses. After the second refresh the row may be gone, so this
    // pointer must not be followed.
    QWidget* before = s.screen->row(u"mine"_s);
    s.screen->refresh();
    EXPECT_EQ(s.screen->row(u"mine"_s), before);
    // The summary itself stays the same; only its use count goes from 0 to 1. That count is part
    // of the row's text, so it alone must cause a new row.
    s.n->storedChats = QList<Chat>(1);
    s.n->storedChats[0].pipelineID = u"mine"_s;
    s.screen->refresh();
    EXPECT_NE(s.screen->row(u"mine"_s), before);
    EXPECT_EQ(s.rowText(u"mine"_s, "pipelineRow.status"), u"0 steps · used in 1 places"_s);
}

// A reload makes only the rows that changed, in the library's new order and with a rule
// between each two; the others are the same rows.
TEST(PipelineLibraryScreenTest, AReloadMakesOnlyTheRowsThatChanged)
{
    // One change to the list a, b, c: next is the library after it, order the ids then shown, and
    // remade the ids whose widget must be a new one.
    struct Case {
        const char* name;
        QList<PipelineSummary> next;
        QStringList order;
        QStringList remade;
    };
    PipelineSummary switchedOff = own(u"b"_s, 2);
    switchedOff.armed = false;
    // In the second case c goes from 1 to 9 and so passes a (3) and b (2): the order becomes c, a,
    // b, yet only c is remade, as a and b merely move. A deletion remakes nothing.
    const std::vector<Case> cases = {
        {"one switched off", {own(u"a"_s, 3), switchedOff, own(u"c"_s, 1)}, {u"a"_s, u"b"_s, u"c"_s}, {u"b"_s}},
        {"one saved moves up", {own(u"a"_s, 3), own(u"b"_s, 2), own(u"c"_s, 9)}, {u"c"_s, u"a"_s, u"b"_s}, {u"c"_s}},
        {"one deleted", {own(u"a"_s, 3), own(u"c"_s, 1)}, {u"a"_s, u"c"_s}, {}},
        {"one added", {own(u"a"_s, 3), own(u"b"_s, 2), own(u"c"_s, 1), own(u"d"_s, 0)}, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, {u"d"_s}},
    };
    for (const Case& c : cases) {
        // Each case starts from its own screen, so rows made in one case cannot count as kept in
        // the next.
        Shown s({own(u"a"_s, 3), own(u"b"_s, 2), own(u"c"_s, 1)});
        std::map<QString, QWidget*> before;
        for (const QString& id : {u"a"_s, u"b"_s, u"c"_s})
            before[id] = s.screen->row(id);
        s.n->rows = c.next;
        s.screen->refresh();
        EXPECT_EQ(s.screen->shownIDs(true), c.order) << c.name;
        for (const QString& id : c.order) {
            const bool remade = c.remade.contains(id);
            // For the added "d", before has no entry and operator[] puts in a null pointer, so its
            // new widget counts as remade without a special case.
            EXPECT_EQ(s.screen->row(id) != before[id], remade) << c.name << ": " << id.toStdString();
        }
        // Skipped where b was deleted and has no row to read. Otherwise the tag is expected only
        // if next holds the summary equal to switchedOff, which is true of the first case alone.
        if (c.order.contains(u"b"_s))
            EXPECT_EQ(s.tags(u"b"_s).contains(u"OFF UNTIL YOU CHECK IT"_s), c.next.contains(switchedOff)) << c.name;
        // Rows stack in order, top to bottom, with room for one rule between each two.
        for (qsizetype i = 1; i < c.order.size(); ++i) {
            // QRect::bottom() is the last pixel inside the row, so + 2 leaves one pixel free. A
            // row at y 0 and 50 high has bottom 49; the rule takes 50 and the next row starts at
            // 51.
            const QRect above = s.screen->row(c.order[i - 1])->geometry();
            EXPECT_EQ(s.screen->row(c.order[i])->y(), above.bottom() + 2) << c.name << ": " << c.order[i].toStdString();
        }
        for (const QString& id : c.order)
            EXPECT_TRUE(s.screen->row(id)->isVisible()) << c.name << ": " << id.toStdString();
    }
}

// A long library: rows are made only near the visible part, and come as they scroll in.
QList<PipelineSummary> longLibrary(int count)
{
    QList<PipelineSummary> rows;
    // Falling updated values make the shown order equal the index order: with 300 rows p0 gets 300
    // and comes first, p299 gets 1 and comes last. The single built-in row lies below them all.
    for (int i = 0; i < count; ++i)
        rows.append(own(u"p%1"_s.arg(i), count - i));
    rows.append(row(u"plain"_s, u"builtin"_s));
    return rows;
}

// One scroll area holds both sections, so moving this bar to its end also brings the built-in rows
// into view.
QScrollBar* listBar(const Shown& s)
{
    return s.screen->findChild<QScrollArea*>(u"pipelineLibraryScroll"_s)->verticalScrollBar();
}

// Whether the row lies, at least in part, in the visible part of the list.
bool inView(const Shown& s, QWidget* row)
{
    // The viewport is the area the rows scroll in, without the scroll bars. Mapping the row's
    // corner into it gives coordinates that change with scrolling, and a row not yet made (null)
    // counts as out of view.
    QWidget* view = s.screen->findChild<QScrollArea*>(u"pipelineLibraryScroll"_s)->viewport();
    return row && QRect(row->mapTo(view, QPoint(0, 0)), row->size()).intersects(view->rect());
}

TEST(PipelineLibraryScreenTest, RowsAreMadeOnlyAsTheyComeIntoView)
{
    Shown s(longLibrary(300));
    FakeLibraryNeighbours::answer(s.n->reloads);
    // Rows of a long list may be made some time after the listing arrives, so the first one is
    // waited for.
    ASSERT_TRUE(waitFor("the first rows", [&] { return s.screen->row(u"p0"_s) != nullptr; }));
    // shownIDs counts places in the list, madeRows the widgets that exist; the gap between 300 and
    // fewer than 40 is what this test is about.
    EXPECT_EQ(s.screen->shownIDs(true).size(), 300) << "every row has its place";
    const qsizetype made = s.screen->rowColumn(true)->madeRows().size();
    EXPECT_LT(made, 40) << "only the rows near the view";
    EXPECT_EQ(s.screen->row(u"p299"_s), nullptr);
    EXPECT_EQ(s.screen->row(u"plain"_s), nullptr) << "the built-in section is far below";
    EXPECT_TRUE(inView(s, s.screen->row(u"p0"_s)));

    QScrollBar* bar = listBar(s);
    // The bar has no range until the content is laid out, and setting it before that would leave
    // the list at the top.
    ASSERT_TRUE(waitFor("a scroll range", [&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    // Every try goes to the maximum as it stands at that moment, so a range that changes while
    // rows are being made does not leave the view short of the end.
    ASSERT_TRUE(waitFor("the last rows", [&] {
        bar->setValue(bar->maximum());
        return inView(s, s.screen->row(u"plain"_s)) && s.screen->row(u"p299"_s) != nullptr;
    }));
    EXPECT_TRUE(s.screen->row(u"p299"_s)->isVisible());
    // The bar jumped from top to bottom, so the middle never came into view and has no widgets.
    EXPECT_EQ(s.screen->row(u"p150"_s), nullptr) << "rows passed over are not made";
    EXPECT_NE(s.screen->row(u"p0"_s), nullptr) << "made rows are kept";

    // Back in the middle: the rows there are made, and Tab goes through every made row in the
    // order shown, though they were made out of order.
    bar->setValue(bar->maximum() / 2);
    // This row is made after p299 although it is shown before it, which sets up the check that Tab
    // follows the shown order and not the order of making.
    ASSERT_TRUE(waitFor("the middle rows", [&] { return s.screen->row(u"p150"_s) != nullptr; }));
    QStringList expected;
    for (QWidget* r : s.screen->rowColumn(true)->madeRows())
        expected.append(r->property("pipelineID").toString());
    // The walk needs a fixed start: p0 is first in the list and its widget was kept through the
    // scrolling.
    auto* first = s.screen->row(u"p0"_s)->findChild<QWidget*>(u"pipelineRow.open"_s);
    QStringList tabbed;
    // Qt's focus chain is a ring, so the walk ends when it is back at its start. Other focusable
    // widgets are passed over by name, and the pipeline's id is read from the row that is the
    // button's parent.
    for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
        if (w->objectName() == u"pipelineRow.open"_s)
            tabbed.append(w->parentWidget()->property("pipelineID").toString());
    }
    // The loop begins after p0's button, so its id is put back in front.
    tabbed.prepend(u"p0"_s);
    // Only as many ids as expected are compared, because the ring goes on to the built-in row,
    // which the list of own rows does not hold.
    EXPECT_EQ(tabbed.mid(0, expected.size()), expected);
}

// A row out of view that changes is made anew when it comes into view, with what it is now;
// the rows in view stay the same widgets.
TEST(PipelineLibraryScreenTest, AChangedRowOutOfViewShowsItsChangeWhenScrolledTo)
{
    Shown s(longLibrary(200));
    FakeLibraryNeighbours::answer(s.n->reloads);
    ASSERT_TRUE(waitFor("the first rows", [&] { return s.screen->row(u"p0"_s) != nullptr; }));
    QWidget* top = s.screen->row(u"p0"_s);
    // Index 180 is p180, as longLibrary appends in order. Its updated value is untouched, so the
    // row keeps its place and differs only in its tag.
    s.n->rows[180].armed = false;
    s.screen->refresh();
    EXPECT_EQ(s.screen->row(u"p0"_s), top);
    // The change must not make the row early: it is far below the view and still has no widget.
    EXPECT_EQ(s.screen->row(u"p180"_s), nullptr);
    QScrollBar* bar = listBar(s);
    // Steps of 400 are well below the window's height of 700, so the list moves down gradually
    // instead of leaping to the end. Each try looks first and scrolls only if the row is not yet
    // in view.
    ASSERT_TRUE(waitFor("row 180 in view", [&] {
        if (QWidget* r = s.screen->row(u"p180"_s); inView(s, r))
            return true;
        bar->setValue(std::min(bar->maximum(), bar->value() + 400));
        return false;
    }));
    EXPECT_TRUE(s.tags(u"p180"_s).contains(u"OFF UNTIL YOU CHECK IT"_s));
    // The neighbour shows that the tag belongs to the one changed row and has not spread to
    // others.
    EXPECT_FALSE(s.tags(u"p179"_s).contains(u"OFF UNTIL YOU CHECK IT"_s));
}

// A built-in row offers no sharing or deleting; the default is not offered as the default, and
// choosing another moves the tag.
TEST(PipelineLibraryScreenTest, TheMenusFollowTheRowAndTheDefaultMoves)
{
    // Sharing is on and importing off, so "Share…" can appear and its absence from the built-in
    // rows comes from the rows themselves. The default here is plain, which therefore lacks "Use
    // for new chats".
    Shown s({row(u"review-team"_s, u"builtin"_s), row(u"plain"_s, u"builtin"_s), own(u"mine"_s, 1)}, false, true);
    EXPECT_EQ(s.menu(u"plain"_s), QStringList({u"Open"_s, u"Make a copy…"_s}));
    EXPECT_EQ(s.menu(u"review-team"_s), QStringList({u"Open"_s, u"Make a copy…"_s, u"Use for new chats"_s}));
    EXPECT_EQ(s.menu(u"mine"_s),
              QStringList({u"Open"_s, u"Make a copy…"_s, u"Use for new chats"_s, u"Share…"_s, u"Delete pipeline…"_s}));
    s.choose(u"mine"_s, u"Use for new chats"_s);
    EXPECT_EQ(s.tags(u"mine"_s), QStringList({u"DEFAULT"_s}));
    EXPECT_TRUE(s.tags(u"plain"_s).isEmpty());
    EXPECT_EQ(s.menu(u"mine"_s), QStringList({u"Open"_s, u"Make a copy…"_s, u"Share…"_s, u"Delete pipeline…"_s}));
    s.choose(u"mine"_s, u"Share…"_s);
    EXPECT_EQ(s.sheets->presented, QStringList({u"export mine"_s}));
    // Plays the user closing the sheet; the screen must then forget which pipeline it was
    // exporting.
    s.sheets->closes.front()();
    EXPECT_EQ(s.screen->state().exporting(), std::nullopt);
}

// Without an editor or the sharing sheets, nothing on the screen leads to them.
TEST(PipelineLibraryScreenTest, WhatIsNotBuiltStaysHidden)
{
    Shown s({row(u"plain"_s, u"builtin"_s), own(u"mine"_s, 1)}, false, false, {Operation::Open});
    EXPECT_FALSE(s.screen->importButton()->isVisible());
    EXPECT_EQ(s.menu(u"mine"_s), QStringList({u"Make a copy…"_s, u"Use for new chats"_s, u"Delete pipeline…"_s}));
    // The row's button is still there without an editor, so it is really clicked, to show that the
    // click opens nothing.
    QTest::mouseClick(s.screen->row(u"mine"_s)->findChild<QAbstractButton*>(u"pipelineRow.open"_s), Qt::LeftButton);
    EXPECT_TRUE(s.n->opened.isEmpty());

    // With these operations missing and sharing off, no item is left for the menu, so the button
    // that would open it must be hidden too.
    Shown bare({own(u"mine"_s, 1)}, false, false, {Operation::Open, Operation::Create, Operation::Duplicate, Operation::Delete, Operation::UseForNewChats});
    EXPECT_FALSE(bare.screen->newButton()->isVisible());
    EXPECT_FALSE(bare.screen->row(u"mine"_s)->findChild<QWidget*>(u"pipelineRow.more"_s)->isVisible()) << "an empty menu";

    // The opposite case: with importing offered and no operation missing, the same controls show
    // and work, so the checks above do not pass merely because nothing ever responds.
    Shown offered({own(u"mine"_s, 1)}, true, false);
    EXPECT_TRUE(offered.screen->importButton()->isVisible());
    offered.screen->importButton()->click();
    EXPECT_EQ(offered.sheets->presented, QStringList({u"import"_s}));
    EXPECT_TRUE(offered.screen->state().importing());
    offered.sheets->closes.front()();
    EXPECT_FALSE(offered.screen->state().importing());
    QTest::mouseClick(offered.screen->row(u"mine"_s)->findChild<QAbstractButton*>(u"pipelineRow.open"_s), Qt::LeftButton);
    EXPECT_EQ(offered.n->opened, QStringList({u"mine"_s}));
}

// The keyboard's way to a new pipeline, only while making one is offered.
TEST(PipelineLibraryScreenTest, TheShortcutStartsANewPipelineOnlyWhenOffered)
{
    const QKeySequence keys(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_N);
    Shown bare({}, false, false, {Operation::Create});
    bare.screen->activateWindow();
    // Window shortcuts fire only in the active window. Without this wait the key press could be
    // lost, and the check that no naming began would pass for the wrong reason.
    ASSERT_TRUE(waitFor("the screen's window to be active", [&] { return bare.screen->isActiveWindow(); }));
    QTest::keySequence(bare.screen.get(), keys);
    EXPECT_EQ(bare.screen->state().naming(), std::nullopt);
    // Taken off the screen before the second window asks to become the active one.
    bare.screen->hide();

    Shown s({});
    s.screen->activateWindow();
    ASSERT_TRUE(waitFor("the screen's window to be active", [&] { return s.screen->isActiveWindow(); }));
    QTest::keySequence(s.screen.get(), keys);
    EXPECT_EQ(s.screen->state().naming(), NamingRequest::newPipeline());
}

// "New pipeline" opens the sheet; Create closes it before the work and the editor opens on
// the new pipeline with its wish left for it.
TEST(PipelineLibraryScreenTest, NewPipelineGoesThroughTheNameSheet)
{
    Shown s({row(u"plain"_s, u"builtin"_s)});
    s.screen->newButton()->click();
    ASSERT_TRUE(waitFor("the name sheet", [&] { return s.screen->nameSheet() && s.screen->nameSheet()->isVisible(); }));
    PipelineNameSheet* sheet = s.screen->nameSheet();
    EXPECT_EQ(sheet->nameField()->text(), u""_s);
    // The outer spaces are there to be trimmed: " Careful " must reach the library as "Careful",
    // and the wish must be left as "two reviews".
    sheet->nameField()->setText(u" Careful "_s);
    sheet->wishField()->setPlainText(u" two reviews "_s);
    sheet->confirmButton()->click();
    // The whole list is compared, so it also shows that confirming asked for one create and
    // nothing else after the first reload.
    EXPECT_EQ(s.n->calls, QStringList({u"reload"_s, u"create Careful"_s}));
    // The create is still unanswered at this point, so the sheet cannot be waiting for its result.
    EXPECT_TRUE(waitFor("the sheet to close", [&] { return s.screen->nameSheet() == nullptr; }));
    // The answer carries the new pipeline's id, "careful". The wish is filed under that id and the
    // editor opened with it, so neither can happen before the answer.
    FakeLibraryNeighbours::answer(s.n->creates, FakeLibraryNeighbours::Outcome(u"careful"_s));
    EXPECT_EQ(s.n->wishes.at(u"careful"_s), u"two reviews"_s);
    EXPECT_EQ(s.n->opened, QStringList({u"careful"_s}));
}

// A stale create shows its line and stays; Escape on a copy's sheet ends it with nothing made,
// and a new sheet starts afresh.
TEST(PipelineLibraryScreenTest, AFailureShowsItsLineAndEscapeCancelsTheSheet)
{
    Shown s({row(u"plain"_s, u"builtin"_s)});
    s.screen->newButton()->click();
    ASSERT_TRUE(waitFor("the name sheet", [&] { return s.screen->nameSheet() != nullptr; }));
    s.screen->nameSheet()->nameField()->setText(u"Flow"_s);
    // Submits the sheet directly instead of through its button; the create then waits for the
    // failing answer below.
    s.screen->nameSheet()->submit();
    FakeLibraryNeighbours::answer(s.n->creates, std::unexpected(PipelineToolError{PipelineToolError::Stale{}}));
    EXPECT_TRUE(s.screen->failureLine()->isVisible());
    EXPECT_EQ(s.screen->failureLine()->text(), u"Someone changed this pipeline in the meantime."_s);
    EXPECT_TRUE(s.n->opened.isEmpty());

    s.choose(u"plain"_s, u"Make a copy…"_s);
    ASSERT_TRUE(waitFor("the copy's sheet", [&] { return s.screen->nameSheet() && s.screen->nameSheet()->isVisible(); }));
    EXPECT_EQ(s.screen->nameSheet()->nameField()->text(), u"plain — copy"_s);
    // Differs from the suggested name, so the last check of this test would notice if typed text
    // came back in the next sheet.
    s.screen->nameSheet()->nameField()->setText(u"typed"_s);
    s.screen->nameSheet()->activateWindow();
    // Escape should arrive as it would from a user, with the cursor in the name field, and a field
    // has focus only in an active window.
    ASSERT_TRUE(waitFor("the name field's focus", [&] { return s.screen->nameSheet()->nameField()->hasFocus(); }));
    QTest::keyClick(s.screen->nameSheet()->nameField(), Qt::Key_Escape);
    // The request ends with the key press itself, while the sheet's widget may take longer to go
    // and is waited for.
    EXPECT_EQ(s.screen->state().naming(), std::nullopt);
    EXPECT_TRUE(waitFor("the sheet to close", [&] { return s.screen->nameSheet() == nullptr; }));
    EXPECT_TRUE(s.n->duplicates.empty());
    s.choose(u"plain"_s, u"Make a copy…"_s);
    ASSERT_TRUE(waitFor("the copy's sheet", [&] { return s.screen->nameSheet() != nullptr; }));
    EXPECT_EQ(s.screen->nameSheet()->nameField()->text(), u"plain — copy"_s) << "nothing typed carries over";
}

// Delete asks first: Keep and Escape keep it, Delete deletes it.
TEST(PipelineLibraryScreenTest, DeleteAsksAndOnlyDeleteDeletes)
{
    Shown s({own(u"mine"_s, 1)});
    // Both ways of declining run on the same screen, so the second pass also shows that the
    // question can be asked again after the first.
    for (const char* ending : {"Keep", "Escape"}) {
        s.choose(u"mine"_s, u"Delete pipeline…"_s);
        ASSERT_TRUE(waitFor("the question", [&] { return s.screen->deleteQuestion() && s.screen->deleteQuestion()->isVisible(); }));
        EXPECT_EQ(s.screen->deleteQuestion()->text(), u"Delete “mine”?"_s);
        if (QString::fromLatin1(ending) == u"Keep"_s)
            s.screen->deleteQuestion()->findChild<QAbstractButton*>(u"pipelineLibrary.deleteKeep"_s)->click();
        else
            QTest::keyClick(s.screen->deleteQuestion(), Qt::Key_Escape);
        // Waited for in each pass, so that the next one finds its own question and not the old
        // one.
        EXPECT_TRUE(waitFor("the question to go", [&] { return s.screen->deleteQuestion() == nullptr; })) << ending;
        EXPECT_EQ(s.screen->state().pendingDelete(), std::nullopt) << ending;
        EXPECT_TRUE(s.n->deletes.empty()) << ending;
    }
    s.choose(u"mine"_s, u"Delete pipeline…"_s);
    ASSERT_TRUE(waitFor("the question", [&] { return s.screen->deleteQuestion() != nullptr; }));
    s.screen->deleteQuestion()->findChild<QAbstractButton*>(u"pipelineLibrary.deleteConfirm"_s)->click();
    // Confirming sends one delete at once. The ASSERT guards the answer below, which needs a
    // waiting request.
    ASSERT_EQ(s.n->deletes.size(), 1u);
    EXPECT_TRUE(s.n->calls.contains(u"delete mine"_s));
    // false means the library did not delete it, and the screen must say so in its failure line.
    FakeLibraryNeighbours::answer(s.n->deletes, false);
    EXPECT_EQ(s.screen->failureLine()->text(), u"Could not delete it."_s);
}

} // namespace
} // namespace orvane::test
