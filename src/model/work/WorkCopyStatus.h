#pragma once

#include <QString>

#include <vector>

namespace orvane {

// What a work copy holds, as the work-copy operations found it when they inspected it.
// Not written to any file.
struct WorkCopyStatus {
    int commitsAhead = 0;
    // Changed paths, untracked ones included (a moved or copied file under its new path).
    std::vector<QString> uncommitted;
    // Ignored files that removing the copy would lose.
    std::vector<QString> keepsakes;
    // The folder exists and is a worktree of the expected repository.
    bool exists = false;
    // Git answered, so the three values above are real.
    bool inspected = false;

    // The status of a copy that does not exist.
    [[nodiscard]] static WorkCopyStatus missing() { return {}; }

    bool operator==(const WorkCopyStatus&) const = default;
};

} // namespace orvane
