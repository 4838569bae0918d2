/*
 * Checks the card shown under a user message held back by uncommitted changes, from its counting
 * rule up to its buttons, words and translations. The widget cases share one path: `treeOf` makes
 * a tree, `Harness::block` puts it into the recorded operations, and `Harness::show` builds or
 * refreshes the entry view and returns the row to inspect. Nothing reaches the widgets until
 * `show` runs, so a case that changes the block or the context calls it again. Clicks are judged
 * by the lines they leave in `ops.calls`.
 */
#include "EntriesTestSupport.h"

#include "chat/find/ConversationContext.h"
#include "chat/views/entries/DirtyTreeRow.h"
#include "chat/views/entries/EntryView.h"
#include "chat/views/entries/MessageCards.h"
#include "chat/views/entries/MessageEntry.h"
#include "kit/Buttons.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace orvane {
namespace dirtyviews {

using Kind = ConversationEntry::Kind;
using Item = MessageLayout::Item;

// Builds a modified tree whose listed files and claimed total are set apart, so a case can have
// more changes than names: `treeOf(3, 10)` holds three files and a total of ten.
DirtyTree treeOf(int listed, int total, bool keep = true, bool unborn = false)
{
    DirtyTree t;
    t.dirty = true;
    t.unborn = unborn;
    t.keepPossible = keep;
    t.total = total;
    // The digest follows from the two counts, so trees with different counts differ ("d7-7"
    // against "d9-9") and equal arguments give equal digests. The dash keeps 1 of 23 apart from 12
    // of 3.
    t.digest = QStringLiteral("d") + QString::number(listed) + u'-' + QString::number(total);
    for (int i = 0; i < listed; ++i)
        t.files.push_back({QStringLiteral(" M"), QStringLiteral("src/file%1.c").arg(i)});
    return t;
}

// Pins the arithmetic without any widget. Folded, at most five rows show, and a toggle exists only
// when more than five files are listed.
TEST(DirtyTreeCardCounts, CountsWhatIsNotShown)
{
    using enum DirtyTreeCard::List;
    const struct {
        int listed;
        int total;
        DirtyTreeCard::List list;
        int rows;
        bool toggle;
        // Zero while the list is open, although the toggle itself stays so that the list can be
        // folded again.
        qint64 toggleCount;
        // Stays zero while a folded toggle is there, because the toggle's number already includes
        // the unlisted files. For 8 of 20 that is 20 - 5 = 15 folded, and 20 - 8 = 12 here once
        // open.
        qint64 unlisted;
    } rows[] = {
        {5, 5, Folded, 5, false, 0, 0},
        {6, 6, Folded, 5, true, 1, 0},
        {6, 6, Open, 6, true, 0, 0},
        // The engine listed three of ten: no toggle (nothing more to unfold), the rest told plainly.
        {3, 10, Folded, 3, false, 0, 7},
        {3, 10, Open, 3, false, 0, 7},
        // Eight of twenty: folded, the toggle counts all fifteen not shown; open, the twelve unlisted.
        {8, 20, Folded, 5, true, 15, 0},
        {8, 20, Open, 8, true, 0, 12},
        {0, 4, Folded, 0, false, 0, 4},
        {0, 0, Folded, 0, false, 0, 0},
        // A total below the listed count: the list stands.
        {6, 3, Folded, 5, true, 1, 0},
    };
    for (const auto& r : rows) {
        const auto c = DirtyTreeCard::counts(treeOf(r.listed, r.total), r.list);
        // Names the table row in a failure message, since the expectations run in one loop.
        const QString name = QStringLiteral("%1 of %2 %3").arg(r.listed).arg(r.total).arg(r.list == Open ? "open" : "folded");
        EXPECT_EQ(c.rowsShown, r.rows) << name.toStdString();
        EXPECT_EQ(c.toggle, r.toggle) << name.toStdString();
        EXPECT_EQ(c.toggleCount, r.toggleCount) << name.toStdString();
        EXPECT_EQ(c.unlistedLine, r.unlisted) << name.toStdString();
    }
}

// Members are destroyed in reverse order, so `window` goes before the `context` and `ops` that the
// view was given.
struct Harness {
    test::RecordedEntryOperations ops;
    ConversationContext context;
    QWidget window;
    // The failed delivery matters: the card is expected for this state and not for a message with
    // no delivery state, as the last row case checks.
    ConversationEntry failed = [] {
        ConversationEntry e = test::message(Kind::User, "send me");
        e.delivery = ConversationEntry::Delivery::Failed;
        return e;
    }();
    EntryView* view = nullptr;

