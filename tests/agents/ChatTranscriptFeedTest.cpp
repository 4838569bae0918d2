#include "agents/ChatTranscriptFeed.h"

#include "TranscriptLines.h"
#include "engine/files/ChatReportRequest.h"
#include "model/common/Json.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
namespace {

using namespace transcript;
using Feed = ChatTranscriptFeed;
using Persist = ConversationStore::Persist;

const QString kFeedSession = QStringLiteral("sess-1");

// A chat with a session binding in a store on temporary files; the store's writer only
// moves when the test lets its coalescing window close, and both clocks are the test's.
class ChatTranscriptFeedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<ManualScheduler>();
        scheduler = owned.get();
        writer = std::make_unique<CoalescedWrites>(std::move(owned));
        dir = makeTempDir(QStringLiteral("feed"));
        store = std::make_unique<ConversationStore>(dir + QStringLiteral("/conversations.json"),
                                                    dir + QStringLiteral("/chats.json"), *writer,
                                                    [this] { return clock; });
        chatID = store->createChat(productID).id;
        ChatSessionBinding binding;
        binding.projectPath = QStringLiteral("/app");
        binding.claudeSessionID = kFeedSession;
        store->setSession(binding, chatID);
        path = dir + QStringLiteral("/sess-1.jsonl");
    }

    std::unique_ptr<Feed> makeFeed()
    {
        return std::make_unique<Feed>(chatID, productID, kFeedSession, path, *store, [this] { return clock; });
    }

    // One pump step, waited for.
    static void tickAndWait(Feed& feed)
    {
        feed.tick();
        ASSERT_TRUE(waitFor([&] { return !feed.isFolding(); }));
    }

    void append(const QStringList& lines) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        for (const QString& line : lines)
            file.write(line.toUtf8() + '\n');
    }

    [[nodiscard]] QUuid idOf(const QString& key) const { return Feed::entryID(chatID, kFeedSession, key); }
    [[nodiscard]] std::optional<ConversationEntry> entryOf(const QString& key) const { return store->entry(idOf(key)); }
    [[nodiscard]] ChatSessionBinding binding() const { return *store->chat(chatID)->session; }

    [[nodiscard]] std::vector<ConversationEntry> feedEntries() const
    {
        std::vector<ConversationEntry> out;
        for (const ConversationEntry& e : store->entriesInChat(chatID)) {
            if (e.kind == ConversationEntry::Kind::Foreman)
                out.push_back(e);
        }
        return out;
    }

    [[nodiscard]] QJsonArray entriesOnDisk() const
    {
        return json::parse(readFile(dir + QStringLiteral("/conversations.json"))).value_or(QJsonValue()).toArray();
    }
    // As a restart would read it: the journal beside the file holds a message at once.
    [[nodiscard]] QString textOnDisk(const QUuid& id) const
    {
        for (const QJsonValue& v : storedEntries(dir + QStringLiteral("/conversations.json"))) {
            if (v[QStringLiteral("id")].toString() == json::uuidText(id))
                return v[QStringLiteral("text")].toString();
        }
        return QStringLiteral("<missing>");
    }
    void settle() { scheduler->advance(ConversationStore::kEntriesSaveDelay); }

    // An entry made by hand under the id of a turn key, as an earlier feed would have left it.
    void plantEntry(const QString& key)
    {
        ConversationEntry e;
        e.id = idOf(key);
        e.productID = productID;
        e.chatID = chatID;
        e.kind = ConversationEntry::Kind::Foreman;
        e.at = clock;
        e.text = key;
        store->append(e);
    }

    ManualScheduler* scheduler = nullptr;
    std::unique_ptr<CoalescedWrites> writer;
    std::unique_ptr<ConversationStore> store;
    QString dir;
    QString path;
    QDateTime clock = at("2025-06-01T12:00:00.000Z");
    const QUuid productID = QUuid(QStringLiteral("00000000-0000-0000-0000-00000000000A"));
    QUuid chatID;
};

