#pragma once

#include "engine/process/ProcessRunner.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <expected>
#include <functional>
#include <optional>

class QObject;

namespace orvane {

class ClientCore;
struct Evidence;
struct MergeOutcome;
struct PullRequestResult;

// Verification, merge and pull request of a finished run, and the signed files through which
// the engine's review gate is switched.
//
// The asynchronous operations start their command from `context`'s thread (the main thread)
// and hand the answer back there; nothing is delivered when `context` is gone. An answer
// known without running anything is given at once, inside the call. What is read from their
// output is in ReviewReadings.
class EngineReview final {
public:
    explicit EngineReview(ClientCore& client);

    static constexpr std::chrono::seconds kMergeTimeout{120};
    static constexpr std::chrono::seconds kMergeRecoveryTimeout{30};
    static constexpr std::chrono::seconds kPullRequestTimeout{120};

    // Runs the engine's verifier on a project and reads the evidence file named on the last
    // line of its output; none when the verifier is missing or names no readable evidence.
    void verifyRun(const QString& projectPath, const QString& engineFolder, const QString& sessionLabel, QObject* context,
                   std::function<void(std::optional<Evidence>)> done) const;
    [[nodiscard]] static RunRequest verifyRequest(const QString& projectPath, const QString& engineFolder,
                                                  const QString& sessionLabel);

    // Merges `branch` into `target` in the project's repository without ever leaving a
    // half-done merge: the merge commit is made in a scratch checkout (in the application's
    // private temporary folder, where no agent writes) and moves the target by
    // compare-and-set; when the project's checkout has the target checked out (and is clean),
    // the checkout is moved with it in a step that a cut is undone or finished from, by the
    // trap, the recovery or the next merge.
    void mergeBranch(const QString& projectPath, const std::optional<QString>& branch,
                     const std::optional<QString>& target, QObject* context, std::function<void(MergeOutcome)> done,
                     std::chrono::seconds timeout = kMergeTimeout) const;
    [[nodiscard]] static QString mergeScript();
    [[nodiscard]] static RunRequest mergeRequest(const QString& projectPath, const QString& branch, const QString& target,
                                                 std::chrono::seconds timeout = kMergeTimeout);
    // After a merge that answered nothing (stopped at its limit): removes what it left and
    // answers "MERGED" when the target holds the branch after all.
    [[nodiscard]] static RunRequest mergeRecoveryRequest(const QString& projectPath, const QString& branch,
                                                         const QString& target);

    // At the application's start, before its other git operations there: every one of the
    // folders whose checkout holds the record of a merge cut while it moved the checkout
    // (killed with its process group) is undone or finished as the next merge would do it, and
    // the scratch checkouts of ended merges registered there are removed. One command for all; `done` on `context`'s thread with how many were settled.
    static void settleCutMerges(const QStringList& folders, QObject* context, std::function<void(int)> done);
    [[nodiscard]] static RunRequest cutMergeSettleRequest(const QStringList& folders);
    [[nodiscard]] static int settledCount(const QString& stdout);

    // Pushes the branch to "origin" and answers with its open pull request, or opens one.
    void openPullRequest(const QString& projectPath, const QString& branch, const QString& base, const QString& title,
                         QObject* context, std::function<void(PullRequestResult)> done) const;
    [[nodiscard]] static QString pullRequestScript();
    [[nodiscard]] static RunRequest pullRequestRequest(const QString& projectPath, const QString& branch,
                                                       const QString& base, const QString& title);

    // Whether the engine reviews a project's runs.
    enum class ReviewGate { Off, On };
    enum class ReviewGateError { couldNotApply };
    // Signed files the engine trusts. Synchronous file writes.
    [[nodiscard]] std::expected<void, ReviewGateError> writePlainFolders(const QString& folder) const;
    void removePlainFolders(const QString& folder) const;
    [[nodiscard]] std::expected<void, ReviewGateError> writeReviewOff(ReviewGate gate, const QString& projectPath) const;

private:
    ClientCore& m_client;
};

} // namespace orvane
