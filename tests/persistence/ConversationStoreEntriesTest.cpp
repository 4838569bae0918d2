/*
 * Checks how a ConversationStore keeps, finds, changes and saves conversation entries. The fixture
 * opens a store on two chats of product A; tests append entries, call one operation and look at
 * the entry, the change signal, the work waiting in the scheduler, or the entries file together
 * with its journal. Saves are delayed by a short window except for the user's own messages, so
 * tests call settle() to land earlier saves before asking whether a new one is due. Several tests
 * compare quick answers the store keeps up to date with a plain walk over its entries after each
 * of a series of changes.
 */
#include "ConversationStoreTest.h"

#include "model/common/UiText.h"

namespace orvane::test {
namespace {

using Kind = ConversationEntry::Kind;
using Tone = ConversationEntry::Tone;
using Delivery = ConversationEntry::Delivery;
using Persist = ConversationStore::Persist;

// Entries made without a time share 10:00, so within a chat they keep the order in which they were
// stored.
ConversationEntry made(const QUuid& id, const QUuid& product, const std::optional<QUuid>& chat, Kind kind,
                       const QString& text, const QDateTime& at = utc("2025-03-01T10:00:00Z"))
{
    ConversationEntry e;
    e.id = id;
    e.productID = product;
    e.chatID = chat;
    e.kind = kind;
    e.text = text;
    e.at = at;
    return e;
}

// Chats A and B of product A, kept through loading by their wish for a copy.
class ConversationStoreEntriesTest : public ConversationStoreTest {
protected:
    const QUuid chatA = uuid(1);
    const QUuid chatB = uuid(2);

    void SetUp() override
    {
        // The base fixture has to be set up first, since the files and the store opened below
        // depend on it.
        ConversationStoreTest::SetUp();
        writeChats({chatJson(chatA, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z", QStringLiteral("A"),
                             {{QStringLiteral("wantsCopy"), true}}),
                    chatJson(chatB, productA, "2025-03-01T08:00:00Z", "2025-03-01T08:00:00Z", QStringLiteral("B"),
                             {{QStringLiteral("wantsCopy"), true}})});
        store = open();
    }

    // Adds entries and lets their save land, so that later checks see only new saves.
    void seed(const std::vector<ConversationEntry>& entries)
    {
        // Appended one at a time, as in use, and not through appendAll, which has tests of its
        // own.
        for (const ConversationEntry& e : entries)
            store->append(e);
        settle();
    }
    // True for any work waiting in the scheduler, not just for entry saves. It tells something
    // about one call only when settle() ran before that call.
    [[nodiscard]] bool savePending() const { return scheduler->waiting() > 0; }
    // Returns a copy and dereferences the optional, so the entry must exist. Tests that expect an
    // entry to be gone ask store->entry instead.
    [[nodiscard]] ConversationEntry at(const QUuid& id) const { return *store->entry(id); }
    [[nodiscard]] QList<QUuid> idsInChat(const QUuid& chat) const
    {
        QList<QUuid> out;
        for (const ConversationEntry& e : store->entriesInChat(chat))
            out.append(e.id);
        return out;
    }

    // Opened by SetUp. Some tests reset it and open another on the same files to see what was
    // really saved.
    std::unique_ptr<ConversationStore> store;
};

TEST_F(ConversationStoreEntriesTest, AnEntryWithoutAChatGoesToANewChatOfItsProduct)
{
    // Product B has no chat at all, so the store must make one before it can place the entry.
    store->append(made(uuid(10), productB, std::nullopt, Kind::Foreman, QStringLiteral("hello")));
    const auto chatID = at(uuid(10)).chatID;
    ASSERT_TRUE(chatID.has_value());
    const auto chat = store->chat(*chatID);
    ASSERT_TRUE(chat.has_value());
    EXPECT_EQ(chat->productID, productB);
    EXPECT_EQ(chat->title, uiText("New chat"));
    EXPECT_EQ(store->openChatIDs().value(productB), *chatID);
    // chats.json at once, the entries when the window closes.
    EXPECT_FALSE(objectWithID(chatsOnDisk(), *chatID).isEmpty());
    EXPECT_TRUE(entriesWithJournal().isEmpty());
    // The window is two seconds: after 1.9 nothing is on disk yet, and the 0.1 that completes it
    // brings the save.
    scheduler->advance(1.9);
    EXPECT_TRUE(entriesWithJournal().isEmpty());
    scheduler->advance(0.1);
    EXPECT_EQ(objectWithID(entriesWithJournal(), uuid(10)).value(QStringLiteral("chatID")).toString(), json::uuidText(*chatID));

    // The next entry of the product goes to the same chat.
    store->append(made(uuid(11), productB, std::nullopt, Kind::User, QStringLiteral("again")));
    EXPECT_EQ(at(uuid(11)).chatID, chatID);
}

// The user's words are on disk when the append returns, with no timer and no event loop
// turn (in the journal beside the entries file); everything else still waits for the
// coalescing window.
TEST_F(ConversationStoreEntriesTest, AUsersMessageIsOnDiskWhenTheAppendReturns)
{
    struct Case {
        Kind kind;
        const char* text;
        bool atOnce;
    };
    const Case cases[] = {
        {Kind::User, "Fix the login form", true},
        // A message of attachments only is the user's too.
        {Kind::User, "", true},
        {Kind::Foreman, "Looking at it", false},
        {Kind::Event, "Build failed", false},
        {Kind::Task, "Task added", false},
    };
    // Gives the cases the IDs 100 to 104. The first, 100, is a user's message and is used again
    // after the loop.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QUuid id = uuid(100 + n++);
        store->append(made(id, productA, chatA, c.kind, QString::fromUtf8(c.text)));
        // Compares presence on disk with the flag, so a message saved too late and an entry saved
        // too early both fail.
        EXPECT_EQ(!objectWithID(entriesWithJournal(), id).isEmpty(), c.atOnce);
        // Lands the waiting save before the next case. Without it, entries of one case could still
        // be waiting when the next is checked.
        settle();
        EXPECT_FALSE(objectWithID(entriesWithJournal(), id).isEmpty());
    }

