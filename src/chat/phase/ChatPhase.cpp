#include "chat/phase/ChatPhase.h"

#include "chat/phase/CutAnswer.h"
#include "core/ChatModel.h"
#include "model/chat/ChatSessionBinding.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"

#include <QThread>

namespace orvane {

namespace {

bool phaseSameText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a && b && *a == *b;
}

} // namespace

ChatPhase::ChatPhase(ChatModel& model)
    : m_model(model)
{
}

DirectChatPhase ChatPhase::directChatPhase(const std::optional<QUuid>& chatID) const
{
    using K = DirectChatPhase::Kind;
    if (!chatID)
        return DirectChatPhase::of(K::New);
    if (const auto error = m_model.chatErrors().constFind(*chatID); error != m_model.chatErrors().constEnd())
        return DirectChatPhase::failed(*error);
    // Cut off in the middle of its answer, the message waits to be sent again: read from the
    // engine's run, so a restart reads it too.
    if (CutAnswer::waiting(m_model, *chatID))
        return DirectChatPhase::failed(CutAnswer::notice());
    const bool sending = m_model.sendingChatIDs().contains(*chatID);
    const auto chat = m_model.conversations().chat(*chatID);
    const auto instance = chat && chat->session ? engineInstance(*chat->session) : std::nullopt;
    using D = DirectChatPhase;
    const auto live = [&] {
        return D::fromInstance(*instance, chat->session->outcomeAt ? D::Outcome::Recorded : D::Outcome::Open,
                               revivalGivenUp(instance->slug) ? D::Revival::GivenUp : D::Revival::Trying, m_model.now());
    };
    if (sending) {
        // A message on its way into a session that is up: the session's own phase, not a
        // connection that is not being made; one that is not working yet (ready, stopped,
        // resumable) is about to work, and the chat stays busy meanwhile.
        if (!instance || !instance->watchdogAlive)
            return D::of(K::Starting);
        const D phase = live();
        return phase.isBusy() || phase.wantsAttention() ? phase : D::of(K::Working);
    }
    if (!chat || !chat->session)
        return D::of(K::New);
    const ChatSessionBinding& binding = *chat->session;
    if (!instance) {
        if (binding.outcomeAt)
            return D::of(K::Ready);
        return D::of(binding.claudeSessionID ? K::Resumable : K::New);
    }
    return live();
}

bool ChatPhase::isChatBusy(const std::optional<QUuid>& chatID) const
{
    if (!chatID)
        return false;
    if (m_model.codexTurns().contains(*chatID))
        return true;
    const auto chat = m_model.conversations().chat(*chatID);
    if (!chat || !chat->session)
        return false;
    const auto instance = engineInstance(*chat->session);
    return instance && instance->isBusy();
}

std::optional<SupervisorInstance> ChatPhase::engineInstance(const ChatSessionBinding& binding) const
{
    Q_ASSERT(QThread::currentThread() == m_model.modelObject().thread());
    const QString folder = CanonicalPaths::canonicalPath(binding.projectPath);
    for (const SupervisorInstance& instance : m_model.snapshot().instances) {
        if (CanonicalPaths::canonicalPath(instance.projectPath) != folder)
            continue;
        if (phaseSameText(binding.activeRunID, instance.runID) || phaseSameText(binding.claudeSessionID, instance.sessionID))
            return instance;
    }
    return std::nullopt;
}

std::optional<SupervisorInstance> ChatPhase::startingChatInstance(const std::optional<QUuid>& chatID) const
{
    if (!chatID)
        return std::nullopt;
    const auto folder = m_model.startingChats().constFind(*chatID);
    if (folder == m_model.startingChats().constEnd())
        return std::nullopt;
    const QString canonical = CanonicalPaths::canonicalPath(*folder);
    for (const SupervisorInstance& instance : m_model.snapshot().instances) {
        if (instance.screenWaitSince && instance.pendingQuestion
            && CanonicalPaths::canonicalPath(instance.projectPath) == canonical)
            return instance;
    }
    return std::nullopt;
}

int ChatPhase::chatEngineInstance(const std::optional<QUuid>& chatID) const
{
    if (!chatID)
        return 0;
    const auto chat = m_model.conversations().chat(*chatID);
    if (!chat || !chat->session)
        return 0;
    const auto instance = engineInstance(*chat->session);
    return instance ? instance->queuedMessageCount : 0;
}

void ChatPhase::syncSessionBinding(const SupervisorInstance& instance, const QDateTime& answeredAt)
{
    for (const Chat& chat : m_model.conversations().chats()) {
        if (!chat.session)
            continue;
        const auto bound = engineInstance(*chat.session);
        if (!bound || bound->slug != instance.slug)
            continue;
        m_model.conversations().updateSession(chat.id, [&answeredAt](ChatSessionBinding& binding) {
            binding.screenAnswers.push_back(answeredAt);
            const auto excess = static_cast<qsizetype>(binding.screenAnswers.size()) - kMaxScreenAnswers;
            if (excess > 0)
                binding.screenAnswers.erase(binding.screenAnswers.begin(), binding.screenAnswers.begin() + excess);
        });
    }
}

bool ChatPhase::revivalGivenUp(const QString& slug) const
{
    const auto attempt = m_model.revivals().constFind(slug);
    if (attempt == m_model.revivals().constEnd() || attempt->inFlight)
        return false;
    return attempt->refused || attempt->tries >= kMaxRevivalTries;
}

} // namespace orvane
