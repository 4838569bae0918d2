#pragma once

#include "automations/AutomationSteps.h"
#include "base/Clock.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class AutomationState;
class AutomationStore;
class RunBeginning;

// The one way each of these is done to a run: failing it (noted, its watch items owed one
// retry, told, checked for two failures in a row, a job's session stopped, copies swept),
// approving a run that waits for approval, skipping one that waits, and letting a run's copy
// go under the copy's busy mark. Main thread only.
class RunDecisions final : public QObject {
    Q_OBJECT

public:
    struct Neighbours {
        Clock now;
        // Starts the preparation of a run (later, on the main thread).
        std::function<void(const QUuid& runID)> prepare;
        // Starts one copy sweep pass (later, on the main thread).
        std::function<void()> sweep;
    };

    RunDecisions(AutomationStore& store, AutomationState& state, RunBeginning& begin, AutomationSteps steps,
                 Neighbours neighbours, QObject* parent = nullptr);

    void failRun(const QUuid& runID, const QString& note);
    void approveRun(const QUuid& runID);
    void skipRun(const QUuid& runID);
    // `done` with the close's failure text, or with the refusal when the copy is busy.
    void releaseRunCopy(const WorkCopy& copy, const CopyRelease& release,
                        std::function<void(std::optional<QString>)> done);

    [[nodiscard]] static QString skippedNote();
    [[nodiscard]] static QString busyCopyText();

private:
    AutomationStore& m_store;
    AutomationState& m_state;
    RunBeginning& m_begin;
    AutomationSteps m_steps;
    Neighbours m_n;
};

} // namespace orvane
