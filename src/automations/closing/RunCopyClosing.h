#pragma once

#include "automations/AutomationSteps.h"
#include "automations/closing/AfterRunNeighbours.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class AutomationStore;
class ConversationStore;

// Ending a copy's life the one way every path shares (the engine in its folder stopped, the
// worktree removed or, in its automation's kept folder, closed in place, the record removed,
// the chats' report links moved to the kept reports, Claude Code's entry of a folder that is
// gone forgotten), and the user's two other answers to a run's changes: discard them, or say
// they were handled. Main thread; git runs off it.
class RunCopyClosing final : public QObject, public CopyClosingSteps {
    Q_OBJECT

public:
    using Answer = std::function<void(std::optional<QString>)>;

    RunCopyClosing(AutomationStore& store, ConversationStore& conversations, AfterRunNeighbours neighbours,
                   QObject* parent = nullptr);

    // Callers hold the copy's busy mark (the area's `releaseRunCopy`, or the discard).
    void closeRunCopy(const QUuid& copyID, const CopyRelease& release, Answer done) override;
    // The engine session of a run's chat let go (a failed job run's, an older job run's).
    void stopRunAnswering(const QUuid& runID, std::function<void()> done) override;

    void discardRunCopy(const QUuid& runID, Answer done);
    void markRunHandled(const QUuid& runID, Answer done);
    // Stops the engine instance working in the copy's folder; a text when it could not.
    void stopSessionsInCopy(const WorkCopy& copy, Answer done);
    // Report paths of every chat under the copy's "artifacts" now point into its kept reports.
    void keepArtifactPaths(const WorkCopy& copy);
    // The refusal while the run's chat still works or the run runs; none otherwise.
    [[nodiscard]] std::optional<QString> stillWorkingRefusal(const AutomationRun& run) const;
    // The automation whose kept folder holds the copy, when its run still exists.
    [[nodiscard]] std::optional<QUuid> keptFolderAutomation(const WorkCopy& copy) const;

private:
    void discardRecord(const QUuid& runID);

    AutomationStore& m_store;
    ConversationStore& m_conversations;
    AfterRunNeighbours m_n;
};

// The closing step the area hands copies to.
[[nodiscard]] std::shared_ptr<RunCopyClosing> makeCopyClosingSteps(AutomationStore& store,
                                                                   ConversationStore& conversations,
                                                                   AfterRunNeighbours neighbours);

} // namespace orvane