    // A change still waiting for its window goes out with the message; the window's own
    // save then finds nothing more to journal, and the file is not written whole.
    store->append(made(uuid(200), productA, chatA, Kind::Foreman, QStringLiteral("an answer")));
    // Two changes now wait for the window: a new entry, 200, and a new mark on 100, which is
    // already on disk. The user's message below has to take both along, or the disk would show the
    // message without what came before it.
    store->setDelivery(uuid(100), Delivery::Failed);
    // The line break in the text checks that a message of several lines comes back whole from the
    // journal.
    ConversationEntry queued = made(uuid(201), productA, chatA, Kind::User, QStringLiteral("and then\nthis"));
    queued.delivery = Delivery::Queued;
    store->append(queued);
    const QJsonArray disk = entriesWithJournal();
    EXPECT_FALSE(objectWithID(disk, uuid(200)).isEmpty());
    EXPECT_EQ(objectWithID(disk, uuid(100)).value(QStringLiteral("delivery")).toString(), QStringLiteral("failed"));
    EXPECT_EQ(objectWithID(disk, uuid(201)).value(QStringLiteral("delivery")).toString(), QStringLiteral("queued"));
    EXPECT_EQ(objectWithID(disk, uuid(201)).value(QStringLiteral("text")).toString(), QStringLiteral("and then\nthis"));
    // Kept byte for byte, since a second save of the same changes would leave the entries equal
    // but make the journal longer.
    const QByteArray journal = readFile(journalPath());
    settle();
    EXPECT_EQ(entriesWithJournal(), disk);
    EXPECT_EQ(readFile(journalPath()), journal);
    // Everything so far went to the journal. The entries file itself was not written even once.
    EXPECT_EQ(writer->writtenCount(entriesPath), 0);
}

TEST_F(ConversationStoreEntriesTest, TheFirstUserMessageNamesTheChatOnce)
{
    clock = utc("2025-03-01T11:00:00Z");
    // A message of blanks is stamped on the chat like any other but cannot name it, so the naming
    // is left for the next message.
    store->append(made(uuid(10), productA, chatA, Kind::User, QStringLiteral("   ")));
    EXPECT_EQ(store->chat(chatA)->title, QStringLiteral("A"));
    EXPECT_TRUE(store->chat(chatA)->firstMessage.isEmpty());
    EXPECT_EQ(store->chat(chatA)->updatedAt, clock);

    // The leading space stays in firstMessage, which keeps the user's exact words, but not in the
    // title. The title ends with the first sentence, without its full stop.
    const QString first = QStringLiteral(" Add a dark theme to the settings screen. Then ship it.");
    store->append(made(uuid(11), productA, chatA, Kind::User, first));
    EXPECT_EQ(store->chat(chatA)->firstMessage, first);
    EXPECT_EQ(store->chat(chatA)->title, QStringLiteral("Add a dark theme to the settings screen"));
    // Only the first message with content names the chat; this one changes neither its title nor
    // its first message.
    store->append(made(uuid(12), productA, chatA, Kind::User, QStringLiteral("Something else entirely")));
    EXPECT_EQ(store->chat(chatA)->firstMessage, first);
    EXPECT_EQ(store->chat(chatA)->title, QStringLiteral("Add a dark theme to the settings screen"));
    EXPECT_EQ(objectWithID(chatsOnDisk(), chatA).value(QStringLiteral("firstMessage")).toString(), first);
}

// An automation run's chat is added with its own name, saved at once, and keeps that name
// when its first message (the run's brief) arrives; adding it again changes nothing.
TEST_F(ConversationStoreEntriesTest, ARunsChatIsAddedOnceAndKeepsItsName)
{
    Chat run;
    run.id = uuid(300);
    run.productID = productA;
    run.title = QStringLiteral("Nightly \u00B7 1 March 2025, 10:00");
    run.createdAt = clock;
    run.updatedAt = clock;
    run.automationRunID = uuid(301);
    store->addChat(run);
    // Compares the whole chat, so no field may be changed or filled in while it is added.
    EXPECT_EQ(store->chat(run.id), run);
    EXPECT_EQ(objectWithID(chatsOnDisk(), run.id).value(QStringLiteral("title")).toString(), run.title);
    Chat again = run;
    // Same ID, other title: the chat already stored wins, and this one is dropped.
    again.title = QStringLiteral("Another");
    store->addChat(again);
    EXPECT_EQ(store->chat(run.id)->title, run.title);

    const QString brief = QStringLiteral("Tidy up the readme.\n\nScheduled run");
    // The first message is recorded as in any chat, but the title stays, whereas an ordinary chat
    // would take one from these words.
    store->append(made(uuid(302), productA, run.id, Kind::User, brief));
    EXPECT_EQ(store->chat(run.id)->firstMessage, brief);
    EXPECT_EQ(store->chat(run.id)->title, run.title);
}

TEST_F(ConversationStoreEntriesTest, AppendingNeverMovesTheChatsTimeBackwards)
{
    // Half an hour before chat A's last update at 09:00. Stamping it with the clock as it stands
    // would move the chat back among recently updated ones.
    clock = utc("2025-03-01T08:30:00Z");
    QFile::remove(chatsPath);
    store->append(made(uuid(10), productA, chatA, Kind::Foreman, QStringLiteral("x")));
    EXPECT_EQ(store->chat(chatA)->updatedAt, utc("2025-03-01T09:00:00Z"));
    scheduler->advance(0);
    // The chats file is written although the time did not change, and with no time passing; it
    // does not wait for the entries' two seconds.
    EXPECT_TRUE(QFileInfo::exists(chatsPath));

    // A chat id that no chat has: the entry is kept as it is, and no chat is written.
    QFile::remove(chatsPath);
    // An entry may name a chat that the store does not have. It is not moved to another chat and
    // no chat is made for it, so chats.json has nothing new to hold.
    store->append(made(uuid(11), productA, uuid(404), Kind::Foreman, QStringLiteral("y")));
    EXPECT_EQ(at(uuid(11)).chatID, uuid(404));
    scheduler->advance(0);
    EXPECT_FALSE(QFileInfo::exists(chatsPath));
}

TEST_F(ConversationStoreEntriesTest, EventsArePostedOncePerChatOrPerProduct)
{
    // Repeats are found by text within the chat: the second post adds nothing here, while the same
    // text in chat B below is new.
    store->postEventToChat(QStringLiteral("Build failed"), productA, chatA, Tone::Problem);
    store->postEventToChat(QStringLiteral("Build failed"), productA, chatA, Tone::Problem);
    EXPECT_EQ(store->entriesInChat(chatA).size(), 1);
    store->postEventToChat(QStringLiteral("Build failed"), productA, chatB, Tone::Problem);
    EXPECT_EQ(store->entriesInChat(chatB).size(), 1);
    const ConversationEntry event = store->entriesInChat(chatA).first();
    EXPECT_EQ(event.kind, Kind::Event);
    EXPECT_EQ(event.tone, Tone::Problem);
    EXPECT_EQ(event.at, clock);

    // Any chat of the product already has it.
    store->postEvent(QStringLiteral("Build failed"), productA, Tone::Problem);
    // Still one entry in chat A and one in chat B. Where postEventToChat looks in a single chat,
    // postEvent looks through the whole product.
    EXPECT_EQ(store->entryCount(), 2);
    // Trailing spaces make another text; it goes to the product's current chat.
    store->postEvent(QStringLiteral("Build failed "), productA, Tone::Problem, uuid(50));
    EXPECT_EQ(store->entryCount(), 3);
    const ConversationEntry posted = store->entries().last();
    EXPECT_EQ(posted.chatID, store->openChatIDOfProduct(productA));
    EXPECT_EQ(posted.taskID, uuid(50));

    // For task entries the task ID decides, not the text: the second call has other words but adds
    // nothing, so the count goes from 3 to 4 only.
    store->postTaskEntry(uuid(60), productA, QStringLiteral("Fix login"));
    store->postTaskEntry(uuid(60), productA, QStringLiteral("Fix login again"));
    EXPECT_EQ(store->entryCount(), 4);
    EXPECT_EQ(store->entries().last().kind, Kind::Task);
    EXPECT_EQ(store->entries().last().taskID, uuid(60));
}

// The last entry and the presence of any, read without the chat's list, agree with it
// whether or not the list was built.
TEST_F(ConversationStoreEntriesTest, TheLastEntryOfAChatIsTheEndOfItsList)
{
    EXPECT_EQ(store->lastEntryIDInChat(chatA), std::nullopt);
    EXPECT_FALSE(store->hasEntriesInChat(chatA));
    // By time the list of chat A runs 10, 12, 11, 13. Entries 11 and 13 share 10:05, and the later
    // stored one is last.
    seed({made(uuid(10), productA, chatA, Kind::User, QStringLiteral("one"), utc("2025-03-01T10:00:00Z")),
          made(uuid(11), productA, chatA, Kind::Foreman, QStringLiteral("two"), utc("2025-03-01T10:05:00Z")),
          // Stored later, but earlier in time.
          made(uuid(12), productA, chatA, Kind::User, QStringLiteral("three"), utc("2025-03-01T10:01:00Z")),
          // The same time as the latest: the later stored is last.
          made(uuid(13), productA, chatA, Kind::Event, QStringLiteral("four"), utc("2025-03-01T10:05:00Z")),
          made(uuid(20), productA, chatB, Kind::User, QStringLiteral("other"), utc("2025-03-01T11:00:00Z"))});
    // The first pass asks before chat A's list exists. The idsInChat call at its end builds that
    // list, so the second pass asks with it in place.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "not built" : "built");
        EXPECT_EQ(store->lastEntryIDInChat(chatA), uuid(13));
        EXPECT_TRUE(store->hasEntriesInChat(chatA));
        EXPECT_EQ(store->lastEntryIDInChat(chatB), uuid(20));
        EXPECT_EQ(store->lastEntryIDInChat(uuid(99)), std::nullopt);
        EXPECT_FALSE(store->hasEntriesInChat(uuid(99)));
        EXPECT_EQ(idsInChat(chatA).last(), uuid(13));
    }
}