TEST(ChatTranscriptFeedIdTest, EntryIDsAreNameBasedOnChatSessionAndKey)
{
    const QUuid chat(QStringLiteral("00000000-0000-0000-0000-0000000000c1"));
    // SHA-256 of "orvane.chat-feed:00000000-0000-0000-0000-0000000000C1:sess-1:p1#2", first
    // 16 bytes, version 5 and the RFC 4122 variant.
    EXPECT_EQ(Feed::entryID(chat, QStringLiteral("sess-1"), QStringLiteral("p1#2")),
              QUuid(QStringLiteral("EF1BA3E4-7087-549D-81DD-034E9EAE5EBD")));
    EXPECT_EQ(Feed::entryID(chat, QStringLiteral("sess-1"), QStringLiteral("p1")),
              Feed::entryID(chat, QStringLiteral("sess-1"), QStringLiteral("p1")));
    EXPECT_NE(Feed::entryID(chat, QStringLiteral("sess-2"), QStringLiteral("p1")),
              Feed::entryID(chat, QStringLiteral("sess-1"), QStringLiteral("p1")));
    EXPECT_NE(Feed::entryID(chat, QStringLiteral("sess-1"), QStringLiteral("p1#1")),
              Feed::entryID(chat, QStringLiteral("sess-1"), QStringLiteral("p1")));
}

TEST(ChatTranscriptFeedIdTest, TranscriptsLiveInClaudeCodesConfigurationFolder)
{
    const QByteArray saved = qgetenv("CLAUDE_CONFIG_DIR");
    qunsetenv("CLAUDE_CONFIG_DIR");
    EXPECT_EQ(Feed::transcriptPath(QStringLiteral("/srv/my app"), QStringLiteral("abc-1")),
              QDir::homePath() + QStringLiteral("/.claude/projects/-srv-my-app/abc-1.jsonl"));
    qputenv("CLAUDE_CONFIG_DIR", "/opt/claude-config");
    EXPECT_EQ(Feed::transcriptPath(QStringLiteral("/srv/app"), QStringLiteral("abc-1")),
              QStringLiteral("/opt/claude-config/projects/-srv-app/abc-1.jsonl"));
    qputenv("CLAUDE_CONFIG_DIR", "");
    EXPECT_EQ(Feed::transcriptPath(QStringLiteral("/srv/app"), QStringLiteral("abc-1")),
              QDir::homePath() + QStringLiteral("/.claude/projects/-srv-app/abc-1.jsonl"));
    // Session ids come from engine files: only one plain file-name component.
    for (const char* bad : {"../../.ssh/id_rsa", "a/b", "..", ".", "", "a b", "x\n"})
        EXPECT_EQ(Feed::transcriptPath(QStringLiteral("/srv/app"), QString::fromLatin1(bad)), std::nullopt) << bad;
    EXPECT_EQ(Feed::transcriptPath(QString(), QStringLiteral("abc")), std::nullopt);
    if (saved.isNull())
        qunsetenv("CLAUDE_CONFIG_DIR");
    else
        qputenv("CLAUDE_CONFIG_DIR", saved);
}

