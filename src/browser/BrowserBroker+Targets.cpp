// Which run each target belongs to: the broker's own view of every tab, the target facts, and
// the sessions and discovery held until a target's owner is known.
#include "browser/BrowserBroker.h"

#include "browser/BrokerMessages.h"
#include "browser/BrokerRules.h"
#include "browser/ChromePipe.h"
#include "browser/WebSocketPeer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace orvane {

using namespace brokermessages;

// G. The broker's own view of every tab.
void BrowserBroker::observerAttached(const std::optional<QJsonObject>& reply)
{
    if (!reply)
        return;
    const std::optional<QString> session = stringMember(objectMember(*reply, "result"), "sessionId");
    if (!session)
        return;
    // Set before the commands are sent, because relayChromeEvent recognises the events they bring
    // by this session. Discovery feeds the target facts, while auto-attach brings the sessions.
    m_observer = *session;
    sendOwn(QStringLiteral("Target.setDiscoverTargets"), QJsonObject{{QStringLiteral("discover"), true}}, *session);
    // New tabs wait for the broker, which attaches to their pages before it lets them go; so do
    // shared workers, which no page's session sees start.
    sendOwn(QStringLiteral("Target.setAutoAttach"),
            QJsonObject{{QStringLiteral("autoAttach"), true},
                        {QStringLiteral("waitForDebuggerOnStart"), true},
                        {QStringLiteral("flatten"), true},
                        {QStringLiteral("filter"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("tab")}},
                                                              QJsonObject{{QStringLiteral("type"), QStringLiteral("shared_worker")}},
                                                              QJsonObject{{QStringLiteral("exclude"), true}}}}},
            *session);
}

void BrowserBroker::observerEvent(const QString& method, const QJsonObject& params)
{
    // Shared workers are guarded like children of the observer's session. They must not reach the
    // general attach branch below, which would record them as tabs in m_observerSessions.
    if (method == u"Target.attachedToTarget" &&
        objectMember(params, "targetInfo").value(QStringLiteral("type")).toString() == u"shared_worker") {
        if (m_observer)
            guardChild(*m_observer, params);
        return;
    }
    // A detached session that is a child guard is dropped with whatever hangs below it; any other
    // falls through to the tab handling further down.
    if (method == u"Target.detachedFromTarget") {
        if (const std::optional<QString> session = stringMember(params, "sessionId");
            session && m_childGuards.contains(*session)) {
            dropGuardSession(*session);
            return;
        }
    }
    if (method == u"Target.attachedToTarget") {
        const std::optional<QString> session = stringMember(params, "sessionId");
        const QJsonObject info = objectMember(params, "targetInfo");
        const std::optional<QString> tab = stringMember(info, "targetId");
        if (!session || !params.value(QStringLiteral("targetInfo")).isObject() || !tab)
            return;
        noteTargetInfo(info);
        // The session is recorded before auto-attach is switched on, because the page's attach
        // event arrives in it and is routed to observerTabEvent by this entry. The tab is resumed
        // last, when its page can no longer start unseen.
        m_observerSessions.insert(*session, *tab);
        // Its page waits in turn, until its guard stands (observerTabEvent).
        sendOwn(QStringLiteral("Target.setAutoAttach"),
                QJsonObject{{QStringLiteral("autoAttach"), true},
                            {QStringLiteral("waitForDebuggerOnStart"), true},
                            {QStringLiteral("flatten"), true},
                            {QStringLiteral("filter"),
                             QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("page")}},
                                        QJsonObject{{QStringLiteral("exclude"), true}}}}},
                *session);
        if (params.value(QStringLiteral("waitingForDebugger")).toBool())
            resumePaused(*session);
    } else if (method == u"Target.detachedFromTarget") {
        // The observer losing a tab's session is taken as the end of the tab, so forgetTarget
        // clears the tab and its page even if no targetDestroyed follows.
        if (const std::optional<QString> session = stringMember(params, "sessionId")) {
            const auto tab = m_observerSessions.find(*session);
            if (tab != m_observerSessions.end()) {
                const QString target = *tab;
                m_observerSessions.erase(tab);
                forgetTarget(target);
            }
        }
    } else if (method == u"Target.targetCreated" || method == u"Target.targetInfoChanged") {
        // A new type or opener can settle an undecided owner, so the held sessions and events are
        // tried again straight after the facts change.
        if (params.value(QStringLiteral("targetInfo")).isObject())
            noteTargetInfo(objectMember(params, "targetInfo"));
        releaseHeld(now());
    } else if (method == u"Target.targetDestroyed") {
        if (const std::optional<QString> target = stringMember(params, "targetId"))
            forgetTarget(*target);
    }
}

