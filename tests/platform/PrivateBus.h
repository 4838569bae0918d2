#pragma once

#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvane::test {

// A D-Bus daemon of the test's own, so fake system services can be put on it and taken away
// without touching the machine's buses. Ended with the object.
class PrivateBus final {
public:
    explicit PrivateBus(const QString& name)
        : m_name(name)
    {
        // A socket path must stay short (108 bytes), so the socket lives in a short folder.
        const QString folder = m_socketFolder.path();
        const QString config = makeTempDir(name + QStringLiteral("-bus")) + QStringLiteral("/bus.conf");
        writeFile(config, QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                         "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                         "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                         "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                                         "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n")
                              .arg(folder)
                              .toUtf8());
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(30'000))
            return;
        waitFor("bus address", [this] { return m_daemon.canReadLine(); });
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString& connection : m_connections)
            QDBusConnection::disconnectFromBus(connection);
        m_daemon.kill();
        m_daemon.waitForFinished(30'000);
    }

    [[nodiscard]] bool running() const { return !m_address.isEmpty(); }

    // A new connection to the bus, one per role (the fake service, the client).
    QDBusConnection connect(const QString& role)
    {
        const QString name = m_name + QLatin1Char('-') + role;
        m_connections.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QTemporaryDir m_socketFolder{QStringLiteral("/tmp/obus-XXXXXX")};
    QString m_name;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

} // namespace orvane::test
