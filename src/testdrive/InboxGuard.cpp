/*
 * Checks and opens the test drive's files with POSIX calls, as the rules depend on owner, mode
 * bits and links. refusal inspects the inbox and then its folder, giving the first reason found;
 * the other two create or append with flags that will not follow a link in the last part of the
 * path.
 */
#include "testdrive/InboxGuard.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

bool writableByOthers(const struct stat& st)
{
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

} // namespace

std::optional<QString> InboxGuard::refusal(const QString& inbox)
{
    const uid_t me = ::getuid();
    struct stat file {};
    // lstat describes a link itself; stat would describe its target and the link test below could
    // never match.
    if (::lstat(QFile::encodeName(inbox).constData(), &file) != 0)
        return QStringLiteral("the inbox cannot be read");
    if (S_ISLNK(file.st_mode))
        return QStringLiteral("the inbox is a symbolic link");
    if (!S_ISREG(file.st_mode))
        return QStringLiteral("the inbox is not a regular file");
    if (file.st_uid != me)
        return QStringLiteral("the inbox belongs to another user");
    if (writableByOthers(file))
        return QStringLiteral("others may write the inbox");

    struct stat folder {};
    if (::stat(QFile::encodeName(QFileInfo(inbox).absolutePath()).constData(), &folder) != 0)
        return QStringLiteral("the inbox's folder cannot be read");
    const bool sticky = (folder.st_mode & S_ISVTX) != 0;
    // Others could replace the inbox in a folder they can write to, unless it is sticky and ours.
    if (writableByOthers(folder) && !(sticky && folder.st_uid == me))
        return QStringLiteral("others may write the inbox's folder");
    // A root-owned folder passes here if others cannot write to it. A folder of mode 1777 owned by
    // root was already turned down above, while the same mode owned by this user passes.
    if (folder.st_uid != me && folder.st_uid != 0)
        return QStringLiteral("the inbox's folder belongs to another user");
    return std::nullopt;
}

void InboxGuard::createPrivate(const QString& inbox)
{
    // O_EXCL makes the open fail on an existing file, which is left as it is.
    const int fd = ::open(QFile::encodeName(inbox).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

bool InboxGuard::appendPrivate(const QString& path, const QByteArray& bytes)
{
    // O_NONBLOCK keeps the open from hanging on a pipe with no reader. The kind and owner are then
    // checked on the open descriptor, so they describe the very file written to.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
    // A reply file made by an older run with wider rights is narrowed: it holds chat text.
    if (ok && (st.st_mode & 0077) != 0)
        ok = ::fchmod(fd, st.st_mode & 0700) == 0;
    qsizetype done = 0;
    // write may take fewer bytes than asked, so the loop goes on from what is done, and an
    // interrupted call is tried again.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += n;
    }
    ::close(fd);
    return ok;
}

} // namespace orvane
