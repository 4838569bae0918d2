#include "workcopies/WorkCopyGit.h"

#include "base/BoundedFile.h"
#include "base/FilePaths.h"
#include "base/GitGuard.h"
#include "base/HeldFolder.h"
#include "engine/process/ProcessRunner.h"
#include "model/work/WorkCopy.h"
#include "persistence/CanonicalPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

#include <sys/stat.h>

namespace orvane {

namespace {

// Negative: the real classes.
std::atomic<double> shortenedSeconds{-1.0};

const QString kMarkerName = QString::fromLatin1(WorkCopies::kCopyMarker);

QString commonDir(const QString& folder)
{
    return WorkCopies::trimmedOutput(WorkCopies::git(
        {QStringLiteral("rev-parse"), QStringLiteral("--path-format=absolute"), QStringLiteral("--git-common-dir")}, folder,
        WorkCopies::GitTime::Query));
}

} // namespace

double WorkCopies::timeoutSeconds(GitTime time)
{
    const double shortened = shortenedSeconds.load();
    if (shortened >= 0)
        return shortened;
    switch (time) {
    case GitTime::Query:
        return 60;
    case GitTime::Commit:
        return 120;
    case GitTime::Long:
        return 300;
    case GitTime::Making:
        return 600;
    }
    return 60;
}

void WorkCopies::shortenTimeouts(std::optional<double> seconds)
{
    shortenedSeconds.store(seconds.value_or(-1.0));
}

CommandResult WorkCopies::git(const QStringList& args, const QString& folder, GitTime time,
                              const std::optional<QByteArray>& input)
{
    return ProcessRunner::runAndWait(RunRequest{
        .script = GitGuard::shellPrelude() + QStringLiteral("git \"$@\""),
        .args = args,
        .cwd = folder,
        // A repository's own configuration runs no program of its choosing here (GitGuard),
        // and ssh never stops to ask for a password or a host key on a terminal nobody sees.
        .extraEnv = {{QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")},
                     {QStringLiteral("LC_ALL"), QStringLiteral("C")},
                     {QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0")},
                     {QStringLiteral("GIT_SSH_COMMAND"), QStringLiteral("ssh -o BatchMode=yes")}},
        .timeout = timeoutSeconds(time),
        // Without input git gets an empty, closed standard input, never the application's.
        .stdinBytes = input.value_or(QByteArray()),
    });
}

bool WorkCopies::succeeded(const CommandResult& result)
{
    return result.launched && result.endedBy.isExited() && result.exitCode == 0;
}

QString WorkCopies::trimmedOutput(const CommandResult& result)
{
    return result.stdout.trimmed();
}

QStringList WorkCopies::splitOnNul(const QString& output)
{
    return output.split(QChar(u'\0'), Qt::SkipEmptyParts);
}

std::optional<QString> WorkCopies::gitDir(const QString& folder)
{
    const CommandResult result = git({QStringLiteral("rev-parse"), QStringLiteral("--absolute-git-dir")}, folder, GitTime::Query);
    const QString out = trimmedOutput(result);
    if (!succeeded(result) || out.isEmpty())
        return std::nullopt;
    return out;
}

std::optional<QString> WorkCopies::topLevel(const QString& folder)
{
    const CommandResult result = git({QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, folder, GitTime::Query);
    const QString out = trimmedOutput(result);
    if (!succeeded(result) || out.isEmpty())
        return std::nullopt;
    return CanonicalPaths::canonicalPath(out);
}

std::optional<QString> WorkCopies::currentBranch(const QString& folder)
{
    const QString out = trimmedOutput(git(
        {QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"), QStringLiteral("HEAD")}, folder,
        GitTime::Query));
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

bool WorkCopies::branchExists(const QString& reference, const QString& folder)
{
    return succeeded(git({QStringLiteral("show-ref"), QStringLiteral("--verify"), QStringLiteral("--quiet"), reference}, folder,
                         GitTime::Query));
}

std::optional<QString> WorkCopies::defaultBranch(const QString& folder)
{
    QString origin = trimmedOutput(git({QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"),
                                        QStringLiteral("refs/remotes/origin/HEAD")},
                                       folder, GitTime::Query));
    if (origin.startsWith(QLatin1String("origin/"))) {
        origin = origin.mid(7);
        if (!origin.isEmpty() && branchExists(QStringLiteral("refs/heads/") + origin, folder))
            return origin;
    }
    for (const char* name : {"main", "master", "develop"}) {
        if (branchExists(QStringLiteral("refs/heads/") + QLatin1String(name), folder))
            return QString::fromLatin1(name);
    }
    return currentBranch(folder);
}

bool WorkCopies::commitExists(const QString& commit, const QString& tip, const QString& folder)
{
    if (commit.isEmpty())
        return false;
    if (!succeeded(git({QStringLiteral("cat-file"), QStringLiteral("-e"), commit + QStringLiteral("^{commit}")}, folder,
                       GitTime::Query)))
        return false;
    const QString head = tip.isEmpty() ? QStringLiteral("HEAD") : tip;
    if (!succeeded(git({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                        head + QStringLiteral("^{commit}")},
                       folder, GitTime::Query)))
        return false;
    return succeeded(git({QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), commit, head}, folder, GitTime::Query));
}

bool WorkCopies::sameRepository(const QString& copyFolder, const QString& repositoryFolder)
{
    if (!somethingAt(copyFolder))
        return false;
    const std::optional<QString> copyTop = topLevel(copyFolder);
    const std::optional<QString> repositoryTop = topLevel(repositoryFolder);
    if (!copyTop || !repositoryTop || *copyTop == *repositoryTop)
        return false;
    const QString copyCommon = commonDir(copyFolder);
    const QString repositoryCommon = commonDir(repositoryFolder);
    if (copyCommon.isEmpty())
        return false;
    return CanonicalPaths::canonicalPath(copyCommon) == CanonicalPaths::canonicalPath(repositoryCommon);
}

bool WorkCopies::copyExists(const WorkCopy& copy)
{
    if (!somethingAt(copy.checkoutRoot))
        return false;
    if (copyMarkText(copy.checkoutRoot) != liveMark(copy.id))
        return false;
    const std::optional<QString> top = topLevel(copy.checkoutRoot);
    if (!top || *top != CanonicalPaths::canonicalPath(copy.checkoutRoot))
        return false;
    if (*top == CanonicalPaths::canonicalPath(copy.sourceRoot))
        return false;
    const QString copyCommon = commonDir(copy.checkoutRoot);
    const QString sourceCommon = commonDir(copy.sourceRoot);
    return !copyCommon.isEmpty() && CanonicalPaths::canonicalPath(copyCommon) == CanonicalPaths::canonicalPath(sourceCommon);
}

bool WorkCopies::copyExistsOnBranch(const WorkCopy& copy)
{
    if (!copyExists(copy))
        return false;
    const std::optional<QString> branch = currentBranch(copy.checkoutRoot);
    return branch && !copy.branch.isEmpty() && *branch == copy.branch;
}

void WorkCopies::markCopy(const QString& text, const QString& folder)
{
    const std::optional<QString> dir = gitDir(folder);
    if (!dir)
        return;
    // The agent works in the copy, its git folder included: the mark replaces whatever is at its name.
    (void)HeldFolder::writeFile(*dir + QLatin1Char('/') + kMarkerName, (text + QLatin1Char('\n')).toUtf8(), 0644);
}

std::optional<QString> WorkCopies::copyMarkText(const QString& folder)
{
    const std::optional<QString> dir = gitDir(folder);
    if (!dir)
        return std::nullopt;
    const QString path = *dir + QLatin1Char('/') + kMarkerName;
    // A marker is a few bytes; anything else at that name is not one of ours. The agent
    // writes the copy: what is there is read without blocking, checked on the open file.
    const auto bytes = BoundedFile::read(path, 4096);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes).trimmed();
}

std::optional<QUuid> WorkCopies::readCopyMark(const QString& folder)
{
    const std::optional<QString> text = copyMarkText(folder);
    const QString prefix = QString::fromLatin1(kParkedPrefix);
    if (!text || !text->startsWith(prefix))
        return std::nullopt;
    const QUuid owner = QUuid::fromString(text->mid(prefix.size()));
    if (owner.isNull())
        return std::nullopt;
    return owner;
}

QString WorkCopies::relativePath(const QString& folder, const QString& root)
{
    const QString f = CanonicalPaths::canonicalPath(folder);
    const QString r = CanonicalPaths::canonicalPath(root);
    if (f == r)
        return {};
    const QString prefix = r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
    if (f.startsWith(prefix))
        return f.mid(prefix.size());
    return {};
}

bool WorkCopies::isSafeTarget(const QString& path, const QString& root)
{
    const QString resolvedRoot = CanonicalPaths::resolve(root);
    QString folder = QFileInfo(QDir::cleanPath(path)).absolutePath();
    while (!somethingAt(folder) && folder != QLatin1String("/"))
        folder = QFileInfo(folder).absolutePath();
    const QString resolvedFolder = CanonicalPaths::resolve(folder);
    if (!FilePaths::isInside(resolvedFolder, resolvedRoot, FilePaths::FolderItself::Inside))
        return false;
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    return !S_ISLNK(info.st_mode);
}

QString WorkCopies::headsRef(const QString& branch)
{
    return QStringLiteral("refs/heads/") + branch;
}

bool WorkCopies::somethingAt(const QString& path)
{
    struct stat info {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace orvane
