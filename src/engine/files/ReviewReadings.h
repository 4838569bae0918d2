#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvane {

struct Evidence;
struct MergeOutcome;
struct PullRequestResult;
struct ReviewPackage;

// What the review of a run reads: the answers of the merge, pull-request and branch-facts
// scripts, the verifier's evidence and the review notes of a run folder. Pure readers; any
// thread but the main one for those that read files.
class ReviewReadings final {
public:
    [[nodiscard]] static MergeOutcome mergeOutcome(const QString& answer);
    [[nodiscard]] static PullRequestResult pullRequestResult(const QString& answer);
    // The evidence file named on the last line of the verifier's output. The verifier writes
    // it to "evidence/<folder>/" of a run or instance in the state folder, so a named path that
    // lies anywhere else once links are resolved is not read.
    [[nodiscard]] static std::optional<Evidence> evidenceNamedBy(const QString& verifierOutput, const QString& stateDir);

    // The bound branch the branch-facts script reported missing ("@@MISSING@@").
    [[nodiscard]] static std::optional<QString> missingBranchName(const QString& branchFacts);
    // Fills the branch facts into the package: named fields replaced, lists and sums added to.
    // The diff is cut only when the script says so ("@@DIFFCUT@@" before the sections); the
    // bytes are best given as the script wrote them, so that a character the cut went
    // through is left out whole.
    static void parseBranchFacts(const QByteArray& branchFacts, ReviewPackage& package);
    static void parseBranchFacts(const QString& branchFacts, ReviewPackage& package);
    // The evidence when it belongs to the folder (canonical paths) and, when both are known,
    // to the base commit.
    [[nodiscard]] static std::optional<Evidence> matchingEvidence(const Evidence& evidence, const QString& projectFolder,
                                                                  const std::optional<QString>& baseCommit);
    // The review outcome, audit, blocked, review-debt and decisions notes of a run.
    static void reviewGateFiles(const QString& runFolder, const QString& projectFolder, ReviewPackage& package);
    // "count" of "scope-violation.json" in the folder (a fraction cut toward zero); 0 otherwise.
    [[nodiscard]] static qint64 scopeViolations(const QString& folder);
};

} // namespace orvane
