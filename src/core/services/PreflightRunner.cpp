#include "core/services/PreflightRunner.h"

#include <QTextBoundaryFinder>

namespace orvane {

namespace {

// Characters as the user sees them: an emoji or an accented letter built of several code
// points counts once.
qsizetype graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

bool PreflightRunner::isLoginPrompt(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || (trimmed.size() > 120 && graphemeCount(trimmed) > 120) || trimmed.contains(QLatin1Char('\n'))
        || !trimmed.contains(QChar(0x00B7)))
        return false;
    const QString lower = trimmed.toLower();
    return lower.endsWith(QLatin1String("please run /login")) || lower.endsWith(QLatin1String("please run /login."));
}

} // namespace orvane
