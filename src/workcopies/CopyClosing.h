#pragma once

#include "workcopies/BranchUpkeep.h"
#include "workcopies/WorkCopyFailure.h"

#include <QString>
#include <QUuid>

namespace orvane {
struct WorkCopy;
}

// Ending a copy: parking it in its automation's folder for the next run, or removing it; its
// reports are kept first, and nothing is touched before the folder is proved ours. Blocking,
// like every work-copy operation (keeping reports copies files): call off the GUI thread.
namespace orvane::WorkCopies {

// What closing does with changes nobody committed: refuse (they stay) or throw them away.
enum class Leftovers { Refuse, Discard };
// Whether a removal goes on with changes in the worktree.
enum class Removal { OnlyClean, Force };

// Parks the copy for `owner`: reports kept, changes thrown away (Discard) or none, marker
// "parked:", HEAD detached; then the branch rule. Fails with notOurs or gitFailed.
[[nodiscard]] Outcome<Done> closeCopy(const WorkCopy& copy, const QUuid& owner, Leftovers leftovers, BranchRule rule);
// Removes the copy's worktree and build cache after keeping its reports; Force removes it with
// changes in it. A failed removal locks the worktree again.
[[nodiscard]] Outcome<Done> removeCopy(const WorkCopy& copy, Removal removal, BranchRule rule);
// Removes a folder parked for `owner` in `repository`; no report is kept, no branch touched.
[[nodiscard]] bool retireCopy(const QString& folder, const QUuid& owner, const QString& repository);
// Removes the stale copy of an earlier run when its marker still names it, or, for a record
// still preparing, what a making cut short left (settleCutCopy); true when nothing of it is
// left. A branch other than the record's own is never deleted.
[[nodiscard]] bool clearStaleCopy(const WorkCopy& copy);
// What the making of a copy left when the application was killed while it ran (its record
// still preparing, no marker written yet): its worktree, when the repository lists one at the
// record's folder, is removed with what it holds, then the branch it was made on when no
// commit was made on it since and no worktree holds it, as a failed making removes its own.
// True when nothing of it is left; a folder the repository does not list is left alone.
[[nodiscard]] bool settleCutCopy(const WorkCopy& copy);
// Whether the folder is a copy parked for `owner` in `repository`.
[[nodiscard]] bool isParkedCopy(const QString& folder, const QUuid& owner, const QString& repository);
// Moves the copy's report folders ("artifacts" of the project and of the checkout) to
// keptArtifactsFolder; true when all were kept or there were none. An "artifacts" that is a
// symbolic link is not followed and not kept.
[[nodiscard]] bool keepReports(const WorkCopy& copy);
// Copies a folder tree without following symbolic links (links are left out). True when
// every folder and regular file was copied.
[[nodiscard]] bool copyTreeWithoutLinks(const QString& source, const QString& target);

} // namespace orvane::WorkCopies
