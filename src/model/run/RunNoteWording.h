#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

// The engine's Ukrainian run notes in the interface language. A note is recognised against
// an ordered table of templates (the first whose pattern matches wins) and said again from
// its English sentence, which is the key of the interface text table (uiText): English
// shows the sentence, another language its translation. A note no template knows is shown
// exactly as the engine wrote it. A note may end with the final-review trailer, which is
// split off and worded on its own.
//
// The table is built once, on first use, and read-only afterwards: every function here may
// run on any thread.
class RunNoteWording final {
public:
    // Entry k is what group k + 1 matched, or nothing when that group took no part.
    using Captures = std::vector<std::optional<QString>>;
    using Say = std::function<QString(const Captures&)>;

    struct Template {
        QRegularExpression regex; // "." crosses line breaks; "^" and "$" anchor the whole text
        Say say;
        // The literal text every match begins with (possibly empty): a note that does not
        // begin with it is not tried against the pattern.
        QString prefix;
    };

    // The note as shown; never fails, and returns the note untouched when it cannot word it.
    [[nodiscard]] static QString display(const QString& note);
    // The rendering of the first template that matches the text, or nothing.
    [[nodiscard]] static std::optional<QString> match(const QString& text);
    [[nodiscard]] static const std::vector<Template>& templates();

    // «step» names in a text as “step”, “step”; the trimmed text when it names none.
    [[nodiscard]] static QString stepList(const QString& text);
    // "сьогодні о 14:30" -> "today at 14:30"; any other text as it is.
    [[nodiscard]] static QString timePhrase(const std::optional<QString>& text);
    // The tail of a failed agent call from the last four captures: detail, sign-in marker,
    // half-position marker, full log.
    [[nodiscard]] static QString failureTail(const Captures& captures);
    // The final-review trailer: its sentence, then "Without Codex:" and the worded stages.
    [[nodiscard]] static QString trailer(const QString& prefix, const QString& list);
    [[nodiscard]] static QStringList stageItems(const QString& list);
    [[nodiscard]] static QString stage(const QString& item);

    // The trailer prefixes, in the order they are looked for.
    static const QStringList& trailerPrefixes();
};

} // namespace orvane
