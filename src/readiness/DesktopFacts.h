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
    // What the keychain that keeps the signing key can reach: libsecret, through which it
    // speaks to the Secret Service, and a keyring on the session bus, running or started on
    // demand.
    struct Keyring {
        bool library = false;       // libsecret loads
        bool secretService = false; // org.freedesktop.secrets
        bool wallet = false;        // KDE's wallet, which the keychain asks without libsecret
        bool kdeSession = false;    // a KDE desktop, where the keychain asks the wallet first
        bool operator==(const Keyring&) const = default;
    };
    virtual void keyring(QObject* context, std::function<void(Keyring)> done) = 0;
    [[nodiscard]] virtual bool hasAudioInput() const = 0;
    // The program's path on the application's PATH, "" when none.
    [[nodiscard]] virtual QString findExecutable(const QString& name) const = 0;
};

} // namespace orvane