TEST_F(ChatTranscriptFeedTest, TurnsBecomeEntriesWithTheirSegments)
{
    ASSERT_TRUE(QFile::copy(agentFixture("transcript-session.jsonl"), path));
    auto feed = makeFeed();
    tickAndWait(*feed);

    const QString p3 = QStringLiteral("2025-06-01T10:07:00.000Z:sess-1");
    const std::vector<ConversationEntry> entries = feedEntries();
    ASSERT_EQ(entries.size(), 5u);
    const auto p1 = entryOf(QStringLiteral("p1"));
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->at, at("2025-06-01T10:00:00.001Z"));
    EXPECT_EQ(p1->productID, productID);
    EXPECT_EQ(p1->tone, ConversationEntry::Tone::Neutral);
    EXPECT_EQ(p1->text, QStringLiteral("Looking at the login form.\n\nFixed: the token was read before it was set."));
    EXPECT_EQ(p1->turnFinished, true);
    EXPECT_EQ(p1->turnEndedAt, at("2025-06-01T10:00:20.000Z"));
    ASSERT_EQ(p1->blocks.size(), 3u);
    EXPECT_EQ(p1->blocks[1].activity->verbKey, QStringLiteral("reads %@"));
    EXPECT_EQ(p1->blocks[1].activity->object, QStringLiteral("login.js"));

    const auto second = entryOf(QStringLiteral("p1#1"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->at, at("2025-06-01T10:00:30.001Z"));
    EXPECT_EQ(second->text, QStringLiteral("Also added a test."));
    // The question's segment shows its tool call only.
    EXPECT_EQ(entryOf(QStringLiteral("p2"))->text, QString());
    // It ended when the answer to its question came back.
    EXPECT_EQ(entryOf(QStringLiteral("p2"))->turnFinished, true);
    EXPECT_EQ(entryOf(QStringLiteral("p2"))->turnEndedAt, at("2025-06-01T10:06:00.000Z"));
    EXPECT_TRUE(entryOf(QStringLiteral("p2#1")));
    EXPECT_TRUE(entryOf(p3));

    EXPECT_EQ(binding().lastCompletedTurnKey, p3);
    EXPECT_EQ(binding().outcomeAt, at("2025-06-01T10:07:05.000Z"));

    // Flushing again changes nothing.
    int changes = 0;
    QObject::connect(store.get(), &ConversationStore::chatEntriesChanged, [&] { ++changes; });
    feed->flush(Persist::Yes);
    EXPECT_EQ(changes, 0);
}

// Whatever the cuts between reads, and however many ticks pass, the same entries come out.
TEST_F(ChatTranscriptFeedTest, AGrowingTranscriptKeepsItsEntryIdentities)
{
    const QByteArray whole = readFile(agentFixture("transcript-session.jsonl"));
    writeFile(path, QByteArray());
    auto feed = makeFeed();
    QSet<QUuid> seen;
    for (qsizetype at = 0, step = 1; at < whole.size(); at += step, step = step * 3 % 997 + 1) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(whole.mid(at, step));
        file.close();
        tickAndWait(*feed);
        for (const ConversationEntry& e : feedEntries())
            seen.insert(e.id);
    }
    const std::vector<ConversationEntry> grown = feedEntries();
    ASSERT_EQ(grown.size(), 5u);
    // No entry ever appeared under an id the final reading does not have.
    EXPECT_EQ(seen.size(), 5);

    // A second feed reading the whole file at once lands on the very same entries.
    feed->stop();
    auto fresh = makeFeed();
    int changes = 0;
    QObject::connect(store.get(), &ConversationStore::chatEntriesChanged, [&] { ++changes; });
    tickAndWait(*fresh);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(feedEntries(), grown);
}

TEST_F(ChatTranscriptFeedTest, ARewrittenTranscriptUpdatesTheSameEntriesAndDropsLostSegments)
{
    const QString p1 = prompt(QStringLiteral("p1"), QStringLiteral("go"), QStringLiteral("2025-06-01T10:00:00Z"));
    const QString end1 = say(QStringLiteral("m1"), QStringLiteral("one"), QStringLiteral("2025-06-01T10:00:01Z"), QStringLiteral("end_turn"));
    append({p1, end1, say(QStringLiteral("m2"), QStringLiteral("two"), QStringLiteral("2025-06-01T10:00:02Z"), QStringLiteral("end_turn")),
            say(QStringLiteral("m3"), QStringLiteral("three"), QStringLiteral("2025-06-01T10:00:03Z"))});
    auto feed = makeFeed();
    tickAndWait(*feed);
    ASSERT_TRUE(entryOf(QStringLiteral("p1#2")));
    const QUuid firstID = idOf(QStringLiteral("p1"));

    // Entries of later segments left behind by an earlier reading, with gaps of one and
    // two missing segments; the search stops after three misses in a row.
    for (const char* key : {"p1#4", "p1#6", "p1#9", "p1#13"})
        plantEntry(QString::fromLatin1(key));

    // Rewritten shorter, with the first answer changed.
    writeFile(path, (p1 + QLatin1Char('\n')
                     + say(QStringLiteral("m1"), QStringLiteral("one, again"), QStringLiteral("2025-06-01T10:00:01Z"), QStringLiteral("end_turn"))
                     + QLatin1Char('\n'))
                        .toUtf8());
    tickAndWait(*feed);
    EXPECT_EQ(entryOf(QStringLiteral("p1"))->id, firstID);
    EXPECT_EQ(entryOf(QStringLiteral("p1"))->text, QStringLiteral("one, again"));
    for (const char* gone : {"p1#1", "p1#2", "p1#4", "p1#6", "p1#9"})
        EXPECT_FALSE(entryOf(QString::fromLatin1(gone))) << gone;
    EXPECT_TRUE(entryOf(QStringLiteral("p1#13")));
}

