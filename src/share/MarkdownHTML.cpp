// Markdown as HTML: the blocks (paragraphs, headings, fenced code, quotes, lists and tables)
// and the page around them. The inline run has a file of its own (MarkdownHTML+Inline.cpp).
#include "share/MarkdownHTML.h"
#include "share/MarkdownCharacters.h"

#include <algorithm>
#include <vector>

namespace orvane {

using namespace markdowntext;

namespace {

// Writes one list and recurses for deeper ones. `position` is shared with the callers and ends on
// the first item not consumed, so it must be inside `items` on entry. The first item has this very
// indent and kind, so a call consumes at least one item and the loops above it get on.
QString mdListLevel(const QList<MarkdownHTML::Item>& items, int& position, int indent, int depth)
{
    const bool ordered = items[position].ordered;
    QString out;
    if (!ordered)
        out = QStringLiteral("<ul>");
    else if (items[position].start == 1)
        out = QStringLiteral("<ol>");
    else
        out = QStringLiteral("<ol start=\"") + QString::number(items[position].start) + QStringLiteral("\">");
    while (position < items.size()) {
        const MarkdownHTML::Item& item = items[position];
        // At the nesting limit deeper items are treated as belonging to this level, which ends the
        // recursion without losing them.
        const bool atThisLevel = item.indent == indent || (item.indent > indent && depth >= MarkdownHTML::kMaxNesting);
        // A shallower item belongs to a caller. A change between bullets and numbers at the same
        // level ends this list, and the caller opens another from the same position.
        if (item.indent < indent || (atThisLevel && item.ordered != ordered))
            break;
        if (!atThisLevel) {
            const QString deeper = mdListLevel(items, position, item.indent, depth + 1);
            if (out.endsWith(QLatin1String("</li>"))) {
                // The nested list belongs inside the item before it, so the 5 characters of the
                // closing li tag are taken off and put back after it. With indents 0, 4, 2 the
                // last two items become two lists inside the first item.
                out.chop(5);
                out += deeper + QLatin1String("</li>");
            } else {
                out += deeper;
            }
            continue;
        }
        QString text = mdInline(item.text);
        // The box is looked for in the rendered text, after links are made: `[x](y)` is already an
        // anchor by now, while `[x] done` passes through unchanged and loses its first 4
        // characters to the ticked box.
        if (text.startsWith(QLatin1String("[ ] ")))
            text = QChar(0x2610) + QStringLiteral(" ") + text.mid(4);
        else if (text.startsWith(QLatin1String("[x] ")) || text.startsWith(QLatin1String("[X] ")))
            text = QChar(0x2611) + QStringLiteral(" ") + text.mid(4);
        out += QLatin1String("<li>") + text + QLatin1String("</li>");
        ++position;
    }
    out += ordered ? QLatin1String("</ol>") : QLatin1String("</ul>");
    return out;
}

// Turns the gathered lines into one paragraph and empties `pending`. With nothing gathered it does
// nothing, so a block can call it without asking first. Each line is rendered on its own, so
// emphasis opened on one line cannot close on the next.
void mdFlushParagraph(QStringList& pending, QStringList& fragments)
{
    if (pending.isEmpty())
        return;
    QStringList html;
    for (qsizetype i = 0; i < pending.size(); ++i) {
        const QString& line = pending[i];
        // Has to be read from the raw line, since trimming removes the two blanks that ask for a
        // break.
        const bool hardBreak = line.endsWith(QLatin1String("  ")) || line.endsWith(u'\\');
        QString text = mdTrim(line).toString();
        if (text.endsWith(u'\\'))
            text.chop(1);
        // The last line gets no break, as nothing follows it in the paragraph.
        html.append(mdInline(text) + (hardBreak && i + 1 < pending.size() ? QStringLiteral("<br>") : QString()));
    }
    fragments.append(QLatin1String("<p>") + html.join(u'\n') + QLatin1String("</p>"));
    pending.clear();
}

// A column past the end of `aligns` gets no style. Left and unset columns get none either, because
// the style sheet already aligns cells left.
QString mdCellStyle(const QList<MarkdownHTML::Align>& aligns, qsizetype column)
{
    if (column >= aligns.size())
        return {};
    if (aligns[column] == MarkdownHTML::Align::Right)
        return QStringLiteral(" style=\"text-align:right\"");
    if (aligns[column] == MarkdownHTML::Align::Center)
        return QStringLiteral(" style=\"text-align:center\"");
    return {};
}

// The list's lines from `at`: returns the index of the line that ended it.
qsizetype mdGatherList(const QStringList& lines, qsizetype at, QStringList& gathered)
{
    // The caller must have checked that this line is a list item, as the result is used without a
    // test.
    const MarkdownHTML::Item first = *MarkdownHTML::listItem(lines[at]);
    gathered.append(lines[at]);
    qsizetype i = at + 1;
    while (i < lines.size()) {
        const QString& line = lines[i];
        const QString trimmedLine = mdTrim(line).toString();
        if (!trimmedLine.isEmpty()) {
            // A plain line under an item continues it even without an indent; just a heading or a
            // break ends the list at a line that is neither an item nor indented.
            const bool continues = MarkdownHTML::listItem(line) || line.startsWith(u' ') || line.startsWith(u'\t')
                || (!MarkdownHTML::heading(trimmedLine) && !MarkdownHTML::isBreak(trimmedLine));
            if (!continues)
                break;
            gathered.append(line);
            ++i;
            continue;
        }
        // A blank line is decided by the one line after it: an item that is deeper or of the first
        // item's kind, or a line indented by two spaces, carries the list on. Two empty lines in a
        // row therefore end it. The blank line itself is not gathered.
        if (i + 1 >= lines.size())
            break;
        const QString& next = lines[i + 1];
        bool goesOn = false;
        if (const auto item = MarkdownHTML::listItem(next))
            goesOn = item->indent > first.indent || item->ordered == first.ordered;
        else
            goesOn = next.startsWith(QLatin1String("  "));
        if (!goesOn)
            break;
        ++i;
    }
    return i;
}

// Reads the lines from top to bottom, and the first block test that matches takes its lines and
// moves `i` past them; what matches none waits in `pending` as paragraph text. The order of the
// tests matters, because some lines fit several. Quotes call this function again with their
// markers removed.
QString mdBlocks(const QString& markdown, int depth)
{
    QString text = markdown;
    // The pair goes first; replacing single returns first would make two line breaks out of one.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');
    QStringList fragments;
    QStringList pending;
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString& line = lines[i];
        const QString trim = mdTrim(line).toString();
        if (trim.isEmpty()) {
            mdFlushParagraph(pending, fragments);
            ++i;
            continue;
        }
        if (mdStartsWith(trim, QLatin1String("```")) || mdStartsWith(trim, QLatin1String("~~~"))) {
            mdFlushParagraph(pending, fragments);
            const QLatin1String fence(trim.startsWith(u'`') ? "```" : "~~~");
            const QString info = mdTrim(QStringView(trim).mid(3)).toString();
            QStringList code;
            ++i;
            // Code lines are kept untrimmed, so their indentation survives. Just the same kind of
            // fence closes the block, so tildes can stand inside a backtick block, and without a
            // closer the code runs to the end of the text.
            while (i < lines.size() && !mdStartsWith(mdTrim(lines[i]), fence))
                code.append(lines[i++]);
            if (i < lines.size())
                ++i;
            QString fragment = QStringLiteral("<pre><code");
            if (!info.isEmpty()) {
                // Cut by user-perceived characters, so the limit of 24 cannot split a letter from
                // its combining mark.
                const MdChars chars(info);
                fragment += QLatin1String(" class=\"language-") + MarkdownHTML::escape(chars.mid(0, std::min(24, chars.size())))
                    + u'"';
            }
            fragment += u'>' + MarkdownHTML::escape(code.join(u'\n')) + QLatin1String("</code></pre>");
            fragments.append(fragment);
            continue;
        }
        if (const auto head = MarkdownHTML::heading(trim)) {
            mdFlushParagraph(pending, fragments);
            const QString level = QString::number(head->first);
            fragments.append(QLatin1String("<h") + level + u'>' + mdInline(head->second) + QLatin1String("</h") + level + u'>');
            ++i;
            continue;
        }
        // Asked before the list test, since `* * *` would also read as a bullet item.
        if (MarkdownHTML::isBreak(trim)) {
            mdFlushParagraph(pending, fragments);
            fragments.append(QStringLiteral("<hr>"));
            ++i;
            continue;
        }
        // At the nesting limit the line falls through to the tests below, so deep quoting cannot
        // recurse without end.
        if (depth < MarkdownHTML::kMaxNesting && mdStartsWith(trim, QLatin1String(">"))) {
            mdFlushParagraph(pending, fragments);
            QStringList quoted;
            while (i < lines.size()) {
                const QStringView t = mdTrim(lines[i]);
                if (!mdStartsWith(t, QLatin1String(">")))
                    break;
                // One marker and at most one space are removed. `> > a` leaves `> a`, which the
                // next level reads as a quote holding `a`, and any further indent stays for lists
                // inside the quote.
                QStringView rest = t.mid(1);
                if (rest.startsWith(u' '))
                    rest = rest.mid(1);
                quoted.append(rest.toString());
                ++i;
            }
            fragments.append(QLatin1String("<blockquote>") + mdBlocks(quoted.join(u'\n'), depth + 1)
                             + QLatin1String("</blockquote>"));
            continue;
        }
        if (trim.contains(u'|') && i + 1 < lines.size()) {
            // A line with a pipe is a table header just when the line below it is a delimiter row;
            // otherwise it goes on to the tests below.
            if (const auto aligns = MarkdownHTML::alignments(mdTrim(lines[i + 1]).toString())) {
                mdFlushParagraph(pending, fragments);
                const QStringList header = MarkdownHTML::cells(trim);
                QList<QStringList> rows;
                // Steps over the header and the delimiter row; the rows then run until a blank
                // line or a line without a pipe.
                i += 2;
                while (i < lines.size()) {
                    const QString row = mdTrim(lines[i]).toString();
                    if (row.isEmpty() || !row.contains(u'|'))
                        break;
                    rows.append(MarkdownHTML::cells(row));
                    ++i;
                }
                fragments.append(MarkdownHTML::table(header, *aligns, rows));
                continue;
            }
        }
        // Takes the raw line, not the trimmed one, because its leading blanks give the item's
        // depth.
        if (MarkdownHTML::listItem(line)) {
            mdFlushParagraph(pending, fragments);
            QStringList gathered;
            i = mdGatherList(lines, i, gathered);
            fragments.append(MarkdownHTML::list(gathered));
            continue;
        }
        // Kept untrimmed for the hard break test in mdFlushParagraph().
        pending.append(line);
        ++i;
    }
    mdFlushParagraph(pending, fragments);
    return fragments.join(u'\n');
}

// The page's style sheet, joined with newlines by page(). Colours are variables on the root, and
// the light scheme overrides just those. The tbl class is the wrapper table() writes, so that a
// wide table scrolls sideways inside it.
const char* const kMdStyle[] = {
    ":root{--bg:#08080a;--panel:#121316;--panel-2:#17181c;--line:rgba(255,255,255,.08);--tx:#f4f4f6;--tx-2:#a3a3ac;"
    "--lime:#b4e76d;--lime-line:rgba(180,231,109,.28);--font:-apple-system,BlinkMacSystemFont,\"SF Pro Text\","
    "system-ui,sans-serif;--mono:\"SF Mono\",ui-monospace,Menlo,monospace;color-scheme:dark}",
    "@media (prefers-color-scheme: light){:root{--bg:#f6f6f3;--panel:#fff;--panel-2:#f3f3ef;--line:rgba(20,22,18,.1);"
    "--tx:#17181a;--tx-2:#55565c;--lime:#4f7d17;--lime-line:rgba(90,140,30,.32);color-scheme:light}}",
    "*{box-sizing:border-box}html{-webkit-text-size-adjust:100%}",
    "body{margin:0;background:var(--bg);color:var(--tx);font:16px/1.6 var(--font);-webkit-font-smoothing:antialiased;"
    "overflow-x:hidden}",
    "main{max-width:760px;margin:0 auto;padding:20px 16px 64px}",
    "article{background:var(--panel);border:1px solid var(--line);border-radius:18px;padding:20px 18px}",
    "h1,h2,h3,h4,h5,h6{line-height:1.2;letter-spacing:-.02em;margin:26px 0 10px}",
    "h1{font-size:clamp(26px,6.6vw,34px);margin-top:0}h2{font-size:21px;padding-top:16px;border-top:1px solid var(--line)}",
    "h3{font-size:17px}p,li,td{color:var(--tx-2)}strong{color:var(--tx)}",
    "a{color:var(--lime);text-decoration:none;border-bottom:1px solid var(--lime-line);word-break:break-word}",
    "code{font:13px/1.45 var(--mono);background:var(--panel-2);border:1px solid var(--line);border-radius:6px;"
    "padding:1px 5px;word-break:break-word}",
    "pre{overflow-x:auto;background:var(--panel-2);border:1px solid var(--line);border-radius:12px;padding:12px 14px}",
    "pre code{border:0;padding:0;background:none;white-space:pre;word-break:normal}",
    "blockquote{margin:14px 0;padding:2px 14px;border-left:2px solid var(--lime-line)}",
    ".tbl{overflow-x:auto;margin:14px 0}table{border-collapse:collapse;min-width:100%;font-size:14px}",
    "th,td{text-align:left;vertical-align:top;padding:8px 10px;border-bottom:1px solid var(--line)}",
    "th{background:var(--panel-2);color:var(--tx)}hr{border:0;border-top:1px solid var(--line);margin:22px 0}",
    "img{max-width:100%;height:auto;border-radius:10px}ul,ol{padding-left:22px}li{margin:4px 0}",
};

} // namespace

