#pragma once

#include <QDateTime>
#include <QString>

namespace orvane {

// The plain-text log a person reads beside the engine's own logs: one line per dispatch
// outcome and per stale worker session closed before a dispatch, at a fixed place in the
// home folder whatever the engine state folder. Appended only, never trimmed. Main thread.
class DispatchLog final {
public:
    // The home folder's ".claude/supervisor/app-dispatch.log".
    [[nodiscard]] static QString filePath();
    // The time stamp (the trace's form), two spaces, the message as given, a line feed.
    [[nodiscard]] static QByteArray line(const QString& message, const QDateTime& at);
    // Writes the message to the system log and appends its line, creating the file and its
    // folders when missing. A line that cannot be written is lost; nothing fails visibly.
    static void append(const QString& message, const QDateTime& at = QDateTime::currentDateTime());
    static void append(const QString& file, const QString& message, const QDateTime& at);

    // The messages the launch writes.
    [[nodiscard]] static QString orphanSessionMessage(const QString& session);
    [[nodiscard]] static QString outcomeMessage(const QString& project, bool launched, int exitCode, bool ok,
                                                const QString& output);
    // The output in the outcome line: line feeds as " | ", its first 1000 characters.
    static constexpr qsizetype kOutputLimit = 1000;
};

} // namespace orvane
