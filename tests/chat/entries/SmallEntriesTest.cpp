#include "EntriesTestSupport.h"

#include "chat/find/ConversationContext.h"
#include "chat/views/entries/BlockStack.h"
#include "chat/views/entries/EntryView.h"
#include "chat/views/entries/SmallEntries.h"
#include "kit/Theme.h"
#include "prose/views/MarkdownProse.h"
#include "prose/views/ProseTextView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace orvane {
namespace {

using Kind = ConversationEntry::Kind;
using Tone = ConversationEntry::Tone;

struct SmallHarness {
    test::RecordedEntryOperations ops;
    ConversationContext context;
    QWidget window;

    SmallHarness() { window.resize(720, 600); }

    EntryView* show(const ConversationEntry& entry)
    {
        auto* view = EntryView::make(entry, &context, ops, &window);
        view->resize(700, 400);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        view->show();
        return view;
    }
};

template <typename View>
View* entryAs(EntryView* view)
{
    return qobject_cast<View*>(view->child());
}

TEST(CodexEntry, BlankBlocksFallBackToTheTextAndRealBlocksKeepTheBlankOnes)
{
    SmallHarness h;
    ConversationEntry entry = test::message(Kind::Codex, "The **answer** text");
    entry.blocks = {test::markdownBlock("blank", "   ")};
    EntryView* row = h.show(entry);
    CodexMessageEntry* codex = entryAs<CodexMessageEntry>(row);
    ASSERT_NE(codex, nullptr);
    EXPECT_EQ(codex->headerText(), QString("Codex 14:05"));
    EXPECT_EQ(codex->blocks(), nullptr);
    ASSERT_NE(codex->prose(), nullptr);
    ASSERT_FALSE(codex->prose()->parts().isEmpty());
    EXPECT_TRUE(codex->prose()->parts().first()->toPlainText().contains("The answer text"));

    // One real block among blank ones: the stack gets them all and draws the real one.
    entry.blocks.push_back(test::activityBlock("step-1"));
    row->setEntry(entry);
    EXPECT_EQ(entryAs<CodexMessageEntry>(row), codex) << "the same entry view is updated in place";
    ASSERT_NE(codex->blocks(), nullptr);
    EXPECT_EQ(codex->prose(), nullptr);
    EXPECT_EQ(codex->blocks()->groupIDs(), QStringList{"step-1"});
}

TEST(CodexEntry, FindMarksTheDisplayedTextOnly)
{
    SmallHarness h;
    ConversationEntry entry = test::message(Kind::Codex, "See [the guide](https://example.org/hidden) now");
    EntryView* row = h.show(entry);
    CodexMessageEntry* codex = entryAs<CodexMessageEntry>(row);
    ASSERT_NE(codex, nullptr);
    EXPECT_FALSE(codex->find().has_value());

    FindMark mark;
    mark.query = "GUIDE";
    h.context.setFindMark(mark);
    ASSERT_TRUE(codex->find().has_value()) << "letter case does not matter";
    EXPECT_FALSE(codex->find()->activeOccurrence.has_value());

    mark.activeEntryID = entry.id;
    mark.activeOccurrence = 0;
    h.context.setFindMark(mark);
    ASSERT_TRUE(codex->find().has_value());
    EXPECT_EQ(codex->find()->activeOccurrence, std::optional<int>(0));

    // Only in the link's address, which is not displayed.
    mark.query = "hidden";
    h.context.setFindMark(mark);
    EXPECT_FALSE(codex->find().has_value());
}

TEST(EventEntryView, ToneColoursTheDotAndTextStaysLiteral)
{
    struct Row {
        Tone tone;
        QColor color;
    };
    const Row rows[] = {
        {Tone::Good, kit::colors::good().now()},
        {Tone::Attention, kit::colors::attention().now()},
        {Tone::Problem, kit::colors::problem().now()},
        {Tone::Neutral, kit::colors::textFaint().now()},
    };
    SmallHarness h;
    for (const Row& r : rows) {
        ConversationEntry entry = test::message(Kind::Event, "<b>reached</b> <img src=file:/etc/passwd> & %1");
        entry.tone = r.tone;
        EventEntry* event = entryAs<EventEntry>(h.show(entry));
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->dotColor(), r.color) << int(r.tone);
        EXPECT_EQ(event->text()->text(), entry.text);
        EXPECT_EQ(event->text()->textFormat(), Qt::PlainText);
        EXPECT_EQ(event->time()->text(), QString("14:05"));
    }
}

