#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

namespace orvane {

// What the inspector's report section asks of the chats: whether a chat's report is being
// written and whether its last report is older than its work, asking for a report, and
// showing one. Main thread.
class ChatReportPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] virtual bool generating(const QUuid& chatID) const = 0;
    // The chat finished work after its outcome that no report covers yet.
    [[nodiscard]] virtual bool stale(const QUuid& chatID) const = 0;
    // As the user asked: a chat that cannot write one is told so in its conversation.
    virtual void request(const QUuid& chatID) = 0;
    // Shows the report of the product's chat under the title; a missing file is told.
    virtual void open(const QUuid& productID, const QString& path, const QString& title) = 0;

signals:
    // What `generating` or `stale` answer may have changed.
    void changed();
};

} // namespace orvane
