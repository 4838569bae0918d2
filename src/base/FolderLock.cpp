#include "base/FolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvane {

namespace {

QString folderLockResolved(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

} // namespace

FolderLock::~FolderLock()
{
    release();
}

FolderLock::Hold FolderLock::take(const QString& folder)
{
    if (folder.isEmpty()) {
        // Never the working folder an empty path would resolve to.
        release();
        m_folder.clear();
        return m_last = Hold::Unlockable;
    }
    QDir().mkpath(folder);
    const QString resolved = folderLockResolved(folder);
    if (held() && resolved == m_folder)
        return m_last = Hold::Held;
    release();
    m_folder = resolved;
    const int fd = ::open(QFile::encodeName(resolved).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return m_last = Hold::Unlockable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return m_last = error == EWOULDBLOCK ? Hold::HeldElsewhere : Hold::Unlockable;
    }
    m_fd = fd;
    return m_last = Hold::Held;
}

void FolderLock::release()
{
    if (m_fd < 0)
        return;
    // Closing the only descriptor of the open file lets the lock go.
    ::close(m_fd);
    m_fd = -1;
}

} // namespace orvane