void BrowserBroker::observerTabEvent(const QString& tab, const QString& method, const QJsonObject& params)
{
    if (method == u"Target.detachedFromTarget") {
        if (const std::optional<QString> session = stringMember(params, "sessionId"))
            dropGuardSession(*session);
        return;
    }
    if (method != u"Target.attachedToTarget" || !params.value(QStringLiteral("targetInfo")).isObject())
        return;
    const QJsonObject info = objectMember(params, "targetInfo");
    const std::optional<QString> page = stringMember(info, "targetId");
    if (!page)
        return;
    noteTargetInfo(info);
    // Both directions are linked before ownership is looked at, since openerOwner, claimTarget and
    // settlePausedPage all step between a page and its tab through these maps.
    m_tabPage.insert(tab, *page);
    m_pageTab.insert(*page, tab);
    const std::optional<QString> session = stringMember(params, "sessionId");
    if (session) {
        m_pageGuards.insert(*page, *session);
        // Frames of other sites run in targets of their own, and workers make requests no
        // page's session sees: the page's interception reaches neither, so they wait for a
        // guard of their own.
        sendOwn(QStringLiteral("Target.setAutoAttach"), brokerChildAttach(true), *session);
    }
    // Whichever of the two was claimed first passes its owner to the other. A run's claim may have
    // named the tab before its page was known, or the page before its tab.
    if (m_owner.contains(*page))
        m_owner.insert(tab, m_owner.value(*page));
    else if (m_owner.contains(tab))
        m_owner.insert(*page, m_owner.value(tab));
    // Chrome holds the page of a new tab (a window opened by a page among them) for its tab's
    // sessions although it reports the page as not waiting; a page that already runs takes the
    // resume as nothing.
    const bool waiting = session.has_value();
    // The run is remembered now because takeKeptPage below may take the page away from it, and
    // settlePausedPage must still know whose rules the page is to be guarded by.
    if (waiting) {
        QString opener = m_owner.value(*page);
        if (opener.isEmpty())
            opener = openerOwner(*page).value_or(QString());
        m_pausedPages.insert(*page, Paused{now(), opener});
    }
    // A page opened by a run's page is that run's from the start, so it is guarded from the start.
    if (!m_owner.contains(*page)) {
        if (const std::optional<QString> token = openerOwner(*page))
            claimTarget(*page, *token);
    }
    // Opened at a kept address, it was nobody's when its address was first seen.
    if (const auto url = m_targetURLs.constFind(*page); url != m_targetURLs.constEnd())
        takeKeptPage(*page, *url);
    // A waiting page gets its guard first and is resumed afterwards by settlePausedPage. Without a
    // session there is nothing to resume, so guardPage is called directly.
    if (waiting)
        settlePausedPage(*page, now());
    else
        guardPage(*page);
    releaseHeld(now());
}

void BrowserBroker::dropGuardSession(const QString& session)
{
    for (auto it = m_pageGuards.begin(); it != m_pageGuards.end(); ++it) {
        if (it.value() == session) {
            m_pausedPages.remove(it.key());
            m_pageGuards.erase(it);
            break;
        }
    }
    m_childGuards.remove(session);
    m_guardedChildren.remove(session);
    // The children are collected first because the recursion erases from the map being walked.
    // Each call removes its own session before descending, so the recursion ends even if parent
    // links formed a loop.
    QStringList children;
    for (auto it = m_childGuards.constBegin(); it != m_childGuards.constEnd(); ++it) {
        if (it->parent == session)
            children.append(it.key());
    }
    for (const QString& child : children)
        dropGuardSession(child);
}

