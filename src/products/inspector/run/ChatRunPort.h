#pragma once

#include <QObject>
#include <QUuid>

namespace orvane {

// Whether work runs on a chat now, by the chat area's phase, reached through the shell.
// The runs themselves are the model's (ChatModel::chatRun). Main thread only.
class ChatRunPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The chat's phase is one in which work runs (preparing, starting, working, ...).
    [[nodiscard]] virtual bool chatWorks(const QUuid& chatID) const = 0;

signals:
    // The chat's phase may have changed; a null id: any chat's.
    void changed(const QUuid& chatID);
};

} // namespace orvane
