#pragma once

#include "model/common/Json.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/ManualScheduler.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {

inline QDateTime utc(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

inline QUuid uuid(int n)
{
    return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// A stored entry as the file holds it; `extra` adds or overrides keys.
inline QJsonObject entryJson(const QUuid& id, const QUuid& product, const std::optional<QUuid>& chat, const char* kind,
                             const char* at, const QString& text, const QJsonObject& extra = {})
{
    QJsonObject o{{QStringLiteral("id"), json::uuidText(id)},
                  {QStringLiteral("productID"), json::uuidText(product)},
                  {QStringLiteral("kind"), QString::fromLatin1(kind)},
                  {QStringLiteral("at"), QString::fromLatin1(at)},
                  {QStringLiteral("text"), text},
                  {QStringLiteral("blocks"), QJsonArray()},
                  {QStringLiteral("tone"), QStringLiteral("neutral")},
                  {QStringLiteral("attachments"), QJsonArray()}};
    if (chat)
        o.insert(QStringLiteral("chatID"), json::uuidText(*chat));
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// A stored chat as the file holds it; `extra` adds or overrides keys.
inline QJsonObject chatJson(const QUuid& id, const QUuid& product, const char* createdAt, const char* updatedAt,
                            const QString& title = QStringLiteral("Chat"), const QJsonObject& extra = {})
{
    QJsonObject o{{QStringLiteral("id"), json::uuidText(id)},
                  {QStringLiteral("productID"), json::uuidText(product)},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("createdAt"), QString::fromLatin1(createdAt)},
                  {QStringLiteral("updatedAt"), QString::fromLatin1(updatedAt)},
                  {QStringLiteral("archived"), false},
                  {QStringLiteral("pinned"), false},
                  {QStringLiteral("firstMessage"), QString()},
                  {QStringLiteral("wantsCopy"), false}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

inline QJsonObject bindingJson(const QJsonObject& extra = {})
{
    QJsonObject o{{QStringLiteral("projectPath"), QStringLiteral("/work/app")},
                  {QStringLiteral("startedAt"), QStringLiteral("2025-03-01T08:00:00Z")},
                  {QStringLiteral("reportPaths"), QJsonArray()},
                  {QStringLiteral("screenAnswers"), QJsonArray()}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

inline std::optional<Chat> chatIn(const ConversationStore& store, const QUuid& id)
{
    for (const Chat& chat : store.chats()) {
        if (chat.id == id)
            return chat;
    }
    return std::nullopt;
}

// A store on files of its own temporary folder, a writer whose timers only move when the
// test advances them, and a clock the test sets.
class ConversationStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<ManualScheduler>();
        scheduler = owned.get();
        writer = std::make_unique<CoalescedWrites>(std::move(owned));
        dir = makeTempDir(QStringLiteral("conversations"));
        entriesPath = dir + QStringLiteral("/conversations.json");
        chatsPath = dir + QStringLiteral("/chats.json");
    }

    std::unique_ptr<ConversationStore> open()
    {
        return std::make_unique<ConversationStore>(entriesPath, chatsPath, *writer, [this] { return clock; });
    }

    void writeEntries(const QJsonArray& array) const { writeFile(entriesPath, *json::write(array)); }
    void writeChats(const QJsonArray& array) const { writeFile(chatsPath, *json::write(array)); }

    static QJsonArray readArray(const QString& path)
    {
        auto parsed = json::parse(readFile(path));
        return parsed ? parsed->toArray() : QJsonArray();
    }
    QJsonArray entriesOnDisk() const { return readArray(entriesPath); }
    QString journalPath() const { return dir + QStringLiteral("/conversations.journal"); }
    // What a restart would read: the file with the journal replayed over it.
    QJsonArray entriesWithJournal() const { return storedEntries(entriesPath); }
    // A journal the last launch left, with a line that changes nothing: the store opened next
    // folds it into a whole write of the entries file.
    void leaveJournalLine() const
    {
        writeFile(journalPath(), *json::write(QJsonObject{{QStringLiteral("removed"), json::uuidText(uuid(0xDEAD))}}) + '\n');
    }
    // chats.json once the writes asked of the writer's queue at once have landed.
    QJsonArray chatsOnDisk() const
    {
        scheduler->advance(0);
        return readArray(chatsPath);
    }

    // Lets the entries' coalescing window close.
    void settle() { scheduler->advance(ConversationStore::kEntriesSaveDelay); }

    QStringList filesInDir() const
    {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    static QJsonObject objectWithID(const QJsonArray& array, const QUuid& id)
    {
        for (const QJsonValue& v : array) {
            if (v.toObject().value(QStringLiteral("id")).toString() == json::uuidText(id))
                return v.toObject();
        }
        return {};
    }

    ManualScheduler* scheduler = nullptr;
    std::unique_ptr<CoalescedWrites> writer;
    QString dir;
    QString entriesPath;
    QString chatsPath;
    QDateTime clock = utc("2025-03-01T12:00:00Z");

    const QUuid productA = uuid(0xA00);
    const QUuid productB = uuid(0xB00);
};

} // namespace orvane::test
