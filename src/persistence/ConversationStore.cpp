// The store's life (opening the two files, the last write at its end), the chat orders and
// the observed lists with what they tell. Loading, saving and reading have files of their own.
#include "persistence/ConversationStore.h"

#include "model/common/Json.h"
#include "persistence/SaveTrouble.h"
#include "persistence/StoreList.h"

#include <QSignalBlocker>

#include <algorithm>

namespace orvane {

namespace {

bool sameEntries(const std::vector<std::shared_ptr<const ConversationEntry>>& a,
                 const std::vector<std::shared_ptr<const ConversationEntry>>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x == y || *x == *y; });
}

} // namespace

ConversationStore::ConversationStore(QString entriesPath, QString chatsPath, CoalescedWrites& writer, Clock now,
                                     QObject* parent, Loading loading)
    : QObject(parent)
    , m_now(std::move(now))
    , m_writer(&writer)
    , m_entriesPath(std::move(entriesPath))
    , m_chatsPath(std::move(chatsPath))
    , m_journal(std::make_shared<ConversationStoreJournal>(ConversationStoreJournal::pathFor(m_entriesPath)))
{
    // A save of this file still waiting (an earlier store's) lands first: it cuts the journal.
    m_writer->flush(m_entriesPath);
    // Read here, whatever the loading: it is short (folded into the file past its folding
    // size and after every launch that found lines), and appends go into it from now on.
    ConversationStoreJournal::Opening journal = m_journal->open(this->now());
    // Lines whose flush failed may not be on the disk: the entries file is written whole,
    // which holds them.
    m_journal->setSyncFailed([this] {
        QMetaObject::invokeMethod(this, [this] { (void)writeEntriesNow(); }, Qt::QueuedConnection);
    });
    // A save of the entries that landed keeps the messages no disk had taken.
    connect(&SaveTrouble::shared(), &SaveTrouble::changed, this, [this] { settleKept(false); });
    m_journalWhole = journal.whole;
    m_journalHadRecords = !journal.records.empty();
    if (loading == Loading::Background) {
        // Until the entries are in, every chat would look empty and every repair act on
        // nothing: the repairs wait for them.
        m_entriesWhole = false;
        m_reading = true;
        loadChats();
        m_read = std::make_shared<StoreList<EntryRef>>();
        m_loader = std::thread([this, read = m_read, records = std::move(journal.records), path = m_entriesPath,
                                readingTime = this->now()]() mutable {
            *read = readEntriesFile(*m_writer, path, readingTime);
            replay(read->items, std::move(records));
            // Dropped with the store: it waits for this thread before it goes.
            QMetaObject::invokeMethod(this, [this] { finishLoading(nullptr); }, Qt::QueuedConnection);
        });
        return;
    }
    StoreList<EntryRef> list = readEntriesFile(*m_writer, m_entriesPath, this->now());
    replay(list.items, std::move(journal.records));
    adoptEntries(std::move(list));
    loadChats();
    markForemanTurnsFinished();
    adoptOrphanEntries();
    if (m_journalHadRecords) {
        // Folded into the file once a launch, so the next one reads a short journal.
        m_wholeWriteDue = true;
        saveEntries();
    }
}

ConversationStore::~ConversationStore()
{
    if (m_reading) {
        m_loader.join();
        // What was appended meanwhile joins the history and is written now, so a quit
        // loses none of it; the repairs wait for the next launch. Nobody is told: the
        // store is going.
        if (m_saveAfterLoad != SaveAfterLoad::None) {
            const QSignalBlocker quiet(this);
            m_reading = false;
            adoptEntries(std::move(*m_read));
            (void)writeEntriesNow();
        }
    }
    // A quit leaves the whole history in conversations.json and no journal beside it, so the
    // file alone holds it for whoever reads it next (a backup, another version).
    if (!m_reading && (m_journal->size() > 0 || !m_unsaved.empty()))
        (void)writeEntriesNow();
    // A save still waiting takes its copy of the entries now: it no longer needs the store.
    m_writer->settle(m_entriesPath);
    m_journal->setSyncFailed({});
    // The journal outlives the store while a save holds it: its lines are on the disk now.
    m_journal->finishSyncs();
}

QDateTime ConversationStore::now() const
{
    return timeNow(m_now).toUTC();
}

QDateTime ConversationStore::stampNow() const
{
    return json::wholeSeconds(now());
}

