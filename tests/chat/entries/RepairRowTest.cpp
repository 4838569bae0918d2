#include "EntriesTestSupport.h"

#include "chat/find/ConversationContext.h"
#include "chat/views/entries/EntryView.h"
#include "chat/views/entries/MessageCards.h"
#include "chat/views/entries/MessageEntry.h"
#include "chat/views/entries/RepairRow.h"
#include "kit/Buttons.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace orvane {
namespace {

using Kind = ConversationEntry::Kind;
using Item = MessageLayout::Item;
using Phase = ChatRepair::Phase;

struct RepairHarness {
    test::RecordedEntryOperations ops;
    ConversationContext context;
    QWidget window;
    ConversationEntry entry = test::message(Kind::User, "deploy it");
    EntryView* view = nullptr;

    RepairHarness()
    {
        window.resize(760, 600);
        entry.delivery = ConversationEntry::Delivery::Failed;
    }

    ChatRepair repair(Phase phase)
    {
        ChatRepair r;
        r.incidentID = QUuid::fromString(QStringLiteral("{aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee}"));
        r.chatID = *entry.chatID;
        r.entryID = entry.id;
        r.error = "relay said <b>no</b> & %1";
        r.resendable = true;
        r.phase = std::move(phase);
        return r;
    }

    // Shows the message with the given repair, or refreshes it in place.
    RepairRow* show(std::optional<ChatRepair> repair)
    {
        ops.repair = std::move(repair);
        if (!view) {
            view = EntryView::make(entry, &context, ops, &window);
            view->resize(740, 500);
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
            view->show();
        } else {
            view->setEntry(entry);
        }
        return row();
    }
    MessageEntry* message() const { return qobject_cast<MessageEntry*>(view->child()); }
    RepairRow* row() const
    {
        QWidget* item = message()->cards()->itemView(Item::RepairRow);
        return item ? item->findChild<RepairRow*>() : nullptr;
    }
    QString chat() const { return entry.chatID->toString(QUuid::WithoutBraces); }
};

QStringList buttonTitles(const RepairRow* row)
{
    QStringList out;
    for (kit::OrvaneButton* b : row->actionButtons())
        out << b->text();
    return out;
}

TEST(RepairRowView, StandsOnlyUnderTheMessageItsRepairIsAbout)
{
    RepairHarness h;
    ChatRepair other = h.repair(Phase::offered());
    other.entryID = QUuid::createUuid();
    EXPECT_EQ(h.show(other), nullptr);
    EXPECT_NE(h.show(h.repair(Phase::offered())), nullptr);
    // A message that no longer failed keeps a running repair's row, not an offer's.
    h.entry.delivery.reset();
    EXPECT_EQ(h.show(h.repair(Phase::offered())), nullptr);
    EXPECT_NE(h.show(h.repair(Phase::running())), nullptr);
}

TEST(RepairRowView, EachButtonCallsItsOperationWithTheRepairsChat)
{
    struct Row {
        Phase phase;
        QStringList titles;
        QStringList calls;
    };
    const Row rows[] = {
        {Phase::offered(), {"Fix it", "Not now"}, {"startRepair", "dismissRepair"}},
        {Phase::running(), {"Stop"}, {"stopRepair"}},
        {Phase::verifying("s"), {}, {}},
        {Phase::fixed("s"), {}, {}},
        {Phase::unconfirmed("s", ChatRepair::Unconfirmed::Queued), {"Got it"}, {"dismissRepair"}},
        {Phase::unconfirmed("s", ChatRepair::Unconfirmed::NotResent),
         {"Send again", "Got it"},
         {"resendAfterRepair", "dismissRepair"}},
        {Phase::notFixed("s"), {"Try again"}, {"startRepair"}},
        {Phase::needsYou("s"), {"Got it"}, {"dismissRepair"}},
        {Phase::unavailable("s"), {"Check readiness"}, {"readiness"}},
    };
    for (const Row& r : rows) {
        RepairHarness h;
        RepairRow* row = h.show(h.repair(r.phase));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(buttonTitles(row), r.titles) << int(r.phase.kind);
        for (kit::OrvaneButton* b : row->actionButtons())
            QTest::mouseClick(b, Qt::LeftButton);
        QStringList expected;
        for (const QString& call : r.calls)
            expected << (call == "readiness" ? call : call + " " + h.chat());
        EXPECT_EQ(h.ops.calls, expected) << int(r.phase.kind);
        EXPECT_TRUE(row->detailsButton()->isVisibleTo(row));
        EXPECT_TRUE(row->copyButton()->isVisibleTo(row));
    }
}

TEST(RepairRowView, ElapsedTimeTicksEverySecondOnTheRowsClock)
{
    RepairHarness h;
    ChatRepair running = h.repair(Phase::running());
    running.startedAt = test::kNow;
    RepairRow* row = h.show(running);
    ASSERT_NE(row, nullptr);
    QDateTime now = test::kNow.addSecs(5);
    row->setClock([&now] { return now; });
    EXPECT_EQ(row->headline()->text(), QString("Codex is looking for the cause in this folder…"));
    EXPECT_EQ(row->secondLine()->text(), QString("5 s"));
    now = test::kNow.addSecs(65);
    EXPECT_TRUE(test::waitFor("the 65th second", [&] { return row->secondLine()->text() == QString("65 s"); }))
        << row->secondLine()->text().toStdString();
    now = test::kNow.addSecs(66);
    EXPECT_TRUE(test::waitFor("the 66th second", [&] { return row->secondLine()->text() == QString("66 s"); }))
        << row->secondLine()->text().toStdString();

    // Without a start time there is no time line.
    running.startedAt.reset();
    row = h.show(running);
    EXPECT_FALSE(row->secondLine()->isVisibleTo(row));
}

TEST(RepairRowView, DetailsAndCopyShowTheRawErrorLiterally)
{
    RepairHarness h;
    ChatRepair repair = h.repair(Phase::needsYou("Add the <i>token</i> & retry"));
    repair.detail = "tried %1 twice";
    RepairRow* row = h.show(repair);
    ASSERT_NE(row, nullptr);
    row->setCopiedDuration(50);
    EXPECT_EQ(row->headline()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row->headline()->text(), QString("Add the <i>token</i> & retry"));
    EXPECT_FALSE(row->detailBox()->isVisibleTo(row));
    QTest::mouseClick(row->detailsButton(), Qt::LeftButton);
    EXPECT_TRUE(row->detailBox()->isVisibleTo(row));
    EXPECT_EQ(row->detailBox()->toPlainText(), QString("relay said <b>no</b> & %1\n\ntried %1 twice"));
    EXPECT_EQ(row->detailsButton()->text(), QString("Hide details"));

    QTest::mouseClick(row->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString("Add the <i>token</i> & retry\n\nrelay said <b>no</b> & %1\n\ntried %1 twice"));
    EXPECT_TRUE(row->copied());
    EXPECT_EQ(row->copyButton()->text(), QString("Copied"));
    EXPECT_TRUE(test::waitFor("the copied mark to go", [&] { return !row->copied(); }));
    EXPECT_EQ(row->copyButton()->text(), QString("Copy"));

    // A new phase of the same repair updates the same row: the open box stays open.
    RepairRow* same = h.show(h.repair(Phase::fixed("Renamed the hook")));
    EXPECT_EQ(same, row);
    EXPECT_TRUE(row->detailBox()->isVisibleTo(row));
    EXPECT_EQ(row->headline()->text(), QString("Renamed the hook"));
    EXPECT_TRUE(row->actionButtons().isEmpty());
}

TEST(RepairRowView, AReportIsMentionedOnlyWhenSharedAndOnlyAsQueued)
{
    RepairHarness h;
    h.ops.shareReports = false;
    RepairRow* row = h.show(h.repair(Phase::notFixed("Could not fix it")));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->secondLine()->isVisibleTo(row));
    h.ops.shareReports = true;
    row = h.show(h.repair(Phase::notFixed("Could not fix it, really")));
    EXPECT_TRUE(row->secondLine()->isVisibleTo(row));
    EXPECT_TRUE(row->secondLine()->text().contains("queued"));
    EXPECT_FALSE(row->secondLine()->text().contains("went"));
}

TEST(RepairRowView, AReadOnlyChatTakesNoRepairAction)
{
    RepairHarness h;
    h.context.setChatReadOnly(true);
    RepairRow* row = h.show(h.repair(Phase::offered()));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isEnabled());
    for (kit::OrvaneButton* b : row->actionButtons())
        b->click();
    EXPECT_TRUE(h.ops.calls.isEmpty());
}

} // namespace
} // namespace orvane
