#pragma once

#include "dispatch/diagnostics/TaskDiagnosticsServices.h"

namespace orvane {

class DispatchModel;

// The diagnostics sheet's services over the application model: the instance from the current
// engine snapshot, the package from the review's loader, the pane from tmux and the terminal
// through the worker's own terminal window. Main thread only.
class ModelDiagnosticsServices final : public TaskDiagnosticsServices {
public:
    explicit ModelDiagnosticsServices(const DispatchModel& model);

    [[nodiscard]] std::optional<QString> workerSession(const BacklogTask& task) const override;
    void loadReviewPackage(const BacklogTask& task, QObject* context,
                           std::function<void(std::optional<ReviewPackage>)> done) override;
    void capturePane(const QString& session, int lines, QObject* context,
                     std::function<void(const QString&)> done) override;
    // A session named otherwise than the engine names them is neither captured nor attached to.
    void openWorkerTerminal(const QString& session) override;

    // Letters, digits, ".", "_", ":" and "-", as the engine names its sessions.
    [[nodiscard]] static bool isSessionName(const QString& session);

private:
    const DispatchModel& m_model;
};

} // namespace orvane
