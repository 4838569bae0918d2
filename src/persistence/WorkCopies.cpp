/*
 * Turns repository paths, names and ids into the folder paths, marker texts and lock reasons of
 * work copies. A copy's path starts at root(), takes a cleaned-up repository name from slug() and
 * ends in a separator and part of an id. Except for makeRootFolder(), the functions just build
 * strings, so a returned path is no promise that the folder exists. branchSlug() goes through one
 * shared ICU transliterator, which a mutex guards.
 */
#include "persistence/WorkCopies.h"

#include "base/UserCharacters.h"
#include "persistence/Persistence.h"

#include <QDir>
#include <QFileInfo>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace orvane {

namespace {

bool isSlugLetter(const QString& cluster)
{
    // A letter followed by a separate combining mark, or a character outside the BMP, takes more
    // than one UTF-16 unit and is refused here.
    if (cluster.size() != 1)
        return false;
    // Plain ranges rather than QChar::isLetter(), which would also accept "é" or "я".
    const char16_t c = cluster.at(0).unicode();
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Diacritics and case folded first (so "й" reads as "и"), then Latin letters, then their
// diacritics stripped.
std::optional<QString> foldedLatinText(const QString& text)
{
    // The mutex covers both the creation and the use of the transliterator, so calls from several
    // threads take turns.
    static std::mutex lock;
    static std::unique_ptr<icu::Transliterator> transliterator;
    static bool tried = false;
    std::lock_guard guard(lock);
    // One attempt per process: after a failure, later calls go straight to the null check and
    // return nothing.
    if (!tried) {
        tried = true;
        UErrorCode status = U_ZERO_ERROR;
        transliterator.reset(icu::Transliterator::createInstance(
            "NFD; [:Nonspacing Mark:] Remove; NFC; Lower; Any-Latin; NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD,
            status));
        if (U_FAILURE(status))
            transliterator.reset();
    }
    if (!transliterator)
        return std::nullopt;
    icu::UnicodeString value(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    transliterator->transliterate(value);
    // The length is passed because ICU's buffer need not end in a zero. QString copies the text
    // before value goes away.
    return QString(reinterpret_cast<const QChar*>(value.getBuffer()), value.length());
}

} // namespace

QString WorkCopies::root()
{
    return Persistence::copiesRoot();
}

QString WorkCopies::copiesFolder()
{
    return root() + QStringLiteral("/copies");
}

bool WorkCopies::makeRootFolder(const QString& folder)
{
    Persistence::makePrivateFolder(root());
    Persistence::makePrivateFolder(folder);
    // The answer comes from the disk, so a folder that was there before counts as success.
    return QFileInfo(folder).isDir();
}

QString WorkCopies::buildCacheFolder(const QString& copyFolderName)
{
    return root() + QStringLiteral("/build-cache/") + copyFolderName;
}

QString WorkCopies::copyFolder(const QString& repositoryFolder, const QString& separator, const QUuid& id)
{
    // cleanPath() drops a trailing slash, which would leave the last section empty. "/src/My App/"
    // gives "My App", and a chat id starting with 1A2B3C4D then gives the folder
    // "My-App-1a2b3c4d".
    const QString name = QDir::cleanPath(repositoryFolder).section(QLatin1Char('/'), -1);
    return copiesFolder() + QLatin1Char('/') + slug(name) + separator + id.toString(QUuid::WithoutBraces).left(8).toLower();
}

QString WorkCopies::chatCopyFolder(const QString& repositoryFolder, const QUuid& id)
{
    return copyFolder(repositoryFolder, QString::fromLatin1(kChatSeparator), id);
}

QString WorkCopies::automationCopyFolder(const QString& repositoryFolder, const QUuid& automationID)
{
    return copyFolder(repositoryFolder, QString::fromLatin1(kAutomationSeparator), automationID);
}

QString WorkCopies::keptArtifactsFolder(const QUuid& copyID)
{
    return Persistence::stateFolder() + QStringLiteral("/copies-kept/") + idText(copyID) + QStringLiteral("/artifacts");
}

QString WorkCopies::idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString WorkCopies::liveMark(const QUuid& copyID)
{
    return idText(copyID);
}

QString WorkCopies::parkedMark(const QUuid& ownerID)
{
    // A live mark is the bare id, so the prefix alone tells a parked folder from a live copy.
    return QString::fromLatin1(kParkedPrefix) + idText(ownerID);
}

QString WorkCopies::lockReason(const QUuid& copyID)
{
    return QStringLiteral("Orvane ") + idText(copyID);
}

QString WorkCopies::parkedLockReason(const QUuid& ownerID)
{
    return QStringLiteral("Orvane ") + parkedMark(ownerID);
}

QString WorkCopies::slug(const QString& name)
{
    QString out;
    for (const QString& cluster : UserCharacters::split(name)) {
        // A "-" in the name takes the other branch too and merges with its neighbours: "a - b"
        // becomes "a-b".
        const bool kept = isSlugLetter(cluster) || cluster == QLatin1String("_") || cluster == QLatin1String(".");
        if (kept)
            out.append(cluster);
        else if (!out.endsWith(QLatin1Char('-')))
            out.append(QLatin1Char('-'));
    }
    const auto trimmable = [](QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('.'); };
    // "..My App!.git" is "..My-App-.git" before this step and "My-App-.git" after it. A name of
    // ".." loses everything and becomes "repo".
    while (!out.isEmpty() && trimmable(out.front()))
        out.remove(0, 1);
    while (!out.isEmpty() && trimmable(out.back()))
        out.chop(1);
    if (out.isEmpty())
        return QStringLiteral("repo");
    return out.left(40);
}

QString WorkCopies::branchSlug(const QString& name)
{
    const QString lowered = name.toLower();
    // Without a transliterator the lowered name is used as it is, so its non-ASCII letters turn
    // into "-" below.
    const QString folded = foldedLatinText(name).value_or(lowered);
    QString out;
    for (const QString& cluster : UserCharacters::split(folded)) {
        // Unlike in slug(), "_" and "." are separators here: "__Fix #42__" becomes "fix-42".
        if (isSlugLetter(cluster))
            out.append(cluster.toLower());
        else if (!out.isEmpty() && !out.endsWith(QLatin1Char('-')))
            out.append(QLatin1Char('-'));
    }
    while (out.endsWith(QLatin1Char('-')))
        out.chop(1);
    if (out.isEmpty())
        return QStringLiteral("run");
    out = out.left(32);
    while (out.startsWith(QLatin1Char('-')))
        out.remove(0, 1);
    // The cut can land just behind a separator: with 31 letters, a "-" and more text, the "-" is
    // the 32nd character and goes.
    while (out.endsWith(QLatin1Char('-')))
        out.chop(1);
    return out;
}

} // namespace orvane
