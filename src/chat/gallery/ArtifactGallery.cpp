/*
 * Walks a run's results folder into a sorted, capped list of relative paths, then turns that list
 * into one gallery block for the images and a file block for each remaining file. The frames come
 * from the same capped list, so an image the manifest names is shown only if the walk kept it. The
 * summary is worked out from finished blocks alone and does not touch the disk. No state is kept
 * between calls, so each call sees the folder as it is at that moment.
 */
#include "chat/gallery/ArtifactGallery.h"

#include "model/chat/ArtifactRef.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <limits>

namespace orvane {

namespace {

// UTF-16 units sort like code points once the surrogates are moved above the rest of the
// basic plane.
char16_t galleryCodePointRank(char16_t unit)
{
    // 0xE000 to 0xFFFF drop to 0xD800 to 0xF7FF, which leaves the top of the range free for
    // surrogates. Thus U+FF5E ranks 0xF75E, below the lead surrogate 0xD83D at 0xF83D.
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    if (unit >= 0xD800)
        return char16_t(unit + 0x2000);
    return unit;
}

// Tested before the walk knows whether the name is a file or a folder, so a folder with such a
// name is left out with everything in it.
bool gallerySkippedName(const QString& name)
{
    return name.startsWith(QLatin1Char('.')) || name == QLatin1String("report.html") || name == QLatin1String("report.json")
        || name == QLatin1String("__pycache__");
}

// Asked only about files: a folder named "x.tmp" is still walked.
bool gallerySkippedFile(const QString& name)
{
    return name.endsWith(QLatin1String(".DS_Store")) || name.endsWith(QLatin1String(".tmp"))
        || name.endsWith(QLatin1String(".part"));
}

// `depth` counts the levels left, this one included. Starting from 4, "a/b/c/x.png" is found,
// while "a/b/c/d/x.png" is not, because the call for d arrives with 0. Since links to folders are
// followed, this count is also what ends a loop of links.
void galleryCollect(const QString& folder, int depth, const QString& prefix, QStringList& files)
{
    if (depth <= 0)
        return;
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::NoSort);
    // The order decides which files survive the cut in artifactFiles, so it must not depend on how
    // the file system lists them.
    std::sort(names.begin(), names.end(), &ArtifactGallery::codePointLess);
    for (const QString& name : names) {
        if (gallerySkippedName(name))
            continue;
        const QString relative = prefix.isEmpty() ? name : prefix + QLatin1Char('/') + name;
        const QString path = folder + QLatin1Char('/') + name;
        const QFileInfo info(path);
        // False for a link whose target is gone, or an entry deleted since the listing.
        if (!info.exists())
            continue;
        if (info.isDir()) {
            galleryCollect(path, depth - 1, relative, files);
            continue;
        }
        if (gallerySkippedFile(name))
            continue;
        files.append(relative);
    }
}

QString galleryLastComponent(const QString& relativePath)
{
    // Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole name is returned.
    return relativePath.mid(relativePath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString galleryCounted(const char* key, qsizetype count, const QLocale& locale)
{
    QLocale numbers = locale;
    // Prints 1234 as "1234", with no separator in any locale.
    numbers.setNumberOptions(numbers.numberOptions() | QLocale::OmitGroupSeparator);
    // The count picks the plural form of the translation; the English key has one form.
    const int n = int(std::min<qsizetype>(count, std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", key, nullptr, n), {numbers.toString(qint64(count))});
}

} // namespace

bool ArtifactGallery::codePointLess(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        // Ranking maps different units to different values, so the first difference settles the
        // order and std::sort gets the strict ordering it needs.
        if (x != y)
            return galleryCodePointRank(x) < galleryCodePointRank(y);
    }
    // One text is the start of the other, or they are equal: "a" sorts before "a.png", and equal
    // texts give false.
    return a.size() < b.size();
}

QString ArtifactGallery::framesText(qsizetype count, const QLocale& locale)
{
    return galleryCounted(QT_TRANSLATE_NOOP("orvane", "%lld frames"), count, locale);
}

QString ArtifactGallery::filesText(qsizetype count, const QLocale& locale)
{
    return galleryCounted(QT_TRANSLATE_NOOP("orvane", "%lld files"), count, locale);
}

QStringList ArtifactGallery::artifactFiles(const QString& folder)
{
    QStringList files;
    galleryCollect(folder, kDepth, QString(), files);
    // Only ever shortens: resizing a smaller list would pad it with empty paths. The limit covers
    // all kinds together, so images late in the walk can be cut too.
    if (files.size() > kFileLimit)
        files.resize(kFileLimit);
    return files;
}

QStringList ArtifactGallery::manifestImagePaths(const std::optional<ReportManifest>& manifest)
{
    QStringList paths;
    if (!manifest || !manifest->items)
        return paths;
    for (const ReportManifest::Item& item : *manifest->items) {
        if (item.before)
            paths.append(*item.before);
        if (item.after)
            paths.append(*item.after);
    }
    return paths;
}

QStringList ArtifactGallery::orderedFrames(const QStringList& files, const std::optional<ReportManifest>& manifest)
{
    QStringList images;
    for (const QString& file : files) {
        if (ArtifactRef::kindForPath(file) == ArtifactRef::Kind::Image)
            images.append(file);
    }
    QStringList ordered;
    const QStringList named = manifestImagePaths(manifest);
    for (const QString& path : named) {
        // Paths are compared as exact text, and a manifest path not among the images is dropped.
        // With a.png, b.png and c.png on disk and an item of before c.png, after a.png, the result
        // is c, a, b.
        if (images.contains(path))
            ordered.append(path);
    }
    QStringList rest;
    for (const QString& image : images) {
        if (!named.contains(image))
            rest.append(image);
    }
    // Whole paths sort differently from the walk: it gives "a/x.png" before "a.png", as "a" is the
    // shorter name, but here "." comes before "/" and "a.png" leads.
    std::sort(rest.begin(), rest.end(), &ArtifactGallery::codePointLess);
    return ordered + rest;
}

QString ArtifactGallery::galleryCaption(const std::optional<ReportManifest>& manifest, qsizetype frames,
                                        const QLocale& locale)
{
    // Decided by the manifest alone, even if none of its images is in the folder.
    if (manifest && manifest->format == ReportManifest::Format::Photos && manifest->items && !manifest->items->empty())
        return uiText("Before and after");
    return framesText(frames, locale);
}

std::vector<ConversationBlock> ArtifactGallery::artifactGallery(const QString& runID, const QString& folder,
                                                                const std::optional<ReportManifest>& manifest,
                                                                const QLocale& locale)
{
    std::vector<ConversationBlock> blocks;
    const QStringList files = artifactFiles(folder);
    if (files.isEmpty())
        return blocks;

    const QStringList frames = orderedFrames(files, manifest);
    if (!frames.isEmpty()) {
        ConversationBlock gallery;
        gallery.id = QStringLiteral("gallery");
        gallery.kind = ConversationBlock::Kind::Gallery;
        gallery.text = galleryCaption(manifest, frames.size(), locale);
        for (const QString& frame : frames) {
            ArtifactRef ref;
            ref.runID = runID;
            ref.relativePath = frame;
            ref.displayName = galleryLastComponent(frame);
            ref.kind = ArtifactRef::Kind::Image;
            gallery.artifacts.push_back(std::move(ref));
        }
        blocks.push_back(std::move(gallery));
    }

    // Blocks appear in this order of kinds. Images are absent because the gallery holds them; a
    // file of any other kind not listed here would get no block.
    constexpr std::array fileKinds{ArtifactRef::Kind::Video, ArtifactRef::Kind::Archive, ArtifactRef::Kind::Document,
                                   ArtifactRef::Kind::Code,  ArtifactRef::Kind::Log,     ArtifactRef::Kind::Other};
    for (const ArtifactRef::Kind kind : fileKinds) {
        QStringList ofKind;
        for (const QString& file : files) {
            if (ArtifactRef::kindForPath(file) == kind)
                ofKind.append(file);
        }
        std::sort(ofKind.begin(), ofKind.end(), &ArtifactGallery::codePointLess);
        for (const QString& file : ofKind) {
            ConversationBlock block;
            block.id = file;
            block.kind = ConversationBlock::Kind::File;
            ArtifactRef ref;
            ref.runID = runID;
            ref.relativePath = file;
            ref.displayName = galleryLastComponent(file);
            const QFileInfo info(folder + QLatin1Char('/') + file);
            // A file that vanished after the walk still gets its block, just without a size set.
            if (info.exists())
                ref.byteSize = info.size();
            ref.kind = kind;
            block.artifacts.push_back(std::move(ref));
            blocks.push_back(std::move(block));
        }
    }
    return blocks;
}

std::optional<QString> ArtifactGallery::artifactSummary(const std::vector<ConversationBlock>& blocks, const QLocale& locale)
{
    qsizetype frames = 0;
    const auto gallery = std::find_if(blocks.begin(), blocks.end(),
                                      [](const ConversationBlock& b) { return b.kind == ConversationBlock::Kind::Gallery; });
    // Counts gallery entries, so an image the manifest names twice counts twice. Three entries and
    // two file blocks read "3 frames, 2 files" in English.
    if (gallery != blocks.end())
        frames = qsizetype(gallery->artifacts.size());
    const qsizetype files = std::count_if(blocks.begin(), blocks.end(),
                                          [](const ConversationBlock& b) { return b.kind == ConversationBlock::Kind::File; });
    QStringList parts;
    if (frames > 0)
        parts.append(framesText(frames, locale));
    if (files > 0)
        parts.append(filesText(files, locale));
    if (parts.isEmpty())
        return std::nullopt;
    return uiText("What the work produced: %@", {parts.join(QStringLiteral(", "))});
}

} // namespace orvane
