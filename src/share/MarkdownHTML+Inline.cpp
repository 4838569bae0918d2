// The inline run: code spans, links and images, emphasis and escapes, each closing search a
// look-up in tables built once per run.
#include "share/MarkdownHTML.h"
#include "share/MarkdownCharacters.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace orvane {

using namespace markdowntext;

namespace {

// The characters that a backslash can escape; before anything else render() prints the backslash
// itself. The string is built on the first call and then kept.
bool mdEscapable(char16_t c)
{
    static const QString kEscapable = QStringLiteral("\\`*_{}[]()#+-.!|~<>");
    return kEscapable.contains(QChar(c));
}

struct MdMarker {
    QLatin1String mark;
    QLatin1String element;
};

// Doubled marks come before single ones, so emphasis() tries two stars as strong before it tries
// one as em. An entry's index is also the first index of m_nextMark, whose rows the constructor
// fills by hand in this order, so a change here has to be made there too.
const MdMarker kMdMarkers[] = {
    {QLatin1String("**"), QLatin1String("strong")}, {QLatin1String("__"), QLatin1String("strong")},
    {QLatin1String("~~"), QLatin1String("del")},    {QLatin1String("*"), QLatin1String("em")},
    {QLatin1String("_"), QLatin1String("em")},
};

// One inline run with the tables that make every closing search a look-up, so a long line
// of openers without their closers costs linear time, not quadratic.
class MdInline {
public:
    // One pass left to right records the nesting depths, one pass right to left turns them into
    // look-ups. Positions are character indices of MdChars, and a character of several code units
    // has unit 0, so it matches no mark. The slots past the end let i + 1 be read at the last
    // character.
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
            // A backslash that is itself skipped hides nothing: in `\\[` the second backslash is
            // skipped and the bracket counts.
            if (i > 0 && !m_skipped[i - 1] && m_c.unit(i - 1) == u'\\')
                m_skipped[i] = 1;
            if (!m_skipped[i]) {
                if (u == u'[')
                    ++depth;
                else if (u == u']')
                    --depth;
            }
            // Parentheses are counted even after a backslash, unlike the brackets above.
            if (u == u'(')
                ++parens;
            else if (u == u')')
                --parens;
            bracketDepth[i] = depth;
            parenDepth[i] = parens;
        }
        // Right to left: the nearest closer at each depth.
        QHash<int, int> closeAt, parenAt;
        // A closer is filed under the depth just before it, which equals the depth just after its
        // opener. Going leftwards, a nearer closer replaces a farther one of the same depth. In
        // `[a[b]c]` the closer at 6 is filed under 1 and the one at 4 under 2, so the opener at 2
        // finds 4 and the opener at 0 finds 6.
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
            // The length of the backtick run from here rightwards: three in a row give 3, 2, 1.
            m_backticks[i] = u == u'`' ? m_backticks[i + 1] + 1 : 0;
            m_nextMark[0][i] = u == u'*' && after == u'*' ? i : m_nextMark[0][i + 1];
            m_nextMark[1][i] = u == u'_' && after == u'_' ? i : m_nextMark[1][i + 1];
            m_nextMark[2][i] = u == u'~' && after == u'~' ? i : m_nextMark[2][i + 1];
            m_nextMark[3][i] = u == u'*' ? i : m_nextMark[3][i + 1];
            m_nextMark[4][i] = u == u'_' ? i : m_nextMark[4][i + 1];
        }
    }

    [[nodiscard]] int size() const { return m_c.size(); }

    // Renders from `from` up to, but not including, `to`. The tables cover the whole run, so a
    // closer they give may lie past `to` and has to be checked against it. Each pass moves `i`
    // forward by at least one character.
    QString render(int from, int to, int depth)
    {
        if (from >= to)
            return {};
        // Text nested too deeply or too long is still shown, escaped and without markup. This also
        // bounds the recursion through link() and emphasis().
        if (depth > MarkdownHTML::kMaxNesting || to - from > MarkdownHTML::kLongRun)
            return MarkdownHTML::escape(m_c.mid(from, to));
        QString out;
        int i = from;
        while (i < to) {
            if (m_c.is(i, u'`')) {
                const int run = std::min(m_backticks[i], to - i);
                const int close = findBackticks(i + run, run, to);
                if (close < 0) {
                    // The whole run is printed at once, so its tail is not tried again as a
                    // shorter opener.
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
                    // link() counts from the bracket, so the exclamation mark adds one.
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
                    // safeURL() also accepts relative addresses, so without this test `<b>` would
                    // become a link; it falls through and is printed escaped.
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
            // The escaped character must be a single code unit: a star with a combining mark on it
            // is another character, and the backslash before it is printed. Consuming both here
            // keeps the escaped mark from opening anything on the next pass.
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

    // Returns the HTML and the number of characters it replaces, counted from `open`, or nullopt
    // when there is no link here. The label's closing bracket and the opening parenthesis must
    // touch.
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
        // The title runs from the first quote to the closing one at the end. For `u "t"` the first
        // quote is at 2 and the size is 5, so the title is the 1 character from 3 and the
        // destination is `u`. The last condition rules out a lone quote at the end.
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
            // A refused address leaves just the label, and the source text of the link is still
            // consumed.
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
            // Just the nearest closer is considered. In `*a *b*` the star at 3 follows a blank, so
            // the star at 0 is printed as text, and the one at 3 then opens its own emphasis.
            if (closing < 0 || closing + len > to || closing == innerStart || m_c.whitespace(closing - 1))
                continue;
            // Keeps names such as `snake_case_name` whole: the second underscore is followed by a
            // letter and does not close.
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
                // The bracket at `open` is counted too, so its own closer is met at depth 1.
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
        // An answer holds for any start between the one searched from and the place found, and a
        // miss holds for any later start. A new entry has first = -1 and forces a search.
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
        // The search ignores `to`, so the cached answer serves any range; the limit is applied
        // here.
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

} // namespace

namespace markdowntext {

QString mdInline(const QString& text)
{
    if (text.isEmpty())
        return {};
    MdInline run(text);
    return run.render(0, run.size(), 0);
}

} // namespace markdowntext

QString MarkdownHTML::inlineMarkup(const QString& text)
{
    return mdInline(text);
}

// The text must begin with the opening bracket, for an image too, without its exclamation mark.
// The returned length counts user-perceived characters, not code units.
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

} // namespace orvane
