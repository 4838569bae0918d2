/*
 * Admits runs to one shared Chrome over loopback connections, keeps each run's client record, and
 * starts and ends Chrome. A socket goes from listen through accept to admit for a connection, or
 * to takeRequest for a single request, and both name the run through presentedRun. Chrome is
 * started by ensureTransport, and what its reader thread delivers is queued through the mailbox to
 * the broker's thread. Timed work put in by after runs from tick, which also closes an idle
 * Chrome. Tables about Chrome's targets and sessions live only as long as the current transport,
 * and resetChromeState clears them together once m_transport has been let go.
 */
#include "browser/BrowserBroker.h"

#include "browser/BrokerRules.h"
#include "browser/ChromePipe.h"
#include "browser/WebSocketPeer.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <mutex>

namespace orvane {

namespace {

Q_LOGGING_CATEGORY(lcBroker, "orvane.account-browser")

const char* const kNotFromAPage = "Not from a web page.";
// These texts are turned into QString with fromLatin1, so they must stay within Latin-1.
const char* const kNoAccess = "This run has no access to Orvane's browser.";
const char* const kNoSuchRequest = "No such request here.";
const char* const kNoAnswer = "Orvane cannot answer a run's request now.";
const char* const kCouldNotStart = "Orvane could not start its browser.";
const char* const kTakenBack = "The user has taken Orvane's browser back for now.";

} // namespace

// Chrome's reader thread reaches the broker only through this: a post that finds the broker
// gone does nothing.
struct BrowserBroker::Mailbox {
    std::mutex mutex;
    BrowserBroker* broker = nullptr;

