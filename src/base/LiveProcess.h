#pragma once

#include <QString>
#include <QtGlobal>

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
    // Bash text that defines `orvane_process_runs PID`, the same test for a script.
    [[nodiscard]] static QString shellFunction();
};

} // namespace orvane
