#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>
#include <optional>

#include <sys/types.h>

namespace orvane {

// One started child with its pipes. Only the process runner and the login-PATH probe use it;
// the one other process the application starts is its own browser, whose DevTools pipe sits
// on descriptors 3 and 4 (ChromePipe).
//
// Every descriptor is close-on-exec and the child gets only 0, 1 and 2 (and the files it is
// asked to open read-only above them), so a run started meanwhile on another thread never
// inherits this child's pipes (which would keep them open).
// The child starts with an empty signal mask and SIGPIPE at its default action, whatever the
// application ignores. The destructor kills and reaps a child that was never waited for.
class ChildProcess final {
public:
    enum class Input { Inherit, Pipe, Null };
    enum class ErrorOutput { Pipe, Null };
    // OwnGroup: the child leads a process group. OwnSession: it leads a session of its own
    // (and so a group), with no controlling terminal.
    enum class ProcessGroup { Inherit, OwnGroup, OwnSession };

    struct Options {
        QByteArray program;
        QList<QByteArray> arguments; // argv[1] onward
        QList<QByteArray> environment; // "NAME=value"
        std::optional<QByteArray> workingFolder;
        Input input = Input::Inherit;
        ErrorOutput errorOutput = ErrorOutput::Pipe;
        ProcessGroup processGroup = ProcessGroup::Inherit;
        // Files the child finds open read-only at these descriptors (3 and up); one that
        // cannot be opened fails the start.
        struct ReadFile {
            int descriptor;
            QByteArray path;
        };
        QList<ReadFile> readFiles;
    };

    // The system's description of the failure when the child cannot be started.
    [[nodiscard]] static std::expected<ChildProcess, QString> start(const Options& options);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    [[nodiscard]] pid_t pid() const { return m_pid; }
    // Readable once the child has ended; -1 when the kernel offers no process descriptors
    // (then poll `tryReap` on a short interval).
    [[nodiscard]] int exitNotifier() const { return m_pidFd; }
    // Non-blocking read ends (-1 once closed); the input write end is non-blocking too.
    [[nodiscard]] int outputFd() const { return m_outFd; }
    [[nodiscard]] int errorFd() const { return m_errFd; }
    [[nodiscard]] int inputFd() const { return m_inFd; }
    void closeOutput();
    void closeError();
    void closeInput();

    // Sends a signal to the child, or to its whole process group when it leads one.
    // Nothing once the child has been reaped (its id may belong to another process by then).
    void signal(int signalNumber);

    // Whether the child has ended, leaving it unreaped: its process id, and the group it leads,
    // stay its own until it is reaped.
    [[nodiscard]] bool ended() const;
    // Reaps the child if it has ended; its exit code (the signal number when a signal ended it).
    [[nodiscard]] std::optional<int> tryReap();
    // Blocks until the child has ended; its exit code.
    int reap();
    [[nodiscard]] bool reaped() const { return m_exitCode.has_value(); }

private:
    ChildProcess() = default;

    pid_t m_pid = -1;
    int m_pidFd = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    int m_inFd = -1;
    bool m_ownGroup = false;
    std::optional<int> m_exitCode;
};

} // namespace orvane
