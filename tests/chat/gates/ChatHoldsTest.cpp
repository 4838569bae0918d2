/*
 * Checks what ChatHolds announces when something that holds a chat or a task is set, changed or
 * cleared. Told listens to the changed signal and records the chat and aspect of each change, and
 * the tests compare that record with the calls they made. The shared rule is that a call announces
 * one change if it alters the held value and none if it doesn't. Changes that belong to no chat
 * carry a null id. The last test goes through the chat area and shows that its session code writes
 * to the same holds.
 */
#include "chat/ChatArea.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sessions/ChatSessions.h"
#include "chat/uncommitted/FolderWatchers.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvane::test {
namespace {

using Aspect = ChatHolds::Aspect;

// Every change the holds told, in order.
struct Told {
    QList<std::pair<QUuid, Aspect>> changes;

    // The lambda keeps the address of this object, and the connection has no context object that
    // would end it. A Told must therefore stay where it was made, and the holds must not change
    // after it is gone.
    explicit Told(ChatHolds& holds)
    {
        QObject::connect(&holds, &ChatHolds::changed, [this](const QUuid& chatID, Aspect aspect) {
            changes.append({chatID, aspect});
        });
    }
};

// Each per-chat hold: set tells the chat and the aspect once, the same value again tells
// nobody, another value tells again, and clearing tells once (twice tells nobody).
TEST(ChatHolds, APerChatChangeNamesItsChatAndAspectAndAnEqualValueTellsNobody)
{
    // Wraps the differently typed setters in one shape, so a single loop can test them all. The
    // number passed to set picks the value: the same number gives an equal value, another number a
    // different one.
    struct Case {
        Aspect aspect;
        std::function<void(ChatHolds&, const QUuid&, int)> set;
        std::function<void(ChatHolds&, const QUuid&)> clear;
        std::function<bool(const ChatHolds&, const QUuid&)> held;
    };
    // Turns the number into a folder, /w/1 or /w/2. The sign-in case has no folder and puts the
    // number into the entry id instead.
    const auto folder = [](int n) { return QStringLiteral("/w/%1").arg(n); };
    // A new per-chat hold with a value belongs in this list. Its set must use the number in a part
    // of the value that takes part in the comparison, or the step with another value would
    // announce nothing.
    const QList<Case> cases = {
        {Aspect::Trust, [&](ChatHolds& h, const QUuid& c, int n) { h.setTrustBlocked(c, folder(n)); },
         [](ChatHolds& h, const QUuid& c) { h.clearTrustBlocked(c); },
         [](const ChatHolds& h, const QUuid& c) { return h.trustBlocked(c).has_value(); }},
        {Aspect::Tool, [&](ChatHolds& h, const QUuid& c, int n) { h.setToolBlocked(c, folder(n)); },
         [](ChatHolds& h, const QUuid& c) { h.clearToolBlocked(c); },
         [](const ChatHolds& h, const QUuid& c) { return h.toolBlocked(c).has_value(); }},
        {Aspect::GitConsent, [&](ChatHolds& h, const QUuid& c, int n) { h.setGitConsentBlocked(c, folder(n)); },
         [](ChatHolds& h, const QUuid& c) { h.clearGitConsentBlocked(c); },
         [](const ChatHolds& h, const QUuid& c) { return h.gitConsentBlocked(c).has_value(); }},
        {Aspect::Handoff,
         [&](ChatHolds& h, const QUuid& c, int n) { h.setHandoffBlocked(c, PendingHandoff{folder(n), {}, {}, false}); },
         [](ChatHolds& h, const QUuid& c) { h.clearHandoffBlocked(c); },
         [](const ChatHolds& h, const QUuid& c) { return h.handoffBlocked(c).has_value(); }},
        {Aspect::SignIn,
         [](ChatHolds& h, const QUuid& c, int n) { h.setSignInBlocked(c, SignInBlock{std::nullopt, QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)}); },
         [](ChatHolds& h, const QUuid& c) { h.clearSignInBlocked(c); },
         [](const ChatHolds& h, const QUuid& c) { return h.signInBlocked(c).has_value(); }},
        {Aspect::Mcp, [&](ChatHolds& h, const QUuid& c, int n) { h.setMcpBlocked(c, McpBlock{{}, folder(n), {}}); },
         [](ChatHolds& h, const QUuid& c) { h.clearMcpBlocked(c); },
         [](const ChatHolds& h, const QUuid& c) { return h.mcpBlocked(c).has_value(); }},
        {Aspect::HeavyFiles,
         [&](ChatHolds& h, const QUuid& c, int n) { h.setHeavyFilesBlocked(c, HeavyFilesBlock{{}, folder(n), {}, false, false, std::nullopt}); },
         [](ChatHolds& h, const QUuid& c) { h.clearHeavyFilesBlocked(c); },
         [](const ChatHolds& h, const QUuid& c) { return h.heavyFilesBlocked(c).has_value(); }},
        {Aspect::DirtyTree,
         [&](ChatHolds& h, const QUuid& c, int n) { h.setDirtyTreeBlocked(c, DirtyTreeBlock{{}, folder(n), {}, std::nullopt, {}}); },
         [](ChatHolds& h, const QUuid& c) { h.clearDirtyTreeBlocked(c); },
         [](const ChatHolds& h, const QUuid& c) { return h.dirtyTreeBlocked(c).has_value(); }},
        {Aspect::DirtyTreeAnswer,
         [&](ChatHolds& h, const QUuid& c, int n) { h.setDirtyTreeAnswer(c, DirtyTreeChoice{DirtyTreeChoice::Commit{folder(n), {}}}); },
         [](ChatHolds& h, const QUuid& c) { h.clearDirtyTreeAnswer(c); },
         [](const ChatHolds& h, const QUuid& c) { return h.dirtyTreeAnswer(c).has_value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.aspect));
        // New holds and a new record per case, so no change from one aspect can be counted for the
        // next.
        ChatHolds holds;
        Told told(holds);
        const QUuid chat = QUuid::createUuid();
        const QUuid other = QUuid::createUuid();
        // The record expected after the first set, and again after the clear, since setting and
        // clearing are announced in the same way.
        const QList<std::pair<QUuid, Aspect>> once{{chat, c.aspect}};

        c.set(holds, chat, 1);
        EXPECT_EQ(told.changes, once);
        EXPECT_TRUE(c.held(holds, chat));
        EXPECT_FALSE(c.held(holds, other));
        c.set(holds, chat, 1);
        EXPECT_EQ(told.changes, once) << "the same value again";
        // A different value replaces the held one without a clear in between, and this counts as
        // one more change: two in all.
        c.set(holds, chat, 2);
        EXPECT_EQ(told.changes.size(), 2);
        // Empties the record so that the clearing steps below are counted from zero.
        told.changes.clear();
        c.clear(holds, other);
        EXPECT_TRUE(told.changes.isEmpty()) << "nothing held for the other chat";
        c.clear(holds, chat);
        EXPECT_EQ(told.changes, once);
        EXPECT_FALSE(c.held(holds, chat));
        c.clear(holds, chat);
        EXPECT_EQ(told.changes, once) << "cleared twice";
    }
}

