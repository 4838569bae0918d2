#pragma once

#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "support/TestSupport.h"

#include <QDir>

#include <memory>

namespace orvane::test {

// A model over fresh state folders of its own (the application's and the engine's), with
// the settings' engine state folder pointing at the latter. Nothing is repaired or routed.
struct ModelFixture {
    QString stateFolder;
    QString engineState;
    QDateTime clockNow = kNow;
    std::unique_ptr<AppModel> model;

    explicit ModelFixture(const QString& name)
        : stateFolder(makeTempDir(name + QStringLiteral("-state")))
        , engineState(makeTempDir(name + QStringLiteral("-engine")))
    {
        qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
    }

    // `application` carries the settings changes beyond the model; none when null.
    // `conversations` says whether the history is read before this returns.
    AppModel& open(std::unique_ptr<SettingsChangeNeighbours> application = nullptr,
                   ConversationStore::Loading conversations = ConversationStore::Loading::Now)
    {
        AppSettings settings = AppSettings::defaults(engineState, std::nullopt);
        Clock clock = [this] { return clockNow; };
        model = std::make_unique<AppModel>(ModelCreation::openParts(stateFolder, settings, clock, conversations), settings,
                                           clock, std::move(application));
        return *model;
    }

    [[nodiscard]] QString statePath(const char* name) const { return QDir(stateFolder).filePath(QString::fromUtf8(name)); }
};

} // namespace orvane::test
