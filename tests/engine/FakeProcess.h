#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QFile>
#include <QString>

#include <unistd.h>

namespace orvane::test {

// A live child process whose command line reads "<commandLine> 600": `sleep` started under
// another name, so liveness checks can be tested against a real process that is, or is not,
// the expected program. Ended and reaped when the object goes.
class FakeProcess final {
public:
    explicit FakeProcess(const QString& commandLine)
    {
        m_process.start(QStringLiteral("/bin/bash"),
                        {QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" sleep 600"), commandLine});
        m_process.waitForStarted();
        // Wait until bash has replaced itself, so /proc shows the final command line (an
        // overloaded machine may take seconds).
        QDeadlineTimer deadline(std::chrono::seconds(30));
        while (!cmdlineReady() && !deadline.hasExpired())
            ::usleep(2000);
    }
    ~FakeProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    FakeProcess(const FakeProcess&) = delete;
    FakeProcess& operator=(const FakeProcess&) = delete;

    [[nodiscard]] qint64 pid() const { return m_process.processId(); }

private:
    bool cmdlineReady() const
    {
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid()));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        return f.readAll().endsWith(QByteArrayLiteral("600") + '\0');
    }
    QProcess m_process;
};

} // namespace orvane::test