// Climbs from any guard session to the page it hangs below: for a worker started in a frame, from
// the worker to the frame, then to the page's session, whose owner is the answer. If the page has
// no owner its tab's is used, and a chain that ends at no page gives an empty token.
QString BrowserBroker::guardedRun(const QString& session) const
{
    QString at = session;
    // Frames and workers hang below a page's session, at most a few deep.
    for (int depth = 0; depth < 64; ++depth) {
        if (const auto parent = m_childGuards.constFind(at); parent != m_childGuards.constEnd()) {
            at = parent->parent;
            continue;
        }
        for (auto it = m_pageGuards.constBegin(); it != m_pageGuards.constEnd(); ++it) {
            if (it.value() != at)
                continue;
            const QString token = m_owner.value(it.key());
            return token.isEmpty() ? m_owner.value(m_pageTab.value(it.key())) : token;
        }
        return {};
    }
    return {};
}

void BrowserBroker::resumePaused(const QString& session)
{
    sendOwn(QStringLiteral("Runtime.runIfWaitingForDebugger"), {}, session);
}

bool BrowserBroker::guardPendingFor(const QString& token) const
{
    return std::any_of(m_guardPending.constBegin(), m_guardPending.constEnd(),
                       [&](const GuardPending& pending) { return pending.token == token; });
}

// The pending entry may be filed under either id: claimTarget uses the tab's when the page is not
// yet known. If tab T was claimed before page P appeared, settling P finds the entry through
// m_pageTab. Entries are erased before anything is replayed, so guardPendingFor sees the finished
// state.
void BrowserBroker::guardSettled(const QString& page)
{
    QSet<QString> tokens;
    for (const QString& key : {page, m_pageTab.value(page), m_tabPage.value(page)}) {
        if (const auto found = m_guardPending.find(key); !key.isEmpty() && found != m_guardPending.end()) {
            tokens.insert(found->token);
            m_guardPending.erase(found);
        }
    }
    // A run's queue is replayed once its last pending guard is gone: with two pages pending, the
    // first to settle releases nothing and the second releases all.
    for (const QString& token : tokens) {
        if (!guardPendingFor(token))
            replayWaiting(token);
    }
}

void BrowserBroker::replayWaiting(const QString& token)
{
    const auto found = m_clients.find(token);
    if (found == m_clients.end() || !found->browserSession || !found->peer || found->waiting.empty())
        return;
    // The queue is moved out and the peer held by its own pointer before the loop, because
    // receiveFromRun may queue messages again or change m_clients, and the iterator is not to be
    // relied on from there.
    const std::vector<QByteArray> waiting = std::move(found->waiting);
    found->waiting.clear();
    const std::shared_ptr<WebSocketPeer> peer = found->peer;
    for (const QByteArray& message : waiting)
        receiveFromRun(message, token, peer);
}

