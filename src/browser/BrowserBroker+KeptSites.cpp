// Kept hosts kept from runs working without the user, Google's sign-in page and the hidden
// visit.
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

bool BrowserBroker::subjectToKeptRules(const QString& type)
{
    // Frames of another site run in targets of their own; they reach kept hosts as a page does.
    return type == u"page" || type == u"iframe";
}

bool BrowserBroker::worksWithoutUser(const QString& token) const
{
    const auto client = m_clients.constFind(token);
    return client != m_clients.constEnd() && client->run.unattended;
}

// M. Kept sites and runs working without the user.
void BrowserBroker::applyKeptSiteRules(const QString& session, const QString& token)
{
    const QPointer<BrowserBroker> self(this);
    const bool enforcing = !m_blocked.isEmpty();
    // Rules Chrome did not take leave the kept hosts open in that page: the run loses the page
    // rather than reach them.
    sendOwn(QStringLiteral("Network.emulateNetworkConditionsByRule"), BrokerRules::keptSiteRules(m_blocked), session,
            [self, session, token, enforcing](const std::optional<QJsonObject>& reply) {
                if (!self || !enforcing || (reply && !reply->contains(QStringLiteral("error"))))
                    return;
                if (self->m_sessionOwner.value(session) != token || !self->worksWithoutUser(token) ||
                    self->m_blocked.isEmpty())
                    return;
                self->takeSession(session);
            });
}

// The same rules from the broker's own session on the page: a run cannot lift those from its
// sessions, and they hold for a page of the run (a popup) that the run never attached to. The
// network rules stop only navigations, so the page's other requests to kept hosts are stopped
// there too, each looked at as it goes.
void BrowserBroker::guardPage(const QString& page, Lifting lifting)
{
    if (m_pausedPages.contains(page)) {
        settlePausedPage(page, now());
        return;
    }
    const auto session = m_pageGuards.constFind(page);
    if (session == m_pageGuards.constEnd() || (m_blocked.isEmpty() && lifting == Lifting::No))
        return;
    const QString token = m_owner.value(page);
    if (token.isEmpty() || !worksWithoutUser(token)) {
        guardSettled(page);
        return;
    }
    if (m_blocked.isEmpty()) {
        sendOwn(QStringLiteral("Network.emulateNetworkConditionsByRule"), BrokerRules::keptSiteRules(m_blocked), *session);
        sendOwn(QStringLiteral("Fetch.disable"), {}, *session);
        guardSettled(page);
        return;
    }
    const QPointer<BrowserBroker> self(this);
    sendGuard(*session, [self, page, token](bool taken) {
        if (!self)
            return;
        if (!taken && !self->m_blocked.isEmpty())
            self->unguard(page, token);
        self->guardSettled(page);
    });
}

void BrowserBroker::sendGuard(const QString& session, std::function<void(bool)> done)
{
    const Reply counted = brokerAllTaken(2, std::move(done));
    sendOwn(QStringLiteral("Network.emulateNetworkConditionsByRule"), BrokerRules::keptSiteRules(m_blocked), session,
            counted);
    sendOwn(QStringLiteral("Fetch.enable"),
            QJsonObject{{QStringLiteral("patterns"), BrokerRules::keptRequestPatterns(m_blocked)}}, session, counted);
}

bool BrowserBroker::needsChildGuard(const QString& session) const
{
    const auto guard = m_childGuards.constFind(session);
    if (m_blocked.isEmpty() || guard == m_childGuards.constEnd())
        return false;
    // A dedicated worker's requests go through the interception of its page or frame; Chrome
    // has none on the worker.
    if (guard->type == u"worker")
        return false;
    // A shared worker belongs to no page, and any page of its site may ask it for anything: it
    // is kept from kept hosts while some run without the user has the browser. Every session
    // that sees it start guards it before letting it go, or the first to let it go (a page of
    // a run with the user) would start it unguarded.
    if (guard->type == u"shared_worker") {
        for (const Client& client : m_clients) {
            if (client.run.unattended)
                return true;
        }
        return false;
    }
    const QString token = guardedRun(session);
    return !token.isEmpty() && worksWithoutUser(token);
}

// A frame of another site or a worker, of a page or of one of them: its requests are stopped
// as the page's are, before its first one.
void BrowserBroker::guardChild(const QString& parent, const QJsonObject& params)
{
    const std::optional<QString> child = stringMember(params, "sessionId");
    if (!child)
        return;
    const QString type = objectMember(params, "targetInfo").value(QStringLiteral("type")).toString();
    m_childGuards.insert(*child, ChildGuard{parent, type});
    sendOwn(QStringLiteral("Target.setAutoAttach"), brokerChildAttach(type == u"iframe"), *child);
    const bool waiting = params.value(QStringLiteral("waitingForDebugger")).toBool();
    if (!needsChildGuard(*child)) {
        if (waiting)
            resumePaused(*child);
        return;
    }
    const QPointer<BrowserBroker> self(this);
    const QString session = *child;
    m_guardedChildren.insert(session);
    // One Chrome refuses the guard for never starts.
    sendChildGuard(session, [self, session, waiting](bool taken) {
        if (self && waiting && taken)
            self->resumePaused(session);
    });
}

