#pragma once

#include "browser/AccountBrowser.h"
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "decisions/DecisionCenter.h"
#include "products/ProductIcons.h"
#include "model/run/AutomationTrigger.h"
#include "share/ShareCenter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QTime>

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
        AppModelParts parts = ModelCreation::openParts(stateFolder, settings, clock, conversations);
        // As the running application has them: the share, browser and decisions areas' services, idle
        // until started, and the products area's icon cache; then what `placing` added.
        ShareCenter::placeIn(parts, stateFolder);
        AccountBrowser::placeIn(parts, stateFolder);
        DecisionCenter::placeIn(parts, stateFolder);
        ProductIcons::placeIn(parts, stateFolder);
        for (ModelCreation::AreaParts more : m_more)
            more(parts, stateFolder);
        model = std::make_unique<AppModel>(std::move(parts), settings, clock, std::move(application));
        return *model;
    }

    // One more area's parts for `open` to place, as the application places them.
    ModelFixture& placing(ModelCreation::AreaParts more)
    {
        m_more.push_back(more);
        return *this;
    }

    [[nodiscard]] QString statePath(const char* name) const { return QDir(stateFolder).filePath(QString::fromUtf8(name)); }

private:
    std::vector<ModelCreation::AreaParts> m_more;
};

// The request door's tests word the few triggers they make in English, as the application
// words them (its wiring hands the door the automations area's wording, tested there and
// through the wiring); any other trigger reads as its stored form.
[[nodiscard]] inline QString doorTriggerText(const AutomationTrigger& trigger)
{
    if (!trigger.schedule() && !trigger.watch() && !trigger.event())
        return QStringLiteral("Only when you start it");
    if (const AutomationSchedule* schedule = trigger.schedule()) {
        if (const auto* hourly = std::get_if<AutomationSchedule::Hourly>(&schedule->cadence); hourly && hourly->every > 1)
            return QStringLiteral("Every %1 hours").arg(hourly->every);
        if (std::holds_alternative<AutomationSchedule::Daily>(schedule->cadence))
            return QStringLiteral("Every day at ") + QTime(schedule->hour, schedule->minute).toString(QStringLiteral("HH:mm"));
    }
    return QString::fromUtf8(QJsonDocument(trigger.toJson()).toJson(QJsonDocument::Compact));
}

} // namespace orvane::test
