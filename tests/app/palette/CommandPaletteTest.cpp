/*
 * Drives the command palette through its text field and rows, as a user would, and checks what it
 * lists, highlights and opens. The arithmetic of the highlight and the choice of what stands below
 * the field are tested alone; the other tests build an app model, fill its stores and mostly open
 * a palette over it. Typing filters the results, the rows follow them, and opening a result
 * changes the model's route and ends the search in the shell state.
 */
#include "AppTestSupport.h"

#include "app/ShellState.h"
#include "app/palette/CommandPalette.h"
#include "app/palette/PaletteMoves.h"
#include "app/root/ShellLabel.h"
#include "chat/sessions/ReportOpening.h"
#include "core/Navigation.h"
#include "kit/Buttons.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;
using app::PaletteMoves;

namespace {

// Moving down is bounded by the number of results, moving up only by 0, and an empty list keeps
// the highlight at 0.
TEST(PaletteMoves, ArrowsDoNotWrapAndNothingMatchesOnlyForTypedText)
{
    struct Move {
        int selection;
        qsizetype count;
        int down;
        int up;
    };
    // Each row is selection, count, down, up. A highlight of 5 left over from a longer list shows
    // the difference: with 3 results, down lands on the last index, 2, while up takes no count and
    // gives 4. With one result, down from 1 comes back to 0.
    const Move moves[] = {{0, 0, 0, 0}, {0, 3, 1, 0}, {2, 3, 2, 1}, {5, 3, 2, 4}, {1, 1, 0, 0}};
    for (const Move& m : moves) {
        EXPECT_EQ(PaletteMoves::down(m.selection, m.count), m.down) << m.selection << "/" << m.count;
        EXPECT_EQ(PaletteMoves::up(m.selection), m.up) << m.selection;
    }
    EXPECT_EQ(PaletteMoves::below(2, QString()), PaletteMoves::Below::Results);
    // Spaces count as typed text here, so the query is not trimmed before this choice; only a
    // truly empty one shows nothing.
    EXPECT_EQ(PaletteMoves::below(0, QStringLiteral("  ")), PaletteMoves::Below::NothingMatches);
    EXPECT_EQ(PaletteMoves::below(0, QString()), PaletteMoves::Below::Nothing);
}

// Holds what a palette needs, in an order that matters: members are destroyed from the last to the
// first, so the window and the palette it parents go while the shell state and the model they use
// are still alive.
struct Palette {
    test::AppModelFixture fixture;
    // Bound from the fixture, so the fixture has to be declared before it.
    AppModel& model = *fixture.model;
    app::ShellState shell;
    QWidget window;
    app::CommandPalette* palette = nullptr;

