/*
 * Answers what RepairCare and the resend watch ask about a chat by reading the model, the holds
 * and the delivery state afresh on each call, so no copy kept here can go stale. Actions such as a
 * resend, a toast or opening a chat go straight on to the part of the chat area that does them.
 * Only two things are set from outside after construction, the agent start and the incident
 * filing, and both may be unset.
 */
#include "chat/repair/ChatAreaRepairs.h"

#include "chat/ChatOpening.h"
#include "chat/ChatState.h"
#include "chat/folders/ChatFolders.h"
#include "chat/resend/ChatResend.h"
#include "chat/gates/ChatHolds.h"
#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "model/common/Log.h"
#include "persistence/ConversationStore.h"
#include "persistence/Persistence.h"
#include "persistence/ProductsStore.h"

namespace orvane {

// The four references are only stored, so what they name must outlive this object. `m_care` is
// built from `*this` and is declared last, so the references are already bound by then.
ChatAreaRepairs::ChatAreaRepairs(ChatModel& model, ChatHolds& holds, ChatState& state, ChatResend& resend,
                                 QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_holds(holds)
    , m_state(state)
    , m_resend(resend)
{
}

QString ChatAreaRepairs::stateDir() const
{
    return Persistence::stateFolder();
}

// Goes from the chat to its product and on to the chat's folder; a gap at any step gives none.
// `startRepair` then returns before it changes anything, and the offer stays as it was.
std::optional<RepairProject> ChatAreaRepairs::project(const QUuid& chatID) const
{
    const std::optional<Chat> chat = m_model.conversations().chat(chatID);
    if (!chat)
        return std::nullopt;
    const std::optional<Product> product = m_model.products().product(chat->productID);
    if (!product)
        return std::nullopt;
    const std::optional<Project> folder = ChatFolders::resolveChatFolder(m_model, *product, chatID);
    if (!folder)
        return std::nullopt;
    return RepairProject{folder->path, folder->name};
}

std::shared_ptr<ProcessTreeStop> ChatAreaRepairs::startAgent(const ChatRepair& repair, const QString& folder)
{
    // A null result tells `startRepair` that nothing runs, so it leaves the repair in its present
    // phase.
    return m_agent ? m_agent(repair, folder) : nullptr;
}

void ChatAreaRepairs::resend(const QUuid& entryID)
{
    m_resend.resendChatEntry(entryID);
}

void ChatAreaRepairs::postToast(ToastMessage toast)
{
    m_model.postToast(std::move(toast));
}

void ChatAreaRepairs::dismissToasts(const QString& key)
{
    m_model.dismissToasts(key);
}

QDateTime ChatAreaRepairs::now() const
{
    return QDateTime::currentDateTimeUtc();
}

RepairSettings ChatAreaRepairs::settings() const
{
    return {m_model.settings().autoRepair, m_model.settings().shareErrorReports};
}

// Walks from the end of the list, so of several failed user messages the last one counts: with
// failed A, failed B and a delivered C it returns B. Whether that message met the Codex limit goes
// along as a plain yes or no.
std::optional<FailedMessage> ChatAreaRepairs::lastFailedUserEntry(const QUuid& chatID) const
{
    const ConversationStore::Entries entries = m_model.conversations().entriesInChat(chatID);
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (it->kind == ConversationEntry::Kind::User && it->delivery == ConversationEntry::Delivery::Failed)
            return FailedMessage{it->id, it->codexWall.has_value()};
    }
    return std::nullopt;
}

bool ChatAreaRepairs::hasChatError(const QUuid& chatID) const
{
    return m_model.chatErrors().contains(chatID);
}

// One hold out of these sets is enough. `RepairCare` asks when its pause is over, and a held chat
// keeps its offer without an automatic start.
bool ChatAreaRepairs::chatIsHeld(const QUuid& chatID) const
{
    // A start gate only: the failure itself, which also holds a resend back, is what a repair is for.
    const ChatHolds& h = m_holds;
    return h.dirtyTreeBlocked().contains(chatID) || h.mcpBlocked().contains(chatID)
           || h.heavyFilesBlocked().contains(chatID) || h.trustBlocked().contains(chatID)
           || h.setupBlocked().contains(chatID) || h.toolBlocked().contains(chatID)
           || h.gitConsentBlocked().contains(chatID) || h.handoffBlocked().contains(chatID)
           || h.signInBlocked().contains(chatID);
}

void ChatAreaRepairs::fileIncident(const RepairIncident& incident)
{
    if (m_filing) {
        m_filing(incident);
        return;
    }
    // Only the outcome: the error text stays on this machine until it has been scrubbed.
    qCInfo(lcLifecycle) << "repair incident" << incident.code << incident.outcome << incident.agent;
}

void ChatAreaRepairs::openChat(const QUuid& chatID)
{
    ChatOpening::openChat(m_model, chatID);
}

void ChatAreaRepairs::openReadiness()
{
    m_model.navigation().navigate(Route::of(Route::Kind::Preflight));
}

bool ChatAreaRepairs::isSending(const QUuid& chatID) const
{
    return m_model.sendingChatIDs().contains(chatID);
}

std::optional<QString> ChatAreaRepairs::chatError(const QUuid& chatID) const
{
    const auto it = m_model.chatErrors().constFind(chatID);
    return it == m_model.chatErrors().cend() ? std::nullopt : std::optional<QString>(*it);
}

bool ChatAreaRepairs::isConfirmed(const QUuid& entryID) const
{
    return m_state.confirmedDeliveries().contains(entryID);
}

void ChatAreaRepairs::forgetConfirmation(const QUuid& entryID)
{
    // The watch sends again only an unconfirmed message, so there is nothing to forget.
    (void)entryID;
}

// The entry's own state is wrapped as the inner value, so an entry that is gone (outer none) stays
// distinct from an entry that has no delivery state (inner none).
std::optional<std::optional<ConversationEntry::Delivery>> ChatAreaRepairs::delivery(const QUuid& entryID) const
{
    const std::optional<ConversationEntry> entry = m_model.conversations().entry(entryID);
    if (!entry)
        return std::nullopt;
    return entry->delivery;
}

} // namespace orvane
