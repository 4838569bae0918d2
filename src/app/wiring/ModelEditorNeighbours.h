#pragma once

#include "automations/draft/AutomationEditing.h"
#include "automations/views/editor/AutomationEditorSheet.h"

#include <QString>
#include <QUuid>

#include <optional>

class QDialog;
class QWidget;

namespace orvane {

class AppModel;

// The editor's neighbours over the application's model and stores. Main thread only.
class ModelEditorNeighbours final : public AutomationEditorNeighbours {
public:
    explicit ModelEditorNeighbours(AppModel& model) : m_model(model) {}

    [[nodiscard]] std::vector<Product> orderedProducts() const override;
    [[nodiscard]] std::optional<Product> product(const QUuid& id) const override;
    [[nodiscard]] std::optional<Project> project(const QUuid& id) const override;
    [[nodiscard]] std::optional<Chat> chat(const QUuid& id) const override;
    [[nodiscard]] std::optional<QString> firstUserText(const QUuid& chatID) const override;
    [[nodiscard]] AutomationStore& automations() const override;
    void showAutomation(const QUuid& id) override;
    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] QString timeZoneID() const override;
    [[nodiscard]] QList<PipelineSummary> pipelineLibrary() const override;
    [[nodiscard]] QString pipelineForNewChats() const override;
    void reloadPipelines(QObject* context, std::function<void()> done) override;

private:
    AppModel& m_model;
};

// The automation editor over the model: as a window-modal sheet over `window` (a stored
// automation's when `automationID` is given, else a new one, from the template with
// `templateID` or the gallery first), for any request, or as the content of a sheet someone
// else presents (see AutomationEditorSheet.h). The screens that offer "New automation", a
// template or "Edit" call these.
QDialog* openAutomationEditor(QWidget* window, AppModel& model, std::optional<QUuid> automationID = std::nullopt,
                              std::optional<QString> templateID = std::nullopt);
QDialog* openAutomationEditor(QWidget* window, AppModel& model, AutomationEditorRequest request);
QWidget* automationEditorContent(AppModel& model, const QString& key, QWidget* parent);

} // namespace orvane
