#pragma once

#include "engine/process/CommandResult.h"
#include "engine/process/ProcessRunner.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace orvane {

// The tmux sessions the engine runs its workers in, looked at directly: a pane's visible
// text, whether a session exists, the commands running in a worker's terminal, ending a
// session, and the start-up sweep of sessions left behind in deleted temporary folders.
//
// Every target is exact: "=NAME" for a session and "=NAME:" for its pane. A bare name is
// matched by tmux as a prefix or pattern too, so ending or reading "corvathane-app-1" could
// reach "corvathane-app-1-old". Every run is bounded by kTimeout; the session name travels
// as $1, never inside the script text.
//
// The asynchronous forms start their child from `context`'s thread (normally the main thread)
// and hand the answer back there; nothing is delivered when `context` is gone. The forms
// ending in AndWait block: for the client's executor and tests, never the main thread.
class WorkerSessions final {
public:
    static constexpr double kTimeout = 10;
    // Worker sessions are named with this prefix and the engine's instance name.
    static inline const QString kSessionPrefix = QStringLiteral("corvathane-");

    // ---- the runs and what is taken from them ----------------------------------------

    [[nodiscard]] static RunRequest captureRequest(const QString& session, int lines);
    [[nodiscard]] static RunRequest hasSessionRequest(const QString& session);
    [[nodiscard]] static RunRequest killRequest(const QString& session);
    [[nodiscard]] static RunRequest commandCountRequest(const QString& session);
    [[nodiscard]] static RunRequest paneListingRequest();

    // True when the session test printed "yes".
    [[nodiscard]] static bool sessionExists(const CommandResult& result);
    // The count printed by the command-count script; 0 for anything but a decimal integer
    // (optional sign) within 64 bits.
    [[nodiscard]] static qint64 commandCount(const CommandResult& result);
    // The answer of ending a session with an empty name: nothing runs.
    [[nodiscard]] static CommandResult noSessionResult();
    // The worker sessions of a pane listing ("SESSION|FOLDER" lines) whose pane folder is gone
    // and lay inside `tempFolder`, each name once, in the order first seen.
    [[nodiscard]] static QStringList orphanSessions(const QString& paneListing, const QString& tempFolder);

    // ---- asynchronous ------------------------------------------------------------------

    // The last `lines` lines of the session's pane; empty when there is no such session.
    static void capturePane(const QString& session, int lines, QObject* context, std::function<void(const QString&)> done);
    static void hasSession(const QString& session, QObject* context, std::function<void(bool)> done);
    // Exit code 0 both when the session ended and when there was none ("ok" on stdout then).
    static void killSession(const QString& session, QObject* context, std::function<void(const CommandResult&)> done);
    // The commands started from a shell snapshot below the session's pane, each counted once
    // at its outermost process.
    static void runningCommandCount(const QString& session, QObject* context, std::function<void(qint64)> done);
    // Ends the orphan sessions one after another; answers how many were ended.
    static void sweepOrphanSessions(const QString& tempFolder, QObject* context, std::function<void(int)> done);
    // The same for the private temporary folder (none ended when there is none); once at start.
    static void sweepOrphanSessions(QObject* context, std::function<void(int)> done);

    // ---- blocking ----------------------------------------------------------------------

    [[nodiscard]] static QString capturePaneAndWait(const QString& session, int lines);
    [[nodiscard]] static bool hasSessionAndWait(const QString& session);
    [[nodiscard]] static CommandResult killSessionAndWait(const QString& session);
    [[nodiscard]] static qint64 runningCommandCountAndWait(const QString& session);
    [[nodiscard]] static int sweepOrphanSessionsAndWait(const QString& tempFolder);
};

} // namespace orvane
