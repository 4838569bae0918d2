// Reading the two files at launch (in the background when asked) and the repairs made
// once they are in.
#include "persistence/ConversationStore.h"

#include "model/common/Json.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "persistence/StoreList.h"

#include <QSet>

namespace orvane {

namespace {

// Every string read from the file is a copy of its own. An answer's text is its prose parts
// joined, so with one part it is that part's text again; a step's call id is its block's id;
// the phrases, objects and details of steps repeat across a chat. Held once, they cost their
// characters once. A block's own text rests packed until it changes.
class SharedTexts {
public:
    // Runs on a freshly decoded entry and leaves every value equal to what was read. QString
    // shares its buffer between copies, so assigning an equal string drops the duplicate
    // characters and changes nothing a reader can see.
    void shareIn(ConversationEntry& entry)
    {
        for (ConversationBlock& block : entry.blocks) {
            // An answer with two prose parts matches neither of them here, so both are packed. An
            // answer with one part shares its text with the entry and is left unpacked.
            if (block.kind == ConversationBlock::Kind::Markdown && !block.text.isEmpty() && block.text == entry.text)
                block.text = entry.text;
            else
                block.text.pack();
            if (!block.activity)
                continue;
            BlockActivity& activity = *block.activity;
            if (activity.toolCallID == block.id)
                activity.toolCallID = block.id;
            share(activity.verbKey);
            if (activity.object)
                share(*activity.object);
            if (activity.detail)
                share(*activity.detail);
        }
    }

private:
    // Short texts only: a long one rarely repeats, and hashing it costs more than it saves.
    static constexpr qsizetype kLongest = 200;

    // The first text of its kind is put in the set, and a later equal one is replaced by a
    // reference to it. A text of exactly 200 characters is still shared, one of 201 is not.
    void share(QString& text)
    {
        if (text.isEmpty() || text.size() > kLongest)
            return;
        const auto found = m_texts.constFind(text);
        if (found != m_texts.constEnd())
            text = *found;
        else
            m_texts.insert(text);
    }

