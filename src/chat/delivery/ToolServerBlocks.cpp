/*
 * Turns the engine's refusal over tool servers or big files into a hold on the message, after
 * asking the engine for the details. Both post methods return at once, and the hold appears only
 * when the answer arrives, so the model is checked again at that point. Setting a hold also
 * removes the chat's error and shows a toast.
 */
#include "chat/delivery/ToolServerBlocks.h"

#include "chat/gates/ChatHolds.h"
#include "core/ChatModel.h"
#include "engine/client/EngineCommands.h"
#include "model/common/UiText.h"

#include <algorithm>

namespace orvane {

ToolServerBlocks::ToolServerBlocks(ChatModel& model, EngineCommands& commands, ChatHolds& holds, PostChatNotice post,
                                   QObject* parent)
    : QObject(parent)
    , m_model(&model)
    , m_commands(commands)
    , m_holds(holds)
    , m_post(std::move(post))
{
}

void ToolServerBlocks::clearError(const QUuid& chatID)
{
    m_model->editChatErrors([&](QHash<QUuid, QString>& errors) { errors.remove(chatID); });
}

void ToolServerBlocks::info(const QString& text)
{
    ToastMessage toast;
    toast.text = text;
    toast.kind = ToastMessage::Kind::Info;
    m_model->postToast(std::move(toast));
}

void ToolServerBlocks::postMcpBlock(const QUuid& chatID, const QUuid& entryID, const QString& folder)
{
    if (!m_model)
        return;
    m_commands.mcpState(folder, this, [this, chatID, entryID, folder](const std::optional<QList<PendingToolServer>>& servers) {
        if (!m_model)
            return;
        // A list that could not be read becomes an empty one, so the user still gets a card to
        // answer. ToolServerAnswers then refuses to enable servers from it.
        m_holds.setMcpBlocked(chatID, McpBlock{entryID, folder, servers.value_or(QList<PendingToolServer>{})});
        clearError(chatID);
        info(uiText("This project brings MCP servers Claude has to ask about. Answer under the message."));
    });
}

void ToolServerBlocks::postHeavyFilesBlock(const QUuid& chatID, const QUuid& entryID, const QString& folder,
                                           Changes changes, const QString& refusal)
{
    const bool keepChanges = changes == Changes::Kept;
    if (!m_model)
        return;
    m_commands.heavyState(
        folder, this, [this, chatID, entryID, folder, keepChanges, refusal](const std::optional<HeavyFiles>& files) {
            if (!m_model)
                return;
            // Without any files there is nothing to choose between, so no hold is set. A notice
            // goes out instead, with the engine's refusal as its text unless that is blank.
            if (!files || files->files.empty()) {
                const QString text = refusal.trimmed().isEmpty()
                                         ? uiText("The checkpoint would be too big, and I could not read which files make "
                                                  "it so. Nothing was changed.")
                                         : refusal;
                m_post(chatID, text, QStringLiteral("chat.heavy_unreadable"), 0, entryID);
                return;
            }
            // The block starts with no choice being applied and no problem to show.
            m_holds.setHeavyFilesBlocked(chatID, HeavyFilesBlock{entryID, folder, *files, keepChanges, false, std::nullopt});
            clearError(chatID);
            // An ignore rule has no effect on files git already tracks, so a file counts only if
            // it is untracked and has a rule. One is enough: three tracked files and one such file
            // still get the text that offers a choice.
            const bool someCanGo = std::any_of(files->files.cbegin(), files->files.cend(), [](const HeavyFiles::File& f) {
                return !f.tracked && f.rule.has_value();
            });
            info(someCanGo ? uiText("A few big files would not fit in the checkpoint. Nothing was changed — choose what "
                                    "to do with them.")
                           : uiText("The checkpoint would be too big because of files git already tracks. Nothing was "
                                    "changed."));
        });
}

} // namespace orvane
