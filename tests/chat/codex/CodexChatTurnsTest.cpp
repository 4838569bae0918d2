/*
 * Drives the Codex chat turns with a fake runner, so each test decides when and how a turn ends. A
 * send leads to a recorded request, the test inspects it and calls its stored callback with an
 * outcome, and the chat then updates its entries, session binding and sending state. The tests
 * follow what is carried from one turn to the next: the thread id, the context digest, a
 * folder-move handoff, queued messages and a takeover by Claude. Outcomes must be delivered in
 * step with waitCalls and waitIdle, because a chat sends its next message only after the current
 * turn has ended.
 */
#include "CodexTestSupport.h"

#include "chat/codex/CodexChatContext.h"
#include "core/services/AutomationDoor.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane::test::codexturns {

// Stands in for the Codex runner: registers a runner that never runs, keeps the request and
// lets the test answer.
struct FakeCodex {
    struct Call {
        CodexTurnRequest request;
        // Held until the test calls it; the turn stays open for that long.
        CodexChatRunner::Done done;
        std::shared_ptr<CodexChatRunner> runner;
    };
    QList<Call> calls;

    void install(ReplaceableRunners& runners)
    {
        // The lambda keeps a pointer to this object, so the fake has to stay where it is while
        // turns can start.
        runners.setRunCodexTurn([this](CodexTurnRequest request, QObject*, CodexChatRunner::Done done) {
            auto runner = CodexChatRunner::create(request);
            if (request.registerRunner)
                request.registerRunner(runner);
            // The request is moved only here, after the runner was created from it and registered
            // through it; moving it earlier would leave registerRunner empty.
            calls.append({std::move(request), std::move(done), runner});
        });
    }
};

// A successful outcome: one Markdown block on the given thread and no failure text.
CodexChatRunner::Outcome answered(const QString& thread, const QString& text)
{
    CodexChatRunner::Outcome outcome;
    outcome.threadID = thread;
    ConversationBlock block;
    block.id = QStringLiteral("item_1");
    block.kind = ConversationBlock::Kind::Markdown;
    block.text = text;
    outcome.blocks = {block};
    return outcome;
}

// The thread decides how a failure is read. With an id Codex had opened a thread for the turn;
// with nullopt it never got that far.
CodexChatRunner::Outcome failedWith(const std::optional<QString>& thread, const QString& text, int exitCode = 1)
{
    CodexChatRunner::Outcome outcome;
    outcome.threadID = thread;
    outcome.failure = text;
    outcome.exitCode = exitCode;
    return outcome;
}

struct TurnsFixture : CodexFixture {
    FakeCodex fake;
    explicit TurnsFixture(const QString& name)
        : CodexFixture(name)
    {
        fake.install(runners);
    }
    // The count is the total since the fixture was made, not the number of new calls: waitCalls(2)
    // waits for the second turn.
    void waitCalls(qsizetype count) { ASSERT_TRUE(waitFor("the Codex turn", [&] { return fake.calls.size() >= count; })); }
    void waitIdle() { ASSERT_TRUE(waitFor("the chat's turns to end", [&] { return idle(); })); }
};

