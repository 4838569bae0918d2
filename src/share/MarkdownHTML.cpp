#include "share/MarkdownHTML.h"

#include <QChar>
#include <QHash>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace orvane {

namespace {

bool mdIsExtender(char32_t c)
{
    const auto cat = QChar::category(c);
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing
        || c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F);
}

bool mdIsBlankPoint(char32_t c)
{
    return c == u'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool mdIsLineBreakPoint(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

char32_t mdPointAt(QStringView s, qsizetype i)
{
    const QChar c = s[i];
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, s[i + 1]);
    return c.unicode();
}

// Whether the code point starting at `i` joins the character before it.
bool mdExtendsAt(QStringView s, qsizetype i)
{
    return i < s.size() && mdIsExtender(mdPointAt(s, i));
}

// The text starts with `mark` as whole characters (no combining mark fused onto its end).
bool mdStartsWith(QStringView s, QLatin1String mark)
{
    return s.startsWith(mark) && !mdExtendsAt(s, mark.size());
}

// Trims characters that are blank (or, with `breaks`, line breaks): a blank that carries a
// combining mark is another character and stays.
QStringView mdTrim(QStringView s, bool breaks = false)
{
    const auto strip = [breaks](char32_t c) { return mdIsBlankPoint(c) || (breaks && mdIsLineBreakPoint(c)); };
    qsizetype begin = 0;
    while (begin < s.size()) {
        const char32_t c = mdPointAt(s, begin);
        const qsizetype width = c > 0xFFFF ? 2 : 1;
        if (!strip(c) || mdExtendsAt(s, begin + width))
            break;
        begin += width;
    }
    qsizetype end = s.size();
    while (end > begin) {
        qsizetype at = end - 1;
        if (s[at].isLowSurrogate() && at > begin && s[at - 1].isHighSurrogate())
            --at;
        if (!strip(mdPointAt(s, at)))
            break;
        end = at;
    }
    return s.mid(begin, end - begin);
}

// A text split into user-perceived characters; ASCII text is split without a boundary finder.
class MdChars {
public:
    explicit MdChars(QString text) : m_text(std::move(text))
    {
        const bool ascii = std::all_of(m_text.cbegin(), m_text.cend(), [](QChar c) { return c.unicode() < 0x80 && c != u'\r'; });
        m_at.reserve(m_text.size() + 1);
        if (ascii) {
            for (qsizetype i = 0; i <= m_text.size(); ++i)
                m_at.push_back(int(i));
        } else {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_text);
            m_at.push_back(0);
            for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary())
                m_at.push_back(int(p));
            if (!m_text.isEmpty() && m_at.back() != m_text.size())
                m_at.push_back(int(m_text.size()));
        }
        // Each character's code unit when it is a single one, so comparing with a mark is a look-up.
        m_unit.resize(m_at.size() - 1);
        const QChar* data = m_text.constData();
        for (size_t i = 0; i + 1 < m_at.size(); ++i)
            m_unit[i] = m_at[i + 1] - m_at[i] == 1 ? data[m_at[i]].unicode() : 0;
    }
    [[nodiscard]] int size() const { return int(m_unit.size()); }
    [[nodiscard]] bool is(int i, char16_t mark) const { return i >= 0 && size_t(i) < m_unit.size() && m_unit[size_t(i)] == mark; }
    [[nodiscard]] char16_t unit(int i) const { return m_unit[size_t(i)]; }
    [[nodiscard]] QStringView view(int from, int to) const
    {
        return QStringView(m_text).mid(m_at[from], m_at[to] - m_at[from]);
    }
    [[nodiscard]] QString mid(int from, int to) const { return view(from, to).toString(); }
    [[nodiscard]] char32_t first(int i) const { return mdPointAt(m_text, m_at[i]); }
    [[nodiscard]] bool single(int i) const
    {
        const int width = m_at[i + 1] - m_at[i];
        return width == 1 || (width == 2 && m_text[m_at[i]].isHighSurrogate());
    }
    [[nodiscard]] bool blank(int i) const { return single(i) && mdIsBlankPoint(first(i)); }
    [[nodiscard]] bool whitespace(int i) const { return QChar::isSpace(first(i)); }
    [[nodiscard]] bool alnum(int i) const
    {
        const char32_t c = first(i);
        return QChar::isLetterOrNumber(c);
    }

