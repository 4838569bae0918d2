#pragma once

#include "model/work/WorkCopy.h"

#include <QString>

// Whether a finished run's copy still stands on its branch, which the merge and the hand-back
// work on. Blocking, like every work-copy operation: call off the GUI thread.
namespace orvane::RunEnding {

struct BranchCheck {
    enum class Kind {
        OnBranch,
        PutBack,    // HEAD was elsewhere with nothing of its own: switched back to the branch
        LeftBranch, // HEAD is elsewhere with work of its own: nothing was moved
        Unknown,    // the copy is gone, or git could not tell
    };
    Kind kind = Kind::Unknown;
    QString head{};         // the commit HEAD was on, when it was off the branch
    int commitsAhead = 0; // commits the branch does not have
    int uncommitted = 0;  // files not committed (`artifacts/` never counts)
    bool operator==(const BranchCheck&) const = default;
};

[[nodiscard]] BranchCheck checkBranch(const WorkCopy& copy);

// The note, summary and chat event of a run that left its branch.
[[nodiscard]] QString leftBranchText(const WorkCopy& copy, const BranchCheck& check);

} // namespace orvane::RunEnding
