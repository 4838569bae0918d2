// The readiness screen in the application's real window: the command opens it, its rows come
// from the real checks of this machine, and a missing tool shows with the control that fixes it.
#include "AppTestSupport.h"
#include "support/LogCapture.h"

#include "app/AppCommands.h"
#include "app/AppEntry.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/root/RootView.h"
#include "app/root/SurfaceFactory.h"
#include "app/wiring/ProductsWiring.h"
#include "app/wiring/ReadinessWiring.h"
#include "browser/AccountBrowser.h"
#include "browser/views/AccountBrowserSection.h"
#include "core/ModelRun.h"
#include "kit/Buttons.h"
#include "readiness/views/CheckRow.h"
#include "readiness/views/PreflightView.h"

#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/EngineInstallation.h"
#include "products/ProductsArea.h"
#include "products/ReadinessGate.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// The application as the user starts it, window shown.
class ReadinessWindow {
public:
    ReadinessWindow()
        : m_entry(static_cast<QApplication&>(*QCoreApplication::instance()))
    {
        m_entry.build();
        m_entry.window()->showRoot(*m_entry.model(), *m_entry.shellState(), m_entry.updates());
        m_entry.bringForward();
    }
    ~ReadinessWindow()
    {
        m_entry.finish();
        app::SurfaceFactory::shared().reset();
    }
    ReadinessWindow(const ReadinessWindow&) = delete;
    ReadinessWindow& operator=(const ReadinessWindow&) = delete;

    [[nodiscard]] QAction* command(app::AppCommand command) const
    {
        return m_entry.window()->findChild<app::MenuCommands*>()->action(command);
    }
    // The readiness screen on show, once its checks ran; none before the deadline.
    [[nodiscard]] PreflightView* checkedScreen() const
    {
        PreflightView* shown = nullptr;
        test::waitFor("the readiness screen with its checks", [&] {
            for (PreflightView* view : m_entry.window()->findChildren<PreflightView*>()) {
                if (view->isVisible() && !view->rowIDs().isEmpty() && !view->showsFirstRunSpinner() && settled(*view))
                    shown = view;
            }
            return shown != nullptr;
        }, std::chrono::seconds(90));
        return shown;
    }

    app::AppEntry m_entry;

private:
    // Every row has its verdict, and the gate that ran the checks has stamped it.
    [[nodiscard]] bool settled(const PreflightView& view) const
    {
        for (const QString& id : view.rowIDs()) {
            if (view.row(id)->check().status == PreflightCheck::Status::Checking)
                return false;
        }
        return m_entry.model()->readinessCheckedAt().has_value();
    }
};

// The fake tools' folder taken off the PATH. The login PATH is read once per process: this
// holds only in a process of its own, as the test runner starts each test.
void withoutFakeTools()
{
    QStringList kept;
    for (const QString& part : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!QFileInfo::exists(part + QStringLiteral("/claude")))
            kept.append(part);
    }
    qputenv("PATH", kept.join(QLatin1Char(':')).toUtf8());
}

} // namespace

TEST(ReadinessWiringTest, CheckReadinessOpensTheScreenWithTheMachinesChecks)
{
    // The fake Claude of the fixtures answers as a signed-in one does.
    qputenv("FAKE_CLAUDE_OUTPUT", "OK");
    ReadinessWindow app;
    QAction* check = app.command(app::AppCommand::CheckReadiness);
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->isVisible() && check->isEnabled());

    check->trigger();
    EXPECT_EQ(app.m_entry.model()->route().kind, Route::Kind::Preflight);
    PreflightView* screen = app.checkedScreen();
    ASSERT_NE(screen, nullptr);
    for (const char* id : {"engine", "claude-auth", "claude-setup", "tool-git", "folders"})
        EXPECT_TRUE(screen->rowIDs().contains(QLatin1String(id))) << id << " in " << screen->rowIDs().join(u' ').toStdString();
    EXPECT_FALSE(screen->headline().isEmpty());
    EXPECT_EQ(screen->row(QStringLiteral("claude-auth"))->check().status, PreflightCheck::Status::Ready);
}

// The readiness screen opened through the menu takes the keyboard, on its own controls, not a
// button of the sidebar's foot.
TEST(ReadinessWiringTest, TheMenuCommandHandsTheKeyboardToTheReadinessScreen)
{
    qputenv("FAKE_CLAUDE_OUTPUT", "OK");
    ReadinessWindow app;
    QWidget* window = app.m_entry.window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QCoreApplication::processEvents();
    const auto name = [](QWidget* w) {
        return w ? (w->metaObject()->className() + QStringLiteral(" ") + w->objectName() + QStringLiteral(" ")
                    + w->accessibleName()).toStdString()
                 : std::string("nothing");
    };
    app.command(app::AppCommand::CheckReadiness)->trigger();
    PreflightView* screen = app.checkedScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(test::waitFor("the keyboard on the readiness screen", [&] {
        QWidget* focused = QApplication::focusWidget();
        return focused && (focused == screen || screen->isAncestorOf(focused));
    })) << name(QApplication::focusWidget());
}

