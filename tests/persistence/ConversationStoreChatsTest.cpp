/*
 * Checks what a ConversationStore answers about chats once they are loaded, opened, archived,
 * renamed, moved or purged. A test writes chat objects to the chats file, opens the store on them,
 * calls its methods, and compares the listings, the map of open chats and often the file itself
 * with fixed expectations. Many tests turn on that map: a product may have a remembered chat or
 * fall back to its first ordinary one, and the checks keep the two apart. The last test makes
 * random changes instead and compares the listings with a plain walk over the chats.
 */
#include "ConversationStoreTest.h"

#include "model/common/UiText.h"

#include <random>

namespace orvane::test {
namespace {

using Include = ConversationStore::IncludeAutomation;

class ConversationStoreChatsTest : public ConversationStoreTest {
protected:
    // Opens the store on these chats, each kept through loading by its wish for a copy.
    void openWith(const std::vector<QJsonObject>& chats)
    {
        QJsonArray array;
        // Taken by value on purpose: the extra key goes into a copy, so the caller's objects stay
        // as they were built.
        for (QJsonObject chat : chats) {
            chat.insert(QStringLiteral("wantsCopy"), true);
            array.append(chat);
        }
        // The file must be complete before open() runs, because the store takes its chats from it.
        writeChats(array);
        store = open();
    }

    // The run ID is what puts a chat among the automation chats. Chats marked here share the one
    // ID, so tests tell them apart by chat ID. The object is taken and returned by value, which
    // lets this nest with archived() as in archived(automation(...)).
    static QJsonObject automation(QJsonObject chat)
    {
        chat.insert(QStringLiteral("automationRunID"), json::uuidText(uuid(900)));
        return chat;
    }
    static QJsonObject archived(QJsonObject chat)
    {
        chat.insert(QStringLiteral("archived"), true);
        return chat;
    }
    // Keeps the order and any duplicates, so comparing two of these lists checks the sorting as
    // well as which chats are listed.
    static QList<QUuid> ids(const ConversationStore::Chats& chats)
    {
        QList<QUuid> out;
        for (const Chat& c : chats)
            out.append(c.id);
        return out;
    }

