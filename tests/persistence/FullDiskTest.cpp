// The stores on a disk filled to its last byte: a write that did not land replaces no file,
// the failure is told, and what waited lands once there is room again.
#include "ConversationStoreTest.h"
#include "LogCapture.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/SaveTrouble.h"
#include "support/TinyDisk.h"

#include <QSettings>

namespace orvane::test {
namespace {

// The id is new on each call and isKept goes by it, so a test that asks about a message later has
// to hold on to the entry returned here.
ConversationEntry said(const QUuid& product, const QUuid& chat, const QString& text, const QDateTime& at)
{
    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = product;
    entry.chatID = chat;
    entry.kind = ConversationEntry::Kind::User;
    entry.at = at;
    entry.text = text;
    return entry;
}

// Reads the file itself and not a store, so a product that exists in memory alone does not show
// up. Sorted, so the order of writing does not matter.
QStringList productNames(const QString& path)
{
    QStringList names;
    for (const QJsonValue& v : parsed(readFile(path)).toArray())
        names.append(v.toObject().value(QStringLiteral("name")).toString());
    names.sort();
    return names;
}

QStringList chatIDs(const QString& path)
{
    QStringList ids;
    for (const QJsonValue& v : parsed(readFile(path)).toArray())
        ids.append(v.toObject().value(QStringLiteral("id")).toString());
    ids.sort();
    return ids;
}

// Keeps the stored order, so a comparison also shows that the older message comes first. Entries
// of another kind, such as an event posted to the chat, are left out.
QStringList userTexts(const QJsonArray& entries)
{
    QStringList texts;
    for (const QJsonValue& v : entries)
        if (v.toObject().value(QStringLiteral("kind")).toString() == QStringLiteral("user"))
            texts.append(v.toObject().value(QStringLiteral("text")).toString());
    return texts;
}

// Paths are compared as plain text, so the spelling must match the reported one. No value means
// that nothing is told as waiting for that file.
std::optional<SaveTrouble::Failing> failingFor(const QString& path)
{
    for (const SaveTrouble::Failing& f : SaveTrouble::shared().failing())
        if (f.path == path)
            return f;
    return std::nullopt;
}

// What is left beside the store files but the stores and the filler: half-written files.
QStringList strays(const QString& dir, const QStringList& expected)
{
    // Hidden and system files are asked for as well, so a half-written file under a dot name would
    // be found. Folders are not listed.
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : expected)
        names.removeAll(name);
    return names;
}

// Four steps: a state lands with room to spare, changes meet the full disk, the same files are
// opened as by a new start, and then room is made and the clock moved. No save is asked for in the
// last step.
TEST(FullDisk, TheStoresKeepTheirOldFilesTellWhatWaitsAndLandItOnceThereIsRoom)
{
    ORVANE_ON_TINY_DISK(2 * 1024 * 1024);
    const QString dir = *TinyDisk::folder();
    LogCapture log;
    auto owned = std::make_unique<ManualScheduler>();
    // The next line moves the scheduler into the writer, so the plain pointer is fetched first. It
    // stays valid for as long as writer lives.
    ManualScheduler* clock = owned.get();
    CoalescedWrites writer(std::move(owned));
    const QString productsPath = dir + QStringLiteral("/products.json");
    const QString entriesPath = dir + QStringLiteral("/conversations.json");
    const QString chatsPath = dir + QStringLiteral("/chats.json");
    const QDateTime now = utc("2025-03-01T12:00:00Z");
    const auto openProducts = [&](CoalescedWrites& with) {
        ProductsStore::Options options;
        options.writer = &with;
        options.now = [now] { return now; };
        return std::make_unique<ProductsStore>(productsPath, dir + QStringLiteral("/products-adopted.json"),
                                               dir + QStringLiteral("/products-summaries-cleaned.json"), QString(), options);
    };
    auto products = openProducts(writer);
    auto conversations = std::make_unique<ConversationStore>(entriesPath, chatsPath, writer, [now] { return now; });
    const Product shop = products->createProduct(QStringLiteral("Shop"), {}, QStringLiteral("a shop"));
    const Chat chat = conversations->createChat(shop.id);
    conversations->append(said(shop.id, chat.id, QStringLiteral("before the disk filled"), now));
    // The first state has to be on the disk before the copies are taken, or the later comparisons
    // would have no old file to hold against.
    writer.flushAll();
    const QByteArray productsBefore = readFile(productsPath);
    const QByteArray chatsBefore = readFile(chatsPath);
    const QJsonArray entriesBefore = storedEntries(entriesPath);
    ASSERT_EQ(productNames(productsPath), QStringList{QStringLiteral("Shop")});
    ASSERT_EQ(userTexts(entriesBefore), QStringList{QStringLiteral("before the disk filled")});

    const QString filler = TinyDisk::fill(dir);
    const Product cafe = products->createProduct(QStringLiteral("Cafe"), {}, QStringLiteral("a cafe"));
    const Chat second = conversations->createChat(cafe.id);
    // A long message does not fit in what is left of a page the journal already has.
    const QString longMessage = QString(20'000, QLatin1Char('w'));
    QList<QUuid> told;
    QObject::connect(conversations.get(), &ConversationStore::keptChanged,
                     [&told](const QList<QUuid>& ids) { told += ids; });
    const ConversationEntry longSaid = said(cafe.id, second.id, longMessage, now);
    conversations->append(longSaid);
    // Shown, and told as not on any disk: its row does not show it as delivered.
    EXPECT_FALSE(conversations->isKept(longSaid.id));
    // A write that fails must not take back what landed earlier: the message from before the disk
    // filled still counts as kept.
    EXPECT_TRUE(conversations->isKept(conversations->entriesInChat(chat.id).front().id));
    // Asks for a save, lets its delay run out and then flushes, so that what is pending has met
    // the full disk before the files are compared.
    conversations->saveEntries();
    clock->advance(ConversationStore::kEntriesSaveDelay);
    writer.flushAll();

    EXPECT_EQ(readFile(productsPath), productsBefore) << "products.json is the old one, whole";
    EXPECT_EQ(readFile(chatsPath), chatsBefore) << "chats.json is the old one, whole";
    EXPECT_EQ(storedEntries(entriesPath), entriesBefore) << "the messages on the disk are the old ones, whole";
    // Keeping the old files is half of it; the failure must also be told, with a full disk as its
    // cause. ASSERT_TRUE ends the test when a path is missing, which the unchecked dereferences
    // after the loop rely on.
    for (const QString& path : {productsPath, chatsPath, entriesPath}) {
        const auto failing = failingFor(path);
        ASSERT_TRUE(failing) << qPrintable(path) << " is not told as waiting";
        EXPECT_TRUE(failing->failure.diskFull()) << qPrintable(failing->failure.text);
    }
    EXPECT_EQ(failingFor(productsPath)->data, SaveTrouble::Data::Products);
    EXPECT_EQ(failingFor(chatsPath)->data, SaveTrouble::Data::Chats);
    EXPECT_EQ(failingFor(entriesPath)->data, SaveTrouble::Data::Messages);
    EXPECT_FALSE(log.startingWith(QStringLiteral("could not save products.json: ")).isEmpty());
    EXPECT_FALSE(log.startingWith(QStringLiteral("could not save chats.json: ")).isEmpty());
    EXPECT_FALSE(log.startingWith(QStringLiteral("could not save conversations.json: ")).isEmpty());

    {
        // Killed now, the next start reads the old state whole: nothing was emptied.
        CoalescedWrites other(std::make_unique<ManualScheduler>());
        // With a writer and a clock of their own, the reread stores see what is on the disk and
        // not what still waits in the first writer.
        auto reread = openProducts(other);
        ASSERT_EQ(reread->products().size(), 1);
        EXPECT_EQ(reread->products().front().name, QStringLiteral("Shop"));
        ConversationStore rereadChats(entriesPath, chatsPath, other, [now] { return now; });
        EXPECT_TRUE(chatIn(rereadChats, chat.id));
        EXPECT_EQ(userTexts(storedEntries(entriesPath)), QStringList{QStringLiteral("before the disk filled")});
    }

    TinyDisk::makeRoom(filler);
    // The retries land what waited, with no other change asked.
    told.clear();
    // The ids told so far were just dropped, so finding longSaid below proves a signal sent after
    // room was made. Three times retryDelay(6) is enough for a retry put off by as much as that
    // delay to come due.
    clock->advance(3 * CoalescedWrites::retryDelay(6));
    // Polled instead of checked at once, so the test does not rely on the message being kept by
    // the moment advance returns.
    EXPECT_TRUE(waitFor("the long message to be kept", [&] { return conversations->isKept(longSaid.id); }));
    EXPECT_TRUE(told.contains(longSaid.id)) << "its row is told it is kept now";
    EXPECT_EQ(productNames(productsPath), (QStringList{QStringLiteral("Cafe"), QStringLiteral("Shop")}));
    QStringList bothChats{json::uuidText(chat.id), json::uuidText(second.id)};
    bothChats.sort();
    EXPECT_EQ(chatIDs(chatsPath), bothChats);
    EXPECT_EQ(userTexts(storedEntries(entriesPath)), (QStringList{QStringLiteral("before the disk filled"), longMessage}));
    for (const QString& path : {productsPath, chatsPath, entriesPath})
        EXPECT_FALSE(failingFor(path)) << qPrintable(path) << " is still told as waiting";
    // The list names what may be there, not what must: removeAll passes over an absent name. An
    // empty result means that the failed attempts left no file of their own behind.
    EXPECT_EQ(strays(dir, {QStringLiteral("products.json"), QStringLiteral("chats.json"), QStringLiteral("conversations.json"),
                           QStringLiteral("conversations.journal"), QStringLiteral("products-adopted.json"),
                           QStringLiteral("products-summaries-cleaned.json")}),
              QStringList());
}

// A change after the message that waited asks a save of its own, which the journal takes
// once there is room: nothing is told as waiting after that.
TEST(FullDisk, WhatWaitedLandsThroughTheJournalAndNothingWaitsAfter)
{
    ORVANE_ON_TINY_DISK(1024 * 1024);
    const QString dir = *TinyDisk::folder();
    auto owned = std::make_unique<ManualScheduler>();
    ManualScheduler* clock = owned.get();
    CoalescedWrites writer(std::move(owned));
    const QString entriesPath = dir + QStringLiteral("/conversations.json");
    const QDateTime now = utc("2025-03-01T12:00:00Z");
    auto conversations = std::make_unique<ConversationStore>(entriesPath, dir + QStringLiteral("/chats.json"), writer,
                                                             [now] { return now; });
    const QUuid product = QUuid::createUuid();
    const Chat chat = conversations->createChat(product);
    conversations->append(said(product, chat.id, QStringLiteral("kept"), now));
    writer.flushAll();

    const QString filler = TinyDisk::fill(dir);
    const ConversationEntry waiting = said(product, chat.id, QString(20'000, QLatin1Char('w')), now);
    conversations->append(waiting);
    // These two checks are the premise: had the message landed despite the filler, the waits at
    // the end would prove nothing.
    ASSERT_FALSE(conversations->isKept(waiting.id));
    ASSERT_TRUE(failingFor(entriesPath));
    // Something the application says in the chat meanwhile: a coalesced save of its own.
    conversations->postEventToChat(QStringLiteral("The foreman could not be started."), product, chat.id,
                                   ConversationEntry::Tone::Problem);

    TinyDisk::makeRoom(filler);
    clock->advance(3 * CoalescedWrites::retryDelay(6));
    EXPECT_TRUE(waitFor("the message to be kept", [&] { return conversations->isKept(waiting.id); }));
    // The message being kept and the file leaving the failing list are two separate states, so the
    // second gets a wait of its own.
    EXPECT_TRUE(waitFor("nothing to be told as waiting", [&] { return !failingFor(entriesPath); }));
    EXPECT_EQ(userTexts(storedEntries(entriesPath)), (QStringList{QStringLiteral("kept"), waiting.text}));
}

TEST(FullDisk, TheSettingsKeepTheirFileTellWhatWaitsAndLandItOnceThereIsRoom)
{
    ORVANE_ON_TINY_DISK(512 * 1024);
    const QString dir = *TinyDisk::folder();
    LogCapture log("app.orvane.state");
    // setPath affects QSettings objects made after it, so it has to come before the store is used.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir + QStringLiteral("/settings"));
    AppSettingsStore store;
    AppSettings settings = store.defaults();
    // More than a page of the disk: a write of it never fits in what a lock leaves.
    const QString padding = QString(10'000, QLatin1Char('p'));
    settings.learningProfile = QStringLiteral("before the disk filled ") + padding;
    ASSERT_TRUE(store.save(settings));
    // The second way to change settings, written later instead of at the call. Waiting here puts a
    // value from each way into the file before the disk is filled.
    AppSettingsStore::setValuesLater(QVariantMap{{QStringLiteral("mainWindow/frame"), QStringLiteral("1 2 300 400")}});
    AppSettingsStore::waitForSaves();
    const QString file = AppSettingsStore::userDefaults()->fileName();
    ASSERT_TRUE(file.startsWith(dir)) << qPrintable(file);
    const QString folder = QFileInfo(file).absolutePath();

    // Full to the last byte, and with room for the locks but not for the file: each way the
    // old file stays whole.
    const qint64 page = 4096;
    // Rounds with 0, 4096, 8192 and 12288 bytes left. The number goes into the saved texts, for
    // example the frame "4096 6 700 800" in the second round, so a value from an earlier round
    // cannot pass for the new one.
    for (const qint64 leave : {qint64(0), page, 2 * page, 3 * page}) {
        SCOPED_TRACE(leave);
        // Read anew in each round, because the round before ended with its waiting change landed
        // in this file.
        const QByteArray before = readFile(file);
        ASSERT_FALSE(before.isEmpty());
        const QString frame = QStringLiteral("%1 6 700 800").arg(leave);
        const QString filler = TinyDisk::fill(dir, leave);
        log.clear();
        settings.learningProfile = QStringLiteral("while the disk was full, %1 bytes left ").arg(leave) + padding;
        // A result of false does not mean the change is dropped: it waits, and the end of the
        // round finds this profile in the file without a second call to save.
        EXPECT_FALSE(store.save(settings));
        AppSettingsStore::setValuesLater(QVariantMap{{QStringLiteral("mainWindow/frame"), frame}});
        AppSettingsStore::waitForSaves();

        EXPECT_EQ(readFile(file), before) << "the settings file is the old one, whole";
        const auto failing = failingFor(file);
        ASSERT_TRUE(failing) << "the settings are not told as waiting";
        EXPECT_EQ(failing->data, SaveTrouble::Data::Settings);
        EXPECT_TRUE(failing->failure.diskFull()) << qPrintable(failing->failure.text);
        EXPECT_FALSE(log.startingWith(QStringLiteral("could not save the settings")).isEmpty());
        // Holds for the first round alone, where leave is 0. From the second round on, the old
        // file already has the "while the disk was full" profile of the round before.
        EXPECT_TRUE(store.load().learningProfile.startsWith(QStringLiteral("before the disk filled"))
                    || leave > 0);
        EXPECT_EQ(strays(folder, {QFileInfo(file).fileName()}), QStringList());

        TinyDisk::makeRoom(filler);
        // The last round asks for nothing and lets the retry come by itself. No manual clock
        // drives the settings, so this takes real time, at most 60 seconds before the test gives
        // up.
        if (leave == 3 * page) {
            // The waiting change is tried again by itself.
            EXPECT_TRUE(waitFor("the settings that waited to land", [&] { return !failingFor(file); },
                                std::chrono::seconds(60)));
        } else {
            // The last wait for the saves tries what waits once more.
            AppSettingsStore::waitForSaves();
            EXPECT_FALSE(failingFor(file));
        }
        EXPECT_EQ(store.load().learningProfile, settings.learningProfile);
        EXPECT_EQ(AppSettingsStore::userDefaults()->value(QStringLiteral("mainWindow/frame")).toString(), frame);
        EXPECT_EQ(strays(folder, {QFileInfo(file).fileName()}), QStringList());
    }
}

} // namespace
} // namespace orvane::test
