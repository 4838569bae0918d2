#include "testdrive/DrivePaths.h"

#include "base/FilePaths.h"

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
    const QStringList parts = QDir::fromNativeSeparators(path).split(QLatin1Char('/'));
    if (parts.contains(QStringLiteral("..")))
        return std::unexpected(QStringLiteral("a \"..\" in the path"));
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
    const QByteArray local = QFile::encodeName(path);
    // Non-blocking so a planted pipe cannot hold the main thread; no link is followed.
    const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::unexpected(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::unexpected(QStringLiteral("not a regular file"));
    }
    if (::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        return std::unexpected(QString::fromLocal8Bit(std::strerror(error)));
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return std::unexpected(QString::fromLocal8Bit(std::strerror(error)));
        }
        done += n;
    }
    if (::close(fd) != 0)
        return std::unexpected(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

} // namespace orvane
