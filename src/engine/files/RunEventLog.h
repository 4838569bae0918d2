#pragma once

#include "engine/files/SupervisorPaths.h"
#include "model/run/RunEvent.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// The event log of a pipeline run ("run-events.jsonl" and its rotated ".1"). Readers of
// files: any thread but the main one (the client's executor is the place). "" and no events
// when there is no run folder.
class RunEventLog final {
public:
    explicit RunEventLog(SupervisorPaths paths);

    static constexpr qint64 kEventTailBytes = 1'048'576;

    // Changes whenever either log file changes: both files' stamps and the run folder.
    [[nodiscard]] QString stamp(const QString& projectPath, const std::optional<QString>& runID) const;
    [[nodiscard]] std::vector<RunEvent> events(const QString& projectPath, const std::optional<QString>& runID) const;
    // "<size>@<modification time>" of one file; "-1@0.0" when it cannot be read.
    [[nodiscard]] static QString fileStamp(const QString& path);
    // The last `limit` bytes of a file as text, without the line cut at the start.
    [[nodiscard]] static QString readTail(const QString& path, qint64 limit);

private:
    SupervisorPaths m_paths;
};

} // namespace orvane
