#pragma once

#include "platform/DesktopNotifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>

namespace orvane {

// Desktop notifications through the freedesktop service (org.freedesktop.Notifications) on
// the session bus. Calls are asynchronous; each identifier replaces its own last notification;
// a notice announced again before the server answered the earlier one waits for that answer;
// text is stripped of control characters and escaped only when the server reads markup; a
// click arrives only from the service and only for a notification we posted. Main thread only.
class FreedesktopNotifications final : public QObject, public DesktopNotifications {
    Q_OBJECT
public:
    explicit FreedesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    void post(const DesktopNotification& notification) override;

    // Text as the server gets it: no control characters but line ends, and "&", "<", ">"
    // escaped when it reads markup.
    [[nodiscard]] static QString serverText(const QString& text, bool markup);

    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";

private slots:
    void actionInvoked(uint id, const QString& action);
    void closed(uint id, uint reason);

private:
    void send(const DesktopNotification& notification);

    QDBusConnection m_bus;
    bool m_capabilitiesKnown = false;
    bool m_markup = false;
    QList<DesktopNotification> m_waiting;
    QHash<QString, uint> m_serverIDs;
    QHash<uint, QString> m_identifiers;
    // An identifier whose last notification awaits its id: a newer one waits behind it, so it
    // replaces that notification instead of showing beside it (the newest waiting one wins).
    QSet<QString> m_inFlight;
    QHash<QString, DesktopNotification> m_behind;
};

} // namespace orvane
