/*
 * Boils a review package and a verified evidence record down to plain yes/no facts for the merge
 * gate. With neither of them given, every fact but `kind` and `proofValid` keeps its default.
 */
#include "model/work/MergeReadiness.h"

#include "model/work/Evidence.h"
#include "model/work/ReviewPackage.h"

#include <algorithm>

namespace orvane {

MergeReadiness MergeReadiness::make(TaskReviewKind kind, const ReviewPackage* package,
                                    const std::optional<Evidence>& verified, bool framesValid)
{
    MergeReadiness r;
    r.kind = kind;
    if (package) {
        r.disposition = package->disposition;
        r.outsideScope = package->disposition == QStringLiteral("scope_violation") || package->scopeViolationCount >= 1;
    }
    const Evidence* evidence = verified ? &*verified : (package && package->evidence ? &*package->evidence : nullptr);
    r.hasEvidence = evidence != nullptr;
    if (evidence) {
        r.overallPassed = evidence->overallStatus == CriterionStatus::Pass;
        bool anyWeighed = false;
        bool allPassed = true;
        // Skipped criteria carry no weight, but a list that is empty or wholly skipped leaves
        // `criteriaPassed` false. A pass also needs exit code 0: a criterion marked Pass with code
        // 1 fails the whole set.
        for (const EvidenceCriterion& c : evidence->criteria) {
            if (c.status == CriterionStatus::Skipped)
                continue;
            anyWeighed = true;
            allPassed = allPassed && c.status == CriterionStatus::Pass && c.exitCode == 0;
        }
        r.criteriaPassed = anyWeighed && allPassed;
        r.evidenceCurrent = package && !evidence->headSHA.isEmpty() && package->headSHA
            && !package->headSHA->isEmpty() && *package->headSHA == evidence->headSHA;
    }
    r.proofValid = kind != TaskReviewKind::Visual || framesValid;
    return r;
}

} // namespace orvane