    explicit Palette(const QString& name)
        : fixture(name)
    {
        window.resize(900, 700);
    }
    // Call it once the products and chats a test wants listed from the start exist. The search is
    // marked as presented before the palette is built, which lets the tests see it end when a
    // result opens or Escape is pressed.
    void open()
    {
        shell.setSearchPresented(true);
        palette = new app::CommandPalette(model, shell, &window);
        palette->resize(window.size());
        window.show();
        palette->show();
    }
    QUuid product(const QString& name) { return model.products().createProduct(name, {}, {}).id; }
    // Keys go to the text field, arrows and Return included, since that is where the user's focus
    // is while searching.
    void key(Qt::Key k) { QTest::keyClick(palette->field(), k); }
};

// While a query is typed, a change of one chat's entries reads only that chat's words again.
TEST(CommandPalette, AChangeOfOneChatsEntriesReadsOnlyThatChatAgain)
{
    Palette s(QStringLiteral("palette-one-chat"));
    const QUuid p = s.product(QStringLiteral("Shop"));
    ConversationStore& conversations = s.model.conversations();
    QList<QUuid> chats;
    for (int i = 0; i < 4; ++i)
        chats.append(conversations.createChat(p).id);
    // Appends one entry to a chat and returns its id, so that the same entry can be taken out
    // again later.
    const auto say = [&](const QUuid& chat, const QString& text) {
        ConversationEntry e;
        e.id = QUuid::createUuid();
        e.productID = p;
        e.chatID = chat;
        e.kind = ConversationEntry::Kind::Foreman;
        e.at = QDateTime::currentDateTimeUtc();
        e.text = text;
        conversations.append(e);
        return e.id;
    };
    for (const QUuid& chat : chats)
        say(chat, QStringLiteral("about the cart"));
    s.open();
    QTest::keyClicks(s.palette->field(), QStringLiteral("checkout"));
    EXPECT_TRUE(s.palette->shown().isEmpty());
    // Counted after the query is typed, so the reads that typing itself causes stay out of the
    // comparison.
    const int reads = s.palette->chatWords().reads();

    const QUuid spoken = say(chats[2], QStringLiteral("the checkout page"));
    // One read more, not four: the other three chats are left alone. No events are processed in
    // between, so the result has to be up to date as soon as the store changes.
    EXPECT_EQ(s.palette->chatWords().reads(), reads + 1);
    ASSERT_EQ(s.palette->shown().size(), 1);
    EXPECT_EQ(s.palette->shown().first().chatID, chats[2]);

    conversations.removeEntry(spoken);
    // Removing the entry costs one more read of the same chat, and the result goes with the words
    // that matched.
    EXPECT_EQ(s.palette->chatWords().reads(), reads + 2);
    EXPECT_TRUE(s.palette->shown().isEmpty());
}

TEST(CommandPalette, KeysMoveTheHighlightTypingResetsItAndReturnOpens)
{
    Palette s(QStringLiteral("palette-keys"));
    const QUuid a = s.product(QStringLiteral("Alpha"));
    s.product(QStringLiteral("Beta"));
    s.product(QStringLiteral("Gamma"));
    s.open();
    ASSERT_EQ(s.palette->rows().size(), 3);
    EXPECT_TRUE(s.palette->rows()[0]->isSelected());
    EXPECT_EQ(s.palette->panel()->width(), 560);
    EXPECT_EQ(s.palette->panel()->y(), 120);
    // The highlight is already on the first row, so Up must leave it there and not jump to the
    // last.
    s.key(Qt::Key_Up);
    EXPECT_EQ(s.palette->selection(), 0);
    // Five presses are more than three rows can take; the highlight stops at index 2.
    for (int i = 0; i < 5; ++i)
        s.key(Qt::Key_Down);
    EXPECT_EQ(s.palette->selection(), 2);
    EXPECT_TRUE(s.palette->rows()[2]->isSelected());
    // The letter occurs in all three names, so the list need not get shorter for the highlight to
    // return to 0.
    QTest::keyClicks(s.palette->field(), QStringLiteral("a"));
    EXPECT_EQ(s.palette->selection(), 0);
    s.palette->field()->clear();
    s.key(Qt::Key_Return);
    EXPECT_FALSE(s.shell.searchPresented());
    EXPECT_TRUE(s.palette->field()->text().isEmpty());
    // Return opens the highlighted row, the first one. The expectation takes its product from the
    // list itself, so it doesn't depend on how the products are sorted.
    EXPECT_EQ(s.model.route(), Route::product(s.palette->shown().isEmpty() ? a : s.palette->shown()[0].productID));
}

// The list stands as tall as its rows at every keystroke, emptied again too: rows made while
// the palette shows come into its height, each drawn whole and clickable inside the list.
TEST(CommandPalette, TheListKeepsTheHeightOfItsResultsAtEveryKeystroke)
{
    Palette s(QStringLiteral("palette-height"));
    for (const char* name : {"Shop", "Shelf", "Alpha", "Shipping", "Beta"})
        s.product(QString::fromLatin1(name));
    s.open();
    // Row positions and visibility mean something only once the window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.window));
    QScrollArea* list = s.palette->findChild<QScrollArea*>();
    ASSERT_NE(list, nullptr);
    // True when there are exactly this many rows, each visible, at least as tall as its size hint
    // and entirely inside the viewport, and the list is tall enough for all of them. The count
    // must be at least 1, because the last line reads the first row.
    const auto rowsWhole = [&](qsizetype count) {
        if (s.palette->rows().size() != count)
            return false;
        const QRect viewport = list->viewport()->rect();
        for (kit::RowButton* row : s.palette->rows()) {
            const QRect drawn(row->mapTo(list->viewport(), QPoint(0, 0)), row->size());
            if (!row->isVisible() || row->height() < row->sizeHint().height() || !viewport.contains(drawn))
                return false;
        }
        return list->height() >= s.palette->rows().size() * s.palette->rows().first()->sizeHint().height();
    };
    EXPECT_TRUE(rowsWhole(5));
    for (const QString& typed : {QStringLiteral("s"), QStringLiteral("sh"), QStringLiteral("shi")}) {
        s.palette->field()->setText(typed);
        // Lets pending layout work run before the rows are measured.
        QCoreApplication::processEvents();
        const qsizetype count = s.palette->shown().size();
        // Guards rowsWhole, which can't take an empty list.
        ASSERT_GE(count, 1) << typed.toStdString();
        EXPECT_TRUE(rowsWhole(count)) << typed.toStdString() << ": the list is " << list->height() << " px";
    }
    s.palette->field()->clear();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rowsWhole(5)) << "emptied again: the list is " << list->height() << " px";
    // A click on a row typed into view opens it.
    QTest::keyClicks(s.palette->field(), QStringLiteral("alp"));
    ASSERT_EQ(s.palette->rows().size(), 1);
    QTest::mouseClick(s.palette->rows().first(), Qt::LeftButton);
    EXPECT_FALSE(s.shell.searchPresented());
}

