#include "base/HeldFolder.h"

#include "base/BoundedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// Deeper trees are left standing rather than run the process out of descriptors.
constexpr int kDeepestRemoval = 128;
// A name swapped between kinds while it is removed is looked at again, a few times.
constexpr int kRemovalAttempts = 16;
// Passes over a folder being emptied while someone fills it.
constexpr int kEmptyingPasses = 8;

int openFolderAt(int parent, const QByteArray& name, HeldFolder::Create create)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(parent, name.constData(), flags);
    if (fd < 0 && errno == ENOENT && create == HeldFolder::Create::Yes) {
        if (::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST)
            return -1;
        fd = ::openat(parent, name.constData(), flags);
    }
    return fd;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += done;
        left -= done;
    }
    return true;
}

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool removeAt(int parent, const char* name, int depth);

// Removes everything in the folder open as `fd`, and closes it.
void emptyFolder(int fd, int depth)
{
    const int listed = ::dup(fd);
    DIR* dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        ::close(fd);
        return;
    }
    for (int pass = 0; pass < kEmptyingPasses; ++pass) {
        ::rewinddir(dir);
        bool found = false;
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            found = true;
            removeAt(fd, entry->d_name, depth);
        }
        if (!found)
            break;
    }
    ::closedir(dir);
    ::close(fd);
}

bool removeAt(int parent, const char* name, int depth)
{
    for (int attempt = 0; attempt < kRemovalAttempts; ++attempt) {
        struct stat info{};
        if (::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT;
        if (!S_ISDIR(info.st_mode)) {
            // A link goes as a link: unlinkat never follows one.
            if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT)
                return true;
            if (errno == EISDIR || errno == EPERM)
                continue; // a folder was put under the name meanwhile
            return false;
        }
        if (depth >= kDeepestRemoval)
            return false;
        const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ELOOP || errno == ENOTDIR || errno == ENOENT)
                continue; // swapped for a link or a file: look again
            return false;
        }
        emptyFolder(fd, depth + 1);
        if (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT)
            return true;
        if (errno == ENOTDIR || errno == ENOTEMPTY || errno == EEXIST)
            continue; // something else is under the name now, or it was filled again
        return false;
    }
    return false;
}

// The path's parent folder and its last name.
std::optional<std::pair<HeldFolder, QString>> split(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!HeldFolder::isPlainName(name))
        return std::nullopt;
    auto folder = HeldFolder::open(info.path());
    if (!folder)
        return std::nullopt;
    return std::pair<HeldFolder, QString>{std::move(*folder), name};
}

} // namespace

HeldFolder::~HeldFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

HeldFolder::HeldFolder(HeldFolder&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

bool HeldFolder::isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/'))
           && !name.contains(QChar(u'\0'));
}

std::optional<HeldFolder> HeldFolder::open(const QString& path, Create create)
{
    if (path.isEmpty())
        return std::nullopt;
    const QString clean = QDir::cleanPath(path);
    if (clean == QLatin1String("/")) {
        const int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return fd < 0 ? std::nullopt : std::optional<HeldFolder>(HeldFolder(fd, clean));
    }
    const QFileInfo info(clean);
    if (!isPlainName(info.fileName()))
        return std::nullopt;
    const QString above = info.path();
    if (create == Create::Yes && !QDir().mkpath(above))
        return std::nullopt;
    const int parent = ::open(QFile::encodeName(above).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return std::nullopt;
    const int fd = openFolderAt(parent, QFile::encodeName(info.fileName()), create);
    ::close(parent);
    if (fd < 0)
        return std::nullopt;
    return HeldFolder(fd, clean);
}

std::optional<HeldFolder> HeldFolder::openBelow(const QString& root, const QString& below, Create create)
{
    if (root.isEmpty() || QDir::isAbsolutePath(below))
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    HeldFolder folder(fd, QDir::cleanPath(root));
    for (const QString& part : below.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        auto next = folder.child(part, create);
        if (!next)
            return std::nullopt;
        folder = std::move(*next);
    }
    return folder;
}

std::optional<HeldFolder> HeldFolder::child(const QString& name, Create create) const
{
    if (m_fd < 0 || !isPlainName(name))
        return std::nullopt;
    const int fd = openFolderAt(m_fd, QFile::encodeName(name), create);
    if (fd < 0)
        return std::nullopt;
    return HeldFolder(fd, m_path + QLatin1Char('/') + name);
}

std::optional<QString> HeldFolder::write(const QString& name, const QByteArray& bytes, mode_t mode, Sync sync) const
{
    if (m_fd < 0)
        return QStringLiteral("no folder");
    if (!isPlainName(name))
        return QStringLiteral("not a file name");
    const QByteArray target = QFile::encodeName(name);
    QByteArray aside;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        aside = '.' + target + ".new-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        fd = ::openat(m_fd, aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return lastError();
    }
    if (fd < 0)
        return lastError();
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && (sync == Sync::No || ::fsync(fd) == 0);
    QString reason = ok ? QString() : lastError();
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = lastError();
    }
    if (ok && ::renameat(m_fd, aside.constData(), m_fd, target.constData()) != 0) {
        ok = false;
        reason = lastError();
    }
    if (!ok) {
        ::unlinkat(m_fd, aside.constData(), 0);
        return reason;
    }
    return std::nullopt;
}

std::optional<QByteArray> HeldFolder::read(const QString& name, qint64 maxBytes) const
{
    if (m_fd < 0 || !isPlainName(name))
        return std::nullopt;
    return BoundedFile::readAt(m_fd, QFile::encodeName(name), maxBytes);
}

bool HeldFolder::remove(const QString& name) const
{
    if (m_fd < 0 || !isPlainName(name))
        return false;
    return removeAt(m_fd, QFile::encodeName(name).constData(), 0);
}

HeldFolder::Kind HeldFolder::kind(const QString& name) const
{
    struct stat info{};
    if (m_fd < 0 || !isPlainName(name) || ::fstatat(m_fd, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return Kind::Missing;
    if (S_ISREG(info.st_mode))
        return Kind::File;
    if (S_ISDIR(info.st_mode))
        return Kind::Folder;
    if (S_ISLNK(info.st_mode))
        return Kind::Link;
    return Kind::Other;
}

QString HeldFolder::realPath() const
{
    if (m_fd < 0)
        return {};
    char buffer[PATH_MAX + 1];
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    const ssize_t n = ::readlink(self.constData(), buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    const QString named = QFile::decodeName(QByteArray(buffer, n));
    // A folder removed since it was opened is named "... (deleted)": nowhere to check.
    if (!named.startsWith(QLatin1Char('/')) || named.endsWith(QLatin1String(" (deleted)")))
        return {};
    return named;
}

bool HeldFolder::setMode(mode_t mode) const
{
    return m_fd >= 0 && ::fchmod(m_fd, mode) == 0;
}

std::optional<QString> HeldFolder::writeFile(const QString& path, const QByteArray& bytes, mode_t mode, Sync sync)
{
    auto parts = split(path);
    if (!parts)
        return QStringLiteral("its folder is missing or not a folder");
    return parts->first.write(parts->second, bytes, mode, sync);
}

bool HeldFolder::removePath(const QString& path)
{
    auto parts = split(path);
    if (!parts)
        return !QFileInfo::exists(QFileInfo(path).path());
    return parts->first.remove(parts->second);
}

} // namespace orvane
