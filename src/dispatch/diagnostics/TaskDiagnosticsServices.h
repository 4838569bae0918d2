#pragma once

#include "model/work/BacklogTask.h"
#include "model/work/ReviewPackage.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

// What the task diagnostics sheet and its live pane ask of the application. Answers that come
// later go to `done` on `context`'s thread, never once `context` is gone. Main thread only.
class TaskDiagnosticsServices {
public:
    virtual ~TaskDiagnosticsServices() = default;

    // The tmux session of the engine instance that runs the task now; none while none does.
    [[nodiscard]] virtual std::optional<QString> workerSession(const BacklogTask& task) const = 0;
    // The task's review package as the engine's state and git hold it now, or none.
    virtual void loadReviewPackage(const BacklogTask& task, QObject* context,
                                   std::function<void(std::optional<ReviewPackage>)> done) = 0;
    // The session's pane with up to `lines` lines of its history; empty when tmux fails.
    virtual void capturePane(const QString& session, int lines, QObject* context,
                             std::function<void(const QString&)> done) = 0;
    // A terminal window attached to the session.
    virtual void openWorkerTerminal(const QString& session) = 0;
};

} // namespace orvane
