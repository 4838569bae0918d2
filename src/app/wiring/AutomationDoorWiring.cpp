#include "app/wiring/AutomationDoorWiring.h"

#include "automations/presentation/AutomationPresentation.h"
#include "automations/requests/AutomationRequests.h"
#include "chat/folders/ChatFolders.h"
#include "chat/sessions/SessionBindings.h"
#include "core/AppModel.h"
#include "core/services/AutomationDoor.h"

namespace orvane::app {

namespace {

class AppAutomationDoorNeighbours final : public AutomationDoorNeighbours {
public:
    explicit AppAutomationDoorNeighbours(AppModel& model)
        : m_model(model)
    {
    }
    std::optional<Project> resolveChatFolder(const Product& product, const QUuid& chatID) override
    {
        return ChatFolders::resolveChatFolder(m_model, product, chatID);
    }
    std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding& binding) override
    {
        return SessionBindings::engineInstance(binding, m_model.snapshot().instances);
    }
    // The settings are read afresh, so a change of language or zone shows in the next answer.
    QString triggerText(const AutomationTrigger& trigger) const override
    {
        return AutomationPresentation::current().triggerText(trigger);
    }

private:
    AppModel& m_model;
};

} // namespace

AutomationDoorWiring::AutomationDoorWiring(AppModel& model)
    : m_neighbours(std::make_unique<AppAutomationDoorNeighbours>(model))
    , m_requests(std::make_unique<AutomationRequests>(model, model.automationDoor(), *m_neighbours))
{
}

AutomationDoorWiring::~AutomationDoorWiring() = default;

} // namespace orvane::app
