/*
 * Splits terminal and diff text into lines for drawing and gives each diff line a kind and a
 * colour. paneTail keeps the end of its text, diffLines the beginning. diffKinds walks a diff from
 * the top, carrying how many old and new lines the current hunk still owes, and hands lines
 * outside a hunk to diffKind. diffColor then maps a kind to its colour. No results are kept
 * between calls.
 */
#include "kit/TerminalLines.h"

#include <QRegularExpression>

#include <optional>
#include <utility>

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

// The old and new line counts of a hunk header "@@ -a[,b] +c[,d] @@"; a missing count is 1.
std::optional<std::pair<qint64, qint64>> hunkCounts(QStringView line)
{
    // Anchored only at the start, so text after the second "@@", such as a function name, is
    // accepted.
    static const QRegularExpression header(QStringLiteral(R"(^@@ -\d+(?:,(\d+))? \+\d+(?:,(\d+))? @@)"));
    const QRegularExpressionMatch match = header.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    // A count left out of the header captures as empty and becomes 1, while digits too large for
    // qint64 become -1, which rejects the whole header below. "@@ -3 +4,0 @@" gives {1, 0}.
    const auto count = [&](int group) {
        const QStringView text = match.capturedView(group);
        if (text.isEmpty())
            return qint64(1);
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        return ok ? value : qint64(-1);
    };
    const qint64 removed = count(1);
    const qint64 added = count(2);
    if (removed < 0 || added < 0)
        return std::nullopt;
    return std::pair{removed, added};
}

} // namespace

QStringList TerminalLines::paneTail(const QString& text, int tailLines)
{
    QStringList lines = text.split(u'\n');
    while (!lines.isEmpty() && blankLine(lines.constLast()))
        lines.removeLast();
    // A negative limit acts as zero and gives an empty list. With a limit of 1, "a\nb\n \n" loses
    // its two blank end lines and yields "b".
    const qsizetype keep = qMax(0, tailLines);
    if (lines.size() > keep)
        lines = lines.mid(lines.size() - keep);
    return lines;
}

QStringList TerminalLines::diffLines(const QString& text, int maxLines)
{
    QStringList lines = text.split(u'\n');
    // Even empty text splits into one line, so a negative limit always gets here and is raised to
    // 0 before the resize.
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

std::vector<TerminalLines::DiffKind> TerminalLines::diffKinds(const QStringList& lines)
{
    std::vector<DiffKind> kinds;
    kinds.reserve(static_cast<std::size_t>(lines.size()));
    // Lines of the current hunk still to come on the old and the new side.
    qint64 oldLeft = 0;
    qint64 newLeft = 0;
    for (const QString& line : lines) {
        // One side may run out first, so either count keeps the hunk open. After "@@ -1 +1,2 @@"
        // the counts are 1 and 2; " a" leaves 0 and 1, "+++x" is then Added and leaves 0 and 0,
        // and a following "--- f" is read as a file header.
        if (oldLeft > 0 || newLeft > 0) {
            if (line.startsWith(u'-') && oldLeft > 0) {
                --oldLeft;
                kinds.push_back(DiffKind::Removed);
                continue;
            }
            if (line.startsWith(u'+') && newLeft > 0) {
                --newLeft;
                kinds.push_back(DiffKind::Added);
                continue;
            }
            // The marker belongs to neither side, so it uses up no count.
            if (line.startsWith(u'\\')) { // "\ No newline at end of file"
                kinds.push_back(DiffKind::Plain);
                continue;
            }
            // An unchanged line exists on both sides and uses one of each. An empty line counts as
            // one whose leading space was lost.
            if ((line.startsWith(u' ') || line.isEmpty()) && oldLeft > 0 && newLeft > 0) {
                --oldLeft;
                --newLeft;
                kinds.push_back(DiffKind::Plain);
                continue;
            }
            // Not a line of this hunk: the counts were wrong, read on from here alone.
            oldLeft = 0;
            newLeft = 0;
        }
        const DiffKind kind = diffKind(line);
        if (kind == DiffKind::Hunk) {
            if (const auto counts = hunkCounts(line)) {
                oldLeft = counts->first;
                newLeft = counts->second;
            }
        }
        kinds.push_back(kind);
    }
    return kinds;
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
