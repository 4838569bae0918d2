#pragma once

#include "model/run/RunGraph.h"

#include <QObject>
#include <QUuid>

#include <optional>

namespace orvane {

// Where the chats keep each chat's pipeline run, and whether work runs on a chat now: the
// chat area's, reached through the shell. Main thread only.
class ChatRunPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] virtual std::optional<ChatRun> run(const QUuid& chatID) const = 0;
    // Stores the run (none: the chat has none); an equal run tells nobody.
    virtual void setRun(const QUuid& chatID, const std::optional<ChatRun>& run) = 0;
    // The chat's phase is one in which work runs (preparing, starting, working, ...).
    [[nodiscard]] virtual bool chatWorks(const QUuid& chatID) const = 0;

signals:
    // The chat's run or its phase may have changed; a null id: any chat's.
    void changed(const QUuid& chatID);
};

} // namespace orvane