// The per-chat answers are kept up to date by each change; after every step of streaming,
// delivering, removing, moving between chats and reopening they say what a walk of every
// stored entry says.
TEST_F(ConversationStoreEntriesTest, ChatAnswersAgreeWithAWalkAfterEveryChange)
{
    // One field for each question asked of the store about a chat. The defaulted comparison lets
    // one check cover all five.
    struct Walked {
        bool any = false;
        bool user = false;
        bool queued = false;
        std::optional<QUuid> last;
        std::optional<QUuid> lastUser;
        bool operator==(const Walked&) const = default;
    };
    const auto walk = [&](const QUuid& chat) {
        Walked w;
        std::optional<QDateTime> lastAt;
        std::optional<QDateTime> lastUserAt;
        for (const ConversationEntry& e : store->entries()) {
            if (e.chatID != chat)
                continue;
            w.any = true;
            // Written as "not earlier", so an entry with the same time replaces the one found
            // before it. With a strict "later", the first stored of two equal times would count as
            // last.
            if (!lastAt || !(e.at < *lastAt)) {
                w.last = e.id;
                lastAt = e.at;
            }
            if (e.kind != Kind::User)
                continue;
            w.user = true;
            // Only the user's entries reach this line, so a queued mark on an entry of another
            // kind does not count.
            w.queued = w.queued || e.delivery == Delivery::Queued;
            if (!lastUserAt || !(e.at < *lastUserAt)) {
                w.lastUser = e.id;
                lastUserAt = e.at;
            }
        }
        return w;
    };
    const auto asked = [&](const QUuid& chat) {
        // The values are matched to the fields of Walked by position, so their order here must
        // follow the order of declaration there.
        return Walked{store->hasEntriesInChat(chat), store->chatHasUserMessages(chat),
                      store->chatHasQueuedUserMessages(chat), store->lastEntryIDInChat(chat),
                      store->lastUserMessageIDInChat(chat)};
    };
    const auto queued = [](ConversationEntry e) {
        e.delivery = Delivery::Queued;
        return e;
    };
    const auto answerBlocks = [](const QString& text) {
        ConversationBlock block;
        // The ID is the same on each call, so one update after another changes a single block, as
        // a growing answer does.
        block.id = QStringLiteral("text-1");
        block.kind = ConversationBlock::Kind::Markdown;
        block.text = text;
        return std::vector<ConversationBlock>{block};
    };
    // At 10:09 this is later than anything else in chat A, so it becomes the chat's last entry.
    // Moving it away must then give that place back to the answer of 10:05.
    ConversationEntry question = made(uuid(40), productA, chatA, Kind::Question, QStringLiteral("Which way?"),
                                      utc("2025-03-01T10:09:00Z"));

    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // The steps build on one another, so their order matters. Removing 13 and then 12, for
    // instance, takes away first the last entry of chat A and then its last user message, and both
    // times an earlier one has to be found again.
    const std::vector<Step> steps{
        {"a queued message", [&] { store->append(queued(made(uuid(10), productA, chatA, Kind::User, QStringLiteral("go"), utc("2025-03-01T10:00:00Z")))); }},
        {"an answer", [&] { store->append(made(uuid(11), productA, chatA, Kind::Foreman, QString(), utc("2025-03-01T10:05:00Z"))); }},
        {"a message elsewhere", [&] { store->append(made(uuid(20), productA, chatB, Kind::User, QStringLiteral("b"), utc("2025-03-01T11:00:00Z"))); }},
        {"stored later, earlier in time", [&] { store->append(made(uuid(12), productA, chatA, Kind::User, QStringLiteral("late"), utc("2025-03-01T10:01:00Z"))); }},
        {"the same time as the last", [&] { store->append(made(uuid(13), productA, chatA, Kind::Event, QStringLiteral("e"), utc("2025-03-01T10:05:00Z"))); }},
        {"streamed", [&] { store->updateEntryContent(uuid(11), answerBlocks(QStringLiteral("Part")), QStringLiteral("Part"), Persist::No); }},
        {"streamed on", [&] { store->updateEntryContent(uuid(11), answerBlocks(QStringLiteral("Part two")), QStringLiteral("Part two"), Persist::Yes); }},
        {"delivered", [&] { store->setDelivery(uuid(10), std::nullopt); }},
        {"queued again", [&] { store->setDelivery(uuid(12), Delivery::Queued); }},
        {"the last removed", [&] { store->removeEntry(uuid(13)); }},
        {"the last user message removed", [&] { store->removeEntry(uuid(12)); }},
        {"a question", [&] { store->setOpenQuestion(question, chatA); }},
        {"the question moved to the other chat",
         [&] {
             // Same ID, other chat and time. Chat A loses its last entry, while in chat B the
             // question lands at 09:30, before the message of 11:00, and must not become the last.
             ConversationEntry moved = question;
             moved.chatID = chatB;
             moved.at = utc("2025-03-01T09:30:00Z");
             store->setOpenQuestion(moved, chatB);
         }},
        {"the turn finished", [&] { store->setTurnFinished(uuid(11), true, utc("2025-03-01T10:06:00Z")); }},
        {"many at once",
         [&] {
             // Entries 14 and 15 share 10:07, so 15, stored later, is last until a following step
             // drops it as empty and 14 takes over. Entry 21 goes to chat B with the earliest time
             // there and must change none of its last entries.
             store->appendAll({queued(made(uuid(14), productA, chatA, Kind::User, QStringLiteral("x"), utc("2025-03-01T10:07:00Z"))),
                               made(uuid(15), productA, chatA, Kind::Foreman, QString(), utc("2025-03-01T10:07:00Z")),
                               made(uuid(21), productA, chatB, Kind::Codex, QStringLiteral("c"), utc("2025-03-01T08:00:00Z"))});
         }},
        {"an empty answer dropped", [&] { store->removeEntryIfEmpty(uuid(15)); }},
        {"reopened",
         [&] {
             // The old store is destroyed before the new one reads the files, so two stores never
             // work on them at once. From here the answers come from what was loaded and not from
             // the changes that led to it.
             store.reset();
             store = open();
         }},
        {"streamed after reopening", [&] { store->updateEntryContent(uuid(11), answerBlocks(QStringLiteral("Again")), QStringLiteral("Again"), Persist::No); }},
        {"every entry of the chat removed",
         [&] {
             for (const ConversationEntry& e : store->entriesInChat(chatA))
                 store->removeEntry(e.id);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // The third ID belongs to no chat and checks that the answers stay empty for it
        // throughout.
        for (const QUuid& chat : {chatA, chatB, uuid(99)}) {
            SCOPED_TRACE(chat.toString().toStdString());
            EXPECT_EQ(asked(chat), walk(chat));
        }
    }
    // Two fixed results at the end, as a walk and an answer could agree and both be wrong. Chat B
    // still holds 20, 21 and the moved question, and 20 is the latest at 11:00.
    EXPECT_FALSE(store->hasEntriesInChat(chatA));
    EXPECT_EQ(store->lastEntryIDInChat(chatB), uuid(20));
}

// Whether a task has an entry of a kind in a product's entries is kept as counts; after any
// change it answers as a walk of the product's entries does, and a task's entries of a kind
// are those of a walk of all entries, in stored order.
TEST_F(ConversationStoreEntriesTest, TaskEntriesAgreeWithAWalkAfterEveryChange)
{
    const QUuid taskOne = uuid(301);
    const QUuid taskTwo = uuid(302);
    const QUuid taskThree = uuid(303);
    // Works on a copy, so an entry from made() can be given a task within one expression.
    const auto ofTask = [](ConversationEntry e, const QUuid& task) {
        e.taskID = task;
        return e;
    };
    // Asks the product's entries alone, because an entry of the same task in another product must
    // not count for this one.
    const auto walk = [&](const QUuid& product, const QUuid& task, Kind kind) {
        for (const ConversationEntry& e : store->entriesOfProduct(product))
            if (e.kind == kind && e.taskID == task)
                return true;
        return false;
    };
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // Follows why counts are needed and not a yes or no. Task one has two questions in product A,
    // 50 and 51; removing 50 takes the count from 2 to 1 and the answer must stay yes, and
    // removing 51 in the last step takes it to 0.
    const std::vector<Step> steps{
        {"a task's question", [&] { store->append(ofTask(made(uuid(50), productA, chatA, Kind::Question, QStringLiteral("Which?")), taskOne)); }},
        {"the same task asks twice", [&] { store->append(ofTask(made(uuid(51), productA, chatB, Kind::Question, QStringLiteral("And?")), taskOne)); }},
        {"a task entry, not a question", [&] { store->append(ofTask(made(uuid(52), productA, chatA, Kind::Task, QStringLiteral("t")), taskTwo)); }},
        {"a question in another product's new chat", [&] { store->append(ofTask(made(uuid(53), productB, std::nullopt, Kind::Question, QStringLiteral("B?")), taskTwo)); }},
        {"a question of no task", [&] { store->setOpenQuestion(made(uuid(54), productA, chatA, Kind::Question, QStringLiteral("Open?")), chatA); }},
        {"the open question comes to name a task",
         [&] { store->setOpenQuestion(ofTask(made(uuid(54), productA, chatA, Kind::Question, QStringLiteral("Open?")), taskTwo), chatA); }},
        {"the question streamed", [&] { store->updateEntryContent(uuid(50), {}, QStringLiteral("Which one?"), Persist::No); }},
        {"the question hidden", [&] { store->hideEntry(uuid(50)); }},
        {"a report card", [&] { store->append(ofTask(made(uuid(58), productA, chatB, Kind::Report, QStringLiteral("done")), taskTwo)); }},
        {"one of two removed", [&] { store->removeEntry(uuid(50)); }},
        {"many at once",
         [&] {
             // Counts have to grow by two for the questions of product A and by one for the report
             // of product B within a single call. The report names no chat, so it is also placed
             // in a current chat on the way.
             store->appendAll({ofTask(made(uuid(55), productA, chatA, Kind::Question, QStringLiteral("x")), taskThree),
                               ofTask(made(uuid(56), productA, chatA, Kind::Question, QStringLiteral("y")), taskThree),
                               ofTask(made(uuid(57), productB, std::nullopt, Kind::Report, QStringLiteral("r")), taskThree)});
         }},
        {"reopened",
         [&] {
             // The counts are not carried over: the new store has to arrive at the same ones from
             // the entries it loads.
             store.reset();
             store = open();
         }},
        {"the foreman speaks of a task",
         [&] {
             // Two texts for one task in different chats: the latest is taken over all chats, in
             // stored order, so "Done." is the answer.
             store->append(ofTask(made(uuid(59), productA, chatA, Kind::Foreman, QStringLiteral("On it.")), taskThree));
             store->append(ofTask(made(uuid(60), productA, chatB, Kind::Foreman, QStringLiteral("Done.")), taskThree));
         }},
        {"stale task entries dropped", [&] { (void)store->dropStaleTaskEntries(QSet<QUuid>{taskOne}); }},
        {"a task's entries detached", [&] { store->detachTaskEntries(taskThree, productB); }},
        {"the last question of the task removed", [&] { store->removeEntry(uuid(51)); }},
    };
    // Collects IDs over all products in stored order, so the comparison below also catches entries
    // that are right but out of order.
    const auto walkAll = [&](const QUuid& task, Kind kind) {
        QList<QUuid> ids;
        for (const ConversationEntry& e : store->entries())
            if (e.kind == kind && e.taskID == task)
                ids.append(e.id);
        return ids;
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // The last ID belongs to no task in the list and must give an empty answer each time.
        for (const QUuid& task : {taskOne, taskTwo, taskThree, uuid(99)}) {
            for (const Kind kind : {Kind::Question, Kind::Report, Kind::Task, Kind::Foreman}) {
                QList<QUuid> ids;
                for (const ConversationEntry& e : store->taskEntries(task, kind))
                    ids.append(e.id);
                EXPECT_EQ(ids, walkAll(task, kind));
            }
            // Later entries overwrite earlier ones, which leaves the last stored text. Empty texts
            // are passed over, so an answer that has not begun does not hide the one before it.
            std::optional<QString> latest;
            for (const ConversationEntry& e : store->entries())
                if (e.taskID == task && e.kind == Kind::Foreman && !e.text.isEmpty())
                    latest = e.text;
            EXPECT_EQ(store->latestForemanText(task), latest);
        }
        for (const QUuid& product : {productA, productB, uuid(98)})
            for (const QUuid& task : {taskOne, taskTwo, taskThree, uuid(99)})
                for (const Kind kind : {Kind::Question, Kind::Report, Kind::Task}) {
                    SCOPED_TRACE(task.toString().toStdString() + " kind " + std::to_string(int(kind)));
                    EXPECT_EQ(store->hasTaskEntry(product, task, kind), walk(product, task, kind));
                }
    }
    // The last two steps decide this one, as 51 was the only question left of task one. The two
    // checks below show that dropping stale task entries kept another task's question and report.
    EXPECT_FALSE(store->hasTaskEntry(productA, taskOne, Kind::Question));
    EXPECT_TRUE(store->hasTaskEntry(productB, taskTwo, Kind::Question));
    EXPECT_TRUE(store->hasTaskEntry(productA, taskTwo, Kind::Report));
}

// The questions about a chat's user messages, answered without the chat's list, agree with
// what that list shows whether or not it was built.
TEST_F(ConversationStoreEntriesTest, UserMessageQuestionsAgreeWithTheChatsList)
{
    // The number is local to its case; idOf below turns it into an entry ID.
    struct Row {
        int n;
        Kind kind;
        std::optional<Delivery> delivery;
        const char* at;
    };
    // The rows in removed are taken out after all rows were saved, and the three expectations
    // describe the chat as it is after that. lastUser is a row number, or nothing when no user
    // message is left.
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::vector<int> removed;
        bool hasUser;
        bool hasQueued;
        std::optional<int> lastUser;
    };
    // Case "only answers" gives a Codex entry a queued mark, which must not count as a queued
    // message of the user. In "the last user message removed" the queued row 2 goes, so the queued
    // answer turns to no and row 1 becomes last again.
    const std::vector<Case> cases{
        {"an empty chat", {}, {}, false, false, std::nullopt},
        {"only answers",
         {{1, Kind::Foreman, std::nullopt, "2025-03-01T10:00:00Z"},
          {2, Kind::Event, std::nullopt, "2025-03-01T10:01:00Z"},
          {3, Kind::Question, std::nullopt, "2025-03-01T10:02:00Z"},
          {4, Kind::Codex, Delivery::Queued, "2025-03-01T10:03:00Z"}},
         {},
         false,
         false,
         std::nullopt},
        {"a user message",
         {{1, Kind::User, std::nullopt, "2025-03-01T10:00:00Z"}, {2, Kind::Foreman, std::nullopt, "2025-03-01T10:05:00Z"}},
         {},
         true,
         false,
         1},
        // By time, equal times in stored order: the last is 3, stored after 1 at the same time.
        {"user messages out of order",
         {{1, Kind::User, Delivery::Failed, "2025-03-01T10:05:00Z"},
          {2, Kind::User, std::nullopt, "2025-03-01T10:01:00Z"},
          {3, Kind::User, Delivery::Queued, "2025-03-01T10:05:00Z"},
          {4, Kind::Foreman, std::nullopt, "2025-03-01T10:06:00Z"}},
         {},
         true,
         true,
         3},
        {"a removed entry",
         {{1, Kind::User, Delivery::Queued, "2025-03-01T10:00:00Z"}, {2, Kind::Foreman, std::nullopt, "2025-03-01T10:01:00Z"}},
         {1},
         false,
         false,
         std::nullopt},
        {"the last user message removed",
         {{1, Kind::User, std::nullopt, "2025-03-01T10:00:00Z"},
          {2, Kind::User, Delivery::Queued, "2025-03-01T10:01:00Z"},
          {3, Kind::Foreman, std::nullopt, "2025-03-01T10:02:00Z"}},
         {2},
         true,
         false,
         1},
    };
    // Another chat's queued message answers no question about these chats.
    ConversationEntry elsewhere = made(uuid(90), productA, chatB, Kind::User, QStringLiteral("elsewhere"));
    elsewhere.delivery = Delivery::Queued;
    seed({elsewhere});

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // These IDs belong to no stored chat. That is enough here, as entries keep the chat they
        // name and are found by it.
        const QUuid chat = uuid(100 + int(i));
        // Keeps IDs apart between cases, since one store serves them all: row 3 of the fourth case
        // becomes 1000 × 4 + 3 = 4003.
        const auto idOf = [&](int n) { return uuid(1000 * (int(i) + 1) + n); };
        std::vector<ConversationEntry> entries;
        for (const Row& row : c.rows) {
            ConversationEntry e = made(idOf(row.n), productA, chat, row.kind, QStringLiteral("text"), utc(row.at));
            e.delivery = row.delivery;
            entries.push_back(e);
        }
        seed(entries);
        for (int n : c.removed)
            store->removeEntry(idOf(n));
        const std::optional<QUuid> lastUser = c.lastUser ? std::optional<QUuid>(idOf(*c.lastUser)) : std::nullopt;

        // The questions come first and the list after them, so the first pass answers without a
        // list and the second with one.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "not built" : "built");
            EXPECT_EQ(store->chatHasUserMessages(chat), c.hasUser);
            EXPECT_EQ(store->chatHasQueuedUserMessages(chat), c.hasQueued);
            EXPECT_EQ(store->lastUserMessageIDInChat(chat), lastUser);

            const ConversationStore::Entries list = store->entriesInChat(chat);
            // The list is in time order, so the last user message met is the latest, and it has to
            // be the one the store names without the list.
            std::optional<QUuid> lastInList;
            for (const ConversationEntry& e : list) {
                if (e.kind == Kind::User)
                    lastInList = e.id;
            }
            EXPECT_EQ(lastInList, lastUser);
            EXPECT_EQ(std::any_of(list.cbegin(), list.cend(), [](const ConversationEntry& e) { return e.kind == Kind::User; }),
                      c.hasUser);
            EXPECT_EQ(std::any_of(list.cbegin(), list.cend(),
                                  [](const ConversationEntry& e) {
                                      return e.kind == Kind::User && e.delivery == Delivery::Queued;
                                  }),
                      c.hasQueued);
        }
    }
}

