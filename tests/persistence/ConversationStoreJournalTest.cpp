// A message of the user is in the file when append returns, through the journal beside
// conversations.json: what a kill leaves (the folder copied at that moment) loads with every
// acknowledged message, the journal goes once a save holds it, a torn last line is dropped
// and a corrupt journal is set aside without losing its readable lines.
#include "ConversationStoreTest.h"

#include "persistence/ConversationStoreJournal.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane::test {
namespace {

class ConversationStoreJournalTest : public ConversationStoreTest {
protected:
    ConversationEntry entryOf(const QUuid& id, ConversationEntry::Kind kind, const char* text) const
    {
        ConversationEntry entry;
        entry.id = id;
        entry.productID = productA;
        entry.chatID = chatA;
        entry.kind = kind;
        entry.at = utc("2025-03-01T11:00:00Z");
        entry.text = QString::fromUtf8(text);
        return entry;
    }
    ConversationEntry message(const QUuid& id, const char* text) const
    {
        return entryOf(id, ConversationEntry::Kind::User, text);
    }

    void writeHistory() const
    {
        writeChats({chatJson(chatA, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")});
        writeEntries({entryJson(uuid(10), productA, chatA, "user", "2025-03-01T10:00:00Z", QStringLiteral("one")),
                      entryJson(uuid(11), productA, chatA, "codex", "2025-03-01T10:01:00Z", QStringLiteral("two"))});
    }

    // The state folder as a kill at this moment leaves it: a copy, opened by a new store.
    std::unique_ptr<ConversationStore> openAfterKill()
    {
        killed = makeTempDir(QStringLiteral("killed"));
        for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
            QFile::copy(dir + QLatin1Char('/') + name, killed + QLatin1Char('/') + name);
        return std::make_unique<ConversationStore>(killed + QStringLiteral("/conversations.json"),
                                                   killed + QStringLiteral("/chats.json"), *writer,
                                                   [this] { return clock; });
    }

    static QList<QUuid> idsOf(const ConversationStore::Entries& entries)
    {
        QList<QUuid> ids;
        for (const ConversationEntry& entry : entries)
            ids.append(entry.id);
        return ids;
    }

    static QByteArray putLine(const QJsonObject& entry)
    {
        return *json::write(QJsonObject{{QStringLiteral("put"), entry}}) + '\n';
    }

    QString killed;
    const QUuid chatA = uuid(1);
};

TEST_F(ConversationStoreJournalTest, AMessageIsOnDiskWhenAppendReturnsWithoutWritingTheEntriesFile)
{
    writeHistory();
    const QByteArray stored = readFile(entriesPath);
    auto store = open();
    store->append(message(uuid(20), "first"));
    store->append(entryOf(uuid(21), ConversationEntry::Kind::Codex, "an answer, left to the coalescing window"));
    store->append(message(uuid(22), "second"));
    EXPECT_EQ(readFile(entriesPath), stored) << "the entries file waits for its coalesced save";

    const auto afterKill = openAfterKill();
    EXPECT_EQ(idsOf(afterKill->entries()), (QList<QUuid>{uuid(10), uuid(11), uuid(20), uuid(21), uuid(22)}))
        << "every change before a message goes into the journal with it";
    EXPECT_EQ(afterKill->entry(uuid(22))->text, QStringLiteral("second"));

    settle();
    EXPECT_EQ(idsOf(store->entries()), (QList<QUuid>{uuid(10), uuid(11), uuid(20), uuid(21), uuid(22)}));
    EXPECT_EQ(entriesWithJournal().size(), 5);
    EXPECT_EQ(readFile(entriesPath), stored) << "the window's save goes into the journal as well";
}

// The journal holds the changes before a message as well: a message sent again after the
// failed one was taken back must not come back beside it after a kill.
TEST_F(ConversationStoreJournalTest, ChangesBeforeAMessageAreKeptWithItInStoredOrder)
{
    writeHistory();
    auto store = open();
    store->removeEntry(uuid(10));
    store->hideEntry(uuid(11));
    store->append(message(uuid(20), "again"));
    settle();
    store->setDelivery(uuid(20), ConversationEntry::Delivery::Failed);
    store->append(message(uuid(21), "and again"));

    const auto afterKill = openAfterKill();
    EXPECT_EQ(idsOf(afterKill->entries()), (QList<QUuid>{uuid(11), uuid(20), uuid(21)}));
    EXPECT_EQ(afterKill->entry(uuid(11))->hiddenNotice, true);
    EXPECT_EQ(afterKill->entry(uuid(20))->delivery, ConversationEntry::Delivery::Failed)
        << "a change made after a landed save is journaled with the next message";
}

// A kill at the worst moment: the journal was replayed but the save that holds it never
// landed. Replayed again, by id, it changes nothing twice.
TEST_F(ConversationStoreJournalTest, TheJournalReplaysByIdOverTheEntriesFile)
{
    writeHistory();
    QJsonObject changed = entryJson(uuid(11), productA, chatA, "codex", "2025-03-01T10:01:00Z", QStringLiteral("edited"));
    writeFile(journalPath(),
              putLine(entryJson(uuid(20), productA, chatA, "user", "2025-03-01T11:00:00Z", QStringLiteral("new")))
                  + putLine(changed) + *json::write(QJsonObject{{QStringLiteral("removed"), json::uuidText(uuid(10))}})
                  + "\n" + putLine(entryJson(uuid(20), productA, chatA, "user", "2025-03-01T11:00:00Z",
                                             QStringLiteral("new, edited"))));
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        // The first launch's save never lands: its writer goes with it, unflushed.
        auto scratch = std::make_unique<CoalescedWrites>(std::make_unique<ManualScheduler>());
        auto store = std::make_unique<ConversationStore>(entriesPath, chatsPath, launch == 1 ? *scratch : *writer,
                                                         [this] { return clock; });
        EXPECT_EQ(idsOf(store->entries()), (QList<QUuid>{uuid(11), uuid(20)}));
        EXPECT_EQ(store->entry(uuid(11))->text, QStringLiteral("edited"));
        EXPECT_EQ(store->entry(uuid(20))->text, QStringLiteral("new, edited"));
        EXPECT_EQ(store->entriesLoadStatus(), LoadStatus::Loaded);
        if (launch == 2) {
            settle();
            EXPECT_EQ(entriesOnDisk().size(), 2);
            EXPECT_FALSE(QFileInfo::exists(journalPath()));
        }
    }
}

TEST_F(ConversationStoreJournalTest, ATornLastLineIsDroppedAndACorruptJournalIsSetAsideWithItsReadableLinesKept)
{
    const QByteArray good
        = putLine(entryJson(uuid(20), productA, chatA, "user", "2025-03-01T11:00:00Z", QStringLiteral("kept")));
    struct Case {
        const char* name;
        QByteArray journal;
        bool setAside;
    };
    const std::vector<Case> cases{
        {"a torn last line", good + "{\"put\":{\"id\":\"00000000-00", false},
        // No write of the journal is that long: it came from elsewhere, and is kept.
        {"an unfinished last line longer than any write", good + QByteArray(ConversationStoreJournal::kLongestAppend + 1, ' '),
         true},
        {"a line that is not JSON", "garbage\n" + good, true},
        {"a line that is neither a put nor a removal", "{\"moved\":1}\n" + good, true},
        {"a put of an entry that does not decode", "{\"put\":\"not an entry\"}\n" + good, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dir + QLatin1Char('/') + name);
        writeHistory();
        writeEntries({entryJson(uuid(10), productA, chatA, "task", "2025-03-01T10:00:00Z", QStringLiteral("stale task"),
                                {{QStringLiteral("taskID"), json::uuidText(uuid(99))}})});
        writeFile(journalPath(), c.journal);
        writeFile(journalPath() + QStringLiteral(".Xy12Ab"), "a rewrite a kill cut short");

        auto store = open();
        EXPECT_FALSE(QFileInfo::exists(journalPath() + QStringLiteral(".Xy12Ab")));
        EXPECT_EQ(idsOf(store->entries()), (QList<QUuid>{uuid(10), uuid(20)}));
        EXPECT_EQ(readFile(journalPath()), good) << "what could be read stays on disk";
        const QStringList aside = QDir(dir).entryList({QStringLiteral("conversations.journal.corrupt-*")}, QDir::Files);
        if (c.setAside) {
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(readFile(dir + QLatin1Char('/') + aside.first()), c.journal);
            EXPECT_EQ(store->dropStaleTaskEntries(QSet<QUuid>{}), 0) << "repairs wait until the copy is seen";
            store->acknowledgeSetAside();
            store = open();
        } else {
            EXPECT_TRUE(aside.isEmpty());
        }
        EXPECT_EQ(store->dropStaleTaskEntries(QSet<QUuid>{}), 1);
        store.reset();
        writer->flushAll();
    }
}

// Where the journal cannot be written, the message is written with the whole entries file.
TEST_F(ConversationStoreJournalTest, AMessageTheJournalCannotTakeIsWrittenWithTheEntriesFile)
{
    writeHistory();
    ASSERT_EQ(::mkfifo(QFile::encodeName(journalPath()).constData(), 0600), 0);
    auto store = open();
    store->append(message(uuid(20), "no journal"));
    EXPECT_EQ(entriesOnDisk().size(), 3);
    EXPECT_FALSE(QFileInfo(journalPath()).isFile()) << "what is there is left alone";
    EXPECT_TRUE(QFileInfo(journalPath()).exists());
}

// A message longer than the journal takes at once is written with the whole entries file, so
// a kill right after it loses nothing.
TEST_F(ConversationStoreJournalTest, AMessageLongerThanTheJournalTakesIsWrittenWithTheEntriesFile)
{
    writeHistory();
    auto store = open();
    // The chat is named after its first message already.
    store->append(message(uuid(19), "first"));
    const QByteArray text(ConversationStoreJournal::kLongestAppend, 'x');
    store->append(message(uuid(20), text.constData()));
    EXPECT_FALSE(QFileInfo::exists(journalPath()));
    auto reopened = openAfterKill();
    EXPECT_EQ(idsOf(reopened->entries()), (QList<QUuid>{uuid(10), uuid(11), uuid(19), uuid(20)}));
    EXPECT_EQ(reopened->entries().back().text.size(), text.size());
}

// A save lands for the lines its snapshot held; lines written after that stay, also when a
// later save lands first or the journal was cut before.
TEST_F(ConversationStoreJournalTest, ALandedSaveCutsOnlyTheLinesBeforeItsSnapshot)
{
    ConversationStoreJournal journal(journalPath());
    (void)journal.open(clock);
    const QByteArray a = ConversationStoreJournal::removedLine(uuid(1));
    const QByteArray b = ConversationStoreJournal::removedLine(uuid(2));
    const QByteArray c = ConversationStoreJournal::removedLine(uuid(3));
    ASSERT_TRUE(journal.append(a));
    const quint64 afterA = journal.end();
    ASSERT_TRUE(journal.append(b));
    const quint64 afterB = journal.end();
    journal.landed(afterA, 4);
    EXPECT_EQ(readFile(journalPath()), b);
    ASSERT_TRUE(journal.append(c));
    journal.landed(afterA, 3);
    EXPECT_EQ(readFile(journalPath()), b + c) << "an older save cuts nothing more";
    EXPECT_EQ(journal.landedChange(), 4u);
    journal.landed(afterB, 5);
    EXPECT_EQ(readFile(journalPath()), c);
    journal.landed(journal.end(), 6);
    EXPECT_FALSE(QFileInfo::exists(journalPath()));
    ASSERT_TRUE(journal.append(a));
    EXPECT_EQ(readFile(journalPath()), a);

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(journalPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A flush the disk holds up: until it lets go, what a test asks of the journal must not wait.
class HeldSync {
public:
    ConversationStoreJournal::Sync sync()
    {
        return [this](int fd) {
            std::unique_lock guard(m_lock);
            m_threads.push_back(std::this_thread::get_id());
            m_entered.notify_all();
            m_released.wait(guard, [&] { return m_open; });
            ++m_flushed;
            return ::fdatasync(fd);
        };
    }
    void waitEntered()
    {
        std::unique_lock guard(m_lock);
        m_entered.wait(guard, [&] { return !m_threads.empty(); });
    }
    void release()
    {
        std::lock_guard guard(m_lock);
        m_open = true;
        m_released.notify_all();
    }
    int flushed()
    {
        std::lock_guard guard(m_lock);
        return m_flushed;
    }
    std::vector<std::thread::id> threads()
    {
        std::lock_guard guard(m_lock);
        return m_threads;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_entered;
    std::condition_variable m_released;
    std::vector<std::thread::id> m_threads;
    bool m_open = false;
    int m_flushed = 0;
};

int openFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

// The flush to the disk is the slow part of an append and runs on the journal's own thread:
// the lines are in the file, in order, when append returns, so a kill from then on loses
// none of them, and finishing waits for every flush.
TEST_F(ConversationStoreJournalTest, AppendsAreInTheFileAtOnceAndFlushedInOrderOffTheCallersThread)
{
    const int filesBefore = openFiles();
    HeldSync held;
    std::vector<QByteArray> lines;
    {
        ConversationStoreJournal journal(journalPath(), held.sync());
        (void)journal.open(clock);
        for (int n = 1; n <= 3; ++n) {
            lines.push_back(ConversationStoreJournal::putLine(message(uuid(20 + n), "words")));
            ASSERT_TRUE(journal.append(lines.back())) << "an append does not wait for the flush before it";
        }
        held.waitEntered();
        EXPECT_EQ(held.flushed(), 0);
        EXPECT_EQ(readFile(journalPath()), lines[0] + lines[1] + lines[2]);

        // What a kill leaves now: the file as it is, read by the next launch.
        const QString copy = makeTempDir(QStringLiteral("killed")) + QStringLiteral("/conversations.journal");
        ASSERT_TRUE(QFile::copy(journalPath(), copy));
        ConversationStoreJournal next(copy);
        const ConversationStoreJournal::Opening opened = next.open(clock);
        ASSERT_EQ(opened.records.size(), 3u);
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(opened.records[std::size_t(n)].id, uuid(21 + n));

        std::thread releaser([&] { held.release(); });
        journal.finishSyncs();
        EXPECT_EQ(held.flushed(), 3) << "finishing waits for every flush handed over";
        releaser.join();
        for (const std::thread::id& thread : held.threads())
            EXPECT_NE(thread, std::this_thread::get_id());
    }
    EXPECT_EQ(openFiles(), filesBefore) << "each flushed file is closed";
}

// A flush that fails is told, so the store writes the entries another way; appends go on.
TEST_F(ConversationStoreJournalTest, AFailedFlushIsToldAndLaterAppendsStillGoIn)
{
    std::atomic<int> failures = 0;
    std::atomic<bool> failing = true;
    ConversationStoreJournal journal(journalPath(), [&](int fd) {
        if (!failing)
            return ::fdatasync(fd);
        errno = EIO;
        return -1;
    });
    (void)journal.open(clock);
    journal.setSyncFailed([&] { ++failures; });
    const QByteArray a = ConversationStoreJournal::removedLine(uuid(1));
    const QByteArray b = ConversationStoreJournal::removedLine(uuid(2));
    ASSERT_TRUE(journal.append(a));
    journal.finishSyncs();
    EXPECT_EQ(failures, 1);
    failing = false;
    ASSERT_TRUE(journal.append(b));
    journal.finishSyncs();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(readFile(journalPath()), a + b);
}

// A store that goes leaves everything in conversations.json, also what its journal was still
// flushing: the next launch reads it without the journal.
TEST_F(ConversationStoreJournalTest, AQuitWhileFlushesAreUnderWayLosesNothing)
{
    writeHistory();
    {
        auto store = open();
        for (int n = 0; n < 5; ++n)
            store->append(message(uuid(30 + n), "quick"));
    }
    EXPECT_FALSE(QFileInfo::exists(journalPath()));
    auto reopened = open();
    EXPECT_EQ(idsOf(reopened->entries()),
              (QList<QUuid>{uuid(10), uuid(11), uuid(30), uuid(31), uuid(32), uuid(33), uuid(34)}));
}

} // namespace
} // namespace orvane::test
