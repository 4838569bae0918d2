#pragma once

#include "model/run/AutomationRun.h"
#include "model/snapshot/EngineInstance.h"

#include <QString>

#include <optional>

// What the tick does with a running run (or a finished one that waits for the user) from what
// the chat and the engine show of it. Pure: the caller gathers the facts and carries out the
// step.
namespace orvane::RunEndCheck {

struct Instance {
    std::optional<QString> doneResult;
    std::optional<WorkerOutcome> outcome;
    std::optional<QString> outcomeSummary;
    bool pendingQuestion = false;
    bool stalled = false;
    bool gaveUp = false; // its frozen recovery gave up
    bool busy = false;
};

struct Facts {
    AutomationRun::State state = AutomationRun::State::Running;
    bool job = false;
    bool chatExists = true;
    bool chatWorking = false;  // a working phase
    bool chatSending = false;  // a message on its way to it
    bool reportBeingMade = false;
    bool hasBinding = false;
    bool bindingHasOutcomeAt = false;
    std::optional<Instance> instance;
    std::optional<QString> chatError; // the chat's last delivery failure
    // The missing-instance watch says the run stopped without an end (whole readings only,
    // after the grace period; see RunEnding::stoppedWithoutEnd).
    bool stoppedWithoutEnd = false;
    // The run was running when the application started, and the first whole reading since,
    // with its chat idle, finds its session gone (no instance, or one whose watchdog is gone)
    // with no end recorded.
    bool goneSinceLaunch = false;
};

enum class Step {
    Nothing,
    Reopen,      // a finished run's chat works again: running again, result cleared
    NeedsYou,    // finish as needsYou with the instance's summary
    Settle,      // the session ended: inspect the copy and choose the result
    Fail,        // fail with `failure`
};

struct Answer {
    Step step = Step::Nothing;
    std::optional<QString> failure{};
    bool operator==(const Answer&) const = default;
};

[[nodiscard]] Answer check(const Facts& facts);

} // namespace orvane::RunEndCheck