TEST_F(ConversationStoreEntriesTest, DeliveryMarksChangeOnlyWhenDifferent)
{
    seed({made(uuid(10), productA, chatA, Kind::User, QStringLiteral("hi"))});
    // Connected after the seeding, so it counts only the signals of the setDelivery calls.
    QSignalSpy changed(store.get(), &ConversationStore::chatEntriesChanged);
    // The message has no mark and gets none, so this is no change: no signal and no save.
    store->setDelivery(uuid(10), std::nullopt);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(savePending());
    store->setDelivery(uuid(10), Delivery::Queued);
    EXPECT_EQ(at(uuid(10)).delivery, Delivery::Queued);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(savePending());
}

TEST_F(ConversationStoreEntriesTest, StaleQueuedMessagesFailAfterTheMinimumAge)
{
    const QDateTime now = utc("2025-03-01T12:00:00Z");
    auto queued = [&](int n, const QUuid& chat, int ageSeconds, std::optional<Delivery> delivery = Delivery::Queued) {
        ConversationEntry e = made(uuid(n), productA, chat, Kind::User, QString::number(n), now.addSecs(-ageSeconds));
        e.delivery = delivery;
        return e;
    };
    // The ages are chosen around the limit of 90 seconds: 90 and 91 are old enough, 89 is not. The
    // others are old but must stay for another reason: 12 is on the list of exceptions, 13 and 14
    // are no longer queued, and 15 is in another chat.
    seed({queued(10, chatA, 90), queued(11, chatA, 89), queued(12, chatA, 300), queued(13, chatA, 300, Delivery::Failed),
          queued(14, chatA, 300, Delivery::Replaced), queued(15, chatB, 300), queued(16, chatA, 91)});
    const auto failed = store->failStaleQueued(chatA, {uuid(12)}, now, 90);
    ASSERT_EQ(failed.size(), 2);
    // The result is in stored order. By time 16 would come first, as it is one second older than
    // 10.
    EXPECT_EQ(failed.at(0).id, uuid(10));
    EXPECT_EQ(failed.at(1).id, uuid(16));
    // The entries returned already carry the new mark, so a caller need not read them again.
    EXPECT_EQ(failed.at(0).delivery, Delivery::Failed);
    EXPECT_EQ(at(uuid(10)).delivery, Delivery::Failed);
    EXPECT_EQ(at(uuid(11)).delivery, Delivery::Queued);
    EXPECT_EQ(at(uuid(12)).delivery, Delivery::Queued);
    EXPECT_EQ(at(uuid(14)).delivery, Delivery::Replaced);
    EXPECT_EQ(at(uuid(15)).delivery, Delivery::Queued);
    EXPECT_TRUE(savePending());
    settle();
    // Entries 11 and 12 are still queued, but at 89 and 300 seconds both are younger than 1000.
    // Nothing changes, so no save may be asked for.
    EXPECT_TRUE(store->failStaleQueued(chatA, {}, now, 1000).isEmpty());
    EXPECT_FALSE(savePending());
}

