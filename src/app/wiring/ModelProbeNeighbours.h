#pragma once

#include "readiness/MachineProbes.h"

namespace orvane {

class AppModel;

// What the probes read of the application's model: the products' folders, the engine's state
// and Orvane's own browser. What holds the engine is read by whoever refreshes it and handed
// in here after each reading. Main thread.
class ModelProbeNeighbours final : public ReadinessProbeNeighbours {
public:
    // `model` outlives this.
    explicit ModelProbeNeighbours(const AppModel& model);

    [[nodiscard]] EngineInstaller::State engineState() const override;
    [[nodiscard]] std::optional<EngineBusy::Blocker> engineBlocker() const override { return m_blocker; }
    [[nodiscard]] QStringList connectedFolders() const override;
    [[nodiscard]] std::optional<AccountFolderChecks::OwnBrowser> ownBrowser() const override;

    void setEngineBlocker(std::optional<EngineBusy::Blocker> blocker) { m_blocker = std::move(blocker); }

private:
    const AppModel& m_model;
    std::optional<EngineBusy::Blocker> m_blocker;
};

} // namespace orvane
