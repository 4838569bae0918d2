/*
 * Fills placeholders in one left-to-right scan that copies plain characters and appends values to
 * a separate output, so inserted text is never scanned. At each percent sign the forms are tried
 * in a fixed order: the escaped percent, a numbered position with a conversion, a bare number,
 * then a plain conversion. What matches none of them is copied as it stands.
 */
#include "model/common/TextFormat.h"

namespace orvane {

namespace {

// Length of a conversion such as "@", "lld", "d", "ld", "s" at position i, or 0.
qsizetype conversionLength(const QString& p, qsizetype i)
{
    static const char* const kConversions[] = {"lld", "llu", "ld", "lu", "@", "d", "i", "u", "s"};
    for (const char* c : kConversions) {
        const QLatin1StringView conv(c);
        if (QStringView(p).mid(i).startsWith(conv))
            return conv.size();
    }
    return 0;
}

} // namespace

QString fillPlaceholders(const QString& pattern, const QStringList& values)
{
    QString out;
    out.reserve(pattern.size() + 16 * values.size());
    // Counts plain conversions only; numbered ones don't move it. With values a and b, "%2$@ %@"
    // gives "b a".
    qsizetype next = 0;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c != QLatin1Char('%') || i + 1 >= pattern.size()) {
            out.append(c);
            ++i;
            continue;
        }
        if (pattern.at(i + 1) == QLatin1Char('%')) {
            out.append(QLatin1Char('%'));
            i += 2;
            continue;
        }
        // Positional: %N$conv
        qsizetype j = i + 1;
        while (j < pattern.size() && pattern.at(j).isDigit())
            ++j;
        if (j > i + 1 && j < pattern.size() && pattern.at(j) == QLatin1Char('$')) {
            const qsizetype len = conversionLength(pattern, j + 1);
            if (len > 0) {
                // Positions start at 1. One out of range, or too large for toInt() (which then
                // gives 0), inserts nothing, yet the placeholder is still consumed.
                const int position = pattern.mid(i + 1, j - i - 1).toInt();
                if (position >= 1 && position <= values.size())
                    out.append(values.at(position - 1));
                i = j + 1 + len;
                continue;
            }
        }
        // Qt style: %N
        if (j > i + 1) {
            // Unlike the form with "$", a bare number out of range stays visible: "%5" with one
            // value comes out as "%5".
            const int position = pattern.mid(i + 1, j - i - 1).toInt();
            if (position >= 1 && position <= values.size()) {
                out.append(values.at(position - 1));
                i = j;
                continue;
            }
        }
        const qsizetype len = conversionLength(pattern, i + 1);
        if (len > 0) {
            if (next < values.size())
                out.append(values.at(next));
            // Advances even when the values have run out, so surplus placeholders vanish from the
            // result.
            ++next;
            i += 1 + len;
            continue;
        }
        out.append(c);
        ++i;
    }
    return out;
}

} // namespace orvane
