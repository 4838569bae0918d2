#pragma once

#include <QString>

namespace orvane::sharing {

// `text` without the spaces and tabs at both ends; line breaks stay.
[[nodiscard]] inline QString trimmedOfBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

} // namespace orvane::sharing