TEST(CodexChatTurns, TheContextGoesWithTheFirstTurnOfAThreadOnly)
{
    TurnsFixture f(QStringLiteral("codex-context"));
    const QUuid first = f.send(QStringLiteral("Hello"));
    f.waitCalls(1);
    // A copy, so it stays valid when later sends grow the list of calls.
    const CodexTurnRequest request = f.fake.calls[0].request;
    ASSERT_TRUE(request.prompt.startsWith(u("<orvane-context>\n")));
    ASSERT_TRUE(request.prompt.endsWith(u("</orvane-context>\n\nHello")));
    // Hello has five characters, so this cuts off the message and keeps the context with its
    // closing blank line. The stored digest is compared with exactly this text further down.
    const QString context = request.prompt.chopped(5);
    EXPECT_TRUE(context.contains(u("- Название: Shop")));
    EXPECT_TRUE(context.contains(u("- Site — основная папка, можно изменять: `") + f.main.path + u("`")));
    EXPECT_FALSE(request.threadID);
    EXPECT_EQ(request.cwd, f.main.path);
    EXPECT_EQ(request.effort, u("medium")) << "auto for a model the catalogue does not list";
    EXPECT_TRUE(request.path.isEmpty()) << "the process runner supplies the login PATH";
    // The automation door is not started in this test, so the turn gets neither a request folder
    // to write to nor the engine's state folder.
    EXPECT_TRUE(request.writableRoots.isEmpty());
    EXPECT_FALSE(request.environment.contains(u("SUPERVISOR_STATE_DIR")));

    const QString turnID = request.environment.at(u("ORVANE_CHAT_TURN"));
    EXPECT_TRUE(QRegularExpression(u("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")).match(turnID).hasMatch());
    // While the turn runs, the door can find the chat from the turn id in the environment. The
    // entry is gone once the turn has ended.
    EXPECT_EQ(f.model->automationDoor().chatOfCodexTurn(turnID), f.chat().id);
    EXPECT_EQ(f.model->codexTurns().value(f.chat().id), f.fake.calls[0].runner);
    EXPECT_EQ(f.chat().session->primaryProjectID, f.main.id) << "a binding is made for the first turn";
    // The answer entry already exists while the turn is running, so progress has a place to
    // appear.
    ASSERT_EQ(f.answers().size(), 1);
    EXPECT_EQ(f.entry(first).delivery, std::nullopt);

    // Progress shows in the answer without being saved as its text.
    f.fake.calls[0].request.onProgress(answered(u("t1"), u("Hi")).blocks);
    EXPECT_EQ(f.answers()[0].blocks.size(), 1u);
    EXPECT_EQ(f.answers()[0].text, QString());

    f.fake.calls[0].done(answered(u("t1"), u("Hi there")));
    f.waitIdle();
    EXPECT_EQ(f.answers()[0].text, u("Hi there"));
    EXPECT_EQ(f.chat().session->codexThreadID, u("t1"));
    // The digest is stored only now, after Codex answered. It covers the context without the
    // message, so a different message alone does not cause the context to be sent again.
    EXPECT_EQ(f.chat().session->codexContextDigest, CodexChatContext::digest(context));
    EXPECT_TRUE(f.state.confirmedDeliveries().contains(first));
    EXPECT_TRUE(f.model->codexTurns().isEmpty());
    EXPECT_TRUE(f.model->automationDoor().codexTurns().isEmpty());

    f.send(QStringLiteral("Again"));
    f.waitCalls(2);
    EXPECT_EQ(f.fake.calls[1].request.prompt, u("Again"));
    // Same thread and same digest: the message goes alone and the thread is resumed.
    EXPECT_EQ(f.fake.calls[1].request.threadID, u("t1"));

    // Codex answers on another thread: the digest no longer holds.
    f.fake.calls[1].done(answered(u("t2"), u("ok")));
    f.waitIdle();
    EXPECT_EQ(f.chat().session->codexThreadID, u("t2"));
    // The context was last sent on t1. Keeping its digest for t2 would leave the new thread
    // without the context.
    EXPECT_FALSE(f.chat().session->codexContextDigest);
    f.send(QStringLiteral("Third"));
    f.waitCalls(3);
    EXPECT_TRUE(f.fake.calls[2].request.prompt.startsWith(u("<orvane-context>")));
    EXPECT_EQ(f.fake.calls[2].request.threadID, u("t2"));

    // A failed turn that carried the context stores no digest, so the next carries it again.
    f.fake.calls[2].done(failedWith(u("t2"), u("Codex stopped without answering (exit 1).")));
    f.waitIdle();
    EXPECT_FALSE(f.chat().session->codexContextDigest);
}

TEST(CodexChatTurns, AChangedContextIsSentAgainOnTheSameThread)
{
    TurnsFixture f(QStringLiteral("codex-changed"));
    f.send(QStringLiteral("one"));
    f.waitCalls(1);
    // This stores the digest of a context built without an automation command, which is the
    // fixture's default.
    f.fake.calls[0].done(answered(u("t1"), u("ok")));
    f.waitIdle();

    // With a command the automation paragraph changes, so the digest no longer matches and the
    // context is sent again, although the thread is still t1.
    f.runners.setAutomationCommand([] { return std::optional<QString>(u("/e/bin/worker-automation.sh")); });
    f.send(QStringLiteral("two"));
    f.waitCalls(2);
    EXPECT_TRUE(f.fake.calls[1].request.prompt.contains(u("- `'/e/bin/worker-automation.sh' list` — какие уже есть;")));
    EXPECT_EQ(f.fake.calls[1].request.threadID, u("t1"));
    f.fake.calls[1].done(answered(u("t1"), u("ok")));
    f.waitIdle();

    // The brief is part of the product section, so editing it has the same effect as the new
    // command.
    f.model->products().setBrief(u("New brief"), f.product.id);
    f.send(QStringLiteral("three"));
    f.waitCalls(3);
    EXPECT_TRUE(f.fake.calls[2].request.prompt.contains(u("New brief")));
    f.fake.calls[2].done(answered(u("t1"), u("ok")));
    f.waitIdle();
}

