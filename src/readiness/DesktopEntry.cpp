/*
 * Scans a launcher line by line, tracking whether the current group is [Desktop Entry], and stops
 * at the first Name there, even a blank one.
 */
#include "readiness/DesktopEntry.h"

#include <QList>

namespace orvane {

std::optional<QString> DesktopEntry::name(const QByteArray& contents)
{
    bool inEntry = false;
    for (const QByteArray& raw : contents.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype equals = line.indexOf('=');
        // The whole key must match, so "Name[de]" is passed over.
        if (equals < 0 || line.left(equals).trimmed() != "Name")
            continue;
        const QString value = QString::fromUtf8(line.mid(equals + 1)).trimmed();
        return value.isEmpty() ? std::nullopt : std::optional(value);
    }
    return std::nullopt;
}

} // namespace orvane
