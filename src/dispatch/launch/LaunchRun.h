#pragma once

#include "dispatch/launch/TaskLaunch.h"
#include "engine/process/CommandResult.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace orvane {

struct SupervisorSnapshot;

// The asynchronous half of one launch: the work folder, the engine session in the way, the
// dispatch by script or queue, and exactly one outcome told. It lives until it has finished:
// the caller's completion called, then the project folder released. Main thread.
class LaunchRun final : public QObject {
    Q_OBJECT

public:
    static void start(TaskLaunch& launch, TaskLaunch::HandOff handOff);

    // The reason told for a general failure.
    [[nodiscard]] static QString failureReason(const CommandResult& result);
    // Whether the shell could not find the engine's command (127) with no engine main script
    // where the client looks (`engineBin`, none for the bare commands on the login PATH).
    [[nodiscard]] static bool engineMissing(const CommandResult& result, const std::optional<QString>& engineBin);
    // The reason told then: how to install the engine, not the shell's "not found".
    [[nodiscard]] static QString engineMissingReason();
    // Whether the engine was stopped, silent, while Claude Code waited on a question of its own
    // start screen: the instance's folder still holds the engine's screen-wait mark.
    [[nodiscard]] static bool stoppedOnStartScreen(const CommandResult& result, const QString& instanceFolder);
    // The reason told then, instead of the silent engine's guess.
    [[nodiscard]] static QString startScreenReason();
    // What the dispatch log names: the project folder when the work folder's path ends with
    // it, else the work folder.
    [[nodiscard]] static QString loggedFolder(const QString& projectFolder, const QString& workFolder);

    static constexpr qsizetype kTraceOutputLimit = 200;

private:
    // Tests tell engine answers that no started process gives.
    friend struct LaunchOutcomeProbe;

    LaunchRun(TaskLaunch& launch, TaskLaunch::HandOff handOff);

    void chooseWorkFolder();
    void refuse(const QString& text);
    // Another copy drives the engine: the launch tries nothing and says so.
    void refuseHeldElsewhere();
    void clearSession(bool recordedCopy);
    void stopThenDispatch();
    void dispatch();
    void tell(const CommandResult& result);
    void generalFailure(const CommandResult& result);
    void followCopyBranch(std::function<void()> then);
    void restoreStoredTask();
    void refreshThenFinish();
    void finish();

    TaskLaunch& m_launch;
    TaskLaunch::HandOff m_handOff;
    QString m_workFolder;
    bool m_finished = false;
};

} // namespace orvane
