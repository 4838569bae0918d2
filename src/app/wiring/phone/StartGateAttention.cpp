/*
 * Turns the questions the chats' holds have open about tasks (a dirty tree, tool servers, git
 * consent) into attention items for the phone, each with its own answer handlers. Every handler is
 * built by gateAnswer, which looks at the holds again when the answer arrives and replies stale
 * unless the same question is still there. The handlers are used after the call that made them, so
 * they keep the question by value and the chats behind a QPointer.
 */
#include "app/wiring/phone/StartGateAttention.h"

#include "app/root/SurfaceFactory.h"
#include "chat/ChatArea.h"
#include "chat/commit/CommitAsMe.h"
#include "chat/delivery/ToolServerAnswers.h"
#include "chat/gates/ChatHolds.h"
#include "chat/uncommitted/DirtyTreeGate.h"
#include "core/AppModel.h"
#include "phonelink/projection/LinkAttention.h"
#include "phonelink/projection/LinkEntryAsks.h"
#include "phonelink/projection/LinkProjection.h"
#include "products/ProductLookups.h"

#include <QPointer>

namespace orvane::app::phone {

namespace {

// Runs only while the computer still asks this very question (`current` reads the one the chats
// hold now): a newer question about the same task has another id, so an answer to an earlier
// one never acts on it.
template <class Ask>
using GateRun = std::function<void(ChatArea& chats, const Ask& ask, const std::optional<QJsonValue>& input,
                                   LinkProjection::Answer answer)>;

// `current` is a pointer to the getter in ChatHolds, so one template serves all three kinds of
// question. It is called when the answer arrives, not while the handler is made.
template <class Ask>
LinkProjection::Handler gateAnswer(AppModel& model, ChatArea* chats, const Ask& ask,
                                   const std::optional<Ask>& (ChatHolds::*current)() const, GateRun<Ask> run)
{
    return LinkProjection::phoneAction<AppModel>(
        &model, [chats = QPointer<ChatArea>(chats), ask, current, run = std::move(run)](
                    AppModel&, const std::optional<QJsonValue>& input, LinkProjection::Answer answer) {
            // The tests run in this order because each makes the next one valid: the chats exist,
            // a question is open, its id matches. If an item was made for question A and the holds
            // now have B, the ids differ and the phone gets stale.
            if (!chats || !((chats->holds()).*current)() || ((chats->holds()).*current)()->id != ask.id) {
                answer(LinkProjection::stale());
                return;
            }
            // From here `run` owns the reply and has to call `answer` itself on each of its paths.
            run(*chats, ask, input, std::move(answer));
        });
}

// An answer that reads no input and always succeeds once it ran.
template <class Ask>
GateRun<Ask> plainly(std::function<void(ChatArea&, const Ask&)> run)
{
    return [run = std::move(run)](ChatArea& chats, const Ask& ask, const std::optional<QJsonValue>&,
                                  LinkProjection::Answer answer) {
        // The reply comes after the action has returned; nullopt stands for no error.
        run(chats, ask);
        answer(std::nullopt);
    };
}

// The product's id as uppercase text without braces, or an empty string when the lookup finds no
// product for the task.
QString productText(AppModel& model, const BacklogTask& task)
{
    const std::optional<QUuid> product = ProductLookups(model).productForTask(task);
    return product ? product->toString(QUuid::WithoutBraces).toUpper() : QString();
}

} // namespace

// Gives at most one item per kind, in the order dirty tree, tool servers, git.
QList<AttentionDTO> startGateAttention(AppModel& model, ChatArea* chats, LinkProjection& into)
{
    QList<AttentionDTO> items;
    if (!chats)
        return items;
    if (const std::optional<DirtyTreeAsk>& ask = chats->holds().dirtyTreeAsk()) {
        LinkAttention::DirtyTaskAnswers answers;
        // Captures by reference, so it may be used only inside this block. The handlers it returns
        // hold their own copy of the question.
        const auto answer = [&](GateRun<DirtyTreeAsk> run) {
            return gateAnswer<DirtyTreeAsk>(model, chats, *ask, &ChatHolds::dirtyTreeAsk, std::move(run));
        };
        answers.leave = answer(plainly<DirtyTreeAsk>(
            [](ChatArea& area, const DirtyTreeAsk& seen) { area.dirtyTree().answerDirtyTaskFromPhone(seen); }));
        answers.wait = answer(plainly<DirtyTreeAsk>(
            [](ChatArea& area, const DirtyTreeAsk& seen) { area.dirtyTree().askDirtyTreeForTaskNow(seen); }));
        // Only drops the question; nothing is told to the dirty tree gate.
        answers.no = answer(plainly<DirtyTreeAsk>(
            [](ChatArea& area, const DirtyTreeAsk&) { area.holds().setDirtyTreeAsk(std::nullopt); }));
        // The one answer that reads the phone's input, so it is not wrapped in `plainly` and
        // replies itself, both on an error and on success.
        answers.commit = answer([](ChatArea& area, const DirtyTreeAsk& seen, const std::optional<QJsonValue>& input,
                                   LinkProjection::Answer answer) {
            // Checked before anything changes: after a refused message the question is still open,
            // and the phone can answer it again.
            const std::expected<QString, LinkError> message = LinkEntryAsks::commitMessage(seen.tree, input);
            if (!message) {
                answer(message.error());
                return;
            }
            // The question goes before the task starts again.
            area.holds().setDirtyTreeAsk(std::nullopt);
            // Folder and tree come from the question the phone was shown. `seen` is the handler's
            // own copy, so it stays valid although the holds' question was just cleared.
            CommitAsMeRequest request;
            request.id = QUuid::createUuid();
            request.target = CommitAsMeRequest::TaskTarget{seen.task};
            request.folder = seen.folder;
            request.tree = seen.tree;
            area.commitAsMe().answerDirtyTaskGate(std::move(request), *message);
            // Says that the answer was taken; no outcome of the commit is read here.
            answer(std::nullopt);
        });
        items.append(LinkAttention::dirtyTask(*ask, productText(model, ask->task), answers, into));
    }
    if (const std::optional<McpAsk>& ask = chats->holds().mcpAsk()) {
        const auto answer = [&](std::function<void(ChatArea&, const McpAsk&)> run) {
            return gateAnswer<McpAsk>(model, chats, *ask, &ChatHolds::mcpAsk, plainly<McpAsk>(std::move(run)));
        };
        LinkAttention::ToolServerTaskAnswers answers;
        answers.enable = answer([](ChatArea& area, const McpAsk& seen) {
            area.toolServers().answerMcpAsk(seen, EngineCommands::ToolServerChoice::Enable);
        });
        answers.without = answer([](ChatArea& area, const McpAsk& seen) {
            area.toolServers().answerMcpAsk(seen, EngineCommands::ToolServerChoice::Skip);
        });
        // Clears the question without passing a choice to the tool servers.
        answers.later = answer([](ChatArea& area, const McpAsk&) { area.holds().setMcpAsk(std::nullopt); });
        items.append(LinkAttention::toolServerTask(*ask, productText(model, ask->task), answers, into));
    }
    if (const std::optional<GitConsentAsk>& ask = chats->holds().gitConsentAsk()) {
        const auto answer = [&](std::function<void(ChatArea&, const GitConsentAsk&)> run) {
            return gateAnswer<GitConsentAsk>(model, chats, *ask, &ChatHolds::gitConsentAsk,
                                             plainly<GitConsentAsk>(std::move(run)));
        };
        LinkAttention::GitTaskAnswers answers;
        answers.create = answer([model = QPointer<AppModel>(&model)](ChatArea& area, const GitConsentAsk& seen) {
            // Cleared at once, before the queued work, so a second answer to this question finds
            // it gone and gets stale.
            area.holds().setGitConsentAsk(std::nullopt);
            // Creating git and starting again take a while: the phone is answered first.
            QMetaObject::invokeMethod(
                &area,
                [model, seen] {
                    // The call runs in a later turn of the event loop. Qt drops it if the chat
                    // area is destroyed first, but the model has its own lifetime and is checked
                    // here. `seen` is copied into the lambda for the same reason.
                    if (model)
                        SurfaceFactory::shared().answerGitConsent(*model, seen);
                },
                Qt::QueuedConnection);
        });
        answers.no = answer([](ChatArea& area, const GitConsentAsk&) { area.holds().setGitConsentAsk(std::nullopt); });
        items.append(LinkAttention::gitTask(*ask, productText(model, ask->task), answers, into));
    }
    return items;
}

} // namespace orvane::app::phone
