/*
 * Checks which engine a chat message is routed to and how the turns of one chat wait for each
 * other. The first group calls the routing functions directly with hand-made settings and usage,
 * or sends through a fixture and looks at the stored entry, notices and recorded turns. The second
 * group sends several messages and plays the engine's part: the fake routes keep the callback of
 * each turn, and a test calls or drops it to end that turn. Turns start from the event loop, so a
 * test waits for the record to grow, and pumps events before claiming that nothing started.
 */
#include "sending/SendingTestSupport.h"

#include "chat/sending/ChatRouting.h"
#include "chat/sending/ChatTurnQueue.h"

#include <QCoreApplication>

#include <thread>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Delivery = ConversationEntry::Delivery;

// Fills in the seven-day window alone and marks the reading as present, which sets it apart from
// UsageSnapshot::absent() even when the percentage is 0.
UsageSnapshot routingCodexWeek(double percent, std::optional<QDateTime> resets = std::nullopt)
{
    UsageSnapshot usage;
    usage.present = true;
    usage.sevenDay = UsageWindow{percent, resets};
    return usage;
}

// Copies the whole snapshot, changes one field and sets it back, so whatever else the model's
// snapshot holds stays as it was.
void routingSetCodexUsage(AppModel& model, const UsageSnapshot& usage)
{
    SupervisorSnapshot snapshot = model.snapshot();
    snapshot.capacity.codex = usage;
    model.setSnapshot(snapshot);
}

// The route of an ordinary chat for each mode, stand-in setting and weekly figure.
TEST(ChatRouting, RouteByModeAndCodexWeek)
{
    struct Case {
        ChatEngineMode mode;
        bool standIn;
        std::optional<double> week; // none: no usage read
        bool codex;
        std::optional<double> notePercent;
    };
    const Case cases[] = {
        {ChatEngineMode::Codex, true, 100.0, false, 100.0},
        {ChatEngineMode::Codex, true, 99.9, true, std::nullopt},
        {ChatEngineMode::Codex, true, 130.0, false, 100.0},
        {ChatEngineMode::Codex, false, 100.0, true, std::nullopt},
        {ChatEngineMode::Codex, true, std::nullopt, true, std::nullopt},
        {ChatEngineMode::Codex, true, 0.0, true, std::nullopt},
        {ChatEngineMode::Claude, true, 100.0, false, std::nullopt},
        {ChatEngineMode::ClaudeAndCodex, true, 100.0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        AppSettings settings = AppSettings::defaults(QString(), std::nullopt);
        settings.chatMode = c.mode;
        settings.claudeStandsInForCodex = c.standIn;
        // Tests whether a figure is there, not its value, so the 0.0 row yields a present reading
        // of zero and not an absent one.
        const UsageSnapshot usage = c.week ? routingCodexWeek(*c.week) : UsageSnapshot::absent();
        const ChatRoute route = ChatRouting::chooseRoute(Chat{}, settings, usage);
        // The label printed on failure is the row's week, with -1 for the row that has none.
        EXPECT_EQ(route.isCodex(), c.codex) << c.week.value_or(-1);
        if (!route.isCodex()) {
            // Reading the Claude alternative is valid just because isCodex() was false; std::get
            // throws on the wrong one.
            const auto& standIn = std::get<ChatRoute::Claude>(route.value).standIn;
            // Has to be an ASSERT: it leaves the test before notePercent is dereferenced for a row
            // that expects no note.
            ASSERT_EQ(standIn.has_value(), c.notePercent.has_value());
            if (standIn)
                EXPECT_EQ(std::get<CodexStandInReason::WeeklyQuotaSpent>(standIn->value).percent, *c.notePercent);
        }
    }
}

// Each of the three chats sets one field and leaves the others at their defaults, so each field is
// shown to be enough by itself. Mode Codex at 10 percent would send an ordinary chat to Codex,
// which leaves the chat's own field as the cause of the Claude route.
TEST(ChatRouting, CopyAndAutomationChatsAlwaysGoToClaude)
{
    AppSettings settings = AppSettings::defaults(QString(), std::nullopt);
    settings.chatMode = ChatEngineMode::Codex;
    Chat withCopy;
    withCopy.wantsCopy = true;
    Chat copied;
    copied.workCopyID = QUuid::createUuid();
    Chat automation;
    automation.automationRunID = QUuid::createUuid();
    for (const Chat& chat : {withCopy, copied, automation})
        EXPECT_FALSE(ChatRouting::chooseRoute(chat, settings, routingCodexWeek(10)).isCodex());
}

// A spent week routes both messages to Claude. The lasting note in the conversation is written for
// the first message and not repeated, while the passing toast is shown again.
TEST(ChatRouting, StandInNoteOncePerChatToastEveryTime)
{
    SendingFixture f(QStringLiteral("route-standin"));
    f.setSettings([](AppSettings& s) {
        s.chatMode = ChatEngineMode::Codex;
        s.claudeStandsInForCodex = true;
    });
    routingSetCodexUsage(*f.model, routingCodexWeek(100));
    const Chat chat = f.model->conversations().createChat(f.product.id);
    f.send(QStringLiteral("one"), chat.id);
    // Empties the toasts of the first send, so the single toast counted below must come from the
    // second.
    f.model->setToasts({});
    f.send(QStringLiteral("two"), chat.id);
    int notes = 0;
    // Counts entries of kind Foreman, which leaves the two user messages out of the sum.
    for (const auto& entry : f.model->conversations().entriesInChat(chat.id))
        notes += entry.kind == ConversationEntry::Kind::Foreman ? 1 : 0;
    EXPECT_EQ(notes, 1);
    ASSERT_EQ(f.model->toasts().size(), 1);
    EXPECT_EQ(f.model->toasts()[0].kind, ToastMessage::Kind::Info);
    // One turn and not two: the first is never ended here, so the second message waits behind it.
    ASSERT_TRUE(waitFor("the first Claude turn", [&] { return f.record->turns.size() == 1; }));
    EXPECT_FALSE(f.record->turns[0].codex);
}

// A refusal at this stage comes after the message is stored. The send therefore still answers with
// sent, and the refusal shows in the entry's Failed delivery and in the chat's error text.
TEST(ChatRouting, MovingChatAndNewerRunRefuseWithNoticeAndStartNothing)
{
    for (const bool moving : {true, false}) {
        // A new fixture per pass keeps the mark and the error of the moving case out of the
        // newer-run case.
        SendingFixture f(QStringLiteral("route-refuse"));
        const Chat chat = f.model->conversations().createChat(f.product.id);
        QString expected;
        if (moving) {
            f.state.add(ChatState::Mark::MovingFolder, chat.id);
            expected = QStringLiteral("This chat is moving to another folder. Send the message again in a moment.");
        } else {
            expected = QStringLiteral("A newer run of «Nightly» is working in its folder now. Send this again once it has finished.");
            // The fake neighbour returns this sentence as its refusal, so the test shows that
            // routing passes the neighbour's words on unchanged.
            f.calls->newerRun = expected;
        }
        const QUuid id = QUuid::createUuid();
        EXPECT_EQ(f.send(QStringLiteral("text"), chat.id, id), AddressedSend::sent(id));
        EXPECT_EQ(f.entry(id).delivery, Delivery::Failed);
        EXPECT_EQ(f.model->chatErrors().value(chat.id), expected);
        EXPECT_TRUE(f.model->sendingChatIDs().isEmpty());
        EXPECT_TRUE(f.calls->repairs.isEmpty()); // the user's to send again, no repair
        // Gives a turn that was wrongly scheduled the chance to start before the record is checked
        // for being empty.
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.record->turns.isEmpty());
    }
}