TEST_F(ChatTranscriptFeedTest, ATurnGetsItsEntryOnceItShowsSomething)
{
    append({prompt(QStringLiteral("p1"), QStringLiteral("go"), QStringLiteral("2025-06-01T10:00:00Z")),
            say(QStringLiteral("m1"), QStringLiteral(" \n "), QStringLiteral("2025-06-01T10:00:01Z"))});
    auto feed = makeFeed();
    tickAndWait(*feed);
    EXPECT_TRUE(feedEntries().empty());

    append({say(QStringLiteral("m1"), QStringLiteral("Now text."), QStringLiteral("2025-06-01T10:00:02Z"))});
    tickAndWait(*feed);
    ASSERT_TRUE(entryOf(QStringLiteral("p1")));
    EXPECT_EQ(entryOf(QStringLiteral("p1"))->blocks.size(), 1u);

    // Removed by someone else: made again by the next flush of its turn.
    store->removeEntry(idOf(QStringLiteral("p1")));
    feed->flush(Persist::No);
    EXPECT_EQ(entryOf(QStringLiteral("p1"))->text, QStringLiteral("Now text."));
}

TEST_F(ChatTranscriptFeedTest, ABareReportKeyMovesToTheLastSegmentOncePerFeed)
{
    store->updateSession(chatID, [](ChatSessionBinding& b) { b.lastReportedTurnKey = QStringLiteral("p1"); });
    append({prompt(QStringLiteral("p1"), QStringLiteral("go"), QStringLiteral("2025-06-01T10:00:00Z")),
            say(QStringLiteral("m1"), QStringLiteral("a"), QStringLiteral("2025-06-01T10:00:01Z"), QStringLiteral("end_turn")),
            say(QStringLiteral("m2"), QStringLiteral("b"), QStringLiteral("2025-06-01T10:00:02Z"), QStringLiteral("end_turn")),
            say(QStringLiteral("m3"), QStringLiteral("c"), QStringLiteral("2025-06-01T10:00:03Z"), QStringLiteral("end_turn"))});
    auto feed = makeFeed();
    tickAndWait(*feed);
    EXPECT_EQ(binding().lastReportedTurnKey, QStringLiteral("p1#2"));
    // The completion of p1#2 is then already reported.
    EXPECT_EQ(binding().lastCompletedTurnKey, QStringLiteral("p1#2"));
    EXPECT_EQ(binding().outcomeAt, std::nullopt);

    store->updateSession(chatID, [](ChatSessionBinding& b) { b.lastReportedTurnKey = QStringLiteral("p1"); });
    feed->flush(Persist::No);
    EXPECT_EQ(binding().lastReportedTurnKey, QStringLiteral("p1"));

    // A key that already names a segment is left alone by a new feed too.
    store->updateSession(chatID, [](ChatSessionBinding& b) { b.lastReportedTurnKey = QStringLiteral("p1#1"); });
    auto another = makeFeed();
    tickAndWait(*another);
    EXPECT_EQ(binding().lastReportedTurnKey, QStringLiteral("p1#1"));
}

