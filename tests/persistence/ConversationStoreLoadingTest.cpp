// Reading conversations.json behind the window: the chats are there at once, the entries
// join on the event loop, the repairs and every write of the entries wait for them.
#include "ConversationStoreTest.h"

namespace orvane::test {
namespace {

class ConversationStoreLoadingTest : public ConversationStoreTest {
protected:
    std::unique_ptr<ConversationStore> openInBackground()
    {
        return std::make_unique<ConversationStore>(entriesPath, chatsPath, *writer, [this] { return clock; }, nullptr,
                                                   ConversationStore::Loading::Background);
    }

    static bool loaded(const ConversationStore& store) { return waitFor("the entries", [&] { return store.entriesLoaded(); }); }

    static QList<QUuid> idsOf(const ConversationStore::Entries& entries)
    {
        QList<QUuid> ids;
        for (const ConversationEntry& entry : entries)
            ids.append(entry.id);
        return ids;
    }

    static QList<QUuid> idsOf(const QJsonArray& array)
    {
        QList<QUuid> ids;
        for (const QJsonValue& v : array)
            ids.append(QUuid(v.toObject().value(QStringLiteral("id")).toString()));
        return ids;
    }

    const QUuid chatA = uuid(1);
    const QUuid chatB = uuid(2);
};

TEST_F(ConversationStoreLoadingTest, ChatsAreThereAtOnceAndEntriesJoinOnTheEventLoopChatByChat)
{
    writeChats({chatJson(chatA, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
                chatJson(chatB, productA, "2025-03-01T09:30:00Z", "2025-03-01T09:30:00Z")});
    writeEntries({entryJson(uuid(10), productA, chatA, "user", "2025-03-01T10:00:00Z", QStringLiteral("one")),
                  entryJson(uuid(11), productA, chatB, "user", "2025-03-01T10:01:00Z", QStringLiteral("two")),
                  entryJson(uuid(12), productA, chatA, "codex", "2025-03-01T10:02:00Z", QStringLiteral("three"))});

    auto store = openInBackground();
    std::vector<ChatEntryChanges> changes;
    QObject::connect(store.get(), &ConversationStore::chatEntriesChanged,
                     [&](const ChatEntryChanges& change) { changes.push_back(change); });
    QSignalSpy done(store.get(), &ConversationStore::entriesRead);
    EXPECT_EQ(store->chats().size(), 2);
    EXPECT_EQ(store->entryCount(), 0) << "the entries join on the event loop, never inside the constructor";

    ASSERT_TRUE(loaded(*store));
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(idsOf(store->entries()), (QList<QUuid>{uuid(10), uuid(11), uuid(12)}));
    EXPECT_EQ(store->entriesLoadStatus(), LoadStatus::Loaded);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].chatID, chatA);
    EXPECT_EQ(changes[0].added, (QList<QUuid>{uuid(10), uuid(12)}));
    EXPECT_EQ(changes[1].chatID, chatB);
    EXPECT_EQ(changes[1].added, (QList<QUuid>{uuid(11)}));
}

// A message sent before the history is in would otherwise write a file of that one message.
TEST_F(ConversationStoreLoadingTest, NothingIsWrittenBeforeTheLoadAndAnEarlyMessageFollowsTheHistory)
{
    writeChats({chatJson(chatA, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")});
    writeEntries({entryJson(uuid(10), productA, chatA, "user", "2025-03-01T10:00:00Z", QStringLiteral("one")),
                  entryJson(uuid(11), productA, chatA, "codex", "2025-03-01T10:01:00Z", QStringLiteral("two"))});
    const QByteArray stored = readFile(entriesPath);

    auto store = openInBackground();
    ConversationEntry early;
    early.id = uuid(20);
    early.productID = productA;
    early.chatID = chatA;
    early.kind = ConversationEntry::Kind::User;
    early.at = utc("2025-03-01T11:00:00Z");
    early.text = QStringLiteral("sent early");
    store->append(early);
    store->removeEntry(uuid(99));
    writer->flushAll();
    settle();
    EXPECT_EQ(readFile(entriesPath), stored);

    ASSERT_TRUE(loaded(*store));
    EXPECT_EQ(idsOf(store->entries()), (QList<QUuid>{uuid(10), uuid(11), uuid(20)}));
    EXPECT_EQ(idsOf(entriesOnDisk()), (QList<QUuid>{uuid(10), uuid(11), uuid(20)}))
        << "the user's message is written as the load ends, with the history before it";
}

// Before the entries are in every chat looks empty: pruning then would drop the chats.
TEST_F(ConversationStoreLoadingTest, TheLoadTimeRepairsAndWaitingCallersRunOnTheEntriesOnceTheyAreIn)
{
    // Entry-less and bound to a live session: pruned when its entries are known to be none.
    writeChats({chatJson(chatA, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z", QStringLiteral("Kept"),
                         {{QStringLiteral("session"), bindingJson({{QStringLiteral("claudeSessionID"), QStringLiteral("s-1")}})}}),
                chatJson(chatB, productA, "2025-03-01T09:30:00Z", "2025-03-01T09:30:00Z", QStringLiteral("Empty"),
                         {{QStringLiteral("session"), bindingJson({{QStringLiteral("claudeSessionID"), QStringLiteral("s-2")}})}})});
    writeEntries({entryJson(uuid(10), productA, chatA, "foreman", "2025-03-01T10:00:00Z", QStringLiteral("answer"))});

    auto store = openInBackground();
    int seen = -1;
    store->whenEntriesLoaded(store.get(), [&] { seen = static_cast<int>(store->entryCount()); });
    EXPECT_EQ(seen, -1);
    EXPECT_EQ(store->dropStaleTaskEntries(QSet<QUuid>{}), 0) << "the entries are not whole yet";
    EXPECT_EQ(store->chats().size(), 2);

    ASSERT_TRUE(loaded(*store));
    EXPECT_EQ(seen, 1);
    ASSERT_TRUE(store->entry(uuid(10)));
    EXPECT_EQ(store->entry(uuid(10))->turnFinished, true);
    ASSERT_EQ(store->chats().size(), 1);
    EXPECT_EQ(store->chats().first().id, chatA);

    bool atOnce = false;
    store->whenEntriesLoaded(store.get(), [&] { atOnce = true; });
    EXPECT_TRUE(atOnce);
}

TEST_F(ConversationStoreLoadingTest, AnUnreadableEntriesFileKeepsItsErrorAndLosesNothing)
{
    writeFile(entriesPath, "[{\"productID\": ");
    writeChats({chatJson(chatA, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z", QStringLiteral("Live"),
                         {{QStringLiteral("session"), bindingJson({{QStringLiteral("claudeSessionID"), QStringLiteral("s-1")}})}})});

    auto store = openInBackground();
    ASSERT_TRUE(loaded(*store));
    EXPECT_EQ(store->entriesLoadStatus(), LoadStatus::Corrupt);
    EXPECT_EQ(store->chats().size(), 1) << "no repair acts on a file that was set aside";
    const QStringList aside = QDir(dir).entryList({QStringLiteral("conversations.json.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(dir + QLatin1Char('/') + aside.first()), QByteArray("[{\"productID\": "));
}

// A store that goes while its file is still read waits for the reading and posts nothing.
TEST_F(ConversationStoreLoadingTest, AStoreClosedWhileReadingGoesCleanly)
{
    writeEntries({entryJson(uuid(10), productA, chatA, "user", "2025-03-01T10:00:00Z", QStringLiteral("one"))});
    openInBackground().reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(idsOf(entriesOnDisk()), (QList<QUuid>{uuid(10)}));
}

} // namespace
} // namespace orvane::test
