/*
 * Builds the task report page and the HTML pieces that the reviewed report shares with it.
 * taskReport walks the sections once, making a contents entry and a stream section from each, and
 * sets them between pageOpening and the footer. Shots and videos go through itemFigures and media,
 * which take a path only if isInsideAssetPath accepts it. The builders return finished HTML, so
 * text is escaped where it enters a piece and must not be escaped again further up.
 */
#include "model/reports/ReportHTML.h"

#include "model/common/BrandMark.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace orvane {

namespace {

// A sentence whose wording follows the number `n`, its placeholders filled.
QString countedText(const char* key, qint64 n, const QStringList& values)
{
    // The number is passed to translate only to choose the plural form, which is all the cast to
    // int touches; the digits shown come from values. The context has to be the same "orvane" that
    // the QT_TRANSLATE_NOOP calls use, or the lookup finds no translation.
    return fillPlaceholders(QCoreApplication::translate("orvane", key, nullptr, static_cast<int>(n)), values);
}

// source goes into the src attribute as it is, so the caller escapes it first.
QString shotBlock(const QString& source, bool after)
{
    return (after ? QStringLiteral("<div class=\"shot after\"><div class=\"shot-head\"><span class=\"tag\">After</span></div><img src=\"")
                  : QStringLiteral("<div class=\"shot\"><div class=\"shot-head\"><span class=\"tag\">Before</span></div><img src=\""))
        + source + QStringLiteral("\" loading=\"lazy\"></div>");
}

// A shot counts when its path is there, not empty and stays inside the report's folder.
bool shotCounts(const std::optional<QString>& path)
{
    return path && !path->isEmpty() && ReportHTML::isInsideAssetPath(*path);
}

} // namespace

QString ReportHTML::escapeText(const QString& text)
{
    QString out = text;
    // The ampersand has to go first. Replaced last, it would also hit the entities made here and
    // turn "<" into "&amp;lt;".
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return out;
}

// For values in double quotes: an apostrophe is left alone, so the result does not fit an
// attribute in single quotes.
QString ReportHTML::escapeAttribute(const QString& text)
{
    return escapeText(text).replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

// Judges the text of the path alone and never looks at the disk. An empty path passes, so a caller
// that needs a real one tests for that itself, as shotCounts does.
bool ReportHTML::isInsideAssetPath(const QString& path)
{
    // A browser drops tabs and line breaks anywhere in an address and spaces at its ends,
    // so " https://x" or "ht\ttps://x" would still leave the folder.
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    if (path != path.trimmed())
        return false;
    // A leading slash would start from the root of the site or disk, and two of them would name
    // another host.
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')))
        return false;
    // A colon before the first separator is a scheme ("https:", "file:", "data:").
    const qsizetype separator = path.indexOf(QRegularExpression(QStringLiteral("[/\\\\?#]")));
    if (path.left(separator < 0 ? path.size() : separator).contains(QLatin1Char(':')))
        return false;
    // Browsers read "%2e" as a dot in a path segment, and a backslash as a slash.
    const qsizetype query = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    // Dots after "?" or "#" do not move the address to another folder, so "a.png?v=.." is allowed.
    QString segments = query < 0 ? path : path.left(query);
    segments.replace(QLatin1Char('\\'), QLatin1Char('/'));
    segments.replace(QStringLiteral("%2e"), QStringLiteral("."), Qt::CaseInsensitive);
    // Whole segments are compared, so "a/..b.png" passes. "a/%2E%2e/b" has become "a/../b" by now
    // and is refused, even though it would end up inside the folder.
    for (const QString& segment : segments.split(QLatin1Char('/'))) {
        if (segment == QLatin1String(".."))
            return false;
    }
    return true;
}

// The result is written into a class attribute without escaping, so a status with a quote, a space
// or a capital in it is swapped for "unknown"; "Pass" is one such case. An empty status is swapped
// too.
QString ReportHTML::statusClass(const QString& status)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z-]+$"));
    return plain.match(status).hasMatch() ? status : QStringLiteral("unknown");
}

// Matches the raw status exactly, case included. A word it does not know shows as "unknown" even
// where statusClass keeps it as the class, as with "pending".
QString ReportHTML::checkWord(const QString& status)
{
    if (status == QLatin1String("pass"))
        return uiText("pass");
    if (status == QLatin1String("fail"))
        return uiText("fail");
    if (status == QLatin1String("inconclusive"))
        return uiText("inconclusive");
    if (status == QLatin1String("skipped"))
        return uiText("not run");
    return uiText("unknown");
}