TEST_F(ChatTranscriptFeedTest, StreamingContentIsSavedAtMostEveryTwentySeconds)
{
    append({prompt(QStringLiteral("p1"), QStringLiteral("go"), QStringLiteral("2025-06-01T10:00:00Z")),
            say(QStringLiteral("m1"), QStringLiteral("a"), QStringLiteral("2025-06-01T10:00:01Z"))});
    auto feed = makeFeed();
    tickAndWait(*feed);
    settle();
    const QUuid id = idOf(QStringLiteral("p1"));
    EXPECT_EQ(textOnDisk(id), QStringLiteral("a"));

    clock = clock.addSecs(20);
    append({say(QStringLiteral("m1"), QStringLiteral("b"), QStringLiteral("2025-06-01T10:00:02Z"))});
    tickAndWait(*feed);
    settle();
    EXPECT_EQ(entryOf(QStringLiteral("p1"))->text, QStringLiteral("a\n\nb"));
    EXPECT_EQ(textOnDisk(id), QStringLiteral("a"));

    // Same content with saving asked for: nothing to save.
    feed->flush(Persist::Yes);
    settle();
    EXPECT_EQ(textOnDisk(id), QStringLiteral("a"));
    // Any other save of the file carries it.
    store->saveEntries();
    settle();
    EXPECT_EQ(textOnDisk(id), QStringLiteral("a\n\nb"));

    clock = clock.addSecs(1);
    append({say(QStringLiteral("m1"), QStringLiteral("c"), QStringLiteral("2025-06-01T10:00:03Z"))});
    tickAndWait(*feed);
    settle();
    EXPECT_EQ(textOnDisk(id), QStringLiteral("a\n\nb\n\nc"));
}

TEST_F(ChatTranscriptFeedTest, StopDiscardsAReadInFlight)
{
    append({prompt(QStringLiteral("p1"), QStringLiteral("go"), QStringLiteral("2025-06-01T10:00:00Z")),
            say(QStringLiteral("m1"), QStringLiteral("a"), QStringLiteral("2025-06-01T10:00:01Z"))});
    auto feed = makeFeed();
    feed->tick();
    ASSERT_TRUE(feed->isFolding());
    feed->stop();
    ASSERT_TRUE(waitFor([&] { return !feed->isFolding(); }));
    EXPECT_EQ(feed->reading().offset, 0u);
    EXPECT_TRUE(feedEntries().empty());
    EXPECT_TRUE(feed->isStopped());
    // A stopped feed reads no more.
    feed->tick();
    EXPECT_FALSE(feed->isFolding());
    feed->start();
    EXPECT_FALSE(feed->isPumping());
}

TEST_F(ChatTranscriptFeedTest, ThePumpFollowsTheFileUntilStopped)
{
    append({prompt(QStringLiteral("p1"), QStringLiteral("go"), QStringLiteral("2025-06-01T10:00:00Z")),
            say(QStringLiteral("m1"), QStringLiteral("first"), QStringLiteral("2025-06-01T10:00:01Z"))});
    auto feed = makeFeed();
    feed->start();
    EXPECT_TRUE(feed->isFolding());
    ASSERT_TRUE(waitFor([&] { return entryOf(QStringLiteral("p1")).has_value(); }));
    append({say(QStringLiteral("m1"), QStringLiteral("second"), QStringLiteral("2025-06-01T10:00:02Z"))});
    ASSERT_TRUE(waitFor([&] { return entryOf(QStringLiteral("p1"))->text == QStringLiteral("first\n\nsecond"); }));
    feed->stop();
    EXPECT_FALSE(feed->isPumping());
    ASSERT_TRUE(waitFor([&] { return !feed->isFolding(); }));
    append({say(QStringLiteral("m1"), QStringLiteral("third"), QStringLiteral("2025-06-01T10:00:03Z"))});
    // The pump is not rearmed, and a step that still comes (a timer already due) reads nothing.
    EXPECT_FALSE(feed->isPumping());
    feed->tick();
    EXPECT_FALSE(feed->isFolding());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(entryOf(QStringLiteral("p1"))->text, QStringLiteral("first\n\nsecond"));
}