TEST_F(ConversationStoreEntriesTest, ANoticeGoesOnlyWhenTheMessageItQuotesArrives)
{
    // Longer than the sixty characters a notice quotes, and with a line break that the quote turns
    // into a space. Finding the message for a notice therefore cannot be a plain search for its
    // full text.
    const QString lost = QStringLiteral("Please rename the\nsettings screen to Preferences and move the theme switch to the top");
    ConversationEntry message = made(uuid(10), productA, chatA, Kind::User, lost);
    // As long as this mark stays, the message counts as not arrived, and its notice has to remain.
    message.delivery = Delivery::Failed;
    seed({message});
    store->postEventToChat(ConversationStore::undeliveredNotice(lost), productA, chatA, Tone::Problem);
    // Delivered messages that are only part of the notice's text: its own wording, and
    // the beginning of the lost message.
    seed({made(uuid(11), productA, chatA, Kind::User, QStringLiteral("it")),
          made(uuid(12), productA, chatA, Kind::User, QStringLiteral("Please rename the")),
          made(uuid(13), productA, chatA, Kind::User, QStringLiteral(" \n "))});
    const qsizetype before = store->entryCount();

    store->clearUndeliveredNotices(chatA);
    // None of the three delivered messages may take the notice away, though the words of two of
    // them occur in it.
    EXPECT_EQ(store->entryCount(), before);
    EXPECT_FALSE(savePending());

    // The same message in another chat does not count.
    seed({made(uuid(14), productA, chatB, Kind::User, lost)});
    store->clearUndeliveredNotices(chatA);
    // One more than before, for the message added to chat B; the notice in chat A is still there.
    EXPECT_EQ(store->entryCount(), before + 1);

    // Once the lost message's mark is cleared, its notice goes.
    store->setDelivery(uuid(10), std::nullopt);
    store->clearUndeliveredNotices(chatA);
    // Chat B's message added one and the removed notice takes one away, which gives the earlier
    // count again.
    EXPECT_EQ(store->entryCount(), before);
    for (const ConversationEntry& e : store->entriesInChat(chatA))
        EXPECT_NE(e.kind, Kind::Event);
}

