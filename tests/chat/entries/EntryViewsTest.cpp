/*
 * Drives the chat's entry views as real widgets: an entry or a list of blocks goes in, the tests
 * click, hover or send events, and they read back texts, visibility, recorded calls or painted
 * pixels. One harness owns the operations, context and window that an entry's view works with, and
 * a second one holds a bare block stack. Changes are mostly fed to the same view through setEntry
 * or setInput, and comparing widget pointers shows whether it was kept. The theme, clipboard,
 * tooltip and document cache are shared by the whole process, so tests that depend on them set or
 * clear them first, or use texts of their own.
 */
#include "EntriesTestSupport.h"

#include "chat/find/ConversationContext.h"
#include "chat/find/FindPlace.h"
#include "chat/views/entries/BlockStack.h"
#include "chat/views/entries/BlockViews.h"
#include "chat/views/entries/EntryView.h"
#include "chat/views/entries/MessageEntry.h"
#include "chat/views/entries/SmallEntries.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "prose/ProseDocument.h"
#include "prose/views/LinkedSource.h"
#include "prose/views/MarkdownProse.h"
#include "prose/views/ProseTextView.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

namespace orvane {
namespace {

using Kind = ConversationEntry::Kind;
using Status = BlockActivity::Status;

// The order of the members matters: they are destroyed last to first, so the window goes first and
// takes its child views along while the operations and the context they refer to still exist.
struct Harness {
    test::RecordedEntryOperations ops;
    ConversationContext context;
    QWidget window;

    Harness() { window.resize(720, 600); }

    // The window owns the view, and the caller must not delete it. A second call adds another view
    // to the same window and leaves the earlier one in place.
    EntryView* show(const ConversationEntry& entry)
    {
        auto* view = EntryView::make(entry, &context, ops, &window);
        view->resize(700, 500);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // From the second call on the window is already on screen, and Qt keeps a child made after
        // that hidden until it is shown itself.
        view->show();
        return view;
    }
};

// Null when the entry is drawn by something other than a message view, such as an event or a task
// without a card.
MessageEntry* messageOf(EntryView* view)
{
    return qobject_cast<MessageEntry*>(view->child());
}

TEST(EntryViews, EachKindGoesToItsViewAndKeepsItWhileTheKindStays)
{
    Harness h;
    // The operations have no maker for a task card here, so the entry has no child, and a maximum
    // height of 0 keeps it from leaving a gap in the conversation.
    EntryView* task = h.show(test::message(Kind::Task, "task text"));
    EXPECT_EQ(task->child(), nullptr);
    EXPECT_EQ(task->maximumHeight(), 0);

    // The text holds a tag, an ampersand and a placeholder, which must come out as typed; the
    // block added next must not take its place.
    ConversationEntry eventEntry = test::message(Kind::Event, "<b>event</b> & %1");
    eventEntry.blocks = {test::markdownBlock("m", "ignored")};
    EntryView* event = h.show(eventEntry);
    auto* eventView = qobject_cast<EventEntry*>(event->child());
    ASSERT_NE(eventView, nullptr);
    EXPECT_EQ(eventView->text()->text(), QString("<b>event</b> & %1"));
    EXPECT_EQ(eventView->text()->textFormat(), Qt::PlainText);

    ConversationEntry failed = test::message(Kind::User, "please copy me");
    failed.delivery = ConversationEntry::Delivery::Failed;
    EntryView* user = h.show(failed);
    MessageEntry* message = messageOf(user);
    ASSERT_NE(message, nullptr);
    // "Copied" is a state of the widget and not of the entry, so it also tells whether a later
    // setEntry built the view anew.
    message->copyButton()->click();
    EXPECT_TRUE(message->copied());
    // A refresh of the same entry keeps the view and its "Copied".
    failed.text = "please copy me";
    user->setEntry(failed);
    EXPECT_EQ(messageOf(user), message);
    EXPECT_TRUE(message->copied());
    // The same view draws a foreman message, now as prose.
    ConversationEntry foreman = failed;
    // Only the kind changes: the copy still carries its failed delivery, so it is the kind that
    // makes the delivery row go.
    foreman.kind = Kind::Foreman;
    user->setEntry(foreman);
    EXPECT_EQ(messageOf(user), message);
    EXPECT_EQ(message->contentKind(), MessageLayout::Content::Prose);
    EXPECT_TRUE(message->deliveryText().isEmpty()) << "a foreman message has no delivery row";
}

TEST(EntryViews, ATaskEntryShowsTheCardTheTaskSideMakesElseTakesNoRoom)
{
    test::RecordedEntryOperations ops;
    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.kind = ConversationEntry::Kind::Task;
    entry.taskID = QUuid::createUuid();
    {
        // Neither a context nor a card maker is given, and the view must do without both.
        EntryView bare(entry, nullptr, ops);
        EXPECT_FALSE(bare.child());
        EXPECT_EQ(bare.maximumHeight(), 0);
    }
    QList<QUuid> asked;
    // Notes the task of each request, so that the number of cards made can be checked after a
    // second setEntry.
    ops.taskCard = [&asked](const ConversationEntry& e, QWidget* parent) -> QWidget* {
        asked << *e.taskID;
        auto* card = new QLabel(QStringLiteral("the work's card"), parent);
        // Gives the card a height of its own, so that a view which takes no room can be told from
        // one that shows it.
        card->setMinimumHeight(40);
        return card;
    };
    EntryView view(entry, nullptr, ops);
    ASSERT_TRUE(view.child());
    EXPECT_EQ(qobject_cast<QLabel*>(view.child())->text(), QStringLiteral("the work's card"));
    EXPECT_GT(view.maximumHeight(), 0);
    view.setEntry(entry);
    EXPECT_EQ(asked, QList<QUuid>{*entry.taskID}) << "the card is made once and follows its stores itself";
}

TEST(EntryViews, FailedMessageOffersSendAgainAndCopyAndCopiedGoesBack)
{
    Harness h;
    ConversationEntry failed = test::message(Kind::User, "the <b>exact</b> text");
    failed.delivery = ConversationEntry::Delivery::Failed;
    MessageEntry* message = messageOf(h.show(failed));
    // The text of the row is its label and its buttons in one line, so what is offered is checked
    // along with what is said.
    EXPECT_EQ(message->deliveryText(), QString("Not delivered Send again Copy"));
    EXPECT_EQ(message->headerText(), QString("You 14:05"));
    message->resendButton()->click();
    EXPECT_EQ(h.ops.calls, QStringList{"resend " + failed.id.toString(QUuid::WithoutBraces)});

    // A very short time keeps the wait below quick. "Copied" is read right after the click, before
    // control goes back to the event loop, where it could change back.
    message->setCopiedDuration(1);
    message->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QString("the <b>exact</b> text"));
    EXPECT_EQ(message->copyButton()->text(), QString("Copied"));
    ASSERT_TRUE(test::waitFor("Copy again", [&] { return message->copyButton()->text() == "Copy"; }));