private:
    QString m_text;
    std::vector<int> m_at;
    std::vector<char16_t> m_unit;
};

bool mdEscapable(char16_t c)
{
    static const QString kEscapable = QStringLiteral("\\`*_{}[]()#+-.!|~<>");
    return kEscapable.contains(QChar(c));
}

struct MdMarker {
    QLatin1String mark;
    QLatin1String element;
};

const MdMarker kMdMarkers[] = {
    {QLatin1String("**"), QLatin1String("strong")}, {QLatin1String("__"), QLatin1String("strong")},
    {QLatin1String("~~"), QLatin1String("del")},    {QLatin1String("*"), QLatin1String("em")},
    {QLatin1String("_"), QLatin1String("em")},
};

// One inline run with the tables that make every closing search a look-up, so a long line
// of openers without their closers costs linear time, not quadratic.
class MdInline {
public:
    explicit MdInline(QString text) : m_c(std::move(text))
    {
        const int n = m_c.size();
        m_skipped.assign(n + 1, 0);
        m_labelEnd.assign(n + 1, -1);
        m_parenEnd.assign(n + 1, -1);
        m_nextGt.assign(n + 2, -1);
        m_backticks.assign(n + 1, 0);
        for (auto& next : m_nextMark)
            next.assign(n + 2, -1);

        // Brackets counted the way a label walk counts them: a backslash hides the next character.
        std::vector<int> bracketDepth(n + 1, 0), parenDepth(n + 1, 0);
        int depth = 0, parens = 0;
        for (int i = 0; i < n; ++i) {
            const char16_t u = m_c.unit(i);
            if (i > 0 && !m_skipped[i - 1] && m_c.unit(i - 1) == u'\\')
                m_skipped[i] = 1;
            if (!m_skipped[i]) {
                if (u == u'[')
                    ++depth;
                else if (u == u']')
                    --depth;
            }
            if (u == u'(')
                ++parens;
            else if (u == u')')
                --parens;
            bracketDepth[i] = depth;
            parenDepth[i] = parens;
        }
        // Right to left: the nearest closer at each depth.
        QHash<int, int> closeAt, parenAt;
        for (int i = n - 1; i >= 0; --i) {
            const char16_t u = m_c.unit(i);
            const char16_t after = i + 1 < n ? m_c.unit(i + 1) : 0;
            if (u == u']' && !m_skipped[i])
                closeAt.insert(i > 0 ? bracketDepth[i - 1] : 0, i);
            else if (u == u'[' && !m_skipped[i])
                m_labelEnd[i] = closeAt.value(bracketDepth[i], -1);
            else if (u == u')')
                parenAt.insert(i > 0 ? parenDepth[i - 1] : 0, i);
            if (u == u'(')
                m_parenEnd[i] = parenAt.value(parenDepth[i], -1);
            m_nextGt[i] = u == u'>' ? i : m_nextGt[i + 1];
            m_backticks[i] = u == u'`' ? m_backticks[i + 1] + 1 : 0;
            m_nextMark[0][i] = u == u'*' && after == u'*' ? i : m_nextMark[0][i + 1];
            m_nextMark[1][i] = u == u'_' && after == u'_' ? i : m_nextMark[1][i + 1];
            m_nextMark[2][i] = u == u'~' && after == u'~' ? i : m_nextMark[2][i + 1];
            m_nextMark[3][i] = u == u'*' ? i : m_nextMark[3][i + 1];
            m_nextMark[4][i] = u == u'_' ? i : m_nextMark[4][i + 1];
        }
    }

    [[nodiscard]] int size() const { return m_c.size(); }

