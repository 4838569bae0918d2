// Every test process gets its own temporary home: nothing touches the real one.
#include "support/TestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// A test that leaves a child process running fails the run.
class ChildProcessCheck final : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        // A child that was told to end may take a while to go on a loaded machine.
        QList<int> children;
        for (QDeadlineTimer deadline(std::chrono::seconds(30));;) {
            children = orvane::test::liveChildren();
            if (children.isEmpty())
                return;
            if (deadline.hasExpired())
                break;
            QThread::msleep(20);
        }
        std::fprintf(stderr, "[  LEAK    ] %s.%s left %lld child process(es) running\n", info.test_suite_name(),
                     info.name(), static_cast<long long>(children.size()));
        leaked = true;
    }
    bool leaked = false;
};

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/orvane-test-XXXXXX"));
    if (!root.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 2;
    }
    // Sockets and the runtime folder lie in a short root of their own: a socket's path holds at
    // most 108 bytes, however long TMPDIR is.
    QTemporaryDir sockets(QStringLiteral("/tmp/orvane-sockets-XXXXXX"));
    if (!sockets.isValid()) {
        std::fprintf(stderr, "cannot create a folder for sockets in /tmp\n");
        return 2;
    }
    qputenv("ORVANE_TEST_SOCKETS", sockets.path().toUtf8());
    const QString r = root.path();
    auto setDir = [&](const char* name, const QString& sub) {
        const QString path = r + QStringLiteral("/") + sub;
        QDir().mkpath(path);
        qputenv(name, path.toUtf8());
    };
    qputenv("ORVANE_TEST_ROOT", r.toUtf8());
    // The machine's own cache, where the real agent programs are installed once per machine.
    if (qEnvironmentVariableIsEmpty("ORVANE_TEST_MACHINE_CACHE"))
        qputenv("ORVANE_TEST_MACHINE_CACHE", qEnvironmentVariableIsEmpty("XDG_CACHE_HOME")
                                                 ? qgetenv("HOME") + "/.cache"
                                                 : qgetenv("XDG_CACHE_HOME"));
    setDir("HOME", QStringLiteral("home"));
    setDir("XDG_DATA_HOME", QStringLiteral("home/.local/share"));
    setDir("XDG_CONFIG_HOME", QStringLiteral("home/.config"));
    setDir("XDG_CACHE_HOME", QStringLiteral("home/.cache"));
    const QString runtime = sockets.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    // Inside a user's tmux pane, TMUX would point every tmux call of a test at that pane's
    // server: each test names a server of its own (TmuxServer, or TMUX_TMPDIR of its own).
    qunsetenv("TMUX");
    qunsetenv("TMUX_PANE");
    setDir("ORVANE_STATE_DIR", QStringLiteral("state"));
    setDir("SUPERVISOR_STATE_DIR", QStringLiteral("engine-state"));
    setDir("ORVANE_COPIES_DIR", QStringLiteral("copies"));
    qputenv("ORVANE_UNDER_TESTS", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ORVANE_FIXTURES_BIN"))
        qputenv("ORVANE_FIXTURES_BIN", ORVANE_TEST_FIXTURES_BIN);
    if (qEnvironmentVariableIsEmpty("ORVANE_SOURCE_DIR"))
        qputenv("ORVANE_SOURCE_DIR", ORVANE_TEST_SOURCE_DIR);
    const QString fixtures = qEnvironmentVariable("ORVANE_FIXTURES_BIN");
    if (!fixtures.isEmpty())
        qputenv("PATH", (fixtures + QStringLiteral(":") + qEnvironmentVariable("PATH")).toUtf8());

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationName(QStringLiteral("OrvaneTests"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, r + QStringLiteral("/settings"));

    ::testing::InitGoogleMock(&argc, argv);
    auto* check = new ChildProcessCheck;
    ::testing::UnitTest::GetInstance()->listeners().Append(check);
    const int status = RUN_ALL_TESTS();
    return status != 0 ? status : (check->leaked ? 1 : 0);
}
