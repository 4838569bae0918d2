#include "workcopies/CopyClosing.h"

#include "base/HeldFolder.h"
#include "model/common/UiText.h"
#include "model/work/WorkCopy.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/WorkCopies.h"
#include "workcopies/CopyState.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace orvane {

namespace {

using WorkCopies::GitTime;

enum class EntryKind { Missing, Link, Folder, Other };

EntryKind entryKindAt(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return EntryKind::Missing;
    if (S_ISLNK(info.st_mode))
        return EntryKind::Link;
    return S_ISDIR(info.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

void prune(const QString& repository)
{
    (void)WorkCopies::git({QStringLiteral("worktree"), QStringLiteral("prune")}, repository, GitTime::Query);
}

// A live copy's worktree is locked, and prune passes over locked worktrees: a folder deleted by
// hand would stay registered, keeping its branch checked out and its path taken.
void forgetDeletedFolder(const QString& folder, const QString& repository)
{
    (void)WorkCopies::git({QStringLiteral("worktree"), QStringLiteral("unlock"), folder}, repository, GitTime::Query);
    prune(repository);
}

void dropBuildCache(const QString& checkoutRoot)
{
    const QString name = QDir::cleanPath(checkoutRoot).section(QLatin1Char('/'), -1);
    if (!name.isEmpty())
        // The copy's builds write the cache: removed by descriptor, a link there goes as a link.
        HeldFolder::removePath(WorkCopies::buildCacheFolder(name));
}

// The worktree the repository lists at `folder`, and the branch it is on (empty when none).
struct ListedWorktree {
    QString branch;
};

std::optional<ListedWorktree> listedWorktree(const QString& repository, const QString& folder)
{
    const CommandResult listing = WorkCopies::git({QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain")},
                                                  repository, GitTime::Query);
    if (!WorkCopies::succeeded(listing))
        return std::nullopt;
    const QString wanted = CanonicalPaths::canonicalPath(folder);
    bool inside = false;
    std::optional<ListedWorktree> found;
    for (const QString& line : listing.stdout.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("worktree "))) {
            if (found)
                break;
            inside = CanonicalPaths::canonicalPath(line.mid(9)) == wanted;
            if (inside)
                found = ListedWorktree{};
        } else if (inside && line.startsWith(QLatin1String("branch refs/heads/"))) {
            found->branch = line.mid(18);
        }
    }
    return found;
}

} // namespace

bool WorkCopies::copyTreeWithoutLinks(const QString& source, const QString& target)
{
    if (!QDir().mkpath(target))
        return false;
    const QFileInfoList entries = QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    bool whole = true;
    for (const QFileInfo& entry : entries) {
        const QString from = entry.absoluteFilePath();
        const QString to = target + QLatin1Char('/') + entry.fileName();
        struct stat info {};
        if (::lstat(QFile::encodeName(from).constData(), &info) != 0) {
            whole = false;
            continue;
        }
        if (S_ISLNK(info.st_mode))
            continue;
        if (S_ISDIR(info.st_mode))
            whole = copyTreeWithoutLinks(from, to) && whole;
        else if (S_ISREG(info.st_mode))
            whole = QFile::copy(from, to) && whole;
    }
    return whole;
}

bool WorkCopies::keepReports(const WorkCopy& copy)
{
    QStringList sources{copy.path + QStringLiteral("/artifacts")};
    if (CanonicalPaths::canonicalPath(copy.path) != CanonicalPaths::canonicalPath(copy.checkoutRoot))
        sources.append(copy.checkoutRoot + QStringLiteral("/artifacts"));
    const QString base = keptArtifactsFolder(copy.id);
    const QString parent = QFileInfo(base).absolutePath();
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString& source = sources.at(i);
        // A link is not the copy's own reports: following it could keep anything on the disk.
        if (entryKindAt(source) != EntryKind::Folder)
            continue;
        QDir folder(source);
        if (!folder.isReadable())
            return false;
        if (folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty())
            continue;
        QString target = i == 0 ? base : parent + QStringLiteral("/artifacts-root");
        for (int n = 2; somethingAt(target); ++n)
            target = parent + QStringLiteral("/artifacts-") + QString::number(n);
        if (!QDir().mkpath(parent))
            return false;
        if (QFile::rename(source, target))
            continue;
        if (!copyTreeWithoutLinks(source, target))
            return false;
    }
    return true;
}

