#include "app/wiring/AutomationScreensWiring.h"

#include "core/AppModel.h"
#include "core/Navigation.h"
#include "core/Route.h"

#include <QPointer>

namespace orvane {

AutomationScreenSources automationScreenSources(AppModel& model)
{
    QPointer<AppModel> held(&model);
    AutomationScreenSources sources;
    sources.automations = &model.automations();
    sources.products = &model.products();
    sources.projects = &model.projects();
    sources.clock = [&model] { return model.now(); };
    sources.keepAwakeWhileWorking = [&model] { return model.settings().keepAwakeWhileWorking; };
    sources.watchSettings = [held](QObject* receiver, std::function<void()> changed) {
        if (held)
            QObject::connect(held, &AppModel::settingsChanged, receiver, std::move(changed));
    };
    sources.showAutomation = [held](const QUuid& automationID) {
        if (held)
            held->navigation().navigate(Route::automation(automationID));
    };
    return sources;
}

} // namespace orvane