// ---- chat orders ---------------------------------------------------------------------

void ConversationStore::sortForDisplay(Chats& chats)
{
    std::stable_sort(chats.begin(), chats.end(), [](const Chat& a, const Chat& b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        return a.createdAt > b.createdAt;
    });
}

void ConversationStore::sortNewestFirst(Chats& chats)
{
    std::stable_sort(chats.begin(), chats.end(), [](const Chat& a, const Chat& b) { return a.createdAt > b.createdAt; });
}

void ConversationStore::sortRecentlyUpdated(Chats& chats)
{
    std::stable_sort(chats.begin(), chats.end(), [](const Chat& a, const Chat& b) { return a.updatedAt > b.updatedAt; });
}

void ConversationStore::sortFileOrder(Chats& chats)
{
    std::stable_sort(chats.begin(), chats.end(), [](const Chat& a, const Chat& b) { return a.createdAt < b.createdAt; });
}

// ---- the observed lists --------------------------------------------------------------

QList<QUuid> ConversationStore::productsOfChanges(const Chats& before, const Chats& after)
{
    QList<QUuid> products;
    const auto name = [&products](const QUuid& productID) {
        if (!products.contains(productID))
            products.append(productID);
    };
    QHash<QUuid, const Chat*> old;
    for (const Chat& chat : before)
        old.insert(chat.id, &chat);
    for (const Chat& chat : after) {
        const Chat* was = old.take(chat.id);
        if (was && *was == chat)
            continue;
        name(chat.productID);
        if (was)
            name(was->productID);
    }
    for (const Chat& chat : before) {
        if (old.contains(chat.id))
            name(chat.productID);
    }
    return products;
}

QList<QUuid> ConversationStore::changedKeys(const QHash<QUuid, QUuid>& before, const QHash<QUuid, QUuid>& after)
{
    QList<QUuid> keys;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        const auto was = before.constFind(it.key());
        if (was == before.constEnd() || *was != it.value())
            keys.append(it.key());
    }
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (!after.contains(it.key()))
            keys.append(it.key());
    }
    return keys;
}

void ConversationStore::announceProducts(const QList<QUuid>& productIDs)
{
    for (const QUuid& productID : productIDs)
        emit productChatsChanged(productID);
}

void ConversationStore::tellChats(ChatLists lists, const QList<QUuid>& productIDs)
{
    if (m_heldChats.depth > 0) {
        m_heldChats.lists |= lists;
        for (const QUuid& productID : productIDs)
            if (!m_heldChats.named.contains(productID)) {
                m_heldChats.named.insert(productID);
                m_heldChats.products.append(productID);
            }
        return;
    }
    if (lists.testFlag(ChatList::Chats))
        emit chatsChanged();
    if (lists.testFlag(ChatList::Open))
        emit openChatIDChanged();
    if (lists.testFlag(ChatList::Viewing))
        emit viewingArchivedIDChanged();
    announceProducts(productIDs);
}

ConversationStore::HeldChatSignals::HeldChatSignals(ConversationStore& store)
    : m_store(store)
{
    ++m_store.m_heldChats.depth;
}

ConversationStore::HeldChatSignals::~HeldChatSignals()
{
    if (--m_store.m_heldChats.depth > 0)
        return;
    const HeldChats held = std::exchange(m_store.m_heldChats, {});
    m_store.tellChats(held.lists, held.products);
}

void ConversationStore::setChats(Chats chats)
{
    if (chats == m_chats)
        return;
    const QList<QUuid> products = productsOfChanges(m_chats, chats);
    m_chats = std::move(chats);
    m_chatPlaces.reset();
    tellChats(ChatList::Chats, products);
}

void ConversationStore::replaceChat(qsizetype index, Chat chat)
{
    if (m_chats.at(index) == chat)
        return;
    QList<QUuid> products{chat.productID};
    if (m_chats.at(index).productID != chat.productID)
        products.append(m_chats.at(index).productID);
    if (m_chats.at(index).id != chat.id || m_chats.at(index).productID != chat.productID)
        m_chatPlaces.reset();
    m_chats[index] = std::move(chat);
    tellChats(ChatList::Chats, products);
}

void ConversationStore::setOpenChatIDs(QHash<QUuid, QUuid> map)
{
    if (map == m_openChatID)
        return;
    const QList<QUuid> products = changedKeys(m_openChatID, map);
    m_openChatID = std::move(map);
    tellChats(ChatList::Open, products);
}

