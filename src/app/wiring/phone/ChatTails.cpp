/*
 * Keeps, for each followed chat, a light list of entry ids and times and a second one of its
 * questions, and answers reads from their ends. follow() fills the lists from the store through
 * adopt(), and the store's change signal then runs apply() on them. When apply() refuses a change,
 * the chat's record is dropped and the next tailOf() or follow() builds it again. The entries
 * themselves stay in the store and are looked up by id at each read.
 */
#include "app/wiring/phone/ChatTails.h"

#include <algorithm>

namespace orvane::app::phone {

namespace {

// From the end: what changes is mostly the newest of a chat.
template<typename Places>
auto tailsFindFromBack(Places& places, const QUuid& id)
{
    // The base() of a reverse iterator points one past its element, hence the step back: a match
    // at index 1 of three has its base at index 2. A miss returns earlier, as there is nothing
    // before begin() to step to.
    const auto found = std::find_if(places.rbegin(), places.rend(), [&](const auto& place) { return place.id == id; });
    return found == places.rend() ? places.end() : std::prev(found.base());
}

bool tailsIsQuestion(const ConversationEntry& entry)
{
    return entry.kind == ConversationEntry::Kind::Question;
}

} // namespace

ChatTails::ChatTails(const ConversationStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&store, &ConversationStore::chatEntriesChanged, this, &ChatTails::entriesChanged);
}

void ChatTails::follow(const QSet<QUuid>& chatIDs)
{
    QSet<QUuid> missing;
    for (const QUuid& chatID : chatIDs) {
        if (!m_orders.contains(chatID))
            missing.insert(chatID);
    }
    if (missing.isEmpty())
        return;
    const QHash<QUuid, ConversationStore::EntryPointers> found = m_store.entriesOfChats(missing);
    static const ConversationStore::EntryPointers kNone;
    // A chat without entries gets an empty record too: tailOf() dereferences its lookup right
    // after following, so each id asked for must end up in m_orders.
    for (const QUuid& chatID : std::as_const(missing)) {
        const auto it = found.constFind(chatID);
        adopt(chatID, it == found.constEnd() ? kNone : *it);
    }
}

void ChatTails::adopt(const QUuid& chatID, const ConversationStore::EntryPointers& entries)
{
    Order order;
    order.all.reserve(entries.size());
    for (const ConversationEntry* entry : entries) {
        // Read back by id: an id that finds another entry would read the wrong one.
        if (m_store.findEntry(entry->id) != entry)
            order.walked = true;
        order.all.push_back({entry->id, entry->at});
        if (tailsIsQuestion(*entry))
            order.questions.push_back({entry->id, entry->at});
    }
    // The marked record stays, with its lists empty, so follow() does not take the chat for a
    // missing one and tailOf() turns to walkedTail().
    if (order.walked) {
        order.all.clear();
        order.questions.clear();
    }
    m_orders.insert(chatID, std::move(order));
}

void ChatTails::entriesChanged(const ChatEntryChanges& changes)
{
    const auto found = m_orders.find(changes.chatID);
    if (found == m_orders.end() || found->walked)
        return;
    // A refusal can come after part of the change was applied, so the order is erased, not kept
    // half updated.
    if (!apply(*found, changes))
        m_orders.erase(found);
}

bool ChatTails::apply(Order& order, const ChatEntryChanges& changes) const
{
    for (const QUuid& id : changes.removed) {
        const auto place = tailsFindFromBack(order.all, id);
        if (place == order.all.end())
            return false;
        order.all.erase(place);
        if (const auto question = tailsFindFromBack(order.questions, id); question != order.questions.end())
            order.questions.erase(question);
    }
    // With the last entry at 10:00:05, one at 10:00:04 is refused and one at 10:00:06 is appended.
    // Two added together at 10:00:05 are refused at the first, since the store names the second as
    // last.
    for (const QUuid& id : changes.added) {
        const ConversationEntry* entry = m_store.findEntry(id);
        if (!entry || entry->chatID != changes.chatID)
            return false;
        // Only an entry that is now the chat's last joins the end (stamps are whole seconds, so
        // equal times are common); one that sorts in between (an older entry moved in, a read
        // that finished late) has the chat found again.
        if (!order.all.empty() && !(order.all.back().at < entry->at)
            && (order.all.back().at != entry->at || m_store.lastEntryIDInChat(changes.chatID) != id))
            return false;
        order.all.push_back({id, entry->at});
        if (tailsIsQuestion(*entry))
            order.questions.push_back({id, entry->at});
    }
    // Only id and time are kept, so a changed text needs no update here. A new time could move the
    // entry, and a changed kind would leave the question list wrong, so both are refused.
    for (const QUuid& id : changes.changed) {
        const ConversationEntry* entry = m_store.findEntry(id);
        const auto place = tailsFindFromBack(order.all, id);
        if (!entry || place == order.all.end() || place->at != entry->at)
            return false;
        const bool listed = tailsFindFromBack(order.questions, id) != order.questions.end();
        if (listed != tailsIsQuestion(*entry))
            return false;
    }
    return true;
}

ChatTails::Tail ChatTails::tailOf(const QUuid& chatID, qsizetype count, const Keep& keep)
{
    if (!m_orders.contains(chatID))
        follow({chatID});
    const Order& order = *m_orders.constFind(chatID);
    if (order.walked)
        return walkedTail(chatID, count, keep);
    Tail tail;
    // Entries that `keep` turns down do not count: asked for 2 of A, B, C, D with C turned down,
    // this takes D and B, then reverses them to B, D.
    for (auto it = order.all.rbegin(); it != order.all.rend() && qsizetype(tail.newest.size()) < count; ++it) {
        const ConversationEntry* entry = m_store.findEntry(it->id);
        if (entry && keep(*entry))
            tail.newest.push_back(entry);
    }
    std::reverse(tail.newest.begin(), tail.newest.end());
    for (auto it = order.questions.rbegin(); it != order.questions.rend(); ++it) {
        const ConversationEntry* entry = m_store.findEntry(it->id);
        if (entry && keep(*entry)) {
            tail.question = entry;
            break;
        }
    }
    return tail;
}

ChatTails::Tail ChatTails::walkedTail(const QUuid& chatID, qsizetype count, const Keep& keep) const
{
    Tail tail;
    const QHash<QUuid, ConversationStore::EntryPointers> found = m_store.entriesOfChats({chatID});
    // Only one chat was asked for, so the first value found is its list. The pointers lead into
    // the store and outlive this local hash.
    if (found.isEmpty())
        return tail;
    const ConversationStore::EntryPointers& all = *found.constBegin();
    for (auto it = all.rbegin(); it != all.rend() && qsizetype(tail.newest.size()) < count; ++it) {
        if (keep(**it))
            tail.newest.push_back(*it);
    }
    std::reverse(tail.newest.begin(), tail.newest.end());
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (tailsIsQuestion(**it) && keep(**it)) {
            tail.question = *it;
            break;
        }
    }
    return tail;
}

} // namespace orvane::app::phone
