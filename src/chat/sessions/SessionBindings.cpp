/*
 * Decides which running engine instance belongs to which chat, comparing folders in canonical form
 * and then run or session ids. The functions work on the lists they are handed, and the World
 * gathers those from the model in one go, so related questions can be answered from the same
 * state. A chat first looks for the instance its binding claims; adopting another one requires
 * that no other chat claims it and no other work owns it. The chosen instance is then turned into
 * a new binding that carries over part of the earlier one.
 */
#include "chat/sessions/SessionBindings.h"

#include "core/ChatModel.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"

#include <algorithm>

namespace orvane {

SessionBindings::World SessionBindings::of(const ChatModel& model)
{
    return World{model.snapshot().instances, model.conversations().chats(), model.backlog().tasks(),
                 model.automations().copies()};
}

// Either id is enough, and an id unset on both sides is no match. A binding with run r1 and
// session s1 still claims an instance with run r2 and session s1.
bool SessionBindings::claims(const ChatSessionBinding& binding, const SupervisorInstance& instance)
{
    if (binding.activeRunID && instance.runID && *binding.activeRunID == *instance.runID)
        return true;
    return binding.claudeSessionID && instance.sessionID && *binding.claudeSessionID == *instance.sessionID;
}

// The caller passes a folder already in canonical form, since only the instance's path is
// converted here.
bool SessionBindings::inFolder(const SupervisorInstance& instance, const QString& canonicalFolder)
{
    return CanonicalPaths::canonicalPath(instance.projectPath) == canonicalFolder;
}

std::optional<SupervisorInstance> SessionBindings::engineInstance(const ChatSessionBinding& binding,
                                                                  const std::vector<SupervisorInstance>& instances)
{
    const QString folder = CanonicalPaths::canonicalPath(binding.projectPath);
    for (const SupervisorInstance& instance : instances) {
        // Both tests must hold: a matching session id in another folder is not this binding's
        // instance.
        if (inFolder(instance, folder) && claims(binding, instance))
            return instance;
    }
    return std::nullopt;
}

bool SessionBindings::ownedByOtherWork(const SupervisorInstance& instance, const std::optional<Chat>& asking,
                                       const World& world)
{
    // A task's worker is never a chat's to adopt: the user's chat text would land in its run.
    if (instance.runID && !instance.runID->isEmpty()) {
        const bool taskRun = std::any_of(world.tasks.begin(), world.tasks.end(), [&](const BacklogTask& task) {
            return task.boundRunID && *task.boundRunID == *instance.runID;
        });
        if (taskRun)
            return true;
    }
    const QString folder = CanonicalPaths::canonicalPath(instance.projectPath);
    for (const WorkCopy& copy : world.copies) {
        // Copies owned by a chat are passed over here; unclaimedInstance guards other chats'
        // instances by their session claims instead.
        if (!copy.isLive() || copy.owner.kind == WorkCopy::Owner::Kind::Chat)
            continue;
        if (CanonicalPaths::canonicalPath(copy.path) != folder)
            continue;
        // The asking chat may use a copy it names itself or one owned by its own automation run.
        // With no asking chat there is no such exception, and a matching copy blocks the instance.
        const bool askersOwn = asking
            && ((asking->workCopyID && *asking->workCopyID == copy.id)
                || (copy.owner.kind == WorkCopy::Owner::Kind::Run && asking->automationRunID
                    && *asking->automationRunID == copy.owner.id));
        if (!askersOwn)
            return true;
    }
    return false;
}

std::optional<SupervisorInstance> SessionBindings::unclaimedInstance(const QString& folder, const QUuid& chatID,
                                                                     const World& world)
{
    const QString canonical = CanonicalPaths::canonicalPath(folder);
    std::optional<Chat> asking;
    // A chat id not found in the world leaves this unset, and the instance is then judged without
    // any exception for the asker.
    for (const Chat& chat : world.chats) {
        if (chat.id == chatID) {
            asking = chat;
            break;
        }
    }
    for (const SupervisorInstance& instance : world.instances) {
        if (!inFolder(instance, canonical))
            continue;
        // The asker's own claim is ignored, so it can be given an instance it is already bound to.
        const bool claimed = std::any_of(world.chats.begin(), world.chats.end(), [&](const Chat& chat) {
            return chat.id != chatID && chat.session && claims(*chat.session, instance);
        });
        if (claimed || ownedByOtherWork(instance, asking, world))
            continue;
        return instance;
    }
    return std::nullopt;
}

std::optional<std::pair<Chat, SupervisorInstance>> SessionBindings::otherChatRun(const QString& folder,
                                                                                 const QUuid& chatID,
                                                                                 const World& world)
{
    const QString canonical = CanonicalPaths::canonicalPath(folder);
    // Only the first instance listed for the folder is examined. If that one is unclaimed and a
    // second belongs to another chat, the answer is still none.
    const auto first = std::find_if(world.instances.begin(), world.instances.end(),
                                    [&](const SupervisorInstance& instance) { return inFolder(instance, canonical); });
    if (first == world.instances.end())
        return std::nullopt;
    for (const Chat& chat : world.chats) {
        if (chat.id != chatID && chat.session && claims(*chat.session, *first))
            return std::make_pair(chat, *first);
    }
    return std::nullopt;
}

ChatSessionBinding SessionBindings::bindingForInstance(const Project& project, const SupervisorInstance& instance,
                                                       const std::optional<ChatSessionBinding>& earlier,
                                                       const QDateTime& now)
{
    ChatSessionBinding binding;
    binding.primaryProjectID = project.id;
    binding.projectPath = project.path;
    // An instance that reports no session id keeps the earlier one, so the conversation's session
    // is not forgotten.
    binding.claudeSessionID = instance.sessionID ? instance.sessionID : (earlier ? earlier->claudeSessionID : std::nullopt);
    binding.codexThreadID = earlier ? earlier->codexThreadID : std::nullopt;
    // Cleared even though the Codex thread is carried over.
    binding.codexContextDigest = std::nullopt;
    // Taken from the instance alone: an earlier run id kept here could make claims match a run
    // this binding has left.
    binding.activeRunID = instance.runID;
    binding.branch = instance.branch;
    // The instance's own start time comes first, then the earlier binding's, and the current time
    // only when neither exists.
    binding.startedAt = instance.startedAt ? *instance.startedAt : (earlier ? earlier->startedAt : now);
    if (earlier) {
        binding.outcomeAt = earlier->outcomeAt;
        binding.lastCompletedTurnKey = earlier->lastCompletedTurnKey;
        binding.lastReportedTurnKey = earlier->lastReportedTurnKey;
        binding.reportPaths = earlier->reportPaths;
        binding.movedFrom = earlier->movedFrom;
        binding.handoffEntryID = earlier->handoffEntryID;
    }
    // Answers from the earlier binding are not carried over.
    binding.screenAnswers = {};
    return binding;
}

} // namespace orvane