QString ReportHTML::languageCode(const QLocale& locale)
{
    // Only these two languages have a code of their own here; a page in any other locale is marked
    // as English.
    switch (locale.language()) {
    case QLocale::Ukrainian: return QStringLiteral("uk");
    case QLocale::Russian: return QStringLiteral("ru");
    default: return QStringLiteral("en");
    }
}

// The mark is drawn in currentColor, so it takes its colour from the .plate rule in baseStyle.
const QString& ReportHTML::brandBlock()
{
    // Built once; a function's static is initialised once even when threads race to it.
    static const QString block = QStringLiteral("<a class=\"brand\" href=\"https://orvane.app\">\n  <span class=\"plate\">")
        + BrandMark::svg(QStringLiteral("currentColor"), 14)
        + QStringLiteral("</span>\n  <span class=\"word\">orvane<em>.app</em></span>\n</a>");
    return block;
}

// Leaves body, the wrap div and the header open, so each caller adds its own header lines and then
// closes all of them. Nothing is escaped here: language and title must arrive ready for HTML, and
// style is put in as plain CSS.
QString ReportHTML::pageOpening(const QString& language, const QString& escapedTitle, const QString& style)
{
    return QStringLiteral("<!doctype html>\n<html lang=\"") + language
        + QStringLiteral("\">\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" content=\"width=device-width, "
                         "initial-scale=1\">\n<title>")
        + escapedTitle + QStringLiteral("</title>\n<style>\n") + style
        + QStringLiteral("\n</style>\n</head>\n<body>\n<div class=\"wrap\">\n  <header>\n    ") + brandBlock();
}

QString ReportHTML::itemFigures(const std::vector<ReportManifest::Item>& items, const QString& assetPrefix)
{
    QString out;
    for (const ReportManifest::Item& item : items) {
        const bool before = shotCounts(item.before);
        const bool after = shotCounts(item.after);
        // An item with no usable shot is left out whole, its caption included.
        if (!before && !after)
            continue;
        QString shots;
        // Prefix and path are joined before escaping, so the address is escaped once as a whole.
        // The prefix itself was not part of the path check.
        if (before)
            shots += shotBlock(escapeAttribute(assetPrefix + *item.before), false);
        if (after)
            shots += shotBlock(escapeAttribute(assetPrefix + *item.after), true);
        QString caption;
        if (item.caption && !item.caption->isEmpty())
            caption = QStringLiteral("<figcaption>") + escapeText(*item.caption) + QStringLiteral("</figcaption>");
        // The class decides the layout: two columns for a full pair, or one shot held to a limited
        // height.
        out += QStringLiteral("<figure class=\"item\"><div class=\"") + (before && after ? QStringLiteral("pair two") : QStringLiteral("pair one"))
            + QStringLiteral("\">") + shots + QStringLiteral("</div>") + caption + QStringLiteral("</figure>");
    }
    return out;
}

QString ReportHTML::media(const ReportManifest& manifest, const QString& assetPrefix)
{
    QString out;
    // A video whose path is refused is dropped with its poster, and the figures below are still
    // written.
    if (manifest.video && !manifest.video->isEmpty() && isInsideAssetPath(*manifest.video)) {
        QString poster;
        // An empty poster still gives the attribute; one that leaves the folder gives none.
        if (manifest.poster && isInsideAssetPath(*manifest.poster))
            poster = QStringLiteral(" poster=\"") + escapeAttribute(assetPrefix + *manifest.poster) + QLatin1Char('"');
        out += QStringLiteral("<figure class=\"media\">\n  <video controls playsinline preload=\"metadata\"") + poster
            + QStringLiteral(">\n    <source src=\"") + escapeAttribute(assetPrefix + *manifest.video)
            + QStringLiteral("\">\n  </video>\n</figure>");
    }
    out += itemFigures(manifest.items.value_or(std::vector<ReportManifest::Item>{}), assetPrefix);
    return out;
}

