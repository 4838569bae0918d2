#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace orvane {

// Whether a process id names a process that still runs. A process that has ended but was not
// reaped by its parent (a zombie: in a container whose first process reaps no orphans it stays
// one) still answers signal 0, yet it runs nothing and holds nothing: it is not running.
// Every check of whether a recorded process lives goes through here, in C++ and in scripts.
class LiveProcess final {
public:
    // Signal 0 reaches the process (or is refused only for lack of permission) and its state
    // in /proc/<pid>/stat is not "Z" (zombie) or "X" (dead). 0, negative ids (process groups)
    // and ids beyond 32 bits are never probed.
    [[nodiscard]] static bool runs(qint64 pid);
    // When the process started, by the wall clock (to the kernel's clock tick): its start
    // after the boot, from /proc/<pid>/stat, placed on the clock as the boot is now. A number
    // that came round names a process started after the record that holds the number.
    // Nothing for a process that does not run or cannot be read.
    [[nodiscard]] static std::optional<QDateTime> startedAt(qint64 pid);
    // The same start in the kernel's clock ticks since boot (a process's identity beside its
    // number, which the kernel gives out again).
    [[nodiscard]] static std::optional<quint64> startTicks(qint64 pid);
    // Bash text that defines `orvane_process_runs PID`, the same test for a script.
    [[nodiscard]] static QString shellFunction();
};

} // namespace orvane