// This hold has no value beside the chat itself, so a second set is always an equal one. Four
// calls give two changes, one for the first set and one for the first clear.
TEST(ChatHolds, SetupIsHeldPerChatByTheSameRule)
{
    ChatHolds holds;
    Told told(holds);
    const QUuid chat = QUuid::createUuid();
    holds.setSetupBlocked(chat);
    holds.setSetupBlocked(chat);
    EXPECT_TRUE(holds.setupBlocked(chat));
    holds.clearSetupBlocked(chat);
    holds.clearSetupBlocked(chat);
    EXPECT_FALSE(holds.setupBlocked(chat));
    EXPECT_EQ(told.changes, (QList<std::pair<QUuid, Aspect>>{{chat, Aspect::Setup}, {chat, Aspect::Setup}}));
}

// The questions shown one at a time and a task's answers are no chat's: their changes carry
// a null chat. A question is equal by id, so the same question again tells nobody.
TEST(ChatHolds, QuestionsAndTaskAnswersTellANullChat)
{
    ChatHolds holds;
    Told told(holds);
    McpAsk ask;
    ask.id = QUuid::createUuid();
    ask.folder = QStringLiteral("/w");
    holds.setMcpAsk(ask);
    ask.folder = QStringLiteral("/w/other"); // the same question, by id
    holds.setMcpAsk(ask);
    EXPECT_EQ(holds.mcpAsk()->folder, QStringLiteral("/w/other")) << "stored though equal";
    // Taking the question away is a change, while storing the equal one above was not. This gives
    // the second of the two McpAsk entries in the record.
    holds.setMcpAsk(std::nullopt);
    const QUuid task = QUuid::createUuid();
    holds.setDirtyTaskWaiting(task, QStringLiteral("/w"));
    holds.setDirtyTaskAnswer(task, DirtyTreeChoice{DirtyTreeChoice::Keep{}});
    // The repeated answer is equal to the stored one and adds nothing. Of the seven calls in this
    // test, five are announced.
    holds.setDirtyTaskAnswer(task, DirtyTreeChoice{DirtyTreeChoice::Keep{}});
    holds.clearDirtyTaskWaiting(task);
    EXPECT_EQ(told.changes, (QList<std::pair<QUuid, Aspect>>{{QUuid(), Aspect::McpAsk},
                                                             {QUuid(), Aspect::McpAsk},
                                                             {QUuid(), Aspect::DirtyTaskWaiting},
                                                             {QUuid(), Aspect::DirtyTaskAnswer},
                                                             {QUuid(), Aspect::DirtyTaskWaiting}}));
    // Ending the wait doesn't remove the answer. The two are separate holds, and each has to be
    // cleared on its own.
    EXPECT_TRUE(holds.dirtyTaskAnswer().contains(task));
}