    // Read-only: "Send again" is disabled, copying still works.
    h.context.setChatReadOnly(true);
    EXPECT_FALSE(message->resendButton()->isEnabled());
    EXPECT_TRUE(message->copyButton()->isEnabled());
    // Qt ignores click() on a disabled button, so the list still holds just the one call from
    // before.
    message->resendButton()->click();
    EXPECT_EQ(h.ops.calls.size(), 1);
}

// A message shown without attachments or a delivery gains them in place, each where it belongs:
// the names under the bubble, the delivery row under them.
TEST(EntryViews, AMessageGainsItsAttachmentsAndDeliveryRowInPlace)
{
    Harness h;
    ConversationEntry entry = test::message(Kind::User, "see the files");
    EntryView* view = h.show(entry);
    MessageEntry* message = messageOf(view);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->deliveryText().isEmpty());

    Attachment picture;
    picture.filename = QStringLiteral("cart.png");
    Attachment notes;
    notes.filename = QStringLiteral("notes.txt");
    entry.attachments = {picture, notes};
    entry.delivery = ConversationEntry::Delivery::Failed;
    view->setEntry(entry);
    EXPECT_EQ(messageOf(view), message) << "updated in place";
    EXPECT_EQ(message->deliveryText(), QString("Not delivered Send again Copy"));
    // The label with the names is looked up by its text, the file names joined by a comma and a
    // space.
    QLabel* names = nullptr;
    for (QLabel* label : message->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("cart.png, notes.txt"))
            names = label;
    }
    ASSERT_NE(names, nullptr);
    // The widgets compared may sit at different depths, so their tops are brought into the
    // message's own coordinates first.
    const auto top = [&](QWidget* widget) { return widget->mapTo(message, QPoint(0, 0)).y(); };
    // New rows get their places when the layout next runs, so the order is read again and again
    // until it holds instead of once right after setEntry.
    ASSERT_TRUE(test::waitFor("the new rows placed", [&] {
        return names->isVisible() && message->resendButton()->isVisible() && top(names) > top(message->bubbleRow())
            && top(message->resendButton()) > top(names);
    }));

    // Delivered after all: the row goes, the names stay.
    entry.delivery.reset();
    view->setEntry(entry);
    EXPECT_TRUE(message->deliveryText().isEmpty());
    // Asks whether the names would be seen along with the message, so the answer does not hang on
    // the window around it.
    EXPECT_TRUE(names->isVisibleTo(message));
}

// A message the disk has not taken (a full disk) is never shown as delivered: its row says it
// is not saved yet until it is, and a delivery mark says more than that.
TEST(EntryViews, AMessageNotSavedYetSaysSoInsteadOfLookingDelivered)
{
    Harness h;
    ConversationEntry said = test::message(Kind::User, "while the disk is full");
    // Set before the view is made, as the row is checked from the first showing on.
    h.ops.unkept.insert(said.id);
    MessageEntry* message = messageOf(h.show(said));
    EXPECT_EQ(message->deliveryText(), QString("Not saved yet · Orvane cannot save it now and keeps it only while it runs"));
    EXPECT_FALSE(message->resendButton()->isVisibleTo(message));
    // The message is still not saved, but a delivery mark goes first: the row now says "Queued up"
    // in place of "Not saved yet".
    said.delivery = ConversationEntry::Delivery::Queued;
    message->setEntry(said);
    EXPECT_TRUE(message->deliveryText().startsWith(QString("Queued up"))) << qPrintable(message->deliveryText());
    said.delivery.reset();
    // Nothing but the operations' answer can take the row away now, so setEntry has to ask them
    // again.
    h.ops.unkept.clear();
    message->setEntry(said);
    EXPECT_TRUE(message->deliveryText().isEmpty()) << "kept: delivered as any other";
}

TEST(EntryViews, QueuedHintFollowsTheChatsBusyState)
{
    Harness h;
    ConversationEntry queued = test::message(Kind::User, "later");
    queued.delivery = ConversationEntry::Delivery::Queued;
    h.ops.busy = true;
    MessageEntry* message = messageOf(h.show(queued));
    EXPECT_EQ(message->deliveryText(), QString("Queued up · Working on your last message"));
    h.ops.busy = false;
    // The entry is the very same and only the chat's state is new. A setEntry that returned early
    // on an equal entry would keep the old hint.
    message->setEntry(queued);
    EXPECT_EQ(message->deliveryText(), QString("Queued up · Not delivered to the worker yet"));
}

