/*
 * Finds out with git whether a work copy is still on its own branch, and returns it there when
 * that would leave nothing behind. checkBranch first compares branch names, then gathers HEAD, the
 * commits ahead and the uncommitted files, and switches only if both counts are zero. A failed
 * query gives Unknown instead of a guess. leftBranchText words the case in which work was found
 * off the branch.
 */
#include "automations/ending/CopyBranchCheck.h"

#include "model/common/UiText.h"
#include "workcopies/CopyState.h"
#include "workcopies/WorkCopyGit.h"

namespace orvane::RunEnding {

namespace {

using WorkCopies::GitTime;

// Everything but the `artifacts/` folders at the copy's top and in its working folder.
QStringList branchCheckPathspecs(const WorkCopy& copy)
{
    // The top marker anchors each path at the repository's root, and literal keeps special
    // characters in a folder name from acting as wildcards. With an inner path of "sub", both
    // artifacts and sub/artifacts are left out.
    QStringList specs{QStringLiteral("--"), QStringLiteral(":(top)"), QStringLiteral(":(top,exclude,literal)artifacts")};
    const QString inner = WorkCopies::relativePath(copy.path, copy.checkoutRoot);
    if (!inner.isEmpty())
        specs.append(QStringLiteral(":(top,exclude,literal)") + inner + QStringLiteral("/artifacts"));
    return specs;
}

} // namespace

BranchCheck checkBranch(const WorkCopy& copy)
{
    // An empty result carries the default kind, Unknown.
    if (copy.branch.isEmpty() || !WorkCopies::copyExists(copy))
        return {};
    const std::optional<QString> current = WorkCopies::currentBranch(copy.checkoutRoot);
    if (current && *current == copy.branch)
        return {.kind = BranchCheck::Kind::OnBranch};
    const CommandResult head = WorkCopies::git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, copy.checkoutRoot, GitTime::Query);
    // Counts commits reachable from HEAD but not from the branch: with the branch at A and HEAD at
    // C in A-B-C, the answer is 2.
    const CommandResult count =
        WorkCopies::git({QStringLiteral("rev-list"), QStringLiteral("--count"), WorkCopies::headsRef(copy.branch) + QStringLiteral("..HEAD")},
                        copy.checkoutRoot, GitTime::Query);
    const CommandResult status = WorkCopies::git(QStringList{QStringLiteral("status"), QStringLiteral("--porcelain=v1"),
                                                             QStringLiteral("--untracked-files=all"), QStringLiteral("-z")}
                                                     + branchCheckPathspecs(copy),
                                                 copy.checkoutRoot, GitTime::Query);
    // A count that does not parse would come back as 0 and look like a copy with nothing of its
    // own, so the parse has to succeed too.
    bool counted = false;
    const int ahead = WorkCopies::trimmedOutput(count).toInt(&counted);
    if (!WorkCopies::succeeded(head) || !WorkCopies::succeeded(count) || !WorkCopies::succeeded(status) || !counted)
        return {};
    BranchCheck check;
    check.head = WorkCopies::trimmedOutput(head);
    check.commitsAhead = ahead;
    check.uncommitted = int(WorkCopies::porcelainPaths(status.stdout).size());
    // Either kind of work is enough to leave HEAD where it is.
    if (check.commitsAhead > 0 || check.uncommitted > 0) {
        check.kind = BranchCheck::Kind::LeftBranch;
        return check;
    }
    const CommandResult back =
        WorkCopies::git({QStringLiteral("switch"), QStringLiteral("--quiet"), copy.branch}, copy.checkoutRoot, GitTime::Query);
    if (!WorkCopies::succeeded(back))
        return {};
    // The head kept in the result is the one from before the switch, so the caller can still
    // record where the copy stood.
    check.kind = BranchCheck::Kind::PutBack;
    return check;
}

QString leftBranchText(const WorkCopy& copy, const BranchCheck& check)
{
    // The values fill the placeholders in order; the commit id is cut to its first 7 characters.
    return uiText("It left its branch %@: HEAD is at %@, with %lld commits the branch does not have and %lld files not "
                  "committed. Nothing was handed over or thrown away — look at the copy in %@.",
                  {copy.branch, check.head.left(7), QString::number(check.commitsAhead), QString::number(check.uncommitted),
                   copy.checkoutRoot});
}

} // namespace orvane::RunEnding
