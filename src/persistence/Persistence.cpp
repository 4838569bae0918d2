#include "persistence/Persistence.h"

#include "model/common/AppChannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane {

namespace {

QString dataHome()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

} // namespace

void Persistence::makePrivateFolder(const QString& path)
{
    // An existing folder is tightened too: one made by an earlier version or by hand may
    // be open to every user, and the files in it hold the user's work.
    if (QFileInfo(path).isDir() || QDir().mkpath(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void Persistence::makePrivateFile(const QString& path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString Persistence::stateFolder()
{
    const QString overridden = qEnvironmentVariable("ORVANE_STATE_DIR");
    QString path;
    if (!overridden.isEmpty())
        path = QDir::cleanPath(overridden);
    else
        path = dataHome() + (AppChannel::isDevChannel() ? QStringLiteral("/Corvathane-Dev") : QStringLiteral("/Corvathane"));
    makePrivateFolder(path);
    return path;
}

QString Persistence::copiesRoot()
{
    const QString overridden = qEnvironmentVariable("ORVANE_COPIES_DIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    // An instance with a state folder of its own has copies of its own: sharing one root,
    // two instances would take each other's fresh copies for orphans and sweep them.
    const QString state = qEnvironmentVariable("ORVANE_STATE_DIR");
    if (!state.isEmpty())
        return QDir::cleanPath(state) + QStringLiteral("/work-copies");
    return dataHome() + (AppChannel::isDevChannel() ? QStringLiteral("/Orvane-Dev") : QStringLiteral("/Orvane"));
}

QString Persistence::attachmentsFolder()
{
    const QString path = stateFolder() + QStringLiteral("/attachments");
    makePrivateFolder(path);
    return path;
}

} // namespace orvane