// Covers both kinds of quote, so the result fits in text and in quoted attributes. It must be
// applied once: a second pass would turn the ampersand of each entity into another entity.
QString MarkdownHTML::escape(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

QString MarkdownHTML::trimmed(const QString& text)
{
    return mdTrim(text).toString();
}

// Returns the trimmed address, or nullopt when it is not to be linked; link() then shows just the
// label. Web and mail addresses, fragments and relative paths are accepted.
std::optional<QString> MarkdownHTML::safeURL(const QString& text)
{
    const QString value = mdTrim(text, true).toString();
    if (value.isEmpty())
        return std::nullopt;
    for (const QChar c : value) {
        if (c.unicode() == 0 || mdIsLineBreakPoint(c.unicode()))
            return std::nullopt;
    }
    // Schemes are compared in lower case, but the address is returned as it was typed.
    const QString lower = value.toLower();
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))
        || lower.startsWith(QLatin1String("mailto:")) || value.startsWith(u'#'))
        return value;
    // Refuses a path from the root and, with the same test, an address that starts with two
    // slashes.
    if (value.startsWith(u'/') || value.startsWith(u'\\'))
        return std::nullopt;
    const qsizetype colon = value.indexOf(u':');
    const qsizetype slash = value.indexOf(u'/');
    // A colon before the first slash marks some other scheme. `a:b` is refused, while `a/b:c` and
    // `pic.png` are taken as relative.
    if (colon < 0 || (slash >= 0 && slash < colon))
        return value;
    return std::nullopt;
}

