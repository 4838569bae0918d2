#pragma once

#include "automations/AutomationSteps.h"
#include "automations/release/CopyRelease.h"
#include "base/Clock.h"
#include "model/chat/Chat.h"
#include "model/snapshot/EngineInstance.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {

class AutomationStore;

// Whether a work copy nothing needs any more may be let go, as the copy sweep and the kept
// folder's search ask: the facts gathered from the records and the engine's reading, git and
// the folder's marker asked off the main thread only when the rule needs them, and the record
// change the rule names made before the answer. Main thread only.
class RunRelease final : public QObject, public RunReleaseSteps {
    Q_OBJECT

public:
    struct Neighbours {
        Clock now;
        // The engine's instances in the current reading.
        std::function<std::vector<SupervisorInstance>()> instances;
        // Whether that reading saw every instance; a listing that failed is not whole.
        std::function<bool()> instancesWhole;
        std::function<std::optional<Chat>(const QUuid& chatID)> chat;
        std::function<bool(const QUuid& chatID)> reportBeingMade;
        // A task owner's facts; none when the task is gone.
        std::function<std::optional<CopyReleaseRules::TaskFacts>(const QUuid& taskID, const WorkCopy&)> task{};
        // A run's waiting work may have been merged outside the application.
        std::function<void(const QUuid& runID, std::function<void()> done)> noticeOutsideMerge{};
        // Off the main thread; the work-copy operations when empty.
        std::function<WorkCopyStatus(const WorkCopy&)> copyState{};
        std::function<bool(const QString& folder, const QUuid& automationID, const QString& repository)> isParkedCopy{};
        // CanonicalPaths::canonicalPath when empty.
        std::function<QString(const QString&)> canonical{};
    };

    RunRelease(AutomationStore& store, Neighbours neighbours, QObject* parent = nullptr);

    void copyReleaseDecision(const WorkCopy& copy, std::function<void(std::optional<CopyRelease>)> done) override;

    // The automation whose kept copy folder the run-owned copy lies in.
    [[nodiscard]] std::optional<QUuid> keptFolderAutomation(const WorkCopy& copy) const;

    [[nodiscard]] static CopyRelease toRelease(const CopyReleaseRules::Release& release);

private:
    void decideWith(CopyReleaseRules::Facts facts, WorkCopy copy, std::optional<QUuid> keptFor,
                    std::function<void(std::optional<CopyRelease>)> done);
    [[nodiscard]] CopyReleaseRules::Facts factsOf(const WorkCopy& copy, const std::optional<QUuid>& keptFor) const;
    [[nodiscard]] QString canonical(const QString& path) const;

    AutomationStore& m_store;
    Neighbours m_n;
};

[[nodiscard]] std::shared_ptr<RunRelease> makeRunReleaseSteps(AutomationStore& store, RunRelease::Neighbours neighbours);

} // namespace orvane
