#include "share/ShareLink.h"

#include <QRegularExpression>

namespace orvane {

namespace {

// `root` with `entry` appended as a path component: one separator between them, none at
// the end.
QString fullPath(const QString& root, const QString& entry)
{
    QString path = entry.isEmpty() ? root : root + QLatin1Char('/') + entry;
    static const QRegularExpression repeated(QStringLiteral("/{2,}"));
    path.replace(repeated, QStringLiteral("/"));
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString ShareLink::displayPath() const
{
    const QString full = fullPath(root, entry);
    // The separator is part of the test: /a/app is no prefix of /a/application.
    if (project && full.startsWith(*project + QLatin1Char('/'))) {
        const QString name = project->section(QLatin1Char('/'), -1);
        return name + QLatin1Char('/') + full.mid(project->size() + 1);
    }
    return full;
}

} // namespace orvane