    void post(std::function<void(BrowserBroker&)> work)
    {
        // The lock is held through invokeMethod, so the broker cannot be destroyed between the
        // check and the posting. The call only queues, so the work itself runs later without the
        // lock.
        const std::lock_guard lock(mutex);
        if (!broker)
            return;
        BrowserBroker* target = broker;
        QMetaObject::invokeMethod(target, [target, work = std::move(work)] { work(*target); }, Qt::QueuedConnection);
    }
};

BrowserBroker::BrowserBroker(Timing timing, Clock clock, QObject* parent)
    : QObject(parent)
    , m_timing(timing)
    , m_clock(std::move(clock))
    , m_mailbox(std::make_shared<Mailbox>())
{
    m_mailbox->broker = this;
}

BrowserBroker::~BrowserBroker()
{
    {
        // Under the lock a post has either queued its event, which Qt discards with the object, or
        // finds no broker.
        const std::lock_guard lock(m_mailbox->mutex);
        m_mailbox->broker = nullptr;
    }
    for (Client& client : m_clients) {
        if (client.peer) {
            // The handlers go first, so closing a peer cannot call back into a broker that is
            // being destroyed.
            client.peer->onClose = nullptr;
            client.peer->onMessage = nullptr;
            client.peer->close(1001);
        }
    }
    m_clients.clear();
    // The list is emptied before the walk, so nothing that an abort sets off can change it under
    // the loop.
    for (const std::weak_ptr<WebSocketPeer>& weak : std::exchange(m_peers, {})) {
        if (const auto peer = weak.lock())
            peer->abort();
    }
    if (m_transport)
        m_transport->close();
}

double BrowserBroker::secondsSince(const QDateTime& then) const
{
    return double(then.msecsTo(now())) / 1000.0;
}

// The work runs from tick, never from here, so it can be late by up to one tick: with ticks at
// whole seconds, after(5) asked at 0.2 s falls due at 5.2 s and runs at 6 s.
void BrowserBroker::after(double seconds, std::function<void()> work)
{
    m_due.push_back({now().addMSecs(qint64(seconds * 1000.0)), std::move(work)});
}

quint16 BrowserBroker::listen(quint16 preferred)
{
    // A second call changes nothing and returns the port already bound, even when it asks for
    // another one.
    if (m_listener)
        return m_boundPort;
    auto* listener = new QTcpServer(this);
    // A preferred port of 0 already means any free port, so there is no second try for it.
    if (!listener->listen(QHostAddress::LocalHost, preferred) && preferred != 0) {
        qCInfo(lcBroker) << "port" << preferred << "is taken:" << listener->errorString();
        listener->listen(QHostAddress::LocalHost, 0);
    }
    if (!listener->isListening()) {
        qCWarning(lcBroker) << "no loopback port to listen on:" << listener->errorString();
        delete listener;
        return 0;
    }
    m_listener = listener;
    m_boundPort = listener->serverPort();
    connect(listener, &QTcpServer::newConnection, this, [this, listener] {
        // One newConnection signal can stand for several waiting sockets, so the queue is read
        // until it is empty.
        while (QTcpSocket* socket = listener->nextPendingConnection()) {
            // The address is read before the socket is handed to the peer; within one call C++
            // leaves the order of the arguments open.
            const bool loopback = socket->peerAddress().isLoopback();
            accept(WebSocketPeer::create(socket), loopback);
        }
    });
    // stop only halts the timer, so a later listen starts the same one again without connecting it
    // twice.
    if (!m_idleTimer) {
        m_idleTimer = new QTimer(this);
        connect(m_idleTimer, &QTimer::timeout, this, [this] { tick(); });
    }
    m_idleTimer->start(m_timing.tick);
    return m_boundPort;
}

void BrowserBroker::accept(std::shared_ptr<WebSocketPeer> peer, bool loopback)
{
    // Only this computer's own programs may speak to the browser; anything else is cut off
    // before a byte of the handshake.
    if (!loopback)
        return;
    std::erase_if(m_peers, [](const std::weak_ptr<WebSocketPeer>& weak) { return weak.expired(); });
    // The oldest waiting ones give way, so a run connecting now is read at once.
    std::vector<std::shared_ptr<WebSocketPeer>> waiting;
    // m_peers is in order of arrival, so the waiting peers gathered here are too, oldest first.
    for (const std::weak_ptr<WebSocketPeer>& weak : m_peers) {
        if (const auto held = weak.lock(); held && !held->isOpen() && !held->ended())
            waiting.push_back(held);
    }
    // Room is made for the newcomer, which is not in the list yet. With 32 waiting, only i = 0
    // passes (0 + 32 <= 32), so one is aborted and 31 plus the newcomer make 32; with 31 waiting
    // none is.
    for (qsizetype i = 0; i + kUnadmittedLimit <= qsizetype(waiting.size()); ++i)
        waiting[size_t(i)]->abort();
    m_peers.push_back(peer);
    const QPointer<BrowserBroker> self(this);
    const std::weak_ptr<WebSocketPeer> weak = peer;
    // The timer holds only a weak pointer, so it does not keep a finished peer alive, and it
    // leaves alone one that has opened or ended by then.
    QTimer::singleShot(m_timing.admitWait, this, [weak] {
        if (const auto held = weak.lock(); held && !held->isOpen() && !held->ended())
            held->abort();
    });
    // The first handler decides on a connection, where no refusal means it is admitted; the second
    // takes a plain request with its body. Both look up the broker and the peer afresh, as either
    // may be gone when they run.
    peer->start(
        [self, weak](const WebSocketPeer::RequestHead& head) -> std::optional<WebSocketPeer::Refusal> {
            const auto p = weak.lock();
            if (!self || !p)
                return WebSocketPeer::Refusal{500, QString()};
            if (auto refusal = self->admit(head.headers, p))
                return WebSocketPeer::Refusal{refusal->first, refusal->second};
            return std::nullopt;
        },
        [self, weak](const WebSocketPeer::RequestHead& head, const QByteArray& body) {
            const auto p = weak.lock();
            if (self && p)
                self->takeRequest(head.path, head.headers, body, p);
        });
}

int BrowserBroker::unadmitted() const
{
    int count = 0;
    for (const std::weak_ptr<WebSocketPeer>& weak : m_peers) {
        if (const auto held = weak.lock(); held && !held->isOpen() && !held->ended())
            ++count;
    }
    return count;
}

// Returns the digest under which the run is kept in m_runs, not the token from the header. No
// header, no bearer token and no matching run all give an empty result.
std::optional<QString> BrowserBroker::presentedRun(const QHash<QString, QString>& headers) const
{
    const auto authorization = headers.constFind(QStringLiteral("authorization"));
    const std::optional<QString> offered =
        authorization == headers.constEnd() ? std::nullopt : BrokerRules::bearerToken(*authorization);
    std::optional<QString> token;
    if (offered) {
        // Runs are known by their tokens' digests (the engine's files hold no token). Every
        // digest is compared in full, so how long this takes says nothing of them.
        const QString digest = BrokerRules::tokenDigest(*offered);
        for (auto it = m_runs.constBegin(); it != m_runs.constEnd(); ++it) {
            // sameSecret stands before the check of token, because the other order would skip the
            // comparisons after a match.
            if (BrokerRules::sameSecret(it.key(), digest) && !token)
                token = it.key();
        }
    }
    return token;
}

// The checks run in a fixed order, and the first that fails decides the status: 403 for an origin,
// 404 for the path, 401 for the token, 503 without a handler.
void BrowserBroker::takeRequest(const QString& path, const QHash<QString, QString>& headers, const QByteArray& body,
                                const std::shared_ptr<WebSocketPeer>& peer)
{
    const auto refuse = [&peer](int status, const char* text) {
        peer->respond(status, QJsonDocument(QJsonObject{{QStringLiteral("ok"), false},
                                                        {QStringLiteral("error"), QString::fromLatin1(text)}})
                                  .toJson(QJsonDocument::Compact));
    };
    // The same door as a connection's: never a web page, only a token whose digest a run holds.
    if (headers.contains(QStringLiteral("origin")))
        return refuse(403, kNotFromAPage);
    if (path != QLatin1String(kRequestPath))
        return refuse(404, kNoSuchRequest);
    const std::optional<QString> token = presentedRun(headers);
    if (!token)
        return refuse(401, kNoAccess);
    if (!onRequest)
        return refuse(503, kNoAnswer);
    // The answer may come after the connection has gone, so it holds the peer weakly and is then
    // dropped.
    const std::weak_ptr<WebSocketPeer> weak = peer;
    onRequest(*token, body, [weak](const QJsonObject& answer) {
        if (const auto p = weak.lock())
            p->respond(200, QJsonDocument(answer).toJson(QJsonDocument::Compact));
    });
}

// An empty result means admitted; otherwise it holds the status and text of the refusal.
// Everything that can refuse comes before the client record is touched, so a refused reconnect
// leaves the record's generation and peer as they were, unless ending a dead or quiet Chrome has
// already cleared state.
std::optional<std::pair<int, QString>> BrowserBroker::admit(const QHash<QString, QString>& headers,
                                                            const std::shared_ptr<WebSocketPeer>& peer)
{
    if (headers.contains(QStringLiteral("origin")))
        return std::pair{403, QString::fromLatin1(kNotFromAPage)};
    const std::optional<QString> token = presentedRun(headers);
    if (!token)
        return std::pair{401, QString::fromLatin1(kNoAccess)};
    if (m_unavailable)
        return std::pair{503, *m_unavailable};
    if (const auto until = m_takenBackUntil.constFind(*token); until != m_takenBackUntil.constEnd()) {
        // The hold ends at the moment stored, so a run that comes exactly then is admitted and its
        // entry removed.
        if (now() < *until)
            return std::pair{503, QString::fromLatin1(kTakenBack)};
        m_takenBackUntil.erase(until);
    }
    // A Chrome that has gone but whose end has not been handled yet is ended first, so no run
    // inherits its dead tabs and sessions.
    if (m_transport && !m_transport->isRunning())
        chromeEnded(m_transport);
    // A headless Chrome started for a background check is no browser for a run.
    if (m_transport && m_quiet)
        chromeClose();
    // A Chrome started here has already been sent the broker's own attach command before the run's
    // attach further down.
    if (!m_transport && !ensureTransport(false))
        return std::pair{503, QString::fromLatin1(kCouldNotStart)};

    const QDateTime time = now();
    // This lookup must follow the steps above, since chromeEnded clears m_clients and would leave
    // an earlier iterator dangling.
    auto found = m_clients.find(*token);
    if (found != m_clients.end()) {
        // A run has one connection at a time: a new one replaces the old, whose handlers closePeer
        // removes so that its end does not count as a lost connection.
        if (found->peer && found->peer != peer)
            closePeer(found->peer, 1000);
        if (found->browserSession)
            detachBrowserSession(*found->browserSession);
    } else {
        Client client;
        client.run = m_runs.value(*token);
        client.since = time;
        client.lastActivity = time;
        found = m_clients.insert(*token, client);
    }
    Client& client = *found;
    // Callbacks made for an earlier connection carry its number. If connection 1 is lost and the
    // run is back as 2 within the grace, the drop scheduled for 1 finds 2 and does nothing.
    client.generation += 1;
    client.peer = peer;
    client.browserSession.reset();
    // Commands kept for the former connection are not carried over, while the client's contexts
    // and its start time are.
    client.waiting.clear();
    client.lastActivity = time;
    client.graceUntil.reset();
    const int generation = client.generation;
    m_unusedSince.reset();

    const QPointer<BrowserBroker> self(this);
    const std::weak_ptr<WebSocketPeer> weak = peer;
    const QString key = *token;
    // The peer owns this handler, so capturing the peer strongly would make a cycle that keeps it
    // alive.
    peer->onMessage = [self, weak, key](const QByteArray& message) {
        const auto p = weak.lock();
        if (self && p)
            self->receiveFromRun(message, key, p);
    };
    peer->onClose = [self, key, generation] {
        if (self)
            self->connectionLost(key, generation);
    };
    sendOwn(QStringLiteral("Target.attachToBrowserTarget"), {}, std::nullopt,
            [self, key, generation, weak](const std::optional<QJsonObject>& reply) {
                if (self)
                    self->browserSessionAttached(reply, key, generation, weak);
            });
    // A run back within its grace still owns its tabs and gets no further blank one.
    if (!ownsAnyTarget(key))
        openBlankTab(key);
    // Shared workers that run already are kept from kept hosts from now on.
    if (worksWithoutUser(key))
        guardChildren(false);
    notifyChange();
    return std::nullopt;
}

bool BrowserBroker::ownsAnyTarget(const QString& token) const
{
    return std::any_of(m_owner.constBegin(), m_owner.constEnd(), [&](const QString& t) { return t == token; });
}

// Starts the grace rather than dropping the client: the record and its tabs stay, with no peer,
// until the run returns or the time is up. A loss reported for an older generation is ignored.
void BrowserBroker::connectionLost(const QString& token, int generation)
{
    auto found = m_clients.find(token);
    if (found == m_clients.end() || found->generation != generation)
        return;
    found->peer.reset();
    if (found->browserSession) {
        const QString session = *found->browserSession;
        // The session is taken off the record before detaching, so the record no longer names it
        // during that call.
        found->browserSession.reset();
        detachBrowserSession(session);
    }
    // The client is looked up again, because the iterator is not relied on across the detach call.
    found = m_clients.find(token);
    if (found == m_clients.end())
        return;
    found->waiting.clear();
    found->graceUntil = now().addMSecs(qint64(m_timing.reconnectGrace * 1000.0));
    const QPointer<BrowserBroker> self(this);
    after(m_timing.reconnectGrace, [self, token, generation] {
        if (!self)
            return;
        const auto client = self->m_clients.constFind(token);
        // Both conditions are needed: the same generation shows that no new connection was
        // admitted, and the missing peer that the client is still without one.
        if (client != self->m_clients.constEnd() && client->generation == generation && !client->peer)
            self->dropClient(token, true);
    });
}

// Forgets the client and what is held for it. Without closeTabs the entries in m_owner stay, so
// callers that pass false must go on to resetChromeState, as takeBrowser and stop do.
void BrowserBroker::dropClient(const QString& token, bool closeTabs)
{
    const auto found = m_clients.find(token);
    if (found == m_clients.end())
        return;
    // The copy outlives the erase, and erasing first means that the calls below already find the
    // run gone.
    const Client client = *found;
    m_clients.erase(found);
    if (client.peer)
        closePeer(client.peer, 1001);
    if (client.browserSession)
        detachBrowserSession(*client.browserSession);
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->token == token)
            it = m_held.erase(it);
        else
            ++it;
    }
    for (auto& events : m_heldDiscovery) {
        events.erase(std::remove_if(events.begin(), events.end(), [&](const auto& pair) { return pair.first == token; }),
                     events.end());
    }
    if (closeTabs) {
        QStringList owned;
        for (auto it = m_owner.constBegin(); it != m_owner.constEnd(); ++it) {
            if (it.value() == token)
                owned.append(it.key());
        }
        QStringList toClose;
        for (const QString& id : owned) {
            // A tab and its page are separate targets that can both belong to the run. If it owns
            // tab T and page P, and m_tabPage leads from T to P, both come out as P and one close
            // command is sent. A tab whose page is not known is closed by its own id.
            const QString closing = m_targetTypes.value(id) == u"tab" && m_tabPage.contains(id) ? m_tabPage.value(id) : id;
            if (!toClose.contains(closing))
                toClose.append(closing);
        }
        if (m_transport) {
            for (const QString& id : toClose)
                sendOwn(QStringLiteral("Target.closeTarget"), QJsonObject{{QStringLiteral("targetId"), id}});
        }
        // Ownership ends at once, without waiting for Chrome to confirm that the tabs are closed.
        for (const QString& id : owned)
            m_owner.remove(id);
    }
    // The idle time counts from the moment the last client goes.
    if (m_clients.isEmpty())
        m_unusedSince = now();
    notifyChange();
}

