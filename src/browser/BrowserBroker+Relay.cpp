// The DevTools traffic between the runs and the one Chrome: ids renumbered, every run kept to
// its own targets, sessions and contexts, kept hosts kept from runs working without the user.
#include "browser/BrokerRules.h"
#include "browser/BrowserBroker.h"
#include "browser/ChromePipe.h"
#include "browser/WebSocketPeer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace orvane {

namespace {

QString brokerStr(const char* text)
{
    return QString::fromLatin1(text);
}

// An absent member and one of another JSON type both come back as nullopt, so a malformed message
// is treated like one without the member. An empty string still counts as a value; callers that
// care about that test for it themselves.
std::optional<QString> stringMember(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Used for message ids. JSON numbers arrive as doubles, so 7 and 7.0 both give 7, while 7.5 gives
// nullopt rather than being cut down to 7 and matched with some other command's id.
std::optional<qint64> integerMember(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::trunc(number) != number)
        return std::nullopt;
    return value.toInteger();
}

// A missing or non-object member gives an empty object, so lookups can be chained without a check
// at each step. Where an empty object and an absent one must be told apart, the callers test
// isObject() on the raw value first.
QJsonObject objectMember(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toObject();
}

QByteArray brokerCompact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A reply handler for each of `answers` commands that tells `done` once, after the last
// answer, whether Chrome took every one.
std::function<void(const std::optional<QJsonObject>&)> brokerAllTaken(int answers, std::function<void(bool)> done)
{
    struct Tally {
        int left = 0;
        bool taken = true;
    };
    // The returned handler is copied into several sendOwn calls, and the copies have to count
    // together, so the tally lives behind a shared pointer instead of inside the lambda.
    const auto tally = std::make_shared<Tally>();
    tally->left = answers;
    return [tally, done = std::move(done)](const std::optional<QJsonObject>& reply) {
        // No reply at all counts as a refusal, the same as an error reply. With two answers
        // expected, an error followed by a success takes left from 2 to 1 to 0 and ends in
        // done(false): a later success does not wipe out an earlier refusal.
        if (!reply || reply->contains(QStringLiteral("error")))
            tally->taken = false;
        if (--tally->left == 0 && done)
            done(tally->taken);
    };
}

// What the broker's own session on a page, frame or worker attaches to in turn.
QJsonObject brokerChildAttach(bool frames)
{
    // Chrome matches a target against the filter entries in order, so the untyped exclude entry
    // has to come last. Put first, it would shut out the frames and workers as well.
    QJsonArray filter;
    if (frames)
        filter.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("iframe")}});
    for (const char* type : {"worker", "shared_worker", "service_worker"})
        filter.append(QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)}});
    filter.append(QJsonObject{{QStringLiteral("exclude"), true}});
    return QJsonObject{{QStringLiteral("autoAttach"), true},
                       {QStringLiteral("waitForDebuggerOnStart"), true},
                       {QStringLiteral("flatten"), true},
                       {QStringLiteral("filter"), filter}};
}

} // namespace

bool BrowserBroker::subjectToKeptRules(const QString& type)
{
    // Frames of another site run in targets of their own; they reach kept hosts as a page does.
    return type == u"page" || type == u"iframe";
}

// A token with no client counts as a run with the user, so once a run has left the client table
// nothing more is guarded or taken away on its account.
bool BrowserBroker::worksWithoutUser(const QString& token) const
{
    const auto client = m_clients.constFind(token);
    return client != m_clients.constEnd() && client->run.unattended;
}