TEST(CodexChatTurns, ChoicesDoorAndFolder)
{
    TurnsFixture f(QStringLiteral("codex-choices"));
    const Chat chat = f.chat();
    RunChoices choices;
    choices.codexModel = u("gpt-5-codex");
    choices.codexEffort = CodexEffortChoice::High;
    f.store().setRunChoices(choices, chat.id);
    // Starting the door is what gives the turn its request folder and the two environment values
    // checked below.
    f.model->automationDoor().start(f.base.engineState);
    // A binding on a folder the product no longer lists is replaced for the main folder.
    f.store().bindFolder(chat.id, QUuid::createUuid(), u("/gone"));
    // The thread belongs to the binding on the missing folder. Resuming it from the main folder
    // would continue work that was begun elsewhere, so it must go with the binding.
    f.store().updateSession(chat.id, [](ChatSessionBinding& b) { b.codexThreadID = u("old"); });

    f.send(QStringLiteral("go"));
    f.waitCalls(1);
    // A reference is enough here: there is one send, so the list does not grow while it is in use.
    const CodexTurnRequest& request = f.fake.calls[0].request;
    EXPECT_EQ(request.model, u("gpt-5-codex"));
    EXPECT_EQ(request.effort, u("high"));
    // Only the chat's own request folder is the turn's to write, private to the user.
    const QString own = QDir(f.base.engineState).filePath(u("automation-requests/chats/")
                                                          + chat.id.toString(QUuid::WithoutBraces).toLower());
    EXPECT_EQ(request.writableRoots, QStringList{own});
    EXPECT_EQ(request.environment.at(u("ORVANE_AUTOMATION_REQUESTS")), own);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(own).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask keeps the nine permission bits; 0700 lets only the owner list, enter or write the
    // folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(request.environment.at(u("SUPERVISOR_STATE_DIR")), QDir(f.base.engineState).absolutePath());
    EXPECT_EQ(request.cwd, f.main.path);
    EXPECT_FALSE(request.threadID) << "the replaced binding has no thread";
    EXPECT_EQ(f.chat().session->projectPath, f.main.path);
    f.fake.calls[0].done(answered(u("t1"), u("ok")));
    f.waitIdle();
}

TEST(CodexChatTurns, AProductWithoutFolderFailsTheMessage)
{
    TurnsFixture f(QStringLiteral("codex-nofolder"));
    const Product bare = f.model->products().createProduct(u("Bare"), {}, {});
    const QUuid id = QUuid::createUuid();
    // Sent directly because the fixture's send() addresses its own product, which has folders.
    f.sending->sendToChat(u("hello"), {}, bare.id, f.store().currentChat(bare.id).id, id, ChatSending::WorkedOn::Mark);
    ASSERT_TRUE(waitFor("the refusal", [&] { return f.entry(id).delivery == ConversationEntry::Delivery::Failed; }));
    EXPECT_EQ(f.model->chatErrors().value(*f.entry(id).chatID), u("Choose a primary project folder before sending."));
    // The refusal comes before a runner is started.
    EXPECT_TRUE(f.fake.calls.isEmpty());
    EXPECT_TRUE(f.neighbours->repairs.isEmpty()) << "no repair for a folder to choose";
    // The fixture's idle() looks at the chat of its own product, so the whole set of sending chats
    // is checked instead.
    ASSERT_TRUE(waitFor("the chat to end sending", [&] { return f.model->sendingChatIDs().isEmpty(); }));
}

struct FailureCase {
    const char* name;
    CodexChatRunner::Outcome outcome;
    std::optional<ConversationEntry::Delivery> delivery;
    // The repair mode expected for the outcome: 1 when Codex had opened a thread, 0 when it had
    // not.
    int mode;
};

