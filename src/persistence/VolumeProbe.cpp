/*
 * Tells whether a folder is a mount point and which device a path lies on. Device numbers are
 * compared first, and the mount tables are searched when these do not settle it.
 */
#include "persistence/VolumeProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace orvane {

namespace {

constexpr qint64 kTableLimit = 1 << 20;

// Mount tables write a space, tab, newline and backslash in a path as "\040", "\011",
// "\012" and "\134".
QString unescapedMountPath(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // An escape needs three more characters. "\040" is octal for 32, a blank, so
        // "/mnt/my\040disk" becomes "/mnt/my disk". Anything that is not an octal byte stays as
        // written.
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && code >= 0 && code < 256) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field.at(i));
    }
    return QDir::cleanPath(QFile::decodeName(out));
}

// Whether a table names the folder in the given whitespace-separated field (0-based).
bool tableNames(const QString& table, int field, const QString& folder)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(kTableLimit);
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        // simplified turns runs of blanks and tabs into one blank, so aligned columns split
        // correctly. Unescaping has to wait until after the split, or a blank in a path would cut
        // it in two.
        const QList<QByteArray> fields = trimmed.simplified().split(' ');
        if (fields.size() > field && unescapedMountPath(fields.at(field)) == folder)
            return true;
    }
    return false;
}

// stat follows symbolic links; a path it cannot read gives nothing.
std::optional<dev_t> deviceOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_dev;
}

} // namespace

bool VolumeProbe::isMountPoint(const QString& folder) const
{
    // Tables hold resolved paths, so links are resolved first. The result is empty for a folder
    // that does not exist, and the cleaned absolute path is used then.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString path = canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
    if (path == QLatin1String("/"))
        return true;
    const auto own = deviceOf(path);
    const auto parent = deviceOf(QFileInfo(path).path());
    if (own && parent && *own != *parent)
        return true;
    // A bind mount within one file system has the same device as its parent, and only the table
    // shows it. The fstab lookup also counts a folder whose volume is not mounted now.
    return tableNames(QStringLiteral("/proc/self/mountinfo"), 4, path) || tableNames(QStringLiteral("/etc/fstab"), 1, path);
}

std::optional<quint64> VolumeProbe::device(const QString& path) const
{
    const auto found = deviceOf(path);
    if (!found)
        return std::nullopt;
    return quint64(*found);
}

const VolumeProbe& VolumeProbe::system()
{
    static const VolumeProbe probe;
    return probe;
}

} // namespace orvane
