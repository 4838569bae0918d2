/*
 * Creates owner-only folders and replaces files in one step, so that a write that fails before the
 * rename leaves the old file as it was.
 */
#include "phonelink/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

bool PrivateFile::makeFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return true;
}

bool PrivateFile::write(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    makeFolder(info.absolutePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    // The new file lies beside the target because rename can replace atomically only within one
    // file system.
    const QByteArray aside = target + ".new-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const int fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    bool ok = true;
    while (left > 0) {
        // A call may take fewer bytes than asked, so pointer and count advance by what was taken.
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        data += done;
        left -= done;
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is released even after a failed
    // write or flush.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(aside.constData(), target.constData()) != 0) {
        ::unlink(aside.constData());
        return false;
    }
    return true;
}

} // namespace orvane