    QSet<QString> m_texts;
};

} // namespace

// ---- loading -------------------------------------------------------------------------

StoreList<ConversationStore::EntryRef> ConversationStore::readEntriesFile(CoalescedWrites& writer, const QString& path,
                                                                           const QDateTime& readingTime)
{
    // One set serves the whole file, so a phrase repeated in different entries is found too, not
    // only one repeated within an entry.
    SharedTexts shared;
    return loadStoreListByElement<EntryRef>(
        writer, path, [&](const QJsonValue& v) -> std::expected<EntryRef, json::DecodeError> {
            auto decoded = ConversationEntry::fromJson(v, readingTime);
            if (!decoded)
                return std::unexpected(decoded.error());
            // Has to come before the entry is wrapped below: from then on it is const and its
            // strings can no longer be swapped.
            shared.shareIn(*decoded);
            return std::make_shared<const ConversationEntry>(std::move(*decoded));
        });
}

// Applies the journal's records, in their order, to the entries read from the file. A put replaces
// its entry in place or goes to the end; a removal only empties the slot, so the indexes in the
// map stay right until the empty slots are swept out. With A, B, C stored and the records "remove
// A, put D, put A", slot 0 is emptied, D lands in slot 3 and the new A in slot 4, which leaves B,
// C, D, A.
void ConversationStore::replay(std::vector<EntryRef>& entries, std::vector<ConversationStoreJournal::Record> records)
{
    if (records.empty())
        return;
    QHash<QUuid, std::size_t> at;
    at.reserve(static_cast<qsizetype>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // When an id is held twice, its records go to the first holder, the same entry that
        // entryIndex answers with.
        if (!at.contains(entries[i]->id))
            at.insert(entries[i]->id, i);
    }
    bool removed = false;
    for (ConversationStoreJournal::Record& record : records) {
        const auto found = at.constFind(record.id);
        if (!record.entry) {
            if (found != at.constEnd()) {
                entries[*found].reset();
                // Forgetting the id makes a later put of it append a new entry instead of filling
                // the emptied slot.
                at.erase(found);
                removed = true;
            }
            continue;
        }
        auto put = std::make_shared<const ConversationEntry>(std::move(*record.entry));
        if (found != at.constEnd()) {
            entries[*found] = std::move(put);
        } else {
            // The size is taken before the append, so it is the index the new entry is about to
            // get.
            at.insert(record.id, entries.size());
            entries.push_back(std::move(put));
        }
    }
    if (removed)
        std::erase(entries, nullptr);
}

void ConversationStore::adoptEntries(StoreList<EntryRef> list)
{
    m_entriesLoad = list.status;
    // A journal that is not whole counts as much as an entries file that is not: either one keeps
    // the repairs below from running.
    m_entriesWhole = list.whole() && m_journalWhole;
    m_unreadableEntries = std::move(list.unreadable);
    std::vector<EntryRef> all = std::move(list.items);
    // Entries added while the file was read come after the stored ones.
    all.insert(all.end(), m_entries.begin(), m_entries.end());
    m_countingChanges = false;
    setEntries(std::move(all));
    m_countingChanges = true;
    // Journal records find their entry by id alone, so two entries with one id cannot be told
    // apart there. While this is set, entriesSave writes the whole file instead of appending to
    // the journal.
    m_sharedIDs = holdsSharedIDs();
}

// Blocks the caller until the background reading ends, then adopts, repairs and saves, in that
// order. Code that needs the stored entries may call it at any time: when no reading is under way
// it returns at once.
void ConversationStore::finishLoading(const char* operation)
{
    if (!m_reading)
        return;
    if (operation)
        qCInfo(lcState, "the history is read at once: %s cannot wait for it", operation);
    // Off first: what the adoption's listeners do meets a loaded store.
    m_reading = false;
    // Joined before the result is touched, so the loader can no longer be writing it.
    m_loader.join();
    adoptEntries(std::move(*std::exchange(m_read, {})));
    markForemanTurnsFinished();
    adoptOrphanEntries();
    // The replayed records are now part of the entries in memory, so the next save folds them into
    // the entries file. A save already asked for as Now stays Now; only None is raised to
    // Coalesced.
    if (m_journalHadRecords) {
        m_wholeWriteDue = true;
        if (m_saveAfterLoad == SaveAfterLoad::None)
            m_saveAfterLoad = SaveAfterLoad::Coalesced;
    }
    switch (std::exchange(m_saveAfterLoad, SaveAfterLoad::None)) {
    case SaveAfterLoad::None:
        break;
    case SaveAfterLoad::Coalesced:
        saveEntries();
        break;
    case SaveAfterLoad::Now:
        // The marks of messages not yet kept are settled only when the write succeeded.
        if (writeEntriesNow())
            settleKept(true);
        break;
    }
    // Emitted last, so callbacks waiting in whenEntriesLoaded find the entries already repaired.
    emit entriesRead();
}

// With the entries in, the callback runs before this returns; otherwise it runs once, on
// entriesRead. If the context is destroyed first, a waiting callback is dropped.
void ConversationStore::whenEntriesLoaded(QObject* context, std::function<void()> then)
{
    if (entriesLoaded()) {
        then();
        return;
    }
    connect(this, &ConversationStore::entriesRead, context, std::move(then), Qt::SingleShotConnection);
}

// Hands back what it read and leaves the chats in memory alone, because chatsOnDisk also calls it
// in the middle of a merge.
ConversationStore::ChatsReading ConversationStore::readChatsFile()
{
    const QDateTime readingTime = now();
    StoreList<Chat> list = loadStoreList<Chat>(
        *m_writer, m_chatsPath, [&readingTime](const QJsonValue& v) { return Chat::fromJson(v, readingTime); });
    ChatsReading result;
    result.status = list.status;
    result.whole = list.whole();
    result.chats = Chats(std::make_move_iterator(list.items.begin()), std::make_move_iterator(list.items.end()));
    result.unreadable = std::move(list.unreadable);
    return result;
}

void ConversationStore::loadChats()
{
    ChatsReading reading = readChatsFile();
    // Remembered together with the file's stamp, so a later merge can skip reading the file while
    // that stamp is unchanged.
    if (reading.status == LoadStatus::Loaded)
        rememberChatsOnDisk(reading.chats);
    // pruneEmptyChats drops only chats listed here, so a chat made during this run is not removed
    // for having no entries yet.
    for (const Chat& chat : std::as_const(reading.chats))
        m_chatsAtLoad.insert(chat.id);
    m_chatsLoad = reading.status;
    m_chatsWhole = reading.whole;
    m_unreadableChats = std::move(reading.unreadable);
    setChats(std::move(reading.chats));
}

std::optional<QUuid> ConversationStore::rawUuid(const QJsonValue& raw, const QString& key)
{
    return json::decode<QUuid>(raw.toObject().value(key));
}

// ---- load-time repairs ---------------------------------------------------------------

void ConversationStore::markForemanTurnsFinished()
{
    int changed = 0;
    for (qsizetype i = 0; i < entryCount(); ++i) {
        const ConversationEntry& entry = *m_entries[static_cast<std::size_t>(i)];
        if (entry.kind != ConversationEntry::Kind::Foreman || entry.turnFinished)
            continue;
        // Entries are shared as const, and a save being encoded on the writer's queue may hold
        // this one, so a copy is changed and put in its place.
        ConversationEntry finished = entry;
        finished.turnFinished = true;
        if (replaceEntry(i, std::move(finished)))
            ++changed;
    }
    if (changed > 0)
        saveEntries();
}

void ConversationStore::adoptOrphanEntries()
{
    // With a file set aside, every entry would look orphaned or every chat empty: acting
    // on that would rebuild the chats from nothing.
    if (!m_entriesWhole || !m_chatsWhole) {
        qCWarning(lcState, "conversation files were set aside unread; chats are not repaired until that is seen");
        return;
    }

    QSet<QUuid> chatIDs;
    for (const Chat& chat : std::as_const(m_chats))
        chatIDs.insert(chat.id);
    // A chat kept unreadable still owns its entries; when its id cannot be told, only the
    // entries that name no chat at all are adopted.
    bool unknownChatIDs = false;
    for (const auto& [position, raw] : m_unreadableChats) {
        if (const auto id = rawUuid(raw, QStringLiteral("id")))
            chatIDs.insert(*id);
        else
            unknownChatIDs = true;
    }

    // A QHash has no dependable order; this list makes the new chats follow the order in which
    // their products first appear among the entries.
    std::vector<QUuid> productOrder;
    QHash<QUuid, std::vector<qsizetype>> groups;
    for (qsizetype i = 0; i < entryCount(); ++i) {
        const ConversationEntry& entry = *m_entries[static_cast<std::size_t>(i)];
        const bool orphan = !entry.chatID || (!unknownChatIDs && !chatIDs.contains(*entry.chatID));
        if (!orphan)
            continue;
        auto it = groups.find(entry.productID);
        if (it == groups.end()) {
            productOrder.push_back(entry.productID);
            it = groups.insert(entry.productID, {});
        }
        it->push_back(i);
    }

    for (const QUuid& productID : productOrder) {
        std::vector<qsizetype> group = groups.value(productID);
        // The sort is stable, so entries with equal times keep their stored order, as they do in a
        // chat's list.
        std::stable_sort(group.begin(), group.end(), [this](qsizetype a, qsizetype b) {
            return m_entries[static_cast<std::size_t>(a)]->at < m_entries[static_cast<std::size_t>(b)]->at;
        });
        const auto entryAt = [this](qsizetype i) -> const ConversationEntry& { return *m_entries[static_cast<std::size_t>(i)]; };
        // The earliest user message names the chat, or the earliest entry when there is none. For
        // an event at 10:00, a user message at 10:05 and an answer at 10:09, the title comes from
        // the message, while the chat is dated from 10:00 to 10:09. A group has at least one
        // entry, so front and back are valid.
        auto seed = std::find_if(group.begin(), group.end(),
                                 [&](qsizetype i) { return entryAt(i).kind == ConversationEntry::Kind::User; });
        const QString seedText = entryAt(seed != group.end() ? *seed : group.front()).text;

        Chat chat;
        chat.id = QUuid::createUuid();
        chat.productID = productID;
        chat.title = seedText.isEmpty() ? uiText("Earlier") : Chat::suggestedTitle(seedText);
        chat.createdAt = entryAt(group.front()).at;
        chat.updatedAt = entryAt(group.back()).at;
        chat.firstMessage = seedText;
        Chats next = m_chats;
        next.append(chat);
        setChats(std::move(next));

        for (qsizetype i : group) {
            ConversationEntry adopted = entryAt(i);
            adopted.chatID = chat.id;
            replaceEntry(i, std::move(adopted));
        }
    }
    if (!productOrder.empty()) {
        saveEntries();
        saveChats();
    }
    pruneEmptyChats();
}

void ConversationStore::pruneEmptyChats()
{
    if (!m_entriesWhole || !m_chatsWhole)
        return;

    QSet<QUuid> named;
    for (const EntryRef& entry : m_entries) {
        if (entry->chatID)
            named.insert(*entry->chatID);
    }
    // An entry kept unreadable still names its chat.
    for (const auto& [position, raw] : m_unreadableEntries) {
        if (const auto id = rawUuid(raw, QStringLiteral("chatID")))
            named.insert(*id);
    }

    QSet<QUuid> dropped;
    for (const Chat& chat : std::as_const(m_chats)) {
        if (!m_chatsAtLoad.contains(chat.id) || named.contains(chat.id) || chat.wantsCopy || chat.pipelineID)
            continue;
        const auto& session = chat.session;
        const bool idle = session && session->primaryProjectID && !session->claudeSessionID
            && !session->codexThreadID && !session->activeRunID && session->reportPaths.empty();
        if (!idle)
            dropped.insert(chat.id);
    }
    // With nothing to drop, the chats file is neither merged nor written.
    if (dropped.isEmpty())
        return;
    // The ids go along as exclusions because the merge starts from the chats on disk: a chat
    // missing only from memory would come back from there.
    mergeAndWriteChats(m_chats, dropped);
}

int ConversationStore::dropStaleTaskEntries(const std::optional<QSet<QUuid>>& knownTaskIDs)
{
    // Comes first because adoption sets m_entriesWhole, tested next, and because the stored
    // entries must be in to be tidied.
    finishLoading("tidying task entries");
    // No set means the tasks are not known, and nothing is removed. An empty set means there are
    // none, and then every task entry goes.
    if (!knownTaskIDs || !m_entriesWhole) {
        qCWarning(lcState, "the known tasks or the entries are not whole; task entries are not tidied");
        return 0;
    }
    // With only T1 known, a task entry for T2 or without a task id goes. An entry of another kind
    // that names T2 stays.
    const qsizetype removed = removeEntriesWhere([&](const ConversationEntry& entry) {
        return entry.kind == ConversationEntry::Kind::Task && (!entry.taskID || !knownTaskIDs->contains(*entry.taskID));
    });
    if (removed > 0)
        saveEntries();
    return static_cast<int>(removed);
}

// Leaves m_entriesWhole and m_chatsWhole as they are.
void ConversationStore::acknowledgeSetAside()
{
    storefile::acknowledgeSetAside(m_entriesPath);
    storefile::acknowledgeSetAside(m_journal->path());
    storefile::acknowledgeSetAside(m_chatsPath);
}

void ConversationStore::migrateOldWording()
{
    static const QString kNeedsYou = QStringLiteral("Needs you");
    static const QString kReviewDebt = QStringLiteral("Review debt");
    finishLoading("rewording old entries");
    int changed = 0;
    for (qsizetype i = 0; i < entryCount(); ++i) {
        const ConversationEntry& entry = *m_entries[static_cast<std::size_t>(i)];
        // Only the application's own notes carried these words; the same words in a
        // message of the user or an answer of an agent are theirs and stay as written.
        if (entry.kind != ConversationEntry::Kind::Event && entry.kind != ConversationEntry::Kind::Task)
            continue;
        if (!entry.text.contains(kNeedsYou) && !entry.text.contains(kReviewDebt))
            continue;
        QString text = entry.text;
        // The longer phrase goes first. Were the shorter one replaced before it, "X: Needs you.
        // Треба твоє рішення." would keep its second sentence and ask for the decision twice.
        text.replace(QStringLiteral(": Needs you. Треба твоє рішення."), QStringLiteral(" і чекає на твоє рішення."));
        text.replace(QStringLiteral(": Needs you."), QStringLiteral(" і чекає на твоє рішення."));
        text.replace(kReviewDebt, uiText("Review debt"));
        if (text.contains(kNeedsYou))
            text.replace(kNeedsYou, uiText("Needs you"));
        // Where uiText gives back the same words, the text comes out unchanged; skipping it avoids
        // a needless replacement and save.
        if (text == entry.text)
            continue;
        ConversationEntry reworded = entry;
        reworded.text = std::move(text);
        if (replaceEntry(i, std::move(reworded)))
            ++changed;
    }
    if (changed > 0)
        saveEntries();
}

} // namespace orvane
