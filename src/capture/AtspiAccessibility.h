#pragma once

#include "capture/Accessibility.h"

#include <QDBusConnection>
#include <QHash>

#include <chrono>

namespace orvane {

// The accessibility interface over AT-SPI's own bus, spoken through QtDBus: the session
// bus names the accessibility bus, whose registry lists the applications. Every call has its
// own time-out, far below D-Bus's 25 s, so a hung application answers nothing soon.
class AtspiAccessibility final : public Accessibility {
public:
    // `sessionBus`: the address of the session bus (the environment's when empty).
    explicit AtspiAccessibility(QString sessionBus = {}, std::chrono::milliseconds callTimeout = std::chrono::milliseconds(1500));
    ~AtspiAccessibility() override;

    [[nodiscard]] bool trusted() override;
    [[nodiscard]] std::optional<QString> appName(qint64 pid) override;
    [[nodiscard]] std::optional<std::vector<AxRef>> windows(qint64 pid) override;
    [[nodiscard]] AxRef menuBar(qint64 pid) override;

private:
    std::optional<QDBusConnection> bus();
    AxRef application(qint64 pid);

    QString m_sessionAddress;
    int m_timeoutMs;
    QString m_sessionName;
    QString m_busName;
    bool m_connected = false;
    // Each application's unique name on the bus by its pid.
    QHash<qint64, QString> m_apps;
};

} // namespace orvane
