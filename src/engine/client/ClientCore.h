#pragma once

#include "engine/client/EngineCommand.h"
#include "engine/files/EngineFileCache.h"
#include "engine/files/InstanceMemo.h"
#include "engine/files/InstanceReader.h"
#include "engine/files/SupervisorPaths.h"
#include "engine/process/Background.h"
#include "engine/process/CommandResult.h"

#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace orvane {

struct SupervisorInstance;

// What every concern of the engine client works with: where the engine's state folder and
// scripts are, the executor its file readings run on, and the engine's list of instances.
// SupervisorClient is this core with the concerns it owns; a concern takes the core, so its
// code does not depend on its neighbour concerns.
//
// Threads: the core lives on the main thread and is kept for the life of the process. Its
// own state is touched only there. Readings of the engine's files run on the executor, one
// background thread, so they run one at a time and never on the main thread; commands start
// their child through the process runner and hand the result back on the caller's context
// thread.
class ClientCore : public QObject {
    Q_OBJECT

public:
    ~ClientCore() override;

    // A copy: the folder can move (setPaths) while readings on the executor use it.
    [[nodiscard]] SupervisorPaths paths() const
    {
        const std::lock_guard lock(m_pathsMutex);
        return m_paths;
    }
    // Every later call uses the new engine state folder. Safe from any thread.
    void setPaths(SupervisorPaths paths)
    {
        const std::lock_guard lock(m_pathsMutex);
        m_paths = std::move(paths);
    }
    // Every later command runs the engine in this folder (none, or a folder without the
    // engine's main script: the bare commands on the login PATH). For an engine installed
    // after the client was made. Safe from any thread.
    void followEngine(const std::optional<QString>& engineRoot);
    // The engine's main script ("corvathane" on the login PATH without an engine folder).
    // Copies, as followEngine can change them. Safe from any thread.
    [[nodiscard]] EngineCommand corvathaneCmd() const { return commandSet().corvathane; }
    // The engine's queue script ("pelquist" on the login PATH without an engine folder).
    [[nodiscard]] EngineCommand pelquistCmd() const { return commandSet().pelquist; }
    // The engine's dispatch script; none when the engine has none.
    [[nodiscard]] std::optional<EngineCommand> dispatchCmd() const { return commandSet().dispatch; }
    // The engine's "bin" folder; none when no engine folder with its main script was found.
    [[nodiscard]] std::optional<QString> engineBin() const { return commandSet().bin; }

    // Runs `work` on the executor and hands its result to `done` on `context`'s thread;
    // nothing is delivered when `context` is gone by then. Call on `context`'s thread.
    template <class Work, class Done>
    void perform(QObject* context, Work work, Done done) const
    {
        runInBackground(&m_executor, context, std::move(work), std::move(done));
    }

    // The engine's instances as its state folder lists them now. A file reading: on the
    // executor (perform), workers and tests, never the main thread.
    [[nodiscard]] std::vector<SupervisorInstance> instances() const;
    // The same with whether the listing saw every instance (InstanceReader::listing).
    [[nodiscard]] InstanceReader::Listing instanceListing() const;

    // Runs "bin/NAME" of the engine (or NAME on the login PATH when the engine folder lacks
    // it) with standard error joined to standard output; a failure is written to the trace.
    // Without an engine folder, the one installed where the application looks for it now.
    void runEngineScript(const QString& name, std::chrono::seconds timeout, QObject* context,
                         std::function<void(const CommandResult&)> done) const;
    // The same, on the calling thread: for workers and tests, never the main thread.
    [[nodiscard]] CommandResult runEngineScriptAndWait(const QString& name, std::chrono::seconds timeout) const;
    // The request runEngineScript runs.
    [[nodiscard]] RunRequest engineScriptRequest(const QString& name, std::chrono::seconds timeout) const;
    // Whether the installed engine holds the script of this name (none before it is installed).
    [[nodiscard]] bool hasEngineScript(const QString& name) const;
    // The path of the installed engine's script of this name; none without one.
    [[nodiscard]] std::optional<QString> engineScript(const QString& name) const;

    // ---- the gate of the commands that drive the engine ----------------------------------

    // Whether this copy drives the engine: false while another copy of the application holds
    // the engine state folder's lock. The model feeds it. Safe from any thread.
    void setDrivesEngine(bool drives) { m_drivesEngine = drives; }
    [[nodiscard]] bool drivesEngine() const { return m_drivesEngine; }
    // Whether `command` may run now: one that only reads always, any other only while this
    // copy drives the engine. The readings are one table in ClientCore.cpp; a command it does
    // not name counts as one that changes the engine.
    [[nodiscard]] bool admits(QLatin1String command) const;
    // What a command the gate turned away gives: never launched, with the text for the user.
    [[nodiscard]] static CommandResult heldElsewhere();
    [[nodiscard]] static bool isHeldElsewhere(const CommandResult& result);
    // Runs `request` through the process runner when the gate admits `command`. Otherwise
    // nothing starts, the request's files to remove go, and `done` gets heldElsewhere() on a
    // later turn of `context`'s event loop.
    void run(QLatin1String command, RunRequest request, QObject* context,
             std::function<void(const CommandResult&)> done) const;
    // The same on the calling thread: for workers and tests, never the main thread.
    [[nodiscard]] CommandResult runAndWait(QLatin1String command, RunRequest request) const;

protected:
    // With the engine folder given (none: the bare commands on the login PATH).
    ClientCore(SupervisorPaths paths, const std::optional<QString>& engineRoot, QObject* parent);
    // Waits for readings still running on the executor: the client does so before its
    // concerns, which the readings use, are destroyed.
    void waitForReadings() { m_executor.waitForDone(); }


signals:
    // followEngine moved the commands to another engine: what failed for want of one can be
    // asked again. Emitted on the caller's thread.
    void engineFollowed();

private:
    struct CommandSet {
        EngineCommand corvathane;
        EngineCommand pelquist;
        std::optional<EngineCommand> dispatch;
        std::optional<QString> bin;
    };
    [[nodiscard]] static CommandSet commandsFor(const std::optional<QString>& engineRoot);
    [[nodiscard]] CommandSet commandSet() const
    {
        const std::lock_guard lock(m_commandsMutex);
        return m_commandSet;
    }

    mutable std::mutex m_pathsMutex;
    SupervisorPaths m_paths;
    mutable std::mutex m_commandsMutex;
    CommandSet m_commandSet;
    // The instances' files as the last listings read them: a poll reads again only what
    // changed.
    mutable EngineFileCache m_instanceFiles;
    mutable InstanceMemo m_instanceReadings;
    // One thread: readings of the engine's files run one at a time.
    mutable QThreadPool m_executor;
    std::atomic<bool> m_drivesEngine{true};
};

} // namespace orvane
