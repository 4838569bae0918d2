#pragma once

#include "model/work/WorkCopyStatus.h"
#include "workcopies/WorkCopyFailure.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {
struct WorkCopy;
}

// What a copy holds, merging it back and its difference from its base. Blocking, like every
// work-copy operation: call off the GUI thread.
namespace orvane::WorkCopies {

// Commits ahead of the base, uncommitted paths and keepsakes; the gone shape when the copy is
// not this copy on its branch, the not-inspected shape when git did not answer all three.
[[nodiscard]] WorkCopyStatus copyState(const WorkCopy& copy);
// The paths of `git status --porcelain=v1 -z` output, rename and copy sources left out.
[[nodiscard]] QStringList porcelainPaths(const QString& output);
// The files git names when it refuses a merge that would write over files it does not track
// (what it says under LC_ALL=C); empty for any other refusal.
[[nodiscard]] QStringList untrackedInTheWay(const QString& gitSaid);
// Commits whatever is uncommitted in the copy with `message`. The `artifacts/` folders (at the
// copy's top and in its working folder) never count as work: not in the state, the commit or the diff.
[[nodiscard]] Outcome<Done> commitCopyChanges(const WorkCopy& copy, const QString& message);
// Rebases the copy's work onto its target branch and moves the target to it (a fast-forward
// in the user's folder, or a reference update guarded by the old value). The new tip.
[[nodiscard]] Outcome<QString> merge(const WorkCopy& copy, const QString& message);
// The worktree whose current branch is `branch`.
[[nodiscard]] std::optional<QString> worktreeHolding(const QString& branch, const QString& folder);
// Whether the copy's HEAD is contained in its target branch.
[[nodiscard]] bool isMerged(const WorkCopy& copy);
// The copy's HEAD commit.
[[nodiscard]] std::optional<QString> headCommit(const WorkCopy& copy);

// A diff read up to a limit: `cut` says the rest was left unread.
struct CopyDiff {
    QString text;
    bool cut = false;
    bool operator==(const CopyDiff&) const = default;
};
inline constexpr qint64 kDiffLimit = 16LL * 1024 * 1024;
// The copy's difference from its base, summary first, untracked files included; empty when
// the copy is gone. Read up to `limitBytes`.
[[nodiscard]] CopyDiff diff(const WorkCopy& copy, qint64 limitBytes = kDiffLimit);

} // namespace orvane::WorkCopies