void BrowserBroker::settlePausedPage(const QString& page, const QDateTime& time)
{
    const auto found = m_pausedPages.find(page);
    if (found == m_pausedPages.end())
        return;
    const auto session = m_pageGuards.constFind(page);
    if (session == m_pageGuards.constEnd()) {
        m_pausedPages.erase(found);
        return;
    }
    QString token = m_owner.value(page);
    if (token.isEmpty())
        token = m_owner.value(m_pageTab.value(page));
    // A page taken from its run for its kept address is still kept from that run.
    if (token.isEmpty())
        token = found->token;
    // A tab a run is making is the run's once the reply comes.
    if (token.isEmpty() && m_creating > 0 && double(found->since.msecsTo(time)) / 1000.0 <= m_timing.claimWait)
        return;
    // Removed before the guard is requested, so that another call while the answer is outstanding
    // finds nothing and neither sends a second guard nor resumes the page early.
    m_pausedPages.erase(found);
    const QString guard = *session;
    // A tab whose making outlasted the wait may still become a run's that works without the
    // user, and then nothing would guard it: while such a run is connected it starts guarded.
    bool unclaimedGuarded = false;
    if (token.isEmpty() && m_creating > 0) {
        for (auto client = m_clients.constBegin(); client != m_clients.constEnd() && !unclaimedGuarded; ++client)
            unclaimedGuarded = worksWithoutUser(client.key());
    }
    // With nothing blocked, or with no run that works without the user concerned, the page needs
    // no guard and is let go at once. It still counts as settled, which frees commands waiting on
    // it.
    if (m_blocked.isEmpty() || (!unclaimedGuarded && (token.isEmpty() || !worksWithoutUser(token)))) {
        resumePaused(guard);
        guardSettled(page);
        return;
    }
    // The answer comes later, when the broker may already be destroyed; the guarded pointer then
    // reads as null and the callback does nothing.
    const QPointer<BrowserBroker> self(this);
    sendGuard(guard, [self, page, guard, token](bool taken) {
        if (!self)
            return;
        if (taken) {
            self->resumePaused(guard);
            self->guardSettled(page);
            return;
        }
        // Let go unguarded, it would load what the run opened it at: it closes instead.
        self->unguard(page, token);
        self->sendOwn(QStringLiteral("Target.closeTarget"),
                      QJsonObject{{QStringLiteral("targetId"), self->m_pageTab.value(page, page)}});
        self->guardSettled(page);
    });
}

// H. Target facts.
void BrowserBroker::noteTargetInfo(const QJsonObject& info)
{
    // Only members that are present overwrite what is known, so an opener learnt from one event
    // survives a later one that omits it. The address is stored before the sign-in and kept-page
    // checks are run on it.
    const std::optional<QString> target = stringMember(info, "targetId");
    if (!target)
        return;
    if (const std::optional<QString> type = stringMember(info, "type"))
        m_targetTypes.insert(*target, *type);
    if (const std::optional<QString> opener = stringMember(info, "openerId"))
        m_openers.insert(*target, *opener);
    if (const std::optional<QString> url = stringMember(info, "url")) {
        m_targetURLs.insert(*target, *url);
        noticeSignInPage(*target, *url);
        takeKeptPage(*target, *url);
    }
}

void BrowserBroker::forgetTarget(const QString& target)
{
    // The target may be a tab or a page. Forgetting a tab also clears its page's owner and
    // address, while forgetting a page merely unlinks the tab, which keeps its own owner.
    if (const auto page = m_tabPage.find(target); page != m_tabPage.end()) {
        const QString pageID = *page;
        m_tabPage.erase(page);
        m_pageTab.remove(pageID);
        m_owner.remove(pageID);
        m_targetURLs.remove(pageID);
    }
    if (const auto tab = m_pageTab.find(target); tab != m_pageTab.end()) {
        const QString tabID = *tab;
        m_pageTab.erase(tab);
        m_tabPage.remove(tabID);
    }
    m_owner.remove(target);
    m_targetURLs.remove(target);
    m_targetTypes.remove(target);
    m_openers.remove(target);
    m_hiddenTabs.remove(target);
    m_heldDiscovery.remove(target);
    // A guard still pending for a vanished target would hold back its run's queued commands, so it
    // is settled here.
    guardSettled(target);
}

void BrowserBroker::forgetSession(const QString& session)
{
    m_sessionOwner.remove(session);
    m_sessionTarget.remove(session);
    m_sessionParent.remove(session);
    // Sessions nested below this one end with it. They are gathered before the recursion, which
    // removes entries from the map being searched.
    QStringList children;
    for (auto it = m_sessionParent.constBegin(); it != m_sessionParent.constEnd(); ++it) {
        if (it.value() == session)
            children.append(it.key());
    }
    for (const QString& child : children)
        forgetSession(child);
}

// The opener may be claimed under its own id or through the tab it sits in, so both are tried.
// Nothing is recorded here; claiming is left to the callers.
std::optional<QString> BrowserBroker::openerOwner(const QString& target) const
{
    const auto opener = m_openers.constFind(target);
    if (opener == m_openers.constEnd())
        return std::nullopt;
    if (const auto owner = m_owner.constFind(*opener); owner != m_owner.constEnd())
        return *owner;
    if (const auto tab = m_pageTab.constFind(*opener); tab != m_pageTab.constEnd()) {
        if (const auto owner = m_owner.constFind(*tab); owner != m_owner.constEnd())
            return *owner;
    }
    return std::nullopt;
}

