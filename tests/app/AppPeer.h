/*
 * Starts the application as a child process and lets a test steer it with lines on standard input,
 * signals, and the lines it prints. A test usually waits for ready, sends a command or a signal,
 * waits for ended, and then reads the exit code and whether the pending write reached its file.
 */
#pragma once

#include "support/TestSupport.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>

#include <csignal>

namespace orvane::test {

// The application in a child process (fixtures/AppPeer.cpp) on a state folder of its own
// or a given one, with a write pending an hour away.
class AppPeer {
public:
    // Starts the child without waiting for it, so a start that failed shows only in later calls.
    // Passing the state folder of another peer makes both work on the same state.
    explicit AppPeer(const QString& name, QString stateFolder = {}, const QString& stamp = {},
                     const QString& onQuit = QStringLiteral("now"))
        : m_state(stateFolder.isEmpty() ? makeTempDir(name + QStringLiteral("-state")) : std::move(stateFolder))
        , m_target(makeTempDir(name + QStringLiteral("-out")) + QStringLiteral("/pending.txt"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVANE_STATE_DIR"), m_state);
        env.insert(QStringLiteral("SUPERVISOR_STATE_DIR"), makeTempDir(name + QStringLiteral("-engine")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        // Errors go straight to the test's own output, which leaves standard output alone to be
        // searched for expected lines.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(ORVANE_APP_PEER), {m_target, stamp, onQuit});
    }
    // Kills a child that is still running and waits up to ten seconds, so that a failed test does
    // not leave it behind.
    ~AppPeer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10'000);
        }
    }

    [[nodiscard]] const QString& stateFolder() const { return m_state; }
    bool printed(const char* line)
    {
        // Stops waiting when the child ends, as no more lines can come, then reads once more for
        // output that arrived with the end. Collected output is never cleared, so a line printed
        // before the call counts too.
        return waitFor(line, [this, line] {
            m_out += m_process.readAllStandardOutput();
            return m_out.contains(QByteArray(line) + '\n') || m_process.state() == QProcess::NotRunning;
        }, std::chrono::seconds(120)) && (m_out += m_process.readAllStandardOutput(), m_out.contains(QByteArray(line) + '\n'));
    }
    bool ready() { return printed("ready"); }
    // Looks at what has arrived so far and does not wait, which suits checking that a line has not
    // been printed.
    [[nodiscard]] bool hasPrinted(const char* line)
    {
        m_out += m_process.readAllStandardOutput();
        return m_out.contains(QByteArray(line) + '\n');
    }
    void send(const char* command) { m_process.write(QByteArray(command) + '\n'); }
    // Call only while the child runs: QProcess gives 0 as the id otherwise, and kill with 0
    // signals the caller's own process group.
    void signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }
    [[nodiscard]] bool running() const { return m_process.state() != QProcess::NotRunning; }
    bool ended()
    {
        return waitFor("the application to end", [this] { return m_process.state() == QProcess::NotRunning; },
                       std::chrono::seconds(120));
    }
    // Meaningful only after ended has returned true.
    [[nodiscard]] int exitCode() const { return m_process.exitCode(); }
    [[nodiscard]] QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    // The whole content is compared, so a file that is there but only partly written does not
    // count.
    [[nodiscard]] bool written() const
    {
        return QFile::exists(m_target) && readFile(m_target) == "written on the way out\n";
    }

private:
    QString m_state;
    QString m_target;
    QProcess m_process;
    QByteArray m_out;
};

} // namespace orvane::test
