#include "base/SetAside.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace orvane {

namespace {

constexpr int kTries = 1000;

// Renames without replacing: EEXIST when the new name is taken. Where the file system has no
// such rename, a hard link and the removal of the old name do the same.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    if (::unlink(from.constData()) != 0) {
        const int error = errno;
        ::unlink(to.constData());
        return error;
    }
    return 0;
}

} // namespace

QString corruptName(const QString& path, const QDateTime& now, int n)
{
    const QString base = path + QStringLiteral(".corrupt-") + now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    return n <= 1 ? base : base + QLatin1Char('-') + QString::number(n);
}

std::optional<QString> setAsideCorrupt(const QString& path, const QDateTime& now)
{
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n <= kTries; ++n) {
        const QString candidate = corruptName(path, now, n);
        const int error = renameNoReplace(from, QFile::encodeName(candidate));
        if (error == 0)
            return candidate;
        if (error != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace orvane