    Harness() { window.resize(760, 700); }

    // Replaces the whole block, so a problem or waiting list set by an earlier step does not carry
    // over. Without an id the block belongs to `failed`; passing another id makes it belong to
    // some other message.
    void block(const DirtyTree& tree, std::optional<QUuid> entryID = std::nullopt)
    {
        DirtyTreeBlock b;
        b.entryID = entryID.value_or(failed.id);
        // The markup in the path would show as bold if a label took it for rich text; the words
        // case checks that the labels are plain.
        b.folder = QStringLiteral("/work/<b>proj</b>");
        b.tree = tree;
        ops.dirtyBlock = b;
    }

    // The first call creates the view and waits for the window, because the cases ask
    // `isVisible()`, which is false for children of a hidden window. Later calls keep the same
    // view. Returns null when the message has no such card.
    DirtyTreeRow* show()
    {
        if (!view) {
            view = EntryView::make(failed, &context, ops, &window);
            view->resize(740, 600);
            window.show();
            // An `ASSERT_` macro cannot stand here, as it returns nothing from a function that
            // must return a pointer.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
            view->show();
        } else {
            // Handing over the entry again makes the view take in the current block and context,
            // even when the entry itself has not changed.
            view->setEntry(failed);
        }
        QWidget* holder = qobject_cast<MessageEntry*>(view->child())->cards()->itemView(Item::DirtyTreeRow);
        return holder ? holder->findChild<DirtyTreeRow*>() : nullptr;
    }
};

// Builds the "entry chat" pair in the format that the recorder writes. The chat id must be set,
// which `test::message` does.
QString ids(const ConversationEntry& e)
{
    return e.id.toString(QUuid::WithoutBraces) + " " + e.chatID->toString(QUuid::WithoutBraces);
}

TEST(DirtyTreeRowView, TheToggleUnfoldsEveryListedFileAndFoldsBack)
{
    Harness h;
    h.block(treeOf(7, 7));
    DirtyTreeRow* row = h.show();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->fileList()->rowCount(), 5);
    ASSERT_TRUE(row->toggle()->isVisible());
    EXPECT_EQ(row->toggle()->text(), QStringLiteral("and 2 more"));
    // Seven of seven are listed, so nothing is left for the separate line to count.
    EXPECT_FALSE(row->restLine()->isVisible());
    QTest::mouseClick(row->toggle(), Qt::LeftButton);
    EXPECT_TRUE(row->expanded());
    EXPECT_EQ(row->fileList()->rowCount(), 7);
    EXPECT_EQ(row->toggle()->text(), QStringLiteral("Show fewer"));
    QTest::mouseClick(row->toggle(), Qt::LeftButton);
    EXPECT_EQ(row->fileList()->rowCount(), 5);
}

TEST(DirtyTreeRowView, FiveFilesHaveNoToggle)
{
    Harness h;
    h.block(treeOf(5, 5));
    DirtyTreeRow* row = h.show();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->fileList()->rowCount(), 5);
    EXPECT_FALSE(row->toggle()->isVisible());
    EXPECT_FALSE(row->restLine()->isVisible());
}

