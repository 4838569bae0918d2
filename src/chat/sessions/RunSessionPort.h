#pragma once

#include "chat/sessions/ChatCopyRefusal.h"
#include "model/chat/Chat.h"
#include "model/product/Project.h"
#include "model/work/WorkCopy.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <expected>
#include <functional>
#include <optional>

namespace orvane {

// What the chats ask of automation runs, handed in by the automations side: the run section
// of a chat's context, the hold on a message to an older job run, the folder a run's chat
// works in, a refused engine start, and a start by hand. Each answers as an ordinary chat
// would until it is filled in. Main thread.
class RunSessionPort : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Empty, or two line breaks and the run's prompt or the copy's section.
    [[nodiscard]] virtual QString runBrief(const Chat& chat, const std::optional<WorkCopy>& copy) const
    {
        (void)chat, (void)copy;
        return {};
    }
    [[nodiscard]] virtual std::optional<QString> newerRunRefusal(const Chat& chat) const
    {
        (void)chat;
        return std::nullopt;
    }
    // The project a run's chat delivers its turn in (the run's copy or job folder), or why it
    // cannot; other chats keep `project`.
    virtual void runCopyForContinuation(const Project& project, const Chat& chat, QObject* context,
                                        std::function<void(std::expected<Project, ChatCopyRefusal>)> done)
    {
        (void)chat, (void)context;
        done(project);
    }
    // The engine refused to start the session of a run's chat with 76-79.
    virtual void runStartRefusal(const Chat& chat, int exitStatus, const QString& output)
    {
        (void)chat, (void)exitStatus, (void)output;
    }
    virtual void runAutomationNow(const QUuid& automationID) { (void)automationID; }
};

} // namespace orvane
