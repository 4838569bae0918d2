#include "workcopies/CarriedFiles.h"

#include "base/BoundedFile.h"
#include "base/HeldFolder.h"
#include "persistence/WorkCopies.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
#include <optional>

#include <sys/stat.h>

namespace orvane {

namespace {

constexpr std::array kBuildFolders = {
    "build", "DerivedData", ".build", "node_modules", "Pods",     ".gradle",   "dist",       "out",           "target",
    ".next", ".turbo",      "__pycache__", ".swiftpm", "xcuserdata", ".venv",   "venv",       ".pytest_cache", ".mypy_cache",
    "coverage", ".parcel-cache", ".cache", "artifacts", ".kotlin", ".idea", ".dart_tool",
};

constexpr std::array kLocalFileNames = {
    "local.properties", "secrets.properties", "keystore.properties", "gradle.properties",   ".env",
    ".npmrc",           "GoogleService-Info.plist", "google-services.json", "Secrets.plist",
};

template <std::size_t N>
bool isOneOf(const QString& name, const std::array<const char*, N>& names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == QLatin1String(n); });
}

// The path's own attributes, a link not followed: its size when it is a regular file.
std::optional<qint64> regularFileSize(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<qint64>(info.st_size);
}

bool leavesTheFolder(const QString& relative)
{
    return relative.contains(QLatin1String("..")) || relative.startsWith(QLatin1Char('/'));
}

QString carriedMarkerPath(const QString& gitFolder)
{
    return gitFolder + QLatin1Char('/') + QString::fromLatin1(WorkCopies::kCarriedMarker);
}

QStringList includedFiles(const QString& folder)
{
    return WorkCopies::splitOnNul(WorkCopies::git({QStringLiteral("ls-files"), QStringLiteral("--others"),
                                                   QStringLiteral("--ignored"),
                                                   QStringLiteral("--exclude-from=.worktreeinclude"), QStringLiteral("-z")},
                                                  folder, WorkCopies::GitTime::Query)
                                      .stdout);
}

} // namespace

QStringList WorkCopies::worktreeIncludeFiles(const QString& folder)
{
    if (!QFileInfo::exists(folder + QStringLiteral("/.worktreeinclude")))
        return {};
    return includedFiles(folder);
}

QStringList WorkCopies::copyLocalFiles(const QString& source, const QString& destination, const QStringList& chosen)
{
    QStringList list = worktreeIncludeFiles(source);
    for (const QString& path : chosen) {
        if (!path.isEmpty() && !list.contains(path))
            list.append(path);
    }
    // A path leading out is never carried, and git would stop at it without judging the rest.
    list.removeIf(leavesTheFolder);
    if (list.isEmpty())
        return {};

    // The list goes on standard input: as arguments a long one passes the system's limit.
    QByteArray input;
    for (const QString& path : list)
        input.append(path.toUtf8()).append('\0');
    const QStringList ignoredList = splitOnNul(
        git({QStringLiteral("check-ignore"), QStringLiteral("-z"), QStringLiteral("--stdin")}, source, GitTime::Query, input)
            .stdout);
    const QSet<QString> ignored(ignoredList.begin(), ignoredList.end());

    QStringList carried;
    qint64 total = 0;
    for (const QString& path : list) {
        if (!ignored.contains(path) || leavesTheFolder(path))
            continue;
        const std::optional<qint64> size = regularFileSize(source + QLatin1Char('/') + path);
        if (!size || total + *size > kCarryBudget)
            continue;
        const QString target = destination + QLatin1Char('/') + path;
        if (!isSafeTarget(target, destination))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (somethingAt(target)) {
            if (!regularFileSize(target))
                continue;
            QFile::remove(target);
        }
        if (!QFile::copy(source + QLatin1Char('/') + path, target))
            continue;
        carried.append(path);
        total += *size;
    }
    return carried;
}