TEST(EntryViews, TakeBackShowsOnHoverOnlyForAReplaceableMessage)
{
    struct Case {
        const char* name;
        bool replaceable;
        bool busy;
        bool readOnly;
        std::optional<ConversationEntry::Delivery> delivery;
        QString shown; // empty: no control
    };
    const Case cases[] = {
        {"newest", true, false, false, std::nullopt, "Edit"},
        {"busy", true, true, false, ConversationEntry::Delivery::Queued, "Stop and edit"},
        {"not newest", false, false, false, std::nullopt, ""},
        {"replaced", true, false, false, ConversationEntry::Delivery::Replaced, ""},
        {"read-only", true, false, true, std::nullopt, ""},
    };
    // Each case gets a harness of its own, so the recorded calls and the hover state are not mixed
    // with those of the case before.
    for (const Case& c : cases) {
        Harness h;
        h.ops.replaceable = c.replaceable;
        h.ops.busy = c.busy;
        h.context.setChatReadOnly(c.readOnly);
        ConversationEntry entry = test::message(Kind::User, "edit me");
        entry.delivery = c.delivery;
        MessageEntry* message = messageOf(h.show(entry));
        // The button exists even where it may not be offered, so the checks ask for its visibility
        // and not for its presence.
        ASSERT_NE(message->takeBackButton(), nullptr) << c.name;
        EXPECT_FALSE(message->takeBackButton()->isVisibleTo(message)) << c.name << ": not before hovering";
        // The event is sent straight to the bubble's row, so the test does not depend on where the
        // real mouse pointer is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(message->bubbleRow(), &enter);
        EXPECT_EQ(message->takeBackButton()->isVisibleTo(message), !c.shown.isEmpty()) << c.name;
        // The control stays hidden in this case, so there is nothing to click and nothing to hide
        // again.
        if (c.shown.isEmpty())
            continue;
        EXPECT_EQ(message->takeBackButton()->text(), c.shown) << c.name;
        message->takeBackButton()->click();
        EXPECT_EQ(h.ops.calls, QStringList{"takeBack " + entry.id.toString(QUuid::WithoutBraces)}) << c.name;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(message->bubbleRow(), &leave);
        EXPECT_FALSE(message->takeBackButton()->isVisibleTo(message)) << c.name;
    }
}

TEST(EntryViews, ReplacedBubbleIsFaintStruckThroughAndPlain)
{
    Harness h;
    // Markup, an ampersand and a placeholder in one text: the bubble must give back the same
    // characters, which toPlainText shows.
    ConversationEntry entry = test::message(Kind::User, "<img src=file:///etc/passwd> & %1");
    entry.delivery = ConversationEntry::Delivery::Replaced;
    MessageEntry* message = messageOf(h.show(entry));
    ASSERT_NE(message->bubble(), nullptr);
    EXPECT_EQ(message->bubble()->toPlainText(), entry.text);
    QTextCursor cursor(message->bubble()->document());
    // The format at a cursor is that of the character before it, so position 2 reads the second
    // character of the text.
    cursor.setPosition(2);
    EXPECT_TRUE(cursor.charFormat().fontStrikeOut());
    EXPECT_EQ(cursor.charFormat().foreground().color(), kit::colors::textFaint().now());
    EXPECT_EQ(message->deliveryText(), QString("Replaced — it had already been read"));
}

TEST(EntryViews, ForemanHeaderTellsHowLongTheTurnWorked)
{
    Harness h;
    ConversationEntry entry = test::message(Kind::Foreman, "Done.");
    entry.turnFinished = true;
    // 75 seconds are told as "75 s", not turned into minutes.
    entry.turnEndedAt = entry.at.addSecs(75);
    MessageEntry* message = messageOf(h.show(entry));
    EXPECT_EQ(message->headerText(), QString("Corvathane 14:05 · Worked for 75 s"));
    // At 4.9 seconds the turn is too short to tell, and the view already showing a time has to
    // drop it again.
    entry.turnEndedAt = entry.at.addMSecs(4900);
    message->setEntry(entry);
    EXPECT_EQ(message->headerText(), QString("Corvathane 14:05"));
}

// An answer still streaming in grows by its last block alone (a part of its own); once its turn
// is finished it is one part again, showing the same text. An answer that never told whether its
// turn ended is shown whole.
TEST(EntryViews, AnAnswerStreamingInGrowsByItsLastBlockUntilItsTurnEnds)
{
    struct Case {
        const char* name;
        bool blocks;
    };
    for (const Case& c : { Case { "as prose", false }, Case { "as a markdown block", true } }) {
        SCOPED_TRACE(c.name);
        Harness h;
        ConversationEntry entry = test::message(Kind::Foreman, "Intro words.\n\nChunk 1");
        entry.turnFinished = false;
        // The same text is put either in the entry alone or in a markdown block too, and both ways
        // have to grow alike.
        if (c.blocks) {
            ConversationBlock block;
            block.id = QStringLiteral("m");
            block.kind = ConversationBlock::Kind::Markdown;
            block.text = entry.text;
            entry.blocks = { block };
        }
        MessageEntry* message = messageOf(h.show(entry));
        // Looked up anew at each use, so a widget replaced by setEntry is not used again. It gives
        // null unless there is exactly one, which also catches a text shown twice.
        const auto prose = [&] {
            const QList<MarkdownProse*> all = message->findChildren<MarkdownProse*>();
            return all.size() == 1 ? all.first() : nullptr;
        };
        ASSERT_NE(prose(), nullptr);
        // The two parts are the finished paragraph "Intro words." and the growing end "Chunk 1".
        EXPECT_EQ(prose()->document()->parts().size(), 2);
        // The new words carry on the last paragraph, so there must still be two parts, with the
        // growth in the second.
        entry.text += " chunk 2";
        if (c.blocks)
            entry.blocks.front().text = entry.text;
        message->setEntry(entry);
        ASSERT_EQ(prose()->document()->parts().size(), 2);
        EXPECT_EQ(prose()->document()->parts().last().displayed, QString("Chunk 1 chunk 2"));
        // Goes from streaming to finished and then to an answer that tells nothing of its end.
        // Both must give one part with the same text, where the empty line between paragraphs is a
        // single line feed.
        for (const std::optional<bool> finished : { std::optional<bool>(true), std::optional<bool>() }) {
            entry.turnFinished = finished;
            message->setEntry(entry);
            ASSERT_EQ(prose()->document()->parts().size(), 1);
            EXPECT_EQ(prose()->document()->displayed(), QString("Intro words.\nChunk 1 chunk 2"));
        }
    }
}

