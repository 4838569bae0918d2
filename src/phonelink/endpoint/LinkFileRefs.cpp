/*
 * Looks the whole reference up among the recorded files first, and only when that misses splits it
 * into a recorded folder and a path inside it.
 */
#include "phonelink/endpoint/LinkFileRefs.h"

#include "phonelink/LinkReportFile.h"

#include <QUrl>

namespace orvane {

std::optional<QString> LinkFileRefs::fileURL(const QString& reference, const QHash<QString, QString>& files)
{
    if (const auto found = files.constFind(reference); found != files.constEnd())
        return *found;
    const auto parts = LinkReportFile::split(reference);
    if (!parts)
        return std::nullopt;
    const auto folder = files.constFind(parts->first);
    if (folder == files.constEnd())
        return std::nullopt;
    // Decoded before it is resolved, so an escaped "%2e%2e" is judged as the ".." it means.
    const QString relative = QUrl::fromPercentEncoding(parts->second.toUtf8());
    return LinkReportFile::resolve(*folder, relative);
}

} // namespace orvane
