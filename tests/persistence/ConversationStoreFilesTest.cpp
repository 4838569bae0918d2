/*
 * Runs a conversation store against real files in a folder: a test seeds chats and entries as
 * JSON, opens a store on them, changes it, and compares the lists in memory with what the folder
 * then holds. Time and disk work are driven by hand through the scheduler, the writer and the
 * clock, so a test has to settle, flush or advance before it reads a delayed write back. Entry
 * saves wait in a two-second window and are read back together with a journal, while chats reach
 * their own file at once or through the writer's queue. The damage tests build on one another: a
 * file that can't be read is set aside, and the repairs that would act on its absence stay off
 * until that is acknowledged.
 */
#include "ConversationStoreTest.h"
#include "LogCapture.h"

#include "model/common/UiText.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace orvane::test {
namespace {

class ConversationStoreFilesTest : public ConversationStoreTest {};

TEST_F(ConversationStoreFilesTest, FirstStartWithoutFilesIsEmptyAndWritesNothing)
{
    // Missing is a status of its own, apart from Corrupt: a first start must not look like a
    // damaged one. Both the flush and the settle run before the folder is listed, so a write that
    // was queued or still waiting for its window would show up here.
    auto store = open();
    EXPECT_TRUE(store->entries().isEmpty());
    EXPECT_TRUE(store->chats().isEmpty());
    EXPECT_EQ(store->entriesLoadStatus(), LoadStatus::Missing);
    EXPECT_EQ(store->chatsLoadStatus(), LoadStatus::Missing);
    writer->flushAll();
    settle();
    EXPECT_TRUE(filesInDir().isEmpty());
}

TEST_F(ConversationStoreFilesTest, AnUnreadableEntryIsKeptAndWrittenBackAtItsPlace)
{
    const QUuid chat = uuid(1);
    QJsonObject broken = entryJson(uuid(11), productA, chat, "user", "2025-03-01T10:01:00Z", QStringLiteral("lost?"));
    // The element stays valid JSON and only its product id fails to parse, so the damage is
    // limited to one entry and the file as a whole still loads.
    broken.insert(QStringLiteral("productID"), QStringLiteral("not a uuid"));
    writeEntries({entryJson(uuid(10), productA, chat, "user", "2025-03-01T10:00:00Z", QStringLiteral("first")), broken,
                  entryJson(uuid(12), productA, chat, "task", "2025-03-01T10:02:00Z", QStringLiteral("stale"),
                            {{QStringLiteral("taskID"), json::uuidText(uuid(99))}})});
    writeChats({chatJson(chat, productA, "2025-03-01T09:00:00Z", "2025-03-01T10:00:00Z")});

    auto store = open();
    // Three elements are stored, but the damaged one is not counted among the entries: ids 10 and
    // 12 make the 2.
    ASSERT_EQ(store->entryCount(), 2);
    EXPECT_EQ(store->chats().size(), 1);

    // A later save of the other entries keeps the damaged one, unchanged, where it stood.
    EXPECT_EQ(store->dropStaleTaskEntries(QSet<QUuid>{}), 1);
    // The save of the drop waits for its window, so the disk must not be read before this. An
    // empty set of known tasks means that no task exists, which is why entry 12, naming task 99,
    // was the one dropped.
    settle();
    const QJsonArray onDisk = entriesWithJournal();
    ASSERT_EQ(onDisk.size(), 2);
    EXPECT_EQ(onDisk.at(0).toObject().value(QStringLiteral("id")).toString(), json::uuidText(uuid(10)));
    // The whole object is compared, not just its id, so the bad product id and every other field
    // must have survived. With entry 12 gone, the damaged element stands at index 1, still right
    // after entry 10.
    EXPECT_EQ(onDisk.at(1).toObject(), broken);
}

// The file holds an answer's text twice (the entry's and its one prose part's) and the same
// step phrases over and over: read, each is held once, and written back as it was.
TEST_F(ConversationStoreFilesTest, RepeatedTextsAreHeldOnceAndWrittenBackUnchanged)
{
    const QUuid chat = uuid(1);
    // The same id serves as the block's id and as its tool call id, which gives the sharing check
    // inside one entry something to find. The verb and the object are the same in every step, for
    // the check across two entries.
    const auto step = [](const char* id) {
        return QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)},
                           {QStringLiteral("kind"), QStringLiteral("activity")},
                           {QStringLiteral("activity"),
                            QJsonObject{{QStringLiteral("toolCallID"), QString::fromLatin1(id)},
                                        {QStringLiteral("verbKey"), QStringLiteral("reads %@")},
                                        {QStringLiteral("object"), QStringLiteral("src/Window.cpp")},
                                        {QStringLiteral("status"), QStringLiteral("done")}}}};
    };
    const QString prose = QStringLiteral("The size is kept in `window.json`.");
    const auto answer = [&](int n, const char* stepID) {
        return entryJson(uuid(n), productA, chat, "foreman", "2025-03-01T10:00:00Z", prose,
                         {{QStringLiteral("blocks"),
                           QJsonArray{step(stepID), QJsonObject{{QStringLiteral("id"), QStringLiteral("text")},
                                                                {QStringLiteral("kind"), QStringLiteral("markdown")},
                                                                {QStringLiteral("text"), prose}}}},
                          {QStringLiteral("turnFinished"), true}});
    };
    writeChats({chatJson(chat, productA, "2025-03-01T09:00:00Z", "2025-03-01T10:00:00Z")});
    writeEntries({answer(10, "toolu_1"), answer(11, "toolu_2")});

    auto store = open();
    ASSERT_EQ(store->entryCount(), 2);
    // These are copies of the stored entries, but copying a QString shares its buffer, so the
    // addresses compared below are still those the store holds.
    const ConversationEntry first = *store->entry(uuid(10));
    const ConversationEntry second = *store->entry(uuid(11));
    ASSERT_EQ(first.blocks.size(), 2u);
    ASSERT_TRUE(first.blocks[0].activity && second.blocks[0].activity);
    // The prose part equals the entry's text, so it is held as a plain string that shares the
    // text's buffer and is not packed. Comparing constData() compares addresses: two equal strings
    // in separate buffers would pass an ordinary comparison and fail here.
    EXPECT_FALSE(first.blocks[1].text.isPacked());
    EXPECT_EQ(first.blocks[1].text.toString().constData(), first.text.constData());
    EXPECT_EQ(first.blocks[0].activity->toolCallID.constData(), first.blocks[0].id.constData());
    // Here the sharing crosses entries: the step phrases of entry 10 and entry 11 must point at
    // one buffer, so strings are pooled over the load and not just within one entry.
    EXPECT_EQ(first.blocks[0].activity->verbKey.constData(), second.blocks[0].activity->verbKey.constData());
    EXPECT_EQ(first.blocks[0].activity->object->constData(), second.blocks[0].activity->object->constData());

    EXPECT_EQ(first.blocks[1].text, prose);
    store->saveEntries();
    settle();
    // A second store reads the files back, so the comparison covers the whole round trip: sharing
    // on read must not alter what is written. Without the settle before it, the save could still
    // be waiting.
    EXPECT_EQ(open()->entries(), store->entries());
}

