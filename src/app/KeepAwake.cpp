#include "app/KeepAwake.h"

#include "app/ShellState.h"
#include "automations/clock/AutomationClock.h"
#include "core/ChatModel.h"
#include "core/ShellModel.h"
#include "platform/PowerKeeper.h"
#include "model/run/AutomationRun.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/AutomationStore.h"
#include "platform/PowerSource.h"

#include <algorithm>

namespace orvane::app {

namespace {

bool instanceKeepsAwake(const SupervisorInstance& instance, const QDateTime& now)
{
    if (!instance.watchdogAlive || instance.doneResult)
        return false;
    if (!instance.offline) {
        if (instance.lastActivity && instance.lastActivity->secsTo(now) > KeepAwake::kQuietInstanceSeconds)
            return false;
        if (instance.stalled)
            return false;
    }
    switch (instance.phase(now)) {
    case WorkerPhase::Done:
    case WorkerPhase::Blocked:
    case WorkerPhase::Stalled:
    case WorkerPhase::Idle:
        return false;
    case WorkerPhase::AwaitingDecision: {
        // Only a wait for a usage window with a known end is work that resumes by itself.
        if (!instance.awaitingUntil)
            return false;
        const QString reason = instance.awaitingReason.value_or(QString()).toLower();
        return reason.contains(QLatin1String("window")) || reason.contains(QLatin1String("reset"));
    }
    case WorkerPhase::Starting:
    case WorkerPhase::Working:
    case WorkerPhase::PausedForLimit:
    case WorkerPhase::Reviewing:
    case WorkerPhase::Offline:
        return true;
    }
    return false;
}

} // namespace

bool KeepAwake::hasWork(const Inputs& inputs)
{
    if (inputs.codexTurnRunning)
        return true;
    if (inputs.automationsKeepAwake && !inputs.onBattery)
        return true;
    if (!inputs.snapshot)
        return false;
    if (inputs.snapshot->queue.runnerAlive && !inputs.snapshot->queue.pending.empty())
        return true;
    for (const SupervisorInstance& instance : inputs.snapshot->instances)
        if (instanceKeepsAwake(instance, inputs.now))
            return true;
    return false;
}

bool KeepAwake::automationsKeepAwake(const AutomationRunList& runs, bool anyPreparing,
                                     const std::vector<Automation>& automations, const QDateTime& now)
{
    if (anyPreparing)
        return true;
    for (const AutomationRun& run : runs) {
        switch (run.state) {
        case AutomationRun::State::AwaitingAway:
        case AutomationRun::State::Preparing:
        case AutomationRun::State::Running:
            return true;
        default:
            break;
        }
    }
    const QDateTime horizon = now.addSecs(kAutomationHorizonSeconds);
    return std::any_of(automations.begin(), automations.end(), [&](const Automation& automation) {
        return AutomationClock::scheduleFiresBy(automation, horizon, now);
    });
}

bool KeepAwake::hasWorkToKeepAwake(const ShellModel& model, const ShellState& shell, const platform::PowerSource& power)
{
    const ChatModel& chats = model.shellChats();
    const QDateTime now = chats.now();
    Inputs inputs;
    inputs.codexTurnRunning = !chats.codexTurns().isEmpty();
    inputs.automationsKeepAwake = automationsKeepAwake(chats.automations().runs(), !shell.automationPreparing().isEmpty(),
                                                       chats.automations().automations(), now);
    inputs.onBattery = inputs.automationsKeepAwake && power.onBattery();
    inputs.snapshot = &chats.snapshot();
    inputs.now = now;
    return hasWork(inputs);
}

void KeepAwake::refreshPowerKeeping(ShellModel& model, ShellState& shell, const platform::PowerSource& power)
{
    const bool want = model.shellChats().settings().keepAwakeWhileWorking && hasWorkToKeepAwake(model, shell, power);
    model.powerKeeper().hold(want ? PowerKeeper::Awake::Yes : PowerKeeper::Awake::No);
    shell.setRunningOnBattery(power.onBattery());
}

} // namespace orvane::app
