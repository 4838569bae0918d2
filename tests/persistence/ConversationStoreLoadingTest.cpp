// Reading conversations.json behind the window: the chats are there at once, the entries
// join on the event loop, the repairs and every write of the entries wait for them, and
// an operation on the entries that cannot wait acts on the whole history.
#include "ConversationStoreTest.h"

namespace orvane::test {
namespace {

// Tests here use two ways in: openInBackground() for a store whose entries are still to come, and
// the inherited open() where a reopened store must show its entries without a wait. The files are
// written before either is called, because the constructor already starts from them.
class ConversationStoreLoadingTest : public ConversationStoreTest {
protected:
    // The store borrows the fixture's writer, so a test can still flush what the store handed over
    // after the store itself is gone. The clock lambda captures the fixture, so the store must not
    // outlive the test.
    std::unique_ptr<ConversationStore> openInBackground()
    {
        return std::make_unique<ConversationStore>(entriesPath, chatsPath, *writer, [this] { return clock; }, nullptr,
                                                   ConversationStore::Loading::Background);
    }

    // The result tells whether the entries came in. Callers wrap it in ASSERT_TRUE, since the
    // checks after it would otherwise run against a history that is not there yet.
    static bool loaded(const ConversationStore& store) { return waitFor("the entries", [&] { return store.entriesLoaded(); }); }

    // Ids come back in the store's order, so one comparison of lists catches a missing entry, a
    // duplicate and a wrong position.
    static QList<QUuid> idsOf(const ConversationStore::Entries& entries)
    {
        QList<QUuid> ids;
        for (const ConversationEntry& entry : entries)
            ids.append(entry.id);
        return ids;
    }

    // An element without a readable id gives a null id instead of being skipped, so a damaged
    // entry fails the comparison rather than vanishing from it.
    static QList<QUuid> idsOf(const QJsonArray& array)
    {
        QList<QUuid> ids;
        for (const QJsonValue& v : array)
            ids.append(QUuid(v.toObject().value(QStringLiteral("id")).toString()));
        return ids;
    }

    // The entry belongs to chat A of product A, so a test must have written that chat first. A
    // caller that needs another kind changes the field afterwards, as the quit test does.
    ConversationEntry userMessage(const QUuid& id, const char* at, const char* text) const
    {
        ConversationEntry entry;
        entry.id = id;
        entry.productID = productA;
        entry.chatID = chatA;
        entry.kind = ConversationEntry::Kind::User;
        entry.at = utc(at);
        entry.text = QString::fromUtf8(text);
        return entry;
    }