TEST(EntryViews, ForemanProseRoutesWebLinksAndMarksFind)
{
    Harness h;
    ConversationEntry entry = test::message(Kind::Foreman, "See [the docs](https://example.org/d) and the docs.");
    MessageEntry* message = messageOf(h.show(entry));
    ASSERT_NE(message->prose(), nullptr);
    ProseTextView* view = message->prose()->parts().first();
    // The first "docs" is the one in the link. One character further on, the cursor's rectangle
    // lies inside the word, so a click in its middle lands on the link and not at its edge.
    const int at = int(view->document()->toPlainText().indexOf("docs"));
    QTextCursor cursor(view->document());
    cursor.setPosition(at + 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(cursor).center());
    ASSERT_TRUE(test::waitFor("the link", [&] { return !h.ops.calls.isEmpty(); }));
    EXPECT_EQ(h.ops.calls, QStringList{"web https://example.org/d"});

    // The search is in capitals and still finds both places, as case does not count. The last
    // number picks the active hit, counted from 0, so 1 is the word outside the link.
    h.context.setFindMark(FindMark{"DOCS", entry.id, std::nullopt, 1});
    ASSERT_EQ(view->marked().size(), 2);
    EXPECT_TRUE(view->marked()[1].isActive);
    // The widget that marks the place of the active hit may come a little later than the marks, so
    // it is waited for.
    ASSERT_TRUE(test::waitFor("the anchor", [&] {
        return view->findChild<QWidget*>(FindPlace::proseAnchorID(FindPlace::entryAnchorID(entry.id), 1)) != nullptr;
    }));
    // A mark without a text to look for takes all the marks away.
    h.context.setFindMark(FindMark{});
    EXPECT_TRUE(view->marked().isEmpty());
}

// What is rendered ahead of an entry's view is what the view then shows: each text it renders
// whole, linked to the chat's folders, in the appearance in use, found made (the same
// document) rather than written again; a streaming answer's growing end and a user's bubble
// are left to the view.
TEST(EntryViews, TextsRenderedAheadAreTheDocumentsTheViewsShow)
{
    QTemporaryDir folder;
    // Makes the path named in the first text a real file under the chat's folder, so that the
    // mention can be linked.
    ASSERT_TRUE(QDir(folder.path()).mkpath("notes"));
    QFile note(folder.path() + "/notes/plan.md");
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    struct Case {
        const char* name;
        Kind kind;
        bool blocks;
        bool streaming;
        AppAppearance appearance;
    };
    const Case cases[] = {
        {"an answer of blocks", Kind::Foreman, true, false, AppAppearance::Light},
        {"an answer of blocks, dark", Kind::Foreman, true, false, AppAppearance::Dark},
        {"an answer streaming in", Kind::Foreman, true, true, AppAppearance::Light},
        {"an answer as prose", Kind::Foreman, false, false, AppAppearance::Light},
        {"a prose answer streaming in", Kind::Foreman, false, true, AppAppearance::Light},
        {"a Codex answer of blocks", Kind::Codex, true, false, AppAppearance::Light},
        {"a Codex answer as prose", Kind::Codex, false, false, AppAppearance::Dark},
        {"a user's message", Kind::User, false, false, AppAppearance::Light},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Theme::shared().setAppearance(c.appearance);
        // A failed ASSERT leaves the function at once, and the guard still puts the shared theme
        // back to light for the tests that follow.
        const auto lightAgain = qScopeGuard([] { kit::Theme::shared().setAppearance(AppAppearance::Light); });
        // Texts never rendered before in this process.
        const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString first = "The plan is in `notes/plan.md`, " + unique + ".";
        const QString second = "## Then\n\n- the *tests* " + unique;
        ConversationEntry entry = test::message(c.kind, first);
        // The other kinds keep the flag as they were made, so nothing here depends on a turn for
        // them.
        if (c.kind == Kind::Foreman)
            entry.turnFinished = !c.streaming;
        if (c.blocks) {
            entry.blocks = {test::markdownBlock("a", first), test::activityBlock("s1"), test::markdownBlock("b", second)};
        }
        // What is to be ready: nothing for a user's message, and nothing for streaming prose, as
        // its only text is the growing end. A streaming answer of blocks has its first text ready
        // but not its last; the other answers have all of theirs.
        QStringList ahead;
        if (c.kind != Kind::User && !(c.streaming && !c.blocks))
            ahead = c.blocks ? (c.streaming ? QStringList{first} : QStringList{first, second}) : QStringList{first};
        // What is not named above must not be in the cache, so work done ahead for nothing is
        // caught as well.
        QStringList left = c.blocks ? QStringList{first, second} : QStringList{first};
        for (const QString& text : ahead)
            left.removeOne(text);

        Harness h;
        h.ops.roots = {folder.path()};
        const ProseAppearance appearance = MarkdownProse::currentAppearance();
        // Takes the same steps as the key of a shown document: link the text to the folders, make
        // the key from the linked text and the folders, then look it up in the current appearance.
        // Null means it has not been rendered.
        const auto stored = [&](const QString& text) {
            const QString linked = LinkedSource::shared().linked(text, h.ops.roots);
            return ProseDocumentCache::shared().lookup(ProseDocument::cacheKey(linked, h.ops.roots), appearance);
        };
        ASSERT_NE(LinkedSource::shared().linked(first, h.ops.roots), first) << "the mention is to be linked";
        EntryView::renderAhead({&entry}, h.ops);
        for (const QString& text : ahead)
            ASSERT_TRUE(test::waitFor("the text rendered ahead", [&] { return stored(text) != nullptr; }))
                << text.toStdString();
        // This has to be asked before the view is shown, as the view renders the texts left to it
        // and could fill the cache.
        for (const QString& text : left)
            EXPECT_EQ(stored(text), nullptr) << text.toStdString();

        EntryView* view = h.show(entry);
        // Holds the documents themselves, so contains() compares pointers: an equal document that
        // was written again would not pass.
        QList<std::shared_ptr<const ProseDocument>> shown;
        for (MarkdownProse* prose : view->findChildren<MarkdownProse*>())
            shown.append(prose->document());
        for (const QString& text : ahead)
            EXPECT_TRUE(shown.contains(stored(text))) << text.toStdString();
    }
}

