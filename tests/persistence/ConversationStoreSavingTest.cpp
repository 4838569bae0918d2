// A save writes what changed: every change of the entries goes into the journal, and
// conversations.json is written whole only when the journal cannot tell the change or has
// grown past its folding size. Whatever the changes, what a kill leaves loads as the entries
// in memory, by the store and by a plain replay of the journal over the file.
#include "ConversationStoreTest.h"

#include "persistence/ConversationStoreJournal.h"

#include <functional>

namespace orvane::test {
namespace {

// Starts from a small stored history and compares three views of it after changes: the live
// store's memory, a second store opened on a copy of the folder, and a replay of the journal made
// without a store. The live store stays open while its folder is copied, so nothing a destructor
// would save can slip into the copy.
class ConversationStoreSavingTest : public ConversationStoreTest {
protected:
    // A null product means product A, and the chat follows the product: chat A for product A, chat
    // B for any other. An entry made here for product B therefore lands in the stored chat of that
    // product, where moving or purging the product reaches it.
    ConversationEntry entryOf(const QUuid& id, ConversationEntry::Kind kind, const QString& text,
                              const QUuid& product = {}) const
    {
        ConversationEntry entry;
        entry.id = id;
        entry.productID = product.isNull() ? productA : product;
        entry.chatID = product.isNull() || product == productA ? chatA : chatB;
        entry.kind = kind;
        // Later than the stored entries, which end at 10:02, so a new entry is also the newest by
        // time.
        entry.at = utc("2025-03-01T11:00:00Z");
        entry.text = text;
        return entry;
    }
    ConversationEntry answer(const QUuid& id, const char* text) const
    {
        return entryOf(id, ConversationEntry::Kind::Codex, QString::fromUtf8(text));
    }