// An answer's prose parts that are not its text rest packed once read: they read, compare
// and are written back as stored, and a part that grows afterwards grows from the stored text.
TEST_F(ConversationStoreFilesTest, ReadProsePartsReadAndAreWrittenBackAsStored)
{
    const QUuid chat = uuid(1);
    const QString first = QStringLiteral("## Step 1\n\nThe total is computed again from `Cart::lines`.\n");
    // The dash and the arrow lie outside Latin-1, while the first part is plain ASCII, so packing
    // has to give back both kinds of text exactly.
    const QString second = QStringLiteral(u"Done \u2014 the tests pass \u2192 merge");
    const auto part = [](const char* id, const QString& text) {
        return QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)},
                           {QStringLiteral("kind"), QStringLiteral("markdown")},
                           {QStringLiteral("text"), text}};
    };
    // The entry's text is both parts joined by a blank line, so neither part equals it. That is
    // what separates this case from the one where a single part shares the entry's text and stays
    // unpacked.
    const QJsonObject answer =
        entryJson(uuid(10), productA, chat, "foreman", "2025-03-01T10:00:00Z", first + QStringLiteral("\n\n") + second,
                  {{QStringLiteral("blocks"), QJsonArray{part("md-1", first), part("md-2", second)}},
                   {QStringLiteral("turnFinished"), true}});
    writeChats({chatJson(chat, productA, "2025-03-01T09:00:00Z", "2025-03-01T10:00:00Z")});
    writeEntries({answer});
    // The test changes nothing between opening the store and counting the writes, and the turn is
    // already marked finished, so no repair is due either. The leftover journal line is what gives
    // the store a reason to write the entries file whole.
    leaveJournalLine();

    auto store = open();
    ConversationEntry read = *store->entry(uuid(10));
    ASSERT_EQ(read.blocks.size(), 2u);
    // Asked before any call to toString(), so this is the state the load left the parts in, not
    // one brought about by reading them.
    EXPECT_TRUE(read.blocks[0].text.isPacked());
    EXPECT_TRUE(read.blocks[1].text.isPacked());
    EXPECT_EQ(read.blocks[0].text.toString(), first);
    EXPECT_EQ(read.blocks[1].text.toString(), second);
    // The expected value is the entry parsed and encoded once, not the raw seed object, so the
    // check does not depend on the seed spelling out the same set of keys that toJson() writes.
    const QJsonObject asStored = ConversationEntry::fromJson(answer)->toJson();
    EXPECT_EQ(read.toJson(), asStored);

    settle();
    ASSERT_EQ(writer->writtenCount(entriesPath), 1);
    ASSERT_EQ(entriesOnDisk().size(), 1);
    EXPECT_EQ(entriesOnDisk().at(0).toObject(), asStored);

    // The entry read above is a copy, so growing its part leaves the store alone until
    // updateEntryContent hands the blocks back. Appending to a packed part has to start from the
    // unpacked text: the result must be the full second text followed by " today", not " today"
    // alone.
    read.blocks[1].text += QStringLiteral(" today");
    store->updateEntryContent(uuid(10), read.blocks, std::nullopt, ConversationStore::Persist::Yes);
    EXPECT_EQ(store->entry(uuid(10))->blocks[1].text.toString(), second + QStringLiteral(" today"));
    EXPECT_EQ(store->entry(uuid(10))->blocks[0].text.toString(), first);
}

