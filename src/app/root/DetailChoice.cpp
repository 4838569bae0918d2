/*
 * Turns a route into a plain value, a screen and an identity, that can be compared to tell whether
 * the screen must change. The model's stores are asked only whether a product or automation
 * exists; the mapping itself works from the route and that one flag.
 */
#include "app/root/DetailChoice.h"

#include "core/ChatModel.h"
#include "persistence/AutomationStore.h"
#include "persistence/ProductsStore.h"

namespace orvane::app {

DetailChoice DetailChoice::forRoute(const Route& route, bool targetExists)
{
    switch (route.kind) {
    case Route::Kind::Product:
        // The identity is dropped here, so two different missing products give equal choices, the
        // same as the products route gives.
        if (!targetExists)
            return {DetailScreen::AllProducts, {}};
        return {DetailScreen::Conversation, route.id.toString(QUuid::WithoutBraces)};
    case Route::Kind::Automation:
        if (!targetExists)
            return {DetailScreen::Automations, {}};
        return {DetailScreen::AutomationDetail, route.id.toString(QUuid::WithoutBraces)};
    case Route::Kind::Pipeline:
        return {DetailScreen::PipelineEditor, route.pipeline};
    case Route::Kind::Products:
        return {DetailScreen::AllProducts, {}};
    case Route::Kind::Skills:
        return {DetailScreen::Skills, {}};
    case Route::Kind::Automations:
        return {DetailScreen::Automations, {}};
    case Route::Kind::Pipelines:
        return {DetailScreen::PipelineLibrary, {}};
    case Route::Kind::Browser:
        return {DetailScreen::Browser, {}};
    case Route::Kind::Preflight:
        return {DetailScreen::Preflight, {}};
    }
    // A kind matched by no case gets the defaults: all products, empty identity.
    return {};
}

DetailChoice DetailChoice::forModel(const ChatModel& model)
{
    return forModelRoute(model, model.route());
}

DetailChoice DetailChoice::forModelRoute(const ChatModel& model, const Route& route)
{
    // Stays true for kinds that are not looked up; a pipeline's name goes through unchecked.
    bool exists = true;
    if (route.kind == Route::Kind::Product)
        exists = model.products().product(route.id).has_value();
    else if (route.kind == Route::Kind::Automation)
        exists = model.automations().automation(route.id).has_value();
    return forRoute(route, exists);
}

} // namespace orvane::app
