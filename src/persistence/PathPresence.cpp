#include "persistence/PathPresence.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace orvane {

PathProbe probePath(const QString& path)
{
    if (path.isEmpty())
        return {PathPresence::Missing, {}};
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) == 0)
        return {PathPresence::Exists, {}};
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR)
        return {PathPresence::Missing, {}};
    return {PathPresence::Unknown, QString::fromLocal8Bit(std::strerror(error))};
}

} // namespace orvane