// Not a plain lookup: an owner found through the page or its opener is recorded on the way, and a
// claim can set a guard and send commands.
BrowserBroker::Resolved BrowserBroker::resolveOwner(const QString& target)
{
    if (const auto owner = m_owner.constFind(target); owner != m_owner.constEnd())
        return {Owner::Run, *owner};
    // While a creation is unanswered, an unowned page may turn out to be its result, so it is
    // undecided. With m_creating at 0 no such reply is due and the page is nobody's.
    const Resolved undecidedOrNobody = m_creating < 1 ? Resolved{Owner::Nobody, {}} : Resolved{Owner::Undecided, {}};
    if (const auto page = m_tabPage.constFind(target); page != m_tabPage.constEnd()) {
        const QString pageID = *page;
        if (const auto owner = m_owner.constFind(pageID); owner != m_owner.constEnd()) {
            const QString token = *owner;
            m_owner.insert(target, token);
            return {Owner::Run, token};
        }
        if (const std::optional<QString> token = openerOwner(pageID)) {
            claimTarget(target, *token);
            return {Owner::Run, *token};
        }
        return undecidedOrNobody;
    }
    if (const auto tab = m_pageTab.constFind(target); tab != m_pageTab.constEnd()) {
        if (const auto owner = m_owner.constFind(*tab); owner != m_owner.constEnd())
            return {Owner::Run, *owner};
    }
    const auto type = m_targetTypes.constFind(target);
    if (type == m_targetTypes.constEnd())
        return {Owner::Nobody, {}};
    // A tab without a linked page is undecided even when nothing is being created, because its
    // page may yet bring an owner through its opener.
    if (*type == u"tab")
        return {Owner::Undecided, {}};
    if (*type == u"page") {
        if (const std::optional<QString> token = openerOwner(target)) {
            claimTarget(target, *token);
            return {Owner::Run, *token};
        }
        return undecidedOrNobody;
    }
    return {Owner::Nobody, {}};
}

void BrowserBroker::claimTarget(const QString& target, const QString& token)
{
    // Owner entries are written for both the tab and the page, whichever was named, so later
    // lookups by either id agree.
    m_owner.insert(target, token);
    if (const auto tab = m_pageTab.constFind(target); tab != m_pageTab.constEnd())
        m_owner.insert(*tab, token);
    if (const auto page = m_tabPage.constFind(target); page != m_tabPage.constEnd())
        m_owner.insert(*page, token);
    const QString page = m_tabPage.value(target, target);
    // Entered before guardPage is called, so that guardSettled finds the entry whenever the guard
    // is done.
    if (worksWithoutUser(token) && !m_blocked.isEmpty())
        m_guardPending.insert(page, GuardPending{token, now()});
    guardPage(page);
    // What the page holds already is the run's now too.
    guardChildren(false);
    const auto client = m_clients.constFind(token);
    if (client == m_clients.constEnd() || !client->browserSession)
        return;
    const QString browserSession = *client->browserSession;
    const QString tab = m_pageTab.value(target, target);
    // A run that already has a session on the tab, or one still held, needs no second attach.
    // Otherwise a tab hidden when its wait ran out is attached again through the run's browser
    // session, and runRootEvent then finds it owned and delivers it.
    for (auto it = m_sessionTarget.constBegin(); it != m_sessionTarget.constEnd(); ++it) {
        if (it.value() == tab && m_sessionOwner.value(it.key()) == token)
            return;
    }
    for (const Held& held : m_held) {
        if (held.target == tab && held.token == token)
            return;
    }
    if (m_targetTypes.value(tab) == u"tab" && m_hiddenTabs.remove(tab)) {
        sendOwn(QStringLiteral("Target.attachToTarget"),
                QJsonObject{{QStringLiteral("targetId"), tab}, {QStringLiteral("flatten"), true}}, browserSession);
    }
}

