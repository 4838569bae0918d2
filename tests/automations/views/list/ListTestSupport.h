/*
 * Builds a real model over temporary folders and fills it with the records a test needs, each call
 * storing one record and returning a copy or handle for later calls. The order follows the ids: a
 * project comes first, then a product that points at it, then an automation that names both, then
 * runs of that automation. Everything is dated from one settable time, which the model and the
 * time wording both read through callbacks.
 */
#pragma once

#include "app/wiring/AutomationScreensWiring.h"
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "model/product/Product.h"
#include "model/product/ProductResource.h"
#include "model/product/Project.h"
#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"
#include "persistence/AutomationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/TimeWords.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTimeZone>

#include <memory>

#include <gtest/gtest.h>

namespace orvane::test::automationslist {

// A model over a fresh state folder, on a clock the test sets: Monday 2025-03-03, 20:00 UTC.
struct ListFixture {
    QString stateFolder;
    QString folders;
    // The callbacks read this on each call, so assigning a new value mid-test moves the time for
    // the model and for the words of englishWords together. Records already stored keep their
    // dates.
    QDateTime clockNow = QDateTime(QDate(2025, 3, 3), QTime(20, 0), QTimeZone::utc());
    // Declared last and so destroyed first, while the clockNow that its clock reads still exists.
    std::unique_ptr<AppModel> model;

    explicit ListFixture(const QString& name)
        : stateFolder(makeTempDir(name + QStringLiteral("-state")))
        , folders(makeTempDir(name + QStringLiteral("-folders")))
    {
        const QString engine = makeTempDir(name + QStringLiteral("-engine"));
        // The variable is process-wide, so a second fixture replaces the first one's value; it is
        // set before the model's parts are opened.
        qputenv("SUPERVISOR_STATE_DIR", engine.toUtf8());
        AppSettings settings = AppSettings::defaults(engine, std::nullopt);
        // Captures the fixture's address, so the fixture must stay where it was built for as long
        // as the model lives.
        Clock clock = [this] { return clockNow; };
        model = std::make_unique<AppModel>(ModelCreation::openParts(stateFolder, settings, clock), settings, clock);
    }

    AutomationStore& store() { return model->automations(); }

    Project project(const QString& name)
    {
        const QString path = QDir(folders).filePath(name);
        QDir().mkpath(path);
        return model->projects().addProject(path);
    }

    Product product(const QString& name, const Project& project)
    {
        ProductResource r;
        r.id = QUuid::createUuid();
        r.name = project.name;
        r.kind = ResourceKind::Repository;
        r.access = ResourceAccess::Workspace;
        r.projectID = project.id;
        return model->products().createProduct(name, {r}, QString());
    }

    Automation automation(const Product& product, const Project& project, const QString& name,
                          AutomationTrigger trigger = {}, bool enabled = true)
    {
        Automation a;
        a.id = QUuid::createUuid();
        a.productID = product.id;
        a.projectID = project.id;
        a.name = name;
        a.brief = QStringLiteral("Look around.");
        a.trigger = std::move(trigger);
        a.enabled = enabled;
        // With the starting clock this is 2025-02-28 20:00 UTC, and evaluatedThrough below is
        // 19:59 on March 3, leaving just the last minute unevaluated.
        a.createdAt = clockNow.addDays(-3);
        a.updatedAt = a.createdAt;
        a.evaluatedThrough = clockNow.addSecs(-60);
        store().add(a);
        return a;
    }

    AutomationRun run(const Automation& automation, AutomationRun::State state, std::optional<AutomationRun::Result> result,
                      const QDateTime& createdAt)
    {
        AutomationRun r;
        r.id = QUuid::createUuid();
        r.automationID = automation.id;
        // Built from the run's own new id, so two runs of one automation never share an occurrence
        // and addRunOnce has no duplicate to turn away.
        r.occurrence = QStringLiteral("manual:") + r.id.toString(QUuid::WithoutBraces);
        r.createdAt = createdAt;
        r.state = state;
        r.result = result;
        // Ended states get a finish two minutes after creation, such as 19:00 to 19:02; other
        // states keep finishedAt as it was constructed.
        if (AutomationRun::isEnded(state))
            r.finishedAt = createdAt.addSecs(120);
        r.entryID = QUuid::createUuid();
        if (result == AutomationRun::Result::Changes)
            r.handoff = AutomationRun::Handoff::Waiting;
        // A refused run is reported without stopping the test, since the ASSERT form cannot be
        // used in a function that returns a value.
        EXPECT_TRUE(store().addRunOnce(r));
        return r;
    }

    static AutomationSchedule dailyAt(int hour, int minute)
    {
        AutomationSchedule s;
        s.cadence = AutomationSchedule::Daily{};
        s.hour = hour;
        s.minute = minute;
        s.timeZoneID = QStringLiteral("UTC");
        return s;
    }
};

// Words of moments in English on the fixture's clock, in UTC.
inline std::unique_ptr<TimeWords> englishWords(ListFixture& f)
{
    // The callback holds a reference to the fixture, so the returned object must not be used after
    // the fixture is gone.
    return std::make_unique<TimeWords>(QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc(),
                                       [&f] { return f.clockNow; });
}

} // namespace orvane::test::automationslist
