/*
 * Answers questions about the running Linux desktop from environment variables, the D-Bus session
 * bus, Qt's audio devices and the PATH. The session type, audio input and program lookups return
 * at once, while the bus questions go out as asynchronous calls and hand their answer to a
 * callback. That callback can also run before the method returns, when there is no bus to ask, so
 * a caller must be ready for both. The caller's `context` object owns the pending call: if it is
 * destroyed first, the callback never runs.
 */
#include "readiness/LinuxDesktopFacts.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QAudioDevice>
#include <QLibrary>
#include <QMediaDevices>
#include <QStandardPaths>

namespace orvane {

LinuxDesktopFacts::LinuxDesktopFacts()
    : LinuxDesktopFacts(QDBusConnection::sessionBus())
{
}

LinuxDesktopFacts::LinuxDesktopFacts(const QDBusConnection& bus)
    : m_bus(bus)
{
}

// Wayland is tested before X11 because a Wayland session usually sets DISPLAY too, for XWayland.
// With XDG_SESSION_TYPE at "tty" and both display variables set, the answer is Wayland; with only
// DISPLAY set it is X11.
DesktopFacts::Session LinuxDesktopFacts::session() const
{
    const QString type = qEnvironmentVariable("XDG_SESSION_TYPE").toLower();
    if (type == QLatin1String("wayland") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return Session::Wayland;
    if (type == QLatin1String("x11") || qEnvironmentVariableIsSet("DISPLAY"))
        return Session::X11;
    return Session::Unknown;
}

void LinuxDesktopFacts::accessibilityEnabled(QObject* context, std::function<void(std::optional<bool>)> done)
{
    // Under Wayland the bus is not asked at all, and the answer is "cannot be told", the same as
    // without a bus.
    if (!m_bus.isConnected() || session() == Session::Wayland) {
        done(std::nullopt);
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
    message << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    // The call gives up after 5000 ms and then finishes as an error, so a silent service still
    // leads to an answer.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, 5000), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (reply.isError()) {
            done(std::nullopt);
            return;
        }
        // The property arrives wrapped in a variant. The type is checked because toBool() would
        // turn an unexpected type into a plain yes or no, where "cannot be told" is meant.
        const QVariant value = reply.value().variant();
        done(value.typeId() == QMetaType::Bool ? std::optional(value.toBool()) : std::nullopt);
    });
}

// There is no third state here: a missing bus, an error or a timeout gives false, just as a name
// without an owner does.
void LinuxDesktopFacts::notificationsAvailable(QObject* context, std::function<void(bool)> done)
{
    if (!m_bus.isConnected()) {
        done(false);
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    message << QStringLiteral("org.freedesktop.Notifications");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, 5000), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        const QDBusPendingReply<bool> reply = *watcher;
        done(!reply.isError() && reply.value());
    });
}

namespace {

// The bus names that answer now, or that the bus starts when asked; none when it cannot tell.
void askNames(const QDBusConnection& bus, const char* method, QObject* context, std::function<void(QStringList)> done)
{
    // `method` must be a bus method that takes no arguments and returns a list of strings, as both
    // callers' methods do.
    const QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                                QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(method));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, 5000), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        // A failed call becomes an empty list, so the caller cannot tell it from a bus that has no
        // names.
        done(reply.isError() ? QStringList() : reply.value());
    });
}

} // namespace

// Gathers the library and desktop facts at once, then asks the bus twice, one call after the
// other, and reports when the second answer is in.
void LinuxDesktopFacts::keyring(QObject* context, std::function<void(Keyring)> done)
{
    // The keychain loads the library by this name when it first runs; loaded here, it stays.
    QLibrary library(QStringLiteral("secret-1"), 0);
    Keyring found;
    found.library = library.load();
    // As the keychain tells a KDE desktop.
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    const QString session = qEnvironmentVariable("DESKTOP_SESSION");
    // XDG_CURRENT_DESKTOP is a colon-separated list, so it is split and compared by whole entries.
    // KDE_FULL_SESSION counts only when both other variables are empty.
    found.kdeSession = desktop.split(u':').contains(QStringLiteral("KDE")) || session == QStringLiteral("kde")
                       || session == QStringLiteral("kde4")
                       || (desktop.isEmpty() && session.isEmpty() && qEnvironmentVariableIsSet("KDE_FULL_SESSION"));
    // Without a bus the library and KDE answers are still reported; the service fields keep their
    // defaults.
    if (!m_bus.isConnected()) {
        done(found);
        return;
    }
    // The connection is captured by value, so the second call does not need this object. `running`
    // is copied into the inner callback because the reference ends with the outer one.
    askNames(m_bus, "ListNames", context, [bus = m_bus, context, found, done = std::move(done)](const QStringList& running) mutable {
        askNames(bus, "ListActivatableNames", context, [found, running, done = std::move(done)](const QStringList& startable) mutable {
            // A service that is not running still counts when the bus can start it on request.
            const auto there = [&](const char* name) {
                return running.contains(QLatin1String(name)) || startable.contains(QLatin1String(name));
            };
            found.secretService = there("org.freedesktop.secrets");
            found.wallet = there("org.kde.kwalletd6") || there("org.kde.kwalletd5");
            done(found);
        });
    });
}

bool LinuxDesktopFacts::hasAudioInput() const { return !QMediaDevices::audioInputs().isEmpty(); }

QString LinuxDesktopFacts::findExecutable(const QString& name) const { return QStandardPaths::findExecutable(name); }

} // namespace orvane
