#pragma once

#include "automations/AutomationState.h"
#include "automations/AutomationSteps.h"
#include "automations/begin/RunBeginning.h"
#include "automations/begin/RunDecisions.h"
#include "automations/briefing/RunBriefing.h"
#include "automations/copy/RunCopyMaking.h"
#include "automations/prepare/RunPreparation.h"
#include "automations/tick/AutomationTick.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class AutomationStore;
class WatchTick;

// The runs of automations put together once: their observable state, the one way a run
// begins, its preparation (the copy made, or the job folder found) and its briefing into its
// own chat, and the tick every refresh awaits. What a step of a later concern does comes in
// through `AutomationSteps`. Main thread only.
class AutomationArea final : public QObject {
    Q_OBJECT

public:
    struct Neighbours {
        RunBeginning::Neighbours begin;
        AutomationTick::Neighbours tick;
        AutomationSteps steps;
        // The briefing's neighbours; its fail and copy release are the area's own.
        RunBriefing::Neighbours briefing;
        // The seams of making copies; the real ones by default.
        WorkCopies::MakingSeams copySeams;
        // Makes the watch tick over the run starts; none when null.
        std::function<std::unique_ptr<WatchTick>(WatchRunStarts&)> watches;
        // What the readiness checks hold all work back for, as the run's note says it ("Waiting
        // on: …"); none when nothing holds it.
        std::function<std::optional<QString>()> readinessHold;
    };

    AutomationArea(AutomationStore& store, Neighbours neighbours, QObject* parent = nullptr);
    ~AutomationArea() override;

    [[nodiscard]] AutomationState& state() { return m_state; }
    [[nodiscard]] RunBeginning& begin() { return *m_begin; }
    [[nodiscard]] AutomationTick& tick() { return *m_tick; }
    [[nodiscard]] RunDecisions& decisions() { return *m_decisions; }
    [[nodiscard]] WatchTick* watches() { return m_watches.get(); }
    [[nodiscard]] RunPreparation& preparation() { return *m_preparation; }
    [[nodiscard]] RunBriefing& briefing() { return *m_briefing; }

    // Prepares a recorded run that may go now (its user stepped away, or was asked to start);
    // while the readiness checks hold all work it waits, preparing, their hold as its note,
    // and goes at the first tick after the hold is gone.
    void startPreparing(const QUuid& runID);

private:
    void prepareUnlessHeld(const QUuid& runID);

    std::function<std::optional<QString>()> m_readinessHold;
    // The runs held by readiness, with the note the hold gave each.
    QHash<QUuid, QString> m_held;

    AutomationStore& m_store;
    AutomationState m_state;
    std::unique_ptr<RunBeginning> m_begin;
    std::unique_ptr<RunDecisions> m_decisions;
    std::unique_ptr<RunBriefing> m_briefing;
    std::unique_ptr<RunCopyMaking> m_copies;
    std::unique_ptr<RunPreparation> m_preparation;
    std::unique_ptr<WatchTick> m_watches;
    std::unique_ptr<AutomationTick> m_tick;
};

} // namespace orvane
