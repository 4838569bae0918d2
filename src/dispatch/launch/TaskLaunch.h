#pragma once

#include "dispatch/launch/LaunchRecords.h"
#include "model/run/RunSpec.h"
#include "model/run/RunStrategy.h"
#include "model/work/BacklogTask.h"
#include "model/work/DirtyTreeChoice.h"
#include "workcopies/CopyMaking.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace orvane {

class BusyCount;
class DispatchModel;
class LaunchNeighbours;
class LaunchState;

// Whether a project folder is a readable directory.
enum class LaunchFolderAccess { Usable, Unreadable, Missing };

struct LaunchOptions {
    // Whether a folder is a readable directory; the file system when empty (tests inject
    // it: a process running as root reads every folder).
    std::function<LaunchFolderAccess(const QString& folder)> probeFolder;
    // The pause after a stale engine session is stopped, before the dispatch.
    std::chrono::milliseconds settleWait{600};
    // The state folder's "attachments" for the brief; Persistence's when empty.
    QString attachmentsFolder;
    // Disk and clock seams of the copy maker.
    WorkCopies::MakingSeams copySeams;
};

// The one way a backlog task starts on the engine. `launch` checks the task in a fixed
// order (a project, the product stamped, the folder, held, already launching, readiness, a
// read-only resource, a busy folder); the first that refuses tells the director and ends
// the launch. Otherwise it marks the task, builds the strategy, mission and run
// settings, holds the project folder and hands the run over: the work folder (the
// project, the task's copy or a new one), the engine session in the way cleared, the
// dispatch by script or queue, and one outcome told in the dispatch log, the trace, the
// event list, a toast and, on failure, the conversation. Main thread only.
class TaskLaunch final : public QObject {
    Q_OBJECT

public:
    using FolderAccess = LaunchFolderAccess;
    using Options = LaunchOptions;

    // Everything a launch hands to its asynchronous half.
    struct HandOff {
        BacklogTask task;
        BacklogTask storedTask; // the backlog's record before the launch marked it
        QString projectFolder;
        QString launchKey; // canonical path of the project folder
        RunStrategy strategy;
        LaunchContinuing continuing = LaunchContinuing::No;
        bool staleRun = false;
        QString dispatchID;
        QString missionPrompt;
        RunSpec runSpec;
        std::optional<DirtyTreeChoice> dirtyChoice;
        std::function<void()> completion;
    };

    // Every reference outlives the launch.
    TaskLaunch(DispatchModel& model, LaunchState& state, BusyCount& busy, LaunchNeighbours& neighbours,
               Options options = {}, QObject* parent = nullptr);

    // Returns at once. `completion` is called exactly once: here on a refusal, else when
    // the run has told its outcome (just before the folder is released).
    void launch(const BacklogTask& task, LaunchContinuing continuing, LaunchAnnounce announce,
                std::function<void()> completion = {});

    // A granted git consent: the engine records it, and the task, as the backlog holds it
    // now, is launched again as the question says.
    void answerGitConsent(const GitConsentQuestion& question);
    // Launches the task the backlog holds under this id after an answered question; a task
    // deleted meanwhile is not launched and an info notice says so.
    void relaunchAnswered(const QUuid& taskID, LaunchContinuing continuing);

    [[nodiscard]] DispatchModel& model() const { return m_model; }
    [[nodiscard]] LaunchState& state() const { return m_state; }
    [[nodiscard]] BusyCount& busy() const { return m_busy; }
    [[nodiscard]] LaunchNeighbours& neighbours() const { return m_neighbours; }
    [[nodiscard]] const Options& options() const { return m_options; }

    // A refusal's texts, as the director sees them.
    struct Refusal {
        QString detail;
        QString eventTitle;
        QString blocker;
        QString toast;
    };
    [[nodiscard]] static Refusal folderRefusal(const BacklogTask& task, const QString& folderName, FolderAccess access);
    [[nodiscard]] static Refusal readOnlyRefusal(const BacklogTask& task, const QString& projectName);
    [[nodiscard]] static QString deletedTaskText();

private:
    [[nodiscard]] FolderAccess probe(const QString& folder) const;
    // Blocker, conversation event, app event, toast; only the blocker when it was told before.
    void refuseWithBlocker(const BacklogTask& task, const Refusal& refusal, bool attention);
    void tellWaiting(const BacklogTask& task, const QString& folderName);
    [[nodiscard]] bool readOnlyResource(const BacklogTask& task, QString* projectName) const;

    DispatchModel& m_model;
    LaunchState& m_state;
    BusyCount& m_busy;
    LaunchNeighbours& m_neighbours;
    Options m_options;
};

} // namespace orvane
