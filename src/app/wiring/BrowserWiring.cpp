#include "app/wiring/BrowserWiring.h"

#include "chat/sessions/SessionBindings.h"
#include "core/AppModel.h"
#include "core/services/AccountBrowser.h"
#include "persistence/ConversationStore.h"

namespace orvane::app {

void wireBrowserRuns(AppModel& model)
{
    model.browser().setInstances([&model] {
        const std::vector<SupervisorInstance>& instances = model.snapshot().instances;
        const ConversationStore::Chats chats = model.conversations().chats();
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
    });
}

} // namespace orvane::app
