#pragma once

#include "automations/AutomationSteps.h"
#include "automations/copy/RunCopyMaking.h"
#include "model/product/Product.h"
#include "model/product/Project.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class AutomationState;
class AutomationStore;
class BusyMark;

// Gets a run recorded as preparing ready: its folder checked against its product, its chat and
// copy ids given, and then, by its work mode, handed to the job preparation or given a work
// copy (its active one kept when the folder is still its worktree) and handed to the end of
// preparation that briefs its chat. Every refusal fails the run with a note. Holds the run's
// preparing mark from start to end on every path; the run's record is on disk before anything
// is made for it, git runs off the GUI thread, and the run is read again after each wait. Main
// thread only.
class RunPreparation final : public QObject {
    Q_OBJECT

public:
    struct Neighbours {
        std::function<std::optional<Project>(const QUuid&)> project;
        std::function<std::optional<Product>(const QUuid&)> product;
        // The job mode's preparation: `done` once it has ended.
        std::function<void(const AutomationRun&, const Automation&, const QUuid& productID, const QString& brief,
                           std::function<void()> done)>
            prepareJobRun;
        // A copy is ready: trust its folder and send the brief (which makes the run running).
        std::function<void(const AutomationRun&, const WorkCopy&, const Automation&, const QUuid& productID,
                           const QString& brief, std::function<void()> done)>
            briefRun;
        std::function<void(const QUuid& runID, const QString& note)> failRun;
        // Gives a copy up; `done` once it has ended.
        std::function<void(const WorkCopy&, const CopyRelease&, std::function<void()> done)> releaseRunCopy;
    };

    RunPreparation(AutomationStore& store, AutomationState& state, RunCopyMaking& copies, Neighbours neighbours,
                   QObject* parent = nullptr);

    // Returns at once; does nothing for a run being prepared already.
    void prepareRun(const QUuid& runID);

    [[nodiscard]] static QString notConnectedNote();
    [[nodiscard]] static QString notARepositoryNote();

private:
    // After the run's record landed: its copy kept, or made, then the brief.
    void lookAtCopy(const std::shared_ptr<BusyMark>& mark, const std::function<void(const QString&)>& fail,
                    const QUuid& runID, const QUuid& chatID, const QUuid& copyID, const std::optional<QString>& base,
                    const QString& brief, const QUuid& productID, const Project& where, const Automation& owner);

    AutomationStore& m_store;
    AutomationState& m_state;
    RunCopyMaking& m_copies;
    Neighbours m_n;
};

} // namespace orvane
