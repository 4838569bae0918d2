#pragma once

#include "model/run/AutomationRun.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {

// Every automation's runs in stored order, with what finds them without walking the list: a
// run by id (the first with it), an automation's runs, whether an automation has a run for an
// occurrence. The store of the runs keeps it; main thread only, as that store.
//
// Each run holds a key that grows with its place and never changes; a run is found by its
// key. The runs are held in chunks of at most kChunkRuns, so a run taken out or put in moves
// only its chunk's runs, and a snapshot for the writer shares the chunks instead of copying
// the runs: a chunk a snapshot still holds is copied before it changes.
class AutomationRunList final {
    struct Chunk {
        std::vector<quint64> keys; // ascending, beside runs
        std::vector<AutomationRun> runs;
    };
    using Chunks = std::vector<std::shared_ptr<Chunk>>;

public:
    static constexpr std::size_t kChunkRuns = 256;

    // Walks the runs of a list of chunks, none empty, in stored order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = AutomationRun;
        using difference_type = std::ptrdiff_t;
        using pointer = const AutomationRun*;
        using reference = const AutomationRun&;

        const_iterator() = default;
        reference operator*() const { return (*m_chunk)->runs[m_at]; }
        pointer operator->() const { return &(*m_chunk)->runs[m_at]; }
        const_iterator& operator++()
        {
            if (++m_at == (*m_chunk)->runs.size()) {
                ++m_chunk;
                m_at = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        friend class AutomationRunList;
        const_iterator(const std::shared_ptr<Chunk>* chunk, std::size_t at)
            : m_chunk(chunk)
            , m_at(at)
        {
        }
        const std::shared_ptr<Chunk>* m_chunk = nullptr;
        std::size_t m_at = 0;
    };
    using iterator = const_iterator;
    using value_type = AutomationRun;
    using size_type = std::size_t;

    // The runs as they were when taken, safe to read on any thread while the list goes on
    // changing.
    class Snapshot {
    public:
        [[nodiscard]] const_iterator begin() const { return {m_chunks.data(), 0}; }
        [[nodiscard]] const_iterator end() const { return {m_chunks.data() + m_chunks.size(), 0}; }
        [[nodiscard]] std::size_t size() const { return m_size; }

    private:
        friend class AutomationRunList;
        Chunks m_chunks;
        std::size_t m_size = 0;
    };

    AutomationRunList() = default;
    explicit AutomationRunList(std::vector<AutomationRun> runs);

    [[nodiscard]] const_iterator begin() const { return {m_chunks.data(), 0}; }
    [[nodiscard]] const_iterator end() const { return {m_chunks.data() + m_chunks.size(), 0}; }
    [[nodiscard]] std::size_t size() const { return m_size; }
    [[nodiscard]] bool empty() const { return m_size == 0; }
    [[nodiscard]] const AutomationRun& front() const { return m_chunks.front()->runs.front(); }
    [[nodiscard]] std::vector<AutomationRun> toVector() const { return {begin(), end()}; }
    [[nodiscard]] Snapshot snapshot() const;

    // The key of the first run with the id.
    [[nodiscard]] std::optional<quint64> keyOf(const QUuid& id) const;
    [[nodiscard]] const AutomationRun& at(quint64 key) const;
    [[nodiscard]] bool hasOccurrence(const QUuid& automationID, const QString& occurrence) const;
    // A run with its key; the pointer holds until the list next changes.
    struct Held {
        quint64 key;
        const AutomationRun* run;
    };
    // The automation's runs in stored order, found in one walk along the chunks.
    [[nodiscard]] std::vector<Held> runsOf(const QUuid& automationID) const;

    void append(AutomationRun run);
    void replace(quint64 key, AutomationRun run);
    // Removes the runs with these keys (any order, each once).
    void removeKeys(std::vector<quint64> keys);

    bool operator==(const std::vector<AutomationRun>& runs) const;

private:
    struct Own {
        std::vector<quint64> keys; // ascending
        QHash<QString, int> occurrences;
    };
    struct Place {
        std::size_t chunk;
        std::size_t at;
    };

    [[nodiscard]] Place placeOf(quint64 key) const;
    // The chunk, copied first when a snapshot still holds it.
    Chunk& own(std::size_t chunk);
    void index(quint64 key, const AutomationRun& run);
    void unindex(quint64 key, const AutomationRun& run);

    Chunks m_chunks; // none empty; keys ascend across them
    std::size_t m_size = 0;
    quint64 m_nextKey = 0;
    QHash<QUuid, quint64> m_firstById;
    // Ids held by more than one run, with how many hold them: ids are unique in practice,
    // but nothing enforces it.
    QHash<QUuid, int> m_sharedIds;
    QHash<QUuid, Own> m_byAutomation;
};

} // namespace orvane
