/*
 * Turns report sections and their counts into one HTML page, returned as a string with its style
 * inside. html writes the head, the header with the sentences from summary and a table of
 * contents, then one sectionHtml block per section in the order given. Texts from the report pass
 * through esc once on their way into the markup. Nothing is kept between calls.
 */
#include "products/reports/WorkReportPage.h"

#include "model/common/TextFormat.h"
#include "model/common/UiText.h"

#include <QCoreApplication>
#include <QStringList>

namespace orvane {

namespace {

// A sentence whose wording follows the number `n`, its placeholders filled.
QString counted(const char* key, int n, const QStringList& values)
{
    // The number n only picks the plural form; the figure to be shown has to be in values too.
    return fillPlaceholders(QCoreApplication::translate("orvane", key, nullptr, n), values);
}

// Turns angle brackets, ampersands and double quotes into entities, so a title with such signs
// shows as typed. Single quotes stay as they are, so an attribute filled this way needs double
// quotes around it.
QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

// The style rules in html match these names: delivered and failed headings get a colour, while
// unfinished has no rule and keeps the default one.
QString outcomeClass(WorkReportSection::Outcome outcome)
{
    switch (outcome) {
    case WorkReportSection::Outcome::Delivered: return QStringLiteral("delivered");
    case WorkReportSection::Outcome::Failed: return QStringLiteral("failed");
    case WorkReportSection::Outcome::Unfinished: return QStringLiteral("unfinished");
    }
    // Reached only by a value that is none of the named outcomes.
    return QStringLiteral("unfinished");
}

QString sectionHtml(const WorkReportSection& s)
{
    QString out;
    out += QStringLiteral("<section id=\"s%1\" class=\"%2\">\n").arg(QString::number(s.number), outcomeClass(s.outcome));
    // Both values go into one arg call, which fills them in a single pass, so a title that itself
    // contains "%1" is left as it is. With chained calls the second would replace that too.
    out += QStringLiteral("<h2>%1. %2</h2>\n").arg(QString::number(s.number), esc(s.title));
    QStringList facts;
    if (!s.projectName.isEmpty())
        facts << esc(s.projectName);
    // The state label is always there, so the separator appears only when a project name stands
    // before it.
    facts << esc(s.stateLabel);
    out += QStringLiteral("<p class=\"facts\">") + facts.join(QStringLiteral(" · ")) + QStringLiteral("</p>\n");
    // The next three parts are optional; one that is present but empty still gives an empty
    // paragraph.
    if (s.gateBlocker)
        out += QStringLiteral("<p class=\"blocker\">") + esc(*s.gateBlocker) + QStringLiteral("</p>\n");
    if (s.summary)
        out += QStringLiteral("<p class=\"summary\">") + esc(*s.summary) + QStringLiteral("</p>\n");
    if (s.absenceNote)
        out += QStringLiteral("<p class=\"absence\">") + esc(*s.absenceNote) + QStringLiteral("</p>\n");
    // The overall result is shown only together with criteria.
    if (!s.criteria.empty()) {
        out += QStringLiteral("<h3>") + esc(uiText("Checks")) + QStringLiteral("</h3>\n");
        if (s.evidenceOverall)
            out += QStringLiteral("<p class=\"overall\">") + esc(uiText("Overall: %@", {*s.evidenceOverall})) +
                   QStringLiteral("</p>\n");
        out += QStringLiteral("<ul class=\"checks\">\n");
        for (const WorkReportSection::Criterion& c : s.criteria) {
            // The status is used twice, as the item's class and as the word shown after the name.
            out += QStringLiteral("<li class=\"%1\"><b>%2</b> · %1").arg(esc(c.status), esc(c.name));
            if (!c.command.isEmpty())
                out += QStringLiteral(" <code>") + esc(c.command) + QStringLiteral("</code>");
            if (!c.note.isEmpty())
                out += QStringLiteral(" — ") + esc(c.note);
            out += QStringLiteral("</li>\n");
        }
        out += QStringLiteral("</ul>\n");
    }
    // Commits alone are enough for this line, which then gives 0 files changed; a section with
    // neither gets nothing.
    if (s.filesChanged > 0 || !s.commits.empty()) {
        out += QStringLiteral("<p class=\"changes\">") +
               esc(counted(QT_TRANSLATE_NOOP("orvane", "%lld files changed, +%lld −%lld"), s.filesChanged,
                           {QString::number(s.filesChanged), QString::number(s.insertions), QString::number(s.deletions)})) +
               QStringLiteral("</p>\n");
        if (!s.commits.empty()) {
            out += QStringLiteral("<ul class=\"commits\">\n");
            for (const QString& commit : s.commits)
                out += QStringLiteral("<li>") + esc(commit) + QStringLiteral("</li>\n");
            out += QStringLiteral("</ul>\n");
        }
    }
    if (!s.findings.empty()) {
        out += QStringLiteral("<h3>") + esc(uiText("Reviewer's notes")) + QStringLiteral("</h3>\n<ul class=\"findings\">\n");
        for (const QString& finding : s.findings)
            out += QStringLiteral("<li>") + esc(finding) + QStringLiteral("</li>\n");
        out += QStringLiteral("</ul>\n");
    }
    out += QStringLiteral("</section>\n");
    return out;
}

} // namespace

QString WorkReportPage::summary(const WorkReportCounts& counts, int sectionCount)
{
    // The plural follows the delivered number, not the total beside it.
    QStringList parts{counted(QT_TRANSLATE_NOOP("orvane", "%lld of %lld streams produced a result."), counts.delivered,
                              {QString::number(counts.delivered), QString::number(sectionCount)})};
    // From here on a sentence is left out when its count is zero: 2 delivered and 1 failed of 3
    // sections give "2 of 3 streams produced a result. 1 failed — each one says why below."
    if (counts.failed > 0)
        parts << counted(QT_TRANSLATE_NOOP("orvane", "%lld failed — each one says why below."), counts.failed,
                         {QString::number(counts.failed)});
    if (counts.unfinished > 0)
        parts << counted(QT_TRANSLATE_NOOP("orvane", "%lld had not finished when this was written."), counts.unfinished,
                         {QString::number(counts.unfinished)});
    if (counts.neverStarted > 0)
        parts << counted(QT_TRANSLATE_NOOP("orvane", "%lld more were asked for and never started."), counts.neverStarted,
                         {QString::number(counts.neverStarted)});
    // Older finished work is not "asked for and never started": it has a sentence of its own.
    if (counts.leftOut > 0)
        parts << counted(QT_TRANSLATE_NOOP("orvane", "%lld older finished tasks are not shown."), counts.leftOut,
                         {QString::number(counts.leftOut)});
    return parts.join(QLatin1Char(' '));
}

QString WorkReportPage::html(const QString& title, const QString& productName,
                             const std::vector<WorkReportSection>& sections, const WorkReportCounts& counts,
                             const QString& dateText)
{
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") + esc(title) +
                  QStringLiteral("</title>\n<style>\n"
                                 "body{font-family:sans-serif;max-width:52em;margin:2em auto;padding:0 1em;line-height:1.45}\n"
                                 "section{border-top:1px solid #ddd;padding-top:.5em}\n"
                                 ".failed h2{color:#b3261e}.delivered h2{color:#1b6e3a}\n"
                                 ".facts,.context{color:#666}\n"
                                 "</style>\n</head>\n<body>\n<header>\n<h1>") +
                  esc(title) + QStringLiteral("</h1>\n<p class=\"summary\">") +
                  esc(summary(counts, static_cast<int>(sections.size()))) + QStringLiteral("</p>\n<p class=\"context\">") +
                  esc(productName + QStringLiteral(" · ") + dateText) + QStringLiteral("</p>\n</header>\n");
    // Numbered as the sections are: a stream without a task leaves a gap.
    out += QStringLiteral("<nav>\n<p class=\"toc\">\n");
    // Links use the section's own number and not its place in the list, as sectionHtml does for
    // the id: sections 1 and 3 are reached by "#s1" and "#s3". The two have to stay in step, or
    // the links lead nowhere.
    for (const WorkReportSection& s : sections)
        out += QStringLiteral("<a href=\"#s%1\">%1. %2</a><br>\n").arg(QString::number(s.number), esc(s.title));
    out += QStringLiteral("</p>\n</nav>\n");
    for (const WorkReportSection& s : sections)
        out += sectionHtml(s);
    out += QStringLiteral("</body>\n</html>\n");
    return out;
}

} // namespace orvane
