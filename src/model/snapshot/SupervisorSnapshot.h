#pragma once

#include "model/snapshot/CapacitySnapshot.h"
#include "model/snapshot/EngineInstance.h"
#include "model/snapshot/QueueState.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace orvane {

// The engine as read in one refresh: capacity, instances, queue and unattended mode. It is
// never stored or sent whole and has no equality: the app model replaces it after every
// refresh, and readers take the fields they need.
struct SupervisorSnapshot {
    CapacitySnapshot capacity;                  // both halves "not present" until read
    std::vector<SupervisorInstance> instances;  // newest start first (listorder::instances)
    // The instance listing saw every instance: false when the listing failed or an instance
    // folder could not be read, so a missing instance proves nothing about this reading.
    bool instancesWhole = true;
    QueueState queue;                           // runner not alive, nothing listed, no stop
    bool corvathaneModeActive = false;          // "corvathane-mode" exists in the state folder
    QDateTime takenAt;                          // when the reading was finished

    // What the app model holds until the first refresh has finished, and what each refresh
    // starts from.
    [[nodiscard]] static SupervisorSnapshot empty(const QDateTime& now);
    // The same reading of the engine, whenever each was taken: a poll that found nothing new.
    [[nodiscard]] bool sameReading(const SupervisorSnapshot& other) const;
};

// The orders in which the engine's folder readers hand over their lists, so that "first"
// and "last" mean the same to every consumer. Every sort is stable: entries with equal keys
// keep the order of the folder listing. A missing time counts as the most distant past.
namespace listorder {

// Newest start first; instances without `startedAt` after all that have one.
void instances(std::vector<SupervisorInstance>& list);
// Newest finish first; entries without `finishedAt` last. For `done` and `needsUser`.
void queueFinished(std::vector<QueueDoneEntry>& list);
// Oldest finish first; records without `finishedAt` before all that have one.
void finishedDispatches(std::vector<DispatchRecord>& list);
// Oldest first by `at`.
void reviewArtifacts(std::vector<CodexReviewArtifact>& list);

// File names (or paths, by their last component) ascending by character code: no locale
// rules and no number awareness, so "10.json" comes before "9.json" and "B.json" before
// "a.json". Characters beyond the basic plane compare by their code point.
[[nodiscard]] bool fileNameBefore(QStringView a, QStringView b);
void fileNames(QStringList& list);
void fileNames(std::vector<QString>& list);
// Pending queue folders, by their folder name.
void pendingEntries(std::vector<QueuePendingEntry>& list);

} // namespace listorder

} // namespace orvane
