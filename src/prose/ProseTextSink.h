#pragma once

#include "prose/ProseMarker.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QTextCharFormat;
class QTextCursor;

namespace orvane {

// Where the text of a render goes into its document. Qt's line breaking looks for the end of
// a word on every line it makes of it, so one word of n characters costs about n² to lay out:
// a run without a space that passes kLongRun characters gets a zero-width space after every
// kBreakRun more. Those spaces are markers that copy as nothing, so copying and find see the
// text as written. Where a text may go on in the next part, `room` says how many characters
// the part still takes and `next` begins that part. Any thread (one sink per render).
class ProseTextSink final {
public:
    struct Continuation {
        std::function<qsizetype()> room;
        std::function<void()> next;
    };

    ProseTextSink(QTextCursor& cursor, QList<ProseMarker>& markers);

    void insert(const QString& text, const QTextCharFormat& format);
    // The text in this part whatever its length (breaks still go in).
    void insertWhole(QStringView text, const QTextCharFormat& format);
    // While set, a text may go on in the next part; without it a text stays in one part.
    void setContinuation(std::optional<Continuation> continuation) { m_continuation = std::move(continuation); }
    // Something that is not text (a new block, a cell, a picture) ends the run.
    void endRun();

    static constexpr qsizetype kLongRun = 64;
    static constexpr qsizetype kBreakRun = 8;
    static constexpr char16_t kBreak = 0x200B;

private:
    QTextCursor& m_cursor;
    QList<ProseMarker>& m_markers;
    std::optional<Continuation> m_continuation;
    qsizetype m_run = 0;
    qsizetype m_due = kLongRun;
};

} // namespace orvane
