// Reading entries by id and by chat, the chats' summaries and the places of chats.
#include "persistence/ConversationStore.h"

#include <algorithm>

namespace orvane {

// ---- reading entries -----------------------------------------------------------------

ConversationStore::Entries ConversationStore::entries() const
{
    if (!m_entriesView) {
        Entries all;
        all.reserve(entryCount());
        for (const EntryRef& entry : m_entries)
            all.append(*entry);
        m_entriesView = std::move(all);
    }
    return *m_entriesView;
}

void ConversationStore::forgetEntryPlaces() const
{
    m_entryPlaces.clear();
    m_placesOf = 0;
    forgetTaskPlaces();
}

void ConversationStore::forgetTaskPlaces() const
{
    m_taskPlaces.clear();
    m_taskPlacesOf = 0;
}

qsizetype ConversationStore::entryIndex(const QUuid& id) const
{
    const auto lookUp = [&]() -> qsizetype {
        if (m_placesOf > m_entries.size())
            forgetEntryPlaces();
        // Appended entries since the map was last brought up to date; the first of an id wins.
        if (m_placesOf < m_entries.size())
            m_entryPlaces.reserve(static_cast<qsizetype>(m_entries.size()));
        for (; m_placesOf < m_entries.size(); ++m_placesOf) {
            const QUuid& at = m_entries[m_placesOf]->id;
            if (!m_entryPlaces.contains(at))
                m_entryPlaces.insert(at, m_placesOf);
        }
        const auto found = m_entryPlaces.constFind(id);
        if (found == m_entryPlaces.cend())
            return -1;
        return *found < m_entries.size() && m_entries[*found]->id == id ? static_cast<qsizetype>(*found) : -2;
    };
    const qsizetype index = lookUp();
    if (index != -2)
        return index;
    // A place that moved without the map knowing: built again.
    forgetEntryPlaces();
    return std::max<qsizetype>(lookUp(), -1);
}

const ConversationEntry* ConversationStore::findEntry(const QUuid& id) const
{
    const qsizetype index = entryIndex(id);
    return index < 0 ? nullptr : m_entries[static_cast<std::size_t>(index)].get();
}

std::optional<ConversationEntry> ConversationStore::entry(const QUuid& id) const
{
    const qsizetype index = entryIndex(id);
    if (index < 0)
        return std::nullopt;
    return *m_entries[static_cast<std::size_t>(index)];
}

namespace {

constexpr qsizetype kAppendRoom = 32;

// Entries found in stored order, by `at` (equal times in stored order).
void sortChatEntries(ConversationStore::EntryPointers& inChat)
{
    const auto earlier = [](const ConversationEntry* a, const ConversationEntry* b) { return a->at < b->at; };
    // Entries are mostly stored as they came: a long chat is then in order already, and a look
    // costs far less than a sort.
    if (!std::is_sorted(inChat.begin(), inChat.end(), earlier))
        std::stable_sort(inChat.begin(), inChat.end(), earlier);
}

} // namespace

ConversationStore::Entries ConversationStore::entriesInChat(const QUuid& chatID) const
{
    if (const auto it = m_inChatCache.constFind(chatID); it != m_inChatCache.constEnd())
        return *it;
    EntryPointers inChat;
    for (const EntryRef& entry : m_entries) {
        if (entry->chatID == chatID)
            inChat.push_back(entry.get());
    }
    sortChatEntries(inChat);
    Entries list;
    // Room for the entries appended before the list is next made: taking one in must not move
    // a long chat's every entry.
    list.reserve(static_cast<qsizetype>(inChat.size()) + kAppendRoom);
    for (const ConversationEntry* entry : inChat)
        list.append(*entry);
    m_inChatCache.insert(chatID, list);
    return list;
}

QHash<QUuid, ConversationStore::EntryPointers> ConversationStore::entriesOfChats(const QSet<QUuid>& chatIDs) const
{
    QHash<QUuid, EntryPointers> found;
    if (chatIDs.isEmpty())
        return found;
    for (const EntryRef& entry : m_entries) {
        if (entry->chatID && chatIDs.contains(*entry->chatID))
            found[*entry->chatID].push_back(entry.get());
    }
    for (EntryPointers& inChat : found)
        sortChatEntries(inChat);
    return found;
}

std::optional<QUuid> ConversationStore::lastEntryIDInChat(const QUuid& chatID) const
{
    const ChatSummary* summary = summaryOf(chatID);
    return summary && summary->last ? std::optional<QUuid>(summary->last->id) : std::nullopt;
}

bool ConversationStore::hasEntriesInChat(const QUuid& chatID) const
{
    const ChatSummary* summary = summaryOf(chatID);
    return summary && summary->entries > 0;
}

bool ConversationStore::chatHasUserMessages(const QUuid& chatID) const
{
    const ChatSummary* summary = summaryOf(chatID);
    return summary && summary->userMessages > 0;
}

bool ConversationStore::chatHasQueuedUserMessages(const QUuid& chatID) const
{
    const ChatSummary* summary = summaryOf(chatID);
    return summary && summary->queuedUserMessages > 0;
}

std::optional<QUuid> ConversationStore::lastUserMessageIDInChat(const QUuid& chatID) const
{
    const ChatSummary* summary = summaryOf(chatID);
    return summary && summary->lastUser ? std::optional<QUuid>(summary->lastUser->id) : std::nullopt;
}

// ---- the chats' summaries ------------------------------------------------------------

namespace {

bool isUserMessage(const ConversationEntry& entry)
{
    return entry.kind == ConversationEntry::Kind::User;
}

bool isQueuedUserMessage(const ConversationEntry& entry)
{
    return isUserMessage(entry) && entry.delivery == ConversationEntry::Delivery::Queued;
}

// The chat's list is by `at`, equal times in stored order: an entry stored later is last
// unless it is earlier.
template<typename Last>
void takeIfLast(std::optional<Last>& last, const ConversationEntry& entry)
{
    if (!last || !(entry.at < last->at))
        last = Last{entry.id, entry.at};
}

} // namespace

const ConversationStore::ChatSummary* ConversationStore::summaryOf(const QUuid& chatID) const
{
    const auto found = m_summaries.find(chatID);
    if (found == m_summaries.end())
        return nullptr;
    if (found->lastsStale) {
        found->last.reset();
        found->lastUser.reset();
        for (const EntryRef& entry : m_entries) {
            if (entry->chatID != chatID)
                continue;
            takeIfLast(found->last, *entry);
            if (isUserMessage(*entry))
                takeIfLast(found->lastUser, *entry);
        }
        found->lastsStale = false;
    }
    return &*found;
}

void ConversationStore::summarizeAll()
{
    m_summaries.clear();
    m_taskEntries.clear();
    for (const EntryRef& entry : m_entries)
        summarizeAppended(*entry);
}

void ConversationStore::countTaskEntry(const ConversationEntry& entry, int delta)
{
    if (!entry.taskID)
        return;
    const TaskEntryKey key{entry.productID, *entry.taskID, entry.kind};
    const auto found = m_taskEntries.find(key);
    if (found == m_taskEntries.end()) {
        if (delta > 0)
            m_taskEntries.insert(key, delta);
        return;
    }
    if ((*found += delta) <= 0)
        m_taskEntries.erase(found);
}

void ConversationStore::summarizeAppended(const ConversationEntry& entry)
{
    countTaskEntry(entry, 1);
    if (!entry.chatID)
        return;
    ChatSummary& summary = m_summaries[*entry.chatID];
    ++summary.entries;
    if (isUserMessage(entry))
        ++summary.userMessages;
    if (isQueuedUserMessage(entry))
        ++summary.queuedUserMessages;
    if (summary.lastsStale)
        return;
    takeIfLast(summary.last, entry);
    if (isUserMessage(entry))
        takeIfLast(summary.lastUser, entry);
}

void ConversationStore::summarizeRemoved(const ConversationEntry& entry)
{
    countTaskEntry(entry, -1);
    if (!entry.chatID)
        return;
    const auto found = m_summaries.find(*entry.chatID);
    if (found == m_summaries.end())
        return;
    if (--found->entries <= 0) {
        m_summaries.erase(found);
        return;
    }
    if (isUserMessage(entry))
        --found->userMessages;
    if (isQueuedUserMessage(entry))
        --found->queuedUserMessages;
    // Any other entry leaving keeps the order of the rest.
    if ((found->last && found->last->id == entry.id) || (found->lastUser && found->lastUser->id == entry.id))
        found->lastsStale = true;
}

void ConversationStore::summarizeReplaced(const ConversationEntry& before, const ConversationEntry& after)
{
    // A streamed answer changes its content only: same chat, same place in it.
    if (before.chatID && before.chatID == after.chatID && before.id == after.id && before.at == after.at
        && isUserMessage(before) == isUserMessage(after)) {
        countTaskEntry(before, -1);
        countTaskEntry(after, 1);
        ChatSummary& summary = m_summaries[*after.chatID];
        summary.queuedUserMessages += int(isQueuedUserMessage(after)) - int(isQueuedUserMessage(before));
        return;
    }
    summarizeRemoved(before);
    countTaskEntry(after, 1);
    if (!after.chatID)
        return;
    ChatSummary& summary = m_summaries[*after.chatID];
    ++summary.entries;
    if (isUserMessage(after))
        ++summary.userMessages;
    if (isQueuedUserMessage(after))
        ++summary.queuedUserMessages;
    // Not stored last: where it falls among the rest takes a walk.
    summary.lastsStale = true;
}

// ---- helpers -------------------------------------------------------------------------

const ConversationStore::ChatPlaces& ConversationStore::chatPlaces() const
{
    if (!m_chatPlaces) {
        ChatPlaces places;
        places.byID.reserve(m_chats.size());
        for (qsizetype i = 0; i < m_chats.size(); ++i) {
            const Chat& c = m_chats.at(i);
            // An id held twice answers with its first place, as a walk from the start would.
            if (!places.byID.contains(c.id))
                places.byID.insert(c.id, i);
            places.byProduct[c.productID].append(i);
        }
        m_chatPlaces = std::move(places);
    }
    return *m_chatPlaces;
}

qsizetype ConversationStore::chatIndex(const QUuid& id) const
{
    return chatPlaces().byID.value(id, -1);
}

void ConversationStore::clearSession(const QUuid& chatID)
{
    const auto current = chat(chatID);
    if (!current || !current->session)
        return;
    // A merge keeps the file's binding for a chat that has none in memory: the file's
    // changes are taken in first, and the chat without its binding is then written as it is.
    mergeAndWriteChats(m_chats, {});
    const QDateTime at = stampNow();
    editChat(chatID, [&](Chat& c) {
        c.session.reset();
        stamp(c, at);
    });
    writeChatsNow();
}

} // namespace orvane