void BrowserBroker::setRuns(const std::vector<Run>& runs)
{
    QHash<QString, Run> next;
    for (const Run& run : runs) {
        // When two entries have the same digest, the first one counts.
        if (!next.contains(run.token))
            next.insert(run.token, run);
    }
    // A run file caught mid-write, or one refresh without the instance, is not a run that
    // ended: a run goes only when two refreshes in a row leave it out.
    QSet<QString> missed;
    for (auto it = m_runs.constBegin(); it != m_runs.constEnd(); ++it) {
        // With A and B known, a refresh with only A keeps B and notes it as missed; a second one
        // without B finds it in m_missedOnce and lets it go. If B is back in between, the set
        // built anew no longer holds it and the count starts over.
        if (next.contains(it.key()) || m_missedOnce.contains(it.key()))
            continue;
        next.insert(it.key(), it.value());
        missed.insert(it.key());
    }
    m_missedOnce = missed;
    m_runs = next;
    // keys() gives a copy, which the loop needs because dropClient erases from m_clients.
    for (const QString& token : m_clients.keys()) {
        if (!m_runs.contains(token))
            dropClient(token, true);
    }
}

void BrowserBroker::setBlocked(const QStringList& hosts)
{
    // The comparison includes the order, so the same hosts in another order count as a new list.
    if (hosts == m_blocked)
        return;
    m_blocked = hosts;
    recheckKeptSites();
}

