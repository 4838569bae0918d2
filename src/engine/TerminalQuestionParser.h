#pragma once

#include "model/PendingQuestion.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace orvane {

// Reads the question Claude Code shows on its own full-screen interface in a worker's terminal
// pane: a multiple-choice question form, the form's review page or a permission prompt. The
// result is a question with `source` terminal and the screen facts that answering it needs
// (choice numbers, the choice under the cursor, the free-text choice). Pure; any thread.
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
    // A screen that only names its keys in a hint line. Such screens are not read here yet:
    // always nothing.
    [[nodiscard]] static std::optional<PendingUserQuestion> hintedScreen(const QStringList& lines);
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
