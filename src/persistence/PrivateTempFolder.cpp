#include "persistence/PrivateTempFolder.h"

#include "persistence/Persistence.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

QString PrivateTempFolder::location()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) ? runtime + QStringLiteral("/orvane")
                                                                  : Persistence::stateFolder() + QStringLiteral("/tmp");
}

std::optional<QString> PrivateTempFolder::path()
{
    const QString folder = location();
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return std::nullopt;
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return std::nullopt;
    return folder;
}

} // namespace orvane
