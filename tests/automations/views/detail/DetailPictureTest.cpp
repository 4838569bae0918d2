/*
 * Builds one automation with a product, a project and five runs in a store, shows its detail
 * screen and saves what it looks like. Texts and dates follow the chosen language and the present
 * time. The screen is grabbed wide, then narrow, and, unless the state is being kept, once more
 * with the automation paused and the fold open. The pictures are not compared with anything; the
 * test fails when the window does not appear or a picture cannot be saved.
 */
#include "DetailTestSupport.h"

#include "automations/views/detail/AutomationDetailScreen.h"
#include "automations/views/detail/AutomationRunRow.h"
#include "model/product/Product.h"
#include "model/product/ProductResource.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QDir>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace orvane::detailtest {
namespace {

// The detail screen of an automation with a run going, one that left changes, one that
// failed and two skipped, in the interface language of ORVANE_PICTURE_LANGUAGE; kept as a PNG
// in ORVANE_DETAIL_PICTURES when that is set (run it under a real display for the fonts a
// user sees).
TEST(AutomationDetailPicture, AnAutomationWithAFewRuns)
{
    const QString folder = qEnvironmentVariable("ORVANE_DETAIL_PICTURES");
    if (folder.isEmpty())
        GTEST_SKIP() << "no ORVANE_DETAIL_PICTURES";
    const QString language = qEnvironmentVariable("ORVANE_PICTURE_LANGUAGE", u"en"_s);
    // Comes before the screen and lives to the end of the test, so the texts are built with the
    // chosen language in place.
    DetailLanguage tables(language);
    // ORVANE_DETAIL_STATE keeps the state for a look in the application itself.
    const QString kept = qEnvironmentVariable("ORVANE_DETAIL_STATE");
    if (!kept.isEmpty())
        QDir().mkpath(kept);
    DetailFixture f(u"detail-picture"_s, kept);
    // The present time is used so that the days in the picture read as a user would see them now.
    // The words below read the same clock through f, which is declared first and so outlives them.
    f.clockNow = QDateTime::currentDateTimeUtc();
    // "en" gives en_US and "uk" gives uk_UA; any other value falls to ru_RU.
    const QString locale = language == u"en"_s ? u"en_US"_s : language == u"uk"_s ? u"uk_UA"_s : u"ru_RU"_s;
    TimeWords words(QLocale(locale), QTimeZone::systemTimeZone(), [&f] { return f.clockNow; });

    // With a kept state the repository lies inside that folder, so the project's path still leads
    // somewhere after the test.
    const QString repo = kept.isEmpty() ? test::makeTempDir(u"detail-picture-shop"_s) : kept + u"/shop"_s;
    QDir().mkpath(repo);
    const Project project = f.model->projects().addProject(repo);
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = project.name;
    resource.kind = ResourceKind::Repository;
    resource.access = ResourceAccess::Workspace;
    // This id ties the product's repository to the project just added.
    resource.projectID = project.id;
    const Product product = f.model->products().createProduct(u"Shop"_s, {resource}, QString());
    Automation a = f.automation(u"Nightly dependency check"_s);
    AutomationSchedule schedule;
    schedule.cadence = AutomationSchedule::Daily{};
    schedule.hour = 6;
    schedule.minute = 30;
    schedule.timeZoneID = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    // The change is made to the store's record; the local a keeps its earlier values, and its id
    // is what finds the record again.
    f.store().updateAutomation(a.id, [&](Automation& x) {
        x.trigger = schedule;
        x.projectID = project.id;
        x.productID = product.id;
        x.baseBranch = u"main"_s;
        x.briefRevision = 3;
        x.brief = u"Look for outdated dependencies, update the safe ones, run the tests and leave the rest in a note."_s;
    });
    // The two skipped runs are the oldest and stand next to each other, so they share one fold at
    // the bottom. Above it come the failed run, the one with changes and the running one: five
    // runs, four lines.
    AutomationRun skipped1 = f.run(a, AutomationRun::State::Skipped, {}, 60 * 30);
    AutomationRun skipped2 = f.run(a, AutomationRun::State::Skipped, {}, 60 * 29);
    AutomationRun failed = f.run(a, AutomationRun::State::Failed, {}, 60 * 26);
    f.store().updateRun(failed.id, [](AutomationRun& r) {
        r.note = u"The tests did not start: npm is not installed."_s;
        r.chatID = QUuid::createUuid();
    });
    AutomationRun changes = f.run(a, AutomationRun::State::Finished, AutomationRun::Result::Changes, 60 * 3);
    f.store().updateRun(changes.id, [](AutomationRun& r) {
        r.handoff = AutomationRun::Handoff::Waiting;
        r.summary = u"Updated 4 packages; all 212 tests pass."_s;
        r.chatID = QUuid::createUuid();
        r.reason = AutomationRun::Reason{AutomationRun::Reason::Scheduled{r.createdAt}};
    });
    // Gives the run with changes a work copy.
    f.copy(changes);
    AutomationRun running = f.run(a, AutomationRun::State::Running, {}, 2);
    f.store().updateRun(running.id, [](AutomationRun& r) { r.chatID = QUuid::createUuid(); });

    auto n = std::make_unique<RecordingNeighbours>();
    AutomationDetailScreen::Options options;
    options.words = &words;
    options.edit = [](const QUuid&) {};
    AutomationDetailScreen screen(automationScreenSources(*f.model), a.id, std::move(n), options);
    screen.resize(900, 1000);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    // Layout requests travel as posted events. Delivering them before the grab makes the picture
    // show the layout for the present size; the same is done after each later resize.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QDir().mkpath(folder);
    ASSERT_TRUE(screen.grab().save(QDir(folder).filePath(u"automation-detail-%1.png"_s.arg(language))));
    // 560 is below the 600 at which DetailScreenRules::headerIsNarrow changes its answer.
    screen.resize(560, 1000);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen.grab().save(QDir(folder).filePath(u"automation-detail-narrow-%1.png"_s.arg(language))));
    // Returns before the automation is switched off, so a kept state holds it enabled with its
    // runs as they were made.
    if (!kept.isEmpty())
        return;
    // Paused after two failures, with a quiet fold opened.
    f.store().updateAutomation(a.id, [](Automation& x) {
        x.enabled = false;
        x.pausedReason = u"Switched off after two failed runs in a row."_s;
    });
    // The last line holds the oldest runs, here the fold of the two skipped ones. The check comes
    // first because back() on an empty list is undefined.
    if (!screen.lines().empty())
        screen.toggleFold(screen.lines().back().identity());
    screen.resize(900, 1000);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen.grab().save(QDir(folder).filePath(u"automation-detail-paused-%1.png"_s.arg(language))));
}

} // namespace
} // namespace orvane::detailtest
