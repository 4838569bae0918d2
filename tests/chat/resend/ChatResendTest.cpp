#include "sending/SendingTestSupport.h"

#include "chat/resend/ChatResend.h"
#include "chat/sending/ChatTurnQueue.h"
#include "chat/sessions/ChatSessions.h"
#include "engine/files/InstanceNames.h"
#include "persistence/ConversationStore.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Delivery = ConversationEntry::Delivery;

struct ResendFixture : SendingFixture {
    ChatSessionNeighbours sessionNeighbours;
    std::unique_ptr<ChatSessions> sessions;
    std::unique_ptr<ChatResend> resend;
    Chat chat;

    explicit ResendFixture(const QString& name)
        : SendingFixture(name)
    {
        setSettings([](AppSettings& s) { s.chatMode = ChatEngineMode::Claude; });
        sessions = std::make_unique<ChatSessions>(*model, holds, state, sessionNeighbours);
        resend = std::make_unique<ChatResend>(*model, holds, state, *sending, *sessions);
        chat = model->conversations().createChat(product.id);
    }

    [[nodiscard]] int turnsOf(const QUuid& entryID) const
    {
        return int(std::count_if(record->turns.cbegin(), record->turns.cend(),
                                 [&](const RecordedTurns::Turn& t) { return t.entryID == entryID; }));
    }
};

// A held message sent again while another turn of the chat is in flight is not dropped: it
// goes once that turn has ended, and only once.
TEST(ChatResend, ResendWaitsForTheTurnInFlight)
{
    ResendFixture f(QStringLiteral("resend-wait"));
    const QUuid held = QUuid::createUuid();
    f.send(QStringLiteral("first"), f.chat.id, held);
    ASSERT_TRUE(waitFor("the first turn", [&] { return f.record->turns.size() == 1; }));
    f.model->conversations().setDelivery(held, Delivery::Failed);
    f.record->turns[0].done();
    ASSERT_TRUE(waitFor("the chat idle", [&] { return !f.model->sendingChatIDs().contains(f.chat.id); }));

    const QUuid next = QUuid::createUuid();
    f.send(QStringLiteral("second"), f.chat.id, next);
    ASSERT_TRUE(waitFor("the second turn", [&] { return f.record->turns.size() == 2; }));
    f.holds.setTrustBlocked(f.chat.id, QStringLiteral("/x"));

    f.resend->resendChatEntry(held);
    f.resend->resendChatEntry(held); // already on its way: not twice
    f.resend->resendChatEntry(next); // in flight: not again
    EXPECT_FALSE(f.holds.trustBlocked().contains(f.chat.id));
    EXPECT_EQ(f.model->conversations().entry(held)->delivery, Delivery::Queued);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.record->turns.size(), 2);

    f.record->turns[1].done();
    ASSERT_TRUE(waitFor("the resent turn", [&] { return f.record->turns.size() == 3; }));
    EXPECT_EQ(f.record->turns[2].entryID, held);
    EXPECT_EQ(f.record->turns[2].agentText, QStringLiteral("first"));
    EXPECT_EQ(f.turnsOf(next), 1);
    f.record->turns[2].done();
}

// A start that failed at a gate shows its card while its turn is still winding down (the
// snapshot is read again first). Answering the card then must not be lost: the message goes
// again, once, when that turn has ended.
TEST(ChatResend, AnAnswerWhileTheFailedTurnWindsDownSendsOnceItEnds)
{
    ResendFixture f(QStringLiteral("resend-winding"));
    const QUuid held = QUuid::createUuid();
    f.send(QStringLiteral("hello"), f.chat.id, held);
    ASSERT_TRUE(waitFor("the turn", [&] { return f.record->turns.size() == 1; }));
    f.model->conversations().setDelivery(held, Delivery::Failed);
    f.holds.setSetupBlocked(f.chat.id);

    f.resend->resendChatEntry(held);
    f.resend->resendChatEntry(held); // already waiting: not twice
    EXPECT_FALSE(f.holds.setupBlocked().contains(f.chat.id));
    EXPECT_NE(f.model->conversations().entry(held)->delivery, Delivery::Failed);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.record->turns.size(), 1) << "not while the failed turn is in flight";

    f.record->turns[0].done();
    ASSERT_TRUE(waitFor("the message sent again", [&] { return f.record->turns.size() == 2; }));
    EXPECT_EQ(f.record->turns[1].entryID, held);
    EXPECT_EQ(f.turnsOf(held), 2);
    f.record->turns[1].done();
}

