#pragma once

#include "chat/find/FindPlace.h"
#include "model/chat/ConversationEntry.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

// The find places of each entry for a query, kept for the process so a keystroke searches
// only new or changed entries. A kept value counts only when the whole entry and the
// explanation text are still equal to what was searched. Emptied as a whole at the limit.
// Safe from any thread.
class EntryPlacesMemo final {
public:
    static constexpr qsizetype kLimit = 8000;

    [[nodiscard]] static EntryPlacesMemo& shared();

    [[nodiscard]] std::optional<std::vector<FindPlace>> lookup(const ConversationEntry& entry, const QString& query,
                                                               const std::optional<QString>& explained) const;
    void store(const ConversationEntry& entry, const QString& query, const std::optional<QString>& explained,
               std::vector<FindPlace> places);
    [[nodiscard]] qsizetype size() const;
    void clear();

private:
    struct Key {
        QUuid entry;
        QString query;
        bool operator==(const Key&) const = default;
    };
    struct Kept {
        ConversationEntry entry;
        std::optional<QString> explained;
        std::vector<FindPlace> places;
    };
    friend size_t qHash(const Key& key, size_t seed) noexcept { return qHashMulti(seed, key.entry, key.query); }

    mutable QMutex m_lock;
    QHash<Key, Kept> m_memo;
};

} // namespace orvane
