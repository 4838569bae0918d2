#pragma once

#include "engine/files/SupervisorPaths.h"
#include "model/work/BacklogTask.h"
#include "model/work/Evidence.h"
#include "model/work/MergeReadiness.h"
#include "model/work/ReviewPackage.h"

#include <QString>

#include <optional>

namespace orvane {

// What a loaded review package says about accepting its task: which evidence counts, the
// facts ReviewPackage::mergeHint weighs, the before/after frames of a visual task and where
// the task's HTML report is. Pure, except that the frame check and the report location read
// files: call those off the main thread.
class ReviewJudgement final {
public:
    // The evidence a verification recorded for the task, else the package's own, else none.
    [[nodiscard]] static std::optional<Evidence> countedEvidence(const std::optional<Evidence>& verified,
                                                                 const ReviewPackage* package);

    // How the task must be proven. An agent saying it changed nothing does not make it so:
    // a task counts as without changes only when its package shows no changed file and no
    // commit; with no package it is weighed as a change.
    [[nodiscard]] static TaskReviewKind proofKind(const BacklogTask& task, const ReviewPackage* package);

    // `framesProblem` is beforeAfterProblem of the package, weighed for a visual task only.
    [[nodiscard]] static MergeReadiness reviewFacts(const BacklogTask& task, const ReviewPackage* package,
                                                    const std::optional<Evidence>& verified,
                                                    const std::optional<QString>& framesProblem);

    // Only two known, equal head commits count as current.
    [[nodiscard]] static bool evidenceIsCurrent(const std::optional<Evidence>& evidence, const ReviewPackage* package);

    // The refusal text of the first before/after pair of the package's report, or none when
    // that pair is two real images inside the report folder.
    [[nodiscard]] static std::optional<QString> beforeAfterProblem(const ReviewPackage* package);

    // The task's HTML report: the known path when its file exists; else the newest of the
    // report folder's page, the run's "report/report.html" and the session's; none when none
    // exists. `reportsFolder` is the engine state folder's "reports".
    [[nodiscard]] static std::optional<QString> taskReportLocation(const BacklogTask& task,
                                                                   const std::optional<QString>& knownPath,
                                                                   const QString& reportsFolder,
                                                                   const SupervisorPaths& paths);

    // The most recently modified folder in the run folder's "evidence" (ties: listed first).
    [[nodiscard]] static std::optional<QString> newestEvidenceSession(const QString& runFolder);
};

} // namespace orvane
