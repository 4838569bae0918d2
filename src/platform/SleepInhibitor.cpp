/*
 * Turns acquire() and release() into an asynchronous Inhibit call to logind and a descriptor kept
 * for as long as the lock is held. m_wanted is the caller's last word and m_asking marks a call
 * under way, so a release may cross the reply: the handler keeps the descriptor only if it is
 * still wanted. Both inhibitors report through setHeld(), the one place that changes the held
 * state.
 */
#include "platform/SleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPower, "app.orvane.power")

namespace orvane::platform {

void SleepInhibitor::setHeld(bool held)
{
    // Only a change is announced, so a refused ask, which was never held, emits nothing.
    if (m_held == held)
        return;
    m_held = held;
    emit heldChanged(held);
}

// Defined here so that the header needs no Qt D-Bus types; the constructor and the destructor need
// it complete.
struct LogindInhibitor::Bus {
    QDBusConnection connection;
    QDBusUnixFileDescriptor lock;
};

LogindInhibitor::LogindInhibitor(QObject* parent)
    : LogindInhibitor(QDBusConnection::systemBus(), parent)
{
}

LogindInhibitor::LogindInhibitor(const QDBusConnection& bus, QObject* parent)
    : SleepInhibitor(parent)
    , m_bus(std::make_unique<Bus>(Bus{bus, {}}))
{
}

// The descriptor closes with the object, which lets logind drop the lock.
LogindInhibitor::~LogindInhibitor() = default;

void LogindInhibitor::acquire(const QString& why)
{
    // Set before the early return: when release() came during a call, a new acquire() only has to
    // turn this back on, and the reply already on its way serves it, under the first call's
    // reason.
    m_wanted = true;
    if (isHeld() || m_asking)
        return;
    if (!m_bus->connection.isConnected()) {
        unavailable(QStringLiteral("no system bus"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                       QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("idle") << QStringLiteral("Orvane") << why << QStringLiteral("block");
    m_asking = true;
    auto* watcher = new QDBusPendingCallWatcher(m_bus->connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        m_asking = false;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *done;
        if (reply.isError()) {
            unavailable(reply.error().name() + QStringLiteral(": ") + reply.error().message());
            return;
        }
        // Let go while the answer was on its way: the descriptor closes right here.
        if (!m_wanted)
            return;
        m_bus->lock = reply.value();
        if (!m_bus->lock.isValid()) {
            unavailable(QStringLiteral("logind answered without a lock"));
            return;
        }
        qCInfo(lcPower) << "keeping the machine awake while work runs";
        setHeld(true);
    });
}

void LogindInhibitor::release()
{
    // With a call still under way nothing is held yet; clearing this is what makes the reply
    // handler drop the descriptor.
    m_wanted = false;
    if (!isHeld())
        return;
    m_bus->lock = QDBusUnixFileDescriptor();
    qCInfo(lcPower) << "the machine may sleep again";
    setHeld(false);
}

void LogindInhibitor::unavailable(const QString& reason)
{
    setHeld(false);
    // Later failures stay out of the log, but acquire() still tries again each time.
    if (m_toldUnavailable)
        return;
    m_toldUnavailable = true;
    qCWarning(lcPower).noquote() << "cannot keep the machine awake (" + reason + "); work goes on and the machine may sleep";
}

void RecordingSleepInhibitor::acquire(const QString& why)
{
    if (isHeld())
        return;
    // Refused asks count too, while release() counts only a lock that was held, so the two totals
    // can differ.
    ++acquisitions;
    lastReason = why;
    setHeld(!refuse);
}

void RecordingSleepInhibitor::release()
{
    if (!isHeld())
        return;
    ++releases;
    setHeld(false);
}

} // namespace orvane::platform
