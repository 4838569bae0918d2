// The area put together: a start that passes its checks is recorded, prepared in a copy of a
// real repository and briefed into its own chat, with nothing else handed in.
#include "automations/AutomationArea.h"

#include "begin/BeginTestSupport.h"
#include "persistence/AutomationStore.h"
#include "workcopies/WorkCopyGit.h"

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
