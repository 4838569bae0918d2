/*
 * Plays the browser's end of the DevTools protocol in memory: a JSON command enters through send,
 * is recorded, and handle changes the tables of targets and sessions, answers through reply and
 * reports changes through emitEvent. Both call the message handler directly, so its receiver may
 * send the next command before the current one has returned. The loops that attach or detach
 * therefore walk lists taken beforehand. One counter numbers tabs, workers, sessions and contexts,
 * so no number is used for two creations. The handlers come from start and are dropped when the
 * browser ends.
 */
#include "SimulatedChrome.h"

#include <QJsonDocument>

namespace orvane::test {

namespace {

QString simString(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

} // namespace

void SimulatedChrome::start(std::function<void(const QByteArray&)> onMessage, std::function<void()> onExit)
{
    m_onMessage = std::move(onMessage);
    m_onExit = std::move(onExit);
}

void SimulatedChrome::send(const QByteArray& message)
{
    if (!m_running)
        return;
    const QJsonObject command = QJsonDocument::fromJson(message).object();
    // Recorded before it is handled, so the list keeps arrival order even when an answer makes the
    // receiver send another command. Text that is no JSON object becomes an empty command, which
    // is recorded too and gets the echo answer.
    received.push_back(command);
    handle(command);
}

void SimulatedChrome::close()
{
    ++closeCalls;
    crash();
}

void SimulatedChrome::crash()
{
    if (!m_running)
        return;
    // Cleared before the exit handler runs, so a close from inside that handler cannot report a
    // second exit and a send is ignored. After dieUnnoticed the check above returns as well: the
    // exit stays unreported and the handlers stay until forget.
    m_running = false;
    // The broker's handlers hold this transport; letting them go ends the cycle.
    auto onExit = std::move(m_onExit);
    m_onMessage = nullptr;
    if (onExit)
        onExit();
}

std::vector<QJsonObject> SimulatedChrome::commands(const QString& method) const
{
    std::vector<QJsonObject> out;
    for (const QJsonObject& c : received) {
        if (simString(c, "method") == method)
            out.push_back(c);
    }
    return out;
}

void SimulatedChrome::reply(const QJsonObject& command, const QJsonObject& result)
{
    QJsonObject message{{QStringLiteral("id"), command.value(QStringLiteral("id"))}};
    const QString method = simString(command, "method");
    // Only the answer turns into an error; what handle did for the command stands. With
    // Target.createTarget in the set, the tab is still made and announced.
    if (failing.contains(method))
        message.insert(QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), -32601},
                                                            {QStringLiteral("message"), QStringLiteral("not here")}});
    else
        message.insert(QStringLiteral("result"), result);
    if (command.contains(QStringLiteral("sessionId")))
        message.insert(QStringLiteral("sessionId"), command.value(QStringLiteral("sessionId")));
    QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
    // The text stays valid JSON: {"id":7,"result":{}} becomes { "id":7,"result":{}}.
    if (spacedReplies)
        bytes.insert(1, ' ');
    // Kept in its final bytes, so a later change to failing or spacedReplies does not touch it.
    // Events are not held and can overtake it.
    if (holdingReplies.contains(method)) {
        m_heldReplies.push_back(bytes);
        return;
    }
    if (m_onMessage)
        m_onMessage(bytes);
}

