#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace orvane {

// HTML for shared markdown files and the share server's notice pages: the application's own
// small renderer of a fixed markdown subset. Raw HTML is never passed through, and only
// http, https, mailto, fragment and relative destinations become links. Pure functions.
namespace MarkdownHTML {

// Hostile files must not take the process down: nesting of quotes, lists, link labels and
// emphasis stops here (deeper markup is written as text), and an inline run longer than
// kLongRun characters is written escaped, without markup.
inline constexpr int kMaxNesting = 32;
inline constexpr int kLongRun = 16384;

enum class Align { None, Left, Center, Right };

struct Item {
    int indent = 0;
    bool ordered = false;
    int start = 1;
    QString text;
};

// The five characters HTML gives meaning to, for element content and attribute values alike.
[[nodiscard]] QString escape(const QString& text);
// The destination to write, or nothing when it is refused.
[[nodiscard]] std::optional<QString> safeURL(const QString& text);
// One run of inline text (a paragraph line, heading, cell, item or label) as HTML.
[[nodiscard]] QString inlineMarkup(const QString& text);
// A link or image starting at the text's first character ("["): its HTML and how many
// characters it used.
[[nodiscard]] std::optional<std::pair<QString, int>> linkOrImage(const QString& text, bool image);
[[nodiscard]] std::optional<std::pair<QString, int>> emphasis(const QString& text);

[[nodiscard]] std::optional<Item> listItem(const QString& line);
[[nodiscard]] QString list(const QStringList& lines);

[[nodiscard]] std::optional<std::pair<int, QString>> heading(const QString& trimmed);
[[nodiscard]] bool isBreak(const QString& trimmed);
[[nodiscard]] QStringList cells(const QString& trimmed);
[[nodiscard]] std::optional<QList<Align>> alignments(const QString& trimmed);
[[nodiscard]] QString table(const QStringList& header, const QList<Align>& aligns, const QList<QStringList>& rows);

[[nodiscard]] QString blocks(const QString& markdown);
[[nodiscard]] QString page(const QString& title, const QString& markdown);

// Blank characters (tab and space separators) removed at both ends.
[[nodiscard]] QString trimmed(const QString& text);

} // namespace MarkdownHTML

} // namespace orvane
