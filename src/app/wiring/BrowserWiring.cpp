#include "app/wiring/BrowserWiring.h"

#include "chat/sessions/SessionBindings.h"
#include "core/AppModel.h"
#include "persistence/ConversationStore.h"

namespace orvane::app {

std::vector<AccountBrowser::Instance> browserInstances(const std::vector<SupervisorInstance>& instances,
                                                       const QList<Chat>& chats)
{
    std::vector<AccountBrowser::Instance> result;
    result.reserve(instances.size());
    for (const SupervisorInstance& instance : instances) {
        AccountBrowser::Instance entry{instance.slug, instance.projectPath, instance.watchdogAlive,
                                       instance.doneResult.has_value(), std::nullopt};
        for (const Chat& chat : chats) {
            if (!chat.session)
                continue;
            const auto bound = SessionBindings::engineInstance(*chat.session, instances);
            if (bound && bound->slug == instance.slug) {
                entry.chatTitle = chat.title;
                break;
            }
        }
        result.push_back(std::move(entry));
    }
    return result;
}

void wireBrowserRuns(AppModel& model)
{
    model.browser().setInstances(
        [&model] { return browserInstances(model.snapshot().instances, model.conversations().chats()); });
}

} // namespace orvane::app
