/*
 * Turns a request into a working copy, a git worktree on a branch of its own, and returns the
 * record describing it. Both ways in, a fresh worktree and a parked folder taken back, find the
 * repository's top and then go through checkBase, which settles the base commit, the disk space
 * and a free branch name. Once git has done its part the folder is marked, the local files are
 * carried and madeCopy fills in the record. The record is returned, not saved here.
 */
#include "workcopies/CopyMaking.h"

#include "model/common/UiText.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/WorkCopies.h"
#include "workcopies/CarriedFiles.h"
#include "workcopies/CopyClosing.h"
#include "workcopies/CopyState.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QStorageInfo>

namespace orvane {

namespace {

using WorkCopies::GitTime;
using WorkCopies::headsRef;

std::optional<qint64> systemFreeBytes(const QString& folder)
{
    const QStorageInfo storage(folder);
    if (!storage.isValid() || storage.bytesAvailable() < 0)
        return std::nullopt;
    return storage.bytesAvailable();
}

// The record of a finished copy; `path` is the project folder inside it.
WorkCopy madeCopy(const WorkCopies::CopyRequest& request, const QString& folder, const QString& repositoryTop,
                  const WorkCopies::BaseCheck& base, const QStringList& carried, const WorkCopies::MakingSeams& seams)
{
    const QString project = CanonicalPaths::canonicalPath(request.projectFolder);
    const QString relative = WorkCopies::relativePath(project, repositoryTop);
    WorkCopy copy;
    copy.id = request.copyID;
    // An empty relative path stands for a project at the repository's top; a project in "app"
    // gives folder/app.
    copy.path = relative.isEmpty() ? folder : folder + QLatin1Char('/') + relative;
    copy.checkoutRoot = folder;
    copy.sourcePath = project;
    copy.sourceRoot = repositoryTop;
    copy.projectID = request.projectID;
    copy.branch = base.branch;
    copy.baseRef = base.baseRef;
    copy.baseSHA = base.baseSHA;
    copy.owner = request.owner;
    copy.state = WorkCopy::State::Active;
    copy.createdAt = timeNow(seams.now);
    copy.copiedFiles.assign(carried.begin(), carried.end());
    return copy;
}

QStringList carry(const QString& repositoryTop, const QString& folder, const QStringList& chosen)
{
    const QStringList carried = WorkCopies::copyLocalFiles(repositoryTop, folder, chosen);
    WorkCopies::markCarriedFiles(carried, folder);
    return carried;
}

} // namespace

std::optional<WorkCopies::ResolvedBase> WorkCopies::resolveBase(const QString& requested, const QString& repository)
{
    QString name = requested.trimmed();
    if (name.isEmpty()) {
        name = defaultBranch(repository).value_or(QString());
        if (name.isEmpty())
            return std::nullopt;
    }
    // A local branch wins over origin's of the same name: for "main", refs/heads/main is tried
    // before refs/remotes/origin/main. The full reference keeps git from picking a tag of that
    // name.
    for (const QString& prefix : {QStringLiteral("refs/heads/"), QStringLiteral("refs/remotes/origin/")}) {
        if (branchExists(prefix + name, repository))
            return ResolvedBase{name, prefix + name};
    }
    return std::nullopt;
}

WorkCopies::Outcome<WorkCopies::BaseCheck> WorkCopies::checkBase(const QString& requested, const QString& wanted,
                                                                 const QString& repository, const MakingSeams& seams)
{
    const std::optional<ResolvedBase> base = resolveBase(requested, repository);
    if (!base)
        return std::unexpected(Failure::noBase(requested));
    // The ^{commit} suffix makes git follow the reference to a commit and fail on anything else.
    // The hash pins the base, so what is made later starts there even if the branch moves.
    const CommandResult commit = git({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                                      base->reference + QStringLiteral("^{commit}")},
                                     repository, GitTime::Query);
    const QString baseSHA = trimmedOutput(commit);
    if (!succeeded(commit) || baseSHA.isEmpty())
        return std::unexpected(Failure::noBase(base->name));

    const QString copies = copiesFolder();
    // The folder is made before its free space is asked for, since QStorageInfo is not valid for a
    // path that does not exist.
    makeRootFolder(copies);
    const std::optional<qint64> free = seams.freeBytes ? seams.freeBytes(copies) : systemFreeBytes(copies);
    // An unknown amount passes the check. The failure carries whole gibibytes rounded down: 5.9
    // free is reported as 5.
    if (free && *free < kNeededFreeBytes)
        return std::unexpected(Failure::lowDisk(*free / (1024LL * 1024 * 1024)));

    // Only git's "no such reference" (status 1) means free: a name git could not answer for
    // may be an earlier copy's kept branch, which a failed making would then delete.
    QString candidate = wanted;
    // The number goes after the wanted name, not after the last candidate: with "fix" and "fix-2"
    // taken, the loop tries both and stops at "fix-3". An answer that is neither "found" nor "no
    // such reference" ends the check.
    for (int n = 2;; ++n) {
        const CommandResult shown = git({QStringLiteral("show-ref"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                                         headsRef(candidate)},
                                        repository, GitTime::Query);
        if (shown.launched && shown.endedBy.isExited() && shown.exitCode == 1)
            break;
        if (!succeeded(shown)) {
            const QString said = gitText(shown);
            return std::unexpected(Failure::gitFailed(
                said.isEmpty() ? uiText("git could not tell whether the branch “%@” is free.", {candidate}) : said));
        }
        candidate = wanted + QLatin1Char('-') + QString::number(n);
    }
    return BaseCheck{base->name, baseSHA, candidate};
}

WorkCopies::Outcome<WorkCopy> WorkCopies::createCopy(const CopyRequest& request, const QString& copyFolder, StaleFolder stale,
                                                     const MakingSeams& seams)
{
    const std::optional<QString> top = topLevel(CanonicalPaths::canonicalPath(request.projectFolder));
    if (!top)
        return std::unexpected(Failure::notARepository());
    const Outcome<BaseCheck> base = checkBase(request.requestedBase, request.wantedBranch, *top, seams);
    if (!base)
        return std::unexpected(base.error());
    // Checked before git runs, because the cleanup below removes the folder by force and must not
    // reach something that was there earlier.
    if (somethingAt(copyFolder))
        return std::unexpected(Failure::createFailed(copyFolder + QStringLiteral(" already exists")));
    // The folder is absent here, but git may still list it as a worktree, which would make the add
    // fail. Prune passes over locked entries, so the unlock comes first. With nothing to clear
    // these commands may fail, which does no harm.
    if (stale == StaleFolder::Clear) {
        (void)git({QStringLiteral("worktree"), QStringLiteral("unlock"), copyFolder}, *top, GitTime::Query);
        (void)git({QStringLiteral("worktree"), QStringLiteral("prune")}, *top, GitTime::Query);
    }
    // The base goes in as a hash, so the new branch starts at the commit that was checked and is
    // set to track no other branch.
    const CommandResult added = git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-b"), base->branch,
                                     copyFolder, base->baseSHA},
                                    *top, GitTime::Making);
    // The lock keeps git's pruning from dropping the registration while the folder is out of
    // reach. The marker ties the folder to the copy's id before local files go in.
    if (succeeded(added) && somethingAt(copyFolder)) {
        (void)git({QStringLiteral("worktree"), QStringLiteral("lock"), QStringLiteral("--reason"), lockReason(request.copyID),
                   copyFolder},
                  *top, GitTime::Query);
        markCopy(liveMark(request.copyID), copyFolder);
        const QStringList carried = carry(*top, copyFolder, request.chosenFiles);
        return madeCopy(request, copyFolder, *top, *base, carried, seams);
    }

