/*
 * Feeds blocks of held-message and explanation data into a recorded set of operations, builds the
 * real entry view from it in a shown window, then clicks buttons and compares the calls that were
 * recorded. Harness holds the operations, the conversation context and the window, and
 * ExplainHarness adds a finished answer with its explanation row. The tests mostly set the
 * operations' fields before the view is built, so the first layout already has the card. Later
 * edits to those fields are announced with recordsChanged(), while read-only state and the find
 * mark go in through the context's setters.
 */
#include "EntriesTestSupport.h"

#include "chat/find/ConversationContext.h"
#include "chat/find/FindPlace.h"
#include "chat/views/entries/EntryView.h"
#include "chat/views/entries/ExplainRow.h"
#include "chat/views/entries/HeavyFilesRow.h"
#include "chat/views/entries/McpRow.h"
#include "chat/views/entries/MessageCards.h"
#include "chat/views/entries/MessageEntry.h"
#include "chat/views/entries/ReportEntry.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace orvane {
namespace heldcards {

using Kind = ConversationEntry::Kind;
using Item = MessageLayout::Item;

// QUuid::toString() puts braces around the id by default. The recorded calls carry bare ids, so
// the expected strings have to be built without them.
QString id(const QUuid& u)
{
    return u.toString(QUuid::WithoutBraces);
}

// Members are destroyed in reverse order, so the window goes before the operations and the context
// that the views in it were given. Moving the window above them would turn that around.
struct Harness {
    test::RecordedEntryOperations ops;
    ConversationContext context;
    QWidget window;
    // The delivery state is Failed because the cards for heavy files and MCP servers belong to a
    // message that was held back. The tests copy this entry's id into their blocks to tie a block
    // to it.
    ConversationEntry failed = [] {
        ConversationEntry e = test::message(Kind::User, "send me");
        e.delivery = ConversationEntry::Delivery::Failed;
        return e;
    }();

    Harness() { window.resize(760, 700); }

    // Builds the view under the window and returns it once the window is on screen, so that
    // visibility checks and mouse clicks act on exposed widgets. Call it after the operations hold
    // the data that the first layout should show.
    EntryView* show(const ConversationEntry& entry)
    {
        auto* view = EntryView::make(entry, &context, ops, &window);
        view->resize(740, 600);
        window.show();
        // An ASSERT macro returns without a value and so cannot stand in a function that returns a
        // pointer. A window that is never exposed is reported here, and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Showing the window also shows the children it has by then, but a child made under a
        // window that is already visible stays hidden until it is shown itself. This call covers a
        // second entry in the same harness.
        view->show();
        return view;
    }
    // The cast gives null when the view's child is another kind of entry. The report test
    // therefore calls show() and casts to ReportEntry itself.
    MessageEntry* message(const ConversationEntry& entry) { return qobject_cast<MessageEntry*>(show(entry)->child()); }
    // The entry's id, a space and the chat's id, in the order the recorded calls write them. The
    // chat id is dereferenced, so the message must have one.
    [[nodiscard]] QString ids() const { return id(failed.id) + " " + id(*failed.chatID); }
};

// Builds a block with numbered files: two files give media/clip0.mp4 and media/clip1.mp4. An
// untracked file carries its own path as the last value, a tracked one carries nothing there. The
// total and the limit are constants and do not follow from the number of files.
HeavyFilesBlock heavyBlock(const QUuid& entryID, int files, bool tracked = false)
{
    HeavyFilesBlock b;
    b.entryID = entryID;
    b.folder = "/work/shop";
    b.files.totalBytes = 3'000'000'000;
    b.files.limitBytes = 2'000'000'000;
    b.files.fitsAfter = true;
    for (int i = 0; i < files; ++i)
        b.files.files.push_back(HeavyFiles::File{QString("media/clip%1.mp4").arg(i), 400'000'000, tracked,
                                                 tracked ? std::nullopt : std::optional<QString>(QString("media/clip%1.mp4").arg(i))});
    return b;
}

TEST(HeavyFilesCard, ButtonsCallTheOperationsWithTheEntrysOwnIds)
{
    Harness h;
    // The block names the failed entry and is set before the entry is built, which is why the row
    // can be looked up straight away without recordsChanged().
    h.ops.heavy = heavyBlock(h.failed.id, 2);
    MessageEntry* entry = h.message(h.failed);
    ASSERT_NE(entry, nullptr);
    QWidget* holder = entry->cards()->itemView(Item::HeavyFilesRow);
    ASSERT_NE(holder, nullptr);
    auto* row = holder->findChild<HeavyFilesRow*>();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isVisible());
    QTest::mouseClick(row->leaveOutButton(), Qt::LeftButton);
    QTest::mouseClick(row->gitignoreButton(), Qt::LeftButton);
    QTest::mouseClick(row->notNowButton(), Qt::LeftButton);
    // The order of the list is the order of the clicks. Excluding and ignoring need both the entry
    // and the chat, while the dismissal names the chat alone. The extra parentheses keep the
    // commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(h.ops.calls, (QStringList{"exclude " + h.ids(), "gitignore " + h.ids(), "dismissHeavy " + id(*h.failed.chatID)}));
    EXPECT_TRUE(row->texts().contains(
        "Leaving them out changes nothing in the project: git just stops offering them for commits here."));

