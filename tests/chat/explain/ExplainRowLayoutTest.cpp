// The explanation row of an answer as it is laid out in a conversation: a failure arrives after
// the offer was shown, and is read whole at the width of the answer; each part shows as its
// state asks.
#include "entries/EntriesTestSupport.h"

#include "chat/explain/ExplainRequests.h"
#include "chat/find/ConversationContext.h"
#include "chat/views/entries/EntryView.h"
#include "chat/views/entries/ExplainRow.h"
#include "chat/views/entries/MessageCards.h"
#include "chat/views/entries/MessageEntry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace orvane::test {
namespace {

// A finished answer shown in a window, and its explanation row.
struct ShownAnswer {
    RecordedEntryOperations ops;
    ConversationContext context;
    QWidget window;
    ExplainRow* row = nullptr;

    // Shows the answer with the explanation offered or not; `row` is null when it has none.
    void show(bool offered)
    {
        window.resize(900, 700);
        ConversationEntry answer = message(ConversationEntry::Kind::Foreman, "Renamed the module.");
        answer.turnFinished = true;
        ops.explain.available = offered;
        auto* view = EntryView::make(answer, &context, ops, &window);
        view->resize(880, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* entry = qobject_cast<MessageEntry*>(view->child());
        ASSERT_NE(entry, nullptr);
        QWidget* holder = entry->cards()->itemView(MessageLayout::Item::ExplainRow);
        row = holder ? holder->findChild<ExplainRow*>() : nullptr;
    }
};

TEST(ExplainRowLayout, ALongFailureIsShownWholeAtTheAnswersWidth)
{
    ShownAnswer shown;
    ASSERT_NO_FATAL_FAILURE(shown.show(true));
    RecordedEntryOperations& ops = shown.ops;
    ExplainRow* row = shown.row;
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(waitFor("the offer", [&] { return row->offerShown() && row->isVisible(); }));

    // The answer comes back without an explanation while the offer stands.
    for (const QString& failure : {ExplainRequests::noAnswer(), ExplainRequests::signedOut()}) {
        ops.explain.failure = failure;
        ops.recordsChanged();
        QLabel* shown = nullptr;
        for (QLabel* label : row->findChildren<QLabel*>()) {
            if (label->text() == failure)
                shown = label;
        }
        ASSERT_NE(shown, nullptr);
        // Every line of it, once the row has settled, and wrapped at the answer's width rather
        // than at the button's.
        EXPECT_TRUE(waitFor("the failure's lines", [&] {
            return shown->isVisible() && shown->height() >= shown->heightForWidth(shown->width())
                   && shown->visibleRegion().boundingRect().height() >= shown->heightForWidth(shown->width());
        })) << failure.toStdString() << ": " << shown->width() << "x" << shown->height() << ", needs "
            << shown->heightForWidth(shown->width()) << ", seen " << shown->visibleRegion().boundingRect().height();
        EXPECT_GT(shown->width(), 500) << failure.toStdString();
    }
}

// An answer whose explanation is not offered makes nothing of its row; the offer, the card and
// its opened text appear once the state tells, and go again with it.
TEST(ExplainRowLayout, TheRowShowsEachPartOnlyOnceItsStateAsksForIt)
{
    ShownAnswer shown;
    ASSERT_NO_FATAL_FAILURE(shown.show(false));
    RecordedEntryOperations& ops = shown.ops;
    QWidget& window = shown.window;
    ExplainRow* row = shown.row;
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isVisibleTo(&window));
    EXPECT_TRUE(row->findChildren<QWidget*>().isEmpty()) << "nothing made for a row never shown";

    Explanation brief;
    brief.text = QStringLiteral("The module has a new name; nothing else moved.");
    struct Case {
        const char* name;
        bool available;
        std::optional<Explanation> written;
        bool shown;
        bool offer;
        bool card;
    };
    const Case cases[] = {
        {"offered", true, std::nullopt, true, true, false},
        {"written", true, brief, true, false, true},
        {"no longer offered", false, std::nullopt, false, false, false},
        {"offered again", true, std::nullopt, true, true, false},
        {"written while not offered", false, brief, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ops.explain = ExplainState{};
        ops.explain.available = c.available;
        ops.explain.brief = c.written;
        ops.recordsChanged();
        ASSERT_TRUE(waitFor("the row as its state tells", [&] {
            return row->isVisibleTo(&window) == c.shown && row->offerShown() == c.offer && row->cardShown() == c.card;
        })) << row->texts().join(" | ").toStdString();
        if (c.offer) {
            EXPECT_EQ(row->startButton()->text(), QStringLiteral("Explain what happened"));
            EXPECT_TRUE(row->startButton()->isEnabled());
        }
        if (c.card) {
            if (!row->isOpen())
                QTest::mouseClick(row->discloseButton(), Qt::LeftButton);
            EXPECT_TRUE(waitFor("the opened text", [&] { return row->texts().contains(brief.text); }))
                << row->texts().join(" | ").toStdString();
        }
    }
}

} // namespace
} // namespace orvane::test