void BrowserBroker::sendChildGuard(const QString& session, std::function<void(bool)> done)
{
    const auto guard = m_childGuards.constFind(session);
    if (guard == m_childGuards.constEnd())
        return;
    const bool frame = guard->type == u"iframe";
    if (m_blocked.isEmpty()) {
        if (frame) {
            sendOwn(QStringLiteral("Network.emulateNetworkConditionsByRule"), BrokerRules::keptSiteRules({}), session);
        } else {
            sendOwn(QStringLiteral("Network.setBlockedURLs"), BrokerRules::keptBlockedURLs({}), session);
            sendOwn(QStringLiteral("Network.disable"), {}, session);
        }
        sendOwn(QStringLiteral("Fetch.disable"), {}, session);
        return;
    }
    if (frame) {
        sendGuard(session, std::move(done));
        return;
    }
    // Chrome says it took a worker's interception a moment before the worker's requests go
    // through it, and a worker let go in that moment makes its first requests unlooked at.
    // Addresses blocked in the worker's own session are stopped by the worker itself, in the
    // order of the session's commands, so before anything it runs once let go. A service
    // worker answers those two only once it runs: letting it go waits for the interception
    // alone, which they go ahead of.
    const bool answersHeld = guard->type != u"service_worker";
    const Reply counted = brokerAllTaken(answersHeld ? 3 : 1, std::move(done));
    sendOwn(QStringLiteral("Network.enable"), {}, session, answersHeld ? counted : Reply{});
    sendOwn(QStringLiteral("Network.setBlockedURLs"), BrokerRules::keptBlockedURLs(m_blocked), session,
            answersHeld ? counted : Reply{});
    sendOwn(QStringLiteral("Fetch.enable"),
            QJsonObject{{QStringLiteral("patterns"), BrokerRules::keptRequestPatterns(m_blocked)}}, session, counted);
}

void BrowserBroker::guardChildren(bool listChanged)
{
    for (const QString& session : m_childGuards.keys()) {
        const bool guarded = m_guardedChildren.contains(session);
        if (m_blocked.isEmpty()) {
            if (guarded && listChanged) {
                m_guardedChildren.remove(session);
                sendChildGuard(session);
            }
            continue;
        }
        // One already running when it came to need a guard (it started before the first kept
        // site, or before the first run without the user) gets it now.
        if (guarded ? listChanged : needsChildGuard(session)) {
            m_guardedChildren.insert(session);
            sendChildGuard(session);
        }
    }
}

void BrowserBroker::unguard(const QString& page, const QString& token)
{
    if (m_owner.value(page) != token || !worksWithoutUser(token))
        return;
    // Unguarded, the page is not the run's any more.
    const QString tab = m_pageTab.value(page, page);
    QStringList sessions;
    for (auto it = m_sessionTarget.constBegin(); it != m_sessionTarget.constEnd(); ++it) {
        if ((it.value() == page || it.value() == tab) && m_sessionOwner.value(it.key()) == token)
            sessions.append(it.key());
    }
    for (const QString& s : sessions)
        takeSession(s);
    m_owner.remove(page);
    m_owner.remove(tab);
    guardSettled(page);
}

void BrowserBroker::guardEvent(const QString& session, const QString& method, const QJsonObject& params)
{
    if (method == u"Target.attachedToTarget") {
        guardChild(session, params);
        return;
    }
    if (method == u"Target.detachedFromTarget") {
        if (const std::optional<QString> child = stringMember(params, "sessionId"))
            dropGuardSession(*child);
        return;
    }
    if (method != u"Fetch.requestPaused")
        return;
    const std::optional<QString> request = stringMember(params, "requestId");
    if (!request)
        return;
    const QUrl address(objectMember(params, "request").value(QStringLiteral("url")).toString());
    if (BrokerRules::isKept(address, m_blocked))
        sendOwn(QStringLiteral("Fetch.failRequest"),
                QJsonObject{{QStringLiteral("requestId"), *request}, {QStringLiteral("errorReason"), QStringLiteral("BlockedByClient")}},
                session);
    else
        sendOwn(QStringLiteral("Fetch.continueRequest"), QJsonObject{{QStringLiteral("requestId"), *request}}, session);
}

