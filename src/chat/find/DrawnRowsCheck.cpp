#include "chat/find/DrawnRowsCheck.h"

#include "chat/find/ConversationScrollHost.h"
#include "chat/find/ViewScheduler.h"
#include "model/common/Log.h"

#include <algorithm>

namespace orvane {

DrawnRowsCheck::DrawnRowsCheck(BuiltRows& rows, ConversationScrollHost& host, ViewScheduler& scheduler, QObject* context)
    : m_rows(rows)
    , m_host(host)
    , m_scheduler(scheduler)
    , m_context(context)
{
}

void DrawnRowsCheck::schedule()
{
    if (m_rows.checkPending)
        return;
    const std::optional<QUuid> chat = m_host.shownChatID();
    if (!chat)
        return;
    m_rows.drawnToken += 1;
    m_rows.checkPending = true;
    const Check check{m_rows.drawnToken, *chat, m_epoch};
    m_scheduler.after(kFirstWait, m_context, [this, check] { wake(check); });
}

void DrawnRowsCheck::reset()
{
    m_epoch += 1;
    m_rows.reset();
}

bool DrawnRowsCheck::live(const Check& check) const
{
    return check.epoch == m_epoch;
}

bool DrawnRowsCheck::sameChat(const Check& check) const
{
    return m_host.shownChatID() == check.chatID;
}

bool DrawnRowsCheck::blank(const Check& check) const
{
    if (!live(check) || !sameChat(check))
        return false;
    const std::vector<QUuid> ids = m_host.entryIDs();
    return !ids.empty() && !m_rows.anyBuilt(ids);
}

void DrawnRowsCheck::prune(const QDateTime& now)
{
    const qint64 window = kWindow.count();
    m_rows.rebuilds.removeIf([&](const QDateTime& at) { return at.msecsTo(now) >= window; });
}

void DrawnRowsCheck::wake(Check check)
{
    if (!blank(check))
        return finish(check);
    const QDateTime now = m_scheduler.now();
    prune(now);
    if (m_rows.rebuilds.size() < kRebuildsPerWindow)
        return rebuild(check);
    const qint64 age = m_rows.earliestRebuild()->msecsTo(now);
    const auto wait = std::max(kWindowWait - std::chrono::milliseconds(age), kFirstWait);
    m_scheduler.after(wait, m_context, [this, check] {
        if (!blank(check))
            return finish(check);
        prune(m_scheduler.now());
        rebuild(check);
    });
}

void DrawnRowsCheck::rebuild(Check check)
{
    m_rows.rebuilds.append(m_scheduler.now());
    std::vector<QUuid> seen;
    for (const QUuid& id : m_host.entryIDs()) {
        if (m_rows.lastSeen.contains(id))
            seen.push_back(id);
    }
    const TailFollow& follow = m_host.follow();
    const FindPlace* active = m_host.findSession().activePlace();
    Return place = Return::End;
    std::optional<FindPlace> findPlace;
    std::optional<QUuid> seenRow;
    if (follow.pinned && active) {
        place = Return::Find;
        findPlace = *active;
    } else if (follow.following) {
        place = Return::End;
    } else if (!seen.empty()) {
        place = Return::Seen;
        seenRow = seen[seen.size() / 2];
    }
    m_host.rebuildRows();
    m_scheduler.after(kReturnWait, m_context,
                      [this, check, place, findPlace, seenRow] { returnTo(check, place, findPlace, seenRow); });
}

void DrawnRowsCheck::returnTo(Check check, Return place, const std::optional<FindPlace>& findPlace,
                              const std::optional<QUuid>& seen)
{
    if (!live(check) || !sameChat(check) || m_host.scrollingByHand())
        return finish(check);
    const char* label = "the end";
    switch (place) {
    case Return::Find:
        m_host.scrollToFindPlace(*findPlace);
        label = "the Find result";
        break;
    case Return::Seen:
        m_host.scrollRowToCentre(*seen);
        label = "the messages last on screen";
        break;
    case Return::End:
        m_host.scrollToBottom();
        break;
    }
    qCInfo(lcThread).noquote() << QString::asprintf(
        "thread had no message built in view (content %f pt, at %f); built it afresh at %s", m_rows.height,
        m_rows.offset, label);
    finish(check);
}

void DrawnRowsCheck::finish(const Check& check)
{
    if (m_rows.drawnToken == check.token && live(check))
        m_rows.checkPending = false;
}

} // namespace orvane
