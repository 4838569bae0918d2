// The area put together: a start that passes its checks is recorded, prepared in a copy of a
// real repository and briefed into its own chat, with nothing else handed in.
#include "automations/AutomationArea.h"

#include "begin/BeginTestSupport.h"
#include "persistence/AutomationStore.h"
#include "workcopies/WorkCopyGit.h"

#include <QCoreApplication>

using namespace orvane;
using namespace orvane::test;
using State = AutomationRun::State;

TEST(AutomationArea, APassingStartIsRecordedAndBriefedIntoItsOwnChat)
{
    BeginFixture f("area-briefed");
    gitOut(f.project.path, {"init", "-q", "-b", "main"});
    gitOut(f.project.path, {"config", "user.email", "test@example.com"});
    gitOut(f.project.path, {"config", "user.name", "Test"});
    gitOut(f.project.path, {"commit", "-q", "--allow-empty", "-m", "first"});

    QList<Chat> chats;
    QList<std::pair<QUuid, QString>> sent;
    AutomationArea::Neighbours n;
    n.begin = f.neighbours();
    n.briefing.chat = [&](const QUuid& id) -> std::optional<Chat> {
        for (const Chat& c : chats)
            if (c.id == id)
                return c;
        return std::nullopt;
    };
    n.briefing.addChat = [&](Chat c) { chats.append(std::move(c)); };
    n.briefing.send = [&](const QString& text, const QUuid&, const QUuid& chatID, const QUuid&) {
        sent.append({chatID, text});
    };
    n.briefing.words = &f.words;
    n.copySeams.freeBytes = [](const QString&) { return 1LL << 40; };
    AutomationArea area(*f.store.store, std::move(n));

    const Automation a = f.automation(dailyAt(10, 0));
    const BeginOutcome outcome = area.begin().beginRun(
        a, u("slot:1"), AutomationRun::Reason{AutomationRun::Reason::Scheduled{kNow}}, {}, kNow, false);
    ASSERT_EQ(outcome.kind, BeginOutcome::Kind::Recorded);
    ASSERT_TRUE(outcome.runID.has_value());
    EXPECT_EQ(f.store.store->run(*outcome.runID)->state, State::Preparing);

    ASSERT_TRUE(waitFor("the run briefed", [&] { return !sent.isEmpty(); }));
    const AutomationRun run = *f.store.store->run(*outcome.runID);
    EXPECT_EQ(run.state, State::Running);
    ASSERT_TRUE(run.chatID && run.workspaceID);
    ASSERT_EQ(chats.size(), 1);
    EXPECT_EQ(chats[0].id, *run.chatID);
    EXPECT_EQ(chats[0].automationRunID, run.id);
    EXPECT_EQ(chats[0].workCopyID, run.workspaceID);
    EXPECT_EQ(sent[0].first, *run.chatID);
    EXPECT_TRUE(sent[0].second.startsWith(a.brief.trimmed())) << sent[0].second.toStdString();
    const std::optional<WorkCopy> copy = f.store.store->workCopy(*run.workspaceID);
    ASSERT_TRUE(copy.has_value());
    EXPECT_TRUE(WorkCopies::copyExistsOnBranch(*copy));
    ASSERT_TRUE(waitFor("the preparing mark gone",
                        [&] { return !area.state().isMarked(AutomationState::Mark::Preparing, run.id); }));
}

TEST(AutomationArea, ARunsStartIsHeldWhileReadinessHoldsAllWorkAndGoesOnceItClears)
{
    BeginFixture f("area-readiness");
    gitOut(f.project.path, {"init", "-q", "-b", "main"});
    gitOut(f.project.path, {"config", "user.email", "test@example.com"});
    gitOut(f.project.path, {"config", "user.name", "Test"});
    gitOut(f.project.path, {"commit", "-q", "--allow-empty", "-m", "first"});

    std::optional<QString> hold = u("Waiting on: Claude does not answer");
    QList<Chat> chats;
    QList<QUuid> sent;
    AutomationArea::Neighbours n;
    n.begin = f.neighbours();
    n.briefing.chat = [&](const QUuid& id) -> std::optional<Chat> {
        for (const Chat& c : chats)
            if (c.id == id)
                return c;
        return std::nullopt;
    };
    n.briefing.addChat = [&](Chat c) { chats.append(std::move(c)); };
    n.briefing.send = [&](const QString&, const QUuid&, const QUuid& chatID, const QUuid&) { sent.append(chatID); };
    n.briefing.words = &f.words;
    n.copySeams.freeBytes = [](const QString&) { return 1LL << 40; };
    n.readinessHold = [&] { return hold; };
    AutomationArea area(*f.store.store, std::move(n));

    const Automation a = f.automation(dailyAt(10, 0));
    const BeginOutcome outcome = area.begin().beginRun(
        a, u("slot:1"), AutomationRun::Reason{AutomationRun::Reason::Scheduled{kNow}}, {}, kNow, false);
    ASSERT_TRUE(outcome.runID.has_value());
    const QUuid id = *outcome.runID;
    ASSERT_TRUE(waitFor("the run to say what holds it", [&] { return f.store.store->run(id)->note == hold; }));
    // Written at once, not a second later: a crash while it waits keeps it.
    ASSERT_TRUE(writerQueueDone(f.home));
    EXPECT_TRUE(readFile(f.store.folder + u("/automation-runs.json")).toLower().contains(id.toString(QUuid::WithoutBraces).toUtf8()));
    // The launch's tick takes up every preparation: still held.
    area.tick().advanceRuns(kNow);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.store.store->run(id)->state, State::Preparing);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(f.store.store->run(id)->chatID.has_value()) << "nothing of the run is made while it is held";
    // Held it is marked so, for what shows the run to say it waits.
    EXPECT_TRUE(area.state().isMarked(AutomationState::Mark::HeldForReadiness, id));

    // The check passes again: the next tick starts it, and its note goes.
    hold.reset();
    area.tick().advanceRuns(kNow.addSecs(4));
    ASSERT_TRUE(waitFor("the run briefed", [&] { return !sent.isEmpty(); }));
    const AutomationRun run = *f.store.store->run(id);
    EXPECT_EQ(run.state, State::Running);
    EXPECT_FALSE(run.note.has_value());
    EXPECT_FALSE(area.state().isMarked(AutomationState::Mark::HeldForReadiness, id));
}
