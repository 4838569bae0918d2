/*
 * Connects the model's account browser to the rest of the application. The browser pulls its list
 * of engine instances through a callback that reads the current snapshot and chats at each call,
 * while toasts, phone refreshes and request proofs go out through a set of neighbour callbacks.
 * Those callbacks hold the model and the phone link weakly and do nothing once their target is
 * gone. The screen registered for the browser route reads and writes its switch through the
 * model's settings, so the setting is the one place where that state lives.
 */
#include "app/wiring/BrowserWiring.h"

#include "phonelink/MobileLink.h"

#include "app/root/SurfaceFactory.h"
#include "browser/views/BrowserScreen.h"

#include "chat/sessions/SessionBindings.h"
#include "core/AppModel.h"
#include "core/services/AutomationDoor.h"
#include "persistence/ConversationStore.h"

#include <QPointer>

namespace orvane::app {

std::vector<AccountBrowser::Instance> browserInstances(const std::vector<SupervisorInstance>& instances,
                                                       const QList<Chat>& chats)
{
    std::vector<AccountBrowser::Instance> result;
    result.reserve(instances.size());
    for (const SupervisorInstance& instance : instances) {
        AccountBrowser::Instance entry{instance.slug, instance.projectPath, instance.watchdogAlive,
                                       instance.doneResult.has_value(), std::nullopt};
        // The first chat that leads to the instance wins. With chats A (no session), B and C (both
        // bound to slug "x"), instance "x" takes B's title and C is not looked at.
        for (const Chat& chat : chats) {
            if (!chat.session)
                continue;
            const auto bound = SessionBindings::engineInstance(*chat.session, instances);
            if (bound && bound->slug == instance.slug) {
                entry.chatTitle = chat.title;
                entry.userChat = !chat.isAutomationChat();
                break;
            }
        }
        result.push_back(std::move(entry));
    }
    return result;
}

void wireBrowserRuns(AppModel& model, MobileLink* phones)
{
    // The model is captured by reference here, not weakly, so it must be alive whenever the
    // browser asks for its instances.
    model.browser().setInstances(
        [&model] { return browserInstances(model.snapshot().instances, model.conversations().chats()); });
    const QPointer<AppModel> guarded(&model);
    AccountBrowser::Neighbours neighbours;
    neighbours.postToast = [guarded](ToastMessage notice) {
        if (guarded)
            guarded->postToast(std::move(notice));
    };
    neighbours.dismissToasts = [guarded](const QString& key) {
        if (guarded)
            guarded->dismissToasts(key);
    };
    if (phones) {
        const QPointer<MobileLink> link(phones);
        neighbours.refreshPhone = [link] {
            if (link)
                link->scheduleRefresh();
        };
    }
    // A request file proves its session as the screen doors' do: a chat's or a task run's.
    neighbours.prover = [guarded](RequestProof::Refusals refusals) {
        // An empty function stands for "no prover", so the caller has to test it before calling.
        std::function<RequestPass::Rules::Proof(const QString&, const QByteArray&)> none;
        if (!guarded)
            return none;
        // The time is read when the prover is made, not at each proof.
        return guarded->automationDoor().prover(std::move(refusals), guarded->now(), QStringLiteral("at"),
                                                AutomationDoor::Askers::chatsAndRuns);
    };
    model.browser().setNeighbours(std::move(neighbours));
}

void registerBrowserScreen(SurfaceFactory& factory)
{
    factory.setScreen(DetailScreen::Browser, [](AppModel& model, const DetailChoice&, QWidget* parent) -> QWidget* {
        const QPointer<AppModel> guarded(&model);
        BrowserScreen::Setting setting;
        setting.read = [guarded] { return guarded && guarded->settings().accountBrowserEnabled; };
        setting.write = [guarded](bool on) {
            if (!guarded)
                return;
            // Settings are replaced as a whole, so the change is made on a fresh copy that keeps
            // the other values.
            AppSettings changed = guarded->settings();
            changed.accountBrowserEnabled = on;
            guarded->setSettings(changed);
        };
        auto* screen = new BrowserScreen(model.browser(), std::move(setting), parent);
        QObject::connect(&model, &AppModel::settingsChanged, screen, &BrowserScreen::settingChanged);
        return screen;
    });
}

} // namespace orvane::app
