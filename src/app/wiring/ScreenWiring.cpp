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
    // A task's worker asks through these doors as a chat does: both kinds of session prove.
    wiring.prover = [&model](RequestProof::Refusals refusals, const QString& timeKey) {
        return model.automationDoor().prover(std::move(refusals), model.now(), timeKey, AutomationDoor::Askers::chatsAndRuns);
    };
    wiring.runOf = [&model](const QString& secret) -> std::optional<AskingRuns::Run> {
        const QString instances = model.settings().stateDirURL().toLocalFile() + QStringLiteral("/instances/");
        // A dispatched task run spends from the budgets it was dispatched with.
        if (const auto run = model.automationDoor().runSecrets().runOf(secret))
            return AskingRuns::Run{QStringLiteral("run ") + run->dispatchID, run->budgets, instances + run->instance};
        // A chat's run is the engine instance of the folder the asking chat works in, as its
        // session was started there.
        const auto asking = AskingChats::of(model, secret);
        if (!asking)
            return std::nullopt;
        const QString instance = instances + InstanceNames::folderKey(asking->folder);
        return AskingRuns::Run{instance, std::nullopt, instance};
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
