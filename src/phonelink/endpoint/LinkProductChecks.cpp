/*
 * Vets product names and folders from the phone. A folder is reduced to its canonical path first,
 * and the tests for home, hidden and private folders then compare text on that path, which is also
 * the one returned.
 */
#include "phonelink/endpoint/LinkProductChecks.h"

#include <QDir>
#include <QFileInfo>

namespace orvane {
namespace {

QString resolvedPathOf(const QString& path)
{
    // A path that does not exist gives an empty string here, which the callers test for.
    return QFileInfo(QDir::cleanPath(path)).canonicalFilePath();
}

bool insideOrEqual(const QString& path, const QString& folder)
{
    // The added slash keeps "/home/u/work2" from counting as inside "/home/u/work". Without the
    // empty test, an empty folder would match every absolute path.
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

QString foldedName(const QString& text)
{
    // Decomposing splits "Ä" into "A" and a combining mark; the loop drops the mark and case
    // folding then gives "a".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            kept.append(c);
    }
    return kept.toCaseFolded();
}

} // namespace

std::optional<QString> LinkProductChecks::name(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > kNameLimit)
        return std::nullopt;
    return trimmed;
}

std::optional<QString> LinkProductChecks::homeFolderPath(const QString& path, const QString& home,
                                                         const QStringList& privateFolders)
{
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QString resolvedHome = resolvedPathOf(home);
    const QString resolved = resolvedPathOf(path);
    if (resolvedHome.isEmpty() || resolved.isEmpty() || !QFileInfo(resolved).isDir())
        return std::nullopt;
    // The home itself fails here too, since its resolved path has no slash after it.
    if (!resolved.startsWith(resolvedHome + QLatin1Char('/')))
        return std::nullopt;
    const QString inside = resolved.mid(resolvedHome.size() + 1);
    for (const QString& part : inside.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part.startsWith(QLatin1Char('.')))
            return std::nullopt;
    }
    for (const QString& folder : privateFolders) {
        const QString resolvedFolder = resolvedPathOf(folder);
        // A private folder that does not exist has no canonical path, so its cleaned spelling is
        // compared instead.
        if (insideOrEqual(resolved, resolvedFolder.isEmpty() ? QDir::cleanPath(folder) : resolvedFolder))
            return std::nullopt;
    }
    return resolved;
}

bool LinkProductChecks::sameName(const QString& a, const QString& b)
{
    return foldedName(a) == foldedName(b);
}

} // namespace orvane
