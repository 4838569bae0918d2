#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// The process-id file of a running repair agent, and the only way a pid read from it is ever
// signalled: a pid alone may by now name some other process, so the file also records the
// process's start time and command line, and both must still match what /proc shows. Linux.
namespace RepairProcess {

struct Identity {
    qint64 pid = 0;
    // Field 22 of /proc/<pid>/stat: clock ticks after boot.
    quint64 startTicks = 0;
    // /proc/<pid>/cmdline, arguments separated by NUL.
    QByteArray commandLine;
    bool operator==(const Identity&) const = default;
};

// What /proc says about a live process; none when it is gone or unreadable.
[[nodiscard]] std::optional<Identity> identity(qint64 pid);

// "<state>/repairs/<INCIDENT>.pid", the incident's id in upper case without braces.
[[nodiscard]] QString pidFilePath(const QString& stateDir, const QUuid& incidentID);
// The cancel marker beside it.
[[nodiscard]] QString cancelMarkerPath(const QString& pidFile);

// Records a running agent: its pid first (white space around it allowed), then its start time
// and command line. False when the process is already gone or the file cannot be written.
[[nodiscard]] bool writePidFile(const QString& path, qint64 pid);

// The pid the file holds, once the process it names is still the one that was recorded;
// none for a missing file, no number, a number below 2, a file without the identity, or a
// process whose start time differs.
[[nodiscard]] std::optional<qint64> verifiedPid(const QString& path);

// TERM to the verified process (and to its group when it leads one); false when nothing was sent.
bool terminate(const QString& path);

} // namespace RepairProcess

} // namespace orvane
