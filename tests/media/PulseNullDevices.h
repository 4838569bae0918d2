#pragma once

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace orvane::test {

// A PulseAudio server of this test process alone, in a private runtime folder, with a null
// sink and a null source: sound goes nowhere and silence comes in, but both are real devices.
// Started before anything asks Qt Multimedia for its devices.
class PulseNullDevices {
public:
    PulseNullDevices()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            return;
        const QString runtime = makeSocketDir(QStringLiteral("pulse"));
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        qputenv("PULSE_RUNTIME_PATH", QDir(runtime).filePath(QStringLiteral("pulse")).toLocal8Bit());
        m_server = std::make_unique<QProcess>();
        m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server->start(QStringLiteral("pulseaudio"),
                        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                         QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
                         QStringLiteral("--load=module-native-protocol-unix"),
                         QStringLiteral("--load=module-null-sink sink_name=orvane_sink"),
                         QStringLiteral("--load=module-null-source source_name=orvane_source"),
                         QStringLiteral("--load=module-always-sink")});
        const QString socket = QDir(runtime).filePath(QStringLiteral("pulse/native"));
        m_ready = m_server->waitForStarted(30'000) && waitFor([&] { return QFileInfo::exists(socket); });
    }
    ~PulseNullDevices()
    {
        if (m_server) {
            m_server->kill();
            m_server->waitForFinished(10'000);
        }
    }
    [[nodiscard]] bool ready() const { return m_ready; }

private:
    std::unique_ptr<QProcess> m_server;
    bool m_ready = false;
};

} // namespace orvane::test
