/*
 * Builds the work that follows an automation run out of small callbacks, then hands its operations
 * to the chats. One function fills a table of neighbours over the model, the automation area and
 * the chat area and passes it on with the two stores. The other takes the finished work and wraps
 * its parts for the conversation operations and the Claude deliveries. The areas are looked up
 * again at each call, and slow operations answer through a done callback, which also gets an
 * answer when the area is absent.
 */
#include "app/wiring/AfterRunWiring.h"

#include "agents/ClaudeCodeConfig.h"
#include "automations/AutomationArea.h"
#include "automations/briefing/RunTrust.h"
#include "automations/copy/OffThread.h"
#include "chat/ChatArea.h"
#include "chat/delivery/DeliveryNeighbours.h"
#include "chat/outcome/ConversationOperations.h"
#include "chat/phase/ChatPhase.h"
#include "chat/sending/ChatRouting.h"
#include "chat/sending/ChatSending.h"
#include "chat/sessions/ChatAnswerStop.h"
#include "chat/sessions/ChatSessions.h"
#include "chat/sessions/ReportOpening.h"
#include "core/AppModel.h"
#include "core/Navigation.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "platform/FolderReveal.h"

#include <QDesktopServices>
#include <QUrl>

namespace orvane::app {

namespace {

// Copies a refusal field by field into the chat side's type. The values are positional, so their
// order has to match the declaration of ChatCopyRefusal.
ChatCopyRefusal chatRefusal(const CopyRefusal& refusal)
{
    return ChatCopyRefusal{refusal.message, refusal.needsYou, refusal.startAgain};
}

} // namespace

AfterRunWork AfterRunWiring::make(AppModel& model, std::function<AutomationArea*()> area,
                                  std::function<ChatArea*()> chats)
{
    // The lambdas copy this pointer, not the model, so the model has to outlive the returned work.
    AppModel* m = &model;
    AfterRunNeighbours n;
    n.now = [m] { return m->now(); };
    n.state = [area]() -> AutomationState* {
        AutomationArea* a = area();
        return a ? &a->state() : nullptr;
    };
    // Working and sending are separate questions: this one reads the chat's phase, the next one
    // looks the id up in the model's set of sending chats.
    n.chatWorking = [m](const QUuid& chatID) { return ChatPhase(*m).directChatPhase(chatID).isBusy(); };
    n.chatSending = [m](const QUuid& chatID) { return m->sendingChatIDs().contains(chatID); };
    n.instances = [m] { return m->snapshot().instances; };
    n.instancesWhole = [m] { return m->snapshot().instancesWhole; };
    n.engineInstance = [m](const ChatSessionBinding& binding) { return ChatPhase(*m).engineInstance(binding); };
    // Answers with an empty optional once the run has stopped, otherwise with the text to show.
    n.stopEngineRun = [chats](const QString& folder, const QString& session,
                              std::function<void(std::optional<QString>)> done) {
        ChatArea* c = chats();
        if (!c) {
            // Without the chat area nothing can be stopped, so the answer is the same message as
            // for a run that is still registered, and the caller does not go on as if it had
            // ended.
            done(ChatRouting::otherChatStillOpenMessage(EngineStopOutcome{EngineStopOutcome::Kind::StillRegistered, {}}));
            return;
        }
        c->sessions().stops().stopEngineRun(folder, session, [done = std::move(done)](EngineStopOutcome outcome) {
            if (outcome.kind == EngineStopOutcome::Kind::Stopped)
                done(std::nullopt);
            else
                done(ChatRouting::otherChatStillOpenMessage(outcome));
        });
    };
    // True is answered only when the engine run was reported as stopped. An unknown chat or one
    // without a session gives false at once.
    n.stopChatSession = [m, chats](const QUuid& chatID, std::function<void(bool)> done) {
        ChatArea* c = chats();
        const auto chat = m->conversations().chat(chatID);
        if (!c || !chat || !chat->session) {
            done(false);
            return;
        }
        // The chat's answer is stopped before the instance is looked up, so a false from the next
        // check does not mean that nothing was done.
        c->sessions().stops().stopChatAnswer(chatID);
        const auto instance = ChatPhase(*m).engineInstance(*chat->session);
        if (!instance) {
            done(false);
            return;
        }
        // The folder comes from the chat's binding, but the session comes from the instance just
        // found.
        c->sessions().stops().stopEngineRun(chat->session->projectPath, instance->session,
                                            [done = std::move(done)](EngineStopOutcome outcome) {
                                                done(outcome.kind == EngineStopOutcome::Kind::Stopped);
                                            });
    };
    n.sendToChat = [chats](const QUuid& chatID, const QUuid& productID, const QString& text,
                           std::function<void(bool)> done) {
        ChatArea* c = chats();
        if (!c) {
            done(false);
            return;
        }
        const AddressedSend sent = c->sending().sendToChat(text, {}, productID, chatID, QUuid::createUuid(),
                                                           ChatSending::WorkedOn::Mark);
        // A message that had already been sent counts as success. The answer is given before this
        // function returns.
        done(sent.kind == AddressedSend::Kind::Sent || sent.kind == AddressedSend::Kind::AlreadySent);
    };
    // A chat's copy is trusted by the runs' rule: only when the folder it copies is.
    n.trustCopyFolder = [m](const WorkCopy& copy, std::function<void()> done) {
        // The path is read here and copied into the work along with the copy, so the other thread
        // touches nothing of the model.
        const QString file = ClaudeCodeConfig::personalFile();
        automations::offThread<int>(
            m,
            [copy, file] {
                (void)RunTrust::trustRunFolder(copy.path, copy.sourcePath, file);
                // The number carries nothing. The result of trusting is dropped too, so done
                // follows whether or not the folder was trusted.
                return 0;
            },
            [done = std::move(done)](int) { done(); });
    };
    n.releaseRunCopy = [area](const WorkCopy& copy, const CopyRelease& release,
                              std::function<void(std::optional<QString>)> done) {
        AutomationArea* a = area();
        if (!a) {
            // A missing area is answered with a reason, so the caller is not left waiting.
            done(QStringLiteral("closing copies is not available yet"));
            return;
        }
        a->decisions().releaseRunCopy(copy, release, std::move(done));
    };
    // Building the URL from a local file keeps characters such as # or % part of the path.
    n.openWithSystem = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    n.openFolder = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    n.reveal = [m](const QString& path) { platform::FolderReveal::reveal(path, m, [](bool) {}); };
    n.openReport = [m](const QUuid& productID, const QString& path, const QString& title) {
        ReportOpening::openOfProduct(*m, productID, path, title);
    };
    n.showProduct = [m](const QUuid& productID) { Navigation(*m).navigate(Route::product(productID)); };
    n.cannotOpen = [m](const QString& why) {
        ToastMessage toast;
        toast.text = why;
        toast.kind = ToastMessage::Kind::Info;
        m->postToast(std::move(toast));
    };
    // Worked out at each call, so a changed state directory is followed: /a/state gives
    // /a/state/reports. The config file below is fixed when the work is made.
    n.engineReportsFolder = [m] { return m->settings().stateDirURL().toLocalFile() + QStringLiteral("/reports"); };
    n.claudeConfigFile = ClaudeCodeConfig::personalFile();
    // The projects' branches are read again by the next refresh.
    return makeAfterRunWork(model.automations(), model.conversations(), n);
}

void AfterRunWiring::offer(AppModel& model, const AfterRunWork& work,
                           std::function<void(const Chat& chat, int exitStatus, const QString& output)> runStartRefusal)
{
    // The parts are copied out and captured by value, so the lambdas do not refer to `work` after
    // this returns.
    const auto merging = work.merging;
    const auto closing = work.closing;
    const auto chatCopies = work.chatCopies;
    ConversationOperations::offerRunCopyActions(
        model, RunCopyActions{
                   .mergeRunCopy = [merging](const QUuid& id, auto answer) { merging->mergeRunCopy(id, answer); },
                   .discardRunCopy = [closing](const QUuid& id, auto answer) { closing->discardRunCopy(id, answer); },
                   .markRunHandled = [closing](const QUuid& id, auto answer) { closing->markRunHandled(id, answer); },
                   .mergeChatCopy = [chatCopies](const QUuid& id, auto answer) { chatCopies->mergeChatCopy(id, answer); },
                   .discardChatCopy = [chatCopies](const QUuid& id,
                                                   auto answer) { chatCopies->discardChatCopy(id, answer); },
               });
    const auto continuation = work.continuation;
    AppModel* m = &model;
    RunCopyDelivery delivery;
    delivery.runCopyForContinuation = [continuation](const Project& project, const Chat& chat, auto done) {
        // The result holds either the resolved copy or a refusal, which is converted to the chat's
        // type before it is passed on as the error.
        continuation->runCopyForContinuation(chat.id, project, [done](RunContinuation::Resolved resolved) {
            if (resolved)
                done(*resolved);
            else
                done(std::unexpected(chatRefusal(resolved.error())));
        });
    };
    delivery.sessionForChatCopy = [m](const std::optional<ChatSessionBinding>& binding, const WorkCopy& copy) {
        // Stays empty when the chat has no binding or no instance is found for it. The link is
        // then decided from the copy and the snapshot's instances.
        std::optional<SupervisorInstance> bound;
        if (binding)
            bound = ChatPhase(*m).engineInstance(*binding);
        return ChatCopyLinks::sessionBindingForCopy(binding, copy, bound, m->snapshot().instances);
    };
    delivery.runStartRefusal = std::move(runStartRefusal);
    // The delivery is moved away here, so each of its functions has to be set before this line.
    ClaudeDeliveryNeighbours::offerRunCopies(model, std::move(delivery));
}

} // namespace orvane::app
