#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace orvane {

// One desktop notification as the application asks for it. `identifier` names what it is
// about: a later notification with the same identifier replaces the earlier one.
struct DesktopNotification {
    QString identifier;
    QString summary;
    QString body;
    bool sound = true;
    bool operator==(const DesktopNotification&) const = default;
};

// Where desktop notifications go: the desktop's notification service, or a recording double
// in tests. Main thread only.
class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;
    // Never blocks: delivery is asynchronous and a missing service shows nothing.
    virtual void post(const DesktopNotification& notification) = 0;
    // Called with the identifier of a notification the user clicked.
    std::function<void(const QString& identifier)> onActivated;
};

// Keeps what was posted, in order; `click` plays the user's click on one of them.
class RecordingNotifications final : public DesktopNotifications {
public:
    void post(const DesktopNotification& notification) override { posted.append(notification); }
    void click(const QString& identifier)
    {
        if (onActivated)
            onActivated(identifier);
    }
    QList<DesktopNotification> posted;
};

} // namespace orvane
