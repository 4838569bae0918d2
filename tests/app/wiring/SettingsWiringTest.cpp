// The settings window as the running application opens it: over the model's live settings,
// which its immediate controls change at once and its Save changes only where the draft was
// edited.
#include "app/wiring/SettingsWiring.h"

#include "app/SettingsWindow.h"
#include "app/root/SurfaceFactory.h"
#include "app/wiring/WeekWiring.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "kit/Buttons.h"
#include "kit/Switch.h"
#include "persistence/AppSettingsStore.h"
#include "settings/views/AdvancedSection.h"
#include "settings/views/AppearanceSection.h"
#include "settings/views/SettingsControls.h"
#include "settings/views/SettingsView.h"
#include "settings/views/SettingsControls.h"
#include "settings/views/WeekSection.h"
#include "model/common/UiText.h"
#include "week/WeekStep.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(SettingsWiring, TheWindowShowsTheModelsSettingsAndChangesThem)
{
    ModelFixture base(QStringLiteral("settings-wiring"));
    AppModel& model = base.open();
    app::SurfaceFactory::shared().reset();
    app::registerSettingsWindow(app::SurfaceFactory::shared(), model);
    ASSERT_TRUE(app::SettingsWindow::available());
    app::SettingsWindow* window = app::SettingsWindow::openOrRaise();
    ASSERT_NE(window, nullptr);
    auto* view = window->findChild<SettingsView*>();
    ASSERT_NE(view, nullptr);

    // An immediate control: stored and saved at once.
    QTest::mouseClick(view->appearance()->theme()->button(2), Qt::LeftButton);
    EXPECT_EQ(model.settings().appearance, AppAppearance::Dark);
    EXPECT_EQ(model.settingsStore().load().appearance, AppAppearance::Dark);

    // The draft: nothing until Save, then only what was edited, over what changed meanwhile.
    view->advanced()->setOpen(true);
    view->advanced()->pollSeconds()->setValue(11);
    EXPECT_EQ(model.settings().pollSeconds, 4.0);
    AppSettings elsewhere = model.settings();
    elsewhere.limitsCollapsed = !elsewhere.limitsCollapsed;
    model.setSettings(elsewhere);
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    EXPECT_EQ(model.settings().pollSeconds, 11.0);
    EXPECT_EQ(model.settings().limitsCollapsed, elsewhere.limitsCollapsed);
    EXPECT_EQ(model.settingsStore().load().pollSeconds, 11.0);
    // Told once the save's report is back on this thread.
    ASSERT_TRUE(waitFor("the save's report", [&] {
        return !model.toasts().isEmpty() && model.toasts().last().text == QStringLiteral("Settings saved");
    }));

    // A change made elsewhere shows in the open window.
    AppSettings light = model.settings();
    light.appearance = AppAppearance::Light;
    model.setSettings(light);
    EXPECT_EQ(view->appearance()->theme()->chosenIndex(), 1);

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app::SurfaceFactory::shared().reset();
}

// The real model menus of the settings are heard by the setting they change, in English and
// Ukrainian, their choice as their value: not by an object's name, not by the value alone.
TEST(SettingsWiring, TheWorkerModelMenuIsHeardByItsSetting)
{
    ModelFixture base(QStringLiteral("settings-names"));
    AppModel& model = base.open();
    for (const auto& [language, worker] : {std::pair{"en", "Worker model"}, std::pair{"uk", "Модель виконавця"}}) {
        QTranslator table;
        if (std::string(language) == "uk") {
            ASSERT_TRUE(table.load(QStringLiteral(":/i18n/settings_uk.qm")));
            QCoreApplication::installTranslator(&table);
        }
        app::SurfaceFactory::shared().reset();
        app::registerSettingsWindow(app::SurfaceFactory::shared(), model);
        app::SettingsWindow* window = app::SettingsWindow::openOrRaise();
        ASSERT_NE(window, nullptr);
        auto* menu = window->findChild<QComboBox*>(QStringLiteral("claude.model"));
        ASSERT_NE(menu, nullptr);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name).toStdString(), worker) << language;
        EXPECT_EQ(face->text(QAccessible::Value), menu->currentText()) << language;
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app::SurfaceFactory::shared().reset();
        QCoreApplication::removeTranslator(&table);
    }
}