TEST(ChatResend, ResendClearsEveryHoldAndTheQuotaNote)
{
    ResendFixture f(QStringLiteral("resend-clear"));
    const QUuid id = QUuid::createUuid();
    f.send(QStringLiteral("hi"), f.chat.id, id);
    ASSERT_TRUE(waitFor("the turn", [&] { return f.record->turns.size() == 1; }));
    f.record->turns[0].done();
    ASSERT_TRUE(waitFor("the chat idle", [&] { return !f.model->sendingChatIDs().contains(f.chat.id); }));
    f.model->conversations().setDelivery(id, Delivery::Failed);
    f.model->conversations().setCodexWall(id, QStringLiteral("Codex refused the turn — it has no quota left."));
    const QUuid c = f.chat.id;
    f.model->editChatErrors([&](auto& m) { m.insert(c, QStringLiteral("e")); });
    f.holds.setSetupBlocked(c);
    f.holds.setGitConsentBlocked(c, QStringLiteral("/x"));
    f.holds.setHandoffBlocked(c, PendingHandoff{});
    f.holds.setSignInBlocked(c, SignInBlock{});
    f.holds.setMcpBlocked(c, McpBlock{});
    const TaskHandle watcher = makeTaskHandle();
    const QString key = QStringLiteral("chat:") + c.toString(QUuid::WithoutBraces).toUpper();
    f.holds.setDirtyTreeWatcher(key, watcher);

    f.resend->resendChatEntry(id);

    EXPECT_TRUE(f.model->chatErrors().isEmpty());
    EXPECT_TRUE(f.holds.setupBlocked().isEmpty());
    EXPECT_TRUE(f.holds.gitConsentBlocked().isEmpty());
    EXPECT_TRUE(f.holds.handoffBlocked().isEmpty());
    EXPECT_TRUE(f.holds.signInBlocked().isEmpty());
    EXPECT_TRUE(f.holds.mcpBlocked().isEmpty());
    EXPECT_TRUE(watcher->cancelled());
    EXPECT_FALSE(f.holds.dirtyTreeWatchers().contains(key));
    EXPECT_EQ(f.model->conversations().entry(id)->codexWall, std::nullopt);
    ASSERT_TRUE(waitFor("the resent turn", [&] { return f.record->turns.size() == 2; }));
    f.record->turns[1].done();
}

