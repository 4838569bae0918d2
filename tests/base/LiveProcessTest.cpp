#include "base/LiveProcess.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace orvane {
namespace {

// What the script's test says of a process id.
bool scriptSaysRuns(const QString& pid)
{
    QProcess bash;
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), LiveProcess::shellFunction() + QStringLiteral("\norvane_process_runs \"$1\""),
                                        QStringLiteral("bash"), pid});
    EXPECT_TRUE(bash.waitForFinished(120'000));
    EXPECT_EQ(bash.exitStatus(), QProcess::NormalExit);
    return bash.exitCode() == 0;
}

char stateOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() ? text.at(close + 2) : '?';
}

// A process that ended but was not reaped answers signal 0 all the same: it runs nothing.
TEST(LiveProcess, AZombieIsNoRunningProcessInCodeAndInScripts)
{
    const pid_t zombie = ::fork();
    if (zombie == 0)
        ::_exit(0);
    ASSERT_GT(zombie, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (stateOf(zombie) != 'Z' && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(stateOf(zombie), 'Z');
    ASSERT_EQ(::kill(zombie, 0), 0) << "a zombie still takes signal 0";

    struct Case {
        const char* what;
        qint64 pid;
        bool runs;
    };
    const Case cases[] = {
        {"this process", ::getpid(), true},
        {"the first process (not ours to signal)", 1, true},
        {"a zombie", zombie, false},
        {"an id nothing has", 2147483646, false},
        {"0, every process of the group", 0, false},
        {"-1, every process", -1, false},
        {"beyond 32 bits", qint64(1) << 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LiveProcess::runs(c.pid), c.runs);
        EXPECT_EQ(scriptSaysRuns(QString::number(c.pid)), c.runs);
    }
    for (const char* text : {"", "12x", "007", " 1", "1 "}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(scriptSaysRuns(QString::fromUtf8(text)));
    }
    EXPECT_EQ(::waitpid(zombie, nullptr, 0), zombie);
}

} // namespace
} // namespace orvane