TEST(CommandPalette, SpacesWithNoProductsSayNothingMatchesAndEscapeCloses)
{
    Palette s(QStringLiteral("palette-empty"));
    s.open();
    EXPECT_TRUE(s.palette->rows().isEmpty());
    // Nothing has been typed yet, so an empty list alone must not bring up the message.
    EXPECT_FALSE(s.palette->nothingMatches()->isVisibleTo(s.palette));
    QTest::keyClicks(s.palette->field(), QStringLiteral("  "));
    EXPECT_TRUE(s.palette->nothingMatches()->isVisibleTo(s.palette));
    EXPECT_EQ(s.palette->nothingMatches()->text(), QStringLiteral("Nothing matches"));
    // With no result to open, Return does nothing and the search stays up; Escape is what ends it
    // and empties the field.
    s.key(Qt::Key_Return);
    EXPECT_TRUE(s.shell.searchPresented());
    s.key(Qt::Key_Escape);
    EXPECT_FALSE(s.shell.searchPresented());
    EXPECT_TRUE(s.palette->field()->text().isEmpty());
}

TEST(CommandPalette, ResultsOpenTheirPlaceEvenWhenTheirChatIsGone)
{
    Palette s(QStringLiteral("palette-open"));
    const QUuid p = s.product(QStringLiteral("Shop"));
    const QUuid chat = s.model.conversations().createChat(p).id;
    s.model.conversations().renameChat(chat, QStringLiteral("Checkout <b>&</b>"));
    s.open();
    QTest::keyClicks(s.palette->field(), QStringLiteral("checkout"));
    ASSERT_EQ(s.palette->shown().size(), 1);
    // The name holds markup on purpose: the title must keep it as plain characters.
    EXPECT_EQ(s.palette->rows()[0]->findChild<app::ShellLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Checkout <b>&</b>"));
    EXPECT_EQ(s.palette->rows()[0]->findChild<app::ShellLabel*>(QStringLiteral("kind"))->text(), QStringLiteral("Chat"));
    QTest::mouseClick(s.palette->rows()[0], Qt::LeftButton);
    EXPECT_EQ(s.model.route(), Route::product(p));
    EXPECT_EQ(s.model.conversations().openChatIDOfProduct(p), chat);
    EXPECT_FALSE(s.shell.searchPresented());

    // A chat gone since it was listed opens its product.
    s.model.navigation().navigate(Route::of(Route::Kind::Skills));
    app::SearchResult stale;
    stale.kind = app::SearchResult::Kind::Chat;
    stale.productID = p;
    // A fresh id that no stored chat has stands for the chat that is gone.
    stale.chatID = QUuid::createUuid();
    PaletteMoves::open(s.model, stale);
    EXPECT_EQ(s.model.route(), Route::product(p));

    // A report outside the product's folders is not shown; the notice says it is missing.
    app::SearchResult report;
    report.kind = app::SearchResult::Kind::Report;
    report.productID = p;
    report.chatID = chat;
    report.reportPath = QStringLiteral("/etc/passwd");
    PaletteMoves::open(s.model, report);
    EXPECT_EQ(s.model.reportViewer(), std::nullopt);

    // An automation result goes to its screen.
    app::SearchResult automation;
    automation.kind = app::SearchResult::Kind::Automation;
    automation.productID = p;
    automation.automationID = QUuid::createUuid();
    PaletteMoves::open(s.model, automation);
    // The id belongs to no stored automation, so the route is taken from the result without
    // looking the automation up.
    EXPECT_EQ(s.model.route(), Route::automation(*automation.automationID));
}

// The counterpart of the refused report above: the product reaches the folder through a resource
// that names its project, and a file inside that folder is opened.
TEST(CommandPalette, AReportInsideTheProductOpensInTheViewer)
{
    Palette s(QStringLiteral("palette-report"));
    const QString folder = test::makeTempDir(QStringLiteral("palette-report-project"));
    test::writeFile(folder + "/report.html", "<p>done</p>");
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.projectID = s.model.projects().addProject(folder).id;
    const QUuid p = s.model.products().createProduct(QStringLiteral("P"), {resource}, {}).id;
    ReportOpening::openOfProduct(s.model, p, folder + "/report.html", QStringLiteral("Title"));
    ASSERT_TRUE(s.model.reportViewer().has_value());
    EXPECT_EQ(s.model.reportViewer()->title, QStringLiteral("Title"));
}

} // namespace
