#include "engine/files/InstanceNames.h"

#include "base/FilePaths.h"
#include "persistence/CanonicalPaths.h"

#include <QCryptographicHash>
#include <QFile>

#include <unicode/ubrk.h>

#include <QHash>

#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace orvane {

namespace {

QString hashOf(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

// The ends of the user-perceived characters of `text`, as code-unit positions: Unicode's
// extended grapheme clusters by ICU's root rules, the rule the engine's Perl \X follows too.
// Not QTextBoundaryFinder: Qt tailors its cuts for some scripts (Indic syllables, Thai through
// libthai when that is installed), so a folder such as "1" + a Devanagari visarga + "x" would
// be named apart from the engine's name, and differently from machine to machine.
std::vector<qsizetype> characterEnds(const QString& text)
{
    std::vector<qsizetype> ends;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks(
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()), &status),
        &ubrk_close);
    if (U_SUCCESS(status) && breaks) {
        ubrk_first(breaks.get());
        for (int32_t end = ubrk_next(breaks.get()); end != UBRK_DONE; end = ubrk_next(breaks.get()))
            ends.push_back(end);
        return ends;
    }
    // Without ICU's rules every code point stands alone: plain letters are still kept.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ends.push_back(i + 1);
    }
    return ends;
}

} // namespace

QString InstanceNames::folderSlug(const QString& folderPath)
{
    const QString name = FilePaths::lastComponent(folderPath);
    QString slug;
    qsizetype start = 0;
    for (const qsizetype end : characterEnds(name)) {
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
    // Screens ask for the names of the same few hundred folders on every refresh, and each
    // name costs a grapheme walk and a SHA-1: the answer never changes for a path, so it is kept.
    constexpr qsizetype kKeptNames = 8192;
    static std::mutex lock;
    static QHash<QString, QString> kept;
    {
        const std::lock_guard guard(lock);
        if (const auto it = kept.constFind(canonicalPath); it != kept.constEnd())
            return *it;
    }
    QString name = folderSlug(canonicalPath) + QLatin1Char('-') + hashOf(canonicalPath);
    const std::lock_guard guard(lock);
    if (kept.size() >= kKeptNames)
        kept.clear();
    kept.insert(canonicalPath, name);
    return name;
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