TEST(CodexChatTurns, AFailedTurnIsReportedAndAOneThatNeverReachedCodexIsFailed)
{
    // The first case has thread t9, so the message counts as taken and keeps no delivery state
    // although the answer failed. The other two have no thread, so the message is marked Failed,
    // whether the process did not start (-1) or exited with 1.
    const FailureCase cases[] = {
        {"Codex answered with a failure", failedWith(u("t9"), u("Codex stopped without answering (exit 1).")),
         std::nullopt, 1},
        {"Codex could not be started", failedWith(std::nullopt, u("Codex could not be started."), -1),
         ConversationEntry::Delivery::Failed, 0},
        {"Codex exited before opening a thread", failedWith(std::nullopt, u("error: unexpected argument")),
         ConversationEntry::Delivery::Failed, 0},
    };
    int index = 0;
    for (const FailureCase& c : cases) {
        // A fresh fixture for each case, so errors and repairs of one case cannot satisfy the
        // checks of the next. The index gives each its own name.
        TurnsFixture f(QStringLiteral("codex-failure-%1").arg(++index));
        const QUuid id = f.send(QStringLiteral("hello"));
        f.waitCalls(1);
        f.fake.calls[0].done(c.outcome);
        f.waitIdle();
        EXPECT_EQ(f.entry(id).delivery, c.delivery) << c.name;
        EXPECT_EQ(f.model->chatErrors().value(f.chat().id), *c.outcome.failure) << c.name;
        ASSERT_EQ(f.neighbours->repairs.size(), 1) << c.name;
        EXPECT_EQ(f.neighbours->repairs[0].mode, c.mode) << c.name;
        EXPECT_EQ(f.neighbours->repairs[0].errorKey, u("codex.turn_failed")) << c.name;
        EXPECT_EQ(f.neighbours->repairs[0].entryID, id) << c.name;
        // Holds for the first case too: no delivery state does not mean that the delivery was
        // confirmed.
        EXPECT_FALSE(f.state.confirmedDeliveries().contains(id)) << c.name;
    }
}

TEST(CodexChatTurns, AQuotaRefusalWithoutStandInHoldsTheMessage)
{
    TurnsFixture f(QStringLiteral("codex-wall"));
    const QUuid id = f.send(QStringLiteral("hello"));
    f.waitCalls(1);
    // Thread t1 was opened, yet the message ends as Failed, unlike the t9 case above. The
    // usage-limit text makes this a quota refusal, which is handled apart from other failures.
    f.fake.calls[0].done(failedWith(u("t1"), u("You've hit your usage limit. Try again later.")));
    f.waitIdle();
    EXPECT_EQ(f.entry(id).delivery, ConversationEntry::Delivery::Failed);
    // The reason is kept on the entry itself, next to its Failed state.
    EXPECT_EQ(f.entry(id).codexWall, u("Codex refused the turn — it has no quota left."));
    EXPECT_TRUE(f.claude.isEmpty());
}

TEST(CodexChatTurns, ClaudeTakesOverARefusedTurnBeforeLaterMessagesAndTheChatStaysSending)
{
    TurnsFixture f(QStringLiteral("codex-takeover"));
    f.setSettings([](AppSettings& s) { s.claudeStandsInForCodex = true; });
    const QUuid first = f.send(QStringLiteral("first"));
    f.waitCalls(1);
    // Sent while the first turn is still open, so it is queued and does not start a second Codex
    // turn.
    const QUuid second = f.send(QStringLiteral("second"));
    EXPECT_EQ(f.entry(second).delivery, ConversationEntry::Delivery::Queued);

    f.fake.calls[0].done(failedWith(u("t1"), u("You've hit your usage limit.")));
    ASSERT_TRUE(waitFor("Claude's delivery", [&] { return f.claude.size() == 1; }));
    EXPECT_EQ(f.claude[0].turn.entryID, first);
    EXPECT_EQ(f.claude[0].turn.agentText, u("first")) << "Claude gets the message without Codex's context";
    // The Codex turn is over and its runner gone, so only the takeover can be what keeps the chat
    // sending.
    EXPECT_TRUE(f.model->codexTurns().isEmpty());
    EXPECT_TRUE(f.model->sendingChatIDs().contains(f.chat().id)) << "the takeover keeps the chat sending";
    EXPECT_EQ(f.fake.calls.size(), 1) << "the later message waits for Claude";
    const auto notes = f.store().entriesInChat(f.chat().id);
    EXPECT_TRUE(std::any_of(notes.cbegin(), notes.cend(), [](const ConversationEntry& e) {
        return e.kind == ConversationEntry::Kind::Foreman
            && e.text == u("Codex refused the turn — out of quota. Claude answered this one.");
    }));

    // Ending Claude's turn releases the queue, and the second message goes to Codex again.
    f.claude[0].done();
    f.waitCalls(2);
    // Only the last six characters are compared, the length of second, because a context may stand
    // before the message.
    EXPECT_EQ(f.fake.calls[1].request.prompt.right(6), u("second"));
    f.fake.calls[1].done(answered(u("t1"), u("ok")));
    f.waitIdle();
}