TEST_F(ConversationStoreEntriesTest, TheNoticeQuotesTheFirstSixtyCharacters)
{
    const QString text = QStringLiteral("  line one\nline two ") + QString(70, QChar(0x00E9));
    const QString snippet = ConversationStore::messageSnippet(text);
    // The leading blanks go and the line break becomes a space before counting. "line one line two
    // " has 18 characters, so 42 of the 70 letters fit into the sixty.
    EXPECT_EQ(snippet, QStringLiteral("line one line two ") + QString(42, QChar(0x00E9)));
    EXPECT_TRUE(ConversationStore::undeliveredNotice(text).contains(QStringLiteral("“") + snippet + QStringLiteral("”")));
    EXPECT_TRUE(ConversationStore::undeliveredNotice(text).contains(uiText("never reached the worker")));
}

TEST_F(ConversationStoreEntriesTest, OneOpenQuestionPerChat)
{
    ConversationEntry q1 = made(uuid(10), productA, chatA, Kind::Question, QStringLiteral("Which?"));
    ConversationEntry taskQuestion = made(uuid(11), productA, chatA, Kind::Question, QStringLiteral("Task?"));
    // A question that belongs to a task is not the chat's open question, so the calls below have
    // to leave this one alone.
    taskQuestion.taskID = uuid(50);
    seed({q1, taskQuestion});

    // The same question again is no change and asks for no save.
    store->setOpenQuestion(q1, chatA);
    EXPECT_FALSE(savePending());

    // A new ID means another question: the old one is removed and this one added. With the same
    // ID, as further down, the stored one is changed in place.
    ConversationEntry q2 = made(uuid(12), productA, chatA, Kind::Question, QStringLiteral("Which now?"));
    store->setOpenQuestion(q2, chatA);
    EXPECT_FALSE(store->entry(uuid(10)).has_value());
    EXPECT_EQ(at(uuid(12)).text, QStringLiteral("Which now?"));
    EXPECT_TRUE(savePending());
    settle();

    q2.text = QStringLiteral("Which, finally?");
    store->setOpenQuestion(q2, chatA);
    EXPECT_EQ(at(uuid(12)).text, QStringLiteral("Which, finally?"));
    // Lands the save of the changed text, so that the one pending at the end can only come from
    // removing the question.
    settle();

    store->setOpenQuestion(std::nullopt, chatA);
    EXPECT_FALSE(store->entry(uuid(12)).has_value());
    EXPECT_TRUE(store->entry(uuid(11)).has_value());
    EXPECT_TRUE(savePending());
}