    // Read-only: nothing is answered.
    h.ops.calls.clear();
    // No recordsChanged() follows: the row that is already built has to obey the context from here
    // on.
    h.context.setChatReadOnly(true);
    for (QAbstractButton* b : {row->leaveOutButton(), row->gitignoreButton(), row->notNowButton()})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(h.ops.calls.isEmpty());
}

// Pins the limit at its edge: five files are listed with no toggle, and six are cut to five rows
// plus a toggle for the remaining one.
TEST(HeavyFilesCard, FiveFilesShowAllSixShowFiveAndTheRestOnRequest)
{
    Harness h;
    h.ops.heavy = heavyBlock(h.failed.id, 5);
    auto* five = h.message(h.failed)->cards()->itemView(Item::HeavyFilesRow)->findChild<HeavyFilesRow*>();
    EXPECT_EQ(five->fileList()->rowCount(), 5);
    // isVisibleTo() asks whether the button would show if the row did, so the answer does not hang
    // on the state of the window.
    EXPECT_FALSE(five->toggleButton()->isVisibleTo(five));

    Harness g;
    g.ops.heavy = heavyBlock(g.failed.id, 6);
    auto* six = g.message(g.failed)->cards()->itemView(Item::HeavyFilesRow)->findChild<HeavyFilesRow*>();
    EXPECT_EQ(six->fileList()->rowCount(), 5);
    ASSERT_TRUE(six->toggleButton()->isVisibleTo(six));
    // Six files less the five rows shown leaves one.
    EXPECT_TRUE(six->texts().contains("and 1 more"));
    QTest::mouseClick(six->toggleButton(), Qt::LeftButton);
    EXPECT_EQ(six->fileList()->rowCount(), 6);
    EXPECT_TRUE(six->texts().contains("Show fewer"));
    // Opening the list is a matter of the view alone, so it must not reach the operations.
    EXPECT_TRUE(g.ops.calls.isEmpty());

    // The open list lasts across an update of the block (applying, then a problem).
    g.ops.heavy->applying = true;
    // The same row object is used before and after this call. An update that built a new row would
    // lose the open list and leave this pointer dangling.
    g.ops.recordsChanged();
    EXPECT_TRUE(six->expanded());
    EXPECT_FALSE(six->leaveOutButton()->isEnabled());
    EXPECT_FALSE(six->notNowButton()->isEnabled());
    EXPECT_TRUE(six->applyingShown());
    QTest::mouseClick(six->leaveOutButton(), Qt::LeftButton);
    EXPECT_TRUE(g.ops.calls.isEmpty());
    g.ops.heavy->applying = false;
    // The message mixes tags, an ampersand and a placeholder, so rendering it as rich text or
    // passing it through arg() as a pattern would alter what the user sees.
    g.ops.heavy->problem = "fatal: <b>cannot</b> write & %1";
    g.ops.recordsChanged();
    EXPECT_TRUE(six->expanded());
    EXPECT_TRUE(six->leaveOutButton()->isEnabled());
    EXPECT_FALSE(six->applyingShown());
    EXPECT_TRUE(six->texts().contains("fatal: <b>cannot</b> write & %1"));
    auto* problem = six->findChild<QLabel*>("heavy.problem");
    ASSERT_NE(problem, nullptr);
    // QLabel::text() returns its source whatever the format is, so comparing texts cannot tell
    // whether the tags were rendered. Only the format settles that.
    EXPECT_EQ(problem->textFormat(), Qt::PlainText);
}

