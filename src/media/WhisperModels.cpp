/*
 * Finds, picks, moves and checks the speech model folders on disk. choice lists the complete
 * variants of a store and takes the best one for the language, or names a default without a
 * folder, which tells the caller to download. acceptDownload puts a fetched file in place,
 * quarantine hides a folder that did not load, and migrateOldDownloads brings a model over from
 * the former location. No state is kept in memory: each call reads the folders afresh, so a result
 * can be out of date once something else moves a folder.
 */
#include "media/WhisperModels.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orvane::media::WhisperModels {

namespace {

// Status read without following links: a regular file of at least one byte.
bool whisperFilePasses(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode) && st.st_size >= 1;
}

// Hidden names are listed too, so a caller that does not want dot names must skip them itself. A
// missing folder gives an empty list, the same as an empty one.
QStringList whisperListNames(const QString& folder, QDir::Filters filters)
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    // Listing order as the file system gives it.
    return dir.entryList(filters | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
}

const QString& whisperRepositoryRelative()
{
    static const QString relative = QStringLiteral("models/ggerganov/whisper.cpp");
    return relative;
}

} // namespace

// The order is the ranking: choice and migrateOldDownloads both take the first entry they find
// installed. The first entry equals kFirstChoice, so what is downloaded by default is also what is
// preferred afterwards.
const QStringList& preferredVariants()
{
    static const QStringList variants{
        QStringLiteral("openai_whisper-large-v3-v20240930_626MB"),
        QStringLiteral("openai_whisper-large-v3-v20240930_547MB"),
        QStringLiteral("openai_whisper-large-v3-v20240930"),
        QStringLiteral("openai_whisper-large-v3_947MB"),
        QStringLiteral("openai_whisper-large-v3"),
        QStringLiteral("openai_whisper-large-v2_949MB"),
        QStringLiteral("openai_whisper-medium"),
        QStringLiteral("openai_whisper-small"),
    };
    return variants;
}

QString downloadBase()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Orvane/whisper"));
}

QString repositoryFolder(const QString& base)
{
    return QDir(base).filePath(whisperRepositoryRelative());
}

QString oldDownloadBase()
{
    return QDir::home().filePath(QStringLiteral("Documents/huggingface"));
}

// Only the kind of file and a size of at least one byte are looked at, not the content: one byte
// passes, zero bytes do not. A damaged file therefore counts as complete until a load fails and
// quarantine moves its folder.
bool isComplete(const QString& variantFolder)
{
    return whisperFilePasses(QDir(variantFolder).filePath(QString::fromLatin1(kWeightsFile)));
}

QStringList installedVariants(const std::optional<QString>& repository)
{
    const QString folder = repository.value_or(repositoryFolder());
    QStringList kept;
    for (const QString& name : whisperListNames(folder, QDir::AllEntries)) {
        // This is what keeps the folders renamed by quarantine out of every choice, although their
        // weights file is still inside.
        if (name.startsWith(QLatin1Char('.')))
            continue;
        if (isComplete(QDir(folder).filePath(name)))
            kept.append(name);
    }
    return kept;
}

// Goes by the name alone: "openai_whisper-small" is multilingual, while "openai_whisper-small.en"
// and a name starting with "distil" are not. Letter case does not matter.
bool isMultilingual(const QString& variant)
{
    const QString lower = variant.toLower();
    return !(lower.startsWith(QLatin1String("distil")) || lower.contains(QLatin1String("distil-whisper"))
             || lower.contains(QLatin1String(".en")));
}

QStringList candidates(const std::set<QString>& installed, bool english)
{
    QStringList out;
    for (const QString& name : installed)
        if (english || isMultilingual(name))
            out.append(name);
    return out;
}

// Ranked variants come first, then any other installed one, the first by name. With medium and
// small installed and the code "de", medium wins because it stands earlier in the ranking. With
// only "openai_whisper-base.en" installed, "en-GB" gets that one, but "de" gets kFirstChoice
// without a folder.
Choice choice(const QString& languageCode, const std::optional<QString>& repository)
{
    const QString folder = repository.value_or(repositoryFolder());
    const bool english = languageCode.toLower().startsWith(QLatin1String("en"));
    const QStringList listed = installedVariants(folder);
    const std::set<QString> installed(listed.begin(), listed.end());
    for (const QString& variant : preferredVariants())
        if (installed.count(variant) && (english || isMultilingual(variant)))
            return {variant, QDir(folder).filePath(variant)};
    QStringList usable = candidates(installed, english);
    std::sort(usable.begin(), usable.end());
    if (!usable.isEmpty())
        return {usable.first(), QDir(folder).filePath(usable.first())};
    return {QString::fromLatin1(kFirstChoice), std::nullopt};
}