// Needs the line with its leading blanks: a space adds 1 to the indent and a tab adds 4.
std::optional<MarkdownHTML::Item> MarkdownHTML::listItem(const QString& line)
{
    Item item;
    qsizetype at = 0;
    while (at < line.size() && (line[at] == u' ' || line[at] == u'\t')) {
        item.indent += line[at] == u'\t' ? 4 : 1;
        ++at;
    }
    const QStringView rest = QStringView(line).mid(at);
    if (rest.isEmpty())
        return std::nullopt;
    // The space after the marker is required, so a line opening with bold text is not taken as a
    // bullet.
    if ((rest[0] == u'-' || rest[0] == u'*' || rest[0] == u'+') && rest.size() >= 2 && rest[1] == u' ') {
        item.text = rest.mid(2).toString();
        return item;
    }
    qsizetype p = 0;
    int count = 0;
    bool decimal = true;
    // Stops at the tenth digit so that longer numbers can be refused below; nine digits still fit
    // an int. Digits of other scripts count as well, but the list then starts at 1.
    while (p < rest.size() && count < 10) {
        const char32_t c = mdPointAt(rest, p);
        if (!QChar::isNumber(c))
            break;
        decimal = decimal && c >= u'0' && c <= u'9';
        p += c > 0xFFFF ? 2 : 1;
        ++count;
    }
    // The size test comes before the two reads it protects. In `12. x` p is 2, the dot and the
    // space are at 2 and 3, and the text starts at 4.
    if (count < 1 || count > 9 || p + 1 >= rest.size() || (rest[p] != u'.' && rest[p] != u')') || rest[p + 1] != u' ')
        return std::nullopt;
    item.ordered = true;
    item.start = decimal ? rest.left(p).toInt() : 1;
    item.text = rest.mid(p + 2).toString();
    return item;
}

