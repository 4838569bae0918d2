#pragma once

#include "agents/NDJSONFramer.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QSocketNotifier;
class QTimer;

namespace orvane {

class ChildProcess;

// One long-lived agent child with three pipes: its standard output arrives as whole lines in
// order, the last 8 KiB of its standard error are kept, lines written to its standard input
// reach it in order without blocking, and its end is reported exactly once (`ended` after the
// last `line`). The child leads its own process group, and every signal reaches the group.
//
// Unlike the one-shot runs of ProcessRunner this child keeps its input open between
// messages, which is why it is started here. Main thread only; the object lives on the
// thread that created it.
class AgentProcess final : public QObject {
    Q_OBJECT

public:
    struct Launch {
        QString program;
        QStringList arguments;
        QString workingFolder;
        // "NAME=value"; the child gets exactly these.
        QStringList environment;
        // Files the child finds open read-only at these descriptors (3 and up).
        QList<std::pair<int, QString>> readFiles{};
    };

    static constexpr qsizetype kErrorTail = 8192;
    static constexpr int kNeverStarted = -1;
    // How long `stop` waits for a killed child beyond the grace before giving up.
    static constexpr std::chrono::milliseconds kAfterKill{1000};

    explicit AgentProcess(QObject* parent = nullptr);
    ~AgentProcess() override;

    // Whether the child was started. A failure reports `ended` (code -1, "failed to launch:
    // ...") before this returns.
    bool start(const Launch& launch);
    [[nodiscard]] bool running() const;
    [[nodiscard]] bool finished() const { return m_finished; }
    [[nodiscard]] qint64 pid() const;

    // Queues one line (a line feed is added); dropped once the child is no longer running.
    void write(const QString& line);
    // Closes standard input after the queued writes and asks the child to end.
    void terminate();
    // Ends the child: TERM, then KILL after the grace; `done` runs when it has ended or one
    // second after the grace when even KILL did not end it.
    void stop(std::chrono::milliseconds grace, std::function<void()> done = {});

signals:
    void line(const QString& text);
    // `code` is the exit status (the signal's number when a signal ended it), -1 when the
    // child never started; `errorText` the standard-error tail or the launch failure.
    void ended(int code, const QString& errorText);

private:
    void readOutput();
    void readError();
    void pollEnd();
    void flushWrites();
    void finish(int code, const std::optional<QString>& message);
    void signalChild(int signalNumber);

    std::unique_ptr<ChildProcess> m_child;
    NDJSONFramer m_framer;
    QByteArray m_errorTail;
    QList<QByteArray> m_pendingWrites;
    qsizetype m_writtenOfFirst = 0;
    bool m_closeInputWhenWritten = false;
    bool m_finished = false;
    QSocketNotifier* m_outNotifier = nullptr;
    QSocketNotifier* m_errNotifier = nullptr;
    QSocketNotifier* m_inNotifier = nullptr;
    QSocketNotifier* m_exitNotifier = nullptr;
    QTimer* m_exitPoll = nullptr;
};

// Every agent process that is running, so that quitting can end them all at once.
// Main thread only.
class LiveAgents final {
public:
    static void add(AgentProcess* process);
    static void remove(AgentProcess* process);
    // Sends TERM to every registered process still running and empties the list; does not wait.
    static void terminateAll();
    [[nodiscard]] static qsizetype count();
};

} // namespace orvane