void migrateOldDownloads(const std::optional<QString>& oldBase, const std::optional<QString>& newBase)
{
    const QString from = oldBase.value_or(oldDownloadBase());
    const QString to = newBase.value_or(downloadBase());
    const QString oldRepository = repositoryFolder(from);
    const QString newRepository = repositoryFolder(to);
    // A store that already has a complete model is left alone, so later calls stop here and move
    // nothing more.
    if (!installedVariants(newRepository).isEmpty())
        return;
    QStringList old = installedVariants(oldRepository);
    if (old.isEmpty())
        return;
    QString picked;
    for (const QString& variant : preferredVariants())
        if (old.contains(variant)) {
            picked = variant;
            break;
        }
    if (picked.isEmpty()) {
        std::sort(old.begin(), old.end());
        picked = old.first();
    }
    if (!QDir().mkpath(newRepository))
        return;
    // The rename fails when the new name is already taken, even by an incomplete folder. The
    // tokenizers are then left beside the model they belong to.
    if (!QDir().rename(QDir(oldRepository).filePath(picked), QDir(newRepository).filePath(picked)))
        return;

    const QString oldTokenizers = QDir(from).filePath(QStringLiteral("models/openai"));
    const QString newTokenizers = QDir(to).filePath(QStringLiteral("models/openai"));
    if (!QFileInfo(oldTokenizers).isDir())
        return;
    QDir().mkpath(newTokenizers);
    for (const QString& name : whisperListNames(oldTokenizers, QDir::AllEntries)) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        const QString folder = QDir(oldTokenizers).filePath(name);
        // QDir::System adds what QDir otherwise leaves out on Unix, such as sockets, pipes and
        // broken links, so that they count against the folder below.
        const QStringList entries = whisperListNames(folder, QDir::AllEntries | QDir::System);
        // all_of is true for an empty list, so without this line an empty folder would be moved as
        // if it had passed.
        if (entries.isEmpty())
            continue;
        const bool allPass = std::all_of(entries.begin(), entries.end(), [&](const QString& entry) {
            const QString path = QDir(folder).filePath(entry);
            const QFileInfo info(path);
            // isDir follows links, hence the second test: a real subfolder passes without a look
            // inside, while a link falls through to whisperFilePasses and fails there.
            if (info.isDir() && !info.isSymLink())
                return true;
            return whisperFilePasses(path);
        });
        if (allPass)
            QDir().rename(folder, QDir(newTokenizers).filePath(name));
    }
}

bool quarantine(const QString& variantFolder)
{
    const QFileInfo info(variantFolder);
    if (!info.exists())
        return false;
    // The folder stays in the same parent, as in ".broken-openai_whisper-small-1700000000000". The
    // milliseconds keep the names apart when the same variant fails again after a new download.
    const QString aside = info.dir().filePath(QStringLiteral(".broken-%1-%2")
                                                  .arg(info.fileName())
                                                  .arg(QDateTime::currentMSecsSinceEpoch()));
    return QDir().rename(variantFolder, aside);
}

std::optional<QString> acceptDownload(const QString& fetchedFile, const QString& variantFolder, const WeightsPin& pin)
{
    const auto refuse = [&fetchedFile](const QString& why) -> std::optional<QString> {
        QFile::remove(fetchedFile);
        return why;
    };
    struct stat st {};
    if (::lstat(QFile::encodeName(fetchedFile).constData(), &st) != 0)
        return QStringLiteral("the downloaded model is missing");
    if (!S_ISREG(st.st_mode))
        return refuse(QStringLiteral("the downloaded model is not a regular file"));
    // A default-constructed pin has size 0 and no digest, so it refuses every file instead of
    // letting it through unchecked.
    if (pin.size <= 0 || pin.sha256.isEmpty())
        return refuse(QStringLiteral("no size and digest are known for this model"));
    if (st.st_size != pin.size)
        return refuse(QStringLiteral("the downloaded model has %1 bytes, not %2").arg(st.st_size).arg(pin.size));
    QFile file(fetchedFile);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("could not read the downloaded model: %1").arg(file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The position must match as well: a file that grew or shrank after the lstat above would
    // otherwise be judged by a size it no longer has.
    if (!hash.addData(&file) || file.pos() != pin.size)
        return refuse(QStringLiteral("could not read the downloaded model to its end"));
    file.close();
    // toHex gives lower case, so the pin is lowered too and an upper-case digest still matches.
    if (hash.result().toHex() != pin.sha256.toLower())
        return refuse(QStringLiteral("the downloaded model's digest does not match"));
    if (!QDir().mkpath(variantFolder))
        return refuse(QStringLiteral("could not make the folder %1").arg(variantFolder));
    // The variant folder and the fetched file must lie on the same file system, since rename(2)
    // cannot cross from one to another; it would fail and the fetched file would be deleted.
    const QString weights = QDir(variantFolder).filePath(QString::fromLatin1(kWeightsFile));
    // rename(2) replaces the old file in one step, so a reader sees the old model or the new one.
    if (::rename(QFile::encodeName(fetchedFile).constData(), QFile::encodeName(weights).constData()) != 0)
        return refuse(QStringLiteral("could not move the downloaded model into place: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return std::nullopt;
}

} // namespace orvane::media::WhisperModels
