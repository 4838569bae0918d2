#include "base/Blanks.h"

namespace orvane {

bool Blanks::isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString Blanks::trimmed(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.sliced(start, end - start).toString();
}

} // namespace orvane