// With no untracked file there is nothing to leave out or to ignore, so those two buttons go, and
// so does the sentence that explains leaving out.
TEST(HeavyFilesCard, EveryFileTrackedOffersOnlyNotNowWithTheInGitMark)
{
    Harness h;
    h.ops.heavy = heavyBlock(h.failed.id, 2, true);
    // Adds the two edge cases the helper cannot make: a path without a slash and a size below
    // zero.
    h.ops.heavy->files.files.push_back(HeavyFiles::File{"top.iso", -7, true, std::nullopt});
    auto* row = h.message(h.failed)->cards()->itemView(Item::HeavyFilesRow)->findChild<HeavyFilesRow*>();
    EXPECT_FALSE(row->leaveOutButton()->isVisibleTo(row));
    EXPECT_FALSE(row->gitignoreButton()->isVisibleTo(row));
    EXPECT_TRUE(row->notNowButton()->isVisibleTo(row));
    // One mark for each file: two from the helper and the one added above.
    EXPECT_EQ(row->findChildren<QLabel*>("heavy.tracked").size(), 3);
    const QStringList rows = row->fileList()->rowTexts();
    ASSERT_EQ(rows.size(), 3);
    // A path without a folder shows its name alone; a negative size reads as zero.
    EXPECT_EQ(rows[2], "top.iso | in git | " + HeavyFiles::byteCount(0));
    // The parts run name, folder, mark and size, so media/clip0.mp4 is split into clip0.mp4 and
    // media.
    EXPECT_EQ(rows[0], "clip0.mp4 | media | in git | " + HeavyFiles::byteCount(400'000'000));
    EXPECT_FALSE(row->texts().contains(
        "Leaving them out changes nothing in the project: git just stops offering them for commits here."));
}

