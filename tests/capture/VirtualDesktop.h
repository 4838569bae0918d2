/*
 * Runs an X server and a session bus as child processes, then starts the target application
 * against them and reads its log. The constructor starts Xvfb first, because the bus's environment
 * carries the display number that Xvfb prints. It reports a failed start only by leaving an
 * address empty, so up() has to be checked before startApp(). startApp() passes both addresses on
 * and takes a line in the log as the sign that the window is there; logShows() polls the same log
 * later.
 */
#pragma once

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

namespace orvane::test {

// A display and a session bus of the test's own (Xvfb, dbus-daemon, through which AT-SPI's
// bus is started on demand) with the target application shown on it, accessible, its pid
// known and its log at hand. Everything ends with the object.
class VirtualDesktop final {
public:
    // Why the desktop cannot be had here (a tool is not installed); empty when it can.
    [[nodiscard]] static QString missingTool()
    {
        for (const char* tool : {"Xvfb", "dbus-daemon"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
        }
        return {};
    }
    [[nodiscard]] static QString missingAccessibility()
    {
        if (!QFile::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher")))
            return QStringLiteral("at-spi2-core is not installed");
        return {};
    }

    // `serverOptions` go to Xvfb as they are ("-extension", "Composite" turns one off).
    explicit VirtualDesktop(const QString& screen = QStringLiteral("1024x768x24"),
                            const QStringList& serverOptions = {})
    {
        // With -displayfd 1 Xvfb picks a free display number itself and prints it on standard
        // output, so tests running side by side do not fight over one.
        const QStringList arguments{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                    QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")};
        m_xvfb.start(QStringLiteral("Xvfb"), arguments + serverOptions);
        // Returning here leaves display and busAddress empty and the bus unstarted.
        if (!m_xvfb.waitForStarted(30'000) || !waitFor("the display", [this] { return m_xvfb.canReadLine(); }, std::chrono::seconds(60)))
            return;
        // Xvfb prints the bare number: "99\n" becomes ":99".
        display = ":" + m_xvfb.readLine().trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_bus.setProcessEnvironment(environment);
        // --nofork keeps the daemon as the very process m_bus holds, so the destructor can end it.
        // The address comes as its first line of output.
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(30'000) || !waitFor("the session bus", [this] { return m_bus.canReadLine(); }, std::chrono::seconds(60)))
            return;
        busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
    }
    ~VirtualDesktop()
    {
        // Clients go before the servers they are connected to. A process that never started is
        // NotRunning and is skipped.
        for (QProcess* process : {&m_app, &m_bus, &m_xvfb}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(10'000)) {
                    process->kill();
                    process->waitForFinished(10'000);
                }
            }
        }
    }

    [[nodiscard]] bool up() const { return !display.isEmpty() && !busAddress.isEmpty(); }

    // Starts the target application and waits for its window.
    bool startApp()
    {
        log = makeTempDir(QStringLiteral("capture-target")) + QStringLiteral("/log");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        // On a Wayland desktop Qt could otherwise choose the user's own session over the DISPLAY
        // set here.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_app.setProcessEnvironment(environment);
        m_app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app.start(QCoreApplication::applicationDirPath() + QStringLiteral("/capture_target_app"), {log});
        if (!m_app.waitForStarted(30'000))
            return false;
        appPid = m_app.processId();
        // Whole lines are compared, so a line that merely contains "ready" does not count.
        return waitFor("the target's window", [this] { return logLines().contains(QStringLiteral("ready")); }, std::chrono::seconds(60));
    }

    [[nodiscard]] QStringList logLines() const
    {
        return QString::fromUtf8(readFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool logShows(const QString& line)
    {
        // A line already in the log counts, so this cannot tell a second occurrence from the
        // first.
        return waitFor(qPrintable(line), [this, line] { return logLines().contains(line); }, std::chrono::seconds(30));
    }

    QByteArray display;
    QString busAddress;
    QString log;
    qint64 appPid = 0;

private:
    QProcess m_xvfb;
    QProcess m_bus;
    QProcess m_app;
};

} // namespace orvane::test
