/*
 * Drives the copy bar and the rename sheet against scripted services, so that the test decides
 * what a status or diff request returns and when. The bar reads the chat and its copy from the
 * fake and asks for a status, which stays queued until answer() is called. A test changes the
 * fake's public maps first and emits its changed signal afterwards, since the bar reads them again
 * on that signal. Clicks are checked through the ids the fake records, and the rename tests
 * through what their callback receives.
 */
#include "chat/controls/WorkCopyBarServices.h"
#include "chat/views/composer/CopyChangesSheet.h"
#include "chat/views/composer/RenameChatSheet.h"
#include "chat/views/composer/WorkCopyBar.h"
#include "kit/Buttons.h"
#include "kit/ElidedLabel.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace orvane::test {
namespace {

// Scripted stores and git: status answers wait until the test gives them.
class FakeBarServices final : public WorkCopyBarServices {
public:
    // The maps hold values, so a test that edits its own Chat or WorkCopy has to insert it again
    // before the bar can see the new state.
    QHash<QUuid, Chat> chats;
    QHash<QUuid, WorkCopy> copies;
    // Keyed by the run's id; the pair holds the id and the name of the automation that the run
    // belongs to.
    QHash<QUuid, std::pair<QUuid, QString>> automations;
    QSet<QUuid> busy;
    // The context is a QPointer, which turns null when its object is destroyed. That is how
    // answer() can tell that a waiting load has no receiver left.
    struct Load {
        QPointer<QObject> context;
        std::function<void(WorkCopyStatus)> done;
    };
    std::deque<Load> loads;
    // While this is empty, copyDiff() never calls back. A test sets it before the click that asks
    // for the diff.
    std::optional<WorkCopies::CopyDiff> diff;
    QList<QUuid> revealed;
    QList<QUuid> opened;

    std::optional<Chat> chat(const QUuid& id) const override
    {
        return chats.contains(id) ? std::optional(chats.value(id)) : std::nullopt;
    }
    std::optional<WorkCopy> workCopy(const QUuid& id) const override
    {
        return copies.contains(id) ? std::optional(copies.value(id)) : std::nullopt;
    }
    std::optional<std::pair<QUuid, QString>> runAutomation(const QUuid& id) const override
    {
        return automations.contains(id) ? std::optional(automations.value(id)) : std::nullopt;
    }
    bool isChatBusy(const QUuid& id) const override { return busy.contains(id); }
    QLocale locale() const override { return QLocale(QLocale::English); }
    // Queues the request instead of answering it, so that several loads can be open at once and
    // the test can answer a superseded one late.
    void copyStatus(const WorkCopy&, QObject* context, std::function<void(WorkCopyStatus)> done) override
    {
        loads.push_back({context, std::move(done)});
    }
    // Unlike copyStatus(), this answers before it returns, so a sheet opened by a click can
    // already hold its diff when the click is over.
    void copyDiff(const WorkCopy&, QObject*, std::function<void(WorkCopies::CopyDiff)> done) override
    {
        if (diff)
            done(*diff);
    }
    void revealCopy(const WorkCopy& copy) override { revealed.append(copy.id); }
    void openAutomation(const QUuid& id) override { opened.append(id); }

    // Answers the oldest waiting load, unless its bar dropped it.
    void answer(const WorkCopyStatus& status)
    {
        // A load must be waiting, since front() on an empty deque is undefined. The entry is taken
        // out before its callback runs, so a status request made inside the callback simply joins
        // the queue.
        Load load = loads.front();
        loads.pop_front();
        if (load.context)
            load.done(status);
    }
};

// A chat with a copy on a branch, already shown in a bar. The bar is declared after the services
// it refers to and is therefore destroyed before them.
struct BarFixture {
    FakeBarServices services;
    Chat chat;
    WorkCopy copy;
    std::unique_ptr<WorkCopyBar> bar;