// Orvane's own browser switched on: the readiness check and the Browser screen tell one truth
// of it, from the one browser the account browser found.
TEST(ReadinessWiringTest, TheBrowserCheckTellsWhatTheBrowserScreenTells)
{
    qputenv("FAKE_CLAUDE_OUTPUT", "OK");
    ReadinessWindow app;
    AppModel& model = *app.m_entry.model();
    AppSettings settings = model.settings();
    settings.accountBrowserEnabled = true;
    model.setSettings(settings);
    // Started as a running application starts it: it looks for its browser (Chromium where no
    // Google Chrome is installed) and opens nothing until a run needs it.
    if (!model.browser().running())
        model.browser().start(test::makeTempDir(QStringLiteral("readiness-browser-engine")));
    model.browser().followSettings(model.settings(), nullptr);
    app.command(app::AppCommand::CheckReadiness)->trigger();
    PreflightView* screen = app.checkedScreen();
    ASSERT_NE(screen, nullptr);
    // A ready check of convenience has no row: the screen lists what is not ready.
    CheckRow* row = screen->row(QStringLiteral("browser"));
    const bool checkReady = !row || row->check().status == PreflightCheck::Status::Ready;
    const QString shown = AccountBrowserSection::statusText(model.browser());
    const bool ready = shown.startsWith(QStringLiteral("Ready."));
    EXPECT_EQ(checkReady, ready) << (row ? row->check().titleKey.toStdString() : std::string("no row"))
                                 << " beside “" << shown.toStdString() << "”";
}

TEST(ReadinessWiringTest, ClaudeMissingFromThePathShowsItsCheckWithTheFix)
{
    withoutFakeTools();
    ReadinessWindow app;
    app.command(app::AppCommand::CheckReadiness)->trigger();
    PreflightView* screen = app.checkedScreen();
    ASSERT_NE(screen, nullptr);

    CheckRow* claude = screen->row(QStringLiteral("claude-auth"));
    ASSERT_NE(claude, nullptr);
    EXPECT_EQ(claude->check().status, PreflightCheck::Status::Missing);
    EXPECT_EQ(claude->check().titleKey, QStringLiteral("Claude is not installed"));
    ASSERT_TRUE(claude->check().fix.has_value());
    ASSERT_NE(claude->control(), nullptr);
    EXPECT_TRUE(claude->control()->isVisibleTo(screen));
    EXPECT_FALSE(claude->control()->text().isEmpty());
}

TEST(ReadinessWiringTest, ClearedStampChecksAgainThroughTheGate)
{
    ReadinessWindow app;
    app.command(app::AppCommand::CheckReadiness)->trigger();
    ASSERT_NE(app.checkedScreen(), nullptr);
    AppModel& model = *app.m_entry.model();
    ASSERT_TRUE(model.readinessCheckedAt().has_value());

    // What a start gate's answer does: the last verdict no longer holds.
    model.setReadinessCheckedAt(std::nullopt);
    EXPECT_TRUE(test::waitFor("the stamp set again", [&] { return model.readinessCheckedAt().has_value(); },
                              std::chrono::seconds(90)));
}

TEST(ReadinessWiringTest, ClaudeCodeFixesWriteItsSettingsAndTheRowTurnsReady)
{
    // A connected folder on a home where Claude Code never ran: its setup and the folder's
    // trust are both missing.
    qputenv("FAKE_CLAUDE_OUTPUT", "OK");
    ReadinessWindow app;
    AppModel& model = *app.m_entry.model();
    const QString folder = test::makeTempDir(QStringLiteral("readiness-folder"));
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = QStringLiteral("app");
    resource.projectID = model.projects().addProject(folder).id;
    model.products().createProduct(QStringLiteral("Lantern"), {resource}, {});
    app.command(app::AppCommand::CheckReadiness)->trigger();
    PreflightView* screen = app.checkedScreen();
    ASSERT_NE(screen, nullptr);

    const struct {
        const char* row;
        bool asksFirst;
    } fixes[] = {{"claude-setup", false}, {"folder-trust", true}};
    for (const auto& fix : fixes) {
        SCOPED_TRACE(fix.row);
        CheckRow* row = screen->row(QLatin1String(fix.row));
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->check().status, PreflightCheck::Status::Missing);
        ASSERT_NE(row->control(), nullptr);
        QTest::mouseClick(row->control(), Qt::LeftButton);
        if (fix.asksFirst) {
            // Nothing is written before the user says yes to every full path.
            QMessageBox* asked = row->confirmation();
            ASSERT_NE(asked, nullptr);
            EXPECT_TRUE(asked->informativeText().contains(QFileInfo(folder).canonicalFilePath())) << asked->informativeText().toStdString();
            for (QAbstractButton* button : asked->buttons()) {
                if (asked->buttonRole(button) == QMessageBox::DestructiveRole)
                    button->click();
            }
        }
        // A ready check that holds back only some work has no row.
        EXPECT_TRUE(test::waitFor("the fixed row checked again and ready", [&] {
            CheckRow* again = screen->row(QLatin1String(fix.row));
            return !again || again->check().status == PreflightCheck::Status::Ready;
        }, std::chrono::seconds(90)));
    }
}

