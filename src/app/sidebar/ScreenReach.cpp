/*
 * Looks up in the stores whether the route's product or automation still exists, then asks the
 * surface factory for the screen chosen from that answer.
 */
#include "app/sidebar/ScreenReach.h"

#include "app/root/DetailChoice.h"
#include "app/root/SurfaceFactory.h"
#include "core/ChatModel.h"
#include "persistence/AutomationStore.h"
#include "persistence/ProductsStore.h"

namespace orvane::app {

bool reachesBuiltScreen(const ChatModel& model, const Route& route)
{
    // Other kinds are not looked up and count as existing.
    bool exists = true;
    if (route.kind == Route::Kind::Product)
        exists = model.products().product(route.id).has_value();
    else if (route.kind == Route::Kind::Automation)
        exists = model.automations().automation(route.id).has_value();
    return SurfaceFactory::shared().has(DetailChoice::forRoute(route, exists).screen);
}

} // namespace orvane::app