// The answer about the dirty tree is used up by one send: it leaves the holds and travels inside
// the turn. The same send fixes the run choices and the pipeline on the stored chat.
TEST(ChatRouting, ClaudeDeliveryTakesTheDirtyAnswerAndPinsChoicesAndPipeline)
{
    SendingFixture f(QStringLiteral("route-claude"));
    f.setSettings([](AppSettings& s) { s.chatMode = ChatEngineMode::ClaudeAndCodex; });
    const Chat chat = f.model->conversations().createChat(f.product.id);
    f.holds.setDirtyTreeAnswer(chat.id, DirtyTreeChoice{DirtyTreeChoice::Keep{}});
    f.send(QStringLiteral("go"), chat.id);
    // Checked before any wait, so the answer must already be taken when send returns, not when the
    // turn starts.
    EXPECT_FALSE(f.holds.dirtyTreeAnswer().contains(chat.id));
    EXPECT_EQ(f.calls->deliveryStarted, QList<QUuid>{chat.id});
    // Reads the chat again from the store, since the local copy dates from before the send.
    const auto stored = f.model->conversations().chat(chat.id);
    EXPECT_TRUE(stored->run.has_value());
    EXPECT_EQ(stored->pipelineID, QStringLiteral("review-team"));
    ASSERT_TRUE(waitFor("the Claude turn", [&] { return f.record->turns.size() == 1; }));
    EXPECT_EQ(f.record->turns[0].dirtyAnswer, DirtyTreeChoice{DirtyTreeChoice::Keep{}});
}

