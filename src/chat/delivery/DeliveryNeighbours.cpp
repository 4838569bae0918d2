#include "chat/delivery/DeliveryNeighbours.h"

#include "chat/folders/ChatFolders.h"
#include "chat/gates/ChatHolds.h"
#include "core/AppModel.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProjectsStore.h"

#include <algorithm>

namespace orvane {

std::optional<Project> ClaudeDeliveryNeighbours::resolveChatFolder(const Product& product, const QUuid& chatID)
{
    return ChatFolders::resolveChatFolder(m_model, product, chatID);
}

void ClaudeDeliveryNeighbours::runCopyForContinuation(const Project& project, const Chat& chat, QObject* context,
                                                      std::function<void(std::expected<Project, ChatCopyRefusal>)> done)
{
    (void)chat;
    (void)context;
    done(project);
}

std::optional<ChatSessionBinding> ClaudeDeliveryNeighbours::sessionForChatCopy(const std::optional<ChatSessionBinding>& binding,
                                                                              const WorkCopy& copy)
{
    (void)binding;
    (void)copy;
    return std::nullopt;
}

void ClaudeDeliveryNeighbours::settleSessionBinding(const QUuid& chatID, const QUuid& entryID)
{
    const auto chat = m_model.conversations().chat(chatID);
    if (chat && chat->session && chat->session->movedFrom && chat->session->handoffEntryID == entryID)
        m_model.conversations().settleFolderMove(chatID);
}

void ClaudeDeliveryNeighbours::runStartRefusal(const Chat& chat, int exitStatus, const QString& output)
{
    (void)chat;
    (void)exitStatus;
    (void)output;
}

void ClaudeDeliveryNeighbours::postDirtyTreeBlock(const QUuid& chatID, const QUuid& entryID, const QString& folder,
                                                  const std::optional<DirtyTree>& tree,
                                                  const std::optional<QString>& problem)
{
    DirtyTreeBlock block;
    block.entryID = entryID;
    block.folder = folder;
    block.tree = tree.value_or(DirtyTree{});
    block.problem = problem;
    m_holds.setDirtyTreeBlocked(chatID, block);
    m_model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.remove(chatID); });
}

void ClaudeDeliveryNeighbours::postChatNotice(const QUuid& chatID, const QString& text,
                                              const std::optional<QString>& key, int mode,
                                              const std::optional<QUuid>& entryID)
{
    (void)chatID;
    (void)text;
    (void)key;
    (void)mode;
    (void)entryID;
}

} // namespace orvane