// The press of Save returns before the write has landed (a busy disk holds it for a second);
// the draft is taken anew and "Settings saved" told once its report is back, and the way out
// lands a save pressed just before.
TEST(SettingsWiring, SaveDoesNotWaitForTheWriteAndTellsWhenItLanded)
{
    ModelFixture base(QStringLiteral("settings-save-later"));
    AppModel& model = base.open();
    app::SurfaceFactory::shared().reset();
    app::registerSettingsWindow(app::SurfaceFactory::shared(), model);
    app::SettingsWindow* window = app::SettingsWindow::openOrRaise();
    ASSERT_NE(window, nullptr);
    auto* view = window->findChild<SettingsView*>();
    ASSERT_NE(view, nullptr);
    const auto saved = [&model] {
        return std::count_if(model.toasts().cbegin(), model.toasts().cend(),
                             [](const ToastMessage& t) { return t.text == QStringLiteral("Settings saved"); });
    };

    view->advanced()->setOpen(true);
    view->advanced()->pollSeconds()->setValue(13);
    view->saveButton()->click();
    // Nothing of the save's report has come back to this thread yet.
    EXPECT_EQ(saved(), 0);
    EXPECT_TRUE(view->hasUnsavedChanges());
    EXPECT_EQ(model.settings().pollSeconds, 13.0);
    ASSERT_TRUE(waitFor("the save's report", [&] { return saved() == 1; }));
    EXPECT_FALSE(view->hasUnsavedChanges());
    EXPECT_EQ(model.settingsStore().load().pollSeconds, 13.0);

    // Pressed and at once the way out: the save lands, in the order asked.
    view->advanced()->pollSeconds()->setValue(17);
    view->saveButton()->click();
    EXPECT_TRUE(view->hasUnsavedChanges());
    AppSettings later = model.settings();
    later.limitsCollapsed = !later.limitsCollapsed;
    model.setSettings(later);
    AppSettingsStore::waitForSaves();
    EXPECT_EQ(model.settingsStore().load().pollSeconds, 17.0);
    EXPECT_EQ(model.settingsStore().load().limitsCollapsed, later.limitsCollapsed);
    // Its report came with the wait: the draft is taken anew.
    EXPECT_FALSE(view->hasUnsavedChanges());

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app::SurfaceFactory::shared().reset();
}

TEST(SettingsWiring, TheWeeksSummaryShowsTheWeekTheApplicationCounted)
{
    ModelFixture base(QStringLiteral("settings-week"));
    AppModel& model = base.open();
    // As the launch names the application.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    app::WeekWiring week(model);
    QCoreApplication::setApplicationVersion(version);
    app::SurfaceFactory::shared().reset();
    app::registerSettingsWindow(app::SurfaceFactory::shared(), model, &week);
    app::SettingsWindow* window = app::SettingsWindow::openOrRaise();
    ASSERT_NE(window, nullptr);
    auto* view = window->findChild<SettingsView*>();
    ASSERT_NE(view, nullptr);

    // Before the week is counted the preview says so.
    QTest::mouseClick(view->week()->previewButton(), Qt::LeftButton);
    ASSERT_TRUE(view->week()->previewOpen());
    EXPECT_FALSE(view->week()->fallback()->isHidden());
    EXPECT_TRUE(view->week()->summary()->isHidden());

    ModelRun::Options options;
    week.joinRun(options);
    options.tickWeek(model.now());
    ASSERT_TRUE(waitFor("the counted week", [&] { return week.step().raw().has_value(); }));
    view->week()->refresh();
    EXPECT_TRUE(view->week()->fallback()->isHidden());
    ASSERT_FALSE(view->week()->summary()->isHidden());
    const QJsonDocument shown = QJsonDocument::fromJson(view->week()->summary()->label()->text().toUtf8());
    ASSERT_TRUE(shown.isObject());
    EXPECT_TRUE(shown.object().contains(QStringLiteral("week")));
    EXPECT_TRUE(shown.object().contains(QStringLiteral("runs")));
    // The version carries its build: nothing in the summary is a stand-in.
    EXPECT_FALSE(shown.object().value(QStringLiteral("app")).toString().contains(QLatin1Char('?')))
        << shown.object().value(QStringLiteral("app")).toString().toStdString();

    // What the section promises names everything the summary holds.
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/i18n/settings_en.qm")));
    QCoreApplication::installTranslator(&english);
    const QString promise = uiText(
        "Once a week, ranges rather than numbers: how many runs and agent-hours, the share review accepted, on how many "
        "days agents worked, whether the corvathane, Codex, a phone, automations and which widgets were used, with "
        "the app's version, macOS and the interface language. No code, names, folders, paths, prompts, chat text, "
        "times or anything that identifies you or this Mac. It helps decide what to build next.");
    QCoreApplication::removeTranslator(&english);
    const std::map<QString, const char*> named{
        {QStringLiteral("id"), "report number drawn at random"}, {QStringLiteral("week"), "the week"},
        {QStringLiteral("app"), "version and build"}, {QStringLiteral("os"), "operating system"},
        {QStringLiteral("channel"), "release channel"}, {QStringLiteral("language"), "interface language"},
        {QStringLiteral("runs"), "runs"}, {QStringLiteral("agentHours"), "agent-hours"},
        {QStringLiteral("acceptedShare"), "share review accepted"}, {QStringLiteral("activeDays"), "days agents worked"},
        {QStringLiteral("nightWork"), "at night"}, {QStringLiteral("codexReview"), "Codex"},
        {QStringLiteral("phone"), "a phone"}, {QStringLiteral("automations"), "automations"},
        {QStringLiteral("widgets"), "widgets"}};
    for (const QString& key : shown.object().keys()) {
        const auto phrase = named.find(key);
        ASSERT_NE(phrase, named.end()) << "the summary holds \"" << key.toStdString() << "\", which nothing names";
        EXPECT_TRUE(promise.contains(QLatin1StringView(phrase->second))) << key.toStdString();
    }

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app::SurfaceFactory::shared().reset();
}

} // namespace
} // namespace orvane::test
