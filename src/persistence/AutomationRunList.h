#pragma once

#include "model/run/AutomationRun.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <vector>

namespace orvane {

// Every automation's runs in stored order, with what finds them without walking the list: a
// run by id (the first with it), an automation's runs, whether an automation has a run for an
// occurrence. The store of the runs keeps it; main thread only, as that store.
//
// Each run holds a key that grows with its place and never changes, so a run's place is a
// binary search away however many runs went before it.
class AutomationRunList final {
public:
    AutomationRunList() = default;
    explicit AutomationRunList(std::vector<AutomationRun> runs);

    [[nodiscard]] const std::vector<AutomationRun>& items() const { return m_runs; }
    // The place of the first run with the id, or -1.
    [[nodiscard]] qsizetype indexOf(const QUuid& id) const;
    [[nodiscard]] bool hasOccurrence(const QUuid& automationID, const QString& occurrence) const;
    // The places of the automation's runs, in stored order.
    [[nodiscard]] std::vector<qsizetype> placesOf(const QUuid& automationID) const;

    void append(AutomationRun run);
    void replace(qsizetype place, AutomationRun run);
    // Removes the runs at these places (any order, each once).
    void removeAt(std::vector<qsizetype> places);

private:
    struct Own {
        std::vector<quint64> keys; // ascending
        QHash<QString, int> occurrences;
    };

    [[nodiscard]] qsizetype placeOf(quint64 key) const;
    void index(quint64 key, const AutomationRun& run);
    void unindex(quint64 key, const AutomationRun& run);

    std::vector<AutomationRun> m_runs;
    std::vector<quint64> m_keys; // beside m_runs, ascending
    quint64 m_nextKey = 0;
    QHash<QUuid, quint64> m_firstById;
    // Ids held by more than one run, with how many hold them: ids are unique in practice,
    // but nothing enforces it.
    QHash<QUuid, int> m_sharedIds;
    QHash<QUuid, Own> m_byAutomation;
};

} // namespace orvane
