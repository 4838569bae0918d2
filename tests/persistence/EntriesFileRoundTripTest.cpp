#include "ConversationStoreTest.h"

#include <QFile>

#include <algorithm>

namespace orvane::test {
namespace {

// The fixture is an entries file as the store writes it: answers and messages folded from a
// real Claude Code transcript, and entries with every rarer field, unknown keys, unreadable
// values, blocks, artifacts and attachments, and one unreadable entry.
QString fixture(const char* name)
{
    return qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/persistence/fixtures/")
           + QString::fromLatin1(name);
}

class EntriesFileRoundTripTest : public ConversationStoreTest {};

TEST_F(EntriesFileRoundTripTest, AStoredFileIsWrittenBackByteForByte)
{
    const QByteArray stored = readFile(fixture("conversations.json"));
    ASSERT_FALSE(stored.isEmpty());
    writeFile(entriesPath, stored);
    writeFile(chatsPath, readFile(fixture("chats.json")));
    leaveJournalLine();

    auto store = open();
    ASSERT_EQ(store->entriesLoadStatus(), LoadStatus::Loaded);
    ASSERT_EQ(store->entryCount(), 18);
    // Written anew (the journal folded into it), not left in place.
    ASSERT_TRUE(QFile::remove(entriesPath));
    settle();
    writer->flushAll();

    const QByteArray written = readFile(entriesPath);
    EXPECT_EQ(written.size(), stored.size());
    const auto at = std::mismatch(written.begin(), written.end(), stored.begin(), stored.end()).first - written.begin();
    EXPECT_TRUE(written == stored) << "first difference at byte " << at << ":\n written: "
                                   << written.mid(at - 60, 120).toStdString()
                                   << "\n stored:  " << stored.mid(at - 60, 120).toStdString();
}

} // namespace
} // namespace orvane::test
