#pragma once

#include <QDateTime>

#include <optional>
#include <vector>

namespace orvane {
class ShellModel;
struct Automation;
class AutomationRunList;
struct SupervisorSnapshot;
}

namespace orvane::platform {
class PowerSource;
}

namespace orvane::app {

class ShellState;

// Whether unattended work runs that the machine should stay awake for, and the refresh
// that holds or lets go of the keep-awake lock after each engine snapshot. Main thread.
class KeepAwake final {
public:
    // An automation due this soon keeps the machine awake (on mains power only).
    static constexpr qint64 kAutomationHorizonSeconds = 43'200;
    // An engine instance quiet for longer no longer counts, unless it is offline.
    static constexpr qint64 kQuietInstanceSeconds = 10'800;

    struct Inputs {
        bool codexTurnRunning = false;
        bool automationsKeepAwake = false;
        bool onBattery = false;
        const SupervisorSnapshot* snapshot = nullptr;
        QDateTime now;
    };

    // The first reason that holds: a Codex turn; automations (not on battery); a live queue
    // runner with pending entries; an engine instance that is alive, recently active and in
    // a working phase (a decision wait only for a usage window with a known end).
    [[nodiscard]] static bool hasWork(const Inputs& inputs);

    // A run waiting for the user to be away, preparing or running, or an enabled scheduled
    // automation whose next occurrence falls at or before now plus the horizon.
    [[nodiscard]] static bool automationsKeepAwake(const AutomationRunList& runs, bool anyPreparing,
                                                   const std::vector<Automation>& automations, const QDateTime& now);

    // The model's inputs at this moment.
    [[nodiscard]] static bool hasWorkToKeepAwake(const ShellModel& model, const ShellState& shell,
                                                 const platform::PowerSource& power);

    // After each refresh: holds the lock while the setting allows and work runs, and records
    // the power source whatever the setting.
    static void refreshPowerKeeping(ShellModel& model, ShellState& shell, const platform::PowerSource& power);
};

} // namespace orvane::app
