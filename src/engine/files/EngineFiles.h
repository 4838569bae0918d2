#pragma once

#include "model/snapshot/EngineInstance.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <vector>

// The small readers of the engine's state files. Every reader reads whole files, never
// writes, never throws and never logs: a missing, unreadable or malformed file gives
// nothing, zero, false or an empty list. Safe from any thread; no state is kept, except that
// a reading under an EngineFileCache::Use takes unchanged files' bytes from that cache.
namespace orvane::enginefiles {

// A state file is at most this large. The engine writes small files; anything bigger (or a
// device such as /dev/zero behind a link) reads as unreadable instead of holding a refresh.
inline constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

// The bytes of a regular file of at most `maxBytes`, read as BoundedFile::read does (a
// link, a folder, a pipe, a device or a larger file gives nothing).
[[nodiscard]] std::optional<QByteArray> readBytes(const QString& path, qint64 maxBytes = kMaxFileBytes);
// The file as strict UTF-8 text; nothing when it is not UTF-8.
[[nodiscard]] std::optional<QString> readUtf8(const QString& path);
// The file parsed as one JSON object.
[[nodiscard]] std::optional<QJsonObject> readObject(const QString& path);

// The text trimmed of white space and line breaks; nothing when missing, unreadable, not
// UTF-8 or empty after trimming.
[[nodiscard]] std::optional<QString> readTrimmedText(const QString& path);
// The member under `key` of a JSON-object file when it is a number (integers as reals).
[[nodiscard]] std::optional<double> jsonFileNumber(const QString& path, const QString& key);
// The member under `key` of a JSON-object file when it is a string, trimmed; nothing when
// empty after trimming.
[[nodiscard]] std::optional<QString> jsonFileString(const QString& path, const QString& key);
// The member as it stands when it is a non-empty string.
[[nodiscard]] std::optional<QString> jsonNonEmptyString(const QJsonObject& object, const QString& key);

// "review-progress.json": kind and a round of at least 1 are required; numbers are cut
// toward zero (2.7 reads as 2).
[[nodiscard]] std::optional<ReviewProgress> readReviewProgress(const QString& path);

struct OutcomeReading {
    std::optional<WorkerOutcome> outcome;
    std::optional<QString> summary; // as it stands, when not empty
    bool operator==(const OutcomeReading&) const = default;
};
// "outcome.json": both nothing when the file is not a JSON object.
[[nodiscard]] OutcomeReading readOutcome(const QString& path);

// From "stalled.json" and "hung-recovery.json" of an instance folder.
[[nodiscard]] std::optional<FrozenRecovery> readFrozenRecovery(const QString& instanceFolder);

struct MessageLines {
    int count = 0;          // non-empty lines
    std::vector<QUuid> ids; // of the lines whose "id" is a UUID string, in file order
    bool operator==(const MessageLines&) const = default;
};
// A JSON-lines message log; zero and no ids when it cannot be read.
[[nodiscard]] MessageLines readMessageLines(const QString& path);

// Kept only when longer than 6 characters and made only of hexadecimal digits (case kept).
[[nodiscard]] std::optional<QString> validBaseSHA(const std::optional<QString>& text);

// A decimal 32-bit process id with an optional sign, surrounding white space allowed.
[[nodiscard]] std::optional<qint32> parsePid(const QString& text);

// The process runs (LiveProcess): a zombie does not.
[[nodiscard]] bool processExists(qint64 pid);
// The command line of a process from /proc, its arguments joined by blanks and trimmed; a
// process without arguments (a zombie, a kernel thread) reads as "[name]" the way the process
// list shows it. Nothing when the process's entry cannot be read.
[[nodiscard]] std::optional<QString> processCommandLine(qint64 pid);
// A process id names the expected program: the process exists, and its command line, when it
// can be read, contains one of `needles`. A pid the system has handed to another program since
// the file was written therefore does not count.
[[nodiscard]] bool processRuns(qint64 pid, const QStringList& needles);

// "pipeline-active.json": its "pid" (a whole number from 1 to 2^31-1) is a running pipeline.
[[nodiscard]] bool isPipelineActive(const QString& path);
// The same in two steps: the pid the file names, and whether that pipeline runs now.
[[nodiscard]] std::optional<qint64> pipelinePid(const QString& path);
[[nodiscard]] bool pipelineRuns(std::optional<qint64> pid);
// The instance's watchdog: the pid exists and its command line names "watchdog.sh" and the
// instance; a command line that cannot be read counts as alive.
[[nodiscard]] bool isWatchdogAlive(std::optional<qint32> pid, const QString& instanceName);

// The size is known and above 0 bytes.
[[nodiscard]] bool fileHasContent(const QString& path);
// The file's "id" is a string equal to `id`.
[[nodiscard]] bool fileHasID(const QString& path, const QString& id);

// The file's modification time (UTC); nothing when it cannot be examined.
[[nodiscard]] std::optional<QDateTime> modificationDate(const QString& path);
// An engine time stamp: local wall-clock time written exactly "yyyy-MM-dd HH:mm:ss".
[[nodiscard]] std::optional<QDateTime> parseEngineDate(const std::optional<QString>& text);
// The "since" member of a JSON-object file, as an engine time stamp.
[[nodiscard]] std::optional<QDateTime> readSince(const QString& path);
// Seconds since 1970 as a time; nothing for a non-finite or out-of-range number.
[[nodiscard]] std::optional<QDateTime> epochTime(const std::optional<double>& seconds);

// An id that comes from an engine file may name a file only when it is one plain path
// component: letters, digits, ".", "_" and "-", and not "." or ".." (the rule of
// SupervisorPaths::isPlainComponent).
[[nodiscard]] bool isPathComponent(QStringView id);
// The existing path resolves (links followed) to a place strictly inside `folder`.
[[nodiscard]] bool resolvesInside(const QString& path, const QString& folder);
// The canonical form of the existing path when it lies strictly inside `folder` (both with
// links resolved); read that form, not the path, so a link swapped in afterwards cannot lead out.
[[nodiscard]] std::optional<QString> canonicalInside(const QString& path, const QString& folder);

} // namespace orvane::enginefiles