void WorkCopies::markCarriedFiles(const QStringList& files, const QString& copyFolder)
{
    const std::optional<QString> dir = gitDir(copyFolder);
    if (!dir)
        return;
    const QString marker = carriedMarkerPath(*dir);
    // The agent works in the copy, its git folder included: nothing there is written through a link.
    if (files.isEmpty()) {
        HeldFolder::removePath(marker);
        return;
    }
    (void)HeldFolder::writeFile(marker, files.join(QChar(u'\0')).toUtf8(), 0644);
}

void WorkCopies::removeCarriedFiles(const QString& copyFolder)
{
    const std::optional<QString> dir = gitDir(copyFolder);
    if (!dir)
        return;
    const QString marker = carriedMarkerPath(*dir);
    QString text;
    // The agent writes the copy: the marker is read without blocking, checked on the open file.
    if (const auto bytes = BoundedFile::readHead(marker, 16 * 1024 * 1024))
        text = QString::fromUtf8(*bytes);
    for (const QString& entry : splitOnNul(text)) {
        if (leavesTheFolder(entry))
            continue;
        const QString path = copyFolder + QLatin1Char('/') + entry;
        if (!isSafeTarget(path, copyFolder))
            continue;
        // Removed relative to its folder, reached from the copy with no link followed: a
        // folder of the list the agent turned into a link leads nowhere outside the copy.
        const qsizetype slash = entry.lastIndexOf(QLatin1Char('/'));
        const auto folder = HeldFolder::openBelow(copyFolder, slash < 0 ? QString() : entry.left(slash));
        const QString name = entry.mid(slash + 1);
        if (folder && folder->kind(name) == HeldFolder::Kind::File)
            folder->remove(name);
    }
    HeldFolder::removePath(marker);
}

QStringList WorkCopies::localFileCandidates(const QString& folder)
{
    const std::optional<QString> top = topLevel(folder);
    if (!top)
        return {};
    const CommandResult listing =
        git({QStringLiteral("ls-files"), QStringLiteral("--others"), QStringLiteral("--ignored"),
             QStringLiteral("--exclude-standard"), QStringLiteral("--directory"), QStringLiteral("-z")},
            *top, GitTime::Query);
    if (!succeeded(listing))
        return {};
    const QStringList includedList = worktreeIncludeFiles(*top);
    const QSet<QString> included(includedList.begin(), includedList.end());
    QStringList offered;
    for (const QString& entry : splitOnNul(listing.stdout)) {
        if (entry.endsWith(QLatin1Char('/')))
            continue;
        const QStringList parts = entry.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.size() > kCandidateDepth || included.contains(entry))
            continue;
        const QString last = parts.isEmpty() ? entry : parts.last();
        const bool envVariant = last.startsWith(QLatin1String(".env.")) && !last.endsWith(QLatin1String(".example"))
            && !last.endsWith(QLatin1String(".sample"));
        if (!isOneOf(last, kLocalFileNames) && !envVariant && !last.endsWith(QLatin1String(".xcconfig")))
            continue;
        if (skipsCarriedPath(entry, {}))
            continue;
        const std::optional<qint64> size = regularFileSize(*top + QLatin1Char('/') + entry);
        if (!size || *size > kCandidateSizeLimit)
            continue;
        offered.append(entry);
    }
    std::sort(offered.begin(), offered.end());
    return offered;
}

bool WorkCopies::skipsCarriedPath(const QString& path, const QStringList& carried)
{
    QString p = path;
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (carried.contains(p))
        return true;
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString first = parts.isEmpty() ? p : parts.first();
    const QString last = parts.isEmpty() ? p : parts.last();
    if (isOneOf(first, kBuildFolders) || isOneOf(last, kBuildFolders))
        return true;
    if (first.startsWith(QLatin1String("build")))
        return true;
    if (last.startsWith(QLatin1String("build_")) || last == QLatin1String(".DS_Store") || last.endsWith(QLatin1String(".log"))
        || last.endsWith(QLatin1String(".xcuserstate")))
        return true;
    return p.contains(QLatin1String("/xcuserdata/")) || p.contains(QLatin1String("/build/"))
        || p.contains(QLatin1String("/.gradle/"));
}

} // namespace orvane