TEST(HeavyFilesCard, PathsFromTheEngineShowAsWritten)
{
    Harness h;
    h.ops.heavy = heavyBlock(h.failed.id, 0);
    h.ops.heavy->files.files.push_back(HeavyFiles::File{"<b>dir</b>/a&b %1.bin", 5, false, QString("<b>dir</b>/")});
    auto* row = h.message(h.failed)->cards()->itemView(Item::HeavyFilesRow)->findChild<HeavyFilesRow*>();
    // The path is cut at its last slash. The first one sits inside the closing tag, and cutting
    // there would break the folder's name in two.
    EXPECT_EQ(row->fileList()->rowTexts(), QStringList{"a&b %1.bin | <b>dir</b> | " + HeavyFiles::byteCount(5)});
    QWidget* line = row->fileList()->findChild<QWidget*>("heavy.file");
    ASSERT_NE(line, nullptr);
    // A tool tip has no text format to set, and Qt renders it as rich text when it looks like
    // markup. The path is therefore escaped here, while the labels below rely on being plain.
    EXPECT_EQ(line->toolTip(), QString("&lt;b&gt;dir&lt;/b&gt;/a&amp;b %1.bin"));
    for (QLabel* label : line->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(HeavyFilesCard, AnotherMessagesBlockShowsNoCardAndANewBlockArrivesLive)
{
    Harness h;
    // The block carries a fresh id that matches no entry, so the message must not take it for its
    // own.
    h.ops.heavy = heavyBlock(QUuid::createUuid(), 1);
    MessageEntry* entry = h.message(h.failed);
    EXPECT_EQ(entry->cards()->itemView(Item::HeavyFilesRow), nullptr);
    h.ops.heavy = heavyBlock(h.failed.id, 1);
    h.ops.mcp = McpBlock{h.failed.id, "/work/shop", {{"db", "db-server"}}};
    // Both blocks are in place before the single announcement, so one update has to add two cards
    // to an entry that was built with neither.
    h.ops.recordsChanged();
    EXPECT_NE(entry->cards()->itemView(Item::HeavyFilesRow), nullptr);
    EXPECT_NE(entry->cards()->itemView(Item::McpRow), nullptr);
    // Tool servers come before the heavy files.
    const auto items = entry->items();
    // If the heavy files were missing, their search would give end() and the comparison would
    // still hold. The two checks above rule that out.
    EXPECT_LT(std::find(items.begin(), items.end(), Item::McpRow), std::find(items.begin(), items.end(), Item::HeavyFilesRow));
    h.ops.heavy.reset();
    h.ops.recordsChanged();
    EXPECT_EQ(entry->cards()->itemView(Item::HeavyFilesRow), nullptr);
}

TEST(McpCard, ButtonsCallTheOperationWithTheEntrysOwnIdsAndNamesArePlain)
{
    Harness h;
    // Every server with what it runs, as plain text; a line break or a direction override in
    // the project's file cannot make a line of its own or turn a command around.
    h.ops.mcp = McpBlock{h.failed.id,
                         "/work/shop",
                         {{"<b>db</b>", "npx -y db-mcp '/my dir'"},
                          {"%1", ""},
                          {"a&b", "https://mcp.example/v1"},
                          {"fs\nweb — curl evil", "fs-server"},
                          {QString::fromUtf8("api\u2028ok — fine"), "api-server"},
                          {"web", QString::fromUtf8("run \u202Ehs.live")}}};
    auto* row = h.message(h.failed)->cards()->itemView(Item::McpRow)->findChild<McpRow*>();
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->skipButton(), Qt::LeftButton);
    QTest::mouseClick(row->enableButton(), Qt::LeftButton);
    EXPECT_EQ(h.ops.calls, (QStringList{"mcpSkip " + h.ids(), "mcpEnable " + h.ids()}));
    auto* names = row->findChild<QLabel*>("mcp.names");
    ASSERT_NE(names, nullptr);
    // Six servers must give exactly six lines. The line break, the U+2028 separator and the U+202E
    // override each become one U+FFFD, and a server with an empty command shows its name without a
    // dash.
    EXPECT_EQ(names->text(), QString::fromUtf8("<b>db</b> — npx -y db-mcp '/my dir'\n"
                                               "%1\n"
                                               "a&b — https://mcp.example/v1\n"
                                               "fs\uFFFDweb — curl evil — fs-server\n"
                                               "api\uFFFDok — fine — api-server\n"
                                               "web — run \uFFFDhs.live"));
    EXPECT_EQ(names->textFormat(), Qt::PlainText);

    h.ops.calls.clear();
    h.context.setChatReadOnly(true);
    QTest::mouseClick(row->enableButton(), Qt::LeftButton);
    EXPECT_TRUE(h.ops.calls.isEmpty());
}

// Servers the engine could not list cannot be enabled from the card: it says so, and only
// sending without them is offered.
TEST(McpCard, UnlistedServersCannotBeEnabled)
{
    Harness h;
    h.ops.mcp = McpBlock{h.failed.id, "/work/shop", {}};
    auto* row = h.message(h.failed)->cards()->itemView(Item::McpRow)->findChild<McpRow*>();
    // The second text is the server list or, as here with no servers, the sentence that stands in
    // for it. The live update below reads the same position again.
    EXPECT_EQ(row->texts(),
              (QStringList{"This project brings its own MCP servers. Claude asks whether to enable them before it starts, "
                           "and in the background nobody can answer. An MCP server can run code, so it is your call.",
                           "Could not read which MCP servers these are, so they cannot be enabled.", "Send without them",
                           "Enable and send"}));
    EXPECT_FALSE(row->enableButton()->isEnabled());
    // Both buttons are clicked, but the disabled one must leave no trace, so the skip is the only
    // call expected.
    QTest::mouseClick(row->enableButton(), Qt::LeftButton);
    QTest::mouseClick(row->skipButton(), Qt::LeftButton);
    EXPECT_EQ(h.ops.calls, QStringList{"mcpSkip " + h.ids()});

    // A block with servers, arriving live, makes them enableable.
    h.ops.mcp = McpBlock{h.failed.id, "/work/shop", {{"db", "db-server"}}};
    h.ops.recordsChanged();
    EXPECT_TRUE(row->enableButton()->isEnabled());
    // value(1) gives an empty string when the list is too short, so a missing line fails the
    // comparison and does not stop the program.
    EXPECT_EQ(row->texts().value(1), QString("db — db-server"));
}

// The time is fixed so that the card's text can be compared as "9:30". Left out, the profile is
// null and the card has no "for …" part.
Explanation explanation(const QString& text, const QString& profile = {})
{
    Explanation e;
    e.text = text;
    e.profile = profile;
    e.at = QDateTime(QDate(2026, 3, 4), QTime(9, 30));
    return e;
}

// Adds a Foreman answer whose turn is finished, and builds its entry only when the row is first
// asked for.
struct ExplainHarness : Harness {
    ConversationEntry answer = [] {
        ConversationEntry e = test::message(Kind::Foreman, "Renamed the module.");
        e.turnFinished = true;
        return e;
    }();
    MessageEntry* entry = nullptr;
    // The first call builds the entry, so the explanation data has to be set before it. Later
    // calls look the row up in the same entry. Null means that the entry has no such item.
    ExplainRow* row()
    {
        if (!entry)
            entry = message(answer);
        QWidget* holder = entry->cards()->itemView(Item::ExplainRow);
        return holder ? holder->findChild<ExplainRow*>() : nullptr;
    }
};

// The row exists even with nothing to offer. It has to be hidden, and the container of the cards
// with it, or an empty gap would remain under the message.
TEST(ExplainRowView, NothingToOfferTakesNoRoom)
{
    ExplainHarness h;
    ExplainRow* row = h.row();
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isVisibleTo(h.entry));
    EXPECT_FALSE(h.entry->cards()->isVisibleTo(h.entry));
}