    QString render(int from, int to, int depth)
    {
        if (from >= to)
            return {};
        if (depth > MarkdownHTML::kMaxNesting || to - from > MarkdownHTML::kLongRun)
            return MarkdownHTML::escape(m_c.mid(from, to));
        QString out;
        int i = from;
        while (i < to) {
            if (m_c.is(i, u'`')) {
                const int run = std::min(m_backticks[i], to - i);
                const int close = findBackticks(i + run, run, to);
                if (close < 0) {
                    out += MarkdownHTML::escape(m_c.mid(i, i + run));
                    i += run;
                } else {
                    out += QLatin1String("<code>");
                    out += MarkdownHTML::escape(mdTrim(m_c.view(i + run, close)).toString());
                    out += QLatin1String("</code>");
                    i = close + run;
                }
                continue;
            }
            if (m_c.is(i, u'!') && m_c.is(i + 1, u'[')) {
                if (const auto made = link(i + 1, to, true, depth)) {
                    out += made->first;
                    i += made->second + 1;
                    continue;
                }
            }
            if (m_c.is(i, u'[')) {
                if (const auto made = link(i, to, false, depth)) {
                    out += made->first;
                    i += made->second;
                    continue;
                }
            }
            if (m_c.is(i, u'<')) {
                const int gt = m_nextGt[i + 1];
                if (gt >= 0 && gt < to) {
                    const QString inner = m_c.mid(i + 1, gt);
                    const auto safe = MarkdownHTML::safeURL(inner);
                    if (safe && (inner.contains(QLatin1String("://")) || inner.startsWith(QLatin1String("mailto:")))) {
                        out += QLatin1String("<a href=\"") + MarkdownHTML::escape(*safe) + QLatin1String("\">")
                            + MarkdownHTML::escape(inner) + QLatin1String("</a>");
                        i = gt + 1;
                        continue;
                    }
                }
            }
            if (const auto made = emphasis(i, to, depth)) {
                out += made->first;
                i += made->second;
                continue;
            }
            if (m_c.is(i, u'\\') && i + 1 < to && m_c.view(i + 1, i + 2).size() == 1
                && mdEscapable(m_c.view(i + 1, i + 2).front().unicode())) {
                out += MarkdownHTML::escape(m_c.mid(i + 1, i + 2));
                i += 2;
                continue;
            }
            out += MarkdownHTML::escape(m_c.mid(i, i + 1));
            ++i;
        }
        return out;
    }

    std::optional<std::pair<QString, int>> link(int open, int to, bool image, int depth)
    {
        if (!m_c.is(open, u'['))
            return std::nullopt;
        const int close = labelEnd(open, to);
        if (close < 0 || !m_c.is(close + 1, u'(') || close + 1 >= to)
            return std::nullopt;
        const int paren = m_parenEnd[close + 1];
        if (paren < 0 || paren >= to)
            return std::nullopt;
        const QString inner = mdTrim(m_c.view(close + 2, paren)).toString();
        QString destination = inner;
        std::optional<QString> title;
        const qsizetype firstQuote = inner.indexOf(u'"');
        if (inner.endsWith(u'"') && firstQuote >= 0 && firstQuote < inner.size() - 1) {
            title = inner.mid(firstQuote + 1, inner.size() - firstQuote - 2);
            destination = mdTrim(QStringView(inner).left(firstQuote)).toString();
        }
        if (destination.size() >= 2 && destination.startsWith(u'<') && destination.endsWith(u'>'))
            destination = destination.mid(1, destination.size() - 2);
        const int consumed = paren - open + 1;
        const QString titleAttribute = title ? QLatin1String(" title=\"") + MarkdownHTML::escape(*title) + u'"' : QString();
        const auto safe = MarkdownHTML::safeURL(destination);
        if (image) {
            const QString label = MarkdownHTML::escape(m_c.mid(open + 1, close));
            if (!safe)
                return std::pair{label, consumed};
            return std::pair{QLatin1String("<img src=\"") + MarkdownHTML::escape(*safe) + QLatin1String("\" alt=\"") + label
                                 + u'"' + titleAttribute + QLatin1String(" loading=\"lazy\">"),
                             consumed};
        }
        const QString label = render(open + 1, close, depth + 1);
        if (!safe)
            return std::pair{label, consumed};
        return std::pair{QLatin1String("<a href=\"") + MarkdownHTML::escape(*safe) + u'"' + titleAttribute + u'>' + label
                             + QLatin1String("</a>"),
                         consumed};
    }

