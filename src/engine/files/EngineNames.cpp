/*
 * Decides by character and pattern tests alone whether a name, a repository address or a subfolder
 * is acceptable; neither the disk nor the network is asked. The address check tries its forms in a
 * fixed order, and its last form applies the name check to each part.
 */
#include "engine/files/EngineNames.h"

#include "engine/files/SupervisorPaths.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace orvane {

bool EngineNames::isSafeName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.startsWith(QLatin1Char('-')))
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '_' || u == '-';
    });
}

bool EngineNames::isFetchableSource(const QString& source)
{
    if (source.isEmpty() || source.startsWith(QLatin1Char('-')) || source.contains(QLatin1String("::")))
        return false;
    for (const QChar c : source) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSpace())
            return false;
    }
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    if (const auto m = scheme.match(source); m.hasMatch()) {
        const QString name = m.captured(1).toLower();
        return name == QLatin1String("https") || name == QLatin1String("ssh");
    }
    // The character after the colon may not be "/" or "-": "git@host:owner/repo" passes, while
    // "git@host:/srv/repo" falls through to the colon test and is refused.
    static const QRegularExpression scp(QStringLiteral("^[A-Za-z0-9._-]+@[A-Za-z0-9.-]+:[^/-]"));
    if (scp.match(source).hasMatch())
        return true;
    // Anything else with a colon names a scheme or a transport ("file:", "ext:").
    if (source.contains(QLatin1Char(':')))
        return false;
    // "owner/repo" or "github.com/owner/repo": plain parts only, so it can never name a local
    // folder by "/", "." or "..".
    const QStringList parts = source.split(QLatin1Char('/'));
    // A single word such as "repo" is refused here. "/srv/repo" has an empty first part, which
    // isSafeName turns down.
    if (parts.size() < 2)
        return false;
    return std::all_of(parts.begin(), parts.end(), [](const QString& part) {
        return !part.startsWith(QLatin1Char('.')) && isSafeName(part);
    });
}

bool EngineNames::isSafeSubfolder(const QString& folder)
{
    if (folder.isEmpty() || folder.startsWith(QLatin1Char('/')) || folder.startsWith(QLatin1Char('-')))
        return false;
    // Empty parts are skipped, so "a//b" and "a/" are accepted. Only a whole part of "." or ".."
    // is refused; "..a" is an ordinary name.
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    for (const QChar c : folder) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

} // namespace orvane
