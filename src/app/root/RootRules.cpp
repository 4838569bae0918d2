/*
 * Derives the window's title, subtitle, overlay visibility and inspector visibility from the model
 * and the shell state, keeping nothing of its own. The covered check comes first in both texts, so
 * an open report or gallery blanks them whatever the route is. Callers have to ask again after a
 * change, since nothing here signals one.
 */
#include "app/root/RootRules.h"

#include "app/ShellState.h"
#include "chat/phase/ChatPhase.h"
#include "chat/phase/PhaseTexts.h"
#include "core/ChatModel.h"
#include "core/ShellModel.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/WorkItemStore.h"

#include <QJsonValue>

namespace orvane::app {

namespace {

// Falls back to the id twice: a summary with id "p1" and a missing or empty name gives "p1", and
// so does a library that has no "p1" at all, for instance before it is loaded.
QString pipelineName(const ChatModel& model, const QString& id)
{
    for (const PipelineSummary& summary : model.pipelineLibrary()) {
        if (summary.id != id)
            continue;
        return summary.name && !summary.name->isEmpty() ? *summary.name : summary.id;
    }
    return id;
}

} // namespace

QString RootRules::windowTitle(const ShellModel& shellModel, const ShellState& shell)
{
    if (coveredByViewer(shellModel, shell))
        return {};
    const ChatModel& model = shellModel.shellChats();
    const Route& route = model.route();
    // There is no default case, so the compiler can warn when a new route kind has no title; the
    // empty return below covers a value outside the list.
    switch (route.kind) {
    case Route::Kind::Product:
        if (const auto product = model.products().product(route.id))
            return product->name;
        return uiText("Orvane");
    case Route::Kind::Automation:
        if (const auto automation = model.automations().automation(route.id))
            return automation->name;
        return uiText("Automations");
    case Route::Kind::Pipeline:
        return pipelineName(model, route.pipeline);
    case Route::Kind::Products:
        return uiText("Products");
    case Route::Kind::Skills:
        return uiText("Skills");
    case Route::Kind::Automations:
        return uiText("Automations");
    case Route::Kind::Pipelines:
        return uiText("Pipelines");
    case Route::Kind::Browser:
        return uiText("Orvane's browser");
    case Route::Kind::Preflight:
        return uiText("Ready to work");
    }
    return {};
}

QString RootRules::windowSubtitle(ShellModel& shellModel, const ShellState& shell)
{
    if (coveredByViewer(shellModel, shell) || !onProductRoute(shellModel))
        return {};
    ChatModel& model = shellModel.shellChats();
    // The route's id is the product here, which holds only because other routes have already
    // returned.
    const auto shown = model.conversations().shownChatID(model.route().id);
    const DirectChatPhase phase = ChatPhase(model).directChatPhase(shown);
    return PhaseTexts(model).phaseTitle(phase);
}

bool RootRules::galleryShown(const ShellModel& model, const ShellState& shell)
{
    const auto& id = shell.variantGalleryItemID();
    return id && model.shellChats().workItems().item(*id).has_value();
}

bool RootRules::viewerShown(const ShellModel& model)
{
    return model.viewedReport().has_value();
}

bool RootRules::coveredByViewer(const ShellModel& model, const ShellState& shell)
{
    return viewerShown(model) || galleryShown(model, shell);
}

bool RootRules::onProductRoute(const ShellModel& model)
{
    return model.shellChats().route().kind == Route::Kind::Product;
}

bool RootRules::inspectorVisible(const ShellModel& model, const ShellState& shell)
{
    // Reads the wish without changing it, so the inspector comes back when the user returns to a
    // product.
    return shell.inspectorShown() && onProductRoute(model);
}

} // namespace orvane::app