// Parses the lines into flat items first and nests them afterwards by indent. A line that is no
// item is joined to the last one with a space; before the first item it is dropped.
QString MarkdownHTML::list(const QStringList& lines)
{
    QList<Item> items;
    for (const QString& line : lines) {
        if (auto item = listItem(line))
            items.append(std::move(*item));
        else if (!items.isEmpty())
            items.last().text += u' ' + mdTrim(line).toString();
    }
    QString out;
    int position = 0;
    // One pass for each top-level list: a bullet followed by a number at the same indent gives two
    // lists side by side.
    while (position < items.size())
        out += mdListLevel(items, position, items[position].indent, 0);
    return out;
}

// Expects a trimmed line and returns the level with the text. After one to six hash signs there
// must be a space or the end, so `#tag` stays a paragraph.
std::optional<std::pair<int, QString>> MarkdownHTML::heading(const QString& trimmed)
{
    int count = 0;
    while (count < trimmed.size() && trimmed[count] == u'#')
        ++count;
    if (count < 1 || count > 6)
        return std::nullopt;
    if (count < trimmed.size() && trimmed[count] != u' ')
        return std::nullopt;
    QString text = mdTrim(QStringView(trimmed).mid(count)).toString();
    while (text.endsWith(u'#'))
        text.chop(1);
    // Trimmed again because removing the closing signs uncovers a blank: `## A ##` becomes `A ##`,
    // then `A ` and at last `A`.
    return std::pair{count, mdTrim(text).toString()};
}