    const QUuid chatA = uuid(1);
    const QUuid chatB = uuid(2);
};

TEST_F(ConversationStoreLoadingTest, ChatsAreThereAtOnceAndEntriesJoinOnTheEventLoopChatByChat)
{
    writeChats({chatJson(chatA, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
                chatJson(chatB, productA, "2025-03-01T09:30:00Z", "2025-03-01T09:30:00Z")});
    // The chats alternate in the file, A, B, A, so changes grouped by chat look different from
    // changes in file order: chat A has to report 10 and 12 together although 11 lies between
    // them.
    writeEntries({entryJson(uuid(10), productA, chatA, "user", "2025-03-01T10:00:00Z", QStringLiteral("one")),
                  entryJson(uuid(11), productA, chatB, "user", "2025-03-01T10:01:00Z", QStringLiteral("two")),
                  entryJson(uuid(12), productA, chatA, "codex", "2025-03-01T10:02:00Z", QStringLiteral("three"))});

    auto store = openInBackground();
    std::vector<ChatEntryChanges> changes;
    // Connecting after construction is early enough only because the entries join on the event
    // loop, which has not run yet. A signal sent from the constructor would be missed here.
    QObject::connect(store.get(), &ConversationStore::chatEntriesChanged,
                     [&](const ChatEntryChanges& change) { changes.push_back(change); });
    QSignalSpy done(store.get(), &ConversationStore::entriesRead);
    EXPECT_EQ(store->chats().size(), 2);
    EXPECT_EQ(store->entryCount(), 0) << "the entries join on the event loop, never inside the constructor";

    ASSERT_TRUE(loaded(*store));
    // Two chats change, but the end of the reading is told once for the whole file.
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(idsOf(store->entries()), (QList<QUuid>{uuid(10), uuid(11), uuid(12)}));
    EXPECT_EQ(store->entriesLoadStatus(), LoadStatus::Loaded);
    // This has to stop the test on a mismatch, as the lines below index both elements.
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
    store->append(userMessage(uuid(20), "2025-03-01T11:00:00Z", "sent early"));
    // Flushing and settling push out any write that is already waiting. The file staying the same
    // then shows that the store holds the write back, not merely that its delay had not run out.
    writer->flushAll();
    settle();
    EXPECT_EQ(readFile(entriesPath), stored);
    // Guards the checks above: had the entries joined by now, an unchanged file would say nothing
    // about the time before the load.
    EXPECT_FALSE(store->entriesLoaded());
    EXPECT_TRUE(QFileInfo::exists(journalPath())) << "the message is on disk, in the journal";

    ASSERT_TRUE(loaded(*store));
    // The message was appended to a store that showed no entries, yet it ends up behind 10 and 11,
    // so joining puts the history in front of it.
    EXPECT_EQ(idsOf(store->entries()), (QList<QUuid>{uuid(10), uuid(11), uuid(20)}));
    settle();
    EXPECT_EQ(idsOf(entriesWithJournal()), (QList<QUuid>{uuid(10), uuid(11), uuid(20)}))
        << "the user's message is stored after the history";
    EXPECT_EQ(readFile(entriesPath), stored) << "the journal holds it, and the file is not written whole";
}

// An operation that needs the stored entries reads the rest of them on the spot: it acts on
// the whole history and answers as it would once they are in.
TEST_F(ConversationStoreLoadingTest, AnOperationBeforeTheLoadEndsActsOnTheWholeHistory)
{
    // No case passes this id as a known task, so with the empty set entry 12 counts as stale and
    // is the one entry dropped.
    const QUuid task = uuid(30);
    struct Case {
        const char* name;
        // Operations without a result return an invalid QVariant, which equals the empty answer in
        // the table, so one comparison serves every case.
        std::function<QVariant(ConversationStore&)> operation;
        QVariant answer;
        // The entries' ids afterwards, and what one of them then holds.
        QList<QUuid> ids;
        std::function<bool(const ConversationStore&)> holds;
    };
    // A missing entry yields a null product id, so the check fails instead of dereferencing
    // nothing.
    const auto productOf = [](const QUuid& id) {
        return [id](const ConversationStore& store) { return store.entry(id) ? store.entry(id)->productID : QUuid(); };
    };
    // Expected values follow from the four entries written in the loop. Purging product A takes
    // 10, 11 and 12 with chat A and leaves 13. Moving its chats answers 1, because chat B belongs
    // to product B already. The pipeline migration answers 2, as both chats have entries.
    const std::vector<Case> cases{
        {"a removed product's purge", [&](ConversationStore& s) { s.purgeProduct(productA); return QVariant(); }, {},
         {uuid(13)}, [&](const ConversationStore& s) { return s.chats().size() == 1 && s.chats().first().id == chatB; }},
        {"a move of the product's chats",
         [&](ConversationStore& s) { return QVariant(s.moveChats(productA, productB)); }, 1,
         {uuid(10), uuid(11), uuid(12), uuid(13)},
         [&](const ConversationStore& s) { return productOf(uuid(11))(s) == productB && productOf(uuid(13))(s) == productB; }},
        {"a launch migration", [&](ConversationStore& s) { return QVariant(s.assignPipelineToStartedChats(QStringLiteral("p"))); },
         2, {uuid(10), uuid(11), uuid(12), uuid(13)},
         [&](const ConversationStore& s) { return chatIn(s, chatA)->pipelineID == QStringLiteral("p"); }},
        {"rewording old notes", [&](ConversationStore& s) { s.migrateOldWording(); return QVariant(); }, {},
         {uuid(10), uuid(11), uuid(12), uuid(13)},
         [&](const ConversationStore& s) { return !s.entry(uuid(12))->text.contains(QStringLiteral("Needs you")); }},
        {"tidying stale task entries",
         [&](ConversationStore& s) { return QVariant(s.dropStaleTaskEntries(QSet<QUuid>{})); }, 1,
         {uuid(10), uuid(11), uuid(13)}, [](const ConversationStore&) { return true; }},
        {"failing stale queued messages",
         [&](ConversationStore& s) {
             // Entry 10 is the only queued message of chat A, so one comes back. It stays in the
             // history and only its delivery changes.
             return QVariant(static_cast<int>(s.failStaleQueued(chatA, {}, utc("2025-03-01T12:00:00Z"), 60).size()));
         },
         1, {uuid(10), uuid(11), uuid(12), uuid(13)},
         [](const ConversationStore& s) { return s.entry(uuid(10))->delivery == ConversationEntry::Delivery::Failed; }},
        {"removing a stored entry", [&](ConversationStore& s) { s.removeEntry(uuid(11)); return QVariant(); }, {},
         {uuid(10), uuid(12), uuid(13)}, [](const ConversationStore&) { return true; }},
        {"an event posted once", [&](ConversationStore& s) {
             // The same text already stands in chat B as entry 13, which has not joined yet. The
             // ids staying at four show that the stored event was found and no second one added.
             s.postEventToChat(QStringLiteral("Run finished."), productB, chatB, ConversationEntry::Tone::Good);
             return QVariant(); }, {},
         {uuid(10), uuid(11), uuid(12), uuid(13)}, [](const ConversationStore&) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeChats({chatJson(chatA, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
                    chatJson(chatB, productB, "2025-03-01T09:30:00Z", "2025-03-01T09:30:00Z")});
        // One history serves every case: 10 is queued, 11 is a plain answer, 12 carries both a
        // task and the old wording, and 13 belongs to the other product.
        writeEntries(
            {entryJson(uuid(10), productA, chatA, "user", "2025-03-01T10:00:00Z", QStringLiteral("queued"),
                       {{QStringLiteral("delivery"), QStringLiteral("queued")}}),
             entryJson(uuid(11), productA, chatA, "codex", "2025-03-01T10:01:00Z", QStringLiteral("answer")),
             entryJson(uuid(12), productA, chatA, "task", "2025-03-01T10:02:00Z", QStringLiteral("Task: Needs you."),
                       {{QStringLiteral("taskID"), json::uuidText(task)}}),
             entryJson(uuid(13), productB, chatB, "event", "2025-03-01T10:03:00Z", QStringLiteral("Run finished."))});
        auto store = openInBackground();
        // If the entries were in already, the case would prove nothing about an operation that
        // comes too early.
        ASSERT_FALSE(store->entriesLoaded());
        EXPECT_EQ(c.operation(*store), c.answer);
        // The event loop has not been run by the test since the store was opened, so the operation
        // itself must have finished the load.
        EXPECT_TRUE(store->entriesLoaded());
        EXPECT_EQ(idsOf(store->entries()), c.ids);
        EXPECT_TRUE(c.holds(*store));
        // Nothing the read still had to post brings anything back.
        QCoreApplication::processEvents();
        EXPECT_EQ(idsOf(store->entries()), c.ids);
        writer->flushAll();
        EXPECT_EQ(idsOf(entriesWithJournal()), c.ids);
        // The store goes first and the flush follows, so that whatever it still hands to the
        // writer lands now and not over the files of the next case.
        store.reset();
        writer->flushAll();
        // A journal left behind would be replayed over the next case's file: the removal of 11,
        // for instance, would take that entry out of a history that should have it.
        QFile::remove(journalPath());
    }
}

// A quit while the history is still read loses nothing appended meanwhile: the message in
// the journal, anything else in the file the going store writes, after the history.
TEST_F(ConversationStoreLoadingTest, WhatIsAppendedBeforeTheLoadEndsSurvivesAQuitThen)
{
    struct Case {
        const char* name;
        ConversationEntry::Kind kind;
    };
    for (const Case& c : {Case{"a message of the user", ConversationEntry::Kind::User},
                          Case{"an answer", ConversationEntry::Kind::Codex}}) {
        SCOPED_TRACE(c.name);
        writeChats({chatJson(chatA, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")});
        writeEntries({entryJson(uuid(10), productA, chatA, "user", "2025-03-01T10:00:00Z", QStringLiteral("one"))});
        auto store = openInBackground();
        ConversationEntry early = userMessage(uuid(20), "2025-03-01T11:00:00Z", "sent early");
        early.kind = c.kind;
        store->append(early);
        // The store goes without a turn of the event loop since it was opened, so the stored entry
        // has not joined by then.
        store.reset();

        auto reopened = open();
        // Entry 10 in front shows that the going store did not replace the file with the early
        // entry alone.
        EXPECT_EQ(idsOf(reopened->entries()), (QList<QUuid>{uuid(10), uuid(20)}));
        reopened.reset();
        writer->flushAll();
        QFile::remove(journalPath());
    }
}

// Before the entries are in every chat looks empty: pruning then would drop the chats.
TEST_F(ConversationStoreLoadingTest, TheLoadTimeRepairsAndWaitingCallersRunOnTheEntriesOnceTheyAreIn)
{
    // Entry-less and bound to a live session: pruned when its entries are known to be none.
    writeChats({chatJson(chatA, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z", QStringLiteral("Kept"),
                         {{QStringLiteral("session"), bindingJson({{QStringLiteral("claudeSessionID"), QStringLiteral("s-1")}})}}),
                chatJson(chatB, productA, "2025-03-01T09:30:00Z", "2025-03-01T09:30:00Z", QStringLiteral("Empty"),
                         {{QStringLiteral("session"), bindingJson({{QStringLiteral("claudeSessionID"), QStringLiteral("s-2")}})}})});
    // Only chat A has an entry. Both chats are otherwise alike, so the entry alone decides which
    // of them is kept.
    writeEntries({entryJson(uuid(10), productA, chatA, "foreman", "2025-03-01T10:00:00Z", QStringLiteral("answer"))});

    auto store = openInBackground();
    // Starting at -1 tells a callback that has not run from one that ran too early and counted 0
    // entries.
    int seen = -1;
    store->whenEntriesLoaded(store.get(), [&] { seen = static_cast<int>(store->entryCount()); });
    EXPECT_EQ(seen, -1);
    // Both chats must still be there: pruning at this point would take chat A as well, whose entry
    // is stored but not yet read.
    EXPECT_EQ(store->chats().size(), 2);

    ASSERT_TRUE(loaded(*store));
    // The waiting callback has run by the time the entries count as loaded, and it saw the joined
    // entry.
    EXPECT_EQ(seen, 1);
    ASSERT_TRUE(store->entry(uuid(10)));
    EXPECT_EQ(store->entry(uuid(10))->turnFinished, true);
    ASSERT_EQ(store->chats().size(), 1);
    EXPECT_EQ(store->chats().first().id, chatA);

    // Once the entries are in, the callback runs inside the call itself, so a late caller needs no
    // turn of the event loop.
    bool atOnce = false;
    store->whenEntriesLoaded(store.get(), [&] { atOnce = true; });
    EXPECT_TRUE(atOnce);
}

TEST_F(ConversationStoreLoadingTest, AnUnreadableEntriesFileKeepsItsErrorAndLosesNothing)
{
    writeFile(entriesPath, "[{\"productID\": ");
    // A chat with a session and no entries is the kind the previous test sees pruned. Its survival
    // shows that a failed reading is not taken for an empty history.
    writeChats({chatJson(chatA, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z", QStringLiteral("Live"),
                         {{QStringLiteral("session"), bindingJson({{QStringLiteral("claudeSessionID"), QStringLiteral("s-1")}})}})});

    auto store = openInBackground();
    // A failed reading also ends the wait: entriesLoaded() turns true, and only the load status
    // tells the failure.
    ASSERT_TRUE(loaded(*store));
    EXPECT_EQ(store->entriesLoadStatus(), LoadStatus::Corrupt);
    EXPECT_EQ(store->chats().size(), 1) << "no repair acts on a file that was set aside";
    const QStringList aside = QDir(dir).entryList({QStringLiteral("conversations.json.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // The copy set aside holds the broken bytes exactly, so nothing of the user's file is lost.
    EXPECT_EQ(readFile(dir + QLatin1Char('/') + aside.first()), QByteArray("[{\"productID\": "));
}

// A store that goes while its file is still read waits for the reading and posts nothing.
TEST_F(ConversationStoreLoadingTest, AStoreClosedWhileReadingGoesCleanly)
{
    writeEntries({entryJson(uuid(10), productA, chatA, "user", "2025-03-01T10:00:00Z", QStringLiteral("one"))});
    // The store is destroyed in the same statement that opens it, before any event could deliver
    // its entries.
    openInBackground().reset();
    // Gives anything the reading might have posted its chance to run now, when the store it would
    // reach is gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(idsOf(entriesOnDisk()), (QList<QUuid>{uuid(10)}));
}

} // namespace
} // namespace orvane::test
