#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace orvane {

// The lines a terminal pane and a diff view draw: the tail of a worker's tmux pane
// and a unified diff with each line's kind. Pure.
class TerminalLines final {
public:
    enum class DiffKind { FileHeader, Hunk, Added, Removed, Plain };

    // The pane's text split at every line feed, the blank lines at its end dropped (blank:
    // nothing but spaces and tabs), then the last `tailLines` of what is left.
    [[nodiscard]] static QStringList paneTail(const QString& text, int tailLines);
    // The first `maxLines` lines of the text split at every line feed, empty ones kept; nothing marks a cut.
    [[nodiscard]] static QStringList diffLines(const QString& text, int maxLines);
    // One line read alone: file headers first, so "---" and "+++" are never read as a
    // removed or an added line.
    [[nodiscard]] static DiffKind diffKind(QStringView line);
    // The kind of each line of a diff read from its top. Inside a hunk, as far as its "@@"
    // counts reach, a line is what its first character says, so a removed "-- comment" or
    // "---" rule and an added "++x" keep their colours; file headers are only read between
    // hunks. A hunk header whose counts cannot be read leaves each line read alone.
    [[nodiscard]] static std::vector<DiffKind> diffKinds(const QStringList& lines);
    // The line's colour as 24-bit sRGB; the panes are dark in both appearances.
    [[nodiscard]] static quint32 diffColor(DiffKind kind);

    static constexpr quint32 kText = 0xD5D5DA;
    static constexpr quint32 kMuted = 0x9A9AA2;
};

} // namespace orvane
