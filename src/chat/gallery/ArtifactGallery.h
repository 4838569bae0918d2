#pragma once

#include "model/chat/ConversationBlock.h"
#include "model/work/ReportManifest.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvane {

// What a run left in its results folder, as conversation blocks: one gallery of its images
// (the manifest's before and after frames first), then one file block per other file by
// kind, and a one-line summary. Pure functions of the folder: nothing is written and nothing
// unreadable is reported. Safe from any thread.
class ArtifactGallery final {
public:
    // Four levels: the folder itself and three levels of sub-folders.
    static constexpr int kDepth = 4;
    // Files kept, cut after the whole search.
    static constexpr qsizetype kFileLimit = 60;

    // Empty when the folder yields no file.
    [[nodiscard]] static std::vector<ConversationBlock> artifactGallery(const QString& runID, const QString& folder,
                                                                        const std::optional<ReportManifest>& manifest,
                                                                        const QLocale& locale = QLocale());
    // "What the work produced: …"; none without frames or files.
    [[nodiscard]] static std::optional<QString> artifactSummary(const std::vector<ConversationBlock>& blocks,
                                                                const QLocale& locale = QLocale());

    // The relative paths ("a/b.png") of the files, depth-first in name order, at most
    // kFileLimit. Skipped: hidden names, "report.html", "report.json", "__pycache__", and
    // files ending ".DS_Store", ".tmp" or ".part".
    [[nodiscard]] static QStringList artifactFiles(const QString& folder);
    // The images among the files: the manifest's, in its order (repeats kept), then the rest
    // in name order.
    [[nodiscard]] static QStringList orderedFrames(const QStringList& files, const std::optional<ReportManifest>& manifest);
    // Each item's before and after, in order.
    [[nodiscard]] static QStringList manifestImagePaths(const std::optional<ReportManifest>& manifest);
    [[nodiscard]] static QString galleryCaption(const std::optional<ReportManifest>& manifest, qsizetype frames,
                                                const QLocale& locale = QLocale());
    // Plain text order: by Unicode code points, upper case before lower case.
    [[nodiscard]] static bool codePointLess(const QString& a, const QString& b);
    // "%lld frames" / "%lld files" in the interface language, with the count's plural form.
    [[nodiscard]] static QString framesText(qsizetype count, const QLocale& locale = QLocale());
    [[nodiscard]] static QString filesText(qsizetype count, const QLocale& locale = QLocale());
};

} // namespace orvane
