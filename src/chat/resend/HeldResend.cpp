#include "chat/resend/HeldResend.h"

#include "chat/gates/ChatHolds.h"
#include "chat/resend/ChatResend.h"
#include "core/ChatModel.h"
#include "persistence/ConversationStore.h"

#include <QTimer>

#include <algorithm>
#include <deque>
#include <optional>

namespace orvane {

struct HeldResend::Run {
    QUuid chatID;
    std::deque<QUuid> rest;
    // The message this run sent last; it stands for the hold when the chat is held again.
    std::optional<QUuid> lastSent;
};

HeldResend::HeldResend(ChatModel& model, ChatHolds& holds, ChatResend& resend, Sleep sleep, QObject* parent)
    : QObject(parent)
    , m_model(&model)
    , m_holds(holds)
    , m_resend(resend)
    , m_sleep(std::move(sleep))
{
    if (!m_sleep) {
        m_sleep = [](std::chrono::milliseconds wait, QObject* context, std::function<void()> done) {
            QTimer::singleShot(wait, context, std::move(done));
        };
    }
    connect(&m_resend, &ChatResend::entryResent, this, &HeldResend::followUp);
}

bool HeldResend::chatIsHeld(const ChatModel& model, const ChatHolds& holds, const QUuid& chatID)
{
    return model.chatErrors().contains(chatID) || holds.dirtyTreeBlocked().contains(chatID)
           || holds.mcpBlocked().contains(chatID) || holds.heavyFilesBlocked().contains(chatID)
           || holds.trustBlocked().contains(chatID) || holds.setupBlocked().contains(chatID)
           || holds.toolBlocked().contains(chatID) || holds.gitConsentBlocked().contains(chatID)
           || holds.handoffBlocked().contains(chatID) || holds.signInBlocked().contains(chatID);
}

QList<QUuid> HeldResend::waitingBehind(const QUuid& chatID, const QUuid& entryID) const
{
    const auto it = m_behind.constFind(chatID);
    return it != m_behind.constEnd() && it->anchor == entryID ? it->rest : QList<QUuid>{};
}

void HeldResend::resendHeldEntries(const QList<QUuid>& entryIDs, const QUuid& chatID)
{
    if (entryIDs.isEmpty() || !m_model)
        return;
    auto run = std::make_shared<Run>();
    run->chatID = chatID;
    for (const QUuid& id : entryIDs) {
        if (std::find(run->rest.cbegin(), run->rest.cend(), id) == run->rest.cend())
            run->rest.push_back(id);
    }
    // Messages that waited behind one of these go right after it, in this one run.
    if (const auto it = m_behind.constFind(chatID); it != m_behind.constEnd()) {
        const auto anchor = std::find(run->rest.begin(), run->rest.end(), it->anchor);
        if (anchor != run->rest.end()) {
            auto at = std::next(anchor);
            for (const QUuid& id : it->rest) {
                if (std::find(run->rest.cbegin(), run->rest.cend(), id) == run->rest.cend())
                    at = std::next(run->rest.insert(at, id));
            }
            m_behind.remove(chatID);
        }
    }
    // A delivery in flight goes first: sending now would only queue behind it, blind to the
    // hold it may end in.
    if (!m_model->sendingChatIDs().contains(chatID)) {
        run->lastSent = run->rest.front();
        run->rest.pop_front();
        resendOne(*run->lastSent);
    }
    if (!run->rest.empty())
        step(run);
}

void HeldResend::step(const std::shared_ptr<Run>& run)
{
    if (!m_model)
        return;
    ChatModel& model = *m_model;
    if (model.sendingChatIDs().contains(run->chatID)) {
        m_sleep(kPollWait, this, [self = QPointer(this), run] {
            if (self)
                self->step(run);
        });
        return;
    }
    const bool lastFailed = run->lastSent && [&] {
        const auto entry = model.conversations().entry(*run->lastSent);
        return entry && entry->delivery == ConversationEntry::Delivery::Failed;
    }();
    if (lastFailed || chatIsHeld(model, m_holds, run->chatID)) {
        stopHeld(*run);
        return;
    }
    run->lastSent = run->rest.front();
    run->rest.pop_front();
    resendOne(*run->lastSent);
    if (!run->rest.empty())
        step(run);
}

void HeldResend::stopHeld(const Run& run)
{
    ChatModel& model = *m_model;
    const QList<QUuid> rest(run.rest.cbegin(), run.rest.cend());
    if (std::optional<DirtyTreeBlock> block = m_holds.dirtyTreeBlocked(run.chatID)) {
        for (const QUuid& id : rest) {
            if (id != block->entryID && !block->waiting.contains(id))
                block->waiting.append(id);
        }
        m_holds.setDirtyTreeBlocked(run.chatID, *std::move(block));
        return;
    }
    // The message the chat is held on: the one this run sent last when it failed, else the
    // one a block names.
    std::optional<QUuid> anchor;
    if (run.lastSent) {
        const auto entry = model.conversations().entry(*run.lastSent);
        if (entry && entry->delivery == ConversationEntry::Delivery::Failed)
            anchor = run.lastSent;
    }
    if (!anchor) {
        if (const auto mcp = m_holds.mcpBlocked(run.chatID))
            anchor = mcp->entryID;
        else if (const auto heavy = m_holds.heavyFilesBlocked(run.chatID))
            anchor = heavy->entryID;
        else if (const auto signIn = m_holds.signInBlocked(run.chatID))
            anchor = signIn->askedEntryID;
    }
    if (!anchor)
        return;
    Behind behind{*anchor, {}};
    if (const auto it = m_behind.constFind(run.chatID); it != m_behind.constEnd() && it->anchor == *anchor)
        behind.rest = it->rest;
    for (const QUuid& id : rest) {
        if (id != *anchor && !behind.rest.contains(id))
            behind.rest.append(id);
    }
    m_behind.insert(run.chatID, behind);
}

void HeldResend::resendOne(const QUuid& entryID)
{
    m_resend.resendChatEntry(entryID);
}

void HeldResend::followUp(const QUuid& chatID, const QUuid& entryID)
{
    const auto it = m_behind.constFind(chatID);
    if (it == m_behind.constEnd() || it->anchor != entryID)
        return;
    const QList<QUuid> rest = it->rest;
    m_behind.remove(chatID);
    auto run = std::make_shared<Run>();
    run->chatID = chatID;
    run->lastSent = entryID;
    run->rest.assign(rest.cbegin(), rest.cend());
    if (!run->rest.empty())
        step(run);
}

} // namespace orvane
