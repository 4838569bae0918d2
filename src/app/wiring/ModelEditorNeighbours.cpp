#include "app/wiring/ModelEditorNeighbours.h"

#include "automations/views/editor/EditorViewServices.h"

#include "core/AppModel.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QTimeZone>

namespace orvane {

std::vector<Product> ModelEditorNeighbours::orderedProducts() const
{
    return m_model.products().orderedProducts();
}

std::optional<Product> ModelEditorNeighbours::product(const QUuid& id) const
{
    return m_model.products().product(id);
}

std::optional<Project> ModelEditorNeighbours::project(const QUuid& id) const
{
    return m_model.projects().project(id);
}

std::optional<Chat> ModelEditorNeighbours::chat(const QUuid& id) const
{
    return m_model.conversations().chat(id);
}

std::optional<QString> ModelEditorNeighbours::firstUserText(const QUuid& chatID) const
{
    for (const ConversationEntry& entry : m_model.conversations().entriesInChat(chatID)) {
        if (entry.kind == ConversationEntry::Kind::User)
            return entry.text;
    }
    return std::nullopt;
}

AutomationStore& ModelEditorNeighbours::automations() const
{
    return m_model.automations();
}

void ModelEditorNeighbours::showAutomation(const QUuid& id)
{
    m_model.navigation().navigate(Route::automation(id));
}

QDateTime ModelEditorNeighbours::now() const
{
    return QDateTime::currentDateTimeUtc();
}

QString ModelEditorNeighbours::timeZoneID() const
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

QList<PipelineSummary> ModelEditorNeighbours::pipelineLibrary() const
{
    return m_model.pipelineLibrary();
}

QString ModelEditorNeighbours::pipelineForNewChats() const
{
    return m_model.pipelineIDForChat();
}

void ModelEditorNeighbours::reloadPipelines(QObject* context, std::function<void()> done)
{
    m_model.reloadPipelines(context, std::move(done));
}

QWidget* automationEditorContent(AppModel& model, const QString& key, QWidget* parent)
{
    return automationEditorContent(key, std::make_unique<ModelEditorNeighbours>(model), parent);
}

QDialog* openAutomationEditor(QWidget* window, AppModel& model, std::optional<QUuid> automationID,
                              std::optional<QString> templateID)
{
    AutomationEditorRequest request = automationID ? AutomationEditorRequest::edit(*automationID)
                                                   : AutomationEditorRequest::newAutomation(std::nullopt, std::move(templateID));
    return openAutomationEditor(window, model, std::move(request));
}

QDialog* openAutomationEditor(QWidget* window, AppModel& model, AutomationEditorRequest request)
{
    return openAutomationEditor(window, std::move(request), std::make_unique<ModelEditorNeighbours>(model),
                                std::make_unique<DesktopEditorServices>());
}

} // namespace orvane
