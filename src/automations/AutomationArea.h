#pragma once

#include "automations/AutomationState.h"
#include "automations/AutomationSteps.h"
#include "automations/begin/RunBeginning.h"
#include "automations/begin/RunDecisions.h"
#include "automations/tick/AutomationTick.h"

#include <QObject>

#include <functional>
#include <memory>

namespace orvane {

class AutomationStore;
class WatchTick;

// The runs of automations put together once: their observable state, the one way a run
// begins, and the tick every refresh awaits. What a step of a later concern does comes in
// through `AutomationSteps`; the preparation of a run through `setPreparation`. Main thread
// only.
class AutomationArea final : public QObject {
    Q_OBJECT

public:
    struct Neighbours {
        RunBeginning::Neighbours begin;
        AutomationTick::Neighbours tick;
        AutomationSteps steps;
        // Makes the watch tick over the run starts; none when null.
        std::function<std::unique_ptr<WatchTick>(WatchRunStarts&)> watches;
    };

    AutomationArea(AutomationStore& store, Neighbours neighbours, QObject* parent = nullptr);
    ~AutomationArea() override;

    [[nodiscard]] AutomationState& state() { return m_state; }
    [[nodiscard]] RunBeginning& begin() { return *m_begin; }
    [[nodiscard]] AutomationTick& tick() { return *m_tick; }
    [[nodiscard]] RunDecisions& decisions() { return *m_decisions; }
    [[nodiscard]] WatchTick* watches() { return m_watches.get(); }

    // What prepares a run just begun, or one left preparing; called later on the main thread.
    void setPreparation(std::function<void(const QUuid& runID)> prepare) { m_prepare = std::move(prepare); }

private:
    void startPreparing(const QUuid& runID);

    AutomationStore& m_store;
    AutomationState m_state;
    std::function<void(const QUuid&)> m_prepare;
    std::unique_ptr<RunBeginning> m_begin;
    std::unique_ptr<RunDecisions> m_decisions;
    std::unique_ptr<WatchTick> m_watches;
    std::unique_ptr<AutomationTick> m_tick;
};

} // namespace orvane