// Whether the engine is asked to withdraw follows the chat's own route, not the global mode:
// a chat with its own copy goes to Claude even when the settings say Codex.
TEST(ChatResend, TakeBackWithdrawsOnlyWhereClaudeAnswers)
{
    for (const bool ownCopy : {false, true}) {
        SCOPED_TRACE(ownCopy ? "own copy" : "codex chat");
        ResendFixture f(QStringLiteral("takeback"));
        f.setSettings([](AppSettings& s) { s.chatMode = ChatEngineMode::Codex; });
        const QString folder = makeTempDir(QStringLiteral("takeback-folder"));
        ChatSessionBinding binding;
        binding.projectPath = folder;
        f.model->conversations().setSession(binding, f.chat.id);
        f.model->conversations().setWantsCopy(ownCopy, f.chat.id);

        ConversationEntry older;
        older.id = QUuid::createUuid();
        older.productID = f.product.id;
        older.chatID = f.chat.id;
        older.kind = ConversationEntry::Kind::User;
        older.at = kNow.addSecs(-10);
        older.text = QStringLiteral("older");
        f.model->conversations().append(older);
        ConversationEntry newest = older;
        newest.id = QUuid::createUuid();
        newest.at = kNow;
        newest.text = QStringLiteral("newest");
        f.model->conversations().append(newest);
        // Still waiting in the engine.
        const QString undelivered = f.base.engineState + QStringLiteral("/undelivered/") + InstanceNames::instanceName(folder);
        QDir().mkpath(undelivered);
        writeFile(undelivered + QStringLiteral("/undelivered.jsonl"),
                  "{\"id\":\"" + newest.id.toString(QUuid::WithoutBraces).toUtf8() + "\"}\n");

        EXPECT_FALSE(f.resend->canReplaceEntry(older.id));
        EXPECT_TRUE(f.resend->canReplaceEntry(newest.id));
        bool olderDone = false;
        f.resend->takeBackMessage(older.id, [&](const ConversationEntry&) { olderDone = true; });

        std::optional<ConversationEntry> given;
        f.resend->takeBackMessage(newest.id, [&](const ConversationEntry& e) { given = e; });
        ASSERT_TRUE(waitFor("the take-back", [&] { return given.has_value(); }));
        EXPECT_FALSE(olderDone);
        EXPECT_EQ(given->text, QStringLiteral("newest"));
        if (ownCopy) {
            EXPECT_EQ(f.model->conversations().entry(newest.id), std::nullopt);
            EXPECT_FALSE(f.state.chats(ChatState::Mark::Superseded).contains(f.chat.id));
        } else {
            EXPECT_EQ(f.model->conversations().entry(newest.id)->delivery, Delivery::Replaced);
            EXPECT_TRUE(f.state.chats(ChatState::Mark::Superseded).contains(f.chat.id));
        }
    }
}

// Only the chat's last user message by time (the later stored of equal times) can be
// replaced, whether or not the chat's list was built; answers and unknown ids never can.
TEST(ChatResend, OnlyTheLastUserMessageCanBeReplaced)
{
    using Kind = ConversationEntry::Kind;
    struct Row {
        Kind kind;
        int secondsAgo;
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::optional<std::size_t> removed;
        std::optional<std::size_t> replaceable;
    };
    const std::vector<Case> cases{
        {"only answers", {{Kind::Foreman, 5}, {Kind::Event, 1}}, std::nullopt, std::nullopt},
        {"the newest message", {{Kind::User, 10}, {Kind::User, 5}, {Kind::Foreman, 1}}, std::nullopt, 1},
        {"stored later but older", {{Kind::User, 5}, {Kind::User, 10}}, std::nullopt, 0},
        {"equal times", {{Kind::User, 5}, {Kind::User, 5}}, std::nullopt, 1},
        {"the newest removed", {{Kind::User, 10}, {Kind::User, 5}}, 1, 0},
        {"the only one removed", {{Kind::User, 10}, {Kind::Foreman, 5}}, 0, std::nullopt},
    };
    ResendFixture f(QStringLiteral("replaceable"));
    ConversationStore& store = f.model->conversations();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid chatID = store.createChat(f.product.id).id;
        std::vector<QUuid> ids;
        for (const Row& row : c.rows) {
            ConversationEntry e;
            e.id = QUuid::createUuid();
            e.productID = f.product.id;
            e.chatID = chatID;
            e.kind = row.kind;
            e.at = kNow.addSecs(-row.secondsAgo);
            e.text = QStringLiteral("text");
            store.append(e);
            ids.push_back(e.id);
        }
        if (c.removed)
            store.removeEntry(ids[*c.removed]);
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "list not built" : "list built");
            for (std::size_t i = 0; i < ids.size(); ++i)
                EXPECT_EQ(f.resend->canReplaceEntry(ids[i]), c.replaceable == i) << "entry " << i;
            EXPECT_FALSE(f.resend->canReplaceEntry(QUuid::createUuid()));
            const auto list = store.entriesInChat(chatID);
            const auto lastUser = std::find_if(list.crbegin(), list.crend(),
                                               [](const ConversationEntry& e) { return e.kind == Kind::User; });
            EXPECT_EQ(lastUser == list.crend() ? std::nullopt : std::optional<QUuid>(lastUser->id),
                      c.replaceable ? std::optional<QUuid>(ids[*c.replaceable]) : std::nullopt);
        }
    }
}

