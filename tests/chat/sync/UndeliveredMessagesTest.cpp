#include "SyncTestSupport.h"

#include "chat/sync/UndeliveredMessages.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Delivery = ConversationEntry::Delivery;

class UndeliveredMessagesTest : public ::testing::Test {
protected:
    SyncFixture f{QStringLiteral("undelivered")};
    QString folder = makeTempDir(QStringLiteral("undelivered-folder"));
    UndeliveredMessages undelivered{f.model, f.holds};

    void writeUndelivered(const QByteArray& text) const
    {
        const QString path = UndeliveredMessages::undeliveredFile(f.fixture.engineState, folder);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // The check as the refresh runs it, waited for until its reading came back.
    void check(const Chat& chat)
    {
        undelivered.check(chat);
        ASSERT_TRUE(waitUntilSettled(undelivered));
    }

    [[nodiscard]] QStringList notices(const QUuid& chatID) const
    {
        QStringList list;
        for (const ConversationEntry& e : f.store().entriesInChat(chatID))
            if (e.kind == ConversationEntry::Kind::Event)
                list.append(e.text);
        return list;
    }
};

TEST_F(UndeliveredMessagesTest, OnlyMessagesTheEngineNoLongerHoldsAreMarkedLost)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    const ConversationEntry held = f.userMessage(chat, u("still held"), 180, Delivery::Queued);
    const ConversationEntry lost = f.userMessage(chat, u("  first line\nsecond line  "), 180, Delivery::Queued);
    const ConversationEntry young = f.userMessage(chat, u("just sent"), 60, Delivery::Queued);
    writeUndelivered("not json\n\n{\"id\":\"" + held.id.toString(QUuid::WithoutBraces).toUtf8()
                     + "\"}\n{\"id\":\"no uuid\"}\n[1,2]\n");
    check(chat);
    EXPECT_EQ(f.mark(held.id), Delivery::Queued);
    EXPECT_EQ(f.mark(lost.id), Delivery::Failed);
    EXPECT_EQ(f.mark(young.id), Delivery::Queued) << "younger than 90 s";
    const QStringList expected{
        u("This message never reached the worker — the run it was queued in is gone. Send it again: “first line second line”")};
    EXPECT_EQ(notices(chat.id), expected);
    for (const ConversationEntry& e : f.store().entriesInChat(chat.id))
        if (e.kind == ConversationEntry::Kind::Event)
            EXPECT_NE(e.shown, true) << "the failed mark on the message is what shows";

    check(chat);
    EXPECT_EQ(notices(chat.id), expected) << "a second check posts nothing new";
}

// The list as the engine writes it when a session ends while its run can go on (the fixture
// its own test compares with): the messages it owes stay queued, the others are lost.
TEST_F(UndeliveredMessagesTest, MessagesTheEngineOwesItsRunStayQueued)
{
    const QByteArray list = readFile(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/tests/fixtures/engine/undelivered.jsonl"));
    ASSERT_FALSE(list.isEmpty());
    const Chat chat = f.boundChat(folder, u("run-one"), u("s"));
    const ConversationEntry first =
        f.userMessage(chat, u("first"), 180, Delivery::Queued, QUuid(u("6F1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E6F")));
    const ConversationEntry second =
        f.userMessage(chat, u("second"), 180, Delivery::Queued, QUuid(u("0E1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E70")));
    const ConversationEntry other = f.userMessage(chat, u("not owed"), 180, Delivery::Queued);
    writeUndelivered(list);
    check(chat);
    EXPECT_EQ(f.mark(first.id), Delivery::Queued);
    EXPECT_EQ(f.mark(second.id), Delivery::Queued);
    EXPECT_EQ(f.mark(other.id), Delivery::Failed);
    EXPECT_EQ(notices(chat.id).size(), 1);
}

TEST_F(UndeliveredMessagesTest, AMissingListLosesEveryOldQueuedMessageAndQuotesSixtyCharacters)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    const QString longText = QString(200, QLatin1Char('a'));
    const ConversationEntry lost = f.userMessage(chat, longText, 91, Delivery::Queued);
    check(chat);
    EXPECT_EQ(f.mark(lost.id), Delivery::Failed);
    ASSERT_EQ(notices(chat.id).size(), 1);
    EXPECT_TRUE(notices(chat.id)[0].contains(u("“") + QString(60, QLatin1Char('a')) + u("”")));
}

