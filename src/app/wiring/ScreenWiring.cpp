#include "app/wiring/ScreenWiring.h"

#include "app/wiring/AskingChats.h"
#include "core/AppModel.h"
#include "core/services/AutomationDoor.h"
#include "engine/files/InstanceNames.h"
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
        services.screenshots->setAskingRuns(askingRuns(model));
        services.uiControl->setAskingRuns(askingRuns(model));
        return services;
    };
}

AskingRuns::Wiring ScreenWiring::askingRuns(AppModel& model)
{
    AskingRuns::Wiring wiring;
    wiring.prover = [&model](RequestProof::Refusals refusals, const QString& timeKey) {
        return model.automationDoor().prover(std::move(refusals), model.now(), timeKey);
    };
    // The run is the engine instance of the folder the asking chat works in, as its session
    // was started there.
    wiring.runOf = [&model](const QString& secret) -> std::optional<QString> {
        const auto asking = AskingChats::of(model, secret);
        if (!asking)
            return std::nullopt;
        return model.settings().stateDirURL().toLocalFile() + QStringLiteral("/instances/")
               + InstanceNames::folderKey(asking->folder);
    };
    return wiring;
}

QStringList ScreenWiring::pictureRoots(const AppModel& model)
{
    QStringList roots{model.settings().stateDirURL().toLocalFile(), Persistence::stateFolder(), Persistence::copiesRoot()};
    for (const Project& project : model.projects().projects())
        roots << project.path;
    return roots;
}

} // namespace orvane::app
