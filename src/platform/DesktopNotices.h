#pragma once

#include "platform/DesktopNotifications.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

// One item that waits for the user, as the phone link's projection lists it.
struct AttentionItem {
    // A stable key: a kind prefix and the identity of what waits ("chat:<UUID>").
    QString id;
    QString productID;
    std::optional<QString> chatID;
    QString kind;
    QString title;
    QString body;
    qint64 atMs = 0;
    bool operator==(const AttentionItem&) const = default;
};

// What the notices ask of the application that shows them. Main thread.
class DesktopNoticesNeighbours {
public:
    virtual ~DesktopNoticesNeighbours() = default;

    [[nodiscard]] virtual bool isAppActive() const = 0;
    [[nodiscard]] virtual bool isAutomationChat(const QUuid& chatID) const = 0;
    [[nodiscard]] virtual std::optional<QString> productName(const QUuid& productID) const = 0;
    // Raises and activates the main window (reopening it when closed).
    virtual void activate() = 0;
    // Open the chat or show the product; false when it no longer exists.
    virtual bool openChat(const QUuid& chatID) = 0;
    virtual bool openProduct(const QUuid& productID) = 0;
};

// Desktop notifications for items that newly wait while the application is in the
// background: at most the three newest and a summary per change, nothing for what already
// waited at the first look or appeared while the user was in the application; a click brings
// the user to the chat, else the product, else only raises the window. Main thread only.
class DesktopNotices final {
public:
    // `neighbours` outlives the notices.
    DesktopNotices(DesktopNotifications& notifications, DesktopNoticesNeighbours& neighbours);

    // Announces what newly waits; answers those items, newest first.
    std::vector<AttentionItem> noteAttention(const std::vector<AttentionItem>& items);
    [[nodiscard]] DesktopNotification notification(const AttentionItem& item) const;
    // The user clicked the notification with that identifier.
    void open(const QString& identifier);

    static constexpr int kShown = 3;
    static constexpr qsizetype kBodyLimit = 240;

private:
    struct Target {
        std::optional<QUuid> chatID;
        std::optional<QUuid> productID;
    };
    [[nodiscard]] bool ofAutomationChat(const AttentionItem& item) const;

    DesktopNotifications& m_notifications;
    DesktopNoticesNeighbours& m_neighbours;
    std::optional<QSet<QString>> m_seen;
    QHash<QString, Target> m_targets;
};

} // namespace orvane
