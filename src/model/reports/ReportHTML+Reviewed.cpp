/*
 * Turns a reviewed run's manifest into one HTML page, with a small Markdown renderer for the
 * written bodies. reviewedWorkReport puts the page together from answers, prose and the shared
 * media and pageOpening helpers. prose feeds a body line by line to a ProseWriter, which holds the
 * block still being collected and writes it out when a line of another kind or the end arrives.
 * Text is escaped first and given inline markup second; in the other order the new tags would be
 * escaped too.
 */
#include "model/reports/ReportHTML.h"

#include "model/common/UiText.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace orvane {

namespace {

// The second loop stops at start, so a text made only of the given characters gives an empty
// string and not a negative length.
QString trimmedOf(const QString& text, QStringView characters)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && characters.contains(text.at(start)))
        ++start;
    while (end > start && characters.contains(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString trimSpacesTabs(const QString& text)
{
    return trimmedOf(text, u" \t");
}

// These words are class names that baseStyle selects on, as in .answer.closed, so a change here
// needs one there. "na" and "unknown" have no rule of their own and keep the plain chip colours.
QString answerClass(ReportManifest::Section::Status status)
{
    using S = ReportManifest::Section::Status;
    switch (status) {
    case S::Closed: return QStringLiteral("closed");
    case S::Partial: return QStringLiteral("partial");
    case S::NotClosed: return QStringLiteral("notclosed");
    case S::Blocked: return QStringLiteral("blocked");
    case S::NotApplicable: return QStringLiteral("na");
    case S::Unknown: return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

// Pieces between markers: pairs wrapped in the tag, an unpaired last marker kept as text.
QString pairMarkers(const QString& text, const QString& marker, const QString& tag)
{
    const QStringList pieces = text.split(marker);
    // Fewer than three pieces means fewer than two markers, so there is no pair to wrap.
    if (pieces.size() < 3)
        return text;
    QString out = pieces.first();
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        // Odd pieces follow an opening marker. "a `b` c `d" splits into four: piece 1 is wrapped,
        // piece 2 is plain, and piece 3 is odd and last, so its marker is put back.
        if (i % 2 == 0)
            out += pieces.at(i);
        else if (i == pieces.size() - 1)
            out += marker + pieces.at(i);
        else
            out += QLatin1Char('<') + tag + QLatin1Char('>') + pieces.at(i) + QStringLiteral("</") + tag + QLatin1Char('>');
    }
    return out;
}

// Takes one to three number characters, a dot and a space: "12. Build" gives dot 2, while "2024.
// Build" has its dot at 4 and stays a paragraph. dot is written even on false, so use it only
// after true.
bool isNumberedItem(const QString& t, qsizetype& dot)
{
    dot = t.indexOf(QLatin1Char('.'));
    if (dot < 1 || dot > 3 || dot + 1 >= t.size() || t.at(dot + 1) != QLatin1Char(' '))
        return false;
    for (qsizetype i = 0; i < dot; ++i) {
        if (!t.at(i).isNumber())
            return false;
    }
    return true;
}

// The state of one body while it is rendered.
class ProseWriter {
public:
    // Lines are escaped one by one before the join, so that the line-break tag between them stays
    // a tag. Markup runs over the joined text, which lets a ** pair open on one line and close on
    // the next.
    void flushParagraph()
    {
        if (m_paragraph.isEmpty())
            return;
        QStringList escaped;
        for (const QString& line : std::as_const(m_paragraph))
            escaped << ReportHTML::escapeText(line);
        m_out += QStringLiteral("<p>") + markup(escaped.join(QStringLiteral("<br>"))) + QStringLiteral("</p>");
        m_paragraph.clear();
    }
    void closeList()
    {
        if (m_list.isEmpty())
            return;
        m_out += QStringLiteral("</") + m_list + QLatin1Char('>');
        m_list.clear();
    }
    void flushTable()
    {
        if (m_table.isEmpty())
            return;
        m_out += QStringLiteral("<table class=\"doc\"><thead><tr>");
        for (const QString& cell : std::as_const(m_table.first()))
            m_out += QStringLiteral("<th>") + markup(ReportHTML::escapeText(cell)) + QStringLiteral("</th>");
        m_out += QStringLiteral("</tr></thead><tbody>");
        for (qsizetype row = 1; row < m_table.size(); ++row) {
            m_out += QStringLiteral("<tr>");
            for (const QString& cell : std::as_const(m_table.at(row)))
                m_out += QStringLiteral("<td>") + markup(ReportHTML::escapeText(cell)) + QStringLiteral("</td>");
            m_out += QStringLiteral("</tr>");
        }
        m_out += QStringLiteral("</tbody></table>");
        m_table.clear();
    }
    void emitCode()
    {
        QStringList escaped;
        for (const QString& line : std::as_const(*m_code))
            escaped << ReportHTML::escapeText(line);
        m_out += QStringLiteral("<pre><code>") + escaped.join(QLatin1Char('\n')) + QStringLiteral("</code></pre>");
    }
    // At most one of the three is pending at a time, because line() closes the other two before it
    // starts one.
    void flushAll()
    {
        flushParagraph();
        closeList();
        flushTable();
    }
    // An open list of the same kind goes on and opening is then ignored: after "3. a" the line "7.
    // b" joins the same list and shows as 4.
    void openList(const QString& kind, const QString& opening)
    {
        if (m_list == kind)
            return;
        closeList();
        m_out += opening;
        m_list = kind;
    }

    // Sorts one line into a block kind; the first test that fits wins. Fences come first because
    // nothing inside code may be read as Markdown, and plain text comes last.
    void line(const QString& raw)
    {
        const QString t = trimSpacesTabs(raw);
        if (t.startsWith(QStringLiteral("```"))) {
            // What follows the backticks, such as a language name, is dropped. Pending blocks are
            // flushed on opening so that they land ahead of the code.
            if (!m_code) {
                flushAll();
                m_code = QStringList();
            } else {
                emitCode();
                m_code.reset();
            }
            return;
        }
        if (m_code) {
            // The raw line is kept, not the trimmed one, so indentation survives.
            m_code->append(raw);
            return;
        }
        if (t.isEmpty()) {
            flushAll();
            return;
        }
        if (t.size() >= 3 && t.startsWith(QLatin1Char('|')) && t.endsWith(QLatin1Char('|'))) {
            // Dropping the outer bars first avoids an empty cell at each end: "| a | b |" gives
            // "a" and "b".
            QStringList cells = t.mid(1, t.size() - 2).split(QLatin1Char('|'));
            for (QString& cell : cells)
                cell = trimSpacesTabs(cell);
            static const QRegularExpression rule(QStringLiteral("^[-:]+$"));
            const bool separator = std::all_of(cells.begin(), cells.end(),
                                               [](const QString& cell) { return rule.match(cell).hasMatch(); });
            // A row such as |---|:-:| only divides header from body, so it is not stored. The
            // first stored row becomes the header in flushTable.
            if (separator)
                return;
            flushParagraph();
            closeList();
            m_table.append(cells);
            return;
        }
        // From here on the line is no table row, so the table ends. The branches below rely on
        // this and close only the paragraph and the list.
        flushTable();
        if (t.startsWith(QLatin1Char('#'))) {
            qsizetype level = 0;
            while (level < t.size() && t.at(level) == QLatin1Char('#'))
                ++level;
            const QString text = trimSpacesTabs(t.mid(level));
            if (text.isEmpty())
                return;
            flushParagraph();
            closeList();
            // One and two signs both give h2, as the page title holds the h1; three give h3, and
            // four or more give h4.
            const QString h = QString::number(level <= 2 ? 2 : level == 3 ? 3 : 4);
            m_out += QStringLiteral("<h") + h + QLatin1Char('>') + markup(ReportHTML::escapeText(text)) + QStringLiteral("</h") + h
                + QLatin1Char('>');
            return;
        }
        if (t == QLatin1String("---") || t == QLatin1String("***") || t == QLatin1String("___")) {
            flushParagraph();
            closeList();
            m_out += QStringLiteral("<hr>");
            return;
        }
        if (t.startsWith(QStringLiteral("> ")) || t == QLatin1String(">")) {
            flushParagraph();
            closeList();
            m_out += QStringLiteral("<blockquote><p>") + markup(ReportHTML::escapeText(trimSpacesTabs(t.mid(1))))
                + QStringLiteral("</p></blockquote>");
            return;
        }
        // Each marker is two characters long, which mid(2) below cuts off. A lone "-" has lost its
        // space to the trimming and becomes a paragraph.
        if (t.startsWith(QStringLiteral("- ")) || t.startsWith(QStringLiteral("* ")) || t.startsWith(QStringLiteral("\u2022 "))) {
            flushParagraph();
            openList(QStringLiteral("ul"), QStringLiteral("<ul>"));
            m_out += QStringLiteral("<li>") + markup(ReportHTML::escapeText(t.mid(2))) + QStringLiteral("</li>");
            return;
        }
        qsizetype dot = 0;
        if (isNumberedItem(t, dot)) {
            flushParagraph();
            bool ok = false;
            const int start = t.left(dot).toInt(&ok);
            // The start number keeps the count when a blank line has split a list: "1. a", blank,
            // "2. b" gives two lists, the second starting at 2. A number character that toInt
            // rejects, such as "½", starts the list at 1.
            openList(QStringLiteral("ol"), QStringLiteral("<ol start=\"") + QString::number(ok ? start : 1) + QStringLiteral("\">"));
            m_out += QStringLiteral("<li>") + markup(ReportHTML::escapeText(t.mid(dot + 2))) + QStringLiteral("</li>");
            return;
        }
        closeList();
        m_paragraph.append(t);
    }

    // Call it once, after the last line. A fence left open still gives its lines as code, unless
    // it has none.
    QString finish()
    {
        if (m_code && !m_code->isEmpty())
            emitCode();
        m_code.reset();
        flushAll();
        return m_out;
    }

private:
    static QString markup(const QString& escaped) { return ReportHTML::inlineMarkup(escaped); }

    QString m_out;
    QStringList m_paragraph;
    // Tag name of the open list, "ul" or "ol", or empty when none is open. Its opening tag is
    // already in m_out.
    QString m_list;
    QList<QStringList> m_table;
    // No value means outside a fence; an empty list means a fence has just opened.
    std::optional<QStringList> m_code;
};

// Whether the body's words begin with the summary's, a summary cut short included.
bool bodyBeginsWith(const std::optional<QString>& body, const QString& summary)
{
    const QString said = summary.simplified();
    QString start = said;
    while (!start.isEmpty() && (start.endsWith(QLatin1Char('.')) || start.endsWith(QChar(0x2026))))
        start.chop(1);
    // A summary of nothing but dots shrinks to an empty start, which any body would begin with, so
    // it is ruled out here.
    return body && !start.isEmpty() && body->simplified().startsWith(start);
}

} // namespace

QString ReportHTML::inlineMarkup(const QString& escaped)
{
    QString out = pairMarkers(escaped, QStringLiteral("`"), QStringLiteral("code"));
    out = pairMarkers(out, QStringLiteral("**"), QStringLiteral("strong"));
    // Quotes are not escaped in this text, so the pattern stops at one to keep the href attribute
    // whole. It also stops at "<", where a tag set by the two steps above may begin.
    static const QRegularExpression address(QStringLiteral("(https?://[^\\s<)\"]+)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    if (!address.isValid())
        return out;
    return out.replace(address, QStringLiteral("<a href=\"\\1\">\\1</a>"));
}

QString ReportHTML::prose(const QString& markdown)
{
    QString text = markdown;
    // A carriage return left at the end would survive the trimming and keep "| a |" from being
    // seen as a table row.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ProseWriter writer;
    for (const QString& line : text.split(QLatin1Char('\n')))
        writer.line(line);
    const QString out = writer.finish();
    // A body of blank lines gives an empty string without the wrapper, which lets
    // reviewedWorkReport notice that there is nothing to show.
    return out.isEmpty() ? QString() : QStringLiteral("<div class=\"prose\">") + out + QStringLiteral("</div>");
}

QString ReportHTML::attentionBlock(const ReportManifest& manifest)
{
    QString items;
    for (const QString& line : manifest.attention.value_or(std::vector<QString>{})) {
        const QString t = trimmedOf(line, u" \t\n\r");
        if (!t.isEmpty())
            items += QStringLiteral("<li>") + inlineMarkup(escapeText(t)) + QStringLiteral("</li>");
    }
    if (items.isEmpty())
        return {};
    return QStringLiteral("<div class=\"attn\">\n  <p class=\"head\">") + escapeText(uiText("Needs your decision"))
        + QStringLiteral("</p>\n  <ul>") + items + QStringLiteral("</ul>\n</div>");
}

QString ReportHTML::answers(const std::vector<ReportManifest::Section>& sections, const QString& assetPrefix)
{
    if (sections.empty())
        return {};
    QString out = QStringLiteral("<div class=\"answers\">");
    for (const ReportManifest::Section& section : sections) {
        QStringList head;
        // The dot joins the two only when both are there: "2" and "Login" give "2. Login", a title
        // alone just "Login".
        for (const auto& part : {section.ref, section.title}) {
            const QString t = trimSpacesTabs(part.value_or(QString()));
            if (!t.isEmpty())
                head << escapeText(t);
        }
        out += QStringLiteral("<section class=\"answer ") + answerClass(section.status) + QStringLiteral("\">");
        out += QStringLiteral("<h2><span class=\"num\">") + head.join(QStringLiteral(". ")) + QStringLiteral("</span>");
        out += QStringLiteral("<span class=\"chip\">") + escapeText(ReportManifest::Section::statusTitle(section.status))
            + QStringLiteral("</span></h2>");
        if (section.body && !section.body->isEmpty())
            out += prose(*section.body);
        const QString figures = itemFigures(section.items.value_or(std::vector<ReportManifest::Item>{}), assetPrefix);
        if (!figures.isEmpty())
            out += QStringLiteral("<div class=\"proof\">") + figures + QStringLiteral("</div>");
        out += QStringLiteral("</section>");
    }
    return out + QStringLiteral("</div>");
}

QString ReportHTML::reviewedWorkReport(const ReportManifest& manifest, const QString& fallbackTitle)
{
    const QString title = escapeText(manifest.title && !manifest.title->isEmpty() ? *manifest.title : fallbackTitle);
    const std::vector<ReportManifest::Section> sections = manifest.sections.value_or(std::vector<ReportManifest::Section>{});

    // A shot an answer already shows is not repeated at the bottom.
    QSet<QString> shown;
    // An item goes by its after shot, or by its before shot when it has no after. The loop below
    // picks its key the same way, and the comparison depends on that.
    for (const ReportManifest::Section& section : sections) {
        for (const ReportManifest::Item& item : section.items.value_or(std::vector<ReportManifest::Item>{})) {
            if (item.after)
                shown.insert(*item.after);
            else if (item.before)
                shown.insert(*item.before);
        }
    }
    ReportManifest bottom = manifest;
    std::vector<ReportManifest::Item> items;
    for (const ReportManifest::Item& item : manifest.items.value_or(std::vector<ReportManifest::Item>{})) {
        const std::optional<QString> key = item.after ? item.after : item.before;
        // An item with neither path has no key and is kept; itemFigures skips it later.
        if (!key || !shown.contains(*key))
            items.push_back(item);
    }
    bottom.items = std::move(items);

    QString content = answers(sections, QString())
        + (manifest.body && !manifest.body->isEmpty() ? prose(*manifest.body) : QString()) + media(bottom, QString());
    // Reached with no sections, no body text and no usable media. Attention lines are not part of
    // content, so they do not hold this message back.
    if (content.isEmpty())
        content = QStringLiteral("<p class=\"empty\">") + escapeText(uiText("This run left no written report and captured nothing."))
            + QStringLiteral("</p>");
    // A notes report's summary is the start of its body (the worker's answer): said once, by the body.
    const QString summary = manifest.summary && !manifest.summary->isEmpty() && !bodyBeginsWith(manifest.body, *manifest.summary)
        ? QStringLiteral("<p class=\"summary\">") + escapeText(*manifest.summary) + QStringLiteral("</p>")
        : QString();
    // pageOpening leaves the header and the wrapper open, and the pieces below close both.
    return pageOpening(QStringLiteral("en"), title, baseStyle())
        + QStringLiteral("\n    <p class=\"eyebrow\">Work finished · reviewed</p>\n    <h1>") + title + QStringLiteral("</h1>\n    ")
        + summary + QStringLiteral("\n  </header>\n  ") + attentionBlock(manifest) + content
        + QStringLiteral("\n  <footer>Produced by Orvane — a real before and after of the run.</footer>\n</div>\n</body>\n</html>");
}

} // namespace orvane
