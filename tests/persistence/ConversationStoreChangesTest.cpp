// What the store's change signals name: for every way the entries change, the chat and the
// entries added, changed and removed there; for chat changes, the products they touch.
#include "ConversationStoreTest.h"

#include <algorithm>
#include <functional>

namespace orvane::test {
namespace {

using Kind = ConversationEntry::Kind;
using Delivery = ConversationEntry::Delivery;
using Persist = ConversationStore::Persist;

// Every entry gets the same time, so the order of entries within a chat rests on the order they
// were added. Tests that need another order set the time afterwards.
ConversationEntry made(int id, const QUuid& product, const std::optional<QUuid>& chat, Kind kind,
                       const QString& text = QStringLiteral("words"))
{
    ConversationEntry e;
    e.id = uuid(id);
    e.productID = product;
    e.chatID = chat;
    e.kind = kind;
    e.text = text;
    e.at = utc("2025-03-01T10:00:00Z");
    return e;
}

// Chats A and B of product A and chat C of product B, each with two entries:
// 10 (user) and 11 (answer) in A, 20 and 21 in B, 30 and 31 in C; entry 11 is a task's.
class ConversationStoreChangesTest : public ConversationStoreTest {
protected:
    const QUuid chatA = uuid(1);
    const QUuid chatB = uuid(2);
    const QUuid chatC = uuid(3);
    const QUuid task = uuid(0x7A5C);

