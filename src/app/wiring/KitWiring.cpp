#include "app/wiring/KitWiring.h"

#include "core/AppModel.h"
#include "core/RunChoiceSettings.h"
#include "persistence/ConversationStore.h"

#include <QPointer>

namespace orvane {

kit::ToastNeighbours toastNeighbours(AppModel& model)
{
    QPointer<AppModel> held(&model);
    kit::ToastNeighbours out;
    out.toasts = [held] { return held ? held->toasts() : QList<ToastMessage>(); };
    out.dismiss = [held](const QUuid& id) {
        if (held)
            held->dismissToast(id);
    };
    out.watch = [held](QObject* receiver, std::function<void()> changed) {
        if (held)
            QObject::connect(held, &AppModel::toastsChanged, receiver, std::move(changed));
    };
    return out;
}

kit::ClaudeModelMenuNeighbours claudeModelMenuNeighbours(AppModel& model)
{
    QPointer<AppModel> held(&model);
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
        QObject::connect(held, &AppModel::claudeModelsChanged, receiver, changed);
        QObject::connect(held, &AppModel::settingsChanged, receiver, changed);
        QObject::connect(&held->conversations(), &ConversationStore::chatsChanged, receiver, std::move(changed));
    };
    return out;
}

} // namespace orvane