// A chat's folder watcher names its chat; a task's names none.
TEST(ChatHolds, AWatcherChangeNamesTheChatOfItsKey)
{
    ChatHolds holds;
    Told told(holds);
    const QUuid chat = QUuid::createUuid();
    const QUuid task = QUuid::createUuid();
    const TaskHandle token = makeTaskHandle();
    holds.setDirtyTreeWatcher(FolderWatchers::chatKey(chat), token);
    // Setting the same handle again under the same key is no change, so the four calls give three
    // entries in the record.
    holds.setDirtyTreeWatcher(FolderWatchers::chatKey(chat), token);
    holds.setDirtyTreeWatcher(FolderWatchers::taskKey(task), token);
    holds.clearDirtyTreeWatcher(FolderWatchers::chatKey(chat));
    EXPECT_EQ(told.changes, (QList<std::pair<QUuid, Aspect>>{{chat, Aspect::DirtyTreeWatchers},
                                                             {QUuid(), Aspect::DirtyTreeWatchers},
                                                             {chat, Aspect::DirtyTreeWatchers}}));
    // Clearing the chat's watcher leaves the task's in place, since each is stored under its own
    // key.
    EXPECT_EQ(holds.dirtyTreeWatchers().value(FolderWatchers::taskKey(task)), token);
}

// The chat area's concerns write the area's own holds.
TEST(ChatHolds, TheAreaConcernsShareTheAreasHolds)
{
    ModelFixture base(QStringLiteral("holds-area"));
    AppModel& model = base.open();
    auto [run, area] = ChatArea::createRun(model);
    ASSERT_NE(area, nullptr);
    // Listens to the holds owned by the area, so a concern that wrote to holds of its own would
    // leave this record empty.
    Told told(area->holds());
    const QUuid chat = QUuid::createUuid();
    const QUuid entry = QUuid::createUuid();
    // The marker text is read for a given chat and entry. The login marker becomes a sign-in hold
    // on that chat, with the entry's id kept in the block and its first field left empty.
    ASSERT_TRUE(area->sessions().startMarkers().read(chat, entry, QStringLiteral("handshake-blocked=login\n")));
    EXPECT_EQ(area->holds().signInBlocked(chat), (SignInBlock{std::nullopt, entry}));
    EXPECT_EQ(told.changes, (QList<std::pair<QUuid, Aspect>>{{chat, Aspect::SignIn}}));
}

} // namespace
} // namespace orvane::test