void SimulatedChrome::emitEvent(const QString& session, const QString& method, const QJsonObject& params)
{
    QJsonObject message{{QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    if (!session.isEmpty())
        message.insert(QStringLiteral("sessionId"), session);
    if (m_onMessage)
        m_onMessage(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

QJsonObject SimulatedChrome::info(const Target& target) const
{
    QJsonObject out{{QStringLiteral("targetId"), target.id},
                    {QStringLiteral("type"), target.type},
                    {QStringLiteral("url"), target.url},
                    {QStringLiteral("title"), QString()},
                    {QStringLiteral("attached"), false},
                    {QStringLiteral("browserContextId"), target.context}};
    if (!target.opener.isEmpty())
        out.insert(QStringLiteral("openerId"), target.opener);
    return out;
}

// The first rule that fits decides, and a rule without a type fits everything. With no filter
// given, the default list applies: a page passes over the browser and tab rules and is taken by
// the empty one, while a tab stops at its exclude rule. A type that no rule fits is refused.
bool SimulatedChrome::filterTakes(const QJsonArray& filter, const QString& type, bool hasFilter)
{
    const QJsonArray rules = hasFilter ? filter
                                       : QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("browser")},
                                                                {QStringLiteral("exclude"), true}},
                                                    QJsonObject{{QStringLiteral("type"), QStringLiteral("tab")},
                                                                {QStringLiteral("exclude"), true}},
                                                    QJsonObject{}};
    for (const QJsonValue& rule : rules) {
        const QJsonObject r = rule.toObject();
        if (r.contains(QStringLiteral("type")) && simString(r, "type") != type)
            continue;
        return !r.value(QStringLiteral("exclude")).toBool();
    }
    return false;
}

// The target must be in m_targets, as its info goes into the event. The session is entered before
// the event is sent, because the receiver may use the new session from inside its handler.
void SimulatedChrome::attach(const QString& parent, const QString& target, bool waiting)
{
    const QString id = QStringLiteral("S%1").arg(++m_counter);
    m_sessions.insert(id, Session{id, parent, target, false, false, {}, false});
    m_everAttached.insert(id, target);
    m_everParent.insert(id, parent);
    // Also before the event: a Runtime.runIfWaitingForDebugger sent from the handler must find the
    // entry to remove, or the target would stay held.
    if (waiting)
        m_holding.insert(id);
    emitEvent(parent, QStringLiteral("Target.attachedToTarget"),
              QJsonObject{{QStringLiteral("sessionId"), id},
                          {QStringLiteral("targetInfo"), info(m_targets.at(target))},
                          {QStringLiteral("waitingForDebugger"), waiting}});
}

void SimulatedChrome::detach(const QString& session)
{
    const auto found = m_sessions.find(session);
    if (found == m_sessions.end())
        return;
    // A copy, because the erase ends the entry and the event still needs it. Erasing first also
    // makes a second detach of the same session return at once.
    const Session s = *found;
    m_sessions.erase(found);
    // Children go before the parent's own event. If B1 holds S3 and S3 holds S4, detaching S3
    // reports S4 on S3 and then S3 on B1. The keys are a snapshot, so each is checked again after
    // nested calls have removed some.
    for (const QString& child : m_sessions.keys()) {
        if (m_sessions.contains(child) && m_sessions.value(child).parent == session)
            detach(child);
    }
    emitEvent(s.parent, QStringLiteral("Target.detachedFromTarget"),
              QJsonObject{{QStringLiteral("sessionId"), s.id}, {QStringLiteral("targetId"), s.target}});
}

QString SimulatedChrome::createTab(const QString& url, const QString& opener, const QString& context)
{
    // Tab and page share one number, as in TAB5 and PAGE5, and name each other as partner. Both
    // are stored before announce, which looks the page up through the tab.
    const int n = ++m_counter;
    const QString tab = QStringLiteral("TAB%1").arg(n);
    const QString page = QStringLiteral("PAGE%1").arg(n);
    m_targets[tab] = Target{tab, QStringLiteral("tab"), url, QString(), context, page};
    m_targets[page] = Target{page, QStringLiteral("page"), url, opener, context, tab};
    announce(tab);
    return page;
}

void SimulatedChrome::announce(const QString& tab)
{
    const QString page = m_targets.at(tab).partner;
    for (const Session& s : m_sessions) {
        if (s.discover)
            emitEvent(s.id, QStringLiteral("Target.targetCreated"),
                      QJsonObject{{QStringLiteral("targetInfo"), info(m_targets.at(page))}});
    }
    // Ids are collected first because attach adds to m_sessions. Only browser-level sessions count
    // here; a session on the tab gets the page when it sends Target.setAutoAttach.
    const QStringList browserSessions = [&] {
        QStringList out;
        for (const Session& s : m_sessions) {
            if (s.target.isEmpty() && s.autoAttach)
                out.append(s.id);
        }
        return out;
    }();
    for (const QString& id : browserSessions) {
        if (!m_sessions.contains(id))
            continue;
        const Session s = m_sessions.value(id);
        const bool hasFilter = !s.filter.isEmpty();
        // Tab and page are tested apart: a filter that takes both gives two sessions, the default
        // one only the page's.
        if (filterTakes(s.filter, QStringLiteral("tab"), hasFilter))
            attach(s.id, tab, s.waitForDebugger);
        if (filterTakes(s.filter, QStringLiteral("page"), hasFilter))
            attach(s.id, page, s.waitForDebugger);
    }
}

void SimulatedChrome::destroy(const QString& target)
{
    // Unknown ids are ignored, which lets Target.closeTarget pass both halves of a pair, or a
    // worker's empty partner, without a check.
    if (!m_targets.contains(target))
        return;
    for (const Session& s : m_sessions.values()) {
        if (s.target == target)
            detach(s.id);
    }
    const QString type = m_targets.at(target).type;
    m_targets.erase(target);
    if (type == u"tab")
        return;
    for (const Session& s : m_sessions) {
        if (s.discover)
            emitEvent(s.id, QStringLiteral("Target.targetDestroyed"), QJsonObject{{QStringLiteral("targetId"), target}});
    }
}

QString SimulatedChrome::openWindow(const QString& opener, const QString& url)
{
    return createTab(url, opener, m_targets.count(opener) ? m_targets.at(opener).context : QString());
}

QString SimulatedChrome::startWorker(const QString& page, const QString& type)
{
    const QString worker = QStringLiteral("WORKER%1").arg(++m_counter);
    m_targets[worker] = Target{worker, type, QStringLiteral("https://worker.test/w.js"), QString(),
                               m_targets.count(page) ? m_targets.at(page).context : QString(), QString()};
    // Workers are attached through the page's own auto-attaching sessions and become their
    // children. The ids are gathered before attach changes the table.
    QStringList watching;
    for (const Session& s : m_sessions) {
        if (s.target == page && s.autoAttach && filterTakes(s.filter, type, !s.filter.isEmpty()))
            watching.append(s.id);
    }
    for (const QString& id : watching) {
        if (m_sessions.contains(id))
            attach(id, worker, m_sessions.value(id).waitForDebugger);
    }
    return worker;
}

bool SimulatedChrome::started(const QString& target) const
{
    // A page also waits while its tab is held: with S6 holding TAB5, PAGE5 has not started.
    // Sessions since detached no longer count, and a target nobody holds, even an unknown one,
    // counts as started.
    const QString tab = m_targets.count(target) && m_targets.at(target).type == u"page" ? m_targets.at(target).partner
                                                                                      : QString();
    for (const QString& session : m_holding) {
        const QString held = m_everAttached.value(session);
        if (m_sessions.contains(session) && (held == target || (!tab.isEmpty() && held == tab)))
            return false;
    }
    return true;
}

void SimulatedChrome::navigate(const QString& page, const QString& url)
{
    if (!m_targets.count(page))
        return;
    m_targets[page].url = url;
    for (const Session& s : m_sessions) {
        if (s.discover)
            emitEvent(s.id, QStringLiteral("Target.targetInfoChanged"),
                      QJsonObject{{QStringLiteral("targetInfo"), info(m_targets.at(page))}});
    }
}

void SimulatedChrome::releaseReplies()
{
    // Cleared first, so commands sent while the answers go out are answered at once. The list is
    // moved out before the loop because a receiver may cause new entries, and the handler is
    // tested each time because one delivery may end the browser.
    holdingReplies.clear();
    const auto held = std::move(m_heldReplies);
    m_heldReplies.clear();
    for (const QByteArray& bytes : held) {
        if (m_onMessage)
            m_onMessage(bytes);
    }
}

void SimulatedChrome::handle(const QJsonObject& command)
{
    const QString method = simString(command, "method");
    const QJsonObject params = command.value(QStringLiteral("params")).toObject();
    const QString session = simString(command, "sessionId");
    if (method == u"Target.attachToBrowserTarget") {
        const QString id = QStringLiteral("B%1").arg(++m_counter);
        m_sessions.insert(id, Session{id, QString(), QString(), false, false, {}, false});
        reply(command, QJsonObject{{QStringLiteral("sessionId"), id}});
    } else if (method == u"Target.setDiscoverTargets") {
        if (m_sessions.contains(session))
            m_sessions[session].discover = params.value(QStringLiteral("discover")).toBool();
        reply(command, {});
    } else if (method == u"Target.setAutoAttach") {
        // The answer goes ahead of the attach events it causes. Its receiver may change the
        // sessions, so the table is read only afterwards.
        reply(command, {});
        if (!m_sessions.contains(session))
            return;
        Session& s = m_sessions[session];
        s.autoAttach = params.value(QStringLiteral("autoAttach")).toBool();
        s.waitForDebugger = params.value(QStringLiteral("waitForDebuggerOnStart")).toBool();
        const bool hasFilter = params.contains(QStringLiteral("filter"));
        s.filter = params.value(QStringLiteral("filter")).toArray();
        if (!s.autoAttach)
            return;
        // attach inserts into m_sessions, which can move entries and leave the reference s
        // dangling; from here the copy is used.
        const Session copy = s;
        if (copy.target.isEmpty()) {
            std::vector<Target> existing;
            for (const auto& [id, target] : m_targets)
                existing.push_back(target);
            for (const Target& target : existing) {
                if ((target.type == u"tab" || target.type == u"page") && filterTakes(copy.filter, target.type, hasFilter))
                    attach(copy.id, target.id, false);
            }
        } else if (m_targets.count(copy.target) && m_targets.at(copy.target).type == u"tab" &&
                   filterTakes(copy.filter, QStringLiteral("page"), hasFilter)) {
            // A tab still held at its start has not begun its page either: the page waits too.
            attach(copy.id, m_targets.at(copy.target).partner, copy.waitForDebugger && !started(copy.target));
        }
    } else if (method == u"Target.createTarget") {
        // The tab is announced inside this call, so the attach events come before the answer with
        // the page's id.
        const QString page = createTab(simString(params, "url"), QString(), simString(params, "browserContextId"));
        reply(command, QJsonObject{{QStringLiteral("targetId"), page}});
    } else if (method == u"Target.attachToTarget") {
        const QString target = simString(params, "targetId");
        if (!m_targets.count(target)) {
            reply(command, {});
            return;
        }
        const QString id = QStringLiteral("S%1").arg(++m_counter);
        m_sessions.insert(id, Session{id, session, target, false, false, {}, false});
        m_everAttached.insert(id, target);
        emitEvent(session, QStringLiteral("Target.attachedToTarget"),
                  QJsonObject{{QStringLiteral("sessionId"), id},
                              {QStringLiteral("targetInfo"), info(m_targets.at(target))},
                              {QStringLiteral("waitingForDebugger"), false}});
        reply(command, QJsonObject{{QStringLiteral("sessionId"), id}});
    } else if (method == u"Target.detachFromTarget") {
        reply(command, {});
        detach(simString(params, "sessionId"));
    } else if (method == u"Target.closeTarget") {
        const QString target = simString(params, "targetId");
        reply(command, QJsonObject{{QStringLiteral("success"), m_targets.count(target) > 0}});
        if (!m_targets.count(target))
            return;
        // Read before destroy erases the entry. Closing either TAB5 or PAGE5 removes both.
        const QString partner = m_targets.at(target).partner;
        destroy(target);
        destroy(partner);
    } else if (method == u"Target.getTargets") {
        QJsonArray infos;
        for (const auto& [id, target] : m_targets) {
            if (target.type != u"tab")
                infos.append(info(target));
        }
        reply(command, QJsonObject{{QStringLiteral("targetInfos"), infos}});
    } else if (method == u"Target.createBrowserContext") {
        const QString id = QStringLiteral("CTX%1").arg(++m_counter);
        m_contexts.append(id);
        reply(command, QJsonObject{{QStringLiteral("browserContextId"), id}});
    } else if (method == u"Target.getBrowserContexts") {
        reply(command, QJsonObject{{QStringLiteral("browserContextIds"), QJsonArray::fromStringList(m_contexts)}});
    } else if (method == u"Page.navigate") {
        reply(command, QJsonObject{{QStringLiteral("frameId"), m_sessions.value(session).target}});
        navigate(m_sessions.value(session).target, simString(params, "url"));
    } else if (method == u"Runtime.runIfWaitingForDebugger") {
        m_holding.remove(session);
        reply(command, {});
    } else if (method == u"Browser.close") {
        // The reply must go first, as crash drops the handler.
        reply(command, {});
        crash();
    } else {
        reply(command, QJsonObject{{QStringLiteral("echo"), params}});
    }
}

} // namespace orvane::test