TEST(EventEntryView, LongTextWrapsWhileTheTimeStaysAtTheTrailingEdge)
{
    SmallHarness h;
    EventEntry* event = entryAs<EventEntry>(h.show(test::message(Kind::Event, QString("word ").repeated(80))));
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(test::waitFor([&] { return event->text()->height() > 2 * event->time()->height(); }));
    EXPECT_GE(event->time()->geometry().right(), event->width() - 2);
    EXPECT_EQ(event->time()->geometry().top(), event->text()->geometry().top());
}

// A line of many lines (a pipeline's send-back with what failed) is measured whole: the row
// the chat gives it holds its last line.
TEST(EventEntryView, ALineOfManyLinesIsMeasuredWhole)
{
    SmallHarness h;
    const QString text = QStringLiteral(
        "The checks sent the work back:\nThe project's checks failed after your change (check 1 of 2). Fix what fails, "
        "run the checks, and end your turn with a short summary of what you changed.\n\n- the tests pass: `make test` "
        "(exit 2)\n\n```\nthe note is not fixed yet\nmake: *** [Makefile:3: test] Error 1\n```");
    // As the chat's rows measure it: made, not yet shown.
    auto* fresh = EntryView::make(test::message(Kind::Event, text), &h.context, h.ops, &h.window);
    const int before = fresh->heightForWidth(520);
    EntryView* row = h.show(test::message(Kind::Event, text));
    EventEntry* event = entryAs<EventEntry>(row);
    EXPECT_EQ(before, row->heightForWidth(520)) << "measured before it was shown";
    ASSERT_NE(event, nullptr);
    for (const int width : {700, 520, 380}) {
        ASSERT_TRUE(row->hasHeightForWidth());
        const int measured = row->heightForWidth(width);
        row->resize(width, measured);
        ASSERT_TRUE(test::waitFor([&] { return event->text()->width() > 0 && event->width() == width; }));
        const int needed = event->text()->heightForWidth(event->text()->width());
        EXPECT_GE(event->text()->height(), needed) << width;
        EXPECT_LE(event->mapTo(row, event->text()->geometry().bottomLeft()).y(), measured) << width;
        // Drawn whole: no ink in the label's last rows, where a cut line would leave its top.
        const QImage drawn = event->text()->grab().toImage();
        const QColor ground = drawn.pixelColor(0, 0);
        int inked = 0;
        for (int y = std::max(0, drawn.height() - 3); y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                inked += drawn.pixelColor(x, y) != ground;
        EXPECT_EQ(inked, 0) << width << " " << drawn.height() << " " << event->text()->height();
    }
}

TEST(DecisionEntryView, ShowsTheTextUnderTheEyebrowNotTheRecord)
{
    SmallHarness h;
    ConversationEntry entry = test::message(Kind::Decision, "Use <b>SQLite</b> & keep %1");
    DecisionRecord record;
    record.headline = "record headline";
    entry.decision = record;
    DecisionEntry* decision = entryAs<DecisionEntry>(h.show(entry));
    ASSERT_NE(decision, nullptr);
    EXPECT_EQ(decision->eyebrow()->text(), QString("Decision"));
    EXPECT_EQ(decision->text()->text(), entry.text);
    EXPECT_EQ(decision->text()->textFormat(), Qt::PlainText);
    for (QLabel* label : decision->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains("record headline"));
}

TEST(SmallEntryViews, AKindChangeSwapsTheViewAndTheSameKindKeepsIt)
{
    SmallHarness h;
    ConversationEntry entry = test::message(Kind::Event, "note");
    EntryView* row = h.show(entry);
    QWidget* first = row->child();
    ASSERT_NE(qobject_cast<EventEntry*>(first), nullptr);
    entry.text = "note again";
    row->setEntry(entry);
    EXPECT_EQ(row->child(), first);
    entry.kind = Kind::Decision;
    row->setEntry(entry);
    EXPECT_NE(qobject_cast<DecisionEntry*>(row->child()), nullptr);
    entry.kind = Kind::Codex;
    row->setEntry(entry);
    EXPECT_NE(qobject_cast<CodexMessageEntry*>(row->child()), nullptr);
}

} // namespace
} // namespace orvane