TEST_F(ConversationStoreFilesTest, AnUnreadableChatKeepsItsEntriesAndIsWrittenBack)
{
    const QUuid damaged = uuid(1);
    QJsonObject brokenChat = chatJson(damaged, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z");
    // A number where a uuid string belongs makes the chat unreadable while its id stays intact, so
    // its entry can still be matched to it.
    brokenChat.insert(QStringLiteral("productID"), 42);
    // This chat has no entries, so without wantsCopy the start would prune it and the count of
    // readable chats below would be 0 and not 1.
    writeChats({brokenChat, chatJson(uuid(2), productA, "2025-03-01T09:30:00Z", "2025-03-01T09:30:00Z", QStringLiteral("Kept"),
                                     {{QStringLiteral("wantsCopy"), true}})});
    writeEntries({entryJson(uuid(10), productA, damaged, "user", "2025-03-01T10:00:00Z", QStringLiteral("hello"))});

    auto store = open();
    // The entry still names its chat: it is not adopted into a new one.
    ASSERT_EQ(store->chats().size(), 1);
    EXPECT_EQ(store->entry(uuid(10))->chatID, damaged);

    // The file is read straight after the call, with no settle: saveChats writes before it
    // returns. The damaged chat is not among the store's chats, yet it has to be in the written
    // list, unchanged.
    store->saveChats();
    const QJsonArray onDisk = chatsOnDisk();
    ASSERT_EQ(onDisk.size(), 2);
    EXPECT_TRUE(onDisk.contains(brokenChat));
}

TEST_F(ConversationStoreFilesTest, AnUnreadableEntriesFileIsSetAsideAndChatsAreNotPruned)
{
    // The text breaks off in the middle of an object, so no entry can be recovered from it and the
    // file fails as a whole, unlike a single bad element in a list that parses.
    writeFile(entriesPath, "[{\"productID\": ");
    // Entry-less and bound to a live session: pruned at an ordinary start.
    writeChats({chatJson(uuid(1), productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z", QStringLiteral("Live"),
                         {{QStringLiteral("session"), bindingJson({{QStringLiteral("claudeSessionID"), QStringLiteral("s-1")}})}})});
    // Raw bytes are kept and not the parsed list, so that even a rewrite with the same chats in
    // another layout or order would be noticed.
    const QByteArray chatsBefore = readFile(chatsPath);

    auto store = open();
    EXPECT_EQ(store->entriesLoadStatus(), LoadStatus::Corrupt);
    EXPECT_EQ(store->chats().size(), 1);
    writer->flushAll();
    settle();
    EXPECT_EQ(readFile(chatsPath), chatsBefore);
    // The damaged file is moved and not copied: the original name must be free, and exactly one
    // file with the corrupt suffix must hold the very bytes that were there. That keeps the user's
    // data recoverable after the store writes a new file under the old name.
    EXPECT_FALSE(QFileInfo::exists(entriesPath));
    const QStringList aside = QDir(dir).entryList({QStringLiteral("conversations.json.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(dir + QLatin1Char('/') + aside.first()), QByteArray("[{\"productID\": "));
}

TEST_F(ConversationStoreFilesTest, AnUnreadableChatsFileIsSetAsideAndEntriesAreNotAdopted)
{
    const QUuid chat = uuid(1);
    writeEntries({entryJson(uuid(10), productA, chat, "user", "2025-03-01T10:00:00Z", QStringLiteral("hello"))});
    // A list is expected; an object is as unreadable as broken text.
    writeFile(chatsPath, "{\"chats\": []}");

    auto store = open();
    // An unlisted chat id normally makes a start gather the entry into a new chat. With the list
    // unreadable, the id may well be valid, so the entry must keep it and no chat may be made up
    // in its place.
    EXPECT_EQ(store->chatsLoadStatus(), LoadStatus::Corrupt);
    EXPECT_TRUE(store->chats().isEmpty());
    EXPECT_EQ(store->entry(uuid(10))->chatID, chat);
    writer->flushAll();
    settle();
    EXPECT_FALSE(QFileInfo::exists(chatsPath));
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("chats.json.corrupt-*")}, QDir::Files).size(), 1);
}

// The repairs stay off after the launch that set a file aside, until the user has seen it:
// on the next launch the file reads as missing, and pruning or adopting then would act on
// its "empty" contents.
TEST_F(ConversationStoreFilesTest, RepairsStayOffOnLaterLaunchesUntilTheSetAsideFileIsSeen)
{
    const QUuid chat = uuid(1);
    // The chat has no entries and its binding names no project, so an ordinary start prunes it.
    // That makes its survival a sign that pruning is off, and its disappearance at the end a sign
    // that it is on again.
    const QJsonObject liveChat = chatJson(chat, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z", QStringLiteral("Live"),
                                          {{QStringLiteral("session"), bindingJson({{QStringLiteral("claudeSessionID"), QStringLiteral("s-1")}})}});
    // A task entry serves two checks in the case with broken chats: whether it is moved to a new
    // chat, and whether the stale-task cleanup leaves it alone.
    const QJsonObject entry = entryJson(uuid(10), productA, chat, "task", "2025-03-01T10:00:00Z", QStringLiteral("hello"),
                                        {{QStringLiteral("taskID"), json::uuidText(uuid(50))}});
    const struct {
        const char* name;
        bool entriesBroken;
    } cases[] = {{"conversations.json unreadable", true}, {"chats.json unreadable", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one fixture, so the folder is emptied between them. A file set aside by
        // the first case would otherwise keep the repairs off in the second.
        orvane::test::removeTree(dir);
        QDir().mkpath(dir);
        if (c.entriesBroken) {
            writeFile(entriesPath, "[{\"productID\": ");
            writeChats({liveChat});
        } else {
            writeEntries({entry});
            writeFile(chatsPath, "[{\"id\": ");
        }
        // The first launch: the store meets the damaged file, sets it aside and is let go at the
        // end of the statement. The later launches start from the folder as this one left it.
        open();
        writer->flushAll();
        settle();

        // Launch 2 ends without an acknowledgement, so launch 3 must still hold back, which shows
        // that the state outlasts a restart and is not used up by one start. Launch 3 acknowledges
        // after its checks, and that takes effect for the launch after it.
        for (int launch = 2; launch <= 3; ++launch) {
            SCOPED_TRACE(launch);
            auto store = open();
            writer->flushAll();
            settle();
            if (c.entriesBroken) {
                EXPECT_EQ(store->entriesLoadStatus(), LoadStatus::Missing);
                EXPECT_TRUE(chatIn(*store, chat).has_value()) << "a chat bound to a live session is not pruned";
            } else {
                EXPECT_EQ(store->chatsLoadStatus(), LoadStatus::Missing);
                EXPECT_EQ(store->entry(uuid(10))->chatID, chat) << "the entry is not moved to a new chat";
                EXPECT_TRUE(store->chats().isEmpty());
            }
            // No value is not the same as an empty set. An empty set says that no task exists, and
            // the entry for task 50 would be dropped; std::nullopt says the tasks are not known,
            // so nothing may be judged stale.
            EXPECT_EQ(store->dropStaleTaskEntries(std::nullopt), 0) << "a backlog that did not load whole";
            if (launch == 3)
                store->acknowledgeSetAside();
        }

        // Seen: the next launch repairs as usual.
        auto store = open();
        // With the set-aside file acknowledged, its absence counts as an ordinary missing file.
        // The chat without entries goes, and the entry whose chat is not listed is gathered into a
        // new chat with another id.
        if (c.entriesBroken)
            EXPECT_FALSE(chatIn(*store, chat).has_value());
        else
            EXPECT_NE(store->entry(uuid(10))->chatID, chat);
    }
}

TEST_F(ConversationStoreFilesTest, EntriesWithoutAChatAreGatheredIntoOneChatPerProduct)
{
    // No chats file is written, so chat 404, which entry 12 names, is as missing as no chat at
    // all. Entry 13 stands last of its product in the file but is the earliest by time, so the
    // expected dates can't come from file order.
    writeEntries({
        entryJson(uuid(10), productA, std::nullopt, "foreman", "2025-03-01T10:00:00Z", QStringLiteral("Hello, I am the foreman")),
        entryJson(uuid(11), productA, std::nullopt, "user", "2025-03-01T10:05:00Z",
                  QStringLiteral("Add a dark theme to the settings screen. Then ship it.")),
        entryJson(uuid(12), productA, uuid(404), "user", "2025-03-01T10:09:00Z", QStringLiteral("names a missing chat")),
        entryJson(uuid(13), productA, std::nullopt, "user", "2025-03-01T09:59:00Z", QString(),
                  {{QStringLiteral("kind"), QStringLiteral("event")}}),
        entryJson(uuid(20), productB, std::nullopt, "foreman", "2025-03-02T08:00:00Z", QStringLiteral("Only the agent spoke")),
        entryJson(uuid(21), productB, std::nullopt, "event", "2025-03-02T09:00:00Z", QStringLiteral("later")),
    });
    // Kept as bytes to show that open() returns before the entries file is touched, even though
    // the entries in memory already carry their new chat ids.
    const QByteArray entriesBefore = readFile(entriesPath);

    auto store = open();
    ASSERT_EQ(store->chats().size(), 2);
    // chats.json is written before the store is ready; the entries follow with the window.
    ASSERT_EQ(chatsOnDisk().size(), 2);
    EXPECT_EQ(readFile(entriesPath), entriesBefore);

    for (const Chat& chat : store->chats()) {
        if (chat.productID == productA) {
            // The first message comes from the user's entry at 10:05 although the foreman spoke at
            // 10:00 and an empty entry stands at 09:59. The title is its first sentence without
            // the full stop, while firstMessage keeps the whole text. The dates span the whole
            // group: 09:59 is its earliest entry, 10:09 its latest.
            EXPECT_EQ(chat.title, QStringLiteral("Add a dark theme to the settings screen"));
            EXPECT_EQ(chat.firstMessage, QStringLiteral("Add a dark theme to the settings screen. Then ship it."));
            EXPECT_EQ(chat.createdAt, utc("2025-03-01T09:59:00Z"));
            EXPECT_EQ(chat.updatedAt, utc("2025-03-01T10:09:00Z"));
        } else {
            EXPECT_EQ(chat.productID, productB);
            // Without a user entry the group falls back to its earliest one: the foreman's at
            // 08:00 on that day, not the event an hour later.
            EXPECT_EQ(chat.title, QStringLiteral("Only the agent spoke"));
            EXPECT_EQ(chat.firstMessage, QStringLiteral("Only the agent spoke"));
        }
        EXPECT_FALSE(chat.archived);
        EXPECT_FALSE(chat.session.has_value());
    }
    for (const ConversationEntry& entry : store->entries()) {
        // Asserted before the id is dereferenced. Each entry must lead to a listed chat of its own
        // product, and this includes entry 12, whose old id 404 had to be replaced and not just
        // filled in.
        ASSERT_TRUE(entry.chatID.has_value());
        const auto chat = std::find_if(store->chats().cbegin(), store->chats().cend(),
                                       [&](const Chat& c) { return c.id == *entry.chatID; });
        ASSERT_NE(chat, store->chats().cend());
        EXPECT_EQ(chat->productID, entry.productID);
    }

    settle();
    for (const QJsonValue& stored : entriesWithJournal())
        EXPECT_TRUE(stored.toObject().contains(QStringLiteral("chatID")));
}

TEST_F(ConversationStoreFilesTest, AGroupWhoseSeedTextIsEmptyIsCalledEarlier)
{
    // The fallback takes the earliest entry even when its text is empty and does not go on to the
    // answer a minute later. The title then comes from the fixed wording, and firstMessage stays
    // empty, so the placeholder is never taken for something that was said.
    writeEntries({entryJson(uuid(10), productA, std::nullopt, "event", "2025-03-01T10:00:00Z", QString()),
                  entryJson(uuid(11), productA, std::nullopt, "foreman", "2025-03-01T10:01:00Z", QStringLiteral("answer"))});
    auto store = open();
    ASSERT_EQ(store->chats().size(), 1);
    EXPECT_EQ(store->chats().first().title, uiText("Earlier"));
    EXPECT_TRUE(store->chats().first().firstMessage.isEmpty());
}

TEST_F(ConversationStoreFilesTest, ForemanTurnsReadWithoutAnEndAreMarkedFinished)
{
    const QUuid chat = uuid(1);
    writeChats({chatJson(chat, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")});
    // Three states are kept apart: a foreman entry without the key becomes finished, one with an
    // explicit false keeps it, and a user entry gets no value at all. Treating a missing key like
    // false would leave old answers unfinished for good.
    writeEntries({entryJson(uuid(10), productA, chat, "foreman", "2025-03-01T10:00:00Z", QStringLiteral("a")),
                  entryJson(uuid(11), productA, chat, "foreman", "2025-03-01T10:01:00Z", QStringLiteral("b"),
                            {{QStringLiteral("turnFinished"), false}}),
                  entryJson(uuid(12), productA, chat, "user", "2025-03-01T10:02:00Z", QStringLiteral("c"))});
    auto store = open();
    EXPECT_EQ(store->entry(uuid(10))->turnFinished, std::optional<bool>(true));
    EXPECT_EQ(store->entry(uuid(11))->turnFinished, std::optional<bool>(false));
    EXPECT_FALSE(store->entry(uuid(12))->turnFinished.has_value());
    settle();
    // The test never asks for a save, so the mark added on load has to schedule one by itself.
    EXPECT_EQ(objectWithID(entriesWithJournal(), uuid(10)).value(QStringLiteral("turnFinished")), QJsonValue(true));
}

TEST_F(ConversationStoreFilesTest, EntryLessChatsArePrunedByTheirBinding)
{
    struct Case {
        const char* name;
        QJsonObject extra;
        bool stays;
    };
    // The rows differ by one property at a time. A binding to a project keeps its chat, but the
    // same binding with a session id or a report path added does not, nor does a binding without a
    // project. Wanting a copy or naming a pipeline is enough without any binding.
    const std::vector<Case> cases = {
        {"no binding", {}, false},
        {"claude session", {{QStringLiteral("session"), bindingJson({{QStringLiteral("primaryProjectID"), json::uuidText(uuid(7))},
                                                                     {QStringLiteral("claudeSessionID"), QStringLiteral("s")}})}},
         false},
        {"report path", {{QStringLiteral("session"), bindingJson({{QStringLiteral("primaryProjectID"), json::uuidText(uuid(7))},
                                                                  {QStringLiteral("reportPaths"), QJsonArray{QStringLiteral("/r.md")}}})}},
         false},
        {"binding without project", {{QStringLiteral("session"), bindingJson()}}, false},
        {"idle project binding", {{QStringLiteral("session"), bindingJson({{QStringLiteral("primaryProjectID"), json::uuidText(uuid(7))}})}},
         true},
        {"wants a copy", {{QStringLiteral("wantsCopy"), true}}, true},
        {"pipeline", {{QStringLiteral("pipelineID"), QStringLiteral("review")}}, true},
    };
    QJsonArray chats;
    // Row i gets the id i + 1, so the seven rows use 1 to 7 and the chat with an entry, id 100,
    // can't collide with them. The check loop below derives the ids in the same way.
    for (std::size_t i = 0; i < cases.size(); ++i)
        chats.append(chatJson(uuid(static_cast<int>(i + 1)), productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z",
                              QString::fromLatin1(cases[i].name), cases[i].extra));
    // A chat with an entry stays whatever its binding.
    const QUuid spoken = uuid(100);
    chats.append(chatJson(spoken, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z", QStringLiteral("spoken")));
    writeChats(chats);
    writeEntries({entryJson(uuid(10), productA, spoken, "user", "2025-03-01T10:00:00Z", QStringLiteral("hi"))});

    auto store = open();
    // Read without a settle or a flush: the pruned list has to be on disk by the time open()
    // returns. Each row is then checked in memory and in the file, so a chat dropped from one but
    // left in the other fails.
    const QJsonArray onDisk = chatsOnDisk();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QUuid id = uuid(static_cast<int>(i + 1));
        const bool inMemory = std::any_of(store->chats().cbegin(), store->chats().cend(), [&](const Chat& c) { return c.id == id; });
        EXPECT_EQ(inMemory, cases[i].stays) << cases[i].name;
        EXPECT_EQ(!objectWithID(onDisk, id).isEmpty(), cases[i].stays) << cases[i].name;
    }
    EXPECT_TRUE(chatIn(*store, spoken).has_value());
}

TEST_F(ConversationStoreFilesTest, SavingChatsMergesWithTheDiskCopyByUpdateTime)
{
    const QUuid older = uuid(1);
    const QUuid tie = uuid(2);
    const QUuid diskOnly = uuid(3);
    // Neither chat has entries, so wantsCopy is there to carry both through the pruning at the
    // start. Without it the store would have nothing in memory to merge.
    writeChats({chatJson(older, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z", QStringLiteral("memory"),
                         {{QStringLiteral("wantsCopy"), true}}),
                chatJson(tie, productA, "2025-03-01T09:10:00Z", "2025-03-01T09:10:00Z", QStringLiteral("memory"),
                         {{QStringLiteral("wantsCopy"), true}})});
    auto store = open();
    // Attached after the load, so signals sent while opening don't enter the count.
    QSignalSpy changed(store.get(), &ConversationStore::chatsChanged);

    // Another writer changed the file since: a later copy, a copy of the same time and a
    // chat this store has never seen.
    writeChats({chatJson(older, productA, "2025-03-01T09:00:00Z", "2025-03-01T11:00:00Z", QStringLiteral("disk"),
                         {{QStringLiteral("wantsCopy"), true}}),
                chatJson(tie, productA, "2025-03-01T09:10:00Z", "2025-03-01T09:10:00Z", QStringLiteral("disk"),
                         {{QStringLiteral("wantsCopy"), true}}),
                chatJson(diskOnly, productB, "2025-03-01T08:00:00Z", "2025-03-01T08:00:00Z", QStringLiteral("elsewhere"))});
    store->saveChats();

    // One save takes over a newer copy and a new chat, yet listeners are told once. By time, 11:00
    // on disk beats 09:00 in memory, while the pair at 09:10 is a tie and memory keeps its title.
    // The chat found on disk alone is added, and although it has no entries, a save does not prune
    // it.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(chatIn(*store, older)->title, QStringLiteral("disk"));
    EXPECT_EQ(chatIn(*store, tie)->title, QStringLiteral("memory"));
    EXPECT_EQ(chatIn(*store, diskOnly)->title, QStringLiteral("elsewhere"));
    // File order: the earlier `createdAt` first, in memory and on disk.
    ASSERT_EQ(store->chats().size(), 3);
    // It was created at 08:00, before the other two at 09:00 and 09:10, so it has to be sorted to
    // the front and not appended where the merge found it.
    EXPECT_EQ(store->chats().at(0).id, diskOnly);
    const QJsonArray onDisk = chatsOnDisk();
    ASSERT_EQ(onDisk.size(), 3);
    EXPECT_EQ(onDisk.at(0).toObject().value(QStringLiteral("id")).toString(), json::uuidText(diskOnly));
    EXPECT_EQ(objectWithID(onDisk, older).value(QStringLiteral("title")).toString(), QStringLiteral("disk"));
    EXPECT_EQ(objectWithID(onDisk, tie).value(QStringLiteral("title")).toString(), QStringLiteral("memory"));

    // Saving again changes nothing in memory and tells nobody.
    store->saveChats();
    EXPECT_EQ(changed.count(), 1);
}

// Opens of one file of a folder and renames onto it (each a write by QSaveFile), as
// inotify reports them.
class FolderFileEvents final {
public:
    // The watch sits on the folder, because a rename replaces the file and a watch on the file
    // itself would stay with the old one. The descriptor is non-blocking so that take() can read
    // until nothing is left without hanging the test.
    FolderFileEvents(const QString& folder, QString name)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
        , m_name(std::move(name))
    {
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_MOVED_TO);
    }
    // Closing the descriptor also ends its watch, so there is nothing else to remove.
    ~FolderFileEvents()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The object owns its descriptor. A copy would close the same number a second time, by when it
    // could belong to another file.
    FolderFileEvents(const FolderFileEvents&) = delete;
    FolderFileEvents& operator=(const FolderFileEvents&) = delete;

    [[nodiscard]] bool watching() const { return m_fd >= 0; }

    struct Counts {
        int opens = 0;
        int writes = 0;
    };
    // The events since the last call.
    Counts take()
    {
        Counts counts;
        // The bytes are read in place as inotify_event structures, which a plain char array would
        // not be aligned for. One read can return many events, and the outer loop goes on until
        // the queue is drained.
        alignas(struct inotify_event) char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            // On a non-blocking descriptor an empty queue makes read() fail instead of wait, so
            // this is the normal way out and the counts gathered so far are the answer.
            if (n <= 0)
                return counts;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
                // An event about the folder itself has no name and a length of 0, so the length is
                // tested before the name is looked at. Matching the name also leaves out the
                // temporary file that is written first and then renamed.
                if (event->len > 0 && QFile::decodeName(event->name) == m_name) {
                    if (event->mask & IN_OPEN)
                        ++counts.opens;
                    if (event->mask & IN_MOVED_TO)
                        ++counts.writes;
                }
                // Events vary in size: the fixed part is followed by a name padded with nulls. For
                // chats.json that is 16 bytes plus 11 padded to 16, so the next event starts 32
                // bytes on. Stepping by the structure's size alone would land inside the name.
                at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
    QString m_name;
};

TEST_F(ConversationStoreFilesTest, ChatsFileIsReadAgainOnlyWhenItChangedAndABatchWritesItOnce)
{
    const QUuid chatID = uuid(1);
    writeChats({chatJson(chatID, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z", QStringLiteral("Chat"),
                         {{QStringLiteral("wantsCopy"), true}})});
    auto store = open();
    // Created after the store is open, so the read at the start is not counted.
    FolderFileEvents events(dir, QStringLiteral("chats.json"));
    ASSERT_TRUE(events.watching());
    int made = 0;
    // The clock is read when the lambda is called, so each message carries the time set just
    // before it. The counter keeps the texts distinct.
    const auto message = [&] {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = productA;
        entry.chatID = chatID;
        entry.kind = ConversationEntry::Kind::Foreman;
        entry.at = clock;
        entry.text = QStringLiteral("answer %1").arg(++made);
        return entry;
    };

    // Each append's write is asked of the writer's queue at once (here it runs when the
    // test lets it).
    for (int n = 0; n < 5; ++n) {
        // Every append is a second later than the one before. Advancing the scheduler by 0 then
        // runs what is due now without moving time on, so the entries' own window does not run out
        // in this loop.
        clock = clock.addSecs(1);
        store->append(message());
        scheduler->advance(0);
    }
    FolderFileEvents::Counts counts = events.take();
    EXPECT_EQ(counts.opens, 0) << "the file is still the one this store wrote";
    EXPECT_EQ(counts.writes, 5) << "a single append writes the chats at once";

    // Another writer changed the file: the next append reads it and keeps its later copy.
    writeChats({chatJson(chatID, productA, "2025-03-01T09:00:00Z", "2025-03-01T13:00:00Z", QStringLiteral("renamed elsewhere"),
                         {{QStringLiteral("wantsCopy"), true}})});
    // Throws away the events of the test's own rewrite, so the counts taken next belong to the
    // append alone.
    static_cast<void>(events.take());
    store->append(message());
    scheduler->advance(0);
    counts = events.take();
    // The store has to notice that the file is no longer the one it wrote, read it once and merge.
    // The copy stamped 13:00 wins over the one in memory, and so its title is taken over.
    EXPECT_EQ(counts.opens, 1);
    EXPECT_EQ(chatIn(*store, chatID)->title, QStringLiteral("renamed elsewhere"));

    // A batch: one change, one write of the chats, no read.
    std::vector<ConversationEntry> batch;
    for (int n = 0; n < 50; ++n)
        batch.push_back(message());
    QSignalSpy entriesChanged(store.get(), &ConversationStore::chatEntriesChanged);
    store->appendAll(std::move(batch));
    scheduler->advance(0);
    counts = events.take();
    EXPECT_EQ(counts.opens, 0);
    EXPECT_EQ(counts.writes, 1);
    EXPECT_EQ(entriesChanged.count(), 1);
    // 5 single appends, 1 after the outside change and 50 in the batch make 56. The same number
    // must come back from disk, and the title taken from the other writer must have survived the
    // batch's write.
    EXPECT_EQ(store->entriesInChat(chatID).size(), 56);
    settle();
    EXPECT_EQ(entriesWithJournal().size(), 56);
    EXPECT_EQ(objectWithID(chatsOnDisk(), chatID).value(QStringLiteral("title")).toString(), QStringLiteral("renamed elsewhere"));
}

// Each write of chats.json encodes only the chats that are new or changed since the one before,
// and the file is still the whole list as one indented array, a kept unreadable element in its
// place, byte for byte what writing the list in one piece gives; a store opened on it later
// reads every chat back.
TEST_F(ConversationStoreFilesTest, ChatsFileEncodesOnlyWhatChangedAndStaysTheWholeList)
{
    const QUuid one = uuid(1);
    const QUuid two = uuid(2);
    const QUuid three = uuid(3);
    QJsonObject broken = chatJson(uuid(4), productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z");
    // The damaged element stands second in the file, and that position is what the expected list
    // rebuilds and the last check looks up.
    broken.insert(QStringLiteral("productID"), QStringLiteral("not a uuid"));
    // Chats that want a work copy stay, entries or not.
    const QJsonObject copy{{QStringLiteral("wantsCopy"), true}};
    writeChats({chatJson(one, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z", QStringLiteral("One"), copy), broken,
                chatJson(two, productA, "2025-03-01T09:01:00Z", "2025-03-01T09:01:00Z",
                         QStringLiteral("Two\nlines \"quoted\""), copy),
                chatJson(three, productB, "2025-03-01T09:02:00Z", "2025-03-01T09:02:00Z", QStringLiteral("Three"), copy)});
    auto store = open();
    ASSERT_EQ(store->chats().size(), 3);
    // Builds the expected bytes independently: the store's current chats encoded in one piece,
    // with the damaged element put back at index 1. The min guards the insert should the list be
    // empty. It is evaluated anew after every step, as the chats have changed by then.
    const auto wholeList = [&] {
        QJsonArray array;
        for (const Chat& chat : store->chats())
            array.append(chat.toJson());
        array.insert(std::min<qsizetype>(1, array.size()), broken);
        return *json::write(array, json::WriteOptions{json::Layout::Indented, json::EscapeSlashes::No});
    };
    std::vector<QUuid> fresh;
    for (int i = 0; i < 40; ++i)
        fresh.push_back(uuid(0xC00 + i));

    // The encoded field is how many chats the step's write may encode; the chats field is how many
    // must be in memory afterwards.
    struct Step {
        const char* name;
        std::function<void()> change;
        qsizetype encoded;
        qsizetype chats;
    };
    // The steps run on one store and build on each other. The first counts 3 for a single rename,
    // because loading leaves no encoded chats to reuse; the same kind of change then costs 1.
    // Forty new products add 40 chats, 3 + 40 = 43. Purging the second product removes one chat,
    // leaving 42, and encodes none.
    const std::vector<Step> steps = {
        {"the first write encodes every chat", [&] { store->renameChat(one, QStringLiteral("One renamed")); }, 3, 3},
        {"a rename encodes that chat", [&] { store->renameChat(two, QStringLiteral("Two renamed")); }, 1, 3},
        {"a batch opening forty products' first chats encodes those",
         [&] {
             std::vector<ConversationEntry> cards;
             for (const QUuid& product : fresh) {
                 ConversationEntry card;
                 card.id = QUuid::createUuid();
                 card.productID = product;
                 card.kind = ConversationEntry::Kind::Event;
                 card.at = clock;
                 card.text = QStringLiteral("The run passed.");
                 cards.push_back(std::move(card));
             }
             store->appendAll(std::move(cards));
         },
         40, 43},
        {"an archived chat is encoded again", [&] { store->setArchived(three, true); }, 1, 43},
        {"a purged product's chats leave the file, the others stay as written",
         [&] { store->purgeProduct(productB); }, 0, 42},
    };
    for (const Step& step : steps) {
        clock = clock.addSecs(60);
        step.change();
        // Asked before the queue runs: the encoding is counted when the change is made, and the
        // advance after it lets the bytes land. The file must not be compared any earlier.
        EXPECT_EQ(store->chatsEncodedByLastWrite(), step.encoded) << step.name;
        ASSERT_EQ(store->chats().size(), step.chats) << step.name;
        scheduler->advance(0);
        EXPECT_EQ(readFile(chatsPath), wholeList()) << step.name;
    }

    // Copied before the store goes away, as the reopened store is compared with it. The flush has
    // to come before the reset, so that nothing is still waiting when the file is read again.
    const ConversationStore::Chats kept = store->chats();
    writer->flushAll();
    store.reset();
    auto again = open();
    EXPECT_EQ(again->chats(), kept);
    EXPECT_EQ(chatsOnDisk().at(1).toObject(), broken);
}

// The creation time and the product are the same for every chat made here, so the merge cases
// differ just in id, update time, title and what a case sets afterwards.
Chat chatOf(const QUuid& id, const char* updatedAt, const QString& title)
{
    Chat chat;
    chat.id = id;
    chat.productID = uuid(0xA00);
    chat.title = title;
    chat.createdAt = utc("2025-03-01T09:00:00Z");
    chat.updatedAt = utc(updatedAt);
    return chat;
}

TEST_F(ConversationStoreFilesTest, MergeRules)
{
    const QUuid a = uuid(1);
    const QUuid b = uuid(2);

    // A stamp that carries a fraction is the same second as its copy on disk: a tie, so
    // the change made in memory since (a rename) is kept.
    Chat renamed = chatOf(a, "2025-03-01T10:00:00Z", QStringLiteral("renamed"));
    // Makes the stamp in memory 10:00:00.700 against 10:00:00 on disk. Update times are compared
    // in whole seconds, so this is a tie that memory wins, while 10:00:01 in the next case is
    // later and lets the disk win.
    renamed.updatedAt = renamed.updatedAt.addMSecs(700);
    auto merged = ConversationStore::mergeChats({renamed}, {chatOf(a, "2025-03-01T10:00:00Z", QStringLiteral("old"))}, {});
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged.first().title, QStringLiteral("renamed"));

    // One second later on disk wins.
    merged = ConversationStore::mergeChats({renamed}, {chatOf(a, "2025-03-01T10:00:01Z", QStringLiteral("disk"))}, {});
    EXPECT_EQ(merged.first().title, QStringLiteral("disk"));

    // A memory chat without a binding takes the disk copy's; one with its own keeps it.
    Chat bound = chatOf(a, "2025-03-01T09:00:00Z", QStringLiteral("disk"));
    // The disk copy is an hour older, so memory wins the title. The binding is decided apart from
    // that: it is filled in from the losing copy when memory has none, so a merge does not cut a
    // chat off from its session.
    bound.session = ChatSessionBinding{};
    bound.session->projectPath = QStringLiteral("/disk");
    merged = ConversationStore::mergeChats({chatOf(a, "2025-03-01T10:00:00Z", QStringLiteral("memory"))}, {bound}, {});
    EXPECT_EQ(merged.first().title, QStringLiteral("memory"));
    ASSERT_TRUE(merged.first().session.has_value());
    EXPECT_EQ(merged.first().session->projectPath, QStringLiteral("/disk"));
    Chat ownBinding = chatOf(a, "2025-03-01T10:00:00Z", QStringLiteral("memory"));
    ownBinding.session = ChatSessionBinding{};
    ownBinding.session->projectPath = QStringLiteral("/memory");
    merged = ConversationStore::mergeChats({ownBinding}, {bound}, {});
    EXPECT_EQ(merged.first().session->projectPath, QStringLiteral("/memory"));

    // A chat listed twice on disk counts as its later copy.
    merged = ConversationStore::mergeChats({}, {chatOf(b, "2025-03-01T09:00:00Z", QStringLiteral("first")),
                                                chatOf(b, "2025-03-01T08:00:00Z", QStringLiteral("second"))},
                                           {});
    // Later means later in the list, not by time: the second copy is stamped 08:00, an hour before
    // the first, and still counts.
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged.first().title, QStringLiteral("second"));

    // Excluded ids leave the result wherever they came from.
    merged = ConversationStore::mergeChats({chatOf(a, "2025-03-01T09:00:00Z", QStringLiteral("m"))},
                                           {chatOf(a, "2025-03-01T09:00:00Z", QStringLiteral("d")),
                                            chatOf(b, "2025-03-01T09:00:00Z", QStringLiteral("d"))},
                                           {a, b});
    // Chat a is in memory and on disk, chat b on disk alone. Filtering just one side would let a
    // purged chat come back from the other.
    EXPECT_TRUE(merged.isEmpty());
}

TEST_F(ConversationStoreFilesTest, FilesHaveTheirLayouts)
{
    const QUuid chat = uuid(1);
    writeChats({chatJson(chat, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")});
    writeEntries({entryJson(uuid(10), productA, chat, "user", "2025-03-01T10:00:00Z", QStringLiteral("a/b")),
                  entryJson(uuid(11), productA, chat, "task", "2025-03-01T10:00:00Z", QStringLiteral("stale"))});
    auto store = open();
    store->saveChats();
    // The task entry has no task id and so counts as stale. Dropping it is what gives the store an
    // entries change to write.
    store->dropStaleTaskEntries(QSet<QUuid>{});
    settle();

    const QByteArray entries = readFile(entriesPath);
    // Entries are stored compactly on one line, chats indented with a space on both sides of the
    // colon. The text a/b checks that slashes are not escaped as \/.
    EXPECT_FALSE(entries.contains('\n'));
    EXPECT_TRUE(entries.contains("\"at\":\"2025-03-01T10:00:00Z\""));
    EXPECT_TRUE(entries.contains("a/b"));
    const QByteArray chats = readFile(chatsPath);
    EXPECT_TRUE(chats.startsWith("[\n"));
    EXPECT_TRUE(chats.contains("\"createdAt\" : \"2025-03-01T09:00:00Z\""));
    // The mask keeps the two read bits for group and others, and an empty result means that
    // neither is set, so other accounts can't read the chats.
    EXPECT_EQ(QFileInfo(chatsPath).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions());
}

TEST_F(ConversationStoreFilesTest, EntrySavesAreCoalescedOverTwoSeconds)
{
    const QUuid chat = uuid(1);
    writeChats({chatJson(chat, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")});
    QJsonArray stored;
    for (int i = 0; i < 10; ++i)
        stored.append(entryJson(uuid(10 + i), productA, chat, "task", "2025-03-01T10:00:00Z", QString::number(i),
                                {{QStringLiteral("taskID"), json::uuidText(uuid(50 + i))}}));
    writeEntries(stored);
    auto store = open();
    const QJsonArray before = entriesWithJournal();

    QSet<QUuid> known;
    for (int i = 0; i < 10; ++i)
        known.insert(uuid(50 + i));
    // Each round removes one task from the known set, so exactly one more entry becomes stale. The
    // changes fall at 0.0, 0.1 and so on up to 0.9 seconds.
    for (int i = 0; i < 10; ++i) {
        known.remove(uuid(50 + i));
        EXPECT_EQ(store->dropStaleTaskEntries(known), 1);
        scheduler->advance(0.1);
    }
    // Ten changes within one second: nothing yet at 1.9 s, one save at 2.0 s holding the
    // list as the last change left it.
    scheduler->advanceTo(1.9);
    EXPECT_EQ(entriesWithJournal(), before);
    EXPECT_FALSE(QFileInfo::exists(journalPath()));
    // The window runs from the first change, not the last: a timer restarted by each change would
    // fire at 2.9 seconds. The one save holds the outcome of all ten drops, an empty list, and no
    // second timer is left behind.
    scheduler->advanceTo(2.0);
    EXPECT_EQ(entriesWithJournal(), QJsonArray());
    EXPECT_EQ(scheduler->waiting(), 0u);
}

TEST_F(ConversationStoreFilesTest, QuittingInsideTheWindowStillWritesTheChange)
{
    const QUuid chat = uuid(1);
    writeChats({chatJson(chat, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")});
    writeEntries({entryJson(uuid(10), productA, chat, "task", "2025-03-01T10:00:00Z", QStringLiteral("stale"))});
    auto store = open();
    store->dropStaleTaskEntries(QSet<QUuid>{});
    scheduler->advance(0.5);
    // At 0.5 seconds the save is still waiting for its window. The test flushes and does not
    // settle, because letting time pass would land the save anyway and prove nothing about
    // quitting.
    writer->flushAll();
    EXPECT_EQ(entriesWithJournal(), QJsonArray());
}

TEST_F(ConversationStoreFilesTest, StaleTaskEntriesAreDropped)
{
    const QUuid chat = uuid(1);
    const QUuid live = uuid(50);
    writeChats({chatJson(chat, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")});
    writeEntries({entryJson(uuid(10), productA, chat, "task", "2025-03-01T10:00:00Z", QStringLiteral("gone"),
                            {{QStringLiteral("taskID"), json::uuidText(uuid(51))}}),
                  entryJson(uuid(11), productA, chat, "user", "2025-03-01T10:01:00Z", QStringLiteral("about the gone task"),
                            {{QStringLiteral("taskID"), json::uuidText(uuid(51))}}),
                  entryJson(uuid(12), productA, chat, "task", "2025-03-01T10:02:00Z", QStringLiteral("no task id")),
                  entryJson(uuid(13), productA, chat, "task", "2025-03-01T10:03:00Z", QStringLiteral("live"),
                            {{QStringLiteral("taskID"), json::uuidText(live)}})});
    auto store = open();
    // Entry 10 goes because its task 51 is not known, entry 12 because it is a task entry without
    // an id. Entry 11 names the same lost task but is the user's own message, so its kind protects
    // it.
    EXPECT_EQ(store->dropStaleTaskEntries(QSet<QUuid>{live}), 2);
    ASSERT_EQ(store->entryCount(), 2);
    EXPECT_EQ(store->entries().at(0).id, uuid(11));
    EXPECT_EQ(store->entries().at(1).id, uuid(13));
    // The same call again finds nothing, so the cleanup can be repeated without further changes.
    EXPECT_EQ(store->dropStaleTaskEntries(QSet<QUuid>{live}), 0);
}

TEST_F(ConversationStoreFilesTest, OldWordingIsMigratedOnlyInTheApplicationsOwnEntries)
{
    const QUuid chat = uuid(1);
    writeChats({chatJson(chat, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")});
    // Holds the old wording on purpose, so a migration that looked at the text alone and not at
    // the entry's kind would alter it.
    const QString userWords = QStringLiteral("Status: Needs you. Review debt is mine to pay.");
    writeEntries({
        entryJson(uuid(10), productA, chat, "event", "2025-03-01T10:00:00Z", QStringLiteral("Build: Needs you.")),
        entryJson(uuid(11), productA, chat, "task", "2025-03-01T10:01:00Z",
                  QStringLiteral("Fix login: Needs you. Треба твоє рішення.")),
        entryJson(uuid(12), productA, chat, "user", "2025-03-01T10:02:00Z", userWords),
        entryJson(uuid(13), productA, chat, "foreman", "2025-03-01T10:03:00Z", userWords),
    });
    auto store = open();
    store->migrateOldWording();
    EXPECT_EQ(store->entry(uuid(10))->text, QStringLiteral("Build і чекає на твоє рішення."));
    // The old phrase and the sentence after it both give way to one new ending. Replacing the
    // phrase alone would leave the request in the text twice.
    EXPECT_EQ(store->entry(uuid(11))->text, QStringLiteral("Fix login і чекає на твоє рішення."));
    EXPECT_EQ(store->entry(uuid(12))->text, userWords);
    EXPECT_EQ(store->entry(uuid(13))->text, userWords);

    // Already migrated: nothing changes and nothing is saved again.
    settle();
    // The settle before this clears the save of the first migration. Otherwise the check that
    // nothing is waiting would see that one and not a save caused by the second call.
    QSignalSpy changed(store.get(), &ConversationStore::chatEntriesChanged);
    store->migrateOldWording();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(scheduler->waiting(), 0u);
}

TEST_F(ConversationStoreFilesTest, ChatCachesFollowEveryChangeOfTheEntries)
{
    const QUuid a = uuid(1);
    const QUuid b = uuid(2);
    writeChats({chatJson(a, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
                chatJson(b, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")});
    writeEntries({entryJson(uuid(10), productA, a, "task", "2025-03-01T10:00:00Z", QStringLiteral("a-stale")),
                  entryJson(uuid(11), productA, b, "user", "2025-03-01T10:05:00Z", QStringLiteral("b-late")),
                  entryJson(uuid(12), productA, b, "user", "2025-03-01T10:01:00Z", QStringLiteral("b-early")),
                  entryJson(uuid(13), productA, a, "user", "2025-03-01T10:02:00Z", QStringLiteral("a-1")),
                  entryJson(uuid(14), productA, b, "event", "2025-03-01T10:01:00Z", QStringLiteral("Build: Needs you."))});
    auto store = open();

    // Reduces a list to its ids, so the comparisons below are about membership and order and not
    // about the entries' contents.
    const auto ids = [](const ConversationStore::Entries& list) {
        QList<QUuid> out;
        for (const ConversationEntry& e : list)
            out.append(e.id);
        return out;
    };
    // By `at`; equal times in stored order.
    EXPECT_EQ(ids(store->entriesInChat(b)), (QList<QUuid>{uuid(12), uuid(14), uuid(11)}));
    // Asking for both chats now matters for what follows: any per-chat list the store keeps has
    // been built, so a change that failed to refresh it would show in the next checks.
    EXPECT_EQ(ids(store->entriesInChat(a)), (QList<QUuid>{uuid(10), uuid(13)}));
    EXPECT_TRUE(store->entriesInChat(uuid(3)).isEmpty());

    // A removal at the front shifts every position; an edit in place touches one chat.
    store->dropStaleTaskEntries(QSet<QUuid>{});
    // Entry 10 was the first of the whole list, so every later entry moved down by one. A list
    // that kept its old positions would now return the wrong entries, for chat b as well, although
    // none of its own entries was removed.
    EXPECT_EQ(ids(store->entriesInChat(a)), (QList<QUuid>{uuid(13)}));
    EXPECT_EQ(ids(store->entriesInChat(b)), (QList<QUuid>{uuid(12), uuid(14), uuid(11)}));
    store->migrateOldWording();
    // In time order chat b reads 12, 14, 11, so index 1 is the event with the old wording. Its new
    // text must be seen without the chat's order having changed.
    EXPECT_EQ(store->entriesInChat(b).at(1).text, QStringLiteral("Build і чекає на твоє рішення."));
}

// The entries of many chats found in one walk are those of each chat's own list, in its order,
// and follow later changes like it.
TEST_F(ConversationStoreFilesTest, EntriesOfManyChatsAreThoseOfEachChatsList)
{
    const QUuid a = uuid(1);
    const QUuid b = uuid(2);
    writeChats({chatJson(a, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
                chatJson(b, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")});
    writeEntries({entryJson(uuid(10), productA, a, "task", "2025-03-01T10:00:00Z", QStringLiteral("a-stale")),
                  entryJson(uuid(11), productA, b, "user", "2025-03-01T10:05:00Z", QStringLiteral("b-late")),
                  entryJson(uuid(12), productA, b, "user", "2025-03-01T10:01:00Z", QStringLiteral("b-early")),
                  entryJson(uuid(13), productA, a, "user", "2025-03-01T10:02:00Z", QStringLiteral("a-1")),
                  entryJson(uuid(14), productA, b, "event", "2025-03-01T10:01:00Z", QStringLiteral("b-tie"))});
    auto store = open();
    const auto ids = [](const ConversationStore::EntryPointers& list) {
        QList<QUuid> out;
        for (const ConversationEntry* e : list)
            out.append(e->id);
        return out;
    };
    const auto listed = [](const ConversationStore::Entries& list) {
        QList<QUuid> out;
        for (const ConversationEntry& e : list)
            out.append(e.id);
        return out;
    };

    // A chat without entries is left out; one not asked for is not walked for.
    auto found = store->entriesOfChats({b, uuid(3)});
    // Chat 3 has no entries and gets no key, not even one with an empty list; chat a has entries
    // but was not asked for.
    EXPECT_EQ(found.keys(), QList<QUuid>{b});
    EXPECT_EQ(ids(found.value(b)), (QList<QUuid>{uuid(12), uuid(14), uuid(11)}));
    EXPECT_EQ(ids(found.value(b)), listed(store->entriesInChat(b)));

    store->dropStaleTaskEntries(QSet<QUuid>{});
    // The result holds pointers to entries and not copies, so after a drop it is asked for again
    // and the earlier one is not reused.
    found = store->entriesOfChats({a, b});
    EXPECT_EQ(ids(found.value(a)), (QList<QUuid>{uuid(13)}));
    EXPECT_EQ(ids(found.value(a)), listed(store->entriesInChat(a)));
    EXPECT_EQ(ids(found.value(b)), listed(store->entriesInChat(b)));
    EXPECT_TRUE(store->entriesOfChats({}).isEmpty());
}

TEST_F(ConversationStoreFilesTest, ChatOrdersAreStable)
{
    const auto make = [](int n, const char* created, const char* updated, bool pinned) {
        Chat chat;
        chat.id = uuid(n);
        chat.createdAt = utc(created);
        chat.updatedAt = utc(updated);
        chat.pinned = pinned;
        return chat;
    };
    // Chats 2 and 4 share a creation time, as do 1 and 3, while 1 and 4 share an update time. Chat
    // 3 is the one that is pinned. Every ordering therefore meets at least one tie that it has to
    // resolve.
    const ConversationStore::Chats list = {make(1, "2025-03-01T09:00:00Z", "2025-03-05T00:00:00Z", false),
                                           make(2, "2025-03-02T09:00:00Z", "2025-03-02T09:00:00Z", false),
                                           make(3, "2025-03-01T09:00:00Z", "2025-03-03T00:00:00Z", true),
                                           make(4, "2025-03-02T09:00:00Z", "2025-03-05T00:00:00Z", false)};
    const auto order = [](const ConversationStore::Chats& chats) {
        QList<int> out;
        for (const Chat& c : chats)
            out.append(c.id.data4[7]);
        return out;
    };
    auto display = list;
    ConversationStore::sortForDisplay(display);
    auto newest = list;
    ConversationStore::sortNewestFirst(newest);
    auto updated = list;
    ConversationStore::sortRecentlyUpdated(updated);
    auto file = list;
    ConversationStore::sortFileOrder(file);
    // Display puts pinned chat 3 first, then the newest created: 2 and 4 before 1. The second
    // order ignores the pin, so 3 falls to the end. By update, 1 and 4 (5 March) come before 3 and
    // 2. File order is oldest created first. In each tie the chat listed earlier stays ahead, so 2
    // precedes 4 even though 4 was updated later.
    EXPECT_EQ(order(display), (QList<int>{3, 2, 4, 1}));
    EXPECT_EQ(order(newest), (QList<int>{2, 4, 1, 3}));
    EXPECT_EQ(order(updated), (QList<int>{1, 4, 3, 2}));
    EXPECT_EQ(order(file), (QList<int>{1, 3, 2, 4}));
}

} // namespace
} // namespace orvane::test

namespace orvane::test {

// An answer streaming in stamps its chat on every append: chats.json is then written on the
// writer's queue, never on the caller's thread; a burst lands its newest list once, after
// the writes asked before (a purge written at once among them), and the flush at quit lands
// what still waits. A write that cannot land is logged as before.
TEST_F(ConversationStoreFilesTest, AnAnswersAppendsWriteTheChatsOnTheWritersQueueInOrder)
{
    const QJsonObject copy{{QStringLiteral("wantsCopy"), true}};
    writeChats({chatJson(uuid(1), productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z", QStringLiteral("One"), copy),
                chatJson(uuid(2), productB, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z", QStringLiteral("Two"), copy)});
    auto store = open();
    // Captures the fixture and not a time, so each answer is stamped with the clock as set just
    // before the call.
    const auto answer = [this](const QString& text) {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = productA;
        entry.chatID = uuid(1);
        entry.kind = ConversationEntry::Kind::Foreman;
        entry.at = clock;
        entry.text = text;
        return entry;
    };
    const QByteArray before = readFile(chatsPath);
    clock = utc("2025-03-01T10:00:00Z");
    store->append(answer(QStringLiteral("a")));
    EXPECT_EQ(readFile(chatsPath), before) << "the append waited for the chats' write";

    store->purgeProduct(productB);
    clock = utc("2025-03-01T10:00:05Z");
    store->append(answer(QStringLiteral("b")));
    clock = utc("2025-03-01T10:00:09Z");
    store->append(answer(QStringLiteral("c")));
    // Counted after both appends and before the flush, so the difference of one means that b and c
    // share a single write.
    const int written = writer->writtenCount(chatsPath);
    writer->flushAll();
    EXPECT_EQ(writer->writtenCount(chatsPath), written + 1);
    const QJsonArray file = readArray(chatsPath);
    // One chat is left: the write queued after the purge must not bring the purged product's chat
    // back. Its time is that of the last append, 10:00:09, so the newest list landed and not the
    // one from b.
    ASSERT_EQ(file.size(), 1);
    EXPECT_EQ(file.at(0).toObject().value(QStringLiteral("updatedAt")).toString(), QStringLiteral("2025-03-01T10:00:09Z"));
    // A store opened next reads what this one holds.
    EXPECT_EQ(open()->chats(), store->chats());

    const LogCapture lifecycle;
    // With the folder gone the write has nowhere to land. The append still just queues it, so the
    // failure comes up in the flush, and the log line is what shows it.
    ASSERT_TRUE(orvane::test::removeTree(dir));
    clock = utc("2025-03-01T10:01:00Z");
    store->append(answer(QStringLiteral("d")));
    writer->flushAll();
    EXPECT_FALSE(lifecycle.startingWith(QStringLiteral("not saving chats.json")).isEmpty())
        << lifecycle.lines().join(QLatin1Char('\n')).toStdString();
}

} // namespace orvane::test
