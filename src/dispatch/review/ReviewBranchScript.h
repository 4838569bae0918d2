#pragma once

#include "engine/process/ProcessRunner.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace orvane {

struct BacklogTask;
struct SupervisorInstance;

// The git facts of a reviewed branch: which branch, against which base, into which target,
// the changed files, the commits and the diff, printed between "@@NAME@@" markers that
// ReviewReadings::parseBranchFacts reads.
//
// The branch is the task's own: a branch that was bound is reviewed exactly as given, and
// reported missing when it is gone; with none bound only the task's own branch names are
// tried. Never the newest branch of some other task, which acceptance would then merge.
// The target is the branch the work was based on when it exists, else main, master or
// develop: merging into another branch would bring in what the review never showed.
class ReviewBranchScript final {
public:
    static constexpr std::chrono::seconds kTimeout{40};

    struct Query {
        // Reviewed exactly as given; none: the first of `ownBranches` that exists.
        std::optional<QString> branch;
        std::optional<QString> baseCommit;
        std::optional<QString> baseBranch;
        QStringList ownBranches;

        bool operator==(const Query&) const = default;
    };

    // The task's bound values, each else the instance's (an empty text counts as a value); a
    // base commit that is not a hexadecimal object name is left out.
    [[nodiscard]] static Query queryFor(const BacklogTask& task, const SupervisorInstance* instance);
    // The names a task's own branch has: the card copy's "corvathane/task-<id>" and the
    // engine's "corvathane/<report key>".
    [[nodiscard]] static QStringList ownBranches(const BacklogTask& task);
    // 7 to 40 lower-case hexadecimal digits.
    [[nodiscard]] static bool isObjectName(const QString& text);

    [[nodiscard]] static QString script();
    [[nodiscard]] static RunRequest request(const QString& projectFolder, const Query& query,
                                            std::chrono::seconds timeout = kTimeout);
};

} // namespace orvane
