#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvane {

// Cuts a stream of byte chunks (an agent's standard output, a transcript being followed)
// into complete text lines. A plain value owned by one reader; copies are independent.
//
// Invariants after every call: the buffer holds no line feed, and never more than the
// limit. A line longer than the limit is dropped whole, up to its line feed, and logged
// once with its size when its end is seen (or the stream ends).
class NDJSONFramer final {
public:
    static constexpr qsizetype kBufferLimit = 33'554'432; // 32 MiB

    explicit NDJSONFramer(qsizetype limit = kBufferLimit) : m_limit(limit) {}

    // Appends the chunk and returns every complete line now held, in order: decoded as
    // UTF-8 (invalid bytes become U+FFFD), trimmed of white space and line ends, empty
    // lines left out.
    [[nodiscard]] QStringList feed(const QByteArray& chunk);
    // The same lines as their bytes, trimmed of ASCII white space and not decoded, handed to
    // `line` as views that last only for the call: for a reader that skips most lines unread.
    void feedLines(QByteArrayView chunk, const std::function<void(QByteArrayView)>& line);

    // The unfinished last line, when it holds anything; empties the framer. Called once,
    // when the stream has ended.
    [[nodiscard]] QStringList finish();

    [[nodiscard]] qsizetype buffered() const { return m_buffer.size(); }
    [[nodiscard]] qsizetype limit() const { return m_limit; }
    // Lines dropped for their length so far.
    [[nodiscard]] qsizetype droppedLines() const { return m_droppedLines; }

    bool operator==(const NDJSONFramer&) const = default;

private:
    void drop(qsizetype size);
    // Hands every complete line now held to `line`, in order, and keeps the unfinished rest.
    void split(QByteArrayView chunk, const std::function<void(const char*, qsizetype)>& line);

    qsizetype m_limit = kBufferLimit;
    // The unfinished last line; it holds no line feed, so only new chunks are searched.
    QByteArray m_buffer;
    // Inside a line already over the limit: its bytes so far, none of them kept.
    std::optional<qsizetype> m_skipping;
    qsizetype m_droppedLines = 0;
};

} // namespace orvane