// A. A command from a run.
void BrowserBroker::receiveFromRun(const QByteArray& raw, const QString& token, const std::shared_ptr<WebSocketPeer>& peer)
{
    // The peer is compared as well as the token: a message still arriving on a socket that another
    // connection has replaced under the same token is dropped.
    auto found = m_clients.find(token);
    if (found == m_clients.end() || found->peer != peer || !transportRunning())
        return;
    // Commands queue in arrival order until the run has its browser session. For a run without the
    // user they also queue while the guard of one of its pages is outstanding, so it cannot drive
    // a page before the kept-host rules stand there. browserSessionAttached and replayWaiting feed
    // the queue back through this method, and whatever still has to wait is queued again.
    if (!found->browserSession || (found->run.unattended && guardPendingFor(token))) {
        found->waiting.push_back(raw);
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(raw, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    QJsonObject message = document.object();
    // A command without a whole-number id or without a method is dropped with no answer. The id is
    // needed later to put the run's own number back on the reply.
    const std::optional<qint64> runID = integerMember(message, "id");
    const std::optional<QString> method = stringMember(message, "method");
    if (!runID || !method)
        return;
    found->lastActivity = now();
    const std::optional<QString> session = stringMember(message, "sessionId");
    // Screening comes before renumbering, so a refused command takes no broker id, leaves no
    // pending entry and does not count in m_creating. The run gets an error under the id it sent.
    QJsonObject params = objectMember(message, "params");
    if (const std::optional<QString> refusal = screenCommand(*method, params, session, *found)) {
        replyError(*found, message.value(QStringLiteral("id")), session, *refusal);
        return;
    }
    // A command without a session is meant for the browser as a whole. It is sent in the run's own
    // browser session, and the flag kept in the pending entry tells relayChromeReply to take that
    // session off the answer again.
    const bool rooted = !session;
    if (rooted)
        message.insert(QStringLiteral("sessionId"), *found->browserSession);
    if (*method == u"Target.createTarget") {
        // While this count is above zero, resolveOwner calls an unowned page undecided instead of
        // nobody's, because Chrome may announce a new target before it answers the command that
        // made it. relayChromeReply takes the count down when the answer comes, whether or not it
        // names a target.
        ++m_creating;
        const std::optional<QString> context = stringMember(params, "browserContextId");
        if (context && !found->contexts.contains(*context)) {
            // Made in the shared default context instead, where the run's own tabs live.
            params.remove(QStringLiteral("browserContextId"));
            message.insert(QStringLiteral("params"), params);
        }
    }
    // All runs share one connection, and two of them may both use id 1 at the same time. Broker
    // ids keep them apart: the two commands might go out as 41 and 42, and the pending entries
    // turn both replies back into 1 for the right run. The entry is stored before the send so that
    // it exists when the reply arrives.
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
    // The session is echoed so that the run can match the error to the session it addressed; a
    // command sent without one gets an answer without one.
    if (session)
        reply.insert(QStringLiteral("sessionId"), *session);
    client.peer->send(WebSocketPeer::Text, brokerCompact(reply));
}

// B. The run's own browser-level session.
void BrowserBroker::browserSessionAttached(const std::optional<QJsonObject>& reply, const QString& token, int generation,
                                           const std::weak_ptr<WebSocketPeer>& peer)
{
    auto found = m_clients.find(token);
    // The generation tells this connection of the run from an earlier one under the same token. A
    // late reply meant for the earlier one must not set the session of the present one.
    if (found == m_clients.end() || found->generation != generation || !reply)
        return;
    const std::optional<QString> session = stringMember(objectMember(*reply, "result"), "sessionId");
    if (!session)
        return;
    found->browserSession = *session;
    m_browserSessions.insert(*session, token);
    // The queue is emptied into a local before the replay, because receiveFromRun may append to it
    // again while the loop runs. The clear() gives the moved-from vector a known state. The
    // session must already be stored by now, or every message would simply queue again. If the
    // peer has gone, the queued commands are dropped with it.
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
    // value() gives an empty string for an unknown session, so contains() is tested too and an
    // empty token cannot pass as the owner. Unknown, foreign, hidden and taken sessions all get
    // the same text.
    if (session &&
        (m_sessionOwner.value(*session) != token || !m_sessionOwner.contains(*session) || m_hidden.contains(*session) ||
         m_taken.contains(*session)))
        return noSession;
    if (BrokerRules::targetMethods().contains(method) || method == u"Target.createTarget") {
        // A targetId is checked when the command carries one; without it this test lets the
        // command through. Tabs that do not exist and tabs of other runs get the same refusal.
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
    // Both conditions must hold: with no kept hosts, or for a run with the user, commands pass
    // this block untouched. The listed network methods are refused whatever their parameters,
    // since they act on the same machinery that holds the kept-host rules. For the rest, every
    // address found in the parameters is compared with the kept list.
    if (client.run.unattended && !m_blocked.isEmpty()) {
        if (BrokerRules::networkMethods().contains(method))
            return method + brokerStr(" is not available to a run working without the director.");
        for (const QUrl& address : BrokerRules::addressesIn(params)) {
            if (!BrokerRules::isKept(address, m_blocked))
                continue;
            // The address is encoded and parsed again so that the host shown comes from its
            // encoded form. An address that has no host is called "This tab" in the message.
            const QUrl again(address.toString(QUrl::FullyEncoded));
            const QString what = again.host().isEmpty() ? brokerStr("This tab") : again.host();
            return what + brokerStr(" is kept for the director: a run without him does not open, see or touch it.");
        }
    }
    return std::nullopt;
}

// A tab target and the page inside it have different ids, and ownership may be known under either.
// If tab T holds page P and m_owner has T alone, a question about P fails directly, then finds T
// through m_pageTab and succeeds.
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

// D. A message from Chrome.
void BrowserBroker::receiveFromChrome(const QByteArray& raw, const std::shared_ptr<CDPTransport>& transport)
{
    if (!transport || transport != m_transport)
        return;
    // The short path: a reply that needs no bookkeeping goes on as bytes with its leading id
    // exchanged, without parsing a body that may be large. Replies to the broker's own commands,
    // to rooted commands (whose session must come off) and to Target methods (which change or
    // filter state) take the full path below. If no leading id can be read, the message takes that
    // path too.
    if (const std::optional<qint64> id = BrokerRules::readLeadingID(raw); id && !m_own.contains(*id)) {
        const auto pending = m_pending.constFind(*id);
        if (pending != m_pending.constEnd() && !pending->rooted && !pending->method.startsWith(u"Target.") &&
            pending->method != u"Browser.getWindowForTarget") {
            // Copied before the erase, which invalidates the iterator; deliverReply still needs
            // the token, generation and id.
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
    if (const std::optional<qint64> id = integerMember(message, "id"))
        relayChromeReply(*id, message);
    else
        relayChromeEvent(message);
}

// A reply belongs to one connection, so it is dropped if the run has reconnected since. The new
// connection may be using the same id for something else.
void BrowserBroker::deliverReply(const Pending& pending, const QByteArray& bytes)
{
    const auto client = m_clients.constFind(pending.token);
    if (client == m_clients.constEnd() || client->generation != pending.generation || !client->peer)
        return;
    client->peer->send(WebSocketPeer::Text, bytes);
}

// Unlike deliverReply, this does not look at the generation: an event goes to whatever peer the
// token has at the moment, and is dropped if there is none.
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
    // The broker's own ids are tested first, as their replies must not reach a run. The callback
    // is taken out of the table before it runs, so it runs at most once and may itself send
    // further commands. Commands sent without a handler end here silently.
    if (m_own.remove(id)) {
        const Reply handler = m_ownCallbacks.take(id);
        if (handler)
            handler(message);
        return;
    }
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    // The entry is copied and erased before anything else happens, because the steps below can
    // send commands and replay queued ones, which add to m_pending and would leave the iterator
    // dangling.
    const Pending pending = *found;
    m_pending.erase(found);
    message.insert(QStringLiteral("id"), pending.id);
    if (pending.rooted)
        message.remove(QStringLiteral("sessionId"));
    // Remembered before result is edited, so that an error reply does not gain an empty result
    // when the filtered lists are put back below.
    const bool hasResult = message.value(QStringLiteral("result")).isObject();
    QJsonObject result = objectMember(message, "result");
    const QString& method = pending.method;
    if (method == u"Target.createTarget") {
        // The order matters. The count drops first, the claim follows, and the held sessions are
        // judged last: by then the new tab already has its owner, and with no other tab being
        // made, unowned pages can be settled as nobody's. Releasing before the claim could turn
        // the run's own new tab away.
        --m_creating;
        if (const std::optional<QString> target = stringMember(result, "targetId"))
            claimTarget(*target, pending.token);
        releaseHeld(now());
    } else if (method == u"Target.attachToTarget") {
        const std::optional<QString> session = stringMember(result, "sessionId");
        // The reply names the session but not its target, so the target id saved from the command
        // is used. Ownership is stored before the reply is delivered; otherwise the run's next
        // command in that session would be refused.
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
            // All infos are noted before any is filtered, because noting one can change who owns
            // another. If a tab is listed ahead of its page and the page turns out to be at a kept
            // address, the first loop takes both from the run; a single loop would already have
            // kept the tab in the list.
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
            // Recording the context here is what later lets the run open tabs in it, dispose of it
            // and see it in its list of contexts.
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
    // result is a copy, so the filtered lists have to be written back into the message. Replies to
    // the other methods go out with the result Chrome gave.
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
    // Every session is attached in flat mode and marks its events with its id; an event without
    // one has no run to go to and is dropped.
    const std::optional<QString> session = stringMember(message, "sessionId");
    if (!session)
        return;
    const QString method = stringMember(message, "method").value_or(QString());
    const QJsonObject params = objectMember(message, "params");
    // The broker's own sessions are tested before those of the runs, so what it sees as observer
    // or guard is handled here and goes no further in this method. Each test returns, so an event
    // takes exactly one of these routes.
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
    // m_pageGuards is keyed by page, so the session has to be searched for among its values;
    // m_childGuards is keyed by the session itself.
    if (m_childGuards.contains(*session) ||
        std::find(m_pageGuards.cbegin(), m_pageGuards.cend(), *session) != m_pageGuards.cend()) {
        guardEvent(*session, method, params);
        return;
    }
    // A hidden session was not reported to the run, so anything that still arrives in it before
    // its detach completes is swallowed.
    if (m_hidden.contains(*session)) {
        if (method == u"Target.detachedFromTarget")
            m_hidden.remove(*session);
        return;
    }
    // While the owner of a session is undecided, its events pile up behind the attach event that
    // runRootEvent stored first. releaseHeld hands them over in that order or drops them all.
    if (const auto held = m_held.find(*session); held != m_held.end()) {
        held->messages.push_back(message);
        return;
    }
    const auto owner = m_sessionOwner.constFind(*session);
    if (owner == m_sessionOwner.constEnd())
        return;
    // A copy, because adopting or forgetting a child session below changes m_sessionOwner and
    // would leave the iterator invalid before the final deliverTo.
    const QString token = *owner;
    if (method == u"Target.attachedToTarget") {
        const std::optional<QString> child = stringMember(params, "sessionId");
        // The target's type is noted before the child is adopted, since adoptChildSession reads it
        // to decide whether the kept-host rules apply. Both happen before the event is delivered,
        // so the run already owns the session when it answers.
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

// A child session belongs to the run of its parent. The parent link has two uses: forgetSession
// follows it to drop a whole subtree, and takeSession detaches the child through it.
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

// G. The broker's own view of every tab.
void BrowserBroker::observerAttached(const std::optional<QJsonObject>& reply)
{
    if (!reply)
        return;
    const std::optional<QString> session = stringMember(objectMember(*reply, "result"), "sessionId");
    if (!session)
        return;
    // Set before the commands go out, so that the events they set off are recognised by
    // relayChromeEvent as the observer's.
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
    // Shared workers are picked out before the tab handling. Their guard hangs below the observer
    // session rather than a page, which is why guardedRun finds no run for them and
    // needsChildGuard decides by another rule.
    if (method == u"Target.attachedToTarget" &&
        objectMember(params, "targetInfo").value(QStringLiteral("type")).toString() == u"shared_worker") {
        if (m_observer)
            guardChild(*m_observer, params);
        return;
    }
    // A detached session may be a shared worker's guard or a tab's; the guard is dropped here, and
    // a tab's session falls through to the branch below.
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
        // From here on, events in this session go to observerTabEvent. The auto-attach is sent
        // ahead of the resume: let go first, the tab could start its page before the broker was
        // set to catch it.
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
        if (const std::optional<QString> session = stringMember(params, "sessionId")) {
            const auto tab = m_observerSessions.find(*session);
            if (tab != m_observerSessions.end()) {
                // Copied before the erase, since the iterator is needed to reach the tab id.
                // Losing the observer's session on a tab counts as the end of the tab.
                const QString target = *tab;
                m_observerSessions.erase(tab);
                forgetTarget(target);
            }
        }
    } else if (method == u"Target.targetCreated" || method == u"Target.targetInfoChanged") {
        if (params.value(QStringLiteral("targetInfo")).isObject())
            noteTargetInfo(objectMember(params, "targetInfo"));
        // A new type, opener or address may be just what resolveOwner lacked, so held sessions are
        // tried again after each such event.
        releaseHeld(now());
    } else if (method == u"Target.targetDestroyed") {
        if (const std::optional<QString> target = stringMember(params, "targetId"))
            forgetTarget(*target);
    }
}

// The page of a tab is recorded, given its owner and then either let go or guarded. The steps
// depend on one another: links between the ids first, then the ownership known on either side,
// then the pause entry, then claims and kept addresses, and last the decision whether the page may
// run.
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
    // Ownership may have been learnt under either id before the two were linked. Whichever side
    // has it passes it on, the page's own entry winning.
    if (m_owner.contains(*page))
        m_owner.insert(tab, m_owner.value(*page));
    else if (m_owner.contains(tab))
        m_owner.insert(*page, m_owner.value(tab));
    // Chrome holds the page of a new tab (a window opened by a page among them) for its tab's
    // sessions although it reports the page as not waiting; a page that already runs takes the
    // resume as nothing.
    const bool waiting = session.has_value();
    if (waiting) {
        // The owner is remembered in the pause entry before takeKeptPage can remove it, so
        // settlePausedPage still knows whose page it was. The entry must also exist before
        // claimTarget runs, because guardPage treats a paused page differently from one that is
        // already running.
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
    if (waiting)
        settlePausedPage(*page, now());
    else
        guardPage(*page);
    releaseHeld(now());
}

// Drops a guard session together with everything below it. When a page's session goes, its frames'
// and workers' sessions go too, and entries left behind would make guardedRun and guardChildren
// work with dead sessions.
void BrowserBroker::dropGuardSession(const QString& session)
{
    for (auto it = m_pageGuards.begin(); it != m_pageGuards.end(); ++it) {
        if (it.value() == session) {
            m_pausedPages.remove(it.key());
            m_pageGuards.erase(it);
            // The erase invalidates the iterator, and a session guards one page, so the search
            // stops here.
            break;
        }
    }
    m_childGuards.remove(session);
    m_guardedChildren.remove(session);
    // The children are collected first because the recursive calls erase from m_childGuards, which
    // must not happen while it is being walked.
    QStringList children;
    for (auto it = m_childGuards.constBegin(); it != m_childGuards.constEnd(); ++it) {
        if (it->parent == session)
            children.append(it.key());
    }
    for (const QString& child : children)
        dropGuardSession(child);
}

// Climbs from a guard session to the page it hangs from and gives that page's run. For a worker
// session W in a frame session F of page session S, it goes from W to F to S, finds S among the
// page guards and looks up the page's owner, or else its tab's. An empty string means no run, as
// when the climb ends at the observer's session. The depth limit ends the walk should the links
// ever form a loop.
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

// The check is per run and not per page: one page waiting for its guard holds back all the run's
// new commands, including those for its other tabs.
bool BrowserBroker::guardPendingFor(const QString& token) const
{
    return std::any_of(m_guardPending.constBegin(), m_guardPending.constEnd(),
                       [&](const GuardPending& pending) { return pending.token == token; });
}

// Called when a page's guard stands, is not needed or has failed. A failing path removes the run's
// ownership before it calls this, so the commands replayed here find the tab no longer theirs and
// are refused.
void BrowserBroker::guardSettled(const QString& page)
{
    // The wait may be filed under the page's id or its tab's, so both are cleared before anything
    // is replayed. Replaying inside the first loop could add to m_guardPending while it is in use,
    // or run commands while the second key still stood as pending.
    QSet<QString> tokens;
    for (const QString& key : {page, m_pageTab.value(page), m_tabPage.value(page)}) {
        if (const auto found = m_guardPending.find(key); !key.isEmpty() && found != m_guardPending.end()) {
            tokens.insert(found->token);
            m_guardPending.erase(found);
        }
    }
    for (const QString& token : tokens) {
        if (!guardPendingFor(token))
            replayWaiting(token);
    }
}

// Does nothing until the run has both a session and a peer; browserSessionAttached replays the
// queue in the case where the session comes later. The queue is moved out first because
// receiveFromRun may fill it again, for instance when another guard becomes pending.
void BrowserBroker::replayWaiting(const QString& token)
{
    const auto found = m_clients.find(token);
    if (found == m_clients.end() || !found->browserSession || !found->peer || found->waiting.empty())
        return;
    const std::vector<QByteArray> waiting = std::move(found->waiting);
    found->waiting.clear();
    const std::shared_ptr<WebSocketPeer> peer = found->peer;
    for (const QByteArray& message : waiting)
        receiveFromRun(message, token, peer);
}

// Decides what happens to a page Chrome holds at its start: let it go, guard it first, or wait
// longer. It may be called any number of times for one page, from releaseHeld, guardPage and
// observerTabEvent; once it has decided, the entry is gone and further calls return at once.
void BrowserBroker::settlePausedPage(const QString& page, const QDateTime& time)
{
    const auto found = m_pausedPages.find(page);
    if (found == m_pausedPages.end())
        return;
    const auto session = m_pageGuards.constFind(page);
    // Without a guard session there is nothing to resume or guard through, so the entry is
    // dropped.
    if (session == m_pageGuards.constEnd()) {
        m_pausedPages.erase(found);
        return;
    }
    // The owner is sought under the page, then under its tab, and last in the pause entry, which
    // holds the run that owned the page or its opener at the start.
    QString token = m_owner.value(page);
    if (token.isEmpty())
        token = m_owner.value(m_pageTab.value(page));
    // A page taken from its run for its kept address is still kept from that run.
    if (token.isEmpty())
        token = found->token;
    // A tab a run is making is the run's once the reply comes.
    if (token.isEmpty() && m_creating > 0 && double(found->since.msecsTo(time)) / 1000.0 <= m_timing.claimWait)
        return;
    // Taken off the list before the guard is sent, so a second call made while Chrome's answers
    // are outstanding does not decide again.
    m_pausedPages.erase(found);
    const QString guard = *session;
    // A tab whose making outlasted the wait may still become a run's that works without the
    // user, and then nothing would guard it: while such a run is connected it starts guarded.
    bool unclaimedGuarded = false;
    if (token.isEmpty() && m_creating > 0) {
        for (auto client = m_clients.constBegin(); client != m_clients.constEnd() && !unclaimedGuarded; ++client)
            unclaimedGuarded = worksWithoutUser(client.key());
    }
    // Let go at once if no host is kept, or if no run without the user can be concerned. For
    // example, with no owner, one tab still being made and a run without the user connected,
    // unclaimedGuarded is true and the page is guarded although its token is empty.
    if (m_blocked.isEmpty() || (!unclaimedGuarded && (token.isEmpty() || !worksWithoutUser(token)))) {
        resumePaused(guard);
        guardSettled(page);
        return;
    }
    // The reply may come after the broker has been destroyed, and capturing this alone would then
    // dangle. The QPointer turns null instead, which is why such callbacks test it first.
    const QPointer<BrowserBroker> self(this);
    sendGuard(guard, [self, page, guard, token](bool taken) {
        if (!self)
            return;
        // The page is resumed once both guard commands have been taken, and the run's queued
        // commands follow after that.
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
    // An info may be partial, so a field overwrites the stored one just when it is present. The
    // type goes in before the address is looked at, because noticeSignInPage reads it to pass over
    // tab targets.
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

// Forgetting a tab also forgets the ownership and address of the page in it, while forgetting a
// page breaks the link but leaves the tab's own entries. The guard wait is settled last, when
// ownership is gone, so queued commands for this target are refused rather than sent to something
// that no longer exists.
void BrowserBroker::forgetTarget(const QString& target)
{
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
    guardSettled(target);
}

// Forgets the session and every session attached through it. The children are gathered before the
// recursion, which erases from the map being searched. Removing a session that is not known does
// nothing.
void BrowserBroker::forgetSession(const QString& session)
{
    m_sessionOwner.remove(session);
    m_sessionTarget.remove(session);
    m_sessionParent.remove(session);
    QStringList children;
    for (auto it = m_sessionParent.constBegin(); it != m_sessionParent.constEnd(); ++it) {
        if (it.value() == session)
            children.append(it.key());
    }
    for (const QString& child : children)
        forgetSession(child);
}

// The opener is named by its page id, but its owner may be recorded under its tab alone, so that
// is tried second. This is how a popup comes to belong to the run whose page opened it.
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

// Gives a run, nobody, or undecided, the last meaning that a later event may still settle it and
// the caller should hold what it has. It is not a pure lookup: finding an owner through the page
// or the opener records it, and claimTarget may send guards and attach commands.
BrowserBroker::Resolved BrowserBroker::resolveOwner(const QString& target)
{
    if (const auto owner = m_owner.constFind(target); owner != m_owner.constEnd())
        return {Owner::Run, *owner};
    // An unowned page is nobody's just when no tab is being made. With m_creating at 1, the page
    // could be the very tab whose createTarget reply is still on its way, so judging it now could
    // turn a run away from its own tab.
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
    // A tab whose page is not linked yet stays undecided even when nothing is being made, since
    // its page's opener may name a run. Once observerTabEvent fills m_tabPage, the branch further
    // up decides.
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

// Makes a target the run's, under both its tab and page ids where these are linked, then sees that
// it is guarded and that the run has a session on its tab. Claiming the same target twice for one
// run leaves the same ownership.
void BrowserBroker::claimTarget(const QString& target, const QString& token)
{
    m_owner.insert(target, token);
    if (const auto tab = m_pageTab.constFind(target); tab != m_pageTab.constEnd())
        m_owner.insert(*tab, token);
    if (const auto page = m_tabPage.constFind(target); page != m_tabPage.constEnd())
        m_owner.insert(*page, token);
    const QString page = m_tabPage.value(target, target);
    // Marked as pending before guardPage is called, so the run's commands queue from this moment.
    // guardPage clears the mark at once if no guard is needed. If the broker has no session on the
    // page yet, the mark stays until observerTabEvent brings one or releaseHeld gives up.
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
    // No further attach if the run already has a session on the tab or one is being held for it; a
    // second would have the run told twice of the same tab.
    for (auto it = m_sessionTarget.constBegin(); it != m_sessionTarget.constEnd(); ++it) {
        if (it.value() == tab && m_sessionOwner.value(it.key()) == token)
            return;
    }
    for (const Held& held : m_held) {
        if (held.target == tab && held.token == token)
            return;
    }
    // The tab was hidden from the run while its owner was unknown, and its session detached. Now
    // that it is the run's, a new session is attached through the run's browser session. remove()
    // succeeds once, so the attach is sent once for each time the tab was hidden.
    if (m_targetTypes.value(tab) == u"tab" && m_hiddenTabs.remove(tab)) {
        sendOwn(QStringLiteral("Target.attachToTarget"),
                QJsonObject{{QStringLiteral("targetId"), tab}, {QStringLiteral("flatten"), true}}, browserSession);
    }
}

// I. Held sessions and held discovery.
void BrowserBroker::releaseHeld(const QDateTime& time)
{
    // These loops go over copies of the keys, because settling a page, dropping a guard or hiding
    // a session erases from the maps. The lookups inside the loops are repeated for the same
    // reason: an earlier round may have removed a later key.
    for (const QString& page : m_pausedPages.keys())
        settlePausedPage(page, time);
    // A guard that never came leaves the page unguarded: the run loses it rather than drive it.
    for (const QString& page : m_guardPending.keys()) {
        const auto found = m_guardPending.constFind(page);
        if (found == m_guardPending.constEnd() ||
            double(found->since.msecsTo(time)) / 1000.0 <= m_timing.claimWait)
            continue;
        const QString token = found->token;
        // Read before unguard, which removes the ownership; asked afterwards, the answer would be
        // no and the tab would stay open.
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
            // Past the wait, the session is hidden instead of held further, so Chrome does not
            // keep the tab paused for it. With a wait of 5, a session held for exactly 5 seconds
            // stays and one held for 5.1 is hidden. If the tab is claimed later, claimTarget
            // attaches the run again.
            if (double(held.since.msecsTo(time)) / 1000.0 > m_timing.claimWait) {
                m_held.remove(session);
                hideSession(session, true, held.token, held.target);
            }
            continue;
        }
        m_held.remove(session);
        // Ownership is stored before the messages are delivered. The first of them is the attach
        // event, and the run may answer it with commands in this session, which screenCommand
        // would otherwise refuse.
        if (owner.kind == Owner::Run && owner.token == held.token) {
            m_sessionOwner.insert(session, held.token);
            m_sessionTarget.insert(session, held.target);
            if (subjectToKeptRules(m_targetTypes.value(held.target)) && worksWithoutUser(held.token))
                applyKeptSiteRules(session, held.token);
            for (const QJsonObject& message : held.messages)
                deliverTo(held.token, message);
            continue;
        }
        // The tab is another run's or nobody's. The session is resumed before it is detached so
        // that this run's attachment does not hold up a tab that others use, and the messages
        // stored for it are dropped.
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
        // Events are held per target but may come from several runs, each with its own copy. Once
        // the owner is known, it gets its own copies in order and the rest are dropped.
        const auto events = m_heldDiscovery.take(target);
        if (owner.kind != Owner::Run)
            continue;
        for (const auto& [token, event] : events) {
            if (token == owner.token)
                deliverTo(token, event);
        }
    }
}

// Detaches a session the run was not told of. The session is marked hidden first, so what Chrome
// still sends for it is swallowed. For a tab, the target is remembered too, which lets claimTarget
// attach it again if it proves to be the run's. Resuming has to come before the detach, after
// which the session takes no commands.
void BrowserBroker::hideSession(const QString& session, bool resume, const QString& token, const QString& target)
{
    const auto client = m_clients.constFind(token);
    if (client == m_clients.constEnd() || !client->browserSession)
        return;
    const QString browserSession = *client->browserSession;
    m_hidden.insert(session);
    if (m_targetTypes.value(target) == u"tab")
        m_hiddenTabs.insert(target);
    if (resume)
        sendOwn(QStringLiteral("Runtime.runIfWaitingForDebugger"), {}, session);
    sendOwn(QStringLiteral("Target.detachFromTarget"), QJsonObject{{QStringLiteral("sessionId"), session}}, browserSession);
}

// J. Events in a run's browser session, delivered as the run's root events.
void BrowserBroker::runRootEvent(const QString& token, const QString& method, const QJsonObject& params,
                                 QJsonObject message)
{
    // The run sends its browser-level commands without a session, so these events must reach it
    // without one too; the broker's session id would mean nothing to it. Copies stored in the held
    // lists are already stripped.
    message.remove(QStringLiteral("sessionId"));
    if (method == u"Target.attachedToTarget") {
        const std::optional<QString> child = stringMember(params, "sessionId");
        const QJsonObject info = objectMember(params, "targetInfo");
        const std::optional<QString> target = stringMember(info, "targetId");
        if (!child || !params.value(QStringLiteral("targetInfo")).isObject() || !target)
            return;
        noteTargetInfo(info);
        const Resolved owner = resolveOwner(*target);
        // The attach event becomes the first of the held messages, so a later release delivers it
        // ahead of anything that arrived in the new session.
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
        // The run was not told of the attach in either case, so it is not told of the detach. For
        // its own sessions, the subtree is forgotten first and then the event is passed on.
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
        // Created and changed events carry a whole targetInfo, a destroyed event just a targetId,
        // so both places are looked in.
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
        if (owner.kind == Owner::Undecided) {
            // A target that ends before its owner is known was not announced to the run, so its
            // held events are dropped and its end goes unreported as well.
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

// K. A run's first tab.
void BrowserBroker::openBlankTab(const QString& token)
{
    // The same count as for a run's own createTarget, so sessions that appear before the reply are
    // held instead of being turned away. The reply handler takes it down before claiming the tab
    // and releasing what is held, for the reason given by the order in relayChromeReply.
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
                    // The run may have gone while Chrome was making the tab. Nobody would then own
                    // it, so it is closed.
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
    // The token is taken out of the table with the session, so events still arriving in that
    // session are no longer routed to the run. For a session not in the table, the detach is sent
    // and there is nothing else to clear.
    const std::optional<QString> token =
        m_browserSessions.contains(session) ? std::optional<QString>(m_browserSessions.take(session)) : std::nullopt;
    sendOwn(QStringLiteral("Target.detachFromTarget"), QJsonObject{{QStringLiteral("sessionId"), session}});
    if (!token)
        return;
    // The sessions are listed first because forgetSession erases from the map, including children
    // that may come later in this list; forgetting one of those again does nothing.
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

// M. Kept sites and runs working without the user.
void BrowserBroker::applyKeptSiteRules(const QString& session, const QString& token)
{
    const QPointer<BrowserBroker> self(this);
    // Remembers whether there was anything to enforce when the command went out. With an empty
    // list the command just clears old rules, and its failure is no reason to take the page from
    // the run.
    const bool enforcing = !m_blocked.isEmpty();
    // Rules Chrome did not take leave the kept hosts open in that page: the run loses the page
    // rather than reach them.
    sendOwn(QStringLiteral("Network.emulateNetworkConditionsByRule"), BrokerRules::keptSiteRules(m_blocked), session,
            [self, session, token, enforcing](const std::optional<QJsonObject>& reply) {
                if (!self || !enforcing || (reply && !reply->contains(QStringLiteral("error"))))
                    return;
                // Things may have changed while the reply was on its way: the session may have
                // gone, the run may no longer be one without the user, or the list may have become
                // empty. The session is taken away just when all three conditions still hold.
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
    // A page still held at its start is left to settlePausedPage, which guards it and lets it go
    // in the right order. Guarding it here would leave it paused.
    if (m_pausedPages.contains(page)) {
        settlePausedPage(page, now());
        return;
    }
    const auto session = m_pageGuards.constFind(page);
    if (session == m_pageGuards.constEnd() || (m_blocked.isEmpty() && lifting == Lifting::No))
        return;
    const QString token = m_owner.value(page);
    // No guard is needed for a page that is nobody's or belongs to a run with the user, but
    // commands may be waiting on it, so the wait is ended all the same.
    if (token.isEmpty() || !worksWithoutUser(token)) {
        guardSettled(page);
        return;
    }
    // Reached with Lifting::Yes, after the last kept host was removed. The empty rule set replaces
    // the earlier one and Fetch.disable ends the interception; nothing waits for the replies, as
    // there is nothing left to keep out.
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
        // A refused guard costs the run the page, unless the list was emptied in the meantime.
        // This comes before guardSettled, so the queued commands are checked against the new
        // ownership.
        if (!taken && !self->m_blocked.isEmpty())
            self->unguard(page, token);
        self->guardSettled(page);
    });
}

void BrowserBroker::sendGuard(const QString& session, std::function<void(bool)> done)
{
    // Two commands share one handler, so done hears once, after both replies, and gets true when
    // neither failed. The first stops navigations and the second pauses matching requests for
    // guardEvent to judge.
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
        // It is enough that one connected run works without the user; which page started the
        // worker is not asked.
        for (const Client& client : m_clients) {
            if (client.run.unattended)
                return true;
        }
        return false;
    }
    // A frame or service worker follows the run of the page it hangs from. If the climb finds no
    // run, it needs no guard.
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
    // Recorded before needsChildGuard and sendChildGuard are called, since both look the session
    // up here. The auto-attach is sent while the child is still held, so frames and workers it
    // starts later are caught in turn.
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
    // Marked as guarded when the commands are sent rather than when they are answered, so
    // guardChildren does not send the same guard again in between.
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
    // With an empty list this lifts the guard, undoing for a frame the network rules and for a
    // worker the blocked addresses, then the interception for both. done is not called on this
    // path; guardChild, the caller that waits for it, comes here with a list that is not empty.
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
    // Three answers are counted for a worker that replies while held, one for a service worker.
    // Counting all three for a service worker would never finish: two of the answers need it
    // running, and it is let go after the count is complete.
    const Reply counted = brokerAllTaken(answersHeld ? 3 : 1, std::move(done));
    sendOwn(QStringLiteral("Network.enable"), {}, session, answersHeld ? counted : Reply{});
    sendOwn(QStringLiteral("Network.setBlockedURLs"), BrokerRules::keptBlockedURLs(m_blocked), session,
            answersHeld ? counted : Reply{});
    sendOwn(QStringLiteral("Fetch.enable"),
            QJsonObject{{QStringLiteral("patterns"), BrokerRules::keptRequestPatterns(m_blocked)}}, session, counted);
}

// Brings the guards of frames and workers in line with the present list and owners. listChanged is
// true after the kept list has changed, when standing guards must be sent again with the new
// addresses; a mere claim passes false and reaches just those not guarded yet.
void BrowserBroker::guardChildren(bool listChanged)
{
    for (const QString& session : m_childGuards.keys()) {
        const bool guarded = m_guardedChildren.contains(session);
        // With no kept hosts, the one thing to do is lift the standing guards, and that just when
        // the list has changed. Each is unmarked, so it can be guarded afresh if hosts are kept
        // again.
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

// Takes a page from its run because the guard failed. It does nothing if the page has changed
// hands meanwhile or the run no longer works without the user, so a late failure does not touch
// another owner's page. Closing the tab is left to the caller.
void BrowserBroker::unguard(const QString& page, const QString& token)
{
    if (m_owner.value(page) != token || !worksWithoutUser(token))
        return;
    // Unguarded, the page is not the run's any more.
    const QString tab = m_pageTab.value(page, page);
    // Sessions on the page and on its tab both go, as either could drive it. They are listed
    // before takeSession is called, and ownership is removed last, so that the whole set is found
    // under the old owner.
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

// Handles events in the broker's guard sessions on pages, frames and workers. New children get a
// guard in turn, ended ones are dropped, and a paused request is judged; other events are ignored.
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
    // Chrome holds a paused request until it is told what to do, so both branches answer. The
    // patterns merely choose which requests pause: the address is compared with the list as it is
    // now, so one that matched a pattern but is not kept goes on unchanged.
    const QUrl address(objectMember(params, "request").value(QStringLiteral("url")).toString());
    if (BrokerRules::isKept(address, m_blocked))
        sendOwn(QStringLiteral("Fetch.failRequest"),
                QJsonObject{{QStringLiteral("requestId"), *request}, {QStringLiteral("errorReason"), QStringLiteral("BlockedByClient")}},
                session);
    else
        sendOwn(QStringLiteral("Fetch.continueRequest"), QJsonObject{{QStringLiteral("requestId"), *request}}, session);
}

// Takes a page from a run without the user when its address is kept. It is called whenever an
// address is noted, which also covers pages that arrive there by a redirect or a link and not by a
// command that screenCommand saw. The tab stays open, but it is no longer the run's.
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
    // The target may be either id of the pair. For a tab T with page P, called with T, the two
    // removals above both clear T, and this one clears P; called with P, they already clear both.
    if (const auto page = m_tabPage.constFind(tab); page != m_tabPage.constEnd())
        m_owner.remove(*page);
}

// Detaches one session of a run and blocks it from that moment. Ownership stays in place so that
// the detach event still finds its way to the run, which clears both marks; until then
// screenCommand refuses commands in the session because it is in m_taken.
void BrowserBroker::takeSession(const QString& session)
{
    if (m_taken.contains(session))
        return;
    // A detach has to go through the session that made the attachment: the parent for a child
    // session, the run's browser session for one attached at the top.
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

// Called for changes to the kept list; it applies the new list to what already runs. Sessions get
// the new rules first, pages now at a kept address are taken away next, and the page and child
// guards are renewed last, so that ownership is up to date when the guards are decided.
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
    // A copy is walked, because taking a page sends commands and changes the broker's state, and
    // the loop should not depend on m_targetURLs staying untouched.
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
    // The address may be noted before the page itself has an owner, so its tab's owner is tried as
    // well. Pages without a run are passed over.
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
    // The run is told once per target and sign-in host. Further addresses on the same host in the
    // same page are silent, while another host or another page is told again.
    const QString key = target + u' ' + signIn->host();
    if (client->signInsTold.contains(key))
        return;
    client->signInsTold.insert(key);
    // Copied, because the callback may change the client table, and a reference into it would not
    // survive that.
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
    // A transport that is still set but no longer running is cleared through chromeEnded before a
    // new one is asked for. If none can be had, the completion is called at once, before visit
    // returns.
    if (!transportRunning()) {
        if (m_transport)
            chromeEnded(m_transport);
        if (!ensureTransport(true)) {
            completion(std::nullopt);
            return;
        }
    }
    const QUuid id = QUuid::createUuid();
    // The completion is kept under a fresh id, and finishVisit removes it as it calls it. The
    // timeout, a failed creation and the normal end all go through there, so whichever comes first
    // answers and the later ones find nothing.
    m_visits.insert(id, std::move(completion));
    const QPointer<BrowserBroker> self(this);
    // The limit includes the settling time: with a settle of 3 and a visitTimeout of 10, the visit
    // is given up after 13 seconds. The settling below starts later, when Chrome has answered, so
    // a slow answer uses up part of the allowance.
    after(settle + m_timing.visitTimeout, [self, id] {
        if (self)
            self->finishVisit(id, std::nullopt);
    });
    // This tab is not counted in m_creating and is claimed for no run, so it does not hold up
    // decisions about other tabs.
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
                    // The address is the last one the observer noted for the tab, so it shows
                    // where the visit ended after any redirects, not where it began. It has to be
                    // read before the tab is closed, since forgetTarget drops it; with none noted,
                    // or an invalid one, the completion gets nullopt.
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
    // Moved out and erased before the call, because the completion may start another visit and so
    // change m_visits, which would invalidate the iterator.
    const auto completion = std::move(*found);
    m_visits.erase(found);
    completion(address);
}

} // namespace orvane