    (void)git({QStringLiteral("worktree"), QStringLiteral("remove"), QStringLiteral("--force"), copyFolder}, *top, GitTime::Query);
    (void)git({QStringLiteral("worktree"), QStringLiteral("prune")}, *top, GitTime::Query);
    // The branch was free just before; delete it only when it still looks like this attempt's:
    // at the base commit and checked out nowhere.
    if (branchExists(headsRef(base->branch), *top)) {
        const QString tip = trimmedOutput(git({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                                               headsRef(base->branch)},
                                              *top, GitTime::Query));
        if (tip == base->baseSHA && !worktreeHolding(base->branch, *top))
            (void)git({QStringLiteral("branch"), QStringLiteral("-D"), QStringLiteral("--end-of-options"), base->branch}, *top,
                      GitTime::Query);
    }
    return std::unexpected(Failure::createFailed(gitText(added)));
}

WorkCopies::Outcome<WorkCopy> WorkCopies::reuseParkedCopy(const CopyRequest& request, const QString& parkedFolder,
                                                          const QUuid& parkedOwner, const MakingSeams& seams)
{
    const std::optional<QString> top = topLevel(CanonicalPaths::canonicalPath(request.projectFolder));
    if (!top)
        return std::unexpected(Failure::notARepository());
    // Asked before anything else touches the folder, since the reset and clean below destroy
    // uncommitted work in it.
    if (!isParkedCopy(parkedFolder, parkedOwner, *top))
        return std::unexpected(Failure::notOurs());
    const Outcome<BaseCheck> base = checkBase(request.requestedBase, request.wantedBranch, *top, seams);
    if (!base)
        return std::unexpected(base.error());
    // Reset puts tracked files back, clean removes untracked files and folders, and the switch
    // then starts the new branch at the base commit. Clean runs without -x, so files git ignores,
    // such as build output, stay in the folder for the next run.
    const QList<std::pair<QStringList, GitTime>> steps = {
        {{QStringLiteral("reset"), QStringLiteral("--hard"), QStringLiteral("--quiet")}, GitTime::Long},
        {{QStringLiteral("clean"), QStringLiteral("-fd"), QStringLiteral("--quiet")}, GitTime::Long},
        {{QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("--discard-changes"), QStringLiteral("-c"),
          base->branch, base->baseSHA},
         GitTime::Making},
    };
    // The first failing step ends the attempt. The marker is rewritten only after the loop, so
    // until then the folder is still marked as parked.
    for (const auto& [args, time] : steps) {
        const CommandResult step = git(args, parkedFolder, time);
        if (!succeeded(step))
            return std::unexpected(Failure::createFailed(gitText(step)));
    }
    markCopy(liveMark(request.copyID), parkedFolder);
    // The files carried for the earlier run go before the new ones come in, so one that is no
    // longer chosen does not stay behind.
    removeCarriedFiles(parkedFolder);
    const QStringList carried = carry(*top, parkedFolder, request.chosenFiles);
    return madeCopy(request, parkedFolder, *top, *base, carried, seams);
}

} // namespace orvane
