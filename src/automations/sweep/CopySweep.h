#pragma once

#include "automations/AutomationSteps.h"
#include "automations/closing/AfterRunNeighbours.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>
#include <memory>

namespace orvane {

class AutomationStore;

// The folder sweeps of a copy sweep pass: copies whose making a kill cut short (recorded as
// preparing, held by no run) are settled as a failed making is, copy folders no record names
// (orphans) are removed when they hold nothing anyone could miss, and folders parked for an
// automation that was deleted are retired. One folder at a time, git off the main thread, the
// ownership checked again on the current state right before a removal. Nothing is told,
// logged or retried, and no record changes: a folder left alone is looked at by the next pass.
class CopySweep final : public QObject, public CopySweepSteps {
    Q_OBJECT

public:
    CopySweep(AutomationStore& store, AfterRunNeighbours neighbours, QObject* parent = nullptr);

    void settleCutCopies(std::function<void()> done) override;
    void removeOrphanCopies(std::function<void()> done) override;
    void retireParkedCopies(std::function<void()> done) override;

private:
    void cutFrom(std::vector<WorkCopy> copies, std::size_t next, std::function<void()> done);
    [[nodiscard]] bool heldByNoRun(const WorkCopy& copy) const;
    void orphanFrom(QStringList names, qsizetype next, QSet<QString> known, std::function<void()> done);
    void parkedFrom(QStringList names, qsizetype next, std::function<void()> done);
    [[nodiscard]] bool stillUnowned(const QUuid& markedID, const QString& folder) const;

    AutomationStore& m_store;
    AfterRunNeighbours m_n;
};

// The sweep step the area's copy sweep pass calls.
[[nodiscard]] std::shared_ptr<CopySweep> makeCopySweepSteps(AutomationStore& store, AfterRunNeighbours neighbours);

} // namespace orvane
