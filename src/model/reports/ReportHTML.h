#pragma once

#include "model/common/RawEnum.h"
#include "model/work/ReportManifest.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// Standalone HTML report documents: the task report of a work item or a whole product, and
// the reviewed-work report of one run's manifest. One UTF-8 text per document with its
// whole style sheet inline, no script and no outside resource. Pure: every function may run
// on any thread; besides its arguments it reads only the installed translations (Qt's
// lookup is locked), never the interface language, which the caller passes in.
class ReportHTML final {
public:
    // One stream of a task report, filled by the caller.
    struct ItemSection {
        enum class Outcome { Delivered, Failed, Unfinished };
        // One machine check; `status` is a check status word.
        struct Criterion {
            QString name;
            QString status;
            QString command;
            QString note;
            bool operator==(const Criterion&) const = default;
        };

        int number = 0;
        QString title;
        QString projectName;
        Outcome outcome = Outcome::Unfinished;
        QString stateLabel;
        std::optional<QString> gateBlocker;
        std::optional<QString> summary;
        std::optional<ReportManifest> manifest;
        // Put in front of every asset path of the manifest: the run's report folder and "/".
        QString assetPrefix;
        std::vector<Criterion> criteria;
        std::optional<QString> evidenceOverall;
        std::vector<QString> commits;
        int filesChanged = 0;
        qint64 insertions = 0;
        qint64 deletions = 0;
        std::vector<QString> findings;
        std::optional<QString> absenceNote;

        bool operator==(const ItemSection&) const = default;
    };

    // What the task report's summary sentence counts.
    struct Counts {
        int delivered = 0;
        int failed = 0;
        int unfinished = 0;
        // Streams asked for that never started.
        int neverStarted = 0;
        // Finished tasks older than the ones a product's report shows.
        int leftOut = 0;
    };

    // "One task · one report": every section with its outcome, gate, shots, checks, changes
    // and reviewer's notes. `language` is the interface language's code, read by the caller
    // on the main thread.
    [[nodiscard]] static QString taskReport(const QString& title, const QString& productName,
                                            const std::vector<ItemSection>& sections, const Counts& counts,
                                            const QString& when, const QString& language);
    // "Work finished · reviewed": one run's manifest, `fallbackTitle` when it has no title.
    [[nodiscard]] static QString reviewedWorkReport(const ReportManifest& manifest, const QString& fallbackTitle);

    // "&", "<" and ">", in this order; quotes stay.
    [[nodiscard]] static QString escapeText(const QString& text);
    // Text escaping, then the double quote.
    [[nodiscard]] static QString escapeAttribute(const QString& text);
    // An asset path of a manifest names a file inside the report's folder: relative, no
    // scheme, no leading slash or backslash, no ".." segment (as a browser reads one), no
    // control characters. The agent writes the path; anything else would load from outside.
    [[nodiscard]] static bool isInsideAssetPath(const QString& path);
    // The class a check status word gives: the word itself when it is made of a-z and "-",
    // "unknown" otherwise (the word is the agent's text, and lands in an attribute).
    [[nodiscard]] static QString statusClass(const QString& status);
    // The shown word of a check status.
    [[nodiscard]] static QString checkWord(const QString& status);
    // The code a report's "lang" takes for the interface locale: "uk", "ru" or "en".
    [[nodiscard]] static QString languageCode(const QLocale& locale);

    // Shared blocks of both documents.
    [[nodiscard]] static const QString& brandBlock();
    [[nodiscard]] static const QString& baseStyle();
    [[nodiscard]] static const QString& taskStyle();
    [[nodiscard]] static QString itemFigures(const std::vector<ReportManifest::Item>& items, const QString& assetPrefix);
    [[nodiscard]] static QString media(const ReportManifest& manifest, const QString& assetPrefix);

    // Steps of the task report.
    [[nodiscard]] static QString streamsSummary(const Counts& counts, int sectionCount);
    [[nodiscard]] static QString tocEntry(const ItemSection& section);
    [[nodiscard]] static QString streamSection(const ItemSection& section);

    // Steps of the reviewed-work report.
    [[nodiscard]] static QString attentionBlock(const ReportManifest& manifest);
    [[nodiscard]] static QString answers(const std::vector<ReportManifest::Section>& sections, const QString& assetPrefix);
    // A line-based markdown renderer: no nesting, one rule per line.
    [[nodiscard]] static QString prose(const QString& markdown);
    // Code spans, strong text and bare web addresses of an already escaped text.
    [[nodiscard]] static QString inlineMarkup(const QString& escaped);

private:
    [[nodiscard]] static QString pageOpening(const QString& language, const QString& escapedTitle, const QString& style);
};

template <>
struct EnumTraits<ReportHTML::ItemSection::Outcome> {
    using O = ReportHTML::ItemSection::Outcome;
    static constexpr std::array table{
        EnumEntry<O>{O::Delivered, "delivered"},
        EnumEntry<O>{O::Failed, "failed"},
        EnumEntry<O>{O::Unfinished, "unfinished"},
    };
};

} // namespace orvane
