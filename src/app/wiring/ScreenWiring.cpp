#include "app/wiring/ScreenWiring.h"

#include "core/AppModel.h"
#include "model/product/Project.h"
#include "persistence/Persistence.h"
#include "persistence/ProjectsStore.h"
#include "screen/CaptureService.h"
#include "screen/UIControlService.h"

namespace orvane::app {

void ScreenWiring::joinRun(AppModel& model, ModelRun::Options& options)
{
    // The model outlives its run, which owns the services.
    options.makeServices = [&model] {
        RunServices services;
        CaptureService::placeIn(services, [&model] { return pictureRoots(model); });
        UIControlService::placeIn(services);
        return services;
    };
}

QStringList ScreenWiring::pictureRoots(const AppModel& model)
{
    QStringList roots{model.settings().stateDirURL().toLocalFile(), Persistence::stateFolder(), Persistence::copiesRoot()};
    for (const Project& project : model.projects().projects())
        roots << project.path;
    return roots;
}

} // namespace orvane::app