bool WorkCopies::isParkedCopy(const QString& folder, const QUuid& owner, const QString& repository)
{
    if (!somethingAt(folder) || readCopyMark(folder) != owner)
        return false;
    const std::optional<QString> top = topLevel(folder);
    if (!top || *top != CanonicalPaths::canonicalPath(folder))
        return false;
    return sameRepository(folder, repository);
}

WorkCopies::Outcome<WorkCopies::Done> WorkCopies::closeCopy(const WorkCopy& copy, const QUuid& owner, Leftovers leftovers,
                                                            BranchRule rule)
{
    const bool discard = leftovers == Leftovers::Discard;
    if (!somethingAt(copy.checkoutRoot)) {
        forgetDeletedFolder(copy.checkoutRoot, copy.sourceRoot);
        dropCopyBranch(copy.branch, copy, rule);
        return Done{};
    }
    if (!isParkedCopy(copy.checkoutRoot, owner, copy.sourceRoot)) {
        if (!copyExistsOnBranch(copy))
            return std::unexpected(Failure::notOurs());
        if (!keepReports(copy))
            return std::unexpected(Failure::gitFailed(uiText("Could not keep the run's reports, so its copy was left in place.")));
        const WorkCopyStatus state = copyState(copy);
        if (!state.inspected)
            return std::unexpected(Failure::gitFailed(uiText("git did not say what is in the copy, so nothing was changed in it.")));
        if (discard) {
            const CommandResult reset = git({QStringLiteral("reset"), QStringLiteral("--hard"), QStringLiteral("--quiet")},
                                            copy.checkoutRoot, GitTime::Long);
            const CommandResult clean = git({QStringLiteral("clean"), QStringLiteral("-fd"), QStringLiteral("--quiet")},
                                            copy.checkoutRoot, GitTime::Long);
            if (!succeeded(reset))
                return std::unexpected(Failure::gitFailed(gitText(reset)));
            if (!succeeded(clean))
                return std::unexpected(Failure::gitFailed(gitText(clean)));
        } else if (!state.uncommitted.empty()) {
            return std::unexpected(
                Failure::gitFailed(uiText("The copy has changes nobody has decided about, so it was left as it is.")));
        }
        markCopy(parkedMark(owner), copy.checkoutRoot);
        if (readCopyMark(copy.checkoutRoot) != owner)
            return std::unexpected(Failure::gitFailed(uiText("Could not mark the automation's folder as free.")));
    }
    if (currentBranch(copy.checkoutRoot)) {
        QStringList args{QStringLiteral("switch"), QStringLiteral("--quiet"), QStringLiteral("--detach")};
        if (discard && !copy.baseSHA.isEmpty())
            args << QStringLiteral("--discard-changes") << copy.baseSHA;
        const CommandResult detach = git(args, copy.checkoutRoot, GitTime::Long);
        if (!succeeded(detach))
            return std::unexpected(Failure::gitFailed(gitText(detach)));
    }
    prune(copy.sourceRoot);
    dropCopyBranch(copy.branch, copy, rule);
    return Done{};
}

WorkCopies::Outcome<WorkCopies::Done> WorkCopies::removeCopy(const WorkCopy& copy, Removal removal, BranchRule rule)
{
    if (somethingAt(copy.checkoutRoot)) {
        if (!copyExistsOnBranch(copy))
            return std::unexpected(Failure::notOurs());
        if (!keepReports(copy))
            return std::unexpected(Failure::gitFailed(uiText("Could not keep the run's reports, so its copy was left in place.")));
        (void)git({QStringLiteral("worktree"), QStringLiteral("unlock"), copy.checkoutRoot}, copy.sourceRoot, GitTime::Query);
        QStringList args{QStringLiteral("worktree"), QStringLiteral("remove")};
        if (removal == Removal::Force)
            args << QStringLiteral("--force") << QStringLiteral("--force");
        args << copy.checkoutRoot;
        const CommandResult removed = git(args, copy.sourceRoot, GitTime::Long);
        if (!succeeded(removed)) {
            (void)git({QStringLiteral("worktree"), QStringLiteral("lock"), QStringLiteral("--reason"), lockReason(copy.id),
                       copy.checkoutRoot},
                      copy.sourceRoot, GitTime::Query);
            return std::unexpected(Failure::gitFailed(gitText(removed)));
        }
        prune(copy.sourceRoot);
    } else {
        forgetDeletedFolder(copy.checkoutRoot, copy.sourceRoot);
    }
    dropCopyBranch(copy.branch, copy, rule);
    dropBuildCache(copy.checkoutRoot);
    return Done{};
}