void ConversationStore::setViewingArchivedIDs(QHash<QUuid, QUuid> map)
{
    if (map == m_viewingArchivedID)
        return;
    const QList<QUuid> products = changedKeys(m_viewingArchivedID, map);
    m_viewingArchivedID = std::move(map);
    tellChats(ChatList::Viewing, products);
}

ChatEntryChanges& ConversationStore::ChangesByChat::of(const std::optional<QUuid>& chatID)
{
    const QUuid id = chatID.value_or(QUuid());
    const auto found = m_at.constFind(id);
    if (found != m_at.constEnd())
        return m_list[*found];
    m_at.insert(id, m_list.size());
    ChatEntryChanges& made = m_list.emplace_back();
    made.chatID = id;
    return made;
}

void ConversationStore::ChangesByChat::changed(const ConversationEntry& before, const ConversationEntry& after)
{
    if (before.chatID == after.chatID) {
        of(after.chatID).changed.append(after.id);
        return;
    }
    removed(before);
    added(after);
}

void ConversationStore::announce(const ChangesByChat& changes)
{
    if (m_countingChanges && !changes.list().empty()) {
        ++m_change;
        const auto note = [this](const QList<QUuid>& ids) {
            for (const QUuid& id : ids) {
                const auto found = m_unsaved.find(id);
                if (found != m_unsaved.end()) {
                    *found = m_change;
                    continue;
                }
                m_unsaved.insert(id, m_change);
                m_unsavedOrder.push_back(id);
            }
        };
        for (const ChatEntryChanges& inChat : changes.list()) {
            note(inChat.removed);
            note(inChat.changed);
            note(inChat.added);
        }
    }
    for (const ChatEntryChanges& inChat : changes.list())
        emit chatEntriesChanged(inChat);
    if (!changes.list().empty())
        emit entriesChanged(changes.list());
}

void ConversationStore::setEntries(std::vector<EntryRef> entries)
{
    if (sameEntries(entries, m_entries))
        return;
    std::vector<EntryRef> previous = std::exchange(m_entries, std::move(entries));
    m_entriesView.reset();
    forgetEntryPlaces();
    invalidateChatCaches(previous);
    summarizeAll();
    // Any order: the journal cannot tell it.
    if (m_countingChanges)
        m_wholeWriteDue = true;

    // Told by id: an entry of both lists that differs changed, the others came or went.
    QHash<QUuid, const ConversationEntry*> before;
    before.reserve(static_cast<qsizetype>(previous.size()));
    for (const EntryRef& entry : previous)
        before.insert(entry->id, entry.get());
    QSet<QUuid> kept;
    ChangesByChat changes;
    for (const EntryRef& entry : m_entries) {
        const ConversationEntry* old = before.value(entry->id);
        if (!old) {
            changes.added(*entry);
            continue;
        }
        kept.insert(entry->id);
        if (!(*old == *entry))
            changes.changed(*old, *entry);
    }
    for (const EntryRef& entry : previous) {
        if (!kept.contains(entry->id))
            changes.removed(*entry);
    }
    announce(changes);
}

bool ConversationStore::replaceEntry(qsizetype index, ConversationEntry entry)
{
    EntryRef& slot = m_entries[static_cast<std::size_t>(index)];
    if (*slot == entry)
        return false;
    if (m_countingChanges && slot->id != entry.id)
        noteOutOfJournal(entry.id);
    const EntryRef before = slot;
    slot = std::make_shared<const ConversationEntry>(std::move(entry));
    m_entriesView.reset();
    if (before->taskID != slot->taskID)
        forgetTaskPlaces();
    cacheReplaced(*before, slot);
    summarizeReplaced(*before, *slot);
    ChangesByChat changes;
    changes.changed(*before, *slot);
    announce(changes);
    return true;
}

void ConversationStore::noteOutOfJournal(const QUuid& id)
{
    m_wholeWriteDue = true;
    if (entryIndex(id) >= 0)
        m_sharedIDs = true;
}

void ConversationStore::noteAppending(const QUuid& id)
{
    // A journal line joins the end only for an id the journal does not hold in place, and in
    // the order the ids were first changed.
    if (m_countingChanges && (m_unsaved.contains(id) || entryIndex(id) >= 0))
        noteOutOfJournal(id);
}

