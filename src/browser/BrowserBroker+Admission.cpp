// What the broker lets in from a run: its commands, its own browser session, what it may not
// do, its first tab and the end of its session.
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

// A. A command from a run.
void BrowserBroker::receiveFromRun(const QByteArray& raw, const QString& token, const std::shared_ptr<WebSocketPeer>& peer)
{
    auto found = m_clients.find(token);
    if (found == m_clients.end() || found->peer != peer || !transportRunning())
        return;
    if (!found->browserSession || (found->run.unattended && guardPendingFor(token))) {
        found->waiting.push_back(raw);
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(raw, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    QJsonObject message = document.object();
    const std::optional<qint64> runID = integerMember(message, "id");
    const std::optional<QString> method = stringMember(message, "method");
    if (!runID || !method)
        return;
    found->lastActivity = now();
    const std::optional<QString> session = stringMember(message, "sessionId");
    QJsonObject params = objectMember(message, "params");
    if (const std::optional<QString> refusal = screenCommand(*method, params, session, *found)) {
        replyError(*found, message.value(QStringLiteral("id")), session, *refusal);
        return;
    }
    const bool rooted = !session;
    if (rooted)
        message.insert(QStringLiteral("sessionId"), *found->browserSession);
    if (*method == u"Target.createTarget") {
        ++m_creating;
        const std::optional<QString> context = stringMember(params, "browserContextId");
        if (context && !found->contexts.contains(*context)) {
            // Made in the shared default context instead, where the run's own tabs live.
            params.remove(QStringLiteral("browserContextId"));
            message.insert(QStringLiteral("params"), params);
        }
    }
    const qint64 brokerID = m_nextID++;
    m_pending.insert(brokerID, Pending{token, found->generation, *runID, *method, rooted, stringMember(params, "targetId")});
    message.insert(QStringLiteral("id"), brokerID);
    m_transport->send(brokerCompact(message));
}

void BrowserBroker::replyError(const Client& client, const QJsonValue& id, const std::optional<QString>& session,
                               const QString& text)
{
    if (!client.peer)
        return;
    QJsonObject reply{{QStringLiteral("id"), id},
                      {QStringLiteral("error"),
                       QJsonObject{{QStringLiteral("code"), BrokerRules::kRefusedCode}, {QStringLiteral("message"), text}}}};
    if (session)
        reply.insert(QStringLiteral("sessionId"), *session);
    client.peer->send(WebSocketPeer::Text, brokerCompact(reply));
}

// B. The run's own browser-level session.
void BrowserBroker::browserSessionAttached(const std::optional<QJsonObject>& reply, const QString& token, int generation,
                                           const std::weak_ptr<WebSocketPeer>& peer)
{
    auto found = m_clients.find(token);
    if (found == m_clients.end() || found->generation != generation || !reply)
        return;
    const std::optional<QString> session = stringMember(objectMember(*reply, "result"), "sessionId");
    if (!session)
        return;
    found->browserSession = *session;
    m_browserSessions.insert(*session, token);
    const std::vector<QByteArray> waiting = std::move(found->waiting);
    found->waiting.clear();
    const auto p = peer.lock();
    if (!p)
        return;
    for (const QByteArray& message : waiting)
        receiveFromRun(message, token, p);
}

// C. What a run may not do.
std::optional<QString> BrowserBroker::screenCommand(const QString& method, const QJsonObject& params,
                                                    const std::optional<QString>& session, const Client& client) const
{
    const QString& token = client.run.token;
    if (BrokerRules::refusedMethods().contains(method))
        return brokerStr("Orvane's browser does not allow ") + method + u'.';
    const QString noSession = brokerStr("No such session.");
    if (session &&
        (m_sessionOwner.value(*session) != token || !m_sessionOwner.contains(*session) || m_hidden.contains(*session) ||
         m_taken.contains(*session)))
        return noSession;
    if (BrokerRules::targetMethods().contains(method) || method == u"Target.createTarget") {
        if (const std::optional<QString> target = stringMember(params, "targetId"); target && !runOwnsTarget(token, *target))
            return brokerStr("No such tab for this run: each run sees only the tabs it opened.");
    }
    if (method == u"Target.detachFromTarget") {
        if (const std::optional<QString> other = stringMember(params, "sessionId");
            other && (!m_sessionOwner.contains(*other) || m_sessionOwner.value(*other) != token))
            return noSession;
    }
    if (method == u"Target.disposeBrowserContext") {
        if (const std::optional<QString> context = stringMember(params, "browserContextId");
            context && !client.contexts.contains(*context))
            return brokerStr("Not this run's context.");
    }
    if (client.run.unattended && !m_blocked.isEmpty()) {
        if (BrokerRules::networkMethods().contains(method))
            return method + brokerStr(" is not available to a run working without the director.");
        for (const QUrl& address : BrokerRules::addressesIn(params)) {
            if (!BrokerRules::isKept(address, m_blocked))
                continue;
            const QUrl again(address.toString(QUrl::FullyEncoded));
            const QString what = again.host().isEmpty() ? brokerStr("This tab") : again.host();
            return what + brokerStr(" is kept for the director: a run without him does not open, see or touch it.");
        }
    }
    return std::nullopt;
}

bool BrowserBroker::runOwnsTarget(const QString& token, const QString& target) const
{
    const auto owns = [&](const QString& id) { return m_owner.contains(id) && m_owner.value(id) == token; };
    if (owns(target))
        return true;
    if (const auto page = m_tabPage.constFind(target); page != m_tabPage.constEnd() && owns(*page))
        return true;
    if (const auto tab = m_pageTab.constFind(target); tab != m_pageTab.constEnd() && owns(*tab))
        return true;
    return false;
}

// K. A run's first tab.
void BrowserBroker::openBlankTab(const QString& token)
{
    ++m_creating;
    const QPointer<BrowserBroker> self(this);
    sendOwn(QStringLiteral("Target.createTarget"),
            QJsonObject{{QStringLiteral("url"), QStringLiteral("about:blank")}, {QStringLiteral("background"), true}},
            std::nullopt, [self, token](const std::optional<QJsonObject>& reply) {
                if (!self)
                    return;
                --self->m_creating;
                const std::optional<QString> target =
                    reply ? stringMember(objectMember(*reply, "result"), "targetId") : std::nullopt;
                if (target) {
                    if (self->m_clients.contains(token))
                        self->claimTarget(*target, token);
                    else
                        self->sendOwn(QStringLiteral("Target.closeTarget"),
                                      QJsonObject{{QStringLiteral("targetId"), *target}});
                }
                self->releaseHeld(self->now());
            });
}

// L. The end of a run's browser session.
void BrowserBroker::detachBrowserSession(const QString& session)
{
    const std::optional<QString> token =
        m_browserSessions.contains(session) ? std::optional<QString>(m_browserSessions.take(session)) : std::nullopt;
    sendOwn(QStringLiteral("Target.detachFromTarget"), QJsonObject{{QStringLiteral("sessionId"), session}});
    if (!token)
        return;
    QStringList owned;
    for (auto it = m_sessionOwner.constBegin(); it != m_sessionOwner.constEnd(); ++it) {
        if (it.value() == *token)
            owned.append(it.key());
    }
    for (const QString& s : owned)
        forgetSession(s);
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->token == *token)
            it = m_held.erase(it);
        else
            ++it;
    }
}

} // namespace orvane