// The stack is given pointers to the operations and the context, so it is declared after them and
// destroyed before them. The entry's id is fixed, which keeps the names of the anchors the same
// from run to run.
struct StackHarness {
    test::RecordedEntryOperations ops;
    ConversationContext context;
    BlockStack stack{EntryEnvironment{&ops, &context}};
    QUuid entry = QUuid::fromString(QStringLiteral("{0a0b0c0d-1111-4222-8333-444455556666}"));

    StackHarness()
    {
        stack.resize(700, 400);
        stack.show();
    }
    // Replaces all the blocks at once, as a refresh does. Without an entry the blocks belong to no
    // message and have no find anchors.
    void set(std::vector<ConversationBlock> blocks, bool withEntry = true)
    {
        stack.setInput({std::move(blocks), withEntry ? std::optional<QUuid>(entry) : std::nullopt, QUuid(), QUuid()});
    }
    // Null when no group has the id or when the group is not a trace, for example while a run is
    // still too short to fold.
    ActivityTrace* trace(const QString& id) const { return qobject_cast<ActivityTrace*>(stack.groupView(id)); }
};

TEST(EntryBlockStack, TracesFoldKeepTheirFoldAsTheRunGrowsAndTrailsStartOpen)
{
    StackHarness h;
    h.set({test::activityBlock("A"), test::activityBlock("B")});
    EXPECT_EQ(h.stack.groupIDs(), QStringList({"A", "B"}));
    // The third step turns the two single groups into one trace, named after A. It starts folded,
    // and its failure is told without opening it.
    h.set({test::activityBlock("A"), test::activityBlock("B"), test::activityBlock("C", Status::Failed)});
    ActivityTrace* trace = h.trace("trace-A");
    ASSERT_NE(trace, nullptr);
    EXPECT_FALSE(trace->expanded());
    EXPECT_EQ(trace->failedText(), QString("· 1 failed"));
    QTest::mouseClick(trace->foldRow(), Qt::LeftButton);
    EXPECT_TRUE(trace->expanded());
    EXPECT_EQ(trace->stepViews().size(), 3);
    // The third step is no longer failed and a fourth one runs. The trace must count its steps
    // afresh, so the failure's text goes, while the fold the user opened stays open.
    h.set({test::activityBlock("A"), test::activityBlock("B"), test::activityBlock("C"),
           test::activityBlock("D", Status::Running)});
    EXPECT_EQ(h.trace("trace-A"), trace) << "the same widget, updated in place";
    EXPECT_TRUE(trace->expanded());
    EXPECT_EQ(trace->stepViews().size(), 4);
    EXPECT_TRUE(trace->runningView()->isVisibleTo(trace));
    EXPECT_TRUE(trace->failedText().isEmpty());

    StackHarness trail;
    trail.set({test::markdownBlock("trail-head", "While you were away"), test::activityBlock("A"),
               test::activityBlock("B"), test::activityBlock("C")});
    ASSERT_NE(trail.trace("trace-A"), nullptr);
    EXPECT_TRUE(trail.trace("trace-A")->expanded());
}

// A step's line under it: what went wrong once it failed, "outcome unknown" when nothing told,
// nothing once it ends well again; the step's view stays the same throughout.
TEST(EntryBlockStack, AStepShowsWhatWentWrongOnlyWhileItSaysSo)
{
    struct Case {
        const char* name;
        Status status;
        std::optional<QString> detail;
        QString shown;
    };
    // The order matters, as one stack goes through all the cases: the last one checks that a line
    // shown for a failed or unknown step goes again, even though a detail is still given.
    const Case cases[] = {
        {"done", Status::Done, std::nullopt, QString()},
        {"failed with a detail", Status::Failed, QString("exit code 2"), QString("exit code 2")},
        {"unknown", Status::Unknown, std::nullopt, QString("outcome unknown")},
        {"done again", Status::Done, QString("exit code 2"), QString()},
    };
    StackHarness h;
    QWidget* first = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConversationBlock block = test::activityBlock("A", c.status);
        block.activity->detail = c.detail;
        h.set({block});
        QWidget* view = h.stack.groupView("A");
        ASSERT_NE(view, nullptr);
        if (!first)
            first = view;
        EXPECT_EQ(view, first);
        QStringList lines;
        for (QLabel* label : view->findChildren<QLabel*>()) {
            // The line under the step is told from other labels by its word wrap, and hidden
            // labels do not count.
            if (label->isVisibleTo(view) && label->wordWrap())
                lines << label->text();
        }
        EXPECT_EQ(lines, c.shown.isEmpty() ? QStringList() : QStringList{c.shown});
    }
}