TEST_F(ConversationStoreEntriesTest, ContentUpdatesSaveOnlyWhenAskedTo)
{
    ConversationBlock block;
    block.id = QStringLiteral("b1");
    block.kind = ConversationBlock::Kind::Markdown;
    block.text = QStringLiteral("Hello");
    ConversationEntry answer = made(uuid(10), productA, chatA, Kind::Foreman, QStringLiteral("Hello"));
    answer.blocks = {block};
    seed({answer});
    QSignalSpy changed(store.get(), &ConversationStore::chatEntriesChanged);

    // Passing no text leaves the stored one as it is, and the blocks are equal, so nothing has
    // changed. Persist::Yes alone does not bring a save.
    store->updateEntryContent(uuid(10), {block}, std::nullopt, Persist::Yes);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(savePending());

    // Streaming: the change is in memory only.
    store->updateEntryContent(uuid(10), {block}, QStringLiteral("Hello, world"), Persist::No);
    EXPECT_EQ(at(uuid(10)).text, QStringLiteral("Hello, world"));
    EXPECT_FALSE(savePending());
    block.text = QStringLiteral("Hello, world");
    store->updateEntryContent(uuid(10), {block}, QStringLiteral("Hello, world!"), Persist::Yes);
    // The first of the two updates changes only the text, the second both the block and the text,
    // and together they give three signals.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(at(uuid(10)).blocks.front().text, QStringLiteral("Hello, world"));
    EXPECT_TRUE(savePending());
    settle();
    EXPECT_EQ(objectWithID(entriesWithJournal(), uuid(10)).value(QStringLiteral("text")).toString(), QStringLiteral("Hello, world!"));

    // A save holds the list as it was when asked for: a streamed change made while the
    // write waits does not slip into it.
    store->hideEntry(uuid(10));
    // hideEntry above has asked for a save, and this streamed text comes before that save is
    // written. The file must show the hidden mark with the text from before.
    store->updateEntryContent(uuid(10), {block}, QStringLiteral("streaming…"), Persist::No);
    settle();
    const QJsonObject onDisk = objectWithID(entriesWithJournal(), uuid(10));
    EXPECT_EQ(onDisk.value(QStringLiteral("hiddenNotice")), QJsonValue(true));
    EXPECT_EQ(onDisk.value(QStringLiteral("text")).toString(), QStringLiteral("Hello, world!"));
}

TEST_F(ConversationStoreEntriesTest, CodexWallHiddenNoticeAndTurnEnd)
{
    seed({made(uuid(10), productA, chatA, Kind::User, QStringLiteral("hi")),
          made(uuid(11), productA, chatA, Kind::Codex, QStringLiteral("answer"))});
    // Taking from an entry that has none gives nothing and must not cause a save.
    EXPECT_FALSE(store->takeCodexWall(uuid(10)).has_value());
    EXPECT_FALSE(savePending());
    store->setCodexWall(uuid(10), QStringLiteral("Quota spent"));
    EXPECT_TRUE(savePending());
    settle();
    // Setting the same text again is no change, so no save is asked for.
    store->setCodexWall(uuid(10), QStringLiteral("Quota spent"));
    EXPECT_FALSE(savePending());
    EXPECT_EQ(store->takeCodexWall(uuid(10)), QStringLiteral("Quota spent"));
    // Taking also clears the value, so it can be handed out once only.
    EXPECT_FALSE(at(uuid(10)).codexWall.has_value());

    store->hideEntry(uuid(11));
    EXPECT_EQ(at(uuid(11)).hiddenNotice, std::optional<bool>(true));
    settle();
    // The entry is already hidden, so the second call has nothing to save.
    store->hideEntry(uuid(11));
    EXPECT_FALSE(savePending());

    // An absent turn state always counts as a change; a missing end time keeps the old one.
    store->setTurnFinished(uuid(11), false, std::nullopt);
    // The value goes from absent to false. A test that treated absent as false would see no change
    // and lose the fact that the turn is known to be unfinished.
    EXPECT_EQ(at(uuid(11)).turnFinished, std::optional<bool>(false));
    EXPECT_TRUE(savePending());
    const QDateTime end = utc("2025-03-01T10:05:00Z");
    store->setTurnFinished(uuid(11), true, end);
    settle();
    store->setTurnFinished(uuid(11), true, std::nullopt);
    EXPECT_EQ(at(uuid(11)).turnEndedAt, end);
    EXPECT_FALSE(savePending());
    // An unfinished turn has no end, so the stored time is cleared even though one is passed in.
    store->setTurnFinished(uuid(11), false, end);
    EXPECT_FALSE(at(uuid(11)).turnEndedAt.has_value());
}

TEST_F(ConversationStoreEntriesTest, DuplicateIdsAndRemoval)
{
    // A block whose text is blank counts as no content, so an entry holding only this one is
    // empty, as is a text made of spaces.
    ConversationBlock blank;
    blank.id = QStringLiteral("m");
    blank.kind = ConversationBlock::Kind::Markdown;
    blank.text = QStringLiteral(" \n");
    ConversationEntry first = made(uuid(10), productA, chatA, Kind::Foreman, QStringLiteral("  "));
    first.blocks = {blank};
    // Shares the ID of the first. The store accepts both, and the checks below depend on their
    // order of storing.
    ConversationEntry second = made(uuid(10), productA, chatA, Kind::Foreman, QString());
    ConversationEntry unknownBlock = made(uuid(11), productA, chatA, Kind::Foreman, QString());
    ConversationBlock unknown;
    unknown.id = QStringLiteral("u");
    unknown.kind = ConversationBlock::Kind::Unknown;
    unknownBlock.blocks = {unknown};
    seed({first, second, unknownBlock, made(uuid(12), productA, chatA, Kind::Foreman, QStringLiteral("x"))});

    // Of two entries with one ID, the first stored is the one changed.
    store->hideEntry(uuid(10));
    EXPECT_EQ(store->entries().at(0).hiddenNotice, std::optional<bool>(true));
    EXPECT_FALSE(store->entries().at(1).hiddenNotice.has_value());

    // Only the first of the two goes; an unknown block counts as content.
    store->removeEntryIfEmpty(uuid(10));
    // Four entries less one. The entry now in front is the former second, recognised by its
    // missing hidden mark.
    EXPECT_EQ(store->entryCount(), 3);
    EXPECT_FALSE(store->entries().at(0).hiddenNotice.has_value());
    store->removeEntryIfEmpty(uuid(11));
    store->removeEntryIfEmpty(uuid(12));
    // Neither call removes anything: 11 has a block of unknown kind and 12 has a text.
    EXPECT_EQ(store->entryCount(), 3);

    seed({made(uuid(10), productA, chatA, Kind::Foreman, QStringLiteral("third copy"))});
    // Unlike removeEntryIfEmpty, this takes away every entry with the ID: the copy left over and
    // the one just added, so four become two.
    store->removeEntry(uuid(10));
    EXPECT_EQ(store->entryCount(), 2);
    EXPECT_FALSE(store->entry(uuid(10)).has_value());
}