QString ReportHTML::streamsSummary(const Counts& counts, int sectionCount)
{
    // This sentence is there even when nothing was delivered; the others need a count above zero.
    // With 2 delivered, 1 failed and 3 sections the text says 2 of 3, then 1 failed. The plural
    // form follows the delivered count, not the total.
    QStringList sentences{countedText(QT_TRANSLATE_NOOP("orvane", "%lld of %lld streams produced a result."),
                                      counts.delivered, {QString::number(counts.delivered), QString::number(sectionCount)})};
    if (counts.failed > 0)
        sentences << countedText(QT_TRANSLATE_NOOP("orvane", "%lld failed — each one says why below."), counts.failed,
                                 {QString::number(counts.failed)});
    if (counts.unfinished > 0)
        sentences << countedText(QT_TRANSLATE_NOOP("orvane", "%lld had not finished when this was written."),
                                 counts.unfinished, {QString::number(counts.unfinished)});
    if (counts.neverStarted > 0)
        sentences << countedText(QT_TRANSLATE_NOOP("orvane", "%lld more were asked for and never started."),
                                 counts.neverStarted, {QString::number(counts.neverStarted)});
    // Older finished work is not "asked for and never started": it has a sentence of its own.
    if (counts.leftOut > 0)
        sentences << countedText(QT_TRANSLATE_NOOP("orvane", "%lld older finished tasks are not shown."), counts.leftOut,
                                 {QString::number(counts.leftOut)});
    // Escaped once, after the join, so taskReport puts the result into the page as it is.
    return escapeText(sentences.join(QLatin1Char(' ')));
}

// The link "#s3" finds the section that streamSection writes with id "s3". Both take the number
// from the section, so numbers must not repeat within a page.
QString ReportHTML::tocEntry(const ItemSection& section)
{
    const QString number = QString::number(section.number);
    return QStringLiteral("<li><a href=\"#s") + number + QStringLiteral("\"><span class=\"toc-n\">") + number
        + QStringLiteral("</span><span class=\"toc-t\">") + escapeText(section.title) + QStringLiteral("</span><span class=\"badge ")
        + enumRaw(section.outcome) + QStringLiteral("\">") + escapeText(section.stateLabel) + QStringLiteral("</span></a></li>");
}

