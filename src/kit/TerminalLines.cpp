#include "kit/TerminalLines.h"

namespace orvane {

namespace {

// Only spaces and tabs: tmux pads a pane's rows with spaces.
bool blankLine(QStringView line)
{
    for (const QChar c : line) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

} // namespace

QStringList TerminalLines::paneTail(const QString& text, int tailLines)
{
    QStringList lines = text.split(u'\n');
    while (!lines.isEmpty() && blankLine(lines.constLast()))
        lines.removeLast();
    const qsizetype keep = qMax(0, tailLines);
    if (lines.size() > keep)
        lines = lines.mid(lines.size() - keep);
    return lines;
}

QStringList TerminalLines::diffLines(const QString& text, int maxLines)
{
    QStringList lines = text.split(u'\n');
    if (lines.size() > maxLines)
        lines.resize(qMax(0, maxLines));
    return lines;
}

TerminalLines::DiffKind TerminalLines::diffKind(QStringView line)
{
    for (const char* header : {"+++", "---", "diff --git", "index "}) {
        if (line.startsWith(QLatin1StringView(header)))
            return DiffKind::FileHeader;
    }
    if (line.startsWith(u"@@"))
        return DiffKind::Hunk;
    if (line.startsWith(u'+'))
        return DiffKind::Added;
    if (line.startsWith(u'-'))
        return DiffKind::Removed;
    return DiffKind::Plain;
}

quint32 TerminalLines::diffColor(DiffKind kind)
{
    switch (kind) {
    case DiffKind::FileHeader: return kMuted;
    case DiffKind::Hunk: return 0xA5A8FF;
    case DiffKind::Added: return 0x69C58C;
    case DiffKind::Removed: return 0xEF7770;
    case DiffKind::Plain: break;
    }
    return kText;
}

} // namespace orvane
