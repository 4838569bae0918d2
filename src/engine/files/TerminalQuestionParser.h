#pragma once

#include "model/chat/PendingQuestion.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {

// Reads the question Claude Code shows on its own full-screen interface in a worker's terminal
// pane: a multiple-choice question form, the form's review page, a permission prompt or a
// screen that names its keys in a hint line. The result is a question with `source` terminal
// and the screen facts that answering it needs
// (choice numbers, the choice under the cursor, the free-text choice, the keys per choice).
// Pure; any thread.
class TerminalQuestionParser final {
public:
    // One choice of a question form: the number printed before its label, and the text lines
    // printed under it.
    struct Option {
        int index = 0;
        QString label;
        QStringList description;
        bool operator==(const Option&) const = default;
    };

    struct Numbered {
        int number = 0;
        QString label;
        bool cursor = false;
        bool operator==(const Numbered&) const = default;
    };

    // The question on the captured pane text, or nothing when no question screen is recognised.
    [[nodiscard]] static std::optional<PendingUserQuestion> parse(const QString& paneText);

    [[nodiscard]] static std::optional<PendingUserQuestion> reviewScreen(const QStringList& lines, qsizetype reviewLine);
    [[nodiscard]] static std::optional<PendingUserQuestion> permissionScreen(const QStringList& lines);
    // One choice of a screen recognised by its key hint line.
    struct Listed {
        int index = 0;
        QString label;
        QStringList detail;
        bool operator==(const Listed&) const = default;
    };

    struct Block {
        std::vector<Listed> choices;
        int selected = 1;
        qsizetype firstLine = 0;
        bool operator==(const Block&) const = default;
    };

    // A screen that only names its keys in a hint line near the bottom (enter to confirm, esc
    // to cancel, arrow keys, a yes/no mark): a block of choices with a cursor glyph above it,
    // or else the keys the hint names as choices.
    [[nodiscard]] static std::optional<PendingUserQuestion> hintedScreen(const QStringList& lines);
    // Without trailing blanks and without the frame bars at either end.
    [[nodiscard]] static QString cleanLine(QStringView line);
    [[nodiscard]] static int leadingSpaces(QStringView line);
    // (cursor column, text column) of a line that starts with a cursor glyph and a blank;
    // columns count user-perceived characters.
    [[nodiscard]] static std::optional<std::pair<int, int>> cursorColumns(QStringView line);
    // "2) Label" or "2. Label" gives (2, "Label").
    [[nodiscard]] static std::optional<std::pair<int, QString>> numberedLabel(QStringView text);
    [[nodiscard]] static std::optional<Block> optionBlock(const QStringList& cleaned, qsizetype hintLine);
    // Up to 14 lines of text above `line`, ending at a frame-only line or two blank lines.
    [[nodiscard]] static std::optional<QString> questionAbove(const QStringList& cleaned, qsizetype line,
                                                             const std::optional<QString>& fallback);
    [[nodiscard]] static std::optional<PendingUserQuestion> keyChoices(const QStringList& cleaned, qsizetype hintLine);
    // The first choice of a label wins.
    static void addChoice(const QString& label, const std::vector<QString>& keys,
                          std::map<QString, std::vector<QString>>& keyTable, std::vector<Listed>& choices);
    [[nodiscard]] static PendingUserQuestion makeQuestion(const QString& question, const std::vector<Listed>& choices,
                                                          std::optional<int> selected,
                                                          const std::map<QString, std::vector<QString>>& keyTable);
    // A line's part of a form's question text; nothing for blank lines and the tab row of
    // question headers.
    [[nodiscard]] static std::optional<QString> questionLine(QStringView line);
    // "❯ 2. Label" gives (2, "Label", cursor); nothing unless a whole number comes before the
    // first "." and some text after it.
    [[nodiscard]] static std::optional<Numbered> numberedOption(QStringView line);

    // The countdown of a permission prompt written as "a moment", so one screen reads the same
    // from one second to the next.
    [[nodiscard]] static QString maskCountdowns(const QString& text);
    // Cut at every newline character; "\r\n" leaves an empty line between the two.
    [[nodiscard]] static QStringList splitLines(const QString& text);
};

} // namespace orvane