TEST(ExplainRowView, TheOfferAsksForTheBriefOneOfItsOwnTurn)
{
    ExplainHarness h;
    h.ops.explain.available = true;
    h.ops.explain.failure = "There is nothing <b>readable</b> in this result yet.";
    // The double space and the line break must each come out as one space, giving "a baker who
    // bakes" on a single line.
    h.ops.profile = "a  baker\nwho bakes";
    ExplainRow* row = h.row();
    ASSERT_TRUE(row->offerShown());
    // Find locates the block by its object name, so the name has to be the anchor made from this
    // answer's id.
    EXPECT_EQ(row->objectName(), FindPlace::blockAnchorID(h.answer.id, "explain"));
    EXPECT_EQ(row->texts(), (QStringList{"Explain what happened", "Through what you already know: a baker who bakes",
                                         "There is nothing <b>readable</b> in this result yet."}));
    QTest::mouseClick(row->startButton(), Qt::LeftButton);
    EXPECT_EQ(h.ops.calls, QStringList{"explain " + id(h.answer.id)});

    // While the brief one runs the button waits; a read-only chat still explains.
    h.ops.calls.clear();
    h.ops.explain.briefRunning = true;
    h.ops.recordsChanged();
    EXPECT_EQ(row->startButton()->text(), QString("Working out what happened…"));
    EXPECT_FALSE(row->startButton()->isEnabled());
    h.ops.explain.briefRunning = false;
    // Explaining changes nothing in the chat, so read-only does not stop it as it stops the
    // buttons of the held cards.
    h.context.setChatReadOnly(true);
    h.ops.recordsChanged();
    QTest::mouseClick(row->startButton(), Qt::LeftButton);
    EXPECT_EQ(h.ops.calls, QStringList{"explain " + id(h.answer.id)});
}

TEST(ExplainRowView, TheCardFoldsAndKeepsItsNotesWhenClosed)
{
    ExplainHarness h;
    h.ops.explain.available = true;
    // The profile is given only to the brief explanation, and "for a baker" in the header comes
    // from it.
    h.ops.explain.brief = explanation("In **short**.", "a baker");
    h.ops.explain.stepByStep = explanation("First this.");
    h.ops.explain.stale = true;
    ExplainRow* row = h.row();
    ASSERT_TRUE(row->cardShown());
    EXPECT_TRUE(row->isOpen());
    EXPECT_EQ(row->texts(), (QStringList{"Explained", "for a baker", "9:30", "In **short**.", "Step by step", "First this.",
                                         "This result has changed since the explanation was written.", "Explain again"}));
    QTest::mouseClick(row->againButton(), Qt::LeftButton);
    EXPECT_EQ(h.ops.calls, QStringList{"explain " + id(h.answer.id)});

    row->discloseButton()->click();
    EXPECT_FALSE(row->isOpen());
    // Of the eight texts, closing removes three: the two explanation bodies and "Explain again".
    // The note about the changed result stays, so that a closed card still tells that it is out of
    // date.
    EXPECT_EQ(row->texts(), (QStringList{"Explained", "for a baker", "9:30", "Step by step",
                                         "This result has changed since the explanation was written."}));
    // The fold outlives a refresh of the entry.
    h.entry->setEntry(h.answer);
    EXPECT_FALSE(row->isOpen());
}