// Three or more of one mark, with spaces between them ignored: `* * *` is compared as `***`.
bool MarkdownHTML::isBreak(const QString& trimmed)
{
    QString compact = trimmed;
    compact.remove(u' ');
    if (compact.size() < 3)
        return false;
    const QChar first = compact[0];
    if (first != u'-' && first != u'*' && first != u'_')
        return false;
    return std::all_of(compact.cbegin(), compact.cend(), [first](QChar c) { return c == first; });
}

// Splits a row at its pipes, except those after a backslash or between backticks. The outer pipes
// are optional. `| a \| b | c |` gives `a | b` and `c`.
QStringList MarkdownHTML::cells(const QString& trimmed)
{
    QStringView row(trimmed);
    if (row.startsWith(u'|'))
        row = row.mid(1);
    // An escaped pipe at the end is part of the last cell and stays.
    if (row.endsWith(u'|') && !row.endsWith(QLatin1String("\\|")))
        row.chop(1);
    QStringList out;
    QString buffer;
    bool code = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QChar c = row[i];
        // The next character is copied unexamined, so it neither splits the cell nor switches the
        // code state.
        if (c == u'\\') {
            buffer += c;
            if (i + 1 < row.size())
                buffer += row[++i];
        } else if (c == u'`') {
            buffer += c;
            code = !code;
        } else if (c == u'|' && !code) {
            out.append(mdTrim(buffer).toString());
            buffer.clear();
        } else {
            buffer += c;
        }
    }
    out.append(mdTrim(buffer).toString());
    // Done after the split, when an unescaped pipe can no longer be mistaken for a border. Other
    // backslashes are left for the inline run.
    for (QString& cell : out)
        cell.replace(QLatin1String("\\|"), QLatin1String("|"));
    return out;
}

