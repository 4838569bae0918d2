#include "base/SocketFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// A folder of this user's alone: whoever made the folder first could swap what lies in it.
bool ownPrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info = {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    return (info.st_mode & 077) == 0 || ::chmod(native.constData(), 0700) == 0;
}

} // namespace

bool SocketFolder::fits(const QString& socketPath)
{
    return QFile::encodeName(socketPath).size() <= kMaxPathBytes;
}

std::optional<QString> SocketFolder::shortFor(const QString& preferred, const QString& tail, const QString& name)
{
    if (fits(preferred + tail))
        return preferred;
    const QByteArray hash = QCryptographicHash::hash(preferred.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    const QString folderName = name + u'-' + QString::number(::getuid()) + u'-' + QString::fromLatin1(hash);
    // Never /tmp: a confined agent writes all of it, and could rename a socket away there.
    const std::pair<QString, QString> places[] = {{qEnvironmentVariable("XDG_RUNTIME_DIR"), QString()},
                                                  {QDir::homePath(), QStringLiteral(".")}};
    for (const auto& [parent, lead] : places) {
        if (parent.isEmpty() || !QDir::isAbsolutePath(parent) || QDir::cleanPath(parent) == QStringLiteral("/"))
            continue;
        const QString folder = QDir::cleanPath(parent) + u'/' + lead + folderName;
        if (fits(folder + tail) && ownPrivateFolder(folder))
            return folder;
    }
    return std::nullopt;
}

} // namespace orvane