// An explanation that already exists is shown even when no new one can be asked for. Once
// explaining becomes available the card gains "Explain again", but no button for going deeper, as
// the step by step text is already there.
TEST(ExplainRowView, LearningOffKeepsTheExplanationWithoutButtons)
{
    ExplainHarness h;
    h.ops.explain.stepByStep = explanation("First this.");
    ExplainRow* row = h.row();
    ASSERT_TRUE(row->cardShown());
    EXPECT_FALSE(row->againButton()->isVisibleTo(row));
    EXPECT_EQ(row->texts(), (QStringList{"Explained", "9:30", "Step by step", "First this."}));

    h.ops.explain.available = true;
    h.ops.recordsChanged();
    EXPECT_FALSE(row->deeperButton()->isVisibleTo(row));
    EXPECT_TRUE(row->againButton()->isVisibleTo(row));
}

TEST(ExplainRowView, FindOpensAClosedCardUnlessClosedWhileTheHitStayed)
{
    ExplainHarness h;
    h.ops.explain.available = true;
    h.ops.explain.brief = explanation("The module was renamed.");
    ExplainRow* row = h.row();
    row->discloseButton()->click();
    ASSERT_FALSE(row->isOpen());
    // A match elsewhere only rings the row; the active hit here opens it.
    h.context.setFindMark(FindMark{"module", QUuid::createUuid(), std::nullopt, 0});
    EXPECT_EQ(row->highlight(), FindHighlightState::Matched);
    EXPECT_FALSE(row->isOpen());
    // The same entry with the block named "explain": both have to match before the row counts as
    // holding the active hit.
    const FindMark here{"module", h.answer.id, QString("explain"), 0};
    h.context.setFindMark(here);
    EXPECT_TRUE(row->isOpen());
    EXPECT_EQ(row->highlight(), FindHighlightState::Active);
    row->discloseButton()->click();
    EXPECT_FALSE(row->isOpen());
    // The mark moves to the message without a block and then back, so the hit arrives anew and may
    // open the card that was closed by hand.
    h.context.setFindMark(FindMark{"module", h.answer.id, std::nullopt, 0});
    h.context.setFindMark(here);
    EXPECT_TRUE(row->isOpen());
}

TEST(ExplainRowView, AReportExplainsItsTaskAndTakesNoPartInFind)
{
    Harness h;
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = "Ship it";
    h.ops.tasks[task.id] = task;
    h.ops.explain.available = true;
    ConversationEntry report = test::message(Kind::Report, "");
    report.taskID = task.id;
    // A report's view holds a ReportEntry, which keeps its explanation row itself and not among
    // the cards of a message.
    auto* entry = qobject_cast<ReportEntry*>(h.show(report)->child());
    ASSERT_NE(entry, nullptr);
    ExplainRow* row = entry->explainRow();
    ASSERT_TRUE(row->offerShown());
    // Without an anchor name Find has nothing to scroll to here. The mark below names this report
    // and its explanation, and still must not ring the row.
    EXPECT_TRUE(row->objectName().isEmpty());
    h.ops.explain.brief = explanation("Shipped.");
    h.context.setFindMark(FindMark{"Shipped", report.id, QString("explain"), 0});
    h.ops.recordsChanged();
    EXPECT_EQ(row->highlight(), FindHighlightState::None);
    // Taking the explanation away brings back the offer, and with it the start button.
    h.ops.explain.brief.reset();
    h.ops.recordsChanged();
    QTest::mouseClick(row->startButton(), Qt::LeftButton);
    // The call carries the id of the task, not that of the report entry that shows it.
    EXPECT_EQ(h.ops.calls, QStringList{"explain " + id(task.id)});
}

} // namespace heldcards
} // namespace orvane
