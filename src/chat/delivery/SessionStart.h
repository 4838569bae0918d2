#pragma once

#include "chat/delivery/DeliveryServices.h"
#include "chat/sessions/ChatContextFiles.h"
#include "engine/process/CommandResult.h"
#include "model/chat/Chat.h"
#include "model/chat/ChatSessionBinding.h"
#include "model/product/Project.h"
#include "model/run/RunChoices.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/DirtyTreeChoice.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>

namespace orvane {

// Starts a chat's Claude Code session in the engine when the chat has none: adopts an
// instance already running in the folder without a chat, else checks that Claude Code trusts
// the folder and is set up, runs the engine's start command with the session's variables
// and waits for the instance. Every refusal becomes a block that holds the message, or a
// notice; the entry is then marked failed. The message itself is never carried by a start.
// One object per start, main thread.
class SessionStart final : public QObject {
    Q_OBJECT

public:
    struct Request {
        Chat chat;
        QUuid entryID;
        RunChoices choices;
        std::optional<DirtyTreeChoice> dirtyAnswer;
        Project project;
        ChatContextFiles::Written files;
        std::map<QString, QString> runEnvironment;
    };
    // The stored binding of the started (or adopted) session; none when the start ended the
    // delivery (its notice or block already posted).
    using Done = std::function<void(std::optional<ChatSessionBinding>)>;

    SessionStart(const DeliveryServices& services, Request request, QObject* parent = nullptr);

    void run(Done done);

    // The start command of an engine folder for a project folder.
    [[nodiscard]] static QString startScript();

private:
    void runCommand();
    void commandEnded(const CommandResult& result);
    void fail(const CommandResult& result);
    void failRows(const CommandResult& result);
    void markersAndConfig(const CommandResult& result);
    void bindTo(const SupervisorInstance& instance);
    void end(std::optional<ChatSessionBinding> binding);
    void notice(const QString& text, const std::optional<QString>& key, int mode);

    DeliveryServices m_services;
    Request m_request;
    std::optional<ChatSessionBinding> m_earlier;
    Done m_done;
};

} // namespace orvane
