#pragma once

#include "persistence/ConversationStore.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <vector>

namespace orvane::app::phone {

// The order of each followed chat's entries, and of its question cards, brought up to date by
// every change of the entries: the newest entries of a chat and its newest question then cost
// about what they hold, not a walk of the whole history (an answer streaming into a long chat
// would have every look walk it). Main thread, as the store.
class ChatTails final : public QObject {
public:
    explicit ChatTails(const ConversationStore& store, QObject* parent = nullptr);

    using Keep = std::function<bool(const ConversationEntry&)>;
    // Pointers into the store, valid until the entries next change.
    struct Tail {
        // The newest entries `keep` lets through, at most as many as asked, oldest first.
        std::vector<const ConversationEntry*> newest;
        // The newest question card `keep` lets through, however far back.
        const ConversationEntry* question = nullptr;
    };
    // In the chat's order (by `at`, equal times in stored order), as entriesOfChats lists it.
    [[nodiscard]] Tail tailOf(const QUuid& chatID, qsizetype count, const Keep& keep);
    // Begins following every listed chat not followed yet, in one walk of the entries: the first
    // read of many chats pays one walk, not one a chat.
    void follow(const QSet<QUuid>& chatIDs);
    [[nodiscard]] bool follows(const QUuid& chatID) const { return m_orders.contains(chatID); }

private:
    struct Place {
        QUuid id;
        QDateTime at;
    };
    struct Order {
        std::vector<Place> all;
        std::vector<Place> questions;
        // Some entry shares its id with another (a damaged file): the chat is walked at each read.
        bool walked = false;
    };

    void adopt(const QUuid& chatID, const ConversationStore::EntryPointers& entries);
    void entriesChanged(const ChatEntryChanges& changes);
    // False when the change cannot be told from what is kept: the chat is then found again.
    [[nodiscard]] bool apply(Order& order, const ChatEntryChanges& changes) const;
    [[nodiscard]] Tail walkedTail(const QUuid& chatID, qsizetype count, const Keep& keep) const;

    const ConversationStore& m_store;
    QHash<QUuid, Order> m_orders;
};

} // namespace orvane::app::phone
