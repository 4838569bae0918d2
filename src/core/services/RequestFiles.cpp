#include "core/services/RequestFiles.h"

#include "base/BoundedFile.h"
#include "model/common/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

bool requestFolderIsOurs(const QString& folder)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return RequestFiles::privateFolder(folder, st.st_uid, st.st_mode);
}

} // namespace

bool RequestFiles::privateFolder(const QString& folder, uint owner, uint mode)
{
    if (owner != ::geteuid() || (mode & 0077) != 0) {
        qCWarning(lcState) << "request folder not private to this user, nothing taken:" << folder;
        return false;
    }
    return true;
}

bool RequestFiles::acceptable(const QString& path)
{
    struct stat st {};
    // lstat: a link is refused as such, never followed to a file elsewhere.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        qCWarning(lcState) << "request refused: not a regular file of this user:" << path;
        return false;
    }
    return true;
}

std::optional<QByteArray> RequestFiles::read(const QString& path, qint64 maxBytes)
{
    // Only we can add or swap a file in a private folder of ours, so what was checked is
    // what is read.
    if (!requestFolderIsOurs(QFileInfo(path).absolutePath()) || !acceptable(path))
        return std::nullopt;
    auto bytes = BoundedFile::read(path, maxBytes);
    if (!bytes)
        qCWarning(lcState) << "request not read: unreadable or larger than" << maxBytes << "bytes:" << path;
    return bytes;
}

QStringList RequestFiles::pending(const QString& folder)
{
    QStringList found;
    for (const Entry& entry : entries(folder)) {
        if (entry.acceptable)
            found << entry.path;
    }
    return found;
}

QStringList RequestFiles::names(const QString& folder)
{
    QStringList found;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return found;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            found.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    return found;
}

QList<RequestFiles::Entry> RequestFiles::entries(const QString& folder)
{
    if (!requestFolderIsOurs(folder))
        return {};
    // Links are listed as themselves (a dangling one too), never followed.
    return entries(folder, names(folder));
}

QList<RequestFiles::Entry> RequestFiles::entries(const QString& folder, QStringList found)
{
    // Plain string order, not the locale's; ".json" exactly, "A.JSON" is some other file.
    std::sort(found.begin(), found.end());
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    QList<Entry> entries;
    for (const QString& name : std::as_const(found)) {
        if (!name.endsWith(QLatin1String(".json")) || name == QLatin1String("service.json"))
            continue;
        const QString path = prefix + name;
        struct stat st {};
        const QByteArray reply = QFile::encodeName(path.chopped(5) + QStringLiteral(".done"));
        if (::lstat(reply.constData(), &st) == 0)
            continue;
        entries.append(Entry{path, acceptable(path)});
    }
    return entries;
}

} // namespace orvane
