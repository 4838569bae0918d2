#include "core/services/RequestFiles.h"

#include "base/BoundedFile.h"
#include "model/common/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

bool requestFolderIsOurs(const QString& folder)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (st.st_uid != ::geteuid() || (st.st_mode & 0077) != 0) {
        qCWarning(lcState) << "request folder not private to this user, nothing taken:" << folder;
        return false;
    }
    return true;
}

} // namespace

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

QList<RequestFiles::Entry> RequestFiles::entries(const QString& folder)
{
    if (!requestFolderIsOurs(folder))
        return {};
    const QDir dir(folder);
    // Links are listed as themselves (a dangling one too), never followed.
    QStringList names = dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    // Plain string order, not the locale's; ".json" exactly, "A.JSON" is some other file.
    std::sort(names.begin(), names.end());
    QList<Entry> found;
    for (const QString& name : names) {
        if (!name.endsWith(QLatin1String(".json")) || name == QLatin1String("service.json"))
            continue;
        const QString path = dir.filePath(name);
        struct stat st {};
        const QByteArray reply = QFile::encodeName(path.chopped(5) + QStringLiteral(".done"));
        if (::lstat(reply.constData(), &st) == 0)
            continue;
        found.append(Entry{path, acceptable(path)});
    }
    return found;
}

} // namespace orvane
