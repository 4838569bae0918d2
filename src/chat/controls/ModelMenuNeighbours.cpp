/*
 * Wires the Claude model menu to a ChatModel through four callbacks: two read the catalogue and a
 * chat's choice, one writes a choice, one registers for changes. Each callback keeps its own copy
 * of the guarded pointer and tests it when called, because the menu may outlive the model.
 */
#include "chat/controls/ModelMenuNeighbours.h"

#include "core/ChatModel.h"
#include "core/RunChoiceSettings.h"
#include "persistence/ConversationStore.h"

namespace orvane {

kit::ClaudeModelMenuNeighbours claudeModelMenuNeighbours(ChatModel& model)
{
    ChatModelPointer held(&model);
    kit::ClaudeModelMenuNeighbours out;
    out.catalog = [held] { return held ? held->claudeModels() : ClaudeModelCatalog{}; };
    out.current = [held](const std::optional<QUuid>& chatID) {
        return held ? held->runChoices().of(chatID).claudeModel.rawValue : QStringLiteral("auto");
    };
    out.choose = [held](const std::optional<QUuid>& chatID, const ClaudeModelChoice& choice,
                        const QList<ClaudeEffortChoice>& levels) {
        if (held)
            held->runChoices().setClaudeModel(chatID, choice, levels);
    };
    out.watch = [held](QObject* receiver, std::function<void()> changed) {
        if (!held)
            return;
        held->whenChanged(ChatModel::Change::ClaudeModels, receiver, changed);
        held->whenChanged(ChatModel::Change::Settings, receiver, changed);
        // Only the last registration may move the callback; moving it earlier would hand the later
        // ones an empty function.
        QObject::connect(&held->conversations(), &ConversationStore::chatsChanged, receiver, std::move(changed));
    };
    return out;
}

} // namespace orvane
