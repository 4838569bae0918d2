#pragma once

#include <QObject>
#include <QUuid>

#include <optional>

namespace orvane {

// Whether work runs on a chat now, by the chat area's phase, reached through the shell.
// The runs themselves are the model's (ChatModel::chatRun). Main thread only.
class ChatRunPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The chat's phase is one in which work runs (preparing, starting, working, ...).
    [[nodiscard]] virtual bool chatWorks(const QUuid& chatID) const = 0;
    // The chat's message whose answer was cut off and that waits to be sent again; none
    // where nothing can send it.
    [[nodiscard]] virtual std::optional<QUuid> messageToSendAgain(const QUuid& chatID) const
    {
        (void)chatID;
        return std::nullopt;
    }
    // Sends that message again, as its own "Send again" does.
    virtual void sendAgain(const QUuid& entryID) { (void)entryID; }

signals:
    // The chat's phase (or its message to send again) may have changed; a null id: any chat's.
    void changed(const QUuid& chatID);
};

} // namespace orvane
