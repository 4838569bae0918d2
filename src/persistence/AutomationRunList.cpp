/*
 * Keeps runs in key order across shared chunks, with hashes beside them that answer lookups by id,
 * automation and occurrence. A change goes through own() before it writes to a chunk, so a
 * snapshot keeps what it saw, and through index() or unindex() so the hashes agree with the runs.
 * Keys are handed out by append() in rising order and are not reused; the binary searches here
 * rest on that order.
 */
#include "persistence/AutomationRunList.h"

#include <algorithm>
#include <utility>

namespace orvane {

AutomationRunList::AutomationRunList(std::vector<AutomationRun> runs)
{
    for (AutomationRun& run : runs)
        append(std::move(run));
}

// Copies one pointer per chunk and no run: 1000 appended runs stand in four chunks (256, 256, 256
// and 232), so four pointers are copied.
AutomationRunList::Snapshot AutomationRunList::snapshot() const
{
    Snapshot taken;
    taken.m_chunks = m_chunks;
    taken.m_size = m_size;
    return taken;
}

// Finds the first chunk whose last key is not below the key, then the position inside it. A key
// that no run holds gives the place of the next higher one, or one past the last chunk; at() and
// replace() do not check for this and need a key that is held.
AutomationRunList::Place AutomationRunList::placeOf(quint64 key) const
{
    const auto chunk = std::lower_bound(m_chunks.begin(), m_chunks.end(), key,
                                        [](const std::shared_ptr<Chunk>& c, quint64 k) { return c->keys.back() < k; });
    if (chunk == m_chunks.end())
        return {m_chunks.size(), 0};
    const std::vector<quint64>& keys = (*chunk)->keys;
    const auto at = std::lower_bound(keys.begin(), keys.end(), key);
    return {std::size_t(chunk - m_chunks.begin()), std::size_t(at - keys.begin())};
}

AutomationRunList::Chunk& AutomationRunList::own(std::size_t chunk)
{
    std::shared_ptr<Chunk>& held = m_chunks[chunk];
    // Only this thread makes copies of the pointer, so one holder means no snapshot has it.
    if (held.use_count() > 1)
        held = std::make_shared<Chunk>(*held);
    return *held;
}

std::optional<quint64> AutomationRunList::keyOf(const QUuid& id) const
{
    const auto first = m_firstById.constFind(id);
    if (first == m_firstById.constEnd())
        return std::nullopt;
    return *first;
}

const AutomationRun& AutomationRunList::at(quint64 key) const
{
    const Place place = placeOf(key);
    return m_chunks[place.chunk]->runs[place.at];
}

bool AutomationRunList::hasOccurrence(const QUuid& automationID, const QString& occurrence) const
{
    const auto own = m_byAutomation.constFind(automationID);
    return own != m_byAutomation.constEnd() && own->occurrences.contains(occurrence);
}

std::vector<AutomationRunList::Held> AutomationRunList::runsOf(const QUuid& automationID) const
{
    std::vector<Held> held;
    const auto own = m_byAutomation.constFind(automationID);
    if (own == m_byAutomation.constEnd())
        return held;
    held.reserve(own->keys.size());
    // Both ascend: each chunk is passed once, however many of its runs are the automation's.
    std::size_t c = 0;
    for (const quint64 key : own->keys) {
        // c needs no bound: each of the automation's keys stands in some chunk, at or after the
        // chunk of the key before it.
        while (m_chunks[c]->keys.back() < key)
            ++c;
        const Chunk& chunk = *m_chunks[c];
        const auto at = std::lower_bound(chunk.keys.begin(), chunk.keys.end(), key);
        held.push_back({key, &chunk.runs[std::size_t(at - chunk.keys.begin())]});
    }
    return held;
}

void AutomationRunList::append(AutomationRun run)
{
    const quint64 key = m_nextKey++;
    // Indexed while run is still whole; its content is moved into the chunk further down.
    index(key, run);
    if (m_chunks.empty() || m_chunks.back()->runs.size() >= kChunkRuns) {
        auto chunk = std::make_shared<Chunk>();
        chunk->keys.reserve(kChunkRuns);
        chunk->runs.reserve(kChunkRuns);
        m_chunks.push_back(std::move(chunk));
    }
    Chunk& last = own(m_chunks.size() - 1);
    last.keys.push_back(key);
    last.runs.push_back(std::move(run));
    ++m_size;
}

void AutomationRunList::replace(quint64 key, AutomationRun run)
{
    const Place place = placeOf(key);
    const AutomationRun& before = m_chunks[place.chunk]->runs[place.at];
    const bool moved = run.id != before.id || run.automationID != before.automationID || run.occurrence != before.occurrence;
    // The hashes are searched by the old id, automation and occurrence, so this comes before own()
    // and the assignment, after which the reference no longer gives the old run.
    if (moved)
        unindex(key, before);
    AutomationRun& stored = own(place.chunk).runs[place.at];
    stored = std::move(run);
    if (moved)
        index(key, stored);
}

void AutomationRunList::removeKeys(std::vector<quint64> keys)
{
    if (keys.empty() || m_chunks.empty())
        return;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<std::pair<quint64, AutomationRun>> removed;
    removed.reserve(keys.size());
    // Chunk by chunk: only the chunks that lose a run close up.
    auto next = keys.begin();
    for (std::size_t c = placeOf(keys.front()).chunk; next != keys.end() && c < m_chunks.size(); ++c) {
        if (*next > m_chunks[c]->keys.back())
            continue;
        Chunk& chunk = own(c);
        // Read before the chunk closes up, as the run with this key may be among those removed.
        const quint64 last = chunk.keys.back();
        std::size_t write = 0;
        for (std::size_t read = 0; read < chunk.runs.size(); ++read) {
            while (next != keys.end() && *next < chunk.keys[read])
                ++next;
            if (next != keys.end() && *next == chunk.keys[read]) {
                removed.emplace_back(chunk.keys[read], std::move(chunk.runs[read]));
                ++next;
                continue;
            }
            // Survivors slide down over the gaps: with keys 4, 5, 6 and 5 removed, 6 moves from
            // position 2 to 1, write ends at 2 and the tail is erased.
            if (write != read) {
                chunk.runs[write] = std::move(chunk.runs[read]);
                chunk.keys[write] = chunk.keys[read];
            }
            ++write;
        }
        chunk.runs.erase(chunk.runs.begin() + std::ptrdiff_t(write), chunk.runs.end());
        chunk.keys.erase(chunk.keys.begin() + std::ptrdiff_t(write), chunk.keys.end());
        // Keys that no run holds are passed over.
        while (next != keys.end() && *next <= last)
            ++next;
    }
    // Counted from the runs taken out, not from the keys asked for, as some keys may have matched
    // nothing.
    m_size -= removed.size();
    // Empty chunks go; a small one joins the next when both fit in one, so pruning here and
    // there leaves few chunks to walk.
    std::erase_if(m_chunks, [](const std::shared_ptr<Chunk>& c) { return c->runs.empty(); });
    for (std::size_t c = 0; c + 1 < m_chunks.size();) {
        const std::size_t joined = m_chunks[c]->runs.size() + m_chunks[c + 1]->runs.size();
        // The limit is 128 runs. c stays put after a join, so the result is tried against its new
        // neighbour: 40, 50 and 30 become 90 and 30, then 120.
        if (joined > kChunkRuns / 2) {
            ++c;
            continue;
        }
        Chunk& into = own(c);
        // Copied rather than moved out, because a snapshot may still hold this chunk.
        const Chunk& from = *m_chunks[c + 1];
        into.keys.insert(into.keys.end(), from.keys.begin(), from.keys.end());
        into.runs.insert(into.runs.end(), from.runs.begin(), from.runs.end());
        m_chunks.erase(m_chunks.begin() + std::ptrdiff_t(c + 1));
    }
    // Done last because unindex() may search the chunks for another run with the same id, and must
    // not find one that is being removed.
    for (const auto& [key, run] : removed)
        unindex(key, run);
}

bool AutomationRunList::operator==(const std::vector<AutomationRun>& runs) const
{
    // The sizes are compared first: std::equal reads as many elements of runs as this list has.
    return m_size == runs.size() && std::equal(begin(), end(), runs.begin());
}

void AutomationRunList::index(quint64 key, const AutomationRun& run)
{
    const auto first = m_firstById.find(run.id);
    if (first == m_firstById.end()) {
        m_firstById.insert(run.id, key);
    } else {
        int& holders = m_sharedIds[run.id];
        // A new entry starts at 0, so the second run with an id makes it max(0, 1) + 1 = 2 and the
        // third makes it 3.
        holders = std::max(holders, 1) + 1;
        *first = std::min(*first, key);
    }
    Own& own = m_byAutomation[run.automationID];
    // A key from append() is the highest and goes at the end; replace() can bring an older key,
    // which has to be put in between.
    if (own.keys.empty() || own.keys.back() < key)
        own.keys.push_back(key);
    else
        own.keys.insert(std::lower_bound(own.keys.begin(), own.keys.end(), key), key);
    ++own.occurrences[run.occurrence];
}

void AutomationRunList::unindex(quint64 key, const AutomationRun& run)
{
    const auto shared = m_sharedIds.find(run.id);
    if (shared == m_sharedIds.end()) {
        m_firstById.remove(run.id);
    } else {
        // One holder left means the id is no longer shared, and its entry goes; a missing entry
        // stands for a single holder.
        if (--*shared == 1)
            m_sharedIds.erase(shared);
        if (m_firstById.value(run.id) == key) {
            // Rare (a shared id): the next run with it is looked for in the whole list.
            for (const std::shared_ptr<Chunk>& chunk : m_chunks) {
                const auto found = std::find_if(chunk->runs.begin(), chunk->runs.end(), [&](const AutomationRun& r) {
                    return r.id == run.id && chunk->keys[std::size_t(&r - chunk->runs.data())] != key;
                });
                // When the other holders were removed in the same call, nothing is found and the
                // old key stays until the last of them is unindexed, which drops the id.
                if (found != chunk->runs.end()) {
                    m_firstById[run.id] = chunk->keys[std::size_t(found - chunk->runs.begin())];
                    break;
                }
            }
        }
    }
    const auto own = m_byAutomation.find(run.automationID);
    if (own == m_byAutomation.end())
        return;
    const auto at = std::lower_bound(own->keys.begin(), own->keys.end(), key);
    if (at != own->keys.end() && *at == key)
        own->keys.erase(at);
    const auto occurrence = own->occurrences.find(run.occurrence);
    if (occurrence != own->occurrences.end() && --*occurrence == 0)
        own->occurrences.erase(occurrence);
    if (own->keys.empty())
        m_byAutomation.erase(own);
}

} // namespace orvane
