#include "testdrive/DrivePaths.h"

#include "base/FilePaths.h"
#include "base/WholeFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

std::expected<QString, QString> DrivePaths::inside(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return std::unexpected(QStringLiteral("no path"));
    // A ".." is taken away before anything is resolved, so only where the path ends counts:
    // the file is written at the resolved path, never through the name as given.
    const QString resolved = FilePaths::resolvedExisting(path);
    if (!FilePaths::isInside(resolved, folder, FilePaths::FolderItself::Outside))
        return std::unexpected(QStringLiteral("outside the test drive's folder"));
    // The part that could not be resolved is not there yet; a link in it (one that points
    // nowhere, or somewhere made later) would lead the write elsewhere.
    for (QString part = resolved; part.size() > folder.size(); part = QFileInfo(part).path()) {
        if (QFileInfo(part).isSymLink())
            return std::unexpected(QStringLiteral("a link in the path"));
    }
    return resolved;
}

std::expected<void, QString> DrivePaths::write(const QString& path, const QByteArray& bytes)
{
    // A link, a pipe or a folder in the way is refused, never written through.
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return std::unexpected(QStringLiteral("not a regular file"));
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return std::unexpected(QString::fromLocal8Bit(std::strerror(ENOENT)));
    // Written aside and renamed over: a reader never sees half a picture.
    if (const auto failure = WholeFileWrite::writeFile(path, bytes, WholeFileWrite::Mode::Kept))
        return std::unexpected(failure->text);
    return {};
}

} // namespace orvane