// The list on show follows the products: a product added, then removed, checks the folders
// again with nobody pressing "Check again".
TEST(ReadinessWiringTest, AProductAddedOrRemovedChecksTheFoldersAgain)
{
    qputenv("FAKE_CLAUDE_OUTPUT", "OK");
    ReadinessWindow app;
    AppModel& model = *app.m_entry.model();
    app.command(app::AppCommand::CheckReadiness)->trigger();
    PreflightView* screen = app.checkedScreen();
    ASSERT_NE(screen, nullptr);
    const auto foldersDetail = [&] {
        CheckRow* row = screen->row(QStringLiteral("folders"));
        return row ? row->check().detailKey : QString();
    };
    ASSERT_EQ(foldersDetail(), QStringLiteral("Nothing is connected yet."));

    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = QStringLiteral("app");
    resource.projectID = model.projects().addProject(test::makeTempDir(QStringLiteral("readiness-added"))).id;
    const QUuid product = model.products().createProduct(QStringLiteral("Lantern"), {resource}, {}).id;
    EXPECT_TRUE(test::waitFor("the folders checked again with the new product", [&] {
        return foldersDetail() == QStringLiteral("Orvane can reach everything your products point at.");
    }, std::chrono::seconds(90)));

    // Opening it or working in it changes the product, not its folders: no probe runs again
    // for that, only for the removal after it.
    test::LogCapture log;
    model.products().markOpened(product);
    model.products().markWorkedOn(product);
    QCoreApplication::processEvents();
    model.products().removeProduct(product, model.now());
    EXPECT_TRUE(test::waitFor("the folders checked again without it", [&] {
        return foldersDetail() == QStringLiteral("Nothing is connected yet.");
    }, std::chrono::seconds(90)));
    EXPECT_EQ(log.startingWith(QStringLiteral("readiness checks started")).size(), 1) << log.lines().join(u'\n').toStdString();
}

// A product added while the engine is being installed is no verdict then, and is not lost
// either: its folders are checked once the install has ended.
TEST(ReadinessWiringTest, AProductAddedDuringTheEngineInstallIsCheckedWhenItEnds)
{
    qputenv("FAKE_CLAUDE_OUTPUT", "OK");
    test::AppModelFixture base(QStringLiteral("readiness-install"));
    AppModel& model = *base.model;
    std::function<void(const EngineInstaller::Outcome&)> finishInstall;
    auto* readiness = new app::ReadinessWiring(model);
    const QScopedPointer<app::ReadinessWiring> owned(readiness);
    // Goes before the readiness wiring, whose checks its gate runs.
    const QScopedPointer<app::ProductsWiring> products(
        new app::ProductsWiring(model, *readiness, [&](QObject*, auto done) { finishInstall = std::move(done); }));
    readiness->meetProducts(*products);
    bool checked = false;
    readiness->gate().refreshReadiness(ReadinessGate::Force::Yes, ReadinessGate::Routine::No, [&] { checked = true; });
    ASSERT_TRUE(test::waitFor("the first checks", [&] { return checked; }, std::chrono::seconds(90)));

    test::LogCapture log;
    bool installed = false;
    products->installation().installEngine(EngineInstallation::Quiet::Yes, [&](bool) { installed = true; });
    ASSERT_TRUE(test::waitFor("the install under way", [&] { return bool(finishInstall); }));
    ASSERT_TRUE(products->installation().installingEngine());
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = QStringLiteral("app");
    resource.projectID = model.projects().addProject(test::makeTempDir(QStringLiteral("readiness-during"))).id;
    model.products().createProduct(QStringLiteral("Lantern"), {resource}, {});
    // The products' change is seen in its own turn; nothing is checked while the scripts are replaced.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.startingWith(QStringLiteral("readiness checks started")).isEmpty()) << log.lines().join(u'\n').toStdString();

    finishInstall(EngineInstaller::Outcome{.ok = true, .log = {}});
    EXPECT_TRUE(test::waitFor("the install's end", [&] { return installed; }));
    EXPECT_TRUE(test::waitFor("the folders checked after the install", [&] {
        return !log.startingWith(QStringLiteral("readiness checks started")).isEmpty();
    }, std::chrono::seconds(90))) << log.lines().join(u'\n').toStdString();
}

TEST(ReadinessWiringTest, TheStartsEngineInstallIsTheProductsAreasAndLogged)
{
    ReadinessWindow app;
    AppModel& model = *app.m_entry.model();
    // A home with no engine: the start installs it once, through the products area, which
    // records every attempt.
    const auto attempts = [&] {
        int found = 0;
        for (const AppEvent& event : model.events().events()) {
            if (event.title == QStringLiteral("Движок встановлено") || event.title == QStringLiteral("Не вдалося встановити движок"))
                ++found;
        }
        return found;
    };
    EXPECT_TRUE(test::waitFor("the install attempt in the event log", [&] { return attempts() > 0; }, std::chrono::seconds(120)));
    EXPECT_EQ(attempts(), 1);
}