// Without a Chrome the reply is called with nothing before this returns, so callers must be ready
// for it at once. A reply still awaited when Chrome's state is reset is discarded without being
// called.
void BrowserBroker::sendOwn(const QString& method, const QJsonObject& params, const std::optional<QString>& session,
                            Reply reply)
{
    if (!m_transport) {
        if (reply)
            reply(std::nullopt);
        return;
    }
    // The counter goes on across Chromes, so an id from an earlier one is not given out again.
    const qint64 id = m_nextID++;
    m_own.insert(id);
    if (reply)
        m_ownCallbacks.insert(id, std::move(reply));
    QJsonObject command{{QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    if (session)
        command.insert(QStringLiteral("sessionId"), *session);
    m_transport->send(QJsonDocument(command).toJson(QJsonDocument::Compact));
}

bool BrowserBroker::ensureTransport(bool quiet)
{
    // Without a quiet factory the ordinary one serves, and m_quiet then stays false, so admit
    // keeps that Chrome for runs.
    const bool useQuiet = quiet && bool(makeQuietTransport);
    const TransportFactory& factory = useQuiet ? makeQuietTransport : makeTransport;
    if (!factory)
        return false;
    std::shared_ptr<CDPTransport> transport = factory();
    if (!transport) {
        // Only a factory that gives no transport counts as a failed start; having no factory at
        // all returns earlier and leaves the flag alone.
        m_chromeFailed = true;
        publishChrome();
        notifyChange();
        return false;
    }
    // Set before start, because the message handler compares its transport with this one to tell
    // the current Chrome from an earlier one.
    m_transport = transport;
    m_quiet = useQuiet;
    m_chromeAnswered = false;
    const std::weak_ptr<CDPTransport> weak = transport;
    transport->start(
        [mailbox = m_mailbox, weak](const QByteArray& message) {
            mailbox->post([weak, message](BrowserBroker& broker) {
                if (const auto t = weak.lock()) {
                    // Only the first message of the current Chrome clears the failure, so a start
                    // alone does not.
                    if (t == broker.m_transport && !broker.m_chromeAnswered) {
                        broker.m_chromeAnswered = true;
                        broker.m_chromeFailed = false;
                        broker.publishChrome();
                    }
                    broker.receiveFromChrome(message, t);
                }
            });
        },
        // Holding the transport until Chrome has ended lets its shut-down finish.
        [mailbox = m_mailbox, transport] {
            mailbox->post([transport](BrowserBroker& broker) { broker.chromeEnded(transport); });
        });
    publishChrome();
    const QPointer<BrowserBroker> self(this);
    sendOwn(QStringLiteral("Target.attachToBrowserTarget"), {}, std::nullopt,
            [self](const std::optional<QJsonObject>& reply) {
                if (self)
                    self->observerAttached(reply);
            });
    // A Chrome started while no run is connected begins its idle time here; otherwise tick would
    // have no moment to count from. When admit starts it, admit clears this again.
    if (m_clients.isEmpty())
        m_unusedSince = now();
    return true;
}

void BrowserBroker::tick()
{
    const QDateTime time = now();
    std::vector<Due> due;
    // Due work is moved out of m_due before any of it runs, since running it may call after and
    // grow the list. What it adds waits for a later tick, even with a delay of zero.
    for (auto it = m_due.begin(); it != m_due.end();) {
        if (it->at <= time) {
            due.push_back(std::move(*it));
            it = m_due.erase(it);
        } else {
            ++it;
        }
    }
    // Work runs in order of its due time, and work due at the same moment in the order it was
    // added.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    for (Due& work : due)
        work.run();
    for (auto it = m_takenBackUntil.begin(); it != m_takenBackUntil.end();) {
        if (*it <= time)
            it = m_takenBackUntil.erase(it);
        else
            ++it;
    }
    if (!m_held.isEmpty() || !m_heldDiscovery.isEmpty() || !m_pausedPages.isEmpty() ||
        !m_guardPending.isEmpty())
        releaseHeld(time);
    if (!m_clients.isEmpty() || !m_unusedSince)
        return;
    // The limit itself does not close Chrome yet: with 300 seconds, 300.000 stays open and 300.001
    // closes.
    if (double(m_unusedSince->msecsTo(time)) / 1000.0 > m_timing.idleLimit && m_transport)
        chromeClose();
}

void BrowserBroker::chromeClose()
{
    // The transport is taken out of m_transport before it is closed, so when its end is reported
    // later chromeEnded sees that it is not the current one and does nothing.
    const std::shared_ptr<CDPTransport> old = std::move(m_transport);
    m_transport.reset();
    m_quiet = false;
    resetChromeState();
    m_unusedSince.reset();
    if (old)
        old->close();
    notifyEmpty();
}

// Closes Chrome at once, without waiting for the idle limit, but leaves it while a client remains,
// including one in its reconnect grace.
void BrowserBroker::closeIfUnused()
{
    if (m_clients.isEmpty() && m_transport)
        chromeClose();
}

void BrowserBroker::chromeEnded(const std::shared_ptr<CDPTransport>& transport)
{
    // An end reported for a Chrome already closed, handed over or replaced must not clear the
    // state of the current one.
    if (!transport || transport != m_transport)
        return;
    // A Chrome that ends before its first word never started (as root without the sandbox
    // switch, or with its profile held by another Chrome).
    if (!m_chromeAnswered)
        m_chromeFailed = true;
    // admit passes m_transport itself by reference, so from here on the parameter may be null and
    // must not be used.
    m_transport.reset();
    m_quiet = false;
    for (Client& client : m_clients) {
        // The peers are closed here rather than through dropClient, as there is no Chrome left to
        // send commands to. Closing them this way starts no reconnect grace, and the clients are
        // cleared right after.
        if (const auto peer = std::move(client.peer))
            closePeer(peer, 1011);
    }
    m_clients.clear();
    resetChromeState();
    m_unusedSince = now();
    notifyEmpty();
}

// The returned transport is still open and belongs to the caller; it is null when no Chrome was
// there or no reason was given. The tabs are left in place for whoever takes it over.
std::shared_ptr<CDPTransport> BrowserBroker::takeBrowser(const std::optional<QString>& reason)
{
    m_unavailable = reason;
    if (!reason)
        return nullptr;
    for (const QString& token : m_clients.keys())
        dropClient(token, false);
    std::shared_ptr<CDPTransport> old = std::move(m_transport);
    m_transport.reset();
    m_quiet = false;
    resetChromeState();
    return old;
}

// Ends listening, clients and Chrome, but listen can be called again afterwards because the
// listener and port are reset.
void BrowserBroker::stop()
{
    if (m_listener) {
        m_listener->close();
        m_listener->deleteLater();
        m_listener = nullptr;
    }
    m_boundPort = 0;
    if (m_idleTimer)
        m_idleTimer->stop();
    for (const QString& token : m_clients.keys())
        dropClient(token, false);
    if (const std::shared_ptr<CDPTransport> old = std::move(m_transport))
        old->close();
    m_transport.reset();
    m_quiet = false;
    resetChromeState();
}

void BrowserBroker::disconnectAll()
{
    // Taking the browser back means the runs' tabs go and the runs stay out for a while;
    // otherwise a run that reconnects on its own would have it straight back.
    const QDateTime until = now().addMSecs(qint64(m_timing.takeBackHold * 1000.0));
    // Clients in their reconnect grace are still in m_clients, so they are put on hold as well.
    for (const QString& token : m_clients.keys()) {
        m_takenBackUntil.insert(token, until);
        dropClient(token, true);
    }
}

// Unlike disconnectAll this sets no hold, so the run may connect again at once. False means it had
// no client.
bool BrowserBroker::release(const QString& token)
{
    if (!m_clients.contains(token))
        return false;
    dropClient(token, true);
    return true;
}

void BrowserBroker::publishChrome()
{
    // Both values go into the atomic as one, so a reader on another thread cannot see one of them
    // new and the other old.
    m_chromeBoard->store({chromeRunning(), m_chromeFailed});
}

void BrowserBroker::resetChromeState()
{
    // The board is written from m_transport as it stands, so callers must have reset it before
    // coming here.
    publishChrome();
    // The visits are moved aside before they are answered, so a completion that changes m_visits
    // does not disturb the loop. Each gets an empty address, since its tab is gone from the
    // broker's view.
    const auto visits = m_visits;
    m_visits.clear();
    for (auto it = visits.constBegin(); it != visits.constEnd(); ++it)
        it.value()(std::nullopt);
    m_owner.clear();
    m_tabPage.clear();
    m_pageTab.clear();
    m_targetURLs.clear();
    m_targetTypes.clear();
    m_openers.clear();
    m_sessionOwner.clear();
    m_sessionTarget.clear();
    m_sessionParent.clear();
    m_browserSessions.clear();
    m_hidden.clear();
    m_taken.clear();
    m_observerSessions.clear();
    m_pageGuards.clear();
    m_pausedPages.clear();
    m_guardPending.clear();
    m_childGuards.clear();
    m_guardedChildren.clear();
    m_held.clear();
    m_heldDiscovery.clear();
    m_pending.clear();
    m_own.clear();
    m_ownCallbacks.clear();
    m_hiddenTabs.clear();
    m_observer.reset();
    m_creating = 0;
}

std::vector<BrowserBroker::Lease> BrowserBroker::leases() const
{
    std::vector<Lease> out;
    for (const Client& client : m_clients)
        out.push_back({client.run, client.since, client.lastActivity});
    // The hash has no useful order, so the leases are sorted with the longest connected first.
    std::stable_sort(out.begin(), out.end(), [](const Lease& a, const Lease& b) { return a.since < b.since; });
    return out;
}

void BrowserBroker::closePeer(const std::shared_ptr<WebSocketPeer>& peer, quint16 code)
{
    // The broker's own closes start no reconnect grace.
    peer->onClose = nullptr;
    peer->onMessage = nullptr;
    std::erase_if(m_closingPeers, [](const std::weak_ptr<WebSocketPeer>& p) { return p.expired(); });
    // Remembered weakly, so that closesDelivered can ask later whether the close has gone through
    // without keeping the peer alive.
    m_closingPeers.push_back(peer);
    peer->close(code);
}

bool BrowserBroker::closesDelivered() const
{
    return std::all_of(m_closingPeers.begin(), m_closingPeers.end(), [](const std::weak_ptr<WebSocketPeer>& p) {
        const auto peer = p.lock();
        // A peer that no longer exists counts as finished, so with nothing closed the answer is
        // true.
        return !peer || peer->ended();
    });
}

void BrowserBroker::notifyChange()
{
    if (onChange)
        onChange(leases());
}

// Reports an empty list without looking at m_clients, for when Chrome itself has gone.
void BrowserBroker::notifyEmpty()
{
    if (onChange)
        onChange({});
}

std::optional<BrowserBroker::Run> BrowserBroker::run(const QString& token) const
{
    const auto found = m_runs.constFind(token);
    if (found == m_runs.constEnd())
        return std::nullopt;
    return *found;
}

// Stays true during the reconnect grace, when the client has no peer.
bool BrowserBroker::isConnected(const QString& token) const
{
    return m_clients.contains(token);
}

bool BrowserBroker::transportRunning() const
{
    return m_transport && m_transport->isRunning();
}

bool BrowserBroker::chromeRunning() const
{
    return transportRunning();
}

QStringList BrowserBroker::tabs(const QString& token) const
{
    QStringList out;
    for (auto it = m_owner.constBegin(); it != m_owner.constEnd(); ++it) {
        // Targets of type tab are left out, as their pages are listed themselves. One whose type
        // is not known yet is included.
        if (it.value() == token && m_targetTypes.value(it.key()) != u"tab")
            out.append(it.key());
    }
    // Sorted because the order of the hash can differ from one call to the next.
    out.sort();
    return out;
}

} // namespace orvane
