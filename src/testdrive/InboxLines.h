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
    // The finished lines: each ends at a line feed, a carriage return right before it taken
    // off, so a file written with CR LF pairs splits as one written with line feeds. A last
    // part without its line feed is still being written and is left for a later pass.
    // Empty lines are dropped.
    [[nodiscard]] static QList<QByteArray> split(const QByteArray& text);
    // Whether the line is valid UTF-8; one bad line must not stop the lines after it.
    [[nodiscard]] static bool validUtf8(const QByteArray& line);
    // The action of a line: a JSON object with a string "do"; anything else gives none.
    [[nodiscard]] static std::optional<QJsonObject> action(const QByteArray& line);
    // The answer to a line that is not an action.
    [[nodiscard]] static QString ignored(const QByteArray& line);
    // "[<UTC time to the second>] <text>" and a line feed; a text of several lines is stamped
    // once, on its first.
    [[nodiscard]] static QByteArray replyLine(const QString& text, const QDateTime& now);
};

} // namespace orvane
