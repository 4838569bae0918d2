#include "engine/files/InstanceNames.h"

#include "persistence/CanonicalPaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTextBoundaryFinder>

#include <climits>
#include <cstdlib>

namespace orvane {

namespace {

QString hashOf(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

QString lastComponent(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? p : p.mid(slash + 1);
}

} // namespace

QString InstanceNames::folderSlug(const QString& folderPath)
{
    const QString name = lastComponent(folderPath);
    QString slug;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, name);
    qsizetype start = 0;
    while (start < name.size()) {
        qsizetype end = clusters.toNextBoundary();
        if (end <= start)
            end = name.size();
        const QStringView cluster = QStringView(name).mid(start, end - start);
        const bool kept = cluster.size() == 1 && cluster.at(0).unicode() < 128 && cluster.at(0).isLetterOrNumber();
        if (kept)
            slug.append(cluster.at(0));
        else if (!slug.endsWith(QLatin1Char('-')))
            slug.append(QLatin1Char('-'));
        start = end;
    }
    while (slug.startsWith(QLatin1Char('-')))
        slug.remove(0, 1);
    while (slug.endsWith(QLatin1Char('-')))
        slug.chop(1);
    return slug.isEmpty() ? QStringLiteral("proj") : slug;
}

QString InstanceNames::instanceNameOfCanonical(const QString& canonicalPath)
{
    return folderSlug(canonicalPath) + QLatin1Char('-') + hashOf(canonicalPath);
}

QString InstanceNames::instanceName(const QString& folderPath)
{
    return instanceNameOfCanonical(CanonicalPaths::canonicalPath(folderPath));
}

QString InstanceNames::folderKey(const QString& folderPath)
{
    QString path = folderPath;
    char buffer[PATH_MAX];
    if (::realpath(QFile::encodeName(folderPath).constData(), buffer))
        path = QFile::decodeName(buffer);
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return folderSlug(path) + QLatin1Char('-') + hashOf(path);
}

} // namespace orvane
