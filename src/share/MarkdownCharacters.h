#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

// The characters Markdown is read in, shared by the inline run and the blocks: whole
// user-perceived characters, blanks and line breaks as Unicode counts them. Inline, as they
// are asked of every character.
namespace orvane::markdowntext {

inline bool mdIsExtender(char32_t c)
{
    const auto cat = QChar::category(c);
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing
        || c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F);
}

inline bool mdIsBlankPoint(char32_t c)
{
    return c == u'\t' || QChar::category(c) == QChar::Separator_Space;
}

inline bool mdIsLineBreakPoint(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

inline char32_t mdPointAt(QStringView s, qsizetype i)
{
    const QChar c = s[i];
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, s[i + 1]);
    return c.unicode();
}

// Whether the code point starting at `i` joins the character before it.
inline bool mdExtendsAt(QStringView s, qsizetype i)
{
    return i < s.size() && mdIsExtender(mdPointAt(s, i));
}

// The text starts with `mark` as whole characters (no combining mark fused onto its end).
inline bool mdStartsWith(QStringView s, QLatin1String mark)
{
    return s.startsWith(mark) && !mdExtendsAt(s, mark.size());
}

// Trims characters that are blank (or, with `breaks`, line breaks): a blank that carries a
// combining mark is another character and stays.
inline QStringView mdTrim(QStringView s, bool breaks = false)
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

// The inline run of one text as HTML (MarkdownHTML+Inline.cpp).
QString mdInline(const QString& text);

} // namespace orvane::markdowntext
