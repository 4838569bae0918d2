#include "persistence/PathPresence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <sys/stat.h>

namespace orvane {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

struct Ancestor {
    QString path;
    bool isFolder = false;
    QString error; // set when the walk up could not tell
};

// The nearest path above `path` that exists.
Ancestor nearestExisting(const QString& path)
{
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (current != QLatin1String("/")) {
        current = QFileInfo(current).path();
        struct stat info {};
        if (::stat(QFile::encodeName(current).constData(), &info) == 0)
            return {current, S_ISDIR(info.st_mode), {}};
        if (errno != ENOENT && errno != ENOTDIR)
            return {current, false, systemError(errno)};
    }
    return {current, true, {}};
}

// Nothing when the folder cannot be listed.
std::optional<bool> folderIsEmpty(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return std::nullopt;
    bool empty = true;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

} // namespace

PathProbe probePath(const QString& path, const QString& root, const VolumeProbe& volumes)
{
    if (path.isEmpty())
        return {PathPresence::Missing, {}};
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) == 0)
        return {PathPresence::Exists, {}};
    const int error = errno;
    if (error != ENOENT && error != ENOTDIR)
        return {PathPresence::Unknown, systemError(error)};

    // An unmounted volume leaves an empty folder where it was mounted, and everything that
    // was on it reads as "no such file".
    const Ancestor ancestor = nearestExisting(path);
    if (!ancestor.error.isEmpty())
        return {PathPresence::Unknown, ancestor.error};
    if (ancestor.isFolder && volumes.isMountPoint(ancestor.path)) {
        const auto empty = folderIsEmpty(ancestor.path);
        if (!empty)
            return {PathPresence::Unknown, QStringLiteral("cannot list the mount point %1").arg(ancestor.path)};
        if (*empty)
            return {PathPresence::Unknown, QStringLiteral("nothing is mounted at %1").arg(ancestor.path)};
    }
    if (!root.isEmpty()) {
        const auto rootDevice = volumes.device(root);
        const auto ancestorDevice = volumes.device(ancestor.path);
        if (rootDevice && ancestorDevice && *rootDevice != *ancestorDevice)
            return {PathPresence::Unknown, QStringLiteral("%1 lies on another volume than %2").arg(ancestor.path, root)};
    }
    return {PathPresence::Missing, {}};
}

} // namespace orvane