// The order of precedence is the chat's own pipeline, then the default in the settings, then the
// one that belongs to the mode. The settings object is changed step by step: the mode is still
// ClaudeAndCodex when "mine" is set, so "mine" wins over "review-team", and "chat's" then wins
// over "mine".
TEST(ChatRouting, PipelineFallsBackToSettingsThenMode)
{
    AppSettings settings = AppSettings::defaults(QString(), std::nullopt);
    settings.chatMode = ChatEngineMode::Claude;
    EXPECT_EQ(ChatRouting::pipelineIDForChat(std::nullopt, settings), QStringLiteral("plain"));
    settings.chatMode = ChatEngineMode::ClaudeAndCodex;
    EXPECT_EQ(ChatRouting::pipelineIDForChat(std::nullopt, settings), QStringLiteral("review-team"));
    settings.defaultPipelineID = QStringLiteral("mine");
    EXPECT_EQ(ChatRouting::pipelineIDForChat(std::nullopt, settings), QStringLiteral("mine"));
    EXPECT_EQ(ChatRouting::pipelineIDForChat(QStringLiteral("chat's"), settings), QStringLiteral("chat's"));
}

TEST(ChatRouting, OtherChatStillOpenWording)
{
    using K = EngineStopOutcome::Kind;
    EXPECT_EQ(ChatRouting::otherChatStillOpenMessage({K::StillRegistered, {}}),
              QStringLiteral("The other chat's run is still registered. Stop it there and send again."));
    EXPECT_EQ(ChatRouting::otherChatStillOpenMessage({K::SessionStillOpen, {}}),
              QStringLiteral("The other chat's session is still open. Stop it there and send again."));
    EXPECT_EQ(ChatRouting::otherChatStillOpenMessage({K::Failed, QStringLiteral("no such run")}),
              QStringLiteral("Could not stop the other chat's run: no such run"));
    // Without a detail the sentence changes its ending, so it does not stop at a colon with
    // nothing after it.
    EXPECT_EQ(ChatRouting::otherChatStillOpenMessage({K::Failed, {}}),
              QStringLiteral("Could not stop the other chat's run in this project."));
}

// A chat's turns go out one at a time in order; the chat stays marked as sending until its
// last turn ends, whichever ends first.
TEST(ChatTurnQueue, TurnsOfOneChatGoOneAtATimeInOrder)
{
    SendingFixture f(QStringLiteral("queue-order"));
    const Chat chat = f.model->conversations().createChat(f.product.id);
    const Chat other = f.model->conversations().createChat(f.product.id);
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid c = QUuid::createUuid();
    f.send(QStringLiteral("A"), chat.id, a);
    f.send(QStringLiteral("B"), chat.id, b);
    f.send(QStringLiteral("C"), other.id, c);
    // B waits behind A, so it shows as queued; the other chat goes at once.
    EXPECT_EQ(f.entry(b).delivery, Delivery::Queued);
    EXPECT_FALSE(f.entry(c).delivery.has_value());
    // The record is in the order of handing over, so index 0 is A and index 1 is C although B was
    // sent between them.
    ASSERT_TRUE(waitFor("A and C", [&] { return f.record->turns.size() == 2; }));
    EXPECT_EQ(f.record->turns[0].entryID, a);
    EXPECT_EQ(f.record->turns[1].entryID, c);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.record->turns.size(), 2); // B still waits

    f.record->turns[0].done();
    ASSERT_TRUE(waitFor("B after A", [&] { return f.record->turns.size() == 3; }));
    EXPECT_EQ(f.record->turns[2].entryID, b);
    // The mark has to survive the change from A to B, because B is now the chat's running turn.
    EXPECT_TRUE(f.model->sendingChatIDs().contains(chat.id));

    // A's end arriving again must not end B's turn or clear its mark.
    f.record->turns[0].done();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.model->sendingChatIDs().contains(chat.id));

    f.record->turns[2].done();
    ASSERT_TRUE(waitFor("chat's mark gone", [&] { return !f.model->sendingChatIDs().contains(chat.id); }));
    // C was never ended, so its chat keeps the mark: ending turns in one chat leaves the other
    // alone.
    EXPECT_TRUE(f.model->sendingChatIDs().contains(other.id));
}

// A turn ends when its callback is called, but also when the callback is destroyed uncalled.
// Without the second way, a route that loses its callback would block the chat's later messages.
TEST(ChatTurnQueue, DroppedDoneStillEndsTheTurn)
{
    SendingFixture f(QStringLiteral("queue-dropped"));
    const Chat chat = f.model->conversations().createChat(f.product.id);
    f.send(QStringLiteral("A"), chat.id);
    f.send(QStringLiteral("B"), chat.id);
    ASSERT_TRUE(waitFor("A", [&] { return f.record->turns.size() == 1; }));
    // Overwrites the recorded callback with an empty one, which drops the copy that kept the turn
    // open.
    f.record->turns[0].done = ChatTurnDone(); // the route forgot its turn
    ASSERT_TRUE(waitFor("B after the dropped A", [&] { return f.record->turns.size() == 2; }));
}

