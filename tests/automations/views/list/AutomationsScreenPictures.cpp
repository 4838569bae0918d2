/*
 * Renders the automations screen to PNG files for a person to look at, empty and filled, in two
 * languages, when an environment variable names a folder, and skips otherwise. For each language
 * it installs the tables and sets the default locale first, then builds a fresh fixture and
 * screen, so every text is worded in that language from the start. Both are put back at the end of
 * the round, since they belong to the whole process. A second variable asks for the state files of
 * the filled English round to be kept too.
 */
#include "ListTestSupport.h"

#include "automations/views/list/AutomationsScreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test::automationslist {
namespace listpictures {

// Not a check: pictures of the screen, empty and with a few automations, in English and in
// Ukrainian, into the folder ORVANE_LIST_PICTURES names (skipped without one).
TEST(AutomationsScreenPictures, EmptyAndFullInEnglishAndUkrainian)
{
    const QString folder = qEnvironmentVariable("ORVANE_LIST_PICTURES");
    if (folder.isEmpty())
        GTEST_SKIP() << "ORVANE_LIST_PICTURES names no folder";
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("uk")}) {
        // The application does not take ownership of an installed translator, so this vector keeps
        // them alive for the whole round.
        std::vector<std::unique_ptr<QTranslator>> tables;
        for (const char* table : {"automations_list", "automation_presentation", "automation_catalogue", "kit"}) {
            auto t = std::make_unique<QTranslator>();
            // A table that does not load is left out without failing the test, and its texts then
            // show as their keys.
            if (t->load(QStringLiteral(":/i18n/%1_%2.qm").arg(QLatin1String(table), language))) {
                QCoreApplication::installTranslator(t.get());
                tables.push_back(std::move(t));
            }
        }
        // Reaches only QLocale objects made from here on, so it comes before the fixture and the
        // screen.
        QLocale::setDefault(QLocale(language));
        for (const bool full : {false, true}) {
            ListFixture f(QStringLiteral("pictures-") + language);
            if (full) {
                const Project app = f.project(QStringLiteral("orvane-app"));
                const Project site = f.project(QStringLiteral("site"));
                const Product product = f.product(QStringLiteral("Orvane"), app);
                const Product web = f.product(QStringLiteral("Website <b>& co</b>"), site);
                f.model->products().markOpened(product.id);
                const Automation digest = f.automation(product, app, QStringLiteral("Summary of what changed"),
                                                       ListFixture::dailyAt(8, 30));
                // Different outcomes give the strip different dots. The Changes run below and the
                // later run that awaits approval both wait for the person, which fills the waiting
                // panel as well.
                f.run(digest, AutomationRun::State::Finished, AutomationRun::Result::NoChange, f.clockNow.addDays(-2));
                f.run(digest, AutomationRun::State::Finished, AutomationRun::Result::Report, f.clockNow.addDays(-1));
                f.run(digest, AutomationRun::State::Failed, std::nullopt, f.clockNow.addSecs(-5000));
                f.run(digest, AutomationRun::State::Finished, AutomationRun::Result::Changes, f.clockNow.addSecs(-3000));
                AutomationWatch feed;
                feed.source = AutomationWatch::Commits{app.path, QStringLiteral("main")};
                const Automation watch = f.automation(product, app, QStringLiteral("Review new commits"), feed);
                f.store().updateAutomation(watch.id, [&](Automation& a) {
                    a.watch = WatchState{};
                    a.watch->lastError = QStringLiteral("fatal: not a git repository");
                });
                const Automation off = f.automation(web, site, QStringLiteral("Check the <b>links</b>"), {}, false);
                f.store().updateAutomation(off.id, [](Automation& a) { a.pausedReason = QStringLiteral("Two runs failed."); });
                f.automation(web, site, QStringLiteral("Weekly release notes"), {}, true);
                f.run(watch, AutomationRun::State::AwaitingApproval, std::nullopt, f.clockNow.addSecs(-200));
            }
            // The full English state, kept for a look at the whole application.
            const QString keep = qEnvironmentVariable("ORVANE_LIST_STATE");
            if (full && language == QLatin1String("en") && !keep.isEmpty()) {
                bool saved = false;
                // The write finishes later and reports through the callback, so the files may be
                // copied only after saved turns true.
                f.store().saveRunsThen([&saved] { saved = true; });
                ASSERT_TRUE(waitFor("the runs to be written", [&saved] { return saved; }));
                QDir().mkpath(keep);
                // Takes the plain files of the folder, not subfolders. QFile::copy does not
                // replace a file that already exists under that name.
                for (const QString& name : QDir(f.stateFolder).entryList(QDir::Files))
                    QFile::copy(QDir(f.stateFolder).filePath(name), QDir(keep).filePath(name));
            }
            AutomationsScreenNeighbours n;
            // The callbacks do nothing but must be set: without them the screen hides the buttons
            // for a new automation and for running one now, and the pictures would lack them.
            n.openEditor = [](const NewAutomationRequest&) {};
            n.runNow = [](const QUuid&) {};
            n.developmentChannel = false;
            AutomationsScreen screen(automationScreenSources(*f.model), std::move(n));
            // The empty state is given more height because it lists the template cards.
            screen.resize(1000, full ? 760 : 1180);
            screen.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
            // Lets pending layout and paint work finish before the picture is taken.
            QCoreApplication::processEvents();
            const QString path = QStringLiteral("%1/automations-%2-%3.png").arg(folder, full ? QStringLiteral("full") : QStringLiteral("empty"), language);
            EXPECT_TRUE(screen.grab().save(path)) << path.toStdString();
        }
        // Takes each table out of the application while the vector still owns it.
        for (auto& t : tables)
            QCoreApplication::removeTranslator(t.get());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
}

} // namespace listpictures
} // namespace orvane::test::automationslist