TEST(DirtyTreeRowView, AnUnlistedRestIsToldWithoutAToggle)
{
    Harness h;
    h.block(treeOf(3, 10));
    DirtyTreeRow* row = h.show();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->fileList()->rowCount(), 3);
    EXPECT_FALSE(row->toggle()->isVisible());
    ASSERT_TRUE(row->restLine()->isVisible());
    EXPECT_EQ(row->restLine()->text(), QStringLiteral("and 7 more"));

    // Eight of twenty, unfolded: every listed file and the twelve the engine did not list.
    h.block(treeOf(8, 20));
    row = h.show();
    // The count covers both the three listed files that are folded away and the twelve unlisted
    // ones: 20 - 5 = 15.
    EXPECT_EQ(row->toggle()->text(), QStringLiteral("and 15 more"));
    QTest::mouseClick(row->toggle(), Qt::LeftButton);
    EXPECT_EQ(row->fileList()->rowCount(), 8);
    EXPECT_EQ(row->restLine()->text(), QStringLiteral("and 12 more"));
    EXPECT_TRUE(row->restLine()->isVisible());
}

TEST(DirtyTreeRowView, ButtonsAnswerForTheCardsOwnMessage)
{
    Harness h;
    h.block(treeOf(2, 2));
    DirtyTreeRow* row = h.show();
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->keepButton()->isVisible());
    QTest::mouseClick(row->keepButton(), Qt::LeftButton);
    QTest::mouseClick(row->commitButton(), Qt::LeftButton);
    QTest::mouseClick(row->notNowButton(), Qt::LeftButton);
    // Comparing the whole list also proves the order and that each click was recorded exactly
    // once.
    EXPECT_EQ(h.ops.calls, QStringList({"keep " + ids(h.failed), "commitAsMe " + ids(h.failed),
                                        "dirtyNotNow " + ids(h.failed)}));

    // A read-only chat keeps the card but takes no answer.
    h.ops.calls.clear();
    // The flag lives in the context, so the view is shown again before the clicks are tried.
    h.context.setChatReadOnly(true);
    row = h.show();
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(row->keepButton()),
                               static_cast<QAbstractButton*>(row->commitButton()),
                               static_cast<QAbstractButton*>(row->notNowButton())})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(h.ops.calls.isEmpty()) << h.ops.calls.join(", ").toStdString();
}

TEST(DirtyTreeRowView, WordsFollowTheTree)
{
    Harness h;
    DirtyTree tree = treeOf(0, 0, false, true);
    // Each pair is a two-column git status and a path. The cases cover untracked, conflicted,
    // renamed, deleted and added files, expected below as the marks +, !, R, D and A.
    tree.files = {{QStringLiteral("??"), QStringLiteral("new <b>.txt")}, {QStringLiteral("UU"), QStringLiteral("both.c")},
                  {QStringLiteral("R "), QStringLiteral("moved.c")}, {QStringLiteral(" D"), QStringLiteral("gone.c")},
                  {QStringLiteral("A "), QStringLiteral("added.c")}};
    // `treeOf(0, 0)` left the total at zero, so it is brought into line with the five files put in
    // by hand.
    tree.total = 5;
    h.block(tree);
    // Must follow `block`, which fills the optional and would overwrite these fields. The blank
    // first line, the indent and the second line check that only the first line with text is
    // shown, trimmed.
    h.ops.dirtyBlock->problem = QStringLiteral("\n  engine said no\nsecond line\n");
    h.ops.dirtyBlock->waiting = {QUuid::createUuid()};
    DirtyTreeRow* row = h.show();
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->keepButton()->isVisible());
    EXPECT_EQ(row->commitButton()->text(), QStringLiteral("Make the first commit…"));
    EXPECT_EQ(row->commitButton()->role(), kit::ButtonRole::Primary);
    const QStringList texts = row->texts();
    EXPECT_EQ(texts.value(0), QStringLiteral("This repository has no commits yet, so a run has nothing to measure its "
                                             "work against. The first commit is yours."));
    EXPECT_EQ(row->fileList()->rowTexts(),
              QStringList({"+ new <b>.txt", "! both.c", "R moved.c", "D gone.c", "A added.c"}));
    EXPECT_TRUE(texts.contains("Earlier messages that stopped here go out too, in the order you wrote them."));
    EXPECT_TRUE(texts.contains("engine said no"));
    // `contains` on a string list compares whole items, so "engine said no" above had to match
    // without its indent.
    EXPECT_FALSE(texts.contains("second line"));
    for (QLabel* label : row->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();

    // Keeping possible and a born tree: keep first, the commit button steps back.
    h.block(treeOf(1, 1));
    row = h.show();
    EXPECT_TRUE(row->keepButton()->isVisible());
    EXPECT_EQ(row->commitButton()->text(), QStringLiteral("Commit as me…"));
    EXPECT_EQ(row->commitButton()->role(), kit::ButtonRole::Secondary);
    EXPECT_FALSE(row->texts().contains("Earlier messages that stopped here go out too, in the order you wrote them."));
}