void BrowserBroker::takeKeptPage(const QString& target, const QString& address)
{
    const auto owner = m_owner.constFind(target);
    if (owner == m_owner.constEnd() || m_blocked.isEmpty())
        return;
    const QString token = *owner;
    if (!worksWithoutUser(token))
        return;
    const QUrl url(address);
    if (!url.isValid() || !BrokerRules::isKept(url, m_blocked))
        return;
    const QString tab = m_pageTab.value(target, target);
    QStringList sessions;
    for (auto it = m_sessionTarget.constBegin(); it != m_sessionTarget.constEnd(); ++it) {
        if ((it.value() == target || it.value() == tab) && m_sessionOwner.value(it.key()) == token)
            sessions.append(it.key());
    }
    for (const QString& session : sessions)
        takeSession(session);
    m_owner.remove(target);
    m_owner.remove(tab);
    if (const auto page = m_tabPage.constFind(tab); page != m_tabPage.constEnd())
        m_owner.remove(*page);
}

void BrowserBroker::takeSession(const QString& session)
{
    if (m_taken.contains(session))
        return;
    std::optional<QString> via;
    if (const auto parent = m_sessionParent.constFind(session); parent != m_sessionParent.constEnd()) {
        via = *parent;
    } else if (const auto owner = m_sessionOwner.constFind(session); owner != m_sessionOwner.constEnd()) {
        if (const auto client = m_clients.constFind(*owner); client != m_clients.constEnd())
            via = client->browserSession;
    }
    m_taken.insert(session);
    sendOwn(QStringLiteral("Target.detachFromTarget"), QJsonObject{{QStringLiteral("sessionId"), session}}, via);
}

void BrowserBroker::recheckKeptSites()
{
    QStringList sessions;
    for (auto it = m_sessionOwner.constBegin(); it != m_sessionOwner.constEnd(); ++it) {
        if (worksWithoutUser(it.value()) && subjectToKeptRules(m_targetTypes.value(m_sessionTarget.value(it.key()))))
            sessions.append(it.key());
    }
    for (const QString& session : sessions) {
        if (m_sessionOwner.contains(session))
            applyKeptSiteRules(session, m_sessionOwner.value(session));
    }
    const auto urls = m_targetURLs;
    for (auto it = urls.constBegin(); it != urls.constEnd(); ++it)
        takeKeptPage(it.key(), it.value());
    for (const QString& page : m_pageGuards.keys())
        guardPage(page, Lifting::Yes);
    guardChildren(true);
}

// N. Google's sign-in page.
void BrowserBroker::noticeSignInPage(const QString& target, const QString& address)
{
    QString token = m_owner.value(target);
    if (token.isEmpty() && m_pageTab.contains(target))
        token = m_owner.value(m_pageTab.value(target));
    if (token.isEmpty())
        return;
    const auto client = m_clients.find(token);
    if (client == m_clients.end() || m_targetTypes.value(target) == u"tab")
        return;
    const std::optional<QUrl> signIn = BrokerRules::isSignInPage(QUrl(address));
    if (!signIn)
        return;
    const QString key = target + u' ' + signIn->host();
    if (client->signInsTold.contains(key))
        return;
    client->signInsTold.insert(key);
    const Run run = client->run;
    if (onSignInNeeded)
        onSignInNeeded(*signIn, run);
}

// O. The hidden visit.
void BrowserBroker::visit(const QUrl& address, double settle, std::function<void(const std::optional<QUrl>&)> completion)
{
    if (m_unavailable) {
        completion(std::nullopt);
        return;
    }
    if (!transportRunning()) {
        if (m_transport)
            chromeEnded(m_transport);
        if (!ensureTransport(true)) {
            completion(std::nullopt);
            return;
        }
    }
    const QUuid id = QUuid::createUuid();
    m_visits.insert(id, std::move(completion));
    const QPointer<BrowserBroker> self(this);
    after(settle + m_timing.visitTimeout, [self, id] {
        if (self)
            self->finishVisit(id, std::nullopt);
    });
    sendOwn(QStringLiteral("Target.createTarget"),
            QJsonObject{{QStringLiteral("url"), address.toString(QUrl::FullyEncoded)}, {QStringLiteral("background"), true}},
            std::nullopt, [self, id, settle](const std::optional<QJsonObject>& reply) {
                if (!self)
                    return;
                const std::optional<QString> target =
                    reply ? stringMember(objectMember(*reply, "result"), "targetId") : std::nullopt;
                if (!target) {
                    self->finishVisit(id, std::nullopt);
                    return;
                }
                self->after(settle, [self, id, target = *target] {
                    if (!self || !self->m_visits.contains(id))
                        return;
                    std::optional<QUrl> address;
                    if (const auto url = self->m_targetURLs.constFind(target); url != self->m_targetURLs.constEnd()) {
                        const QUrl parsed(*url);
                        if (parsed.isValid())
                            address = parsed;
                    }
                    self->sendOwn(QStringLiteral("Target.closeTarget"), QJsonObject{{QStringLiteral("targetId"), target}});
                    self->finishVisit(id, address);
                });
            });
}

void BrowserBroker::finishVisit(const QUuid& id, const std::optional<QUrl>& address)
{
    const auto found = m_visits.find(id);
    if (found == m_visits.end())
        return;
    const auto completion = std::move(*found);
    m_visits.erase(found);
    completion(address);
}

} // namespace orvane