TEST_F(ConversationStoreEntriesTest, FindingAnEntryFollowsAppendsRemovalsAndMoves)
{
    // ID 11 is stored twice, in different chats, to fix which of the two a search finds.
    seed({made(uuid(10), productA, chatA, Kind::User, QStringLiteral("ten")),
          made(uuid(11), productA, chatA, Kind::Foreman, QStringLiteral("eleven")),
          made(uuid(11), productA, chatB, Kind::Foreman, QStringLiteral("second eleven")),
          made(uuid(12), productA, chatB, Kind::User, QStringLiteral("twelve"))});
    // Copies the text out at once, since the pointer leads into the store's own entries and
    // changes in between may move them.
    const auto textOf = [&](int n) {
        const ConversationEntry* found = store->findEntry(uuid(n));
        return found ? std::optional<QString>(found->text) : std::nullopt;
    };
    // The stored entry itself, the first of an id, as `entry` copies it.
    EXPECT_EQ(store->findEntry(uuid(11)), store->findEntry(uuid(11)));
    // The pointer and the copy have to give the same entry, the first of the two with this ID.
    EXPECT_EQ(*store->findEntry(uuid(11)), *store->entry(uuid(11)));
    EXPECT_EQ(textOf(11), QStringLiteral("eleven"));
    EXPECT_EQ(store->findEntry(uuid(99)), nullptr);

    store->append(made(uuid(13), productA, chatA, Kind::User, QStringLiteral("thirteen")));
    EXPECT_EQ(textOf(13), QStringLiteral("thirteen"));
    // Changing an entry in place moves no other, and the search must show the new text without a
    // save.
    store->updateEntryContent(uuid(12), {}, QStringLiteral("twelve, changed"), Persist::No);
    EXPECT_EQ(textOf(12), QStringLiteral("twelve, changed"));

    // Removals move the places of everything after them.
    store->removeEntry(uuid(10));
    EXPECT_EQ(textOf(10), std::nullopt);
    EXPECT_EQ(textOf(12), QStringLiteral("twelve, changed"));
    EXPECT_EQ(textOf(13), QStringLiteral("thirteen"));
    // Removes both entries with this ID, so the places of the later ones shift by two in one call.
    store->removeEntry(uuid(11));
    EXPECT_EQ(textOf(11), std::nullopt);
    EXPECT_EQ(textOf(12), QStringLiteral("twelve, changed"));

    // A move of every entry (a whole new list) is followed too.
    const QUuid productC = uuid(0xC00);
    store->moveChats(productA, productC);
    EXPECT_EQ(store->findEntry(uuid(13))->productID, productC);
    store->purgeProduct(productC);
    // The purge takes the moved entries away under their new product. The append below then checks
    // that searching works again from an emptied list.
    EXPECT_EQ(textOf(13), std::nullopt);
    store->append(made(uuid(14), productB, std::nullopt, Kind::User, QStringLiteral("fourteen")));
    EXPECT_EQ(textOf(14), QStringLiteral("fourteen"));
}

TEST_F(ConversationStoreEntriesTest, DeletingATaskKeepsTheWordsOfItsChat)
{
    const QUuid task = uuid(50);
    const QUuid newProduct = uuid(0xC00);
    // The text is the entry's own number and plays no part. Only the kind decides what happens to
    // an entry.
    auto about = [&](int n, Kind kind) {
        ConversationEntry e = made(uuid(n), productA, chatA, kind, QString::number(n));
        e.taskID = task;
        return e;
    };
    seed({about(10, Kind::Task), about(11, Kind::Question), about(12, Kind::Report), about(13, Kind::User),
          about(14, Kind::Foreman), about(15, Kind::Decision), about(16, Kind::Event),
          made(uuid(17), productA, chatA, Kind::Task, QStringLiteral("another task"))});
    // Entries that exist only for the task (its card, question and report) are removed. What was
    // said about it stays in the chat, but without the task and under the new product.
    store->detachTaskEntries(task, newProduct);
    QList<QUuid> left;
    for (const ConversationEntry& e : store->entries())
        left.append(e.id);
    EXPECT_EQ(left, (QList<QUuid>{uuid(13), uuid(14), uuid(15), uuid(16), uuid(17)}));
    // The chat stays the same although the product changes; otherwise the words would vanish from
    // the conversation they were written in.
    for (int n : {13, 14, 15, 16}) {
        EXPECT_FALSE(at(uuid(n)).taskID.has_value());
        EXPECT_EQ(at(uuid(n)).productID, newProduct);
        EXPECT_EQ(at(uuid(n)).chatID, chatA);
    }
    // This card belongs to no task, so neither its product nor its presence may change.
    EXPECT_EQ(at(uuid(17)).productID, productA);
    EXPECT_TRUE(savePending());
}

TEST_F(ConversationStoreEntriesTest, ReadingEntries)
{
    const QUuid task = uuid(50);
    auto foreman = [&](int n, const QString& text) {
        ConversationEntry e = made(uuid(n), productA, chatA, Kind::Foreman, text);
        e.taskID = task;
        return e;
    };
    // Asked before anything is stored, which makes the store build an empty list for chat B. The
    // append in the next step has to outdate it.
    EXPECT_TRUE(store->entriesInChat(chatB).isEmpty());
    // Three texts for one task: 10 with words, 11 of blanks and 12 empty. The empty one is stored
    // last, so a search that just took the last entry would show.
    seed({foreman(10, QStringLiteral("older")), foreman(11, QStringLiteral("  ")), foreman(12, QString()),
          made(uuid(13), productB, uuid(3), Kind::User, QStringLiteral("elsewhere")),
          made(uuid(14), productA, chatB, Kind::User, QStringLiteral("b"))});
    // The empty list cached for chat B was dropped by the append to it.
    EXPECT_EQ(idsInChat(chatB), (QList<QUuid>{uuid(14)}));
    // A text of blanks counts; an empty one does not.
    EXPECT_EQ(store->latestForemanText(task), QStringLiteral("  "));
    // A task without any entry gives no text at all, which is not the same as an empty one.
    EXPECT_FALSE(store->latestForemanText(uuid(51)).has_value());
    // The entries 10, 11, 12 and 14, over both chats of the product; 13 belongs to product B.
    EXPECT_EQ(store->entriesOfProduct(productA).size(), 4);
    EXPECT_EQ(store->entriesOfProduct(productB).size(), 1);
}

} // namespace
} // namespace orvane::test
