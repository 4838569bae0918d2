#include "workcopies/BranchUpkeep.h"

#include "model/work/WorkCopy.h"
#include "persistence/CanonicalPaths.h"
#include "workcopies/CopyState.h"
#include "workcopies/WorkCopyGit.h"

#include <QRegularExpression>

namespace orvane {

namespace {

using WorkCopies::GitTime;
using WorkCopies::headsRef;

void forceDelete(const QString& branch, const QString& folder)
{
    (void)WorkCopies::git({QStringLiteral("branch"), QStringLiteral("-D"), QStringLiteral("--end-of-options"), branch}, folder,
                          GitTime::Query);
}

} // namespace

WorkCopies::BranchReturn WorkCopies::returnToBranch(const WorkCopy& copy)
{
    const BranchReturn inconclusive{BranchReturn::Kind::Inconclusive, {}, 0, {}};
    if (!copyExists(copy))
        return inconclusive;
    const std::optional<QString> current = currentBranch(copy.checkoutRoot);
    if (current && *current == copy.branch)
        return {BranchReturn::Kind::OnBranch, {}, 0, {}};
    const QString head = trimmedOutput(git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, copy.checkoutRoot, GitTime::Query));
    const CommandResult tip = git({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("-q"),
                                   headsRef(copy.branch)},
                                  copy.checkoutRoot, GitTime::Query);
    if (head.isEmpty() || !succeeded(tip) || trimmedOutput(tip).isEmpty())
        return inconclusive;
    const CommandResult count = git({QStringLiteral("rev-list"), QStringLiteral("--count"),
                                     headsRef(copy.branch) + QStringLiteral("..HEAD")},
                                    copy.checkoutRoot, GitTime::Query);
    const CommandResult status = git({QStringLiteral("status"), QStringLiteral("--porcelain=v1"),
                                      QStringLiteral("--untracked-files=all"), QStringLiteral("-z")},
                                     copy.checkoutRoot, GitTime::Query);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString counted = trimmedOutput(count);
    bool ok = false;
    const qint64 commits = counted.toLongLong(&ok);
    if (!succeeded(count) || !digits.match(counted).hasMatch() || !ok || !succeeded(status))
        return inconclusive;
    const QStringList changes = porcelainPaths(status.stdout);
    if (commits > 0 || !changes.isEmpty())
        return {BranchReturn::Kind::StrayWork, head, commits, changes};
    if (!succeeded(git({QStringLiteral("checkout"), QStringLiteral("--quiet"), copy.branch}, copy.checkoutRoot, GitTime::Query)))
        return inconclusive;
    if (currentBranch(copy.checkoutRoot) != copy.branch)
        return inconclusive;
    return {BranchReturn::Kind::Returned, head, 0, {}};
}

bool WorkCopies::deleteBranch(const QString& branch, const QString& folder)
{
    if (branch.isEmpty() || !branchExists(headsRef(branch), folder))
        return false;
    if (worktreeHolding(branch, folder))
        return false;
    return succeeded(git({QStringLiteral("branch"), QStringLiteral("-D"), QStringLiteral("--end-of-options"), branch}, folder,
                         GitTime::Query));
}

void WorkCopies::dropCopyBranch(const QString& branch, const WorkCopy& copy, BranchRule rule)
{
    if (branch.isEmpty() || !branchExists(headsRef(branch), copy.sourceRoot))
        return;
    switch (rule) {
    case BranchRule::IfMerged:
        if (succeeded(git({QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), headsRef(branch), headsRef(copy.baseRef)},
                          copy.sourceRoot, GitTime::Query)))
            forceDelete(branch, copy.sourceRoot);
        return;
    case BranchRule::Delete:
        forceDelete(branch, copy.sourceRoot);
        return;
    case BranchRule::Keep:
        return;
    }
}

std::optional<QString> WorkCopies::gitCommonDir(const QString& folder)
{
    const QString out = trimmedOutput(git(
        {QStringLiteral("rev-parse"), QStringLiteral("--path-format=absolute"), QStringLiteral("--git-common-dir")}, folder,
        GitTime::Query));
    if (!out.endsWith(QLatin1String("/.git")))
        return std::nullopt;
    return CanonicalPaths::canonicalPath(out.chopped(5));
}

bool WorkCopies::hasCommits(const QString& folder)
{
    const CommandResult inside =
        git({QStringLiteral("rev-parse"), QStringLiteral("--is-inside-work-tree")}, folder, GitTime::Query);
    if (!inside.launched)
        return true;
    if (inside.exitCode != 0)
        return !(inside.endedBy.isExited() && inside.exitCode == 128);
    if (trimmedOutput(inside) != QLatin1String("true"))
        return true;
    const CommandResult any = git({QStringLiteral("rev-list"), QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("--all")},
                                  folder, GitTime::Query);
    if (!succeeded(any))
        return true;
    return !trimmedOutput(any).isEmpty();
}

} // namespace orvane