    std::optional<std::pair<QString, int>> emphasis(int at, int to, int depth)
    {
        for (int k = 0; k < 5; ++k) {
            const MdMarker& marker = kMdMarkers[k];
            const int len = int(marker.mark.size());
            if (at + len > to || m_nextMark[k][at] != at)
                continue;
            const int innerStart = at + len;
            if (innerStart >= to || m_c.whitespace(innerStart))
                continue;
            const int closing = m_nextMark[k][innerStart];
            if (closing < 0 || closing + len > to || closing == innerStart || m_c.whitespace(closing - 1))
                continue;
            if (marker.mark.startsWith(u'_') && closing + len < to && m_c.alnum(closing + len))
                continue;
            const QString inner = render(innerStart, closing, depth + 1);
            return std::pair{u'<' + QString(marker.element) + u'>' + inner + QLatin1String("</") + QString(marker.element)
                                 + u'>',
                             closing + len - at};
        }
        return std::nullopt;
    }

private:
    int labelEnd(int open, int to)
    {
        if (!m_skipped[open]) {
            const int end = m_labelEnd[open];
            return end >= 0 && end < to ? end : -1;
        }
        // Only reached for a bracket the whole-run table saw as escaped: walk it directly.
        int depth = 0;
        for (int i = open; i < to; ++i) {
            if (m_c.is(i, u'\\')) {
                ++i;
                continue;
            }
            if (m_c.is(i, u'['))
                ++depth;
            else if (m_c.is(i, u']')) {
                if (depth == 1)
                    return i;
                --depth;
            }
        }
        return -1;
    }

    // The first run of at least `run` backticks from `from`; searches only go forward, so the
    // last answer for each run length is reused.
    int findBackticks(int from, int run, int to)
    {
        auto cachedAt = m_backtickSearch.find(run);
        if (cachedAt == m_backtickSearch.end())
            cachedAt = m_backtickSearch.insert(run, {-1, -1});
        auto& cached = *cachedAt;
        int found = -1;
        if (cached.first >= 0 && from >= cached.first && (cached.second < 0 || from <= cached.second)) {
            found = cached.second;
        } else {
            for (int j = from; j < size(); ++j) {
                if (m_backticks[j] >= run) {
                    found = j;
                    break;
                }
            }
            cached = {from, found};
        }
        return found >= 0 && found + run <= to ? found : -1;
    }

    MdChars m_c;
    std::vector<char> m_skipped;
    std::vector<int> m_labelEnd;
    std::vector<int> m_parenEnd;
    std::vector<int> m_nextGt;
    std::vector<int> m_backticks;
    std::vector<int> m_nextMark[5];
    QHash<int, std::pair<int, int>> m_backtickSearch;
};

QString mdInline(const QString& text)
{
    if (text.isEmpty())
        return {};
    MdInline run(text);
    return run.render(0, run.size(), 0);
}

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
        const bool atThisLevel = item.indent == indent || (item.indent > indent && depth >= MarkdownHTML::kMaxNesting);
        if (item.indent < indent || (atThisLevel && item.ordered != ordered))
            break;
        if (!atThisLevel) {
            const QString deeper = mdListLevel(items, position, item.indent, depth + 1);
            if (out.endsWith(QLatin1String("</li>"))) {
                out.chop(5);
                out += deeper + QLatin1String("</li>");
            } else {
                out += deeper;
            }
            continue;
        }
        QString text = mdInline(item.text);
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

