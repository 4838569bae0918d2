#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

// Opens a worker's terminal-multiplexer session in a new terminal window, to watch or type
// into the worker directly. The session name is one argument of tmux's exact target, never
// text of a command line, so no name can change what runs. Main thread.
class WorkerTerminal final {
public:
    // Nothing is reported: what the terminal shows is tmux's.
    static void open(const QString& sessionName);

    // What runs in the terminal; tmux finds its sockets through TMUX_TMPDIR, which the
    // terminal inherits.
    [[nodiscard]] static QStringList attachCommand(const QString& sessionName);
};

} // namespace orvane
