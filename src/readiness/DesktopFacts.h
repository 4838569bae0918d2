#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

// What the readiness probes ask of the desktop. Answers come on `context`'s thread and are
// dropped when it goes first. Main thread.
class DesktopFacts {
public:
    enum class Session { X11, Wayland, Unknown };

    virtual ~DesktopFacts() = default;
    [[nodiscard]] virtual Session session() const = 0;
    // Whether assistive technologies may drive programs (AT-SPI's IsEnabled); none when the
    // desktop cannot be asked.
    virtual void accessibilityEnabled(QObject* context, std::function<void(std::optional<bool>)> done) = 0;
    // Whether a notification service is on the session bus.
    virtual void notificationsAvailable(QObject* context, std::function<void(bool)> done) = 0;
    [[nodiscard]] virtual bool hasAudioInput() const = 0;
    // The program's path on the application's PATH, "" when none.
    [[nodiscard]] virtual QString findExecutable(const QString& name) const = 0;
};

} // namespace orvane