// A step draws its phrase and object where two labels in a row after its mark, 5 apart, would
// draw them, in their faces and colours, with what went wrong under them, and its mark where a
// 5-wide widget at the row's top, 8 before them, would draw it (at the right edge right to
// left); whether the step is made that way or changes to it, in the same view.
TEST(EntryBlockStack, AStepDrawsItsWordsAsLabelsInARowWithItsDetailUnder)
{
    struct Case {
        const char* name;
        Status status;
        std::optional<QString> object;
        std::optional<QString> detail;
    };
    // Long enough to be shortened in its middle, and placed after shorter objects, so a change
    // from a whole text to an elided one is drawn too.
    const QString longObject = QStringLiteral("src/cart/") + QString(60, u'x') + QStringLiteral("/Cart.cpp");
    const Case cases[] = {
        {"done", Status::Done, QString("src/cart/Cart.cpp"), std::nullopt},
        {"failed with a detail", Status::Failed, QString("src/cart/Cart.cpp"), QString("exit code 2")},
        {"done again", Status::Done, longObject, std::nullopt},
        {"without an object", Status::Done, std::nullopt, std::nullopt},
        {"unknown", Status::Unknown, std::nullopt, std::nullopt},
        {"failed without an object", Status::Failed, std::nullopt, QString("no such file")},
    };
    // Makes one label of the row that serves as the model. Plain text keeps Qt from reading
    // anything in it as markup.
    const auto label = [](const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
        auto* l = new QLabel(text, parent);
        l->setTextFormat(Qt::PlainText);
        l->setFont(font);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
        return l;
    };
    // The mark as a widget of its own draws it: a check, a cross or a dotted circle.
    class MarkWidget final : public QWidget {
    public:
        MarkWidget(Status status, QWidget* parent)
            : QWidget(parent)
            , m_status(status)
        {
            setFixedSize(5, 14);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            // The symbol's square is 8 wide in a widget of 5, from -1.5 to 6.5 and so centred on
            // 2.5; what falls outside the widget is cut off.
            const QRectF at(-1.5, 3, 8, 8);
            if (m_status == Status::Failed)
                kit::paintSymbol(p, kit::Symbol::XMark, at, kit::colors::problem().now());
            else
                kit::paintSymbol(p, m_status == Status::Unknown ? kit::Symbol::CircleDotted : kit::Symbol::Checkmark,
                                 at, kit::colors::textFaint().now());
        }

    private:
        Status m_status;
    };
    // Both on the same ground.
    const auto picture = [](QWidget* w) {
        QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        // Only the widget and its children are drawn, without the window's background, so the
        // white fill is the ground under both pictures.
        w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // Three rounds: a new block for each case, one block changed from case to case, and new blocks
    // again from right to left. The second catches what a former step leaves behind.
    for (const auto& [madeFirst, direction] : {std::pair(true, Qt::LeftToRight), std::pair(false, Qt::LeftToRight),
                                               std::pair(true, Qt::RightToLeft)}) {
        QWidget window;
        window.setLayoutDirection(direction);
        window.resize(700, 200);
        ActivityBlock* block = nullptr;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(madeFirst ? "made as " : "changed to ") + c.name
                         + (direction == Qt::RightToLeft ? ", right to left" : ""));
            // A verb without a place for the object shows the object apart, in its own face.
            BlockActivity step = test::step("A", c.status, "Edited", c.object);
            step.detail = c.detail;
            if (!block || madeFirst) {
                // The window owns the block, but the old one is deleted by hand so that only the
                // newest stands in it. On the first turn the pointer is null and delete does
                // nothing.
                delete block;
                block = new ActivityBlock(step, &window);
            } else {
                block->setStep(step);
            }
            block->show();
            window.show();
            EXPECT_EQ(block->phraseText(), QString("Edited"));

            // The model row is built from nothing for each case, so unlike the block it can carry
            // nothing over from the case before.
            QWidget labels;
            labels.setLayoutDirection(direction);
            labels.setPalette(block->palette());
            auto* row = new QHBoxLayout(&labels);
            // From the left: a margin of 2, the mark's 5 and a gap of 8, so the words start at 15.
            row->setContentsMargins(2, 0, 0, 0);
            row->setSpacing(8);
            row->addWidget(new MarkWidget(c.status, &labels), 0, Qt::AlignTop);
            auto* lines = new QVBoxLayout;
            lines->setSpacing(2);
            auto* words = new QHBoxLayout;
            words->setSpacing(5);
            const QColor faint = kit::colors::textFaint().now();
            words->addWidget(label("Edited", kit::fonts::themeFont(10.5, QFont::Normal),
                                   c.status == Status::Failed ? kit::colors::problem().now() : faint, &labels));
            if (c.object) {
                QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
                mono.setPixelSize(11);
                // The object is elided to 420 at most, measured in the small fixed-width face, and
                // the block must give the very same shortened text.
                const QString shown = QFontMetrics(mono).elidedText(*c.object, Qt::ElideMiddle, 420);
                EXPECT_EQ(block->objectText(), shown);
                words->addWidget(label(shown, mono, faint, &labels), 1);
            }
            lines->addLayout(words);
            // An unknown outcome has a text of its own, in the faint colour of the phrase. A
            // detail is drawn in the problem colour, slightly see-through.
            const std::optional<QString> under = c.status == Status::Unknown ? QString("outcome unknown") : c.detail;
            if (under) {
                QColor color = c.status == Status::Unknown ? faint : kit::colors::problem().now();
                if (c.status != Status::Unknown)
                    color.setAlphaF(0.9);
                QLabel* detail = label(*under, kit::fonts::themeFont(10.5, QFont::Normal), color, &labels);
                detail->setWordWrap(true);
                lines->addWidget(detail);
            }
            row->addLayout(lines, 1);
            // At least the mark's height, as the step's row has. Measured once the change is laid
            // out, as a row is measured after it.
            labels.setMinimumHeight(14);
            block->layout()->activate();
            EXPECT_EQ(block->sizeHint().height(), std::max(labels.sizeHint().height(), 14));
            EXPECT_EQ(block->sizeHint().width() - (2 + 5 + 8), labels.sizeHint().width() - (2 + 5 + 8));
            // A height for a width is used where the layout gives one, as a detail that wraps
            // needs it; otherwise the answer is below zero and the size hint serves.
            block->resize(600, block->heightForWidth(600) > 0 ? block->heightForWidth(600) : block->sizeHint().height());
            labels.resize(block->size());
            // The model row is never shown, so its styling and layout are brought up to date by
            // hand before it is drawn.
            labels.ensurePolished();
            block->layout()->activate();
            row->activate();
            if (direction == Qt::LeftToRight) {
                EXPECT_EQ(picture(block), picture(&labels));
            } else {
                // Labels in a row place a stretching object apart from the phrase; the step keeps
                // them together. Its mark's column, at the leading edge, is compared.
                const QRect mark(block->width() - (2 + 5), 0, 2 + 5, block->height());
                EXPECT_EQ(picture(block).copy(mark), picture(&labels).copy(mark));
            }
        }
    }
}

