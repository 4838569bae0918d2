#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace orvane::test {

// A notification server on the private bus that writes down every Notify call.
class FakeNotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        uint replaces;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };
    QStringList capabilities{QStringLiteral("body")};
    QList<Call> calls;
    uint next = 41;

public slots:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString&, uint replaces, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int)
    {
        calls.append({replaces, summary, body, actions, hints});
        return replaces != 0 ? replaces : ++next;
    }

signals:
    void ActionInvoked(uint id, const QString& action);
};

} // namespace orvane::test
