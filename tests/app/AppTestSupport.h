#pragma once

#include "app/UpdateController.h"
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "support/TestSupport.h"

#include <memory>

namespace orvane::test {

// A model over fresh state folders of its own; nothing is started.
struct AppModelFixture {
    QString stateFolder;
    QString engineState;
    std::unique_ptr<AppModel> model;

    explicit AppModelFixture(const QString& name)
        : stateFolder(makeTempDir(name + QStringLiteral("-state")))
        , engineState(makeTempDir(name + QStringLiteral("-engine")))
    {
        qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
        const AppSettings settings = AppSettings::defaults(engineState, std::nullopt);
        const Clock clock = [] { return kNow; };
        model = std::make_unique<AppModel>(ModelCreation::openParts(stateFolder, settings, clock), settings, clock);
    }
};

// An application where no work runs: scheduled update prompts may show.
struct NoWorkInFlight final : app::UpdateControllerNeighbours {
    bool workInFlight() const override { return false; }
};

} // namespace orvane::test
