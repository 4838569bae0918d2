#pragma once

#include <memory>

class QObject;

namespace orvane {

class DesktopFacts;
class MachineProbes;
class ReadinessProbeNeighbours;
class ReadinessRunner;
class StandardReadinessNeighbours;

// The readiness area as the application wires it: this computer's probes over the user's
// own files, the login PATH and the session bus, and the runner with the memory kept in the
// standard user defaults. Owned by whoever wires the areas; main thread.
class ReadinessArea final {
public:
    // `model` outlives the area.
    explicit ReadinessArea(ReadinessProbeNeighbours& model);
    ~ReadinessArea();

    [[nodiscard]] ReadinessRunner& runner() const { return *m_runner; }

private:
    std::unique_ptr<DesktopFacts> m_desktop;
    std::unique_ptr<StandardReadinessNeighbours> m_neighbours;
    std::unique_ptr<MachineProbes> m_probes;
    // Last, so it goes first: its runs call into the probes and the neighbours.
    std::unique_ptr<ReadinessRunner> m_runner;
};

} // namespace orvane
