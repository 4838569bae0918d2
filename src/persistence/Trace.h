#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

class QLoggingCategory;

namespace orvane {

// The append-only record of decisions the application takes while it hands work to the
// engine: one JSON object per line in "app-trace.jsonl" in the engine state folder, where
// whoever follows the engine's state also sees the application's side.
//
// Writing never blocks the caller and never fails visibly: lines are appended one at a
// time on one serial queue ("app.orvane.trace"), in the order `line` was called from one
// thread, and a line that cannot be written is lost.
class Trace final {
public:
    // Values by key; only "ts", "kind", "task", "dispatch", "report", "chat", "project",
    // "file" and "detail" are written, always in that order.
    using Fields = QHash<QString, QString>;

    // Formats one record and hands it to the queue; returns before anything is written.
    // Callable from any thread.
    static void line(const Fields& fields);

    // One record as its line: "{", the members, "}" and a line feed.
    [[nodiscard]] static QByteArray format(const Fields& fields);

    // The "ts" value: local wall-clock time "yyyy-MM-dd HH:mm:ss", no zone designator.
    [[nodiscard]] static QString timestamp(const QDateTime& moment = QDateTime::currentDateTime());

    // The folder of the trace file, set once by the application model to the engine state
    // folder of its settings; empty gives the default engine state folder again.
    static void setDirectory(const QString& folder);
    [[nodiscard]] static std::optional<QString> directory();

    // Where the next line goes: under the test harness a file in the private temporary
    // folder ("orvane-trace-tests.jsonl"), otherwise `engineFilePath`. Looked up anew for
    // every line.
    [[nodiscard]] static QString filePath();
    // The trace folder plus "app-trace.jsonl": `directory` when set, else the default
    // engine state folder (SUPERVISOR_STATE_DIR, else ~/.claude/supervisor[-dev]).
    [[nodiscard]] static QString engineFilePath();

    // Adds one line to a trace file now, on the calling thread: rotates a file grown past
    // its limit, appends, and creates the file and its folders when missing. Every
    // failure is ignored.
    static void append(const QString& file, const QByteArray& line);

    // Waits until every line handed to the queue so far has been written (at quit).
    static void waitForLines();

    // One error line for a command that failed: "LABEL failed (exit N): FIRST LINE", the
    // first non-empty line of the output cut to 300 characters.
    static void logCommandFailure(const QLoggingCategory& category, const QString& label, int exitStatus,
                                  const QString& output);

    // A trace file larger than this is moved aside before the next line.
    static constexpr qint64 kRotationSize = 4'194'304;
};

// Moves a trace file larger than 4 MiB to the same name plus ".1", replacing an older
// ".1"; a file of exactly 4 MiB stays. Every failure is ignored.
void rotateTraceFile(const QString& path);

} // namespace orvane