TEST_F(UndeliveredMessagesTest, TheRefreshChecksAGoneInstanceAndTheNoticeGoesWhenTheMessageArrives)
{
    // The sync wired to the real check, as the application wires it.
    struct Checked final : ModelChatSyncNeighbours {
        Checked(AppModel& model, UndeliveredMessages& undelivered)
            : ModelChatSyncNeighbours(model)
            , undelivered(undelivered)
        {
        }
        void checkLostMessages(const Chat& chat) override { undelivered.check(chat); }
        UndeliveredMessages& undelivered;
    };
    ChatSync sync(f.model, f.holds, f.state, std::make_unique<Checked>(f.model, undelivered));
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    const ConversationEntry go = f.userMessage(chat, u("go"), 400, std::nullopt);
    const ConversationEntry lost = f.userMessage(chat, u("deploy it"), 200, Delivery::Queued);
    f.showSnapshot({});
    sync.sync();
    ASSERT_TRUE(waitUntilSettled(undelivered));
    EXPECT_EQ(f.mark(lost.id), Delivery::Failed);
    ASSERT_EQ(notices(chat.id).size(), 1);

    // The run comes back: a delivered "go" leaves the notice alone; the engine confirming
    // the lost one removes it.
    f.showSnapshot({SyncFixture::instanceIn(folder, u("run-1"), u("s"))});
    sync.sync();
    EXPECT_EQ(notices(chat.id).size(), 1);
    EXPECT_EQ(f.mark(go.id), std::nullopt);
    f.state.confirmDelivery(chat.id, lost.id);

    sync.sync();
    EXPECT_EQ(f.mark(lost.id), std::nullopt);
    EXPECT_TRUE(notices(chat.id).isEmpty());
}

TEST_F(UndeliveredMessagesTest, VisibleEntriesByKindAndFlags)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    struct Case {
        ConversationEntry::Kind kind;
        std::optional<bool> shown;
        std::optional<bool> hidden;
        bool visible;
        bool ofATask = false;
    };
    using K = ConversationEntry::Kind;
    const std::vector<Case> cases{
        {K::User, std::nullopt, std::nullopt, true},   {K::User, std::nullopt, true, false},
        {K::Foreman, std::nullopt, false, true},       {K::Codex, std::nullopt, std::nullopt, true},
        {K::Question, std::nullopt, std::nullopt, true}, {K::Event, true, std::nullopt, true},
        {K::Event, std::nullopt, std::nullopt, false}, {K::Event, true, true, false},
        {K::Task, true, std::nullopt, false},          {K::Report, std::nullopt, std::nullopt, false},
        {K::Report, std::nullopt, std::nullopt, true, true}, {K::Report, std::nullopt, true, false, true},
        {K::Decision, std::nullopt, std::nullopt, false},
    };
    QList<QUuid> expected;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ConversationEntry e;
        e.id = QUuid::createUuid();
        e.productID = chat.productID;
        e.chatID = chat.id;
        e.kind = cases[i].kind;
        e.at = kNow.addSecs(static_cast<qint64>(i));
        e.text = u("entry");
        e.shown = cases[i].shown;
        e.hiddenNotice = cases[i].hidden;
        if (cases[i].ofATask)
            e.taskID = QUuid::createUuid();
        f.store().append(e);
        if (cases[i].visible)
            expected.append(e.id);
    }
    QList<QUuid> visible;
    for (const ConversationEntry& e : UndeliveredMessages::visibleEntries(f.store(), chat.id))
        visible.append(e.id);
    EXPECT_EQ(visible, expected);
}

TEST_F(UndeliveredMessagesTest, SignInBlockNamesTheHeldMessage)
{
    const QUuid chat = QUuid::createUuid();
    const QUuid asked = QUuid::createUuid();
    EXPECT_EQ(undelivered.signInBlock(chat), std::nullopt);
    f.holds.setSignInBlocked(chat, SignInBlock{QUuid::createUuid(), std::nullopt});
    EXPECT_EQ(undelivered.signInBlock(chat), std::nullopt);
    f.holds.setSignInBlocked(chat, SignInBlock{QUuid::createUuid(), asked});
    EXPECT_EQ(undelivered.signInBlock(chat), asked);
}

} // namespace
} // namespace orvane::test
