#pragma once

#include "core/ChatModel.h"
#include "chat/delivery/DeliveryNotice.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

namespace orvane {

class ChatHolds;
class EngineCommands;

// Holds a chat's message behind the engine's start refusals about the folder's tool servers
// and its too-big checkpoint: the block the user answers under the message, with the list the
// engine reports. Main thread; answers of the engine arrive on this object.
class ToolServerBlocks final : public QObject {
    Q_OBJECT

public:
    // The engine's lists come from `commands`.
    ToolServerBlocks(ChatModel& model, EngineCommands& commands, ChatHolds& holds, PostChatNotice post,
                     QObject* parent = nullptr);

    // Records the block with the servers still undecided (none when unreadable).
    void postMcpBlock(const QUuid& chatID, const QUuid& entryID, const QString& folder);
    // Whether the start that was refused keeps the folder's uncommitted changes.
    enum class Changes { Unkept, Kept };
    // Records the block with the files that make the checkpoint too big; a notice when the
    // engine cannot say which files they are.
    void postHeavyFilesBlock(const QUuid& chatID, const QUuid& entryID, const QString& folder, Changes changes,
                             const QString& refusal);

private:
    void clearError(const QUuid& chatID);
    void info(const QString& text);

    ChatModelPointer m_model;
    EngineCommands& m_commands;
    ChatHolds& m_holds;
    PostChatNotice m_post;
};

} // namespace orvane