    void SetUp() override
    {
        // Tests with a table of cases call SetUp again for each case, so it must undo the previous
        // round. The old store goes first, before the base set-up and the files below prepare the
        // next one, and what it told is cleared.
        store.reset();
        told.clear();
        products.clear();
        ConversationStoreTest::SetUp();
        // Kept through loading by their wish for a copy.
        const QJsonObject kept{{QStringLiteral("wantsCopy"), true}};
        writeChats({chatJson(chatA, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z", QStringLiteral("A"), kept),
                    chatJson(chatB, productA, "2025-03-01T08:00:00Z", "2025-03-01T08:00:00Z", QStringLiteral("B"), kept),
                    chatJson(chatC, productB, "2025-03-01T07:00:00Z", "2025-03-01T07:00:00Z", QStringLiteral("C"), kept)});
        // The store reads the chats from the file just written, so opening has to come after
        // writeChats.
        store = open();
        ConversationEntry answer = made(11, productA, chatA, Kind::Foreman);
        answer.taskID = task;
        store->appendAll({made(10, productA, chatA, Kind::User), answer, made(20, productA, chatB, Kind::User),
                          made(21, productA, chatB, Kind::Foreman), made(30, productB, chatC, Kind::User),
                          made(31, productB, chatC, Kind::Foreman)});
        // The entries added above send signals too. Connecting after this point keeps them out of
        // the lists, which then hold what the tested change alone causes.
        settle();
        QObject::connect(store.get(), &ConversationStore::chatEntriesChanged,
                         [this](const ChatEntryChanges& changes) { told.push_back(changes); });
        QObject::connect(store.get(), &ConversationStore::productChatsChanged,
                         [this](const QUuid& productID) { products.append(productID); });
    }

    std::unique_ptr<ConversationStore> store;
    // One element per signal, in the order sent, so comparing the whole list checks the number and
    // order of signals as well as their content.
    std::vector<ChatEntryChanges> told;
    // Repeats are kept: a product named twice by two changes appears twice.
    QList<QUuid> products;
};

// Reduces entries to their ids in order, for checks where places matter and content does not.
QList<QUuid> ids(const ConversationStore::Entries& entries)
{
    QList<QUuid> list;
    for (const ConversationEntry& e : entries)
        list.append(e.id);
    return list;
}

// Shortens the expected values below. The three lists stand for added, changed and removed, in
// that order.
ChatEntryChanges in(const QUuid& chat, QList<QUuid> added, QList<QUuid> changed, QList<QUuid> removed)
{
    return ChatEntryChanges{chat, std::move(added), std::move(changed), std::move(removed)};
}

TEST_F(ConversationStoreChangesTest, EveryWriteOfTheEntriesNamesItsChatAndEntries)
{
    ConversationBlock block;
    block.id = QStringLiteral("b1");
    block.kind = ConversationBlock::Kind::Markdown;
    block.text = QStringLiteral("more");
    // Has no chat yet, as the case that uses it fills that in. It is shared by reference, so the
    // change happens when that case's write runs.
    ConversationEntry question = made(40, productA, std::nullopt, Kind::Question);

    struct Case {
        const char* name;
        std::function<void(ConversationStore&)> write;
        std::function<std::vector<ChatEntryChanges>()> expected;
    };
    // A change without effect sends nothing: clearing a delivery that is already unset, or
    // removing an unknown entry. Granularity differs as well: moving a product's chats sends one
    // signal per entry, so 30 and 31 come apart, while purging a product sends one per chat with
    // its entries together.
    const Case cases[] = {
        {"append", [&](ConversationStore& s) { s.append(made(12, productA, chatA, Kind::Foreman)); },
         [&] { return std::vector{in(chatA, {uuid(12)}, {}, {})}; }},
        {"append to two chats at once",
         [&](ConversationStore& s) {
             // The batch goes A, B, A. It is told per chat, not per run of entries, so 12 and 13
             // share one change although 22 stands between them, and chat A comes first because
             // its entry did.
             s.appendAll({made(12, productA, chatA, Kind::User), made(22, productA, chatB, Kind::User),
                          made(13, productA, chatA, Kind::Foreman)});
         },
         [&] { return std::vector{in(chatA, {uuid(12), uuid(13)}, {}, {}), in(chatB, {uuid(22)}, {}, {})}; }},
        {"edit a delivery", [&](ConversationStore& s) { s.setDelivery(uuid(20), Delivery::Failed); },
         [&] { return std::vector{in(chatB, {}, {uuid(20)}, {})}; }},
        {"the same delivery again", [&](ConversationStore& s) { s.setDelivery(uuid(20), std::nullopt); },
         [&] { return std::vector<ChatEntryChanges>{}; }},
        {"stream an answer",
         [&](ConversationStore& s) { s.updateEntryContent(uuid(21), {block}, std::nullopt, Persist::No); },
         [&] { return std::vector{in(chatB, {}, {uuid(21)}, {})}; }},
        {"hide a notice", [&](ConversationStore& s) { s.hideEntry(uuid(31)); },
         [&] { return std::vector{in(chatC, {}, {uuid(31)}, {})}; }},
        {"remove", [&](ConversationStore& s) { s.removeEntry(uuid(10)); },
         [&] { return std::vector{in(chatA, {}, {}, {uuid(10)})}; }},
        {"remove an unknown entry", [&](ConversationStore& s) { s.removeEntry(uuid(99)); },
         [&] { return std::vector<ChatEntryChanges>{}; }},
        {"ask a question, then replace it",
         [&](ConversationStore& s) {
             question.chatID = chatB;
             // The second question has another id, so it takes the place of the first instead of
             // updating it.
             s.setOpenQuestion(question, chatB);
             ConversationEntry other = made(41, productA, chatB, Kind::Question);
             s.setOpenQuestion(other, chatB);
         },
         [&] {
             // Three signals: the first question added, then the second added, and last the first
             // removed. For a moment a listener knows of both questions.
             return std::vector{in(chatB, {uuid(40)}, {}, {}), in(chatB, {uuid(41)}, {}, {}),
                                in(chatB, {}, {}, {uuid(40)})};
         }},
        {"detach a task's entries", [&](ConversationStore& s) { s.detachTaskEntries(task, productA); },
         [&] { return std::vector{in(chatA, {}, {uuid(11)}, {})}; }},
        {"move the chats of a product",
         [&](ConversationStore& s) { s.moveChats(productB, productA); },
         [&] { return std::vector{in(chatC, {}, {uuid(30)}, {}), in(chatC, {}, {uuid(31)}, {})}; }},
        {"remove a product with its chats", [&](ConversationStore& s) { s.purgeProduct(productA); },
         [&] { return std::vector{in(chatA, {}, {}, {uuid(10), uuid(11)}), in(chatB, {}, {}, {uuid(20), uuid(21)})}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once. Running it again gives each case a fresh
        // store, so a removal in one case cannot affect the next.
        SetUp();
        c.write(*store);
        EXPECT_EQ(told, c.expected());
    }
}

// A batch into many chats is told once for the whole change, with every chat it touched, and
// the lists of chats read before it (held by the store for the next reader) take the new
// entries in their places by time, while a copy taken before stays as it was.
TEST_F(ConversationStoreChangesTest, ABatchIsToldOnceAndTheChatsReadBeforeShowEveryEntry)
{
    // The product has to match the chat: chat C belongs to product B, the other two to product A.
    const auto at = [this](int id, const QUuid& chat, const char* time) {
        ConversationEntry e = made(id, chat == chatC ? productB : productA, chat, Kind::Foreman);
        e.at = utc(time);
        return e;
    };
    struct Case {
        const char* name;
        std::vector<ConversationEntry> batch;
        QList<QUuid> inA;
        QList<QUuid> inB;
    };
    // Entries 10, 11, 20 and 21 are all at 10:00. In the last case 12 comes at 10:05 and 13 at
    // 10:00, so 13 goes after 11, with which it ties, but before 12, giving 10, 11, 13, 12. Entry
    // 22 at 9:00 goes ahead of 20.
    const Case cases[] = {
        {"later than the chat's last", {at(12, chatA, "2025-03-01T10:05:00Z")}, {uuid(10), uuid(11), uuid(12)},
         {uuid(20), uuid(21)}},
        {"at the same time as the last", {at(12, chatA, "2025-03-01T10:00:00Z")}, {uuid(10), uuid(11), uuid(12)},
         {uuid(20), uuid(21)}},
        {"earlier than the chat's first", {at(12, chatA, "2025-03-01T09:00:00Z")}, {uuid(12), uuid(10), uuid(11)},
         {uuid(20), uuid(21)}},
        {"three chats, one entry out of order",
         {at(12, chatA, "2025-03-01T10:05:00Z"), at(22, chatB, "2025-03-01T09:00:00Z"),
          at(13, chatA, "2025-03-01T10:00:00Z"), at(32, chatC, "2025-03-01T11:00:00Z")},
         {uuid(10), uuid(11), uuid(13), uuid(12)}, {uuid(22), uuid(20), uuid(21)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // One element per entriesChanged signal, each holding the changes of all chats it covers.
        std::vector<std::vector<ChatEntryChanges>> once;
        QObject::connect(store.get(), &ConversationStore::entriesChanged,
                         [&once](const std::vector<ChatEntryChanges>& changes) { once.push_back(changes); });
        // Reading has two uses here: the store now holds a list for this chat that the batch must
        // update, and the test keeps a copy that must not change with it.
        const ConversationStore::Entries heldA = store->entriesInChat(chatA);
        (void)store->entriesInChat(chatB);
        store->appendAll(c.batch);

        ASSERT_EQ(once.size(), 1u);
        // The combined signal carries the same changes, in the same order, as the separate signals
        // for each chat.
        EXPECT_EQ(once.front(), told);
        // The batch of four reaches three chats, and the others hold one entry each. Chat C's list
        // is not read here, so this count is what covers entry 32.
        EXPECT_EQ(told.size(), c.batch.size() == 4 ? 3u : 1u);
        EXPECT_EQ(ids(store->entriesInChat(chatA)), c.inA);
        EXPECT_EQ(ids(store->entriesInChat(chatB)), c.inB);
        EXPECT_EQ(ids(heldA), (QList<QUuid>{uuid(10), uuid(11)}));
    }
}

// An entry changed in place (a streamed chunk, a delivery, a move to another time or chat)
// leaves the chats' lists read before it as a fresh read makes them, while a copy taken
// before stays as it was.
TEST_F(ConversationStoreChangesTest, AnEntryChangedInPlaceIsShownByTheChatsReadBefore)
{
    // Captured by reference and altered between the two chunks of one case, so the second update
    // really brings different text.
    ConversationBlock block;
    block.id = QStringLiteral("b1");
    block.kind = ConversationBlock::Kind::Markdown;
    block.text = QStringLiteral("more of the answer");
    struct Case {
        const char* name;
        std::function<void(ConversationStore&)> change;
    };
    const Case cases[] = {
        {"a chunk of the last answer",
         [&](ConversationStore& s) { s.updateEntryContent(uuid(11), {block}, block.text, Persist::No); }},
        {"two chunks", [&](ConversationStore& s) {
             s.updateEntryContent(uuid(11), {block}, block.text, Persist::No);
             block.text = QStringLiteral("and more");
             s.updateEntryContent(uuid(11), {block}, block.text, Persist::No);
         }},
        {"the delivery of the first message", [&](ConversationStore& s) { s.setDelivery(uuid(10), Delivery::Failed); }},
        {"a message hidden", [&](ConversationStore& s) { s.hideEntry(uuid(20)); }},
        {"a task's entries detached", [&](ConversationStore& s) { s.detachTaskEntries(task, productA); }},
        {"the chats of a product moved", [&](ConversationStore& s) { s.moveChats(productB, productA); }},
        {"a question asked again earlier", [&](ConversationStore& s) {
             // At 10:30 the question stands last in chat B, after 20 and 21.
             ConversationEntry question = made(40, productA, chatB, Kind::Question);
             question.at = utc("2025-03-01T10:30:00Z");
             s.setOpenQuestion(question, chatB);
             (void)s.entriesInChat(chatB);
             // The same id now comes an hour earlier, ahead of 20 and 21. Changing the entry where
             // it stands would leave the list out of order, so it has to move from the end to the
             // front.
             question.at = utc("2025-03-01T09:30:00Z");
             question.text = QStringLiteral("asked again");
             s.setOpenQuestion(question, chatB);
         }},
        {"a question asked again in another chat", [&](ConversationStore& s) {
             ConversationEntry question = made(40, productA, chatB, Kind::Question);
             s.setOpenQuestion(question, chatB);
             (void)s.entriesInChat(chatB);
             // The id stays and the chat changes: the list of chat B, read just before, must lose
             // the question and that of chat A must gain it.
             question.chatID = chatA;
             s.setOpenQuestion(question, chatA);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const ConversationStore::Entries heldA = store->entriesInChat(chatA);
        // Makes the store hold a list for each chat before the change. Without these reads the
        // lists would be built afterwards and would be right in any case.
        for (const QUuid& chat : {chatA, chatB, chatC})
            (void)store->entriesInChat(chat);
        c.change(*store);
        // The full list serves as the reference, and the expected content of each chat is worked
        // out from it without the lists held per chat.
        const ConversationStore::Entries fresh = store->entries();
        for (const QUuid& chat : {chatA, chatB, chatC}) {
            ConversationStore::Entries expected;
            for (const ConversationEntry& e : fresh)
                if (e.chatID == chat)
                    expected.append(e);
            // The sort must be stable: most entries share one time, and ties have to keep the
            // order they have in the full list.
            std::stable_sort(expected.begin(), expected.end(),
                             [](const ConversationEntry& a, const ConversationEntry& b) { return a.at < b.at; });
            // Compares whole entries, so a right order with outdated text or delivery fails as
            // well.
            EXPECT_EQ(store->entriesInChat(chat), expected);
        }
        EXPECT_EQ(ids(heldA), (QList<QUuid>{uuid(10), uuid(11)}));
        // Index 1 is entry 11, the one the chunk cases rewrite. Ids alone would not show that its
        // text had changed in the copy.
        EXPECT_EQ(heldA.at(1).text, QStringLiteral("words")) << "a copy taken before is not changed";
    }
}

TEST_F(ConversationStoreChangesTest, AnEntryWithoutAChatIsNamedInTheChatItGoesTo)
{
    store->setOpenChat(chatB, productA);
    // The entry names no chat, so it goes to the one open for its product. The signal must carry
    // that chat, or a view of chat B would not learn of the entry.
    store->append(made(50, productA, std::nullopt, Kind::Foreman));
    EXPECT_EQ(told, (std::vector{in(chatB, {uuid(50)}, {}, {})}));
}

TEST_F(ConversationStoreChangesTest, ChatChangesNameTheProductsTheyTouch)
{
    struct Case {
        const char* name;
        std::function<void(ConversationStore&)> write;
        QList<QUuid> expected;
    };
    // Moving chats touches the product they leave and the one they join, so both are named.
    // Setting a title the chat already has names none.
    const Case cases[] = {
        {"rename", [&](ConversationStore& s) { s.renameChat(chatC, QStringLiteral("Renamed")); }, {productB}},
        {"open another chat", [&](ConversationStore& s) { s.setOpenChat(chatB, productA); }, {productA}},
        {"archive, then view it",
         [&](ConversationStore& s) {
             // Archiving and viewing are two changes, and each names product B, hence the repeated
             // id in the expected list.
             s.setArchived(chatC, true);
             s.viewArchivedChat(chatC, productB);
         },
         {productB, productB}},
        {"move the chats of a product", [&](ConversationStore& s) { s.moveChats(productB, productA); },
         {productA, productB}},
        {"the same title again", [&](ConversationStore& s) { s.renameChat(chatA, s.chat(chatA)->title); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.write(*store);
        // Sorting both lists leaves the order of the signals open, while a missing or surplus one
        // still makes the lists differ.
        QList<QUuid> named = products;
        std::sort(named.begin(), named.end());
        QList<QUuid> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(named, expected);
    }
}

} // namespace
} // namespace orvane::test