    // Has to run before open(), which loads these files. Entries 10 and 11 belong to chat A and 12
    // to chat B, so each chat has an entry to keep it through loading. Ids from 20 up are free for
    // the tests.
    void writeHistory() const
    {
        writeChats({chatJson(chatA, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
                    chatJson(chatB, productB, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")});
        writeEntries({entryJson(uuid(10), productA, chatA, "user", "2025-03-01T10:00:00Z", QStringLiteral("one")),
                      entryJson(uuid(11), productA, chatA, "codex", "2025-03-01T10:01:00Z", QStringLiteral("two")),
                      entryJson(uuid(12), productB, chatB, "codex", "2025-03-01T10:02:00Z", QStringLiteral("three"))});
    }

    // One chunk of a streamed answer, saved as the feed saves it.
    static void stream(ConversationStore& store, const QUuid& id, const QString& text)
    {
        ConversationBlock block;
        // The block id is the same for every chunk, and the text is the whole answer so far, not
        // the part added. Each call thus replaces the entry's only block.
        block.id = QStringLiteral("m");
        block.kind = ConversationBlock::Kind::Markdown;
        block.text = text;
        store.updateEntryContent(id, {block}, text, ConversationStore::Persist::Yes);
    }

    // The state folder as a kill at this moment leaves it: a copy, opened by a new store.
    std::unique_ptr<ConversationStore> openAfterKill()
    {
        // QFile::copy does not overwrite an existing file, so the copy is exact only in an empty
        // folder.
        killed = makeTempDir(QStringLiteral("killed"));
        for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
            QFile::copy(dir + QLatin1Char('/') + name, killed + QLatin1Char('/') + name);
        // Shares the writer with the live store but has its own paths, so whatever this store
        // writes does not count in wholeWrites().
        return std::make_unique<ConversationStore>(killed + QStringLiteral("/conversations.json"),
                                                   killed + QStringLiteral("/chats.json"), *writer,
                                                   [this] { return clock; });
    }

    // Keeps the order of the entries, and QJsonArray compares by position, so a replay that yields
    // the right entries in the wrong order fails as well.
    static QJsonArray jsonOf(const ConversationStore::Entries& entries)
    {
        QJsonArray array;
        for (const ConversationEntry& entry : entries)
            array.append(entry.toJson());
        return array;
    }

    // Counts the writer's writes of conversations.json only. The history the tests put there
    // themselves does not go through the writer and leaves this at 0.
    int wholeWrites() { return writer->writtenCount(entriesPath); }
    qsizetype journalLines() const { return readFile(journalPath()).count('\n'); }

    // The folder of the latest openAfterKill(), kept so that a test can look for files the
    // reopened store left in it.
    QString killed;
    const QUuid chatA = uuid(1);
    const QUuid chatB = uuid(2);
};

TEST_F(ConversationStoreSavingTest, AStreamedAnswerGoesIntoTheJournalNotTheWholeFile)
{
    writeHistory();
    const QByteArray stored = readFile(entriesPath);
    auto store = open();
    store->append(answer(uuid(20), ""));
    settle();
    // Settling inside the loop makes every chunk a save of its own; changes left in one window
    // could share a save, and the line count below would say nothing.
    for (int chunk = 1; chunk <= 100; ++chunk) {
        stream(*store, uuid(20), QStringLiteral("chunk ").repeated(chunk));
        settle();
    }
    EXPECT_EQ(wholeWrites(), 0);
    EXPECT_EQ(readFile(entriesPath), stored);
    // One line for the empty append and 100 for the chunks.
    EXPECT_EQ(journalLines(), 101) << "one line per save: the changed entry";

    const auto reopened = openAfterKill();
    EXPECT_EQ(reopened->entries(), store->entries());
    EXPECT_EQ(reopened->entry(uuid(20))->text, QStringLiteral("chunk ").repeated(100));
    EXPECT_EQ(entriesWithJournal(), jsonOf(store->entries())) << "a plain replay of the journal reads the same";
}

// Each sequence ends with its saves landed and the folder copied as a kill leaves it. Only the
// changes the journal cannot tell (an id that comes back after a change of it was noted, an id
// held twice) write the whole file.
TEST_F(ConversationStoreSavingTest, WhatIsOnDiskLoadsAsTheEntriesInMemoryAfterAnySequence)
{
    using Steps = std::function<void(ConversationStore&)>;
    // A sequence and whether it has to end in a whole write of the file. The flag is checked both
    // ways, so a needless whole write fails just as a missing one does.
    struct Case {
        const char* name;
        Steps steps;
        bool wholeWrite;
    };
    const auto user = [this](int n, const char* text) {
        return entryOf(uuid(n), ConversationEntry::Kind::User, QString::fromUtf8(text));
    };
    const std::vector<Case> cases{
        {"append, replace and remove",
         [&](ConversationStore& s) {
             s.append(answer(uuid(20), "a"));
             s.append(answer(uuid(21), "b"));
             stream(s, uuid(20), QStringLiteral("a, longer"));
             s.removeEntry(uuid(11));
             s.hideEntry(uuid(10));
         },
         false},
        {"saves between the changes",
         [&](ConversationStore& s) {
             s.append(answer(uuid(20), "a"));
             settle();
             s.removeEntry(uuid(10));
             stream(s, uuid(20), QStringLiteral("a, longer"));
             settle();
             s.append(answer(uuid(21), "b"));
             // Entry 20 is appended, changed and removed in three different saves, so the replay
             // has to apply the lines in their order. The settle after the steps lands this last
             // save.
             s.removeEntry(uuid(20));
         },
         false},
        {"messages of the user journaled at once among the changes",
         [&](ConversationStore& s) {
             s.append(answer(uuid(20), "a"));
             s.append(user(21, "first"));
             stream(s, uuid(20), QStringLiteral("a, longer"));
             s.append(user(22, "second"));
             // Entry 20 is changed after 21 was appended and 21 is changed after 22, yet the order
             // must stay 20, 21, 22: a change keeps the entry's place.
             s.setDelivery(uuid(21), ConversationEntry::Delivery::Failed);
         },
         false},
        {"an entry removed and appended again in one window",
         [&](ConversationStore& s) {
             s.append(answer(uuid(20), "a"));
             s.append(answer(uuid(21), "b"));
             s.removeEntry(uuid(20));
             // The removal of 20 is already noted in this window when the id returns, now behind
             // 21. The order 21, 20 is what the whole write has to preserve.
             s.append(answer(uuid(20), "a again"));
         },
         true},
        {"a stored entry removed and appended again at the end",
         [&](ConversationStore& s) {
             s.removeEntry(uuid(10));
             // The same with an entry from the file: the order goes from 10, 11, 12 to 11, 12, 10.
             s.append(user(10, "one, again"));
         },
         true},
        {"an entry removed in one save and appended again in the next",
         [&](ConversationStore& s) {
             s.removeEntry(uuid(10));
             settle();
             // The same two changes as in the case before, but the settle lands the removal first.
             // The append then finds no pending change of id 10, and the journal can tell it.
             s.append(user(10, "one, again"));
         },
         false},
        {"an entry appended with an id already held",
         [&](ConversationStore& s) { s.append(answer(uuid(11), "two, twice")); },
         true},
        {"the chats of a product moved to another",
         [&](ConversationStore& s) {
             s.append(entryOf(uuid(20), ConversationEntry::Kind::Codex, QStringLiteral("b"), productB));
             // The move has to reach both entry 12 from the file and entry 20, which is not saved
             // yet.
             s.moveChats(productB, productA);
         },
         false},
        {"a product purged",
         [&](ConversationStore& s) {
             s.append(entryOf(uuid(20), ConversationEntry::Kind::Codex, QStringLiteral("b"), productB));
             // Removes a stored entry and one whose append is still waiting for its save.
             s.purgeProduct(productB);
         },
         false},
        {"an open question set, answered and replaced",
         [&](ConversationStore& s) {
             ConversationEntry question = entryOf(uuid(30), ConversationEntry::Kind::Question, QStringLiteral("which?"));
             s.setOpenQuestion(question, chatA);
             settle();
             // The first question is already on disk when the second one comes for the same chat.
             s.setOpenQuestion(entryOf(uuid(31), ConversationEntry::Kind::Question, QStringLiteral("and?")), chatA);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder; a journal left by the last case would otherwise
        // be replayed over the fresh history.
        for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dir + QLatin1Char('/') + name);
        // A new writer starts its write counts at zero. It owns the scheduler, so the fixture's
        // plain pointer has to be set anew here, as the old scheduler goes with the old writer.
        writer = std::make_unique<CoalescedWrites>([this] {
            auto owned = std::make_unique<ManualScheduler>();
            scheduler = owned.get();
            return owned;
        }());
        writeHistory();
        auto store = open();
        c.steps(*store);
        settle();
        EXPECT_EQ(wholeWrites() > 0, c.wholeWrite);

        const auto reopened = openAfterKill();
        EXPECT_EQ(reopened->entries(), store->entries());
        EXPECT_EQ(entriesWithJournal(), jsonOf(store->entries()));
        // The store's destructor still hands a write to the writer. Flushing lands it now, before
        // the next round clears the folder and replaces the writer the store refers to.
        store.reset();
        writer->flushAll();
    }
}

TEST_F(ConversationStoreSavingTest, ATornLastJournalLineLosesOnlyThatChange)
{
    writeHistory();
    auto store = open();
    store->append(answer(uuid(20), ""));
    settle();
    for (int chunk = 1; chunk <= 10; ++chunk) {
        stream(*store, uuid(20), QStringLiteral("chunk %1").arg(chunk));
        settle();
    }
    ASSERT_EQ(wholeWrites(), 0);
    const ConversationStore::Entries before = store->entries();
    // The kill cut the last write short.
    QByteArray journal = readFile(journalPath());
    ASSERT_TRUE(journal.endsWith('\n'));
    // Takes the newline and the last 19 bytes before it. An entry's line is longer than that, so
    // only the line of chunk 10 is damaged and chunk 9 is the last that can be read.
    journal.chop(20);
    writeFile(journalPath(), journal);

    const auto reopened = openAfterKill();
    ConversationStore::Entries expected = before;
    expected.back().text = QStringLiteral("chunk 9");
    // The streamed text is held twice, in the entry and in its block, and both have to fall back
    // together.
    expected.back().blocks.front().text = QStringLiteral("chunk 9");
    EXPECT_EQ(reopened->entries(), expected);
    EXPECT_EQ(reopened->entriesLoadStatus(), LoadStatus::Loaded);
    // A torn end is what a kill normally leaves, so it does not count as corruption and no file is
    // set aside, unlike a bad line in the middle.
    EXPECT_TRUE(QDir(killed).entryList({QStringLiteral("*.corrupt-*")}, QDir::Files).isEmpty());
}

// Past its folding size the journal goes into one whole write of the file, which cuts it; what
// is on disk then loads the same.
TEST_F(ConversationStoreSavingTest, TheJournalIsFoldedIntoTheFilePastItsSize)
{
    writeHistory();
    auto store = open();
    store->append(answer(uuid(20), ""));
    settle();
    // The size with only the line of the empty append, which is the starting point for the count
    // of saves below.
    const qsizetype first = QFileInfo(journalPath()).size();
    qsizetype line = 0;
    int saves = 0;
    // The bound of 12 only ends the loop if no fold ever comes; the assertion after it then fails.
    for (int save = 1; save <= 12 && wholeWrites() == 0; ++save) {
        // A different letter each time makes every save a real change, while the equal length
        // keeps all the lines the same size.
        stream(*store, uuid(20), QString(1024 * 1024, QLatin1Char('a' + save)));
        settle();
        saves = save;
        // The line is measured, not computed, because the JSON around the text adds to its length.
        if (save == 1)
            line = QFileInfo(journalPath()).size() - first;
    }
    ASSERT_EQ(wholeWrites(), 1);
    // The division gives the saves that still fit, and the next one passes the size. If 3.5 lines
    // fitted after the first, three saves would stay within it and the fourth would fold.
    EXPECT_EQ(saves, (ConversationStoreJournal::kFoldingSize - first) / line + 1)
        << "the journal took every save until it passed the size";
    EXPECT_FALSE(QFileInfo::exists(journalPath())) << "the landed write held every line";
    EXPECT_EQ(objectWithID(entriesOnDisk(), uuid(20)).value(QStringLiteral("text")).toString(),
              store->entry(uuid(20))->text);

    stream(*store, uuid(20), QStringLiteral("after the fold"));
    settle();
    EXPECT_EQ(wholeWrites(), 1);
    // The journal starts again from nothing after the fold, so a small save is one line and is far
    // from the next fold.
    EXPECT_EQ(journalLines(), 1);
    const auto reopened = openAfterKill();
    EXPECT_EQ(reopened->entries(), store->entries());
}

// A journal line that cannot be read sets the journal aside, whole, and the lines that can
// be read still count: nothing of the stream before or after the bad line is lost.
TEST_F(ConversationStoreSavingTest, ACorruptJournalIsSetAsideAndItsReadableLinesCount)
{
    writeHistory();
    QByteArray killedFile;
    QByteArray killedJournal;
    {
        auto store = open();
        store->append(answer(uuid(20), ""));
        settle();
        for (int chunk = 1; chunk <= 5; ++chunk) {
            stream(*store, uuid(20), QStringLiteral("chunk %1").arg(chunk));
            settle();
        }
        store->append(answer(uuid(21), "after"));
        settle();
        // Nothing may be pending when the two files are read, or they would not belong together.
        writer->flushAll();
        // What a kill now leaves: a quit would fold the journal into the file.
        killedFile = readFile(entriesPath);
        killedJournal = readFile(journalPath());
    }
    // Closing the store changed the files, so the state captured before is put back.
    writeFile(entriesPath, killedFile);
    QList<QByteArray> lines = killedJournal.split('\n');
    lines.insert(3, "{\"put\":{\"id\":");
    const QByteArray damaged = lines.join('\n');
    writeFile(journalPath(), damaged);

    auto store = open();
    // Chunk 5 and entry 21 both come after the bad line, so reading must go on past it.
    EXPECT_EQ(store->entry(uuid(20))->text, QStringLiteral("chunk 5"));
    EXPECT_EQ(store->entry(uuid(21))->text, QStringLiteral("after"));
    const QStringList aside = QDir(dir).entryList({QStringLiteral("conversations.journal.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(dir + QLatin1Char('/') + aside.first()), damaged);
    // Taken before the settle, so that it holds what loading gave and can be compared with what is
    // then written.
    const ConversationStore::Entries loaded = store->entries();
    settle();
    EXPECT_EQ(entriesWithJournal(), jsonOf(loaded)) << "folded into the file at load";
    store.reset();
    EXPECT_EQ(open()->entries(), loaded);
}

TEST_F(ConversationStoreSavingTest, AQuitLeavesTheWholeHistoryInTheFileAndNoJournal)
{
    writeHistory();
    {
        auto store = open();
        for (int i = 1; i <= 5; ++i) {
            stream(*store, uuid(11), QStringLiteral("two, part %1").arg(i));
            settle();
        }
        // Not settled, so this change is still pending when the store is destroyed and only the
        // destructor can save it.
        stream(*store, uuid(11), QStringLiteral("two, the end"));
        ASSERT_TRUE(QFile::exists(journalPath()));
    }
    // The destructor only hands the write over. The flush lands it, and the journal goes once the
    // file holds everything.
    writer->flush(entriesPath);
    EXPECT_FALSE(QFile::exists(journalPath()));
    const QJsonArray file = readArray(entriesPath);
    ASSERT_EQ(file.size(), 3);
    EXPECT_EQ(file.at(1).toObject().value(QStringLiteral("text")).toString(), QStringLiteral("two, the end"));
}

} // namespace
} // namespace orvane::test