// Doubles as the test for a delimiter row: nullopt when a cell is empty, has no dash, or holds
// anything but dashes and colons. `|:--|--:|---|` gives left, right and none.
std::optional<QList<MarkdownHTML::Align>> MarkdownHTML::alignments(const QString& trimmed)
{
    if (!trimmed.contains(u'-'))
        return std::nullopt;
    QList<Align> out;
    for (const QString& raw : cells(trimmed)) {
        const QString cell = mdTrim(raw).toString();
        if (cell.isEmpty() || !cell.contains(u'-')
            || !std::all_of(cell.cbegin(), cell.cend(), [](QChar c) { return c == u'-' || c == u':'; }))
            return std::nullopt;
        const bool left = cell.startsWith(u':');
        const bool right = cell.endsWith(u':');
        out.append(left && right ? Align::Center : left ? Align::Left : right ? Align::Right : Align::None);
    }
    return out;
}

// The header sets the width: missing cells in a row come out empty and surplus ones are dropped.
QString MarkdownHTML::table(const QStringList& header, const QList<Align>& aligns, const QList<QStringList>& rows)
{
    QString out = QStringLiteral("<div class=\"tbl\"><table><thead><tr>");
    for (qsizetype c = 0; c < header.size(); ++c)
        out += QLatin1String("<th") + mdCellStyle(aligns, c) + u'>' + mdInline(header[c]) + QLatin1String("</th>");
    out += QLatin1String("</tr></thead><tbody>");
    for (const QStringList& row : rows) {
        out += QLatin1String("<tr>");
        for (qsizetype c = 0; c < header.size(); ++c)
            out += QLatin1String("<td") + mdCellStyle(aligns, c) + u'>' + (c < row.size() ? mdInline(row[c]) : QString())
                + QLatin1String("</td>");
        out += QLatin1String("</tr>");
    }
    out += QLatin1String("</tbody></table></div>");
    return out;
}

QString MarkdownHTML::blocks(const QString& markdown)
{
    return mdBlocks(markdown, 0);
}

// The title is plain text and gets escaped here; the body is already HTML from mdBlocks() and must
// go in as it is.
QString MarkdownHTML::page(const QString& title, const QString& markdown)
{
    QStringList style;
    for (const char* line : kMdStyle)
        style.append(QString::fromUtf8(line));
    return QStringLiteral("<!doctype html>\n<html lang=\"uk\"><head><meta charset=\"utf-8\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1, viewport-fit=cover\">\n"
                          "<title>")
        + escape(title) + QStringLiteral("</title>\n<style>") + style.join(u'\n')
        + QStringLiteral("</style>\n</head><body><main><article>\n") + mdBlocks(markdown, 0)
        + QStringLiteral("\n</article></main></body></html>");
}

} // namespace orvane