void ConversationStore::appendEntry(ConversationEntry entry)
{
    noteAppending(entry.id);
    m_entries.push_back(std::make_shared<const ConversationEntry>(std::move(entry)));
    m_entriesView.reset();
    cacheAppended(m_entries.back());
    summarizeAppended(*m_entries.back());
    ChangesByChat changes;
    changes.added(*m_entries.back());
    announce(changes);
}

qsizetype ConversationStore::removeEntriesWhere(const std::function<bool(const ConversationEntry&)>& pick)
{
    std::vector<EntryRef> kept;
    kept.reserve(m_entries.size());
    for (const EntryRef& entry : m_entries) {
        if (!pick(*entry))
            kept.push_back(entry);
    }
    const auto removed = static_cast<qsizetype>(m_entries.size() - kept.size());
    if (removed == 0)
        return 0;
    std::vector<EntryRef> previous = std::exchange(m_entries, std::move(kept));
    m_entriesView.reset();
    forgetEntryPlaces();
    invalidateChatCaches(previous);
    ChangesByChat changes;
    std::size_t next = 0;
    for (const EntryRef& entry : previous) {
        if (next < m_entries.size() && m_entries[next] == entry) {
            ++next;
        } else {
            changes.removed(*entry);
            summarizeRemoved(*entry);
        }
    }
    announce(changes);
    return removed;
}

void ConversationStore::invalidateChatCaches(const std::vector<EntryRef>& previous)
{
    if (m_inChatCache.isEmpty())
        return;
    // Position by position: an edit touches the entry before and after, and everything
    // past the end of the shorter list is touched (an insertion or removal shifts it).
    const std::size_t shorter = std::min(previous.size(), m_entries.size());
    QSet<QUuid> touched;
    const auto touch = [&](const EntryRef& entry) {
        if (!entry->chatID)
            return false;
        touched.insert(*entry->chatID);
        return true;
    };
    for (std::size_t i = 0; i < shorter; ++i) {
        if (previous[i] == m_entries[i] || *previous[i] == *m_entries[i])
            continue;
        if (!touch(previous[i]) || !touch(m_entries[i])) {
            m_inChatCache.clear();
            return;
        }
    }
    for (std::size_t i = shorter; i < previous.size(); ++i) {
        if (!touch(previous[i])) {
            m_inChatCache.clear();
            return;
        }
    }
    for (std::size_t i = shorter; i < m_entries.size(); ++i) {
        if (!touch(m_entries[i])) {
            m_inChatCache.clear();
            return;
        }
    }
    for (const QUuid& chatID : std::as_const(touched))
        m_inChatCache.remove(chatID);
}

void ConversationStore::dropCachedChat(const std::optional<QUuid>& chatID)
{
    if (m_inChatCache.isEmpty())
        return;
    if (!chatID)
        m_inChatCache.clear();
    else
        m_inChatCache.remove(*chatID);
}

void ConversationStore::cacheReplaced(const ConversationEntry& before, const EntryRef& after)
{
    if (m_inChatCache.isEmpty())
        return;
    // In the same chat at the same time the entry keeps its place in the chat's list: a chunk
    // of a streamed answer changes that one entry of a long chat's list, in place, looked
    // for from the end, where a streamed answer stands. Twins of one id could swap places.
    if (m_sharedIDs || !before.chatID || before.chatID != after->chatID || before.at != after->at || before.id != after->id) {
        dropCachedChat(before.chatID);
        dropCachedChat(after->chatID);
        return;
    }
    const auto cached = m_inChatCache.find(*after->chatID);
    if (cached == m_inChatCache.end())
        return;
    for (qsizetype i = cached->size(); i-- > 0;) {
        if (cached->at(i).id == before.id && cached->at(i) == before) {
            (*cached)[i] = *after;
            return;
        }
    }
    m_inChatCache.erase(cached);
}

void ConversationStore::cacheAppended(const EntryRef& entry)
{
    if (m_inChatCache.isEmpty())
        return;
    if (!entry->chatID) {
        m_inChatCache.clear();
        return;
    }
    const auto cached = m_inChatCache.find(*entry->chatID);
    if (cached == m_inChatCache.end())
        return;
    // By `at`, equal times in stored order: the newest entry stored goes last unless it is
    // earlier than the list's last one.
    if (!cached->isEmpty() && entry->at < cached->constLast().at) {
        m_inChatCache.erase(cached);
        return;
    }
    cached->append(*entry);
}

} // namespace orvane
