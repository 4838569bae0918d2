/*
 * Puts the settings window's content on top of the model. A builder registered with the surface
 * factory makes a view for each request and gives it its own services object, through which the
 * view reads and assigns settings, opens pickers and fetches the week's summary. News travels the
 * other way by signals from the model to the view. Both the model and the week's wiring are held
 * weakly, as the builder stays in the factory and may be called after either has gone.
 */
#include "app/wiring/SettingsWiring.h"

#include "app/root/SurfaceFactory.h"
#include "app/wiring/WeekWiring.h"
#include "chat/controls/ModelMenuNeighbours.h"
#include "core/AppModel.h"
#include "core/RunChoiceSettings.h"
#include "kit/ClaudeModelMenu.h"
#include "model/common/UiText.h"
#include "core/SettingsChange.h"
#include "settings/views/SettingsView.h"
#include "settings/views/SettingsViewServices.h"
#include "share/ShareCenter.h"
#include "share/views/SharedLinksList.h"
#include "week/UsageReport.h"
#include "week/WeekStep.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QJsonDocument>
#include <QPointer>

namespace orvane::app {

namespace {

class ModelSettingsServices final : public SettingsViewServices {
public:
    ModelSettingsServices(AppModel& model, QPointer<const WeekWiring> week)
        : m_model(model)
        , m_week(week)
    {
    }

    const AppSettings& settings() const override { return m_model.settings(); }
    void assignSettings(const AppSettings& settings) override { m_model.setSettings(settings); }
    // The callback is handed on to the model's settings change together with its context; the flag
    // it receives comes from there.
    void whenSaved(QObject* context, std::function<void(bool)> landed) override
    {
        m_model.settingsChange().whenSaved(context, std::move(landed));
    }
    const ClaudeModelCatalog& claudeModels() const override { return m_model.claudeModels(); }
    const CodexModelCatalog& codexModels() const override { return m_model.codexModels(); }
    void setCodexModel(const QString& model, const QList<CodexEffortChoice>& levels) override
    {
        m_model.runChoices().setCodexModel(std::nullopt, model, levels);
    }
    void postToast(ToastMessage toast) override { m_model.postToast(std::move(toast)); }
    // The week's wiring follows the switch as the settings change: it drops the counted week
    // and the collection under way, and counts again.
    void recountWeek() override {}
    // There are two ways to have no summary: the week's wiring was not given or has gone, or it
    // has no report to preview for the current step. Otherwise the text is the report's indented
    // JSON.
    std::optional<QByteArray> weekSummaryJson() const override
    {
        if (!m_week)
            return std::nullopt;
        const std::optional<UsageReport> report = m_week->usage().preview(m_week->step().raw());
        if (!report)
            return std::nullopt;
        return QJsonDocument(report->toJson()).toJson(QJsonDocument::Indented);
    }
    QString appVersion() const override
    {
        const QString version = QCoreApplication::applicationVersion();
        // The fallback covers an application that has set no version, so the window does not show
        // a blank one.
        return version.isEmpty() ? QStringLiteral("1.0") : version;
    }
    QWidget* claudeModelMenu(int width, QWidget* parent) override
    {
        return new kit::ClaudeModelMenu(claudeModelMenuNeighbours(m_model), std::nullopt, width, parent);
    }
    // It hides itself while nothing is shared.
    QWidget* sharedLinks(QWidget* parent) override { return new SharedLinksList(m_model.shares(), parent); }
    // The widgets program is installed beside the application.
    bool widgetPickerInstalled() const override
    {
        return WeekWiring::widgetsProgram(QCoreApplication::applicationDirPath()).has_value();
    }
    bool openWidgetPicker() override { return WeekWiring::startWidgetPicker(QCoreApplication::applicationDirPath()); }
    std::optional<QString> chooseFolder(QWidget* parent, const QString& start) override
    {
        const QString folder = QFileDialog::getExistingDirectory(parent, uiText("Choose…"), start);
        // Qt returns an empty string when the dialog is cancelled; it becomes nullopt so that a
        // cancel cannot be taken for a chosen folder.
        if (folder.isEmpty())
            return std::nullopt;
        return folder;
    }

private:
    AppModel& m_model;
    // Clears itself when the wiring is destroyed, which is why it is tested before use.
    QPointer<const WeekWiring> m_week;
};

} // namespace

void registerSettingsWindow(SurfaceFactory& factory, AppModel& model, const WeekWiring* week)
{
    QPointer<AppModel> held(&model);
    factory.setWindow(SurfaceFactory::Window::Settings, [held, week = QPointer<const WeekWiring>(week)](QWidget* parent) -> QWidget* {
        // Without a model there is nothing to show settings of, so the caller still gets a widget,
        // an empty place, instead of null.
        if (!held)
            return SurfaceFactory::emptyPlace(QStringLiteral("settings"), parent);
        // The view takes ownership of the services, so they last as long as the window that calls
        // them.
        auto* view = new SettingsView(std::make_unique<ModelSettingsServices>(*held, week), parent);
        // With the view as receiver, Qt drops these connections when the window is destroyed, and
        // reopening it does not pile them up.
        QObject::connect(held.data(), &AppModel::settingsChanged, view, &SettingsView::liveSettingsChanged);
        QObject::connect(held.data(), &AppModel::claudeModelsChanged, view, &SettingsView::catalogsChanged);
        QObject::connect(held.data(), &AppModel::codexModelsChanged, view, &SettingsView::catalogsChanged);
        return view;
    });
}

} // namespace orvane::app