void mdFlushParagraph(QStringList& pending, QStringList& fragments)
{
    if (pending.isEmpty())
        return;
    QStringList html;
    for (qsizetype i = 0; i < pending.size(); ++i) {
        const QString& line = pending[i];
        const bool hardBreak = line.endsWith(QLatin1String("  ")) || line.endsWith(u'\\');
        QString text = mdTrim(line).toString();
        if (text.endsWith(u'\\'))
            text.chop(1);
        html.append(mdInline(text) + (hardBreak && i + 1 < pending.size() ? QStringLiteral("<br>") : QString()));
    }
    fragments.append(QLatin1String("<p>") + html.join(u'\n') + QLatin1String("</p>"));
    pending.clear();
}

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
    const MarkdownHTML::Item first = *MarkdownHTML::listItem(lines[at]);
    gathered.append(lines[at]);
    qsizetype i = at + 1;
    while (i < lines.size()) {
        const QString& line = lines[i];
        const QString trimmedLine = mdTrim(line).toString();
        if (!trimmedLine.isEmpty()) {
            const bool continues = MarkdownHTML::listItem(line) || line.startsWith(u' ') || line.startsWith(u'\t')
                || (!MarkdownHTML::heading(trimmedLine) && !MarkdownHTML::isBreak(trimmedLine));
            if (!continues)
                break;
            gathered.append(line);
            ++i;
            continue;
        }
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

QString mdBlocks(const QString& markdown, int depth)
{
    QString text = markdown;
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
            while (i < lines.size() && !mdStartsWith(mdTrim(lines[i]), fence))
                code.append(lines[i++]);
            if (i < lines.size())
                ++i;
            QString fragment = QStringLiteral("<pre><code");
            if (!info.isEmpty()) {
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
        if (MarkdownHTML::isBreak(trim)) {
            mdFlushParagraph(pending, fragments);
            fragments.append(QStringLiteral("<hr>"));
            ++i;
            continue;
        }
        if (depth < MarkdownHTML::kMaxNesting && mdStartsWith(trim, QLatin1String(">"))) {
            mdFlushParagraph(pending, fragments);
            QStringList quoted;
            while (i < lines.size()) {
                const QStringView t = mdTrim(lines[i]);
                if (!mdStartsWith(t, QLatin1String(">")))
                    break;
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
            if (const auto aligns = MarkdownHTML::alignments(mdTrim(lines[i + 1]).toString())) {
                mdFlushParagraph(pending, fragments);
                const QStringList header = MarkdownHTML::cells(trim);
                QList<QStringList> rows;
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
        if (MarkdownHTML::listItem(line)) {
            mdFlushParagraph(pending, fragments);
            QStringList gathered;
            i = mdGatherList(lines, i, gathered);
            fragments.append(MarkdownHTML::list(gathered));
            continue;
        }
        pending.append(line);
        ++i;
    }
    mdFlushParagraph(pending, fragments);
    return fragments.join(u'\n');
}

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

std::optional<QString> MarkdownHTML::safeURL(const QString& text)
{
    const QString value = mdTrim(text, true).toString();
    if (value.isEmpty())
        return std::nullopt;
    for (const QChar c : value) {
        if (c.unicode() == 0 || mdIsLineBreakPoint(c.unicode()))
            return std::nullopt;
    }
    const QString lower = value.toLower();
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))
        || lower.startsWith(QLatin1String("mailto:")) || value.startsWith(u'#'))
        return value;
    if (value.startsWith(u'/') || value.startsWith(u'\\'))
        return std::nullopt;
    const qsizetype colon = value.indexOf(u':');
    const qsizetype slash = value.indexOf(u'/');
    if (colon < 0 || (slash >= 0 && slash < colon))
        return value;
    return std::nullopt;
}

QString MarkdownHTML::inlineMarkup(const QString& text)
{
    return mdInline(text);
}

std::optional<std::pair<QString, int>> MarkdownHTML::linkOrImage(const QString& text, bool image)
{
    MdInline run(text);
    return run.link(0, run.size(), image, 0);
}

std::optional<std::pair<QString, int>> MarkdownHTML::emphasis(const QString& text)
{
    MdInline run(text);
    return run.emphasis(0, run.size(), 0);
}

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
    if ((rest[0] == u'-' || rest[0] == u'*' || rest[0] == u'+') && rest.size() >= 2 && rest[1] == u' ') {
        item.text = rest.mid(2).toString();
        return item;
    }
    qsizetype p = 0;
    int count = 0;
    bool decimal = true;
    while (p < rest.size() && count < 10) {
        const char32_t c = mdPointAt(rest, p);
        if (!QChar::isNumber(c))
            break;
        decimal = decimal && c >= u'0' && c <= u'9';
        p += c > 0xFFFF ? 2 : 1;
        ++count;
    }
    if (count < 1 || count > 9 || p + 1 >= rest.size() || (rest[p] != u'.' && rest[p] != u')') || rest[p + 1] != u' ')
        return std::nullopt;
    item.ordered = true;
    item.start = decimal ? rest.left(p).toInt() : 1;
    item.text = rest.mid(p + 2).toString();
    return item;
}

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
    while (position < items.size())
        out += mdListLevel(items, position, items[position].indent, 0);
    return out;
}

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
    return std::pair{count, mdTrim(text).toString()};
}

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

QStringList MarkdownHTML::cells(const QString& trimmed)
{
    QStringView row(trimmed);
    if (row.startsWith(u'|'))
        row = row.mid(1);
    if (row.endsWith(u'|') && !row.endsWith(QLatin1String("\\|")))
        row.chop(1);
    QStringList out;
    QString buffer;
    bool code = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QChar c = row[i];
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
    for (QString& cell : out)
        cell.replace(QLatin1String("\\|"), QLatin1String("|"));
    return out;
}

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