TEST(ChatResend, RestoredTextGoesBeforeTheDraft)
{
    ResendFixture f(QStringLiteral("restore"));
    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = f.product.id;
    entry.chatID = f.chat.id;
    entry.kind = ConversationEntry::Kind::User;
    entry.text = QStringLiteral("taken back");
    f.state.setDraft(f.chat.id, QStringLiteral("  typed since \n"));

    const QUuid focus = f.model->composerFocusRequest();

    f.resend->restoreTakenBackMessage(entry);

    EXPECT_EQ(f.state.composerDrafts().value(f.chat.id), QStringLiteral("taken back\ntyped since"));
    EXPECT_NE(f.model->composerFocusRequest(), focus);
}

TEST(ChatResend, ClaudeAnswersOnlyARefusedCodexTurn)
{
    ResendFixture f(QStringLiteral("instead"));
    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = f.product.id;
    entry.chatID = f.chat.id;
    entry.kind = ConversationEntry::Kind::User;
    entry.at = kNow;
    entry.text = QStringLiteral("answer me");
    f.model->conversations().append(entry);

    f.resend->letClaudeAnswerInstead(entry.id, f.chat.id); // no quota note: nothing
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.record->turns.isEmpty());

    f.model->conversations().setDelivery(entry.id, Delivery::Failed);
    f.model->conversations().setCodexWall(entry.id, QStringLiteral("Codex refused the turn — it has no quota left."));
    f.resend->letClaudeAnswerInstead(entry.id, f.chat.id);
    ASSERT_TRUE(waitFor("the Claude turn", [&] { return f.record->turns.size() == 1; }));
    EXPECT_FALSE(f.record->turns[0].codex);
    EXPECT_EQ(f.model->conversations().entry(entry.id)->codexWall, std::nullopt);
    EXPECT_EQ(f.model->conversations().entry(entry.id)->delivery, std::nullopt);
    const auto entries = f.model->conversations().entriesInChat(f.chat.id);
    EXPECT_TRUE(std::any_of(entries.cbegin(), entries.cend(), [](const ConversationEntry& e) {
        return e.kind == ConversationEntry::Kind::Foreman
               && e.text == QStringLiteral("Claude answered this one — you asked it to, because Codex had no window left.");
    }));
    f.record->turns[0].done();
}

// A stop of the holder that does not complete fails the held message itself, with a repair.
TEST(ChatResend, HandoffAnswerFailsTheMessageWhenTheStopFails)
{
    ResendFixture f(QStringLiteral("handoff"));
    const QUuid id = QUuid::createUuid();
    f.resend->answerHandoffFromPhone(id, f.chat.id); // not held: nothing
    EXPECT_TRUE(f.calls->repairs.isEmpty());

    ConversationEntry entry;
    entry.id = id;
    entry.productID = f.product.id;
    entry.chatID = f.chat.id;
    entry.kind = ConversationEntry::Kind::User;
    entry.at = kNow;
    entry.text = QStringLiteral("held");
    entry.delivery = Delivery::Failed;
    f.model->conversations().append(entry);
    f.holds.setHandoffBlocked(f.chat.id, PendingHandoff{QStringLiteral("Other"), makeTempDir(QStringLiteral("handoff-folder")),
                                                        QStringLiteral("corvathane-none"), false});

    f.resend->answerHandoffFromPhone(id, f.chat.id);
    EXPECT_FALSE(f.holds.handoffBlocked().contains(f.chat.id));
    ASSERT_TRUE(waitFor("the failed release", [&] { return !f.calls->repairs.isEmpty(); }));
    EXPECT_EQ(f.calls->repairs[0].errorKey, QStringLiteral("chat.release_failed"));
    // The notice tells why the other run was not stopped, not a word about a key.
    const QString text = f.calls->repairs[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The other chat's")) || text.startsWith(QStringLiteral("Could not stop the other chat's")))
        << text.toStdString();
    EXPECT_EQ(f.calls->repairs[0].entryID, id);
    EXPECT_EQ(f.model->conversations().entry(id)->delivery, Delivery::Failed);
    EXPECT_TRUE(f.record->turns.isEmpty());
}

} // namespace
} // namespace orvane::test