// The object of a step, elided in its middle, tells its whole text as the tooltip over it;
// the phrase has none.
TEST(EntryBlockStack, AStepsObjectTellsItsWholeTextOverIt)
{
    // The angle brackets check the escaping: a tooltip may read its text as markup, so "<Cart>"
    // has to be handed over as "&lt;Cart&gt;".
    const QString longObject = QStringLiteral("src/cart/") + QString(80, u'x') + QStringLiteral("/<Cart>.cpp");
    BlockActivity step = test::step("A", Status::Done, "Edited", longObject);
    QWidget window;
    window.resize(700, 100);
    auto* block = new ActivityBlock(step, &window);
    block->resize(680, block->sizeHint().height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Were the whole object shown, the check of its tooltip would say nothing about a shortened
    // one, so the test stops here.
    ASSERT_NE(block->objectText(), longObject) << "elided";
    QWidget* words = block->wordsView();
    struct Case {
        const char* name;
        QPoint at;
        QString tip;
    };
    // The words end where their size hint does, so 3 pixels before that is still on the object,
    // and 2 pixels from the start is on the phrase.
    const Case cases[] = {
        {"over the object", QPoint(words->sizeHint().width() - 3, words->height() / 2), longObject.toHtmlEscaped()},
        {"over the phrase", QPoint(2, words->height() / 2), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // There is one tooltip for the whole application, so one left from an earlier case could
        // pass for this one's.
        QToolTip::hideText();
        // Sends the request for a tip directly, with the point in both the widget's and the
        // screen's coordinates, instead of resting the pointer there.
        QHelpEvent help(QEvent::ToolTip, c.at, words->mapToGlobal(c.at));
        QApplication::sendEvent(words, &help);
        // A tip that goes goes after a moment.
        const auto shown = [] { return QToolTip::isVisible() ? QToolTip::text() : QString(); };
        EXPECT_TRUE(test::waitFor("the tip", [&] { return shown() == c.tip; })) << shown().toStdString();
    }
    QToolTip::hideText();
}

// The fold row draws its summary and failures where labels in a row put them, in their colours.
TEST(EntryBlockStack, TheFoldRowDrawsItsTextsAsLabelsInARow)
{
    StackHarness h;
    // One failed step among three gives the row both of its texts to draw.
    h.set({test::activityBlock("A"), test::activityBlock("B"), test::activityBlock("C", Status::Failed)});
    ActivityTrace* trace = h.trace("trace-A");
    ASSERT_NE(trace, nullptr);
    QAbstractButton* row = trace->foldRow();
    ASSERT_FALSE(trace->failedText().isEmpty());
    ASSERT_TRUE(test::waitFor("the row placed", [&] { return row->isVisible() && row->width() > 100; }));

    QWidget labels;
    labels.setPalette(row->palette());
    labels.setAutoFillBackground(false);
    auto* line = new QHBoxLayout(&labels);
    // The 14 at the left keep the room of the chevron, and 6 stand between the two texts.
    line->setContentsMargins(14, 0, 0, 0);
    line->setSpacing(6);
    for (const auto& [text, color] : {std::pair{trace->summaryText(), kit::colors::textFaint().now()},
                                      std::pair{trace->failedText(), kit::colors::problem().now()}}) {
        auto* label = new QLabel(text, &labels);
        label->setTextFormat(Qt::PlainText);
        label->setFont(kit::fonts::themeFont(10.5, QFont::Normal));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
        line->addWidget(label);
    }
    // Takes up the spare width, so the labels stay together at the left at their own widths.
    line->addStretch(1);
    // Compared before the model is given the row's size, as the hints have to agree by themselves
    // and not because of the resize.
    EXPECT_EQ(row->sizeHint(), labels.sizeHint());
    labels.resize(row->size());
    labels.ensurePolished();
    line->activate();
    // Both on the same ground; the chevron, left of the texts, is not compared.
    const auto picture = [](QWidget* w) {
        QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Cuts off the first 12 pixels with the chevron; the texts start at 14, so nothing of them
        // is lost.
        return image.copy(QRect(12, 0, image.width() - 12, image.height()));
    };
    EXPECT_EQ(picture(row), picture(&labels));
}

TEST(EntryBlockStack, BlocksCarryTheirFindAnchorsOnlyWithAnEntry)
{
    StackHarness h;
    h.set({test::markdownBlock("b1", "Some **prose**."), test::activityBlock("s1")});
    QWidget* markdown = h.stack.groupView("b1");
    ASSERT_NE(markdown, nullptr);
    EXPECT_EQ(markdown->objectName(), QString("block-b1"));
    // The anchor is a widget around the block's view and not the view itself, so each can have an
    // object name of its own.
    EXPECT_EQ(markdown->parentWidget()->objectName(), FindPlace::blockAnchorID(h.entry, "b1"));
    EXPECT_TRUE(FindPlace::blockAnchorID(h.entry, "b1").startsWith("find.block."));
    EXPECT_NE(h.stack.findChild<QWidget*>(FindPlace::blockAnchorID(h.entry, "s1")), nullptr);
    // The same block without an entry: its anchor has to go on a refresh as well, not just be
    // missing in a new stack.
    h.set({test::markdownBlock("b1", "Some **prose**.")}, false);
    EXPECT_EQ(h.stack.findChild<QWidget*>(FindPlace::blockAnchorID(h.entry, "b1")), nullptr);
    EXPECT_LE(h.stack.width(), BlockStack::kMaxWidth);
}

TEST(EntryBlockStack, ConsultOpensOnlyWhenAnsweredAndFollowsFind)
{
    StackHarness h;
    h.set({test::consultBlock("c1", Status::Running, "")});
    auto* consult = qobject_cast<ConsultBlock*>(h.stack.groupView("c1"));
    ASSERT_NE(consult, nullptr);
    EXPECT_EQ(consult->objectName(), QString("consult-c1"));
    EXPECT_EQ(consult->header()->toolTip(), QString("Waiting for the answer"));
    // There is no answer to open yet, and the click must not be remembered either: once the answer
    // has come the block is still folded.
    consult->header()->click();
    EXPECT_FALSE(consult->isOpen()) << "a running consult ignores clicks";

    h.set({test::consultBlock("c1", Status::Done, "line one\n\nline two\n", QString("claude"))});
    EXPECT_EQ(qobject_cast<ConsultBlock*>(h.stack.groupView("c1")), consult) << "kept by its id";
    EXPECT_FALSE(consult->isOpen());
    consult->header()->click();
    EXPECT_TRUE(consult->isOpen());
    EXPECT_TRUE(consult->answerView()->isVisibleTo(consult));
    consult->header()->click();
    EXPECT_FALSE(consult->isOpen());

    // The active hit inside opens it; folding against it holds until the hit leaves and comes back.
    const FindMark here{"line", h.entry, QString("c1"), 0};
    h.context.setFindMark(here);
    h.set({test::consultBlock("c1", Status::Done, "line one\n\nline two\n", QString("claude"))});
    EXPECT_TRUE(consult->isOpen());
    // Folds the block while the active hit is still inside. The refresh after it has the same
    // mark, so it must not open the block against the user.
    consult->header()->click();
    EXPECT_FALSE(consult->isOpen());
    h.set({test::consultBlock("c1", Status::Done, "line one\n\nline two\n", QString("claude"))});
    EXPECT_FALSE(consult->isOpen());
    // The mark moves to another block and back, with a refresh after each move, so the stack takes
    // in that the hit has left before it returns. That return counts as new and opens the block
    // again.
    h.context.setFindMark(FindMark{"line", h.entry, QString("elsewhere"), 0});
    h.set({test::consultBlock("c1", Status::Done, "line one\n\nline two\n", QString("claude"))});
    h.context.setFindMark(here);
    h.set({test::consultBlock("c1", Status::Done, "line one\n\nline two\n", QString("claude"))});
    EXPECT_TRUE(consult->isOpen());
}

// A look at the views as a user sees them, written where the test run keeps its files.
TEST(EntryViews, PictureOfAConversation)
{
    // Set here so that the picture does not depend on the appearance another test has left.
    kit::Theme::shared().setAppearance(AppAppearance::Light);
    Harness h;
    // A layout places the two views one under the other, as the harness's show() would put both at
    // the same spot.
    auto* column = new QVBoxLayout(&h.window);
    ConversationEntry user = test::message(Kind::User, "Can you tidy the build script and tell me what changed?");
    user.delivery = ConversationEntry::Delivery::Failed;
    // The text stays empty, as the answer is shown through its blocks: a text, three steps that
    // fold into a trace with one failure, and a consult with its answer.
    ConversationEntry foreman = test::message(Kind::Foreman, "");
    foreman.turnFinished = true;
    foreman.turnEndedAt = foreman.at.addSecs(95);
    foreman.blocks = {test::markdownBlock("intro", "I looked at **build.sh**:\n\n1. removed `set -x`\n2. quoted paths\n\n- kept the rest"),
                      test::activityBlock("A"), test::activityBlock("B"), test::activityBlock("C", Status::Failed),
                      test::consultBlock("c", Status::Done, "Looks fine.\nShip it.", QString("codex"))};
    column->addWidget(EntryView::make(user, &h.context, h.ops, &h.window));
    column->addWidget(EntryView::make(foreman, &h.context, h.ops, &h.window));
    // The free room goes below the entries, so they are not stretched to fill the window.
    column->addStretch(1);
    h.window.resize(720, 620);
    h.window.setAutoFillBackground(true);
    h.window.setPalette(kit::Theme::palette(kit::ColorScheme::Light));
    h.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.window));
    // Without the variable no picture is written and the test only checks that the window comes
    // up. With it, the folder has to exist already, as saving does not create it.
    const QString out = qEnvironmentVariable("ORVANE_PICTURES_DIR");
    if (!out.isEmpty())
        EXPECT_TRUE(h.window.grab().save(QDir(out).filePath("entries.png")));
}

} // namespace
} // namespace orvane
