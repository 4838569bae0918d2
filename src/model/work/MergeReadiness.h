#pragma once

#include "model/work/BacklogTask.h"

#include <QString>

#include <optional>

namespace orvane {

struct Evidence;
struct ReviewPackage;

// The facts that decide whether a reviewed task may be accepted; computed when needed,
// never kept, and read by ReviewPackage::mergeHint.
struct MergeReadiness {
    TaskReviewKind kind = TaskReviewKind::Changes;
    bool outsideScope = false;
    std::optional<QString> disposition;
    bool hasEvidence = false;
    bool overallPassed = false;
    bool criteriaPassed = false;
    // The evidence was taken on the reviewed head. Only two known, equal head commits
    // count: evidence whose head or the package's head is unknown may be from an older
    // version of the work, and must not pass the merge gate.
    bool evidenceCurrent = false;
    bool proofValid = false;

    bool operator==(const MergeReadiness&) const = default;

    // `package` may be null (no package could be gathered). `verified` is the evidence
    // recorded for the task when the user had it verified; it takes the place of the
    // package's evidence. `framesValid` is the before/after check of the package's report,
    // weighed only for a visual task.
    [[nodiscard]] static MergeReadiness make(TaskReviewKind kind, const ReviewPackage* package,
                                             const std::optional<Evidence>& verified, bool framesValid);
};

} // namespace orvane
