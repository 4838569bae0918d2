/*
 * Asks git what a copy holds and brings its work into the base branch. copyState is the common
 * reading: commitCopyChanges uses it to decide whether there is anything to commit, and merge
 * commits first, then rebases the copy if the base has moved on, and last moves the base forward.
 * The same pathspecs keep the artifacts folders out of the status, the commit and the diff. No
 * state is kept between calls: each answer is read from git again.
 */
#include "workcopies/CopyState.h"

#include "base/GitGuard.h"
#include "engine/process/ProcessRunner.h"
#include "model/common/UiText.h"
#include "model/work/WorkCopy.h"
#include "persistence/CanonicalPaths.h"
#include "workcopies/CarriedFiles.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QRegularExpression>

namespace orvane {

namespace {

using WorkCopies::GitTime;
using WorkCopies::headsRef;

// The pattern is checked first because toLongLong accepts spaces around the digits. "12" gives 12;
// empty text, "12 a" and a number too large for 64 bits give nothing, which callers treat as git
// not having answered.
std::optional<qint64> decimal(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// What counts as the copy's work: everything but the `artifacts/` folders at the copy's top and
// in the folder the agent works in. Reports and media an agent leaves there are kept apart
// from the changes, never committed, merged or shown in the diff.
QStringList workPathspecs(const WorkCopy& copy)
{
    // ":(top)" selects the whole checkout whatever folder git runs in, and the exclusions then
    // take away from it. "literal" keeps characters such as * or [ in a folder name from acting as
    // a pattern.
    QStringList specs{QStringLiteral("--"), QStringLiteral(":(top)"), QStringLiteral(":(top,exclude,literal)artifacts")};
    if (!copy.path.isEmpty() && !copy.checkoutRoot.isEmpty()) {
        const QString inner = QDir(copy.checkoutRoot).relativeFilePath(copy.path);
        // With the checkout at /c and the project at /c/app, inner is "app" and app/artifacts is
        // excluded too. "." means both are the same folder, already covered above; a path outside
        // the checkout must not become a pathspec, as git would refuse the command.
        if (!inner.isEmpty() && inner != QLatin1String(".") && !inner.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(inner))
            specs.append(QStringLiteral(":(top,exclude,literal)") + inner + QStringLiteral("/artifacts"));
    }
    return specs;
}

// The repositories of their own inside the copy, as pathspecs that leave them out of an add:
// the submodules its index records, which git would look into (running git there under their
// own configuration, whose programs the guard does not override), and those git does not
// track yet, as an agent can make one, which it would record as submodules nobody asked for.
QStringList nestedRepositoryExcludes(const WorkCopy& copy)
{
    QStringList specs;
    const CommandResult staged = git({QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--full-name"),
                                      QStringLiteral("--stage")},
                                     copy.checkoutRoot, GitTime::Query);
    // An index entry reads mode, hash, stage, a tab, then the path. Mode 160000 marks a submodule,
    // so "160000 <hash> 0<tab>libs/x" gives "libs/x".
    for (const QString& entry : staged.stdout.split(QChar(0), Qt::SkipEmptyParts)) {
        const qsizetype tab = entry.indexOf(u'\t');
        if (entry.startsWith(QLatin1StringView("160000 ")) && tab > 0)
            specs.append(QStringLiteral(":(top,exclude,literal)") + entry.mid(tab + 1));
    }
    const CommandResult others = git({QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--full-name"),
                                      QStringLiteral("--others"), QStringLiteral("--exclude-standard")},
                                     copy.checkoutRoot, GitTime::Query);
    // Without --directory git lists untracked files one by one, so a name ending in a slash is a
    // folder it will not enter, a repository of its own. "tool/" becomes the exclusion "tool".
    for (const QString& entry : others.stdout.split(QChar(0), Qt::SkipEmptyParts))
        if (entry.endsWith(u'/'))
            specs.append(QStringLiteral(":(top,exclude,literal)") + entry.chopped(1));
    return specs;
}

QStringList copiedFilesOf(const WorkCopy& copy)
{
    return QStringList(copy.copiedFiles.begin(), copy.copiedFiles.end());
}

} // namespace

WorkCopyStatus WorkCopies::copyState(const WorkCopy& copy)
{
    if (!copyExistsOnBranch(copy))
        return WorkCopyStatus::missing();
    const CommandResult count =
        git({QStringLiteral("rev-list"), QStringLiteral("--count"), copy.baseSHA + QStringLiteral("..HEAD")}, copy.checkoutRoot,
            GitTime::Query);
    // With --untracked-files=all a new folder is listed file by file instead of as one entry.
    const CommandResult status = git(QStringList{QStringLiteral("status"), QStringLiteral("--porcelain=v1"),
                                                 QStringLiteral("--untracked-files=all"), QStringLiteral("-z")}
                                         + workPathspecs(copy),
                                     copy.checkoutRoot, GitTime::Query);
    // With --directory a folder whose whole content is ignored comes back as one entry, such as
    // "build/", not as thousands of files.
    const CommandResult ignored =
        git({QStringLiteral("ls-files"), QStringLiteral("--others"), QStringLiteral("--ignored"),
             QStringLiteral("--exclude-standard"), QStringLiteral("--directory"), QStringLiteral("-z")},
            copy.checkoutRoot, GitTime::Query);
    WorkCopyStatus answer;
    answer.exists = true;
    const std::optional<qint64> ahead = decimal(trimmedOutput(count));
    // One failed query leaves the answer existing but not inspected. Callers must test that before
    // reading the empty lists as "no changes", as commitCopyChanges does.
    if (!succeeded(count) || !succeeded(status) || !succeeded(ignored) || !ahead)
        return answer;
    answer.inspected = true;
    answer.commitsAhead = static_cast<int>(*ahead);
    for (const QString& path : porcelainPaths(status.stdout))
        answer.uncommitted.push_back(path);
    const QStringList carried = copiedFilesOf(copy);
    // Carried files came from the user's own checkout, so they are left out; what remains are
    // ignored files that appeared in the copy itself.
    for (const QString& entry : splitOnNul(ignored.stdout)) {
        if (!skipsCarriedPath(entry, carried))
            answer.keepsakes.push_back(entry);
    }
    return answer;
}

// An entry is two status letters, a space and the path. For a rename or copy the old path follows
// as an entry without letters and is skipped: "R  new", "old", " M a" gives "new" and "a". Reading
// "old" as an ordinary entry would cut off its first three characters.
QStringList WorkCopies::porcelainPaths(const QString& output)
{
    QStringList paths;
    bool sourceNext = false;
    for (const QString& entry : splitOnNul(output)) {
        if (sourceNext) {
            sourceNext = false;
            continue;
        }
        if (entry.size() <= 3)
            continue;
        const QString code = entry.left(2);
        paths.append(entry.mid(3));
        sourceNext = code.contains(QLatin1Char('R')) || code.contains(QLatin1Char('C'));
    }
    return paths;
}

QStringList WorkCopies::untrackedInTheWay(const QString& gitSaid)
{
    // "error: The following untracked working tree files would be overwritten by merge:", the
    // files one a line after a tab, then "Please move or remove them before you merge.".
    QStringList paths;
    bool listing = false;
    for (const QString& line : gitSaid.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("error: The following untracked working tree files would be "))) {
            listing = true;
            continue;
        }
        // The first line without a tab ends the list, so tabbed lines elsewhere in git's output
        // are not taken for paths.
        if (listing && line.startsWith(QLatin1Char('\t')) && line.size() > 1)
            paths.append(line.mid(1));
        else
            listing = false;
    }
    return paths;
}