// The application stops a feed whose transcript went missing; a new feed for the file
// that comes back reads it from the start onto the entries made before.
TEST_F(ChatTranscriptFeedTest, AReturningTranscriptUpdatesTheEntriesMadeBefore)
{
    const QStringList lines{prompt(QStringLiteral("p1"), QStringLiteral("go"), QStringLiteral("2025-06-01T10:00:00Z")),
                            say(QStringLiteral("m1"), QStringLiteral("a"), QStringLiteral("2025-06-01T10:00:01Z"))};
    append(lines);
    auto feed = makeFeed();
    tickAndWait(*feed);
    feed->stop();
    ASSERT_TRUE(QFile::remove(path));

    append(lines + QStringList{say(QStringLiteral("m1"), QStringLiteral("b"), QStringLiteral("2025-06-01T10:00:02Z"))});
    auto again = makeFeed();
    tickAndWait(*again);
    ASSERT_EQ(feedEntries().size(), 1u);
    EXPECT_EQ(entryOf(QStringLiteral("p1"))->text, QStringLiteral("a\n\nb"));
}

// A message the application lost after it reached the agent comes back from the transcript
// above its answer; a message the chat holds is never given a second time, also when the
// prompt carries it with a note before it, and one message stands for one prompt only.
TEST_F(ChatTranscriptFeedTest, APromptTheChatLacksIsGivenBackAboveItsAnswer)
{
    const auto said = [this](int n, const QString& text, const char* time) {
        ConversationEntry e;
        e.id = QUuid(QStringLiteral("00000000-0000-0000-0000-0000000001%1").arg(n, 2, 10, QLatin1Char('0')));
        e.productID = productID;
        e.chatID = chatID;
        e.kind = ConversationEntry::Kind::User;
        e.at = at(time);
        e.text = text;
        store->append(e);
    };
    said(1, QStringLiteral("Fix the login form"), "2025-06-01T09:59:59Z");
    said(2, QStringLiteral("Add a test"), "2025-06-01T10:00:59Z");
    said(3, QStringLiteral("ok"), "2025-06-01T10:01:59Z");
    const QString relay = QStringLiteral(
        "[ORVANE] The app asks for a report on the work already done in this conversation — only the report: do not "
        "change the product and do not start a new audit. The full contract is in:\n/app/artifacts/.requests/r/"
        "REPORT-REQUEST.md\nWrite the page.");
    ASSERT_TRUE(ChatReportRequest::isRelayMessage(relay));
    // One prompt a minute, each answered a second later; p7 has no answer yet, so there is
    // nothing to put a question above.
    struct Turn {
        const char* key;
        QString words;
        const char* answer;
    };
    const Turn turns[] = {
        {"p1", QStringLiteral("Fix the login form"), "a1"},
        {"p2", QStringLiteral("The chat now works in /srv/other.\n\nAdd a test"), "a2"},
        {"p3", QStringLiteral("ok"), "a3"},
        {"p4", QStringLiteral("ok"), "a4"},
        {"p5", QStringLiteral("Lost after the send\r\nsecond line "), "a5"},
        {"p6", relay, "a6"},
        {"p7", QStringLiteral("still typing"), nullptr},
    };
    const auto stamp = [](int minute, int second) {
        const QLatin1Char zero('0');
        return QStringLiteral("2025-06-01T10:%1:%2Z").arg(minute, 2, 10, zero).arg(second, 2, 10, zero);
    };
    QStringList lines;
    int minute = 0;
    for (const Turn& t : turns) {
        lines.append(prompt(QString::fromLatin1(t.key), t.words, stamp(minute, 0)));
        if (t.answer)
            lines.append(say(QStringLiteral("m") + QString::fromLatin1(t.key), QString::fromLatin1(t.answer),
                             stamp(minute, 1), QStringLiteral("end_turn")));
        ++minute;
    }
    append(lines);

    const auto conversation = [this] {
        QStringList shown;
        for (const ConversationEntry& e : store->entriesInChat(chatID)) {
            const bool user = e.kind == ConversationEntry::Kind::User;
            shown.append((user ? QStringLiteral("user: ") : QStringLiteral("agent: ")) + e.text);
        }
        return shown;
    };
    const QStringList expected{
        QStringLiteral("user: Fix the login form"), QStringLiteral("agent: a1"),
        QStringLiteral("user: Add a test"),         QStringLiteral("agent: a2"),
        QStringLiteral("user: ok"),                 QStringLiteral("agent: a3"),
        QStringLiteral("user: ok"),                 QStringLiteral("agent: a4"),
        QStringLiteral("user: Lost after the send\nsecond line"), QStringLiteral("agent: a5"),
        QStringLiteral("agent: a6"),
    };
    auto feed = makeFeed();
    tickAndWait(*feed);
    EXPECT_EQ(conversation(), expected);

    // Given back as the user's own, dated when it was typed, and on disk at once.
    const QUuid lost = idOf(Feed::promptEntryKey(QStringLiteral("p5")));
    const auto restored = store->entry(lost);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->at, at("2025-06-01T10:04:00Z"));
    EXPECT_EQ(restored->delivery, std::nullopt);
    EXPECT_EQ(textOnDisk(lost), QStringLiteral("Lost after the send\nsecond line"));
    EXPECT_EQ(textOnDisk(idOf(Feed::promptEntryKey(QStringLiteral("p4")))), QStringLiteral("ok"));

    // Flushing again, a new feed after a restart, and the answer to p7 give nothing twice.
    int changes = 0;
    QObject::connect(store.get(), &ConversationStore::chatEntriesChanged, [&] { ++changes; });
    feed->flush(Persist::Yes);
    EXPECT_EQ(changes, 0);
    auto again = makeFeed();
    tickAndWait(*again);
    EXPECT_EQ(conversation(), expected);
    append({say(QStringLiteral("mp7"), QStringLiteral("a7"), stamp(6, 1), QStringLiteral("end_turn"))});
    tickAndWait(*again);
    const QStringList answered = expected + QStringList{QStringLiteral("user: still typing"), QStringLiteral("agent: a7")};
    EXPECT_EQ(conversation(), answered);
}

