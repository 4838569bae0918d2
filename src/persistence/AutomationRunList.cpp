#include "persistence/AutomationRunList.h"

#include <algorithm>
#include <utility>

namespace orvane {

AutomationRunList::AutomationRunList(std::vector<AutomationRun> runs)
{
    m_runs.reserve(runs.size());
    m_keys.reserve(runs.size());
    for (AutomationRun& run : runs)
        append(std::move(run));
}

qsizetype AutomationRunList::placeOf(quint64 key) const
{
    const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key);
    return at != m_keys.end() && *at == key ? static_cast<qsizetype>(at - m_keys.begin()) : -1;
}

qsizetype AutomationRunList::indexOf(const QUuid& id) const
{
    const auto first = m_firstById.constFind(id);
    return first == m_firstById.constEnd() ? -1 : placeOf(*first);
}

bool AutomationRunList::hasOccurrence(const QUuid& automationID, const QString& occurrence) const
{
    const auto own = m_byAutomation.constFind(automationID);
    return own != m_byAutomation.constEnd() && own->occurrences.contains(occurrence);
}

std::vector<qsizetype> AutomationRunList::placesOf(const QUuid& automationID) const
{
    std::vector<qsizetype> places;
    const auto own = m_byAutomation.constFind(automationID);
    if (own == m_byAutomation.constEnd())
        return places;
    places.reserve(own->keys.size());
    for (const quint64 key : own->keys)
        places.push_back(placeOf(key));
    return places;
}

void AutomationRunList::append(AutomationRun run)
{
    const quint64 key = m_nextKey++;
    index(key, run);
    m_keys.push_back(key);
    m_runs.push_back(std::move(run));
}

void AutomationRunList::replace(qsizetype place, AutomationRun run)
{
    AutomationRun& stored = m_runs[static_cast<size_t>(place)];
    const quint64 key = m_keys[static_cast<size_t>(place)];
    const bool moved = run.id != stored.id || run.automationID != stored.automationID || run.occurrence != stored.occurrence;
    if (moved)
        unindex(key, stored);
    stored = std::move(run);
    if (moved)
        index(key, stored);
}

void AutomationRunList::removeAt(std::vector<qsizetype> places)
{
    if (places.empty())
        return;
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    // One pass from the first place: the runs after it close up in order.
    std::vector<std::pair<quint64, AutomationRun>> removed;
    removed.reserve(places.size());
    auto next = places.begin();
    auto write = static_cast<size_t>(places.front());
    for (auto read = write; read < m_runs.size(); ++read) {
        if (next != places.end() && static_cast<size_t>(*next) == read) {
            removed.emplace_back(m_keys[read], std::move(m_runs[read]));
            ++next;
            continue;
        }
        if (write != read) {
            m_runs[write] = std::move(m_runs[read]);
            m_keys[write] = m_keys[read];
        }
        ++write;
    }
    m_runs.erase(m_runs.begin() + static_cast<qsizetype>(write), m_runs.end());
    m_keys.erase(m_keys.begin() + static_cast<qsizetype>(write), m_keys.end());
    for (const auto& [key, run] : removed)
        unindex(key, run);
}

void AutomationRunList::index(quint64 key, const AutomationRun& run)
{
    const auto first = m_firstById.find(run.id);
    if (first == m_firstById.end()) {
        m_firstById.insert(run.id, key);
    } else {
        int& holders = m_sharedIds[run.id];
        holders = std::max(holders, 1) + 1;
        *first = std::min(*first, key);
    }
    Own& own = m_byAutomation[run.automationID];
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
        if (--*shared == 1)
            m_sharedIds.erase(shared);
        if (m_firstById.value(run.id) == key) {
            // Rare (a shared id): the next run with it is looked for in the whole list.
            for (size_t i = 0; i < m_runs.size(); ++i) {
                if (m_keys[i] != key && m_runs[i].id == run.id) {
                    m_firstById[run.id] = m_keys[i];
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