// The digest changes from "d7-7" to "d9-9", yet the row must be the same object and stay open,
// hence nine rows and not five.
TEST(DirtyTreeRowView, UpdatedInPlaceKeepingItsFold)
{
    Harness h;
    h.block(treeOf(7, 7));
    DirtyTreeRow* row = h.show();
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->toggle(), Qt::LeftButton);
    h.block(treeOf(9, 9));
    EXPECT_EQ(h.show(), row);
    EXPECT_TRUE(row->expanded());
    EXPECT_EQ(row->fileList()->rowCount(), 9);
}

TEST(DirtyTreeRowView, OnlyUnderTheMessageItsBlockHolds)
{
    Harness h;
    // The recorder hands out its block whatever id it is asked for, so the card stays away only if
    // the block's own `entryID` is compared with the message.
    h.block(treeOf(2, 2), QUuid::createUuid());
    EXPECT_EQ(h.show(), nullptr);
    // Nor under a message that went out.
    Harness sent;
    // Here the block does name this message, so the missing delivery state alone must keep the
    // card away.
    sent.failed.delivery = std::nullopt;
    sent.block(treeOf(2, 2));
    EXPECT_EQ(sent.show(), nullptr);
}

TEST(DirtyTreeTexts, TablesAreComplete)
{
    // Keys are matched as written, so placeholders, curly quotes and the ellipsis character are
    // part of them.
    const QStringList keys{"and %lld more",
                           "Show fewer",
                           "Watching the folder",
                           "Changed",
                           "Added",
                           "Deleted",
                           "Renamed",
                           "New, not tracked by git yet",
                           "Unresolved merge conflict",
                           "Start, leave my changes",
                           "Commit as me…",
                           "Make the first commit…",
                           "I’ll sort it out — start when it’s clean",
                           "Enable them and start",
                           "Start without them",
                           "“%@” did not start: the folder has uncommitted changes. Nothing was committed.",
                           "Earlier messages that stopped here go out too, in the order you wrote them."};
    // The task dialogs' words; "Not now" is the cards' own.
    const QStringList dialogs = test::uiTextKeys("src/chat/views/prompts");
    // Guards against an empty scan: with no keys found, the checks below would pass without
    // testing anything.
    ASSERT_GE(dialogs.size(), 5);
    for (const char* language : {"uk", "ru"}) {
        EXPECT_EQ(test::untranslatedKeys(QString(":/i18n/chat_uncommitted_%1.qm").arg(language), keys), QStringList())
            << language;
        // The inner call returns the dialog keys that the first table lacks, and the outer one
        // requires the cards table to cover those. A key may thus live in either table.
        EXPECT_EQ(test::untranslatedKeys(QString(":/i18n/chat_cards_%1.qm").arg(language),
                                         test::untranslatedKeys(QString(":/i18n/chat_uncommitted_%1.qm").arg(language), dialogs)),
                  QStringList())
            << language;
    }
}

} // namespace dirtyviews
} // namespace orvane
