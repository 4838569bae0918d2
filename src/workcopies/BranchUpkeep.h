#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {
struct WorkCopy;
}

// A copy's branches and the repository it belongs to. Blocking, like every work-copy
// operation: call off the GUI thread.
namespace orvane::WorkCopies {

// What bringing a copy back onto its branch came to.
struct BranchReturn {
    enum class Kind {
        OnBranch,     // already there; nothing done
        Returned,     // switched back; `head` is where HEAD stood
        StrayWork,    // HEAD holds `commits` the branch lacks or uncommitted `changes`; nothing done
        Inconclusive, // the copy is gone, git gave no usable answer, or the switch did not take
    };
    Kind kind = Kind::Inconclusive;
    QString head;
    qint64 commits = 0;
    QStringList changes;
    bool operator==(const BranchReturn&) const = default;
};

// What happens to a removed or parked copy's branch.
enum class BranchRule {
    IfMerged, // deleted only when contained in the copy's base branch
    Delete,
    Keep,
};

// Brings a copy whose HEAD left its branch back onto it, only when that loses nothing.
[[nodiscard]] BranchReturn returnToBranch(const WorkCopy& copy);
// Deletes a branch no worktree has checked out; true when it was deleted.
[[nodiscard]] bool deleteBranch(const QString& branch, const QString& folder);
// Applies `rule` to the copy's branch in the user's repository.
void dropCopyBranch(const QString& branch, const WorkCopy& copy, BranchRule rule);
// The canonical folder of the repository `folder` belongs to (a worktree's main repository).
[[nodiscard]] std::optional<QString> gitCommonDir(const QString& folder);
// False only when git says positively there is no repository or no commit in it.
[[nodiscard]] bool hasCommits(const QString& folder);

} // namespace orvane::WorkCopies