    BarFixture()
    {
        chat.id = QUuid::createUuid();
        copy.id = QUuid::createUuid();
        copy.path = QStringLiteral("/copies/shop-1");
        copy.branch = QStringLiteral("orvane/fix");
        copy.baseRef = QStringLiteral("main");
        chat.workCopyID = copy.id;
        services.chats.insert(chat.id, chat);
        services.copies.insert(copy.id, copy);
        bar = std::make_unique<WorkCopyBar>(services);
        // The stores are filled before this call because the bar looks up the chat and its copy
        // here. Afterwards exactly one status load is waiting in the queue.
        bar->setChat(chat.id);
    }
};

// Describes a copy that exists and was inspected. With 2 the bar's line ends in "2 changes", with
// 0 in "nothing changed yet".
WorkCopyStatus changedStatus(int ahead)
{
    WorkCopyStatus s;
    s.commitsAhead = ahead;
    s.exists = true;
    s.inspected = true;
    return s;
}

TEST(WorkCopyBar, AChatWithoutACopyTakesNoSpace)
{
    FakeBarServices services;
    Chat chat;
    chat.id = QUuid::createUuid();
    services.chats.insert(chat.id, chat);
    WorkCopyBar bar(services);
    // The chat is in the store but names no copy, so the bar hides itself and must not ask for a
    // status either.
    bar.setChat(chat.id);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_TRUE(services.loads.empty());
}

TEST(WorkCopyBar, ShowsTheCopyAndLoadsItsStatusOnEachBusyChange)
{
    BarFixture f;
    EXPECT_FALSE(f.bar->isHidden());
    EXPECT_EQ(f.bar->detailText(), u("Working in a separate copy on orvane/fix, from main"));
    EXPECT_TRUE(f.bar->titleButton()->isHidden());
    ASSERT_EQ(f.services.loads.size(), 1U);
    f.services.answer(changedStatus(2));
    EXPECT_EQ(f.bar->detailText(), u("Working in a separate copy on orvane/fix, from main · 2 changes"));

    // Busy goes on, then off, and the third signal comes with nothing changed. Each of the two
    // real changes adds one load to the one from setChat(), which makes 3; reloading on every
    // signal would give 4.
    f.services.busy.insert(f.chat.id);
    emit f.services.changed();
    f.services.busy.clear();
    emit f.services.changed();
    emit f.services.changed();
    EXPECT_EQ(f.bar->statusLoads(), 3);
    // The superseded load's answer is dropped.
    ASSERT_EQ(f.services.loads.size(), 2U);
    // The front of the queue is the load from the change to busy, which the change back replaced.
    // Its 7 must not appear, so the line keeps "2 changes" until the newest load answers with 0.
    f.services.answer(changedStatus(7));
    EXPECT_TRUE(f.bar->detailText().endsWith(u("2 changes")));
    f.services.answer(changedStatus(0));
    EXPECT_TRUE(f.bar->detailText().endsWith(u("nothing changed yet")));
}

// The detail line is cut in its middle to the bar's present width, and given back whole
// once the bar widens again, whatever width it had when the line last changed.
TEST(WorkCopyBar, TheDetailIsCutAgainAtEveryWidth)
{
    BarFixture f;
    f.bar->resize(700, 60);
    f.bar->show();
    f.services.answer(changedStatus(2));
    auto* detail = f.bar->findChild<kit::ElidedLabel*>(QStringLiteral("workcopy.detail"));
    ASSERT_NE(detail, nullptr);
    const QString whole = f.bar->detailText();
    // The shown text follows the layout, which may need events to run first, so the test polls for
    // it instead of reading it right after a resize.
    ASSERT_TRUE(test::waitFor("the bar is laid out wide", [&] { return detail->shownText() == whole; }));

    f.bar->resize(250, 60);
    ASSERT_TRUE(test::waitFor("the detail is cut", [&] { return detail->shownText().contains(QChar(0x2026)); }));
    // Cut in the middle: the line keeps its start and its end.
    const QString head = detail->shownText().section(QChar(0x2026), 0, 0);
    // Section 0 is the text before the ellipsis, and the sections from 1 on are the text after it.
    // Both are also checked for being empty, because startsWith() and endsWith() hold for an empty
    // string.
    const QString tail = detail->shownText().section(QChar(0x2026), 1);
    EXPECT_TRUE(!head.isEmpty() && whole.startsWith(head)) << detail->shownText().toStdString();
    EXPECT_TRUE(!tail.isEmpty() && whole.endsWith(tail)) << detail->shownText().toStdString();
    // Only the shown text is cut; text() has to keep the whole line, or there would be nothing to
    // restore at 700.
    EXPECT_EQ(detail->text(), whole);

    f.bar->resize(700, 60);
    EXPECT_TRUE(test::waitFor("the detail shows whole again", [&] { return detail->shownText() == whole; }));
}

TEST(WorkCopyBar, SwitchesToAColumnBelow560)
{
    BarFixture f;
    f.bar->resize(800, 60);
    f.bar->show();
    EXPECT_FALSE(f.bar->stacked());
    f.bar->resize(300, 90);
    EXPECT_TRUE(f.bar->stacked());
    // The limit itself still counts as wide: at 560 the bar is a row again, after being a column
    // at 300.
    f.bar->resize(560, 60);
    EXPECT_FALSE(f.bar->stacked());
}

TEST(WorkCopyBar, ARunWhoseCopyIsGoneShowsTheTitleWithoutButtons)
{
    BarFixture f;
    const QUuid runID = QUuid::createUuid();
    const QUuid automationID = QUuid::createUuid();
    // The name contains tags on purpose: the title has to show them as plain characters.
    f.services.automations.insert(runID, {automationID, QStringLiteral("Nightly <b>tidy</b>")});
    f.chat.automationRunID = runID;
    // The chat still names the copy by id while the store no longer has it. The bar learns of both
    // edits at the signal sent below.
    f.services.chats.insert(f.chat.id, f.chat);
    f.services.copies.remove(f.copy.id);
    f.bar->resize(800, 60);
    f.bar->show();
    emit f.services.changed();
    EXPECT_FALSE(f.bar->titleButton()->isHidden());
    EXPECT_EQ(f.bar->titleButton()->text(), u("A run of “Nightly <b>tidy</b>”"));
    EXPECT_EQ(f.bar->detailText(), u("Its copy has been cleaned up. What it did is in the conversation below."));
    // isVisibleTo() also takes hidden parents between the button and the bar into account, so this
    // holds whether the button itself or a container around it is hidden.
    EXPECT_FALSE(f.bar->changesButton()->isVisibleTo(f.bar.get()));
    QTest::mouseClick(f.bar->titleButton(), Qt::LeftButton);
    EXPECT_EQ(f.services.opened, QList<QUuid>{automationID});
}

TEST(WorkCopyBar, ButtonsRevealTheFolderAndShowTheBoundedChanges)
{
    BarFixture f;
    f.bar->resize(800, 60);
    f.bar->show();
    QTest::mouseClick(f.bar->folderButton(), Qt::LeftButton);
    EXPECT_EQ(f.services.revealed, QList<QUuid>{f.copy.id});
    // Set before the click, because copyDiff() answers only if a diff is there. The angle brackets
    // must come through as typed.
    f.services.diff = WorkCopies::CopyDiff{QStringLiteral("diff --git a/<x> b/<x>"), true};
    QTest::mouseClick(f.bar->changesButton(), Qt::LeftButton);
    ASSERT_TRUE(f.bar->sheet());
    EXPECT_TRUE(f.bar->sheet()->loaded());
    EXPECT_EQ(f.bar->sheet()->diffText(), u("diff --git a/<x> b/<x>"));
    EXPECT_FALSE(f.bar->sheet()->noteText().isEmpty());
    f.bar->sheet()->reject();
}

// The title differs from what the first message suggests, so the sheet has a suggestion to offer.
Chat chatToRename()
{
    Chat chat;
    chat.id = QUuid::createUuid();
    chat.title = QStringLiteral("Chat");
    chat.firstMessage = QStringLiteral("Fix the login page. It breaks on every phone we have");
    return chat;
}

TEST(RenameChatSheet, SavesTheTextAndOffersTheSuggestion)
{
    QList<std::pair<QUuid, QString>> renamed;
    const Chat chat = chatToRename();
    RenameChatSheet sheet(chat, [&](const QUuid& id, const QString& title) { renamed.append({id, title}); });
    sheet.show();
    EXPECT_EQ(sheet.field()->text(), u("Chat"));
    ASSERT_FALSE(sheet.suggestionButton()->isHidden());
    QTest::mouseClick(sheet.suggestionButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.field()->text(), Chat::suggestedTitle(chat.firstMessage));
    // Once the field holds the suggested title there is nothing left to offer, so the button goes
    // away.
    EXPECT_TRUE(sheet.suggestionButton()->isHidden());
    // A name made only of blanks counts as empty and cannot be saved.
    sheet.field()->setText(u("   "));
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    sheet.field()->setText(u("Login"));
    QTest::keyClick(sheet.field(), Qt::Key_Return);
    ASSERT_EQ(renamed.size(), 1);
    EXPECT_EQ(renamed[0].second, u("Login"));
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST(RenameChatSheet, EscapeAndCancelLeaveTheNameAlone)
{
    int renames = 0;
    // Each way out gets a sheet of its own with an edited field: first Escape, then the cancel
    // button. Neither may reach the callback, so the shared counter stays 0.
    for (int way = 0; way < 2; ++way) {
        RenameChatSheet sheet(chatToRename(), [&](const QUuid&, const QString&) { ++renames; });
        sheet.show();
        sheet.field()->setText(u("Other"));
        if (way == 0)
            QTest::keyClick(sheet.field(), Qt::Key_Escape);
        else
            QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
        EXPECT_EQ(sheet.result(), QDialog::Rejected);
        EXPECT_FALSE(sheet.isVisible());
    }
    EXPECT_EQ(renames, 0);
}

} // namespace
} // namespace orvane::test
