#pragma once

#include "readiness/DesktopFacts.h"

#include <QDBusConnection>

namespace orvane {

// The desktop as a freedesktop session shows it: the session type from the environment,
// AT-SPI, the notification service and the keyrings on the session bus, Qt's audio inputs.
class LinuxDesktopFacts final : public DesktopFacts {
public:
    LinuxDesktopFacts();
    explicit LinuxDesktopFacts(const QDBusConnection& bus);

    [[nodiscard]] Session session() const override;
    void accessibilityEnabled(QObject* context, std::function<void(std::optional<bool>)> done) override;
    void notificationsAvailable(QObject* context, std::function<void(bool)> done) override;
    void keyring(QObject* context, std::function<void(Keyring)> done) override;
    [[nodiscard]] bool hasAudioInput() const override;
    [[nodiscard]] QString findExecutable(const QString& name) const override;

private:
    QDBusConnection m_bus;
};

} // namespace orvane