// I. Held sessions and held discovery.
void BrowserBroker::releaseHeld(const QDateTime& time)
{
    // These loops walk a copy of the keys because their bodies remove entries; the lookups inside
    // skip what an earlier round has already taken out.
    for (const QString& page : m_pausedPages.keys())
        settlePausedPage(page, time);
    // A guard that never came leaves the page unguarded: the run loses it rather than drive it.
    for (const QString& page : m_guardPending.keys()) {
        const auto found = m_guardPending.constFind(page);
        if (found == m_guardPending.constEnd() ||
            double(found->since.msecsTo(time)) / 1000.0 <= m_timing.claimWait)
            continue;
        const QString token = found->token;
        // Read before unguard runs. A page that no longer belongs to the run that was waiting for
        // it is unguarded and settled but not closed.
        const bool owned = m_owner.value(page) == token;
        unguard(page, token);
        if (owned)
            sendOwn(QStringLiteral("Target.closeTarget"),
                    QJsonObject{{QStringLiteral("targetId"), m_pageTab.value(page, page)}});
        guardSettled(page);
    }
    for (const QString& session : m_held.keys()) {
        const auto found = m_held.constFind(session);
        if (found == m_held.constEnd())
            continue;
        const Held held = *found;
        const Resolved owner = resolveOwner(held.target);
        if (owner.kind == Owner::Undecided) {
            if (double(held.since.msecsTo(time)) / 1000.0 > m_timing.claimWait) {
                m_held.remove(session);
                hideSession(session, true, held.token, held.target);
            }
            continue;
        }
        // The session must leave m_held before it counts as owned, since relayChromeEvent checks
        // the held sessions first and would go on queueing its events.
        m_held.remove(session);
        if (owner.kind == Owner::Run && owner.token == held.token) {
            m_sessionOwner.insert(session, held.token);
            m_sessionTarget.insert(session, held.target);
            if (subjectToKeptRules(m_targetTypes.value(held.target)) && worksWithoutUser(held.token))
                applyKeptSiteRules(session, held.token);
            for (const QJsonObject& message : held.messages)
                deliverTo(held.token, message);
            continue;
        }
        const auto client = m_clients.constFind(held.token);
        if (client != m_clients.constEnd() && client->browserSession) {
            const QString browserSession = *client->browserSession;
            m_hidden.insert(session);
            sendOwn(QStringLiteral("Runtime.runIfWaitingForDebugger"), {}, session);
            sendOwn(QStringLiteral("Target.detachFromTarget"), QJsonObject{{QStringLiteral("sessionId"), session}},
                    browserSession);
        }
    }
    for (const QString& target : m_heldDiscovery.keys()) {
        const Resolved owner = resolveOwner(target);
        if (owner.kind == Owner::Undecided)
            continue;
        // Taking the entry also discards events for a target that proved to be nobody's. If runs A
        // and B both queued events and A is the owner, A gets its own in order and B's are
        // dropped.
        const auto events = m_heldDiscovery.take(target);
        if (owner.kind != Owner::Run)
            continue;
        for (const auto& [token, event] : events) {
            if (token == owner.token)
                deliverTo(token, event);
        }
    }
}

void BrowserBroker::hideSession(const QString& session, bool resume, const QString& token, const QString& target)
{
    const auto client = m_clients.constFind(token);
    if (client == m_clients.constEnd() || !client->browserSession)
        return;
    const QString browserSession = *client->browserSession;
    m_hidden.insert(session);
    // Remembering the tab lets claimTarget attach the run again if the tab proves to be its own
    // after the wait is over.
    if (m_targetTypes.value(target) == u"tab")
        m_hiddenTabs.insert(target);
    if (resume)
        sendOwn(QStringLiteral("Runtime.runIfWaitingForDebugger"), {}, session);
    sendOwn(QStringLiteral("Target.detachFromTarget"), QJsonObject{{QStringLiteral("sessionId"), session}}, browserSession);
}

} // namespace orvane
