#include "base/BoundedFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// O_NONBLOCK keeps a pipe planted under the name from blocking the open; the type check after
// it turns the pipe away. An empty path or a negative bound opens nothing.
int openRegularAt(int folder, const QByteArray& native, qint64 maxBytes, struct stat& info)
{
    if (native.isEmpty() || maxBytes < 0)
        return -1;
    const int fd = ::openat(folder, native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int openRegularPath(const QString& path, qint64 maxBytes, struct stat& info)
{
    return openRegularAt(AT_FDCWD, QFile::encodeName(path), maxBytes, info);
}

enum class PastTheBound { Refuse, Cut };

// Reads `fd` to its end and closes it. More than `maxBytes` gives nothing, or the first
// `maxBytes`, as `past` says.
std::optional<QByteArray> readToEnd(int fd, qint64 maxBytes, qsizetype expected, PastTheBound past)
{
    QByteArray out;
    out.reserve(std::min<qsizetype>(expected, qsizetype(maxBytes)));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        out.append(buffer, n);
        if (out.size() > maxBytes) {
            ::close(fd);
            if (past == PastTheBound::Refuse)
                return std::nullopt;
            out.truncate(qsizetype(maxBytes));
            return out;
        }
    }
    ::close(fd);
    return out;
}

} // namespace

std::optional<QByteArray> BoundedFile::readKernelFile(const QString& path, qint64 maxBytes)
{
    if (path.isEmpty() || maxBytes < 0)
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    return readToEnd(fd, maxBytes, 0, PastTheBound::Cut);
}

std::optional<QByteArray> BoundedFile::read(const QString& path, qint64 maxBytes)
{
    struct stat info{};
    const int fd = openRegularPath(path, maxBytes, info);
    if (fd < 0)
        return std::nullopt;
    if (info.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    return readToEnd(fd, maxBytes, qsizetype(info.st_size), PastTheBound::Refuse);
}

std::optional<QByteArray> BoundedFile::readAt(int folder, const QByteArray& name, qint64 maxBytes)
{
    struct stat info{};
    const int fd = folder < 0 ? -1 : openRegularAt(folder, name, maxBytes, info);
    if (fd < 0)
        return std::nullopt;
    if (info.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    return readToEnd(fd, maxBytes, qsizetype(info.st_size), PastTheBound::Refuse);
}

bool BoundedFile::openRegular(QFile& file, const QString& path)
{
    struct stat info{};
    const int fd = openRegularPath(path, 0, info);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<QByteArray> BoundedFile::readTail(const QString& path, qint64 maxBytes)
{
    struct stat info{};
    const int fd = openRegularPath(path, maxBytes, info);
    if (fd < 0)
        return std::nullopt;
    const off_t start = info.st_size > maxBytes ? off_t(info.st_size - maxBytes) : 0;
    if (start > 0 && ::lseek(fd, start, SEEK_SET) != start) {
        ::close(fd);
        return std::nullopt;
    }
    // Read up to the bound: a file that grows meanwhile is cut there.
    return readToEnd(fd, maxBytes, qsizetype(info.st_size - start), PastTheBound::Cut);
}

std::optional<QByteArray> BoundedFile::readHead(const QString& path, qint64 maxBytes)
{
    struct stat info{};
    const int fd = openRegularPath(path, maxBytes, info);
    if (fd < 0)
        return std::nullopt;
    return readToEnd(fd, maxBytes, qsizetype(std::min<qint64>(info.st_size, maxBytes)), PastTheBound::Cut);
}

} // namespace orvane