    // Null until openWith or a direct call to open() fills it; a test has to do one of these
    // before it touches the store.
    std::unique_ptr<ConversationStore> store;
};

TEST_F(ConversationStoreChatsTest, ListingsOfAProduct)
{
    const QUuid older = uuid(1), newer = uuid(2), run = uuid(3), oldRun = uuid(4), shelved = uuid(5), shelvedRun = uuid(6);
    // The two times are creation, then last update. They differ only for shelvedRun, which is
    // created first of all (1 March, midnight) but updated last (9 March), so a listing sorted by
    // the wrong one would show.
    openWith({chatJson(older, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
              chatJson(newer, productA, "2025-03-02T09:00:00Z", "2025-03-02T09:00:00Z"),
              automation(chatJson(run, productA, "2025-03-03T09:00:00Z", "2025-03-03T09:00:00Z", QStringLiteral("run"),
                                  {{QStringLiteral("pinned"), true}})),
              automation(chatJson(oldRun, productA, "2025-03-04T09:00:00Z", "2025-03-04T09:00:00Z")),
              archived(chatJson(shelved, productA, "2025-03-05T09:00:00Z", "2025-03-05T09:00:00Z")),
              archived(automation(chatJson(shelvedRun, productA, "2025-03-01T00:00:00Z", "2025-03-09T09:00:00Z"))),
              chatJson(uuid(7), productB, "2025-03-06T09:00:00Z", "2025-03-06T09:00:00Z")});

    // Leaves out the automation chats, the archived ones and product B's chat; the rest come
    // newest first, 2 March before 1 March.
    EXPECT_EQ(ids(store->chatsOfProduct(productA, Include::No)), (QList<QUuid>{newer, older}));
    // Pinned chats lead: run (3 March) comes before oldRun (4 March) only because it is pinned.
    // The three unpinned ones follow by date: 4, 2 and 1 March.
    EXPECT_EQ(ids(store->chatsOfProduct(productA, Include::Yes)), (QList<QUuid>{run, oldRun, newer, older}));
    // Newest first: pinning plays no part.
    EXPECT_EQ(ids(store->automationChats(productA)), (QList<QUuid>{oldRun, run}));
    // Recently updated first, ordinary and automation chats alike.
    EXPECT_EQ(ids(store->archivedChats(productA)), (QList<QUuid>{shelvedRun, shelved}));
    // Pinning the older chat puts it first.
    store->togglePinned(older);
    EXPECT_EQ(ids(store->chatsOfProduct(productA, Include::No)), (QList<QUuid>{older, newer}));
}

TEST_F(ConversationStoreChatsTest, TheOpenChatFallsBackToTheFirstOrdinaryChat)
{
    const QUuid older = uuid(1), newer = uuid(2);
    openWith({chatJson(older, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
              chatJson(newer, productA, "2025-03-02T09:00:00Z", "2025-03-02T09:00:00Z")});
    // Nothing is remembered yet, so the answer is the head of the display order: newer, of 2
    // March.
    EXPECT_EQ(store->openChatIDOfProduct(productA), newer);
    EXPECT_FALSE(store->openChatIDOfProduct(productB).has_value());

    store->setOpenChat(older, productA);
    EXPECT_EQ(store->openChatIDOfProduct(productA), older);
    // Archiving the remembered chat: the fallback shows while the map still names it, and
    // unarchiving makes it the open chat again.
    store->setArchived(older, true);
    EXPECT_EQ(store->openChatIDOfProduct(productA), newer);
    // openChatIDs is the map as stored, while openChatIDOfProduct is the answer after the
    // fallback. Archiving must leave the map alone, or unarchiving could not bring the remembered
    // chat back.
    EXPECT_EQ(store->openChatIDs().value(productA), older);
    store->setArchived(older, false);
    EXPECT_EQ(store->openChatIDOfProduct(productA), older);
}

TEST_F(ConversationStoreChatsTest, CurrentChatRemembersTheFallbackOrMakesANewChat)
{
    const QUuid runChat = uuid(3);
    openWith({automation(chatJson(runChat, productA, "2025-03-03T09:00:00Z", "2025-03-03T09:00:00Z"))});
    // Only an automation chat: nothing is open, and a new chat is made and opened.
    EXPECT_FALSE(store->openChatIDOfProduct(productA).has_value());
    EXPECT_TRUE(store->chatsOfProduct(productA, Include::No).isEmpty());
    // Connected after loading and after the two lookups, so it counts only what currentChat
    // causes.
    QSignalSpy opened(store.get(), &ConversationStore::openChatIDChanged);
    const Chat made = store->currentChat(productA);
    EXPECT_EQ(made.title, uiText("New chat"));
    EXPECT_EQ(made.productID, productA);
    EXPECT_EQ(made.createdAt, clock);
    EXPECT_EQ(store->openChatIDs().value(productA), made.id);
    // At least one signal is asked for, not an exact number; listeners must hear of the new open
    // chat, however many times.
    EXPECT_GE(opened.count(), 1);
    EXPECT_EQ(store->currentChat(productA).id, made.id);
    // The automation chat and the one made. A third here would mean that the second currentChat
    // call had made another chat instead of finding the first.
    EXPECT_EQ(store->chats().size(), 2);
}

// Entries that name no chat go to their product's current chat as currentChat finds it; the
// chats missing for them are made in one change of the list and of the open chats, before the
// entries are told, and the chats they went to are stamped in one change too.
TEST_F(ConversationStoreChatsTest, EntriesWithoutAChatReachTheirProductsCurrentChatsInOneChange)
{
    // The four products cover four cases: A has no chat and gets two entries, B has a chat that
    // nobody opened, C remembers its older chat over a newer one, and D has no chat and gets one
    // entry.
    const QUuid productC = uuid(0xC00), productD = uuid(0xD00);
    const QUuid fallback = uuid(1), remembered = uuid(2), other = uuid(3);
    openWith({chatJson(fallback, productB, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
              chatJson(remembered, productC, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
              chatJson(other, productC, "2025-03-02T09:00:00Z", "2025-03-02T09:00:00Z")});
    // Done before the spies exist, so that this change of the open chats is not counted with those
    // of appendAll.
    store->setOpenChat(remembered, productC);
    QSignalSpy chatsChanged(store.get(), &ConversationStore::chatsChanged);
    QSignalSpy openChanged(store.get(), &ConversationStore::openChatIDChanged);
    QHash<QUuid, int> productTold;
    QObject::connect(store.get(), &ConversationStore::productChatsChanged, store.get(),
                     [&](const QUuid& productID) { ++productTold[productID]; });
    // Holds, for each time entries are announced, how often the chat list and the open chats had
    // changed by then. The first pair therefore shows whether the chats were already in place when
    // listeners heard of the entries.
    std::vector<std::pair<qsizetype, qsizetype>> atEntries;
    QObject::connect(store.get(), &ConversationStore::chatEntriesChanged, store.get(),
                     [&] { atEntries.emplace_back(chatsChanged.count(), openChanged.count()); });
    const auto card = [](int n, const QUuid& product, const std::optional<QUuid>& chat = std::nullopt) {
        ConversationEntry e;
        e.id = uuid(n);
        e.productID = product;
        e.chatID = chat;
        e.kind = ConversationEntry::Kind::Report;
        e.at = utc("2025-03-01T11:00:00Z");
        e.text = QStringLiteral("done");
        return e;
    };
    // Entries 10 and 12 both lack a chat in product A and must share one new chat, though B's
    // entry stands between them. Entry 14 names its chat, so C's remembered chat must not take it.
    store->appendAll({card(10, productA), card(11, productB), card(12, productA), card(13, productC),
                      card(14, productC, other), card(15, productD)});

    // An entry left without a chat gives the null ID, which fails the comparisons below. The entry
    // itself has to exist, since the optional is dereferenced.
    const auto chatOf = [&](int n) { return store->entry(uuid(n))->chatID.value_or(QUuid()); };
    const QList<Chat> madeA = store->chatsOfProduct(productA, Include::No);
    const QList<Chat> madeD = store->chatsOfProduct(productD, Include::No);
    // Asserted rather than expected, because first() below may not be called on an empty list.
    ASSERT_EQ(madeA.size(), 1);
    ASSERT_EQ(madeD.size(), 1);
    EXPECT_EQ(madeA.first().title, uiText("New chat"));
    EXPECT_EQ(chatOf(10), madeA.first().id);
    EXPECT_EQ(chatOf(12), madeA.first().id);
    EXPECT_EQ(chatOf(11), fallback);
    EXPECT_EQ(chatOf(13), remembered);
    EXPECT_EQ(chatOf(14), other);
    EXPECT_EQ(chatOf(15), madeD.first().id);
    EXPECT_EQ(store->openChatIDs().value(productA), madeA.first().id);
    EXPECT_EQ(store->openChatIDs().value(productB), fallback);
    EXPECT_EQ(store->openChatIDs().value(productC), remembered);
    EXPECT_EQ(store->openChatIDs().value(productD), madeD.first().id);
    // Three chats loaded and two made: one for A, shared by its two entries, and one for D.
    EXPECT_EQ(store->chats().size(), 5);
    // Written with the others once the writer's queue lands it (at once, here when the test
    // lets it), every chat made.
    QSet<QString> onDisk;
    for (const QJsonValue& chat : chatsOnDisk())
        onDisk.insert(chat.toObject().value(QStringLiteral("id")).toString().toLower());
    for (const Chat& chat : store->chats())
        EXPECT_TRUE(onDisk.contains(chat.id.toString(QUuid::WithoutBraces))) << chat.id.toString().toStdString();
    // Two chats made, one change of each list before the entries were told; then one more of
    // the chats, stamping the five the entries went to (a later time stays) with chats.json
    // merged in as it is written. Each product is told once a change.
    ASSERT_FALSE(atEntries.empty());
    EXPECT_EQ(atEntries.front(), (std::pair<qsizetype, qsizetype>{1, 1}));
    // One change for making the two chats and one for stamping the chats the entries went to.
    // Making or stamping them one by one would count more.
    EXPECT_EQ(chatsChanged.count(), 2);
    EXPECT_EQ(openChanged.count(), 1);
    for (const QUuid& product : {productA, productB, productC, productD})
        EXPECT_LE(productTold.value(product), 2) << product.toString().toStdString();
    // Chat other was last updated on 2 March, later than the clock, so stamping keeps its time;
    // the four others take the clock's.
    for (const Chat& chat : store->chats())
        EXPECT_EQ(chat.updatedAt, chat.id == other ? utc("2025-03-02T09:00:00Z") : clock) << chat.id.toString().toStdString();
}

TEST_F(ConversationStoreChatsTest, AnOpenAutomationChatIsLeftForTheFirstOrdinaryChat)
{
    const QUuid ordinary = uuid(1), runChat = uuid(3);
    openWith({chatJson(ordinary, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
              automation(chatJson(runChat, productA, "2025-03-03T09:00:00Z", "2025-03-03T09:00:00Z"))});
    // An automation chat can be opened by asking for it, although the fallback never picks one.
    // Once remembered, currentChat returns it like any other.
    store->setOpenChat(runChat, productA);
    EXPECT_EQ(store->currentChat(productA).id, runChat);
    EXPECT_EQ(store->openChatIDOfProduct(productA), runChat);
    store->leaveAutomationChat(productA);
    EXPECT_EQ(store->openChatIDOfProduct(productA), ordinary);
    EXPECT_EQ(store->currentChat(productA).id, ordinary);

    // With no ordinary chat left the entry goes, and the current chat is a new one.
    store->setArchived(ordinary, true);
    // Opened again because the first leaveAutomationChat had moved the product to its ordinary
    // chat. With that one archived, leaving has nowhere to go.
    store->setOpenChat(runChat, productA);
    store->leaveAutomationChat(productA);
    EXPECT_FALSE(store->openChatIDs().contains(productA));
    const Chat made = store->currentChat(productA);
    // Neither an archived chat nor an automation chat may serve as the current chat, so the
    // product must get a third one.
    EXPECT_NE(made.id, ordinary);
    EXPECT_NE(made.id, runChat);
}

TEST_F(ConversationStoreChatsTest, ResolveChatKeepsTheOpenChatAndMakesTheAskedID)
{
    const QUuid a = uuid(1), other = uuid(7), shelved = uuid(8);
    openWith({chatJson(a, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
              chatJson(other, productB, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
              archived(chatJson(shelved, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"))});
    // Existing chats come back as they are, whatever their product or state.
    EXPECT_EQ(store->resolveChat(other, productA).productID, productB);
    EXPECT_TRUE(store->resolveChat(shelved, productA).archived);
    // Finding an existing chat leaves the map untouched, so at this point product A's open chat is
    // still only the fallback.
    EXPECT_FALSE(store->openChatIDs().contains(productA));

    const QUuid asked = uuid(42);
    const Chat made = store->resolveChat(asked, productA);
    EXPECT_EQ(made.id, asked);
    EXPECT_EQ(made.title, uiText("New chat"));
    EXPECT_EQ(store->chats().size(), 4);
    // The new chat comes first in display order, yet A stays the open chat.
    EXPECT_EQ(store->chatsOfProduct(productA, Include::No).first().id, asked);
    // The map had no entry for A before the call. Making the asked chat must therefore also record
    // the chat that was open by fallback; without that the fallback would now pick the new chat,
    // which leads the listing, and the view would jump.
    EXPECT_EQ(store->openChatIDs().value(productA), a);
    EXPECT_EQ(store->openChatIDOfProduct(productA), a);
}

TEST_F(ConversationStoreChatsTest, ReadingAnArchivedChat)
{
    const QUuid open = uuid(1), shelved = uuid(2), elsewhere = uuid(3);
    openWith({chatJson(open, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
              archived(chatJson(shelved, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")),
              archived(chatJson(elsewhere, productB, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"))});
    // Both calls are refused: the first chat is not archived, and the second is archived but
    // belongs to product B.
    store->viewArchivedChat(open, productA);
    store->viewArchivedChat(elsewhere, productA);
    EXPECT_TRUE(store->viewingArchivedIDs().isEmpty());
    // With no archived chat in view, the chat shown is the open one.
    EXPECT_EQ(store->shownChatID(productA), open);

    store->viewArchivedChat(shelved, productA);
    EXPECT_EQ(store->viewedArchivedChat(productA)->id, shelved);
    EXPECT_EQ(store->shownChatID(productA), shelved);
    // Unarchiving the viewed chat ends the view.
    store->setArchived(shelved, false);
    EXPECT_FALSE(store->viewingArchivedIDs().contains(productA));
    EXPECT_FALSE(store->viewedArchivedChat(productA).has_value());

    store->setArchived(shelved, true);
    store->viewArchivedChat(shelved, productA);
    // Making a chat ends the view too; otherwise the archived chat would keep covering the new
    // one.
    store->createChat(productA);
    EXPECT_FALSE(store->viewedArchivedChat(productA).has_value());
}

TEST_F(ConversationStoreChatsTest, RenameKeepsEightyCharactersAsTheUserSeesThem)
{
    const QUuid a = uuid(1);
    openWith({chatJson(a, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z", QStringLiteral("old"))});
    // With the file gone, its presence later shows that a call wrote it. The same trick serves in
    // the tests below.
    QFile::remove(chatsPath);

    store->renameChat(a, QStringLiteral(" \n\t "));
    EXPECT_EQ(store->chat(a)->title, QStringLiteral("old"));
    // A title of blanks only is refused whole: the old title stays and nothing is written.
    EXPECT_FALSE(QFileInfo::exists(chatsPath));

    store->renameChat(a, QStringLiteral("  ") + QString(100, QLatin1Char('x')) + QStringLiteral("  "));
    // The blanks go before the cut. Cutting first would count the two leading spaces and leave 78
    // letters instead of 80.
    EXPECT_EQ(store->chat(a)->title, QString(80, QLatin1Char('x')));
    EXPECT_TRUE(QFileInfo::exists(chatsPath));

    // A family emoji (seven code points, eleven UTF-16 units) and an accent made of a
    // letter and a combining mark are one character each.
    const QString family = QStringLiteral("👨‍👩‍👧‍👦");
    const QString accent = QStringLiteral("e\u0301");
    QString title;
    // Forty rounds of two characters make exactly 80 as the user sees them, but 40 × (11 + 2) =
    // 520 UTF-16 units. A limit counted in units or code points would cut far earlier, perhaps
    // inside an emoji.
    for (int i = 0; i < 40; ++i)
        title += family + accent;
    store->renameChat(a, title + QStringLiteral("tail"));
    EXPECT_EQ(store->chat(a)->title, title);
    // A rename is no activity in the chat, so its update time stays and its place among recently
    // updated chats with it.
    EXPECT_EQ(store->chat(a)->updatedAt, utc("2025-03-01T09:00:00Z"));
}

TEST_F(ConversationStoreChatsTest, ArchivingAndPinningAlwaysWrite)
{
    const QUuid a = uuid(1);
    openWith({chatJson(a, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")});
    QFile::remove(chatsPath);
    // The chat is not archived, so this changes no value, and the file is written all the same.
    store->setArchived(a, false);
    EXPECT_TRUE(QFileInfo::exists(chatsPath));
    QFile::remove(chatsPath);
    store->togglePinned(a);
    EXPECT_TRUE(store->chat(a)->pinned);
    EXPECT_TRUE(QFileInfo::exists(chatsPath));
    QFile::remove(chatsPath);
    // An ID that no chat has is ignored by these three calls, and none of them writes the file.
    store->setArchived(uuid(99), true);
    store->togglePinned(uuid(99));
    store->renameChat(uuid(99), QStringLiteral("x"));
    EXPECT_FALSE(QFileInfo::exists(chatsPath));
}

TEST_F(ConversationStoreChatsTest, MovingChatsCarriesEntriesAndTheOpenChat)
{
    const QUuid a = uuid(1), b = uuid(2);
    openWith({chatJson(a, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
              chatJson(b, productB, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")});
    store->setOpenChat(a, productA);
    // Moving a product onto itself counts no chat as moved and must keep the open chat, which the
    // next move relies on.
    EXPECT_EQ(store->moveChats(productA, productA), 0);

    // The target has a remembered chat of its own: it is kept.
    store->setOpenChat(b, productB);
    EXPECT_EQ(store->moveChats(productA, productB), 1);
    EXPECT_EQ(store->chat(a)->productID, productB);
    EXPECT_EQ(store->openChatIDs().value(productB), b);
    EXPECT_FALSE(store->openChatIDs().contains(productA));

    // A target without one takes the source's.
    const QUuid productC = uuid(0xC00);
    store->setOpenChat(a, productB);
    // Both chats are in product B by now, a since the first move, so the result is 2.
    EXPECT_EQ(store->moveChats(productB, productC), 2);
    EXPECT_EQ(store->openChatIDs().value(productC), a);
}

TEST_F(ConversationStoreChatsTest, MovedEntriesAreSavedEvenWhenNoChatMoved)
{
    // Entries of a removed product's folders whose chats are already gone.
    const QUuid chat = uuid(1);
    // Written directly instead of through openWith, because the entries file has to exist before
    // the store opens as well.
    writeChats({chatJson(chat, productB, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")});
    writeEntries({entryJson(uuid(10), productA, chat, "user", "2025-03-01T10:00:00Z", QStringLiteral("hi"))});
    store = open();
    // The result counts chats only. It is 0 here although an entry changes product, so it must not
    // decide whether the entries are saved.
    EXPECT_EQ(store->moveChats(productA, productB), 0);
    EXPECT_EQ(store->entry(uuid(10))->productID, productB);
    // Carries out the waiting writes, so that the check below reads the moved entry from disk and
    // not from memory.
    writer->flushAll();
    EXPECT_EQ(objectWithID(entriesWithJournal(), uuid(10)).value(QStringLiteral("productID")).toString(), json::uuidText(productB));
}

TEST_F(ConversationStoreChatsTest, PurgingAProductRemovesItsChatsFromTheFileToo)
{
    const QUuid gone = uuid(1), kept = uuid(2), onlyOnDisk = uuid(3);
    writeChats({chatJson(gone, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
                chatJson(kept, productB, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z")});
    writeEntries({entryJson(uuid(10), productA, gone, "user", "2025-03-01T10:00:00Z", QStringLiteral("a")),
                  entryJson(uuid(11), productB, kept, "user", "2025-03-01T10:00:00Z", QStringLiteral("b"))});
    store = open();
    store->setOpenChat(gone, productA);
    // Another copy of the product's chat reached the file since.
    QJsonArray disk = chatsOnDisk();
    disk.append(chatJson(onlyOnDisk, productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"));
    // This copy of gone has a later update time than the one in memory. A write that merged the
    // file by newest copy would bring the chat back, so the purge has to drop the product's chats
    // from the file's side too.
    disk.append(chatJson(gone, productA, "2025-03-01T09:00:00Z", "2025-03-02T09:00:00Z"));
    writeChats(disk);

    store->purgeProduct(productA);
    EXPECT_EQ(ids(store->chats()), (QList<QUuid>{kept}));
    const QJsonArray onDisk = chatsOnDisk();
    EXPECT_TRUE(objectWithID(onDisk, gone).isEmpty());
    EXPECT_TRUE(objectWithID(onDisk, onlyOnDisk).isEmpty());
    // Product B's chat must survive in the file, so emptying it would not pass as a purge.
    EXPECT_FALSE(objectWithID(onDisk, kept).isEmpty());
    EXPECT_EQ(store->entryCount(), 1);
    EXPECT_FALSE(store->openChatIDs().contains(productA));
    // The chats file was already right before this call; the entries are saved later and need
    // their waiting write to land first.
    settle();
    EXPECT_EQ(entriesWithJournal().size(), 1);
}

// The listings of a product answer from places kept beside the list: after any sequence of
// changes they must say what a walk over every chat says.
TEST_F(ConversationStoreChatsTest, ListingsAfterAnySequenceOfChangesMatchAWalkOverEveryChat)
{
    // The third product starts with no chats, so empty listings and moves into an empty product
    // come up as well.
    const QList<QUuid> products{productA, productB, uuid(0xC00)};
    openWith({chatJson(uuid(1), productA, "2025-03-01T09:00:00Z", "2025-03-01T09:00:00Z"),
              automation(chatJson(uuid(2), productB, "2025-03-02T09:00:00Z", "2025-03-02T09:00:00Z"))});
    // With a fixed seed mt19937 gives the same numbers on every run, so a failure at a given step
    // can be met again. Chat IDs and times still differ between runs.
    std::mt19937 random(20261229);
    // The list may not be empty, as the remainder would then divide by zero. That is why the chat
    // cases below test for it, while products needs no test.
    const auto pick = [&](const auto& list) { return list.at(qsizetype(random() % quint32(list.size()))); };

    const auto walk = [&](const QUuid& product, auto keep) {
        ConversationStore::Chats out;
        for (const Chat& c : store->chats())
            if (c.productID == product && keep(c))
                out.append(c);
        return out;
    };
    for (int step = 0; step < 400; ++step) {
        // Taken before the change, so the chat picked is one that existed when the step began.
        const ConversationStore::Chats all = store->chats();
        const QUuid product = pick(products);
        switch (random() % 7) {
        case 0: store->createChat(product); break;
        case 1:
            if (!all.isEmpty())
                store->setArchived(pick(all).id, random() % 2 == 0);
            break;
        // Source and target may be the same product, which must leave everything as it is.
        case 2: store->moveChats(product, pick(products)); break;
        case 3:
            if (!all.isEmpty())
                store->renameChat(pick(all).id, QStringLiteral("chat %1").arg(step));
            break;
        case 4:
            if (!all.isEmpty())
                store->togglePinned(pick(all).id);
            break;
        case 5:
            // Purging comes up in one of 7 × 8 = 56 steps, about seven times in 400. More often,
            // and the products would be empty too much of the time to test the other changes.
            if (random() % 8 == 0)
                store->purgeProduct(product);
            break;
        case 6: {
            Chat run;
            run.id = QUuid::createUuid();
            run.productID = product;
            run.automationRunID = QUuid::createUuid();
            run.createdAt = run.updatedAt = QDateTime::currentDateTimeUtc();
            store->addChat(run);
            break;
        }
        }
        // Every product is checked after each step, not just the one picked, since a move changes
        // two of them.
        for (const QUuid& p : products) {
            ConversationStore::Chats ordinary = walk(p, [](const Chat& c) { return !c.archived && !c.isAutomationChat(); });
            // The expected lists are sorted with the store's own functions. This test therefore
            // checks which chats are listed and that their order is kept up, while the sorting
            // rules themselves are fixed by the first test.
            ConversationStore::sortForDisplay(ordinary);
            ASSERT_EQ(ids(store->chatsOfProduct(p, Include::No)), ids(ordinary)) << "step " << step;
            ConversationStore::Chats archivedOnes = walk(p, [](const Chat& c) { return c.archived; });
            ConversationStore::sortRecentlyUpdated(archivedOnes);
            ASSERT_EQ(ids(store->archivedChats(p)), ids(archivedOnes)) << "step " << step;
            ConversationStore::Chats runs = walk(p, [](const Chat& c) { return !c.archived && c.isAutomationChat(); });
            ConversationStore::sortNewestFirst(runs);
            ASSERT_EQ(ids(store->automationChats(p)), ids(runs)) << "step " << step;
        }
        // Finding a chat by ID has to follow the list as well: a place left stale by a purge would
        // give another chat or none.
        for (const Chat& c : store->chats())
            ASSERT_EQ(store->chat(c.id), c) << "step " << step;
    }
}

} // namespace
} // namespace orvane::test
