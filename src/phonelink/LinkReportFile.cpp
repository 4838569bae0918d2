/*
 * Turns a phone's report reference into a file on disk in two steps. The first cuts the text into
 * root and relative path without touching the disk; the second checks the path as text, then
 * resolves links and checks where it really leads.
 */
#include "phonelink/LinkReportFile.h"

#include "base/FilePaths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

namespace orvane {

std::optional<std::pair<QString, QString>> LinkReportFile::split(const QString& reference)
{
    if (!reference.startsWith(QLatin1StringView("rep:")))
        return std::nullopt;
    const qsizetype slash = reference.indexOf(QLatin1Char('/'));
    // "rep:" is four characters, so a slash at 4 means an empty root. "rep:a/b/c.png" splits at
    // the first slash into "rep:a" and "b/c.png".
    if (slash < 0 || slash == 4 || slash + 1 == reference.size())
        return std::nullopt;
    return std::pair{reference.left(slash), reference.mid(slash + 1)};
}

std::optional<QString> LinkReportFile::resolve(const QString& folder, const QString& relative)
{
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || relative.contains(QChar(u'\0')))
        return std::nullopt;
    // By components: "a..b.png" is a fine name, only a whole ".." climbs.
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1StringView(".") || part == QLatin1StringView(".."))
            return std::nullopt;
    }
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return std::nullopt;
    const QString target = QFileInfo(root + QLatin1Char('/') + relative).canonicalFilePath();
    // Both paths are canonical here, so a folder itself reached through a link still compares
    // correctly.
    if (target.isEmpty() || !FilePaths::isInside(target, root, FilePaths::FolderItself::Outside))
        return std::nullopt;
    struct stat info {};
    if (::stat(QFile::encodeName(target).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return target;
}

} // namespace orvane
