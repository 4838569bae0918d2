/*
 * Builds the readiness objects in the order the header declares them, because the probes and the
 * runner are made from the earlier members.
 */
#include "readiness/ReadinessArea.h"

#include "readiness/LinuxDesktopFacts.h"
#include "readiness/MachineProbes.h"
#include "readiness/ReadinessRunner.h"

namespace orvane {

ReadinessArea::ReadinessArea(ReadinessProbeNeighbours& model)
    : m_desktop(std::make_unique<LinuxDesktopFacts>())
    , m_neighbours(std::make_unique<StandardReadinessNeighbours>())
    , m_probes(std::make_unique<MachineProbes>(model, *m_desktop, MachineProbes::standardSetup()))
    , m_runner(std::make_unique<ReadinessRunner>(*m_probes, *m_neighbours, StandardReadinessNeighbours::loadMemory()))
{
}

// Defined here because the unique_ptr members need their complete types to delete them.
ReadinessArea::~ReadinessArea() = default;

} // namespace orvane
