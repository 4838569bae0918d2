#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// The pure rules of the test drive's inbox and reply files: where lines end, which line is an
// action, and how a reply line looks. Safe from any thread.
class InboxLines final {
public:
    // Lines end at line feeds; a carriage return right before one belongs to the text (the pair
    // is one character), so it separates nothing. Empty lines are dropped.
    [[nodiscard]] static QList<QByteArray> split(const QByteArray& text);
    // The action of a line: a JSON object with a string "do"; anything else gives none.
    [[nodiscard]] static std::optional<QJsonObject> action(const QByteArray& line);
    // The answer to a line that is not an action.
    [[nodiscard]] static QString ignored(const QByteArray& line);
    // "[<UTC time to the second>] <text>" and a line feed; a text of several lines is stamped
    // once, on its first.
    [[nodiscard]] static QByteArray replyLine(const QString& text, const QDateTime& now);
};

} // namespace orvane