TEST(ChatTurnQueue, ClaudeTakingOverTheCodexTurnAnswersBeforeLaterTurnsAndKeepsTheMark)
{
    SendingFixture f(QStringLiteral("queue-takeover"));
    f.setSettings([](AppSettings& s) { s.chatMode = ChatEngineMode::Codex; });
    const Chat chat = f.model->conversations().createChat(f.product.id);
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    f.send(QStringLiteral("A"), chat.id, a);
    f.send(QStringLiteral("B"), chat.id, b);
    ASSERT_TRUE(waitFor("the Codex turn", [&] { return f.record->turns.size() == 1; }));
    ASSERT_TRUE(f.record->turns[0].codex);

    // Codex refused A: Claude takes it over, then the Codex turn closes.
    f.sending->routing().startClaudeDelivery(QStringLiteral("A"), a, *f.model->conversations().chat(chat.id), f.product,
                                             std::nullopt, ChatTurnQueue::Place::Front);
    f.record->turns[0].done();
    ASSERT_TRUE(waitFor("Claude's turn for A", [&] { return f.record->turns.size() == 2; }));
    EXPECT_FALSE(f.record->turns[1].codex);
    // The same entry as the Codex turn had: the takeover answers the stored message again and adds
    // no new one.
    EXPECT_EQ(f.record->turns[1].entryID, a);
    EXPECT_TRUE(f.model->sendingChatIDs().contains(chat.id));
    f.record->turns[1].done();
    ASSERT_TRUE(waitFor("B after the takeover", [&] { return f.record->turns.size() == 3; }));
    EXPECT_EQ(f.record->turns[2].entryID, b);
}

TEST(ChatTurnQueue, WithdrawnWaitingTurnNeverStarts)
{
    SendingFixture f(QStringLiteral("queue-withdraw"));
    const Chat chat = f.model->conversations().createChat(f.product.id);
    const QUuid b = QUuid::createUuid();
    f.send(QStringLiteral("A"), chat.id);
    f.send(QStringLiteral("B"), chat.id, b);
    // Turns are started from the event loop, which has not run since the sends, so A counts as
    // waiting along with B.
    EXPECT_EQ(f.sending->queue().waitingEntries(chat.id).size(), 2); // A has not started yet
    EXPECT_TRUE(f.sending->queue().withdraw(chat.id, b));
    ASSERT_TRUE(waitFor("A", [&] { return f.record->turns.size() == 1; }));
    f.record->turns[0].done();
    // The mark goes once the chat has nothing running or waiting, so a record of one turn after
    // this shows that B was dropped and not merely late.
    ASSERT_TRUE(waitFor("chat's mark gone", [&] { return !f.model->sendingChatIDs().contains(chat.id); }));
    EXPECT_EQ(f.record->turns.size(), 1);
}

// A callback may be called on another thread, and it may outlive the model. In both cases the
// caller needs no check of its own.
TEST(ChatTurnQueue, EndFromAnotherThreadAndAfterTheModelIsGone)
{
    // Shares ownership of the record, so the callbacks in it are still there after the inner scope
    // has destroyed the fixture.
    std::shared_ptr<RecordedTurns> kept;
    {
        SendingFixture f(QStringLiteral("queue-thread"));
        kept = f.record;
        const Chat chat = f.model->conversations().createChat(f.product.id);
        f.send(QStringLiteral("A"), chat.id);
        ASSERT_TRUE(waitFor("A", [&] { return f.record->turns.size() == 1; }));
        // The join makes sure the call has returned before the test goes on. The effect on the
        // model is still waited for, since the main thread's event loop must run for it.
        std::thread([done = f.record->turns[0].done] { done(); }).join();
        ASSERT_TRUE(waitFor("chat's mark gone", [&] { return f.model->sendingChatIDs().isEmpty(); }));
        f.send(QStringLiteral("B"), chat.id);
        ASSERT_TRUE(waitFor("B", [&] { return f.record->turns.size() == 2; }));
    }
    // The model and its queue are gone; ending B's turn must do nothing.
    kept->turns[1].done();
    QCoreApplication::processEvents();
    // Destroys the remaining callbacks with the model gone, so dropping them late is exercised as
    // well as calling one.
    kept->turns.clear();
}

} // namespace
} // namespace orvane::test