TEST(CodexChatTurns, OnlyTheTurnsOwnRunnerLeavesTheChat)
{
    TurnsFixture f(QStringLiteral("codex-identity"));
    f.send(QStringLiteral("one"));
    f.waitCalls(1);
    const auto stranger = CodexChatRunner::create({});
    const QUuid chatID = f.chat().id;
    // Puts another runner in the chat's place while the first turn is still open.
    f.model->editCodexTurns([&](QHash<QUuid, std::shared_ptr<CodexChatRunner>>& turns) { turns.insert(chatID, stranger); });
    f.fake.calls[0].done(answered(u("t1"), u("ok")));
    f.waitIdle();
    // The ending turn removes the entry only if it still holds its own runner. Removing by chat id
    // alone would drop a runner that had taken its place.
    EXPECT_EQ(f.model->codexTurns().value(chatID), stranger);
}

TEST(CodexChatTurns, AMovedChatCarriesTheHandoffUntilCodexHasIt)
{
    TurnsFixture f(QStringLiteral("codex-moved"));
    f.send(QStringLiteral("Fix the header"));
    f.waitCalls(1);
    f.fake.calls[0].done(answered(u("t1"), u("Done.")));
    f.waitIdle();

    // Two levels tell two things apart: an empty outer value means the callback has not run, an
    // empty inner one that it ran without an error text.
    std::optional<std::optional<QString>> moved;
    f.folders->moveChatFolder(ChatFolderChoice{f.other, u("Docs"), false}, f.product.id, f.chat().id,
                              [&](std::optional<QString> text) { moved = text; });
    // Checked without waiting: with no engine run to stop, the callback has run by the time the
    // call returns.
    ASSERT_TRUE(moved);
    ASSERT_EQ(*moved, std::nullopt);

    const QUuid next = f.send(QStringLiteral("Now the footer"));
    f.waitCalls(2);
    const QString prompt = f.fake.calls[1].request.prompt;
    EXPECT_EQ(f.fake.calls[1].request.cwd, f.other.path);
    // Thread t1 belongs to the old folder, so the handoff text has to bring the earlier messages
    // along.
    EXPECT_FALSE(f.fake.calls[1].request.threadID) << "a new thread in the new folder";
    EXPECT_TRUE(prompt.endsWith(u("</orvane-context>\n\nThis chat was moved from the folder `") + f.main.path + u("` to `")
                                + f.other.path
                                + u("`, so you are starting a new session here.\n\nThe last messages of this chat, so "
                                    "you know what we were working on:\n\n**Me:**\n> Fix the header\n\n**You:**\n> "
                                    "Done.\n\nMy new message:\n\nNow the footer")))
        << qPrintable(prompt);

    // The turn fails after Codex took it: the handoff is owed again.
    f.fake.calls[1].done(failedWith(u("t2"), u("Codex stopped without answering (exit 1).")));
    f.waitIdle();
    // The origin of the move is kept until a turn succeeds, and the link to the message that
    // carried the handoff is cleared, so the next message can carry it.
    EXPECT_TRUE(f.chat().session->movedFrom);
    EXPECT_FALSE(f.chat().session->handoffEntryID);
    (void)next;

    f.send(QStringLiteral("Try again"));
    f.waitCalls(3);
    // The handoff is built anew around the current message instead of repeating the one that
    // failed.
    EXPECT_TRUE(f.fake.calls[2].request.prompt.contains(u("My new message:\n\nTry again")));
    f.fake.calls[2].done(answered(u("t2"), u("ok")));
    f.waitIdle();
    EXPECT_FALSE(f.chat().session->movedFrom) << "settled once Codex had it";
}

} // namespace orvane::test::codexturns
