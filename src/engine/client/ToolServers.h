#pragma once

#include "engine/files/MCPInventory.h"
#include "engine/process/ProcessRunner.h"

#include <QString>

#include <chrono>
#include <functional>

class QObject;

namespace orvane {

// The engine's tool servers (bin/mcp.sh list). Looks for the engine anew at every call and
// hands exactly one result to `done` on `context` (call on that thread); nothing is delivered
// when `context` is gone by then. Never fails: a missing engine, script or answer gives the
// empty inventory.
class ToolServers final {
public:
    // A full listing probes every server; a fast one answers from what is known.
    enum class Listing { Full, Fast };

    static constexpr std::chrono::seconds kLimit{240};
    static constexpr std::chrono::seconds kFastLimit{90};

    void mcpInventory(Listing listing, QObject* context, std::function<void(const MCPInventory&)> done) const;
    [[nodiscard]] static RunRequest mcpListRequest(const QString& scriptPath, Listing listing);
};

} // namespace orvane