bool WorkCopies::retireCopy(const QString& folder, const QUuid& owner, const QString& repository)
{
    if (!isParkedCopy(folder, owner, repository))
        return false;
    (void)git({QStringLiteral("worktree"), QStringLiteral("unlock"), folder}, repository, GitTime::Query);
    const CommandResult removal = git({QStringLiteral("worktree"), QStringLiteral("remove"), QStringLiteral("--force"),
                                       QStringLiteral("--force"), folder},
                                      repository, GitTime::Long);
    if (!succeeded(removal)) {
        (void)git({QStringLiteral("worktree"), QStringLiteral("lock"), QStringLiteral("--reason"), parkedLockReason(owner), folder},
                  repository, GitTime::Query);
        return false;
    }
    prune(repository);
    dropBuildCache(folder);
    return true;
}

bool WorkCopies::clearStaleCopy(const WorkCopy& copy)
{
    if (!somethingAt(copy.checkoutRoot)) {
        forgetDeletedFolder(copy.checkoutRoot, copy.sourceRoot);
        return true;
    }
    const std::optional<QString> mark = copyMarkText(copy.checkoutRoot);
    if (mark != liveMark(copy.id))
        // Not marked at all: its making was cut before the marker.
        return copy.state == WorkCopy::State::Preparing && (!mark || mark->isEmpty()) && settleCutCopy(copy);
    WorkCopy stale = copy;
    stale.branch = currentBranch(copy.checkoutRoot).value_or(QString());
    stale.baseRef = stale.branch;
    stale.baseSHA = trimmedOutput(git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, copy.checkoutRoot, GitTime::Query));
    if (stale.branch.isEmpty())
        return false;
    // An agent may have checked out another branch (the user's own) in the copy: only the
    // branch this copy was made on may go.
    const BranchRule rule = !copy.branch.isEmpty() && stale.branch == copy.branch ? BranchRule::Delete : BranchRule::Keep;
    if (!removeCopy(stale, Removal::Force, rule))
        return false;
    return !somethingAt(copy.checkoutRoot);
}

bool WorkCopies::settleCutCopy(const WorkCopy& copy)
{
    if (!somethingAt(copy.checkoutRoot)) {
        forgetDeletedFolder(copy.checkoutRoot, copy.sourceRoot);
        return true;
    }
    if (copy.state != WorkCopy::State::Preparing)
        return false;
    if (const std::optional<QString> mark = copyMarkText(copy.checkoutRoot); mark && !mark->isEmpty())
        return false;
    // Only what git made for this record: a worktree of the repository at the record's own folder.
    const std::optional<ListedWorktree> listed = listedWorktree(copy.sourceRoot, copy.checkoutRoot);
    if (!listed || CanonicalPaths::canonicalPath(copy.checkoutRoot) == CanonicalPaths::canonicalPath(copy.sourceRoot))
        return false;
    // Locked while git still made it ("initializing"), or by the making after it.
    (void)git({QStringLiteral("worktree"), QStringLiteral("unlock"), copy.checkoutRoot}, copy.sourceRoot, GitTime::Query);
    const CommandResult removed = git({QStringLiteral("worktree"), QStringLiteral("remove"), QStringLiteral("--force"),
                                       QStringLiteral("--force"), copy.checkoutRoot},
                                      copy.sourceRoot, GitTime::Long);
    // A folder git had not finished making (no link to its git folder yet) is not one git
    // removes: it goes by a descriptor walk, and git forgets it.
    if (!succeeded(removed) && somethingAt(copy.checkoutRoot)) {
        HeldFolder::removePath(copy.checkoutRoot);
        forgetDeletedFolder(copy.checkoutRoot, copy.sourceRoot);
    }
    prune(copy.sourceRoot);
    if (somethingAt(copy.checkoutRoot))
        return false;
    // The branch the making made: its only history is its creation, and nothing holds it now.
    if (!listed->branch.isEmpty() && !worktreeHolding(listed->branch, copy.sourceRoot)) {
        const CommandResult history = git({QStringLiteral("reflog"), QStringLiteral("show"), QStringLiteral("--format=%H"),
                                           QStringLiteral("--end-of-options"), headsRef(listed->branch)},
                                          copy.sourceRoot, GitTime::Query);
        if (succeeded(history) && trimmedOutput(history).count(QLatin1Char('\n')) == 0 && !trimmedOutput(history).isEmpty())
            (void)git({QStringLiteral("branch"), QStringLiteral("-D"), QStringLiteral("--end-of-options"), listed->branch},
                      copy.sourceRoot, GitTime::Query);
    }
    dropBuildCache(copy.checkoutRoot);
    return true;
}

} // namespace orvane