// What the engine typed by itself (a step of the chat's pipeline sending the work back) is
// the pipeline's line in the chat, never the user's message; a chat stored when it was given
// back as the user's is read the same way. A message of the user with the same opening is
// still the user's.
TEST_F(ChatTranscriptFeedTest, TheEnginesSendBackIsThePipelinesLineNotTheUsers)
{
    const QString checks = QStringLiteral(
        "The project's checks failed after your change (check 1 of 2). Fix what fails, run the checks, and end your turn "
        "with a short summary of what you changed.\n\nFAIL test_sum: expected 4, got 5");
    const QString review = QStringLiteral(
        "Your change was checked and sent back (check 1 of 3). Fix this, and end your turn with a short summary of what "
        "you changed.\n\n1. The total is off by one.");
    const QString quoted = QStringLiteral("The project's checks failed after your change (check 1 of 2) — why?");
    ConversationEntry mine;
    mine.id = QUuid::createUuid();
    mine.productID = productID;
    mine.chatID = chatID;
    mine.kind = ConversationEntry::Kind::User;
    mine.at = at("2025-06-01T09:59:59Z");
    mine.text = QStringLiteral("Fix the sum");
    store->append(mine);
    ConversationEntry asked = mine;
    asked.id = QUuid::createUuid();
    asked.at = at("2025-06-01T10:02:59Z");
    asked.text = quoted;
    store->append(asked);
    // As an earlier version left the review's send-back: the user's message under its prompt id.
    ConversationEntry old = mine;
    old.id = idOf(Feed::promptEntryKey(QStringLiteral("p4")));
    old.at = at("2025-06-01T10:03:00Z");
    old.text = review;
    store->append(old);
    append({prompt(QStringLiteral("p1"), QStringLiteral("Fix the sum"), QStringLiteral("2025-06-01T10:00:00Z")),
            say(QStringLiteral("m1"), QStringLiteral("a1"), QStringLiteral("2025-06-01T10:00:01Z"), QStringLiteral("end_turn")),
            prompt(QStringLiteral("p2"), checks, QStringLiteral("2025-06-01T10:01:00Z")),
            say(QStringLiteral("m2"), QStringLiteral("a2"), QStringLiteral("2025-06-01T10:01:01Z"), QStringLiteral("end_turn")),
            prompt(QStringLiteral("p3"), quoted, QStringLiteral("2025-06-01T10:03:00Z")),
            say(QStringLiteral("m3"), QStringLiteral("a3"), QStringLiteral("2025-06-01T10:03:01Z"), QStringLiteral("end_turn")),
            prompt(QStringLiteral("p4"), review, QStringLiteral("2025-06-01T10:04:00Z")),
            say(QStringLiteral("m4"), QStringLiteral("a4"), QStringLiteral("2025-06-01T10:04:01Z"), QStringLiteral("end_turn"))});

    const auto conversation = [this] {
        QStringList shown;
        for (const ConversationEntry& e : store->entriesInChat(chatID)) {
            if (e.kind == ConversationEntry::Kind::User)
                shown.append(QStringLiteral("user: ") + e.text);
            else if (e.kind == ConversationEntry::Kind::Event)
                shown.append(QStringLiteral("pipeline%1: ").arg(e.shown.value_or(false) ? QString() : QStringLiteral(" (hidden)"))
                             + e.text);
            else
                shown.append(QStringLiteral("agent: ") + e.text);
        }
        return shown;
    };
    const QStringList expected{
        QStringLiteral("user: Fix the sum"),
        QStringLiteral("agent: a1"),
        QStringLiteral("pipeline: The checks sent the work back:\n") + checks,
        QStringLiteral("agent: a2"),
        QStringLiteral("user: ") + quoted,
        QStringLiteral("agent: a3"),
        QStringLiteral("pipeline: The review sent the work back:\n") + review,
        QStringLiteral("agent: a4"),
    };
    auto feed = makeFeed();
    tickAndWait(*feed);
    EXPECT_EQ(conversation(), expected);
    settle();
    EXPECT_EQ(textOnDisk(idOf(Feed::promptEntryKey(QStringLiteral("p4")))),
              QStringLiteral("The review sent the work back:\n") + review);

    // Neither a second flush nor a new feed after a restart gives anything twice.
    feed->flush(Persist::Yes);
    auto again = makeFeed();
    tickAndWait(*again);
    EXPECT_EQ(conversation(), expected);
}

