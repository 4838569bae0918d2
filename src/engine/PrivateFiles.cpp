/*
 * Picks a folder for the user alone and puts new files there by writing under a temporary name and
 * renaming.
 */
#include "engine/PrivateFiles.h"

#include "model/Json.h"
#include "persistence/Persistence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUuid>

#include <sys/stat.h>

namespace orvane {

QString PrivateFiles::folder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative value is ignored, since it would depend on the working directory.
    const QString folder = (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
                               ? runtime + QStringLiteral("/orvane")
                               : Persistence::stateFolder() + QStringLiteral("/tmp");
    QDir().mkpath(folder);
    struct stat info {};
    // Any group or other bit triggers the change: 0755 & 077 is 055, while 0700 gives 0 and is
    // left alone.
    if (::stat(QFile::encodeName(folder).constData(), &info) == 0 && (info.st_mode & 077) != 0)
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

std::expected<QString, QString> PrivateFiles::write(const QString& prefix, const QString& suffix, const QByteArray& bytes)
{
    const QString dir = folder();
    const QString path = dir + QLatin1Char('/') + prefix + json::uuidText(QUuid::createUuid()) + suffix;
    // QTemporaryFile creates its file with mode 0600 before anything is written.
    QTemporaryFile aside(dir + QStringLiteral("/.writing-XXXXXX"));
    if (!aside.open())
        return std::unexpected(aside.errorString());
    // Buffered bytes may fail only at the flush, so it is checked before the rename.
    if (aside.write(bytes) != bytes.size() || !aside.flush())
        return std::unexpected(aside.errorString());
    if (!aside.rename(path))
        return std::unexpected(aside.errorString());
    // Left on until now, so that the failures above remove the partial file; still on, it would
    // delete the finished one.
    aside.setAutoRemove(false);
    return path;
}

} // namespace orvane
