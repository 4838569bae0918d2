/*
 * Forwards the editor's lookups and actions to the application model's stores, navigation and
 * pipelines, and takes the clock and time zone from Qt. Nothing is cached here, so each call sees
 * what the model holds at that moment.
 */
#include "automations/draft/ModelEditorNeighbours.h"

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
    // The first User entry in the order the store returns them wins; entries of other kinds before
    // it are skipped, and a chat without one gives none.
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
    // UTC, so the zone has to be asked for separately through timeZoneID.
    return QDateTime::currentDateTimeUtc();
}

QString ModelEditorNeighbours::timeZoneID() const
{
    // Qt gives the zone's IANA id as bytes, such as Europe/Paris, hence the conversion.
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

} // namespace orvane