// Real Claude Code 2.1.353, told not to use the key in its environment: the message is refused
// with its own "Not logged in" line, then sent again once the key was approved and answered.
// One message of the chat, two prompts of the transcript: nothing is given back.
TEST_F(ChatTranscriptFeedTest, AMessageSentAgainAfterARefusedTurnIsNotGivenBackASecondTime)
{
    const QByteArray recording = readFile(qEnvironmentVariable("ORVANE_SOURCE_DIR")
                                          + QStringLiteral("/tests/fixtures/recordings/claude-2.1.353-key-refused-then-sent-again.jsonl"));
    ASSERT_FALSE(recording.isEmpty());
    ConversationEntry said;
    said.id = QUuid::createUuid();
    said.productID = productID;
    said.chatID = chatID;
    said.kind = ConversationEntry::Kind::User;
    said.at = at("2026-12-19T16:50:55Z");
    said.text = QStringLiteral("Hello from the test drive");
    store->append(said);
    writeFile(path, recording);

    auto feed = makeFeed();
    tickAndWait(*feed);
    QStringList users;
    QStringList answers;
    for (const ConversationEntry& e : store->entriesInChat(chatID)) {
        if (e.kind == ConversationEntry::Kind::User)
            users.append(e.text);
        else if (e.kind == ConversationEntry::Kind::Foreman && !e.text.isEmpty())
            answers.append(e.text);
    }
    EXPECT_EQ(users, QStringList{QStringLiteral("Hello from the test drive")});
    EXPECT_EQ(answers, QStringList{QStringLiteral("Answer to: Hello from the test drive")});

    // The same words typed a second time after an answered turn are a message of their own.
    append({prompt(QStringLiteral("p9"), QStringLiteral("Hello from the test drive"), QStringLiteral("2026-12-19T16:52:00Z")),
            say(QStringLiteral("m9"), QStringLiteral("again"), QStringLiteral("2026-12-19T16:52:01Z"), QStringLiteral("end_turn"))});
    tickAndWait(*feed);
    int typed = 0;
    for (const ConversationEntry& e : store->entriesInChat(chatID))
        typed += e.kind == ConversationEntry::Kind::User ? 1 : 0;
    EXPECT_EQ(typed, 2);
}

} // namespace
} // namespace orvane::test
