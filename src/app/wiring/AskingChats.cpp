#include "app/wiring/AskingChats.h"

#include "chat/folders/ChatFolders.h"
#include "core/AppModel.h"
#include "core/services/AutomationDoor.h"
#include "persistence/ConversationStore.h"

namespace orvane::app {

std::optional<AskingChats::Asking> AskingChats::of(AppModel& model, const QString& token)
{
    if (token.isEmpty())
        return std::nullopt;
    const std::optional<QUuid> chatID = model.automationDoor().chatOfToken(token);
    const std::optional<Chat> chat = chatID ? model.conversations().chat(*chatID) : std::nullopt;
    if (!chat)
        return std::nullopt;
    const std::optional<QString> folder = folderOf(model, *chat);
    if (!folder)
        return std::nullopt;
    return Asking{*chat, *folder};
}

std::optional<QString> AskingChats::folderOf(const AppModel& model, const Chat& chat)
{
    if (chat.session && !chat.session->projectPath.isEmpty())
        return chat.session->projectPath;
    const std::optional<Project> project = ChatFolders::lookUpChatFolder(model, chat.productID, chat.id);
    if (!project || project->path.isEmpty())
        return std::nullopt;
    return project->path;
}

} // namespace orvane::app
