#include "platform/FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <utility>

namespace orvane {
namespace {

const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    const QString service = QString::fromLatin1(kService);
    const QString path = QString::fromLatin1(kPath);
    // Signals from any other sender are filtered out by naming the service.
    m_bus.connect(service, path, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(service, path, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(closed(uint, uint)));

    const QDBusMessage ask = QDBusMessage::createMethodCall(service, path, kInterface, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QStringList> reply = *call;
        call->deleteLater();
        m_capabilitiesKnown = true;
        m_markup = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
        const QList<DesktopNotification> waiting = std::exchange(m_waiting, {});
        for (const DesktopNotification& notification : waiting)
            send(notification);
    });
}

QString FreedesktopNotifications::serverText(const QString& text, bool markup)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\n') {
            out += c;
        } else if (c.category() == QChar::Other_Control) {
            continue;
        } else if (markup && c == u'&') {
            out += QStringLiteral("&amp;");
        } else if (markup && c == u'<') {
            out += QStringLiteral("&lt;");
        } else if (markup && c == u'>') {
            out += QStringLiteral("&gt;");
        } else {
            out += c;
        }
    }
    return out;
}

void FreedesktopNotifications::post(const DesktopNotification& notification)
{
    // Whether the body is read as markup decides its escaping: wait for the answer.
    if (!m_capabilitiesKnown) {
        m_waiting.append(notification);
        return;
    }
    send(notification);
}

void FreedesktopNotifications::send(const DesktopNotification& notification)
{
    if (m_inFlight.contains(notification.identifier)) {
        m_behind.insert(notification.identifier, notification);
        return;
    }
    m_inFlight.insert(notification.identifier);
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("orvane"));
    if (notification.sound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    call << QStringLiteral("Orvane") << m_serverIDs.value(notification.identifier, 0u) << QString()
         << serverText(notification.summary, false) << serverText(notification.body, m_markup)
         << QStringList{QStringLiteral("default"), QString()} << hints << qint32(-1);
    const QString identifier = notification.identifier;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, identifier](QDBusPendingCallWatcher* answer) {
        const QDBusPendingReply<uint> reply = *answer;
        answer->deleteLater();
        m_inFlight.remove(identifier);
        if (!reply.isError()) {
            const uint id = reply.value();
            if (const auto old = m_serverIDs.constFind(identifier); old != m_serverIDs.cend() && *old != id)
                m_identifiers.remove(*old);
            m_serverIDs.insert(identifier, id);
            m_identifiers.insert(id, identifier);
        }
        if (const auto next = m_behind.constFind(identifier); next != m_behind.cend()) {
            const DesktopNotification waiting = *next;
            m_behind.erase(next);
            send(waiting);
        }
    });
}

void FreedesktopNotifications::actionInvoked(uint id, const QString& action)
{
    const auto found = m_identifiers.constFind(id);
    if (found == m_identifiers.cend() || action != QStringLiteral("default") || !onActivated)
        return;
    onActivated(*found);
}

void FreedesktopNotifications::closed(uint id, uint)
{
    // The identifier keeps its server id: a later notice still replaces the old one if the
    // server kept it in its list.
    Q_UNUSED(id);
}

} // namespace orvane