WorkCopies::Outcome<WorkCopies::Done> WorkCopies::commitCopyChanges(const WorkCopy& copy, const QString& message)
{
    if (!copyExistsOnBranch(copy))
        return std::unexpected(Failure::notOurs());
    const WorkCopyStatus state = copyState(copy);
    if (!state.inspected)
        return std::unexpected(Failure::gitFailed(uiText("git did not say what is in the copy, so nothing was changed in it.")));
    if (state.uncommitted.empty())
        return Done{};
    (void)git(QStringList{QStringLiteral("add"), QStringLiteral("--all")} + workPathspecs(copy) + nestedRepositoryExcludes(copy),
              copy.checkoutRoot, GitTime::Query);
    // Only repositories of their own were left: nothing to commit.
    if (git({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--quiet")}, copy.checkoutRoot, GitTime::Query).exitCode
        == 0)
        return Done{};
    // Reached unless the check above found the index equal to HEAD, so a check that failed also
    // leads here and the commit itself gives the answer.
    const CommandResult commit =
        git({QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"), message}, copy.checkoutRoot, GitTime::Commit);
    if (!succeeded(commit))
        return std::unexpected(Failure::gitFailed(gitText(commit)));
    return Done{};
}

WorkCopies::Outcome<QString> WorkCopies::merge(const WorkCopy& copy, const QString& message)
{
    if (!copyExistsOnBranch(copy))
        return std::unexpected(Failure::notOurs());
    // Committing comes first: git refuses to rebase with uncommitted changes, and the count below
    // must include them.
    if (const Outcome<Done> committed = commitCopyChanges(copy, message); !committed)
        return std::unexpected(committed.error());

    const CommandResult count =
        git({QStringLiteral("rev-list"), QStringLiteral("--count"), copy.baseSHA + QStringLiteral("..HEAD")}, copy.checkoutRoot,
            GitTime::Query);
    const std::optional<qint64> ahead = decimal(trimmedOutput(count));
    if (!succeeded(count) || !ahead)
        return std::unexpected(Failure::gitFailed(gitText(count)));
    if (*ahead < 1)
        return std::unexpected(Failure::nothingToMerge());

    // The base may exist only on origin. targetCommit then stays empty, no rebase is done, and the
    // update at the end creates the local branch.
    const QString target = headsRef(copy.baseRef);
    QString targetCommit;
    if (branchExists(target, copy.sourceRoot))
        targetCommit = trimmedOutput(git({QStringLiteral("rev-parse"), target}, copy.sourceRoot, GitTime::Query));

    // A rebase is needed only when the target has commits the copy lacks. With the copy at A-B and
    // the target at A-C, C is not an ancestor of B, so B is replayed on C and the target can then
    // be fast-forwarded.
    if (!targetCommit.isEmpty()
        && !succeeded(git({QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), targetCommit, QStringLiteral("HEAD")},
                          copy.checkoutRoot, GitTime::Query))) {
        const CommandResult rebase =
            git({QStringLiteral("rebase"), QStringLiteral("--quiet"), targetCommit}, copy.checkoutRoot, GitTime::Long);
        if (!succeeded(rebase)) {
            // The conflicting files are read before the abort, which clears them from the index
            // and puts the copy back as it was.
            const QStringList conflicts =
                trimmedOutput(git({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")},
                                  copy.checkoutRoot, GitTime::Query))
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            (void)git({QStringLiteral("rebase"), QStringLiteral("--abort")}, copy.checkoutRoot, GitTime::Query);
            if (!conflicts.isEmpty())
                return std::unexpected(Failure::conflict(conflicts));
            // A rebase that never started, ran out of time or failed without stopping at a
            // conflict is git trouble the user must read about, not a conflict to resolve.
            const QString said = gitText(rebase);
            return std::unexpected(
                Failure::gitFailed(said.isEmpty() ? uiText("git did not finish rebasing the copy, so nothing was merged.") : said));
        }
    }

    // Read after the rebase, which gives the copy's commits new hashes.
    const QString newHead = trimmedOutput(git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, copy.checkoutRoot,
                                              GitTime::Query));
    if (newHead.isEmpty())
        return std::unexpected(Failure::gitFailed(QStringLiteral("no HEAD in the copy")));

    // A branch that is checked out has to move through git merge, so that the files on disk move
    // with it; changing the reference alone would make them look modified. This is done only in
    // the user's own checkout, not in another worktree.
    if (const std::optional<QString> holder = worktreeHolding(copy.baseRef, copy.sourceRoot)) {
        if (CanonicalPaths::canonicalPath(*holder) != CanonicalPaths::canonicalPath(copy.sourceRoot))
            return std::unexpected(Failure::targetElsewhere(*holder));
        // Untracked files are left out here: they matter only when the merge would overwrite them,
        // and then git names them.
        const QString dirty = trimmedOutput(git({QStringLiteral("status"), QStringLiteral("--porcelain"),
                                                 QStringLiteral("--untracked-files=no")},
                                                copy.sourceRoot, GitTime::Query));
        if (!dirty.isEmpty())
            return std::unexpected(Failure::targetDirty(copy.baseRef));
        if (currentBranch(copy.sourceRoot) != copy.baseRef)
            return std::unexpected(Failure::targetMoved());
        // Files git ignores (a .env, a local build) are the user's as much as untracked ones:
        // git would write over them unasked, so they stop the merge and are named the same way.
        const CommandResult fastForward =
            git({QStringLiteral("merge"), QStringLiteral("--ff-only"), QStringLiteral("--no-overwrite-ignore"),
                 QStringLiteral("--quiet"), newHead},
                copy.sourceRoot, GitTime::Long);
        if (!succeeded(fastForward)) {
            if (const QStringList inTheWay = untrackedInTheWay(fastForward.stderr); !inTheWay.isEmpty())
                return std::unexpected(Failure::untrackedInTheWay(inTheWay));
            return std::unexpected(Failure::gitFailed(gitText(fastForward)));
        }
    } else {
        // update-ref moves the branch only if it still holds the expected commit, so a commit made
        // there meanwhile is not lost. Forty zeros tell git the branch must not exist yet.
        const QString expected = targetCommit.isEmpty() ? QString(40, QLatin1Char('0')) : targetCommit;
        const CommandResult update = git({QStringLiteral("update-ref"), QStringLiteral("-m"),
                                          QStringLiteral("Orvane: ") + message, target, newHead, expected},
                                         copy.sourceRoot, GitTime::Query);
        if (!succeeded(update))
            return std::unexpected(Failure::targetMoved());
    }

    // A merge also succeeds without moving anything when the target already contains newHead, so
    // success alone does not prove that the branch ends at the copy's commit.
    const QString after = trimmedOutput(git({QStringLiteral("rev-parse"), target}, copy.sourceRoot, GitTime::Query));
    if (after != newHead)
        return std::unexpected(Failure::targetMoved());
    return newHead;
}

std::optional<QString> WorkCopies::worktreeHolding(const QString& branch, const QString& folder)
{
    const CommandResult listing =
        git({QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain")}, folder, GitTime::Query);
    // The listing gives a "worktree" line with the path, then a "branch" line for the same
    // worktree, so the last path seen belongs to the matching branch. Whole lines are compared:
    // "main" does not match "main-2". A detached worktree has no branch line and holds nothing.
    const QString wanted = QStringLiteral("branch ") + headsRef(branch);
    std::optional<QString> current;
    for (const QString& line : listing.stdout.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("worktree ")))
            current = line.mid(9);
        else if (line == wanted)
            return current;
    }
    return std::nullopt;
}

bool WorkCopies::isMerged(const WorkCopy& copy)
{
    if (!copyExistsOnBranch(copy))
        return false;
    // True when the local base branch contains the copy's HEAD. A copy without commits of its own
    // can therefore count as merged, and uncommitted changes play no part.
    return succeeded(git({QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), QStringLiteral("HEAD"),
                          headsRef(copy.baseRef)},
                         copy.checkoutRoot, GitTime::Query));
}

std::optional<QString> WorkCopies::headCommit(const WorkCopy& copy)
{
    const CommandResult head = git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, copy.checkoutRoot, GitTime::Query);
    const QString out = trimmedOutput(head);
    if (!succeeded(head) || out.isEmpty())
        return std::nullopt;
    return out;
}

// New files are first added by intent only: git then shows them in the diff without their content
// being staged. Comparing the base commit with the files on disk covers committed and uncommitted
// work in one text.
WorkCopies::CopyDiff WorkCopies::diff(const WorkCopy& copy, qint64 limitBytes)
{
    if (!copyExistsOnBranch(copy))
        return {};
    (void)git(QStringList{QStringLiteral("add"), QStringLiteral("--intent-to-add"), QStringLiteral("--all")} + workPathspecs(copy)
                  + nestedRepositoryExcludes(copy),
              copy.checkoutRoot, GitTime::Query);
    // A diff can be hundreds of megabytes: read one byte past the limit and no more.
    QByteArray bytes;
    (void)ProcessRunner::runAndWait(RunRequest{
        .script = GitGuard::shellPrelude() + QStringLiteral("limit=$1; shift; git \"$@\" | head -c \"$limit\""),
        .args = QStringList{QString::number(limitBytes + 1), QStringLiteral("diff"), QStringLiteral("--no-ext-diff"),
                 QStringLiteral("--no-textconv"), QStringLiteral("--no-color"), QStringLiteral("--stat"),
                 QStringLiteral("--patch"), copy.baseSHA}
                + workPathspecs(copy),
        .cwd = copy.checkoutRoot,
        .extraEnv = {{QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")},
                     {QStringLiteral("LC_ALL"), QStringLiteral("C")},
                     {QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0")}},
        .timeout = timeoutSeconds(GitTime::Commit),
        .stdinBytes = QByteArray(),
        .onBytes = [&bytes](const QByteArray& chunk) { bytes.append(chunk); },
    });
    CopyDiff answer;
    // With a limit of 1000, up to 1001 bytes are read: 1000 means the diff fitted, 1001 that there
    // was more.
    if (bytes.size() > limitBytes) {
        bytes.truncate(limitBytes);
        // End on a whole line, so no character is cut in half.
        const qsizetype end = bytes.lastIndexOf('\n');
        // The newline itself is kept. When there is none, the text becomes empty and is still
        // reported as cut.
        bytes.truncate(end < 0 ? 0 : end + 1);
        answer.cut = true;
    }
    // Decoded once at the end, because a chunk may stop in the middle of a character.
    answer.text = QString::fromUtf8(bytes);
    return answer;
}

} // namespace orvane
