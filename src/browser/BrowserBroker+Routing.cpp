// The DevTools traffic between the runs and the one Chrome: ids renumbered, replies and events
// routed back to the run whose session or target they belong to.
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

// D. A message from Chrome.
void BrowserBroker::receiveFromChrome(const QByteArray& raw, const std::shared_ptr<CDPTransport>& transport)
{
    // A message from any transport but the current one is dropped: its ids and sessions belong to
    // another connection and could match entries made for this one.
    if (!transport || transport != m_transport)
        return;
    // A reply that needs nothing but its id put back takes this short path, which patches the
    // bytes without parsing them: if a run sent id 3 and the broker forwarded it as 57, the
    // leading 57 becomes 3 again. Target methods, rooted commands and the broker's own ids go on
    // to the full parse and relayChromeReply.
    if (const std::optional<qint64> id = BrokerRules::readLeadingID(raw); id && !m_own.contains(*id)) {
        const auto pending = m_pending.constFind(*id);
        if (pending != m_pending.constEnd() && !pending->rooted && !pending->method.startsWith(u"Target.") &&
            pending->method != u"Browser.getWindowForTarget") {
            // Copied before the erase, which invalidates the iterator while the token and the
            // run's own id are still needed.
            const Pending taken = *pending;
            m_pending.erase(pending);
            deliverReply(taken, BrokerRules::rewriteLeadingID(raw, taken.id));
            return;
        }
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(raw, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject message = document.object();
    // In the DevTools protocol a reply carries the id of its command and an event carries none, so
    // this one member decides the route.
    if (const std::optional<qint64> id = integerMember(message, "id"))
        relayChromeReply(*id, message);
    else
        relayChromeEvent(message);
}

// The generation ties a reply to the connection that asked for it. If the token has since passed
// to another generation the reply is dropped, because the new connection may use the same id for a
// different command.
void BrowserBroker::deliverReply(const Pending& pending, const QByteArray& bytes)
{
    const auto client = m_clients.constFind(pending.token);
    if (client == m_clients.constEnd() || client->generation != pending.generation || !client->peer)
        return;
    client->peer->send(WebSocketPeer::Text, bytes);
}

void BrowserBroker::deliverTo(const QString& token, const QJsonObject& message)
{
    const auto client = m_clients.constFind(token);
    if (client == m_clients.constEnd() || !client->peer)
        return;
    client->peer->send(WebSocketPeer::Text, brokerCompact(message));
}

// E. A reply from Chrome.
void BrowserBroker::relayChromeReply(qint64 id, QJsonObject message)
{
    // The callback leaves the map before it runs, so it can send further commands of the broker's
    // own without disturbing the entry in use.
    if (m_own.remove(id)) {
        const Reply handler = m_ownCallbacks.take(id);
        if (handler)
            handler(message);
        return;
    }
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    const Pending pending = *found;
    m_pending.erase(found);
    message.insert(QStringLiteral("id"), pending.id);
    // The reply to a rooted command loses its sessionId, as events do in runRootEvent, so the run
    // sees both at the browser's root.
    if (pending.rooted)
        message.remove(QStringLiteral("sessionId"));
    const bool hasResult = message.value(QStringLiteral("result")).isObject();
    QJsonObject result = objectMember(message, "result");
    const QString& method = pending.method;
    if (method == u"Target.createTarget") {
        // The count falls for a failed creation too, or unowned pages would stay undecided. The
        // claim has to come before releaseHeld: when the last creation is answered, m_creating
        // goes from 1 to 0 and resolveOwner calls an unclaimed page nobody's, which would detach
        // the run from the tab it has just made.
        --m_creating;
        if (const std::optional<QString> target = stringMember(result, "targetId"))
            claimTarget(*target, pending.token);
        releaseHeld(now());
    } else if (method == u"Target.attachToTarget") {
        const std::optional<QString> session = stringMember(result, "sessionId");
        if (session && pending.target) {
            m_sessionOwner.insert(*session, pending.token);
            m_sessionTarget.insert(*session, *pending.target);
            if (subjectToKeptRules(m_targetTypes.value(*pending.target)) && worksWithoutUser(pending.token))
                applyKeptSiteRules(*session, pending.token);
        }
    } else if (method == u"Target.getTargets") {
        const QJsonValue infos = result.value(QStringLiteral("targetInfos"));
        if (infos.isArray()) {
            QJsonArray kept;
            // Two passes: the facts of the whole list are recorded before the first entry is
            // filtered, so what the run gets to see does not hang on the order in which Chrome
            // lists the targets.
            for (const QJsonValue& info : infos.toArray()) {
                if (!info.isObject())
                    continue;
                noteTargetInfo(info.toObject());
            }
            for (const QJsonValue& info : infos.toArray()) {
                const std::optional<QString> target = stringMember(info.toObject(), "targetId");
                if (target && runOwnsTarget(pending.token, *target))
                    kept.append(info);
            }
            result.insert(QStringLiteral("targetInfos"), kept);
        }
    } else if (method == u"Target.createBrowserContext") {
        if (const std::optional<QString> context = stringMember(result, "browserContextId")) {
            if (auto client = m_clients.find(pending.token); client != m_clients.end())
                client->contexts.insert(*context);
        }
    } else if (method == u"Target.getBrowserContexts") {
        const QJsonValue ids = result.value(QStringLiteral("browserContextIds"));
        if (ids.isArray()) {
            const auto client = m_clients.constFind(pending.token);
            QJsonArray kept;
            for (const QJsonValue& context : ids.toArray()) {
                if (context.isString() && client != m_clients.constEnd() && client->contexts.contains(context.toString()))
                    kept.append(context);
            }
            result.insert(QStringLiteral("browserContextIds"), kept);
        }
    }
    // The result is a copy, so the filtered lists must be written back. An error reply has no
    // result object, and the member is then left out instead of being sent empty beside the error.
    if (method == u"Target.getTargets" || method == u"Target.getBrowserContexts") {
        if (hasResult)
            message.insert(QStringLiteral("result"), result);
        else
            message.remove(QStringLiteral("result"));
    }
    deliverReply(pending, brokerCompact(message));
}

// F. An event from Chrome, routed by its session.
void BrowserBroker::relayChromeEvent(QJsonObject message)
{
    const std::optional<QString> session = stringMember(message, "sessionId");
    if (!session)
        return;
    const QString method = stringMember(message, "method").value_or(QString());
    const QJsonObject params = objectMember(message, "params");
    // The order of these tests matters: the broker's own sessions come first, then the runs'
    // browser sessions, the guards, and hidden and held sessions before owned ones. Each match
    // returns, so an event reaches at most one handler.
    if (m_observer && *session == *m_observer) {
        observerEvent(method, params);
        return;
    }
    if (const auto tab = m_observerSessions.constFind(*session); tab != m_observerSessions.constEnd()) {
        observerTabEvent(*tab, method, params);
        return;
    }
    if (const auto token = m_browserSessions.constFind(*session); token != m_browserSessions.constEnd()) {
        runRootEvent(*token, method, params, message);
        return;
    }
    if (m_childGuards.contains(*session) ||
        std::find(m_pageGuards.cbegin(), m_pageGuards.cend(), *session) != m_pageGuards.cend()) {
        guardEvent(*session, method, params);
        return;
    }
    if (m_hidden.contains(*session)) {
        if (method == u"Target.detachedFromTarget")
            m_hidden.remove(*session);
        return;
    }
    // The queue already starts with the attach event that runRootEvent put there, so releaseHeld
    // can replay everything in the order Chrome sent it.
    if (const auto held = m_held.find(*session); held != m_held.end()) {
        held->messages.push_back(message);
        return;
    }
    const auto owner = m_sessionOwner.constFind(*session);
    if (owner == m_sessionOwner.constEnd())
        return;
    // Copied because adoptChildSession inserts into the same map and forgetSession removes from
    // it, and either can invalidate the iterator.
    const QString token = *owner;
    if (method == u"Target.attachedToTarget") {
        const std::optional<QString> child = stringMember(params, "sessionId");
        const QJsonObject info = objectMember(params, "targetInfo");
        noteTargetInfo(info);
        if (child)
            adoptChildSession(*child, token, stringMember(info, "targetId"), *session);
    } else if (method == u"Target.detachedFromTarget") {
        if (const std::optional<QString> child = stringMember(params, "sessionId")) {
            forgetSession(*child);
            m_taken.remove(*child);
        }
    }
    deliverTo(token, message);
}

// A nested session takes its parent's run without asking resolveOwner. The target's type must have
// been noted beforehand, since the kept-site check below reads it from m_targetTypes.
void BrowserBroker::adoptChildSession(const QString& child, const QString& token, const std::optional<QString>& target,
                                      const std::optional<QString>& parent)
{
    m_sessionOwner.insert(child, token);
    if (target)
        m_sessionTarget.insert(child, *target);
    if (parent)
        m_sessionParent.insert(child, *parent);
    if (target && subjectToKeptRules(m_targetTypes.value(*target)) && worksWithoutUser(token))
        applyKeptSiteRules(child, token);
}

// J. Events in a run's browser session, delivered as the run's root events.
void BrowserBroker::runRootEvent(const QString& token, const QString& method, const QJsonObject& params,
                                 QJsonObject message)
{
    message.remove(QStringLiteral("sessionId"));
    if (method == u"Target.attachedToTarget") {
        const std::optional<QString> child = stringMember(params, "sessionId");
        const QJsonObject info = objectMember(params, "targetInfo");
        const std::optional<QString> target = stringMember(info, "targetId");
        if (!child || !params.value(QStringLiteral("targetInfo")).isObject() || !target)
            return;
        // Noted before the owner is resolved: resolveOwner treats an unowned target of unknown
        // type as nobody's, and a new tab would be turned away instead of held.
        noteTargetInfo(info);
        const Resolved owner = resolveOwner(*target);
        if (owner.kind == Owner::Undecided) {
            m_held.insert(*child, Held{token, *child, *target, {message}, now()});
            return;
        }
        if (owner.kind == Owner::Run && owner.token == token) {
            m_sessionOwner.insert(*child, token);
            m_sessionTarget.insert(*child, *target);
            if (subjectToKeptRules(m_targetTypes.value(*target)) && worksWithoutUser(token))
                applyKeptSiteRules(*child, token);
            deliverTo(token, message);
            return;
        }
        const auto client = m_clients.constFind(token);
        if (client != m_clients.constEnd() && client->browserSession) {
            const QString browserSession = *client->browserSession;
            // Marked hidden before the commands go out, so that events arriving until the detach
            // takes effect are swallowed. The resume goes ahead of the detach because it travels
            // in the session that the detach ends.
            m_hidden.insert(*child);
            if (params.value(QStringLiteral("waitingForDebugger")).toBool())
                sendOwn(QStringLiteral("Runtime.runIfWaitingForDebugger"), {}, *child);
            sendOwn(QStringLiteral("Target.detachFromTarget"), QJsonObject{{QStringLiteral("sessionId"), *child}},
                    browserSession);
        }
        return;
    }
    if (method == u"Target.detachedFromTarget") {
        const QString child = stringMember(params, "sessionId").value_or(QString());
        // The run was not told of the attach of a held or hidden session, so it is not told of the
        // detach either.
        if (m_held.remove(child) || m_hidden.remove(child))
            return;
        if (m_sessionOwner.contains(child) && m_sessionOwner.value(child) == token) {
            forgetSession(child);
            m_taken.remove(child);
            deliverTo(token, message);
        }
        return;
    }
    if (method == u"Target.targetCreated" || method == u"Target.targetInfoChanged" || method == u"Target.targetDestroyed") {
        std::optional<QString> target;
        if (params.value(QStringLiteral("targetInfo")).isObject()) {
            const QJsonObject info = objectMember(params, "targetInfo");
            noteTargetInfo(info);
            target = stringMember(info, "targetId");
        }
        if (!target)
            target = stringMember(params, "targetId");
        if (!target)
            return;
        const Resolved owner = resolveOwner(*target);
        // Several runs may discover the same undecided target, so each event is queued with its
        // token and releaseHeld later picks the owner's. A target destroyed while still undecided
        // takes its queue with it, and no run hears that it existed.
        if (owner.kind == Owner::Undecided) {
            if (method == u"Target.targetDestroyed")
                m_heldDiscovery.remove(*target);
            else
                m_heldDiscovery[*target].push_back({token, message});
        } else if (owner.kind == Owner::Run && owner.token == token) {
            deliverTo(token, message);
        }
        return;
    }
    deliverTo(token, message);
}

} // namespace orvane