// Collects the optional parts in blocks, in reading order, and then sets them under the head. A
// part with no data adds nothing, not even its heading.
QString ReportHTML::streamSection(const ItemSection& s)
{
    QString blocks;
    if (s.summary && !s.summary->isEmpty())
        blocks += QStringLiteral("<p class=\"stream-summary\">") + escapeText(*s.summary) + QStringLiteral("</p>");
    if (s.gateBlocker && !s.gateBlocker->isEmpty())
        blocks += QStringLiteral("<div class=\"gate\"><span class=\"gate-h\">") + escapeText(uiText("Not ready to accept"))
            + QStringLiteral("</span><span class=\"gate-b\">") + escapeText(*s.gateBlocker) + QStringLiteral("</span></div>");
    if (s.manifest)
        blocks += media(*s.manifest, s.assetPrefix);
    if (s.absenceNote && !s.absenceNote->isEmpty())
        blocks += QStringLiteral("<p class=\"empty\">") + escapeText(*s.absenceNote) + QStringLiteral("</p>");
    // The overall verdict is shown only beside a table: with no criteria it is dropped, even when
    // it has a value.
    if (!s.criteria.empty()) {
        QString chip;
        if (s.evidenceOverall)
            chip = QStringLiteral(" · <span class=\"st ") + statusClass(*s.evidenceOverall) + QStringLiteral("\">")
                + escapeText(checkWord(*s.evidenceOverall)) + QStringLiteral("</span>");
        QString rows;
        for (const ItemSection::Criterion& c : s.criteria) {
            rows += QStringLiteral("<tr><td class=\"crit\">") + escapeText(c.name) + QStringLiteral("</td><td><span class=\"st ")
                + statusClass(c.status) + QStringLiteral("\">") + escapeText(checkWord(c.status))
                + QStringLiteral("</span></td><td class=\"cmd\"><code>") + escapeText(c.command) + QStringLiteral("</code>");
            // The note goes into the same cell as the command, so the cell is closed only after
            // it.
            if (!c.note.isEmpty())
                rows += QStringLiteral("<span class=\"crit-note\">") + escapeText(c.note) + QStringLiteral("</span>");
            rows += QStringLiteral("</td></tr>");
        }
        blocks += QStringLiteral("<div class=\"evidence\">\n  <p class=\"block-h\">") + escapeText(uiText("Machine checks"))
            + QStringLiteral("  ") + chip + QStringLiteral("</p>\n  <table>") + rows + QStringLiteral("</table>\n</div>");
    }
    // Either one is enough to open the block. The stat line needs at least one changed file, so
    // commits without a file count appear as a list alone.
    if (s.filesChanged >= 1 || !s.commits.empty()) {
        blocks += QStringLiteral("<div class=\"changes\"><p class=\"block-h\">") + escapeText(uiText("Changes")) + QStringLiteral("</p>");
        if (s.filesChanged >= 1)
            blocks += QStringLiteral("<p class=\"stat\">")
                + escapeText(countedText(QT_TRANSLATE_NOOP("orvane", "%lld files changed, +%lld / −%lld"), s.filesChanged,
                                         {QString::number(s.filesChanged), QString::number(s.insertions),
                                          QString::number(s.deletions)}))
                + QStringLiteral("</p>");
        if (!s.commits.empty()) {
            blocks += QStringLiteral("<ul class=\"commits\">");
            for (const QString& commit : s.commits)
                blocks += QStringLiteral("<li>") + escapeText(commit) + QStringLiteral("</li>");
            blocks += QStringLiteral("</ul>");
        }
        blocks += QStringLiteral("</div>");
    }
    // Findings come last, after the checks and the changes.
    if (!s.findings.empty()) {
        blocks += QStringLiteral("<div class=\"findings\"><p class=\"block-h\">") + escapeText(uiText("Reviewer's notes"))
            + QStringLiteral("</p>\n<ul>");
        for (const QString& finding : s.findings)
            blocks += QStringLiteral("<li>") + escapeText(finding) + QStringLiteral("</li>");
        blocks += QStringLiteral("</ul></div>");
    }
    const QString number = QString::number(s.number);
    return QStringLiteral("<section class=\"stream\" id=\"s") + number
        + QStringLiteral("\">\n  <div class=\"stream-head\">\n    <span class=\"stream-n\">") + number
        + QStringLiteral("</span>\n    <div class=\"stream-id\">\n      <h2>") + escapeText(s.title)
        + QStringLiteral("</h2>\n      <p class=\"where\">") + escapeText(s.projectName)
        + QStringLiteral("</p>\n    </div>\n    <span class=\"badge ") + enumRaw(s.outcome) + QStringLiteral("\">")
        + escapeText(s.stateLabel) + QStringLiteral("</span>\n  </div>\n  ") + blocks + QStringLiteral("\n</section>");
}

// The number of sections shown in the summary is taken from the list, while the other figures come
// from counts, so the caller has to keep the two in step.
QString ReportHTML::taskReport(const QString& title, const QString& productName, const std::vector<ItemSection>& sections,
                               const Counts& counts, const QString& when, const QString& language)
{
    const QString escapedTitle = escapeText(title);
    QString contents;
    QString streams;
    // One pass fills both strings, which keeps the contents list in the same order as the streams.
    for (const ItemSection& section : sections) {
        contents += tocEntry(section);
        streams += streamSection(section);
    }
    // The task sheet follows the base sheet because it uses the variables declared there. The
    // language is escaped as an attribute here, since pageOpening does not do it.
    return pageOpening(escapeAttribute(language), escapedTitle, baseStyle() + QLatin1Char('\n') + taskStyle())
        + QStringLiteral("\n    <p class=\"eyebrow\">") + escapeText(uiText("One task · one report"))
        + QStringLiteral("</p>\n    <h1>") + escapedTitle + QStringLiteral("</h1>\n    <p class=\"summary\">")
        + streamsSummary(counts, static_cast<int>(sections.size())) + QStringLiteral("</p>\n    <p class=\"context\">")
        + escapeText(productName) + QStringLiteral(" · ") + escapeText(when)
        + QStringLiteral("</p>\n  </header>\n\n  <nav class=\"toc\">\n    <p class=\"toc-h\">") + escapeText(uiText("What is inside"))
        + QStringLiteral("</p>\n    <ol>") + contents + QStringLiteral("</ol>\n  </nav>\n\n  ") + streams
        + QStringLiteral("\n\n  <footer>")
        + escapeText(uiText("Produced by Orvane. Every stream of this task is in this document — including the ones that "
                            "did not work out."))
        + QStringLiteral("</footer>\n</div>\n</body>\n</html>");
}

} // namespace orvane
