/*
 * Runs the desktop's end of the phone link: it listens for phones, pairs them, answers their
 * requests and keeps their views up to date. A socket from the server becomes a session, whose
 * hello must bring a pairing code or a stored credential before its requests are served. Changes
 * and a ticker lead to one publishing step that builds a projection for each ready session and
 * sends it. The paired devices, the pairing offer and the open sessions together decide how long
 * the listener stays up.
 */
#include "phonelink/MobileLink.h"

#include "base/ConnectionRoom.h"
#include "model/common/Json.h"
#include "model/common/RunContext.h"
#include "model/common/UiText.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/LinkIdentity.h"
#include "phonelink/LinkLog.h"
#include "phonelink/LinkPhoneApps.h"
#include "phonelink/endpoint/LinkArguments.h"
#include "phonelink/endpoint/LinkArrivals.h"
#include "phonelink/endpoint/LinkTranscriptions.h"
#include "phonelink/push/PushWatch.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>
#include <QSysInfo>
#include <QTimer>

namespace orvane {

// The initializers read m_folder and m_options because the parameters have been moved from by
// then.
MobileLink::MobileLink(QString folder, Options options, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_options(std::move(options))
    , m_server(std::make_unique<LinkServer>())
    , m_devices(std::make_unique<LinkDevices>(QDir(m_folder).filePath(QStringLiteral("devices.json"))))
    , m_arrived(std::make_unique<LinkArrivals>())
    , m_transcriptions(std::make_unique<LinkTranscriptions>(m_options.clock))
{
    connect(m_arrived.get(), &LinkArrivals::changed, this, &MobileLink::noteChange);
    // A source given in the options is used even in a test run; only the address derived from the
    // site is held back there.
    std::optional<QUrl> appsSource = m_options.phoneAppsSource;
    // A test run asks no outside site, whichever options it made the link with.
    if (!appsSource && !m_options.underTests && !RunContext::underTests())
        appsSource = QUrl(m_options.site + QStringLiteral("/mobile/version.json"));
    m_phoneApps = new LinkPhoneApps(m_folder, std::move(appsSource), m_options.clock, this);
    // Goes straight to scheduleRefresh, unlike the arrivals above, which pass through noteChange
    // and are dropped while no session is ready.
    connect(m_phoneApps, &LinkPhoneApps::changed, this, &MobileLink::scheduleRefresh);
    const QPointer<MobileLink> self(this);
    m_server->onState = [self](const LinkServer::State& state) {
        if (self)
            self->serverStateChangedTo(state);
    };
    // The callback receives the socket to look after: accept hands it to a session or deletes it,
    // and with the link gone it has to be released here.
    m_server->onConnection = [self](QSslSocket* socket, const QString& peer) {
        if (self)
            self->accept(socket, peer);
        else
            socket->deleteLater();
    };
    m_expiry = new QTimer(this);
    m_expiry->setSingleShot(true);
    connect(m_expiry, &QTimer::timeout, this, &MobileLink::expirePairing);
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    m_refresh->setTimerType(Qt::PreciseTimer);
    connect(m_refresh, &QTimer::timeout, this, [this] {
        // Cleared before publishing, so a change that arises during publishAll can book another
        // refresh instead of being swallowed.
        m_refreshScheduled = false;
        publishAll();
    });
    m_ticker = new QTimer(this);
    // Single shot, because tick starts it again with a pause chosen afresh each time.
    m_ticker->setSingleShot(true);
    m_ticker->setTimerType(Qt::PreciseTimer);
    connect(m_ticker, &QTimer::timeout, this, &MobileLink::tick);
}

MobileLink::~MobileLink()
{
    // Nobody hears of a state change of an endpoint that is going.
    m_server->onState = nullptr;
    m_server->onConnection = nullptr;
    // stop() closes sessions and the server, and listeners must not be called back into an object
    // that is half destroyed.
    blockSignals(true);
    stop();
}

QDateTime MobileLink::now() const
{
    return timeNow(m_options.clock);
}

QString MobileLink::computerName() const
{
    if (!m_options.computerName.isEmpty())
        return m_options.computerName;
    const QString host = QSysInfo::machineHostName();
    // The name the phone protocol falls back to.
    return host.isEmpty() ? QStringLiteral("Mac") : host;
}

bool MobileLink::ensureIdentity()
{
    // The identity is loaded on first need and then kept. After a failure m_identity stays empty,
    // so the next call tries again.
    if (m_identity)
        return true;
    auto loaded = LinkIdentity::loadOrCreate(QDir(m_folder).filePath(QStringLiteral("identity.json")),
                                             QStringLiteral("Orvane ") + computerName());
    if (!loaded) {
        qCWarning(lcMobileLink) << "phone link: no identity:"
                                << (loaded.error() == LinkIdentity::Failure::Unreadable ? "identity.json cannot be read"
                                                                                        : "a new one cannot be stored");
        return false;
    }
    m_identityReplaced = loaded->setAside.has_value();
    m_identity = std::make_unique<LinkIdentity>(std::move(loaded->identity));
    return true;
}

QString MobileLink::desktopID() const
{
    return m_identity ? m_identity->desktopID() : QString();
}

QString MobileLink::fingerprint() const
{
    return m_identity ? m_identity->fingerprint() : QString();
}

void MobileLink::start(bool force)
{
    m_phoneApps->loadCache();
    // The cached app list is loaded even when a test run does not listen.
    if (m_options.underTests && !force)
        return;
    // With no paired phone the port stays closed until makePairingPayload opens it for an offer.
    if (!m_devices->devices().empty())
        ensureListening();
}

void MobileLink::ensureListening()
{
    if (!ensureIdentity()) {
        // Takes the same path as a server failure, so status() reports it and serverStateChanged
        // is emitted.
        serverStateChangedTo(LinkServer::State::failed(uiText("Orvane could not make its own certificate for the phone link.")));
        return;
    }
    // Only a failed or stopped server is started. Repeated calls therefore leave a listening one,
    // and the port its offers name, as they are.
    if (m_serverState.kind != LinkServer::State::Kind::Failed && m_serverState.kind != LinkServer::State::Kind::Stopped)
        return;
    m_server->start(*m_identity, m_preferredPort, computerName(), desktopID());
    startTicker();
}

// The listener is kept while a phone is paired, an offer is open, a session exists, or a phone has
// paired in this run. The last reason means that removing a phone just paired does not close the
// port.
void MobileLink::stopWhenIdle()
{
    if (!m_devices->devices().empty() || m_pairingPayload || !m_sessions.isEmpty() || m_pairedSinceLaunch)
        return;
    m_server->stop();
    m_ticker->stop();
}

void MobileLink::stop()
{
    // The offer and its expiry stay: a copied link lives out its time.
    const QList<LinkSession*> sessions = m_sessions;
    // Walks a copy, since a closing session may end up in forgetSession, which takes entries out
    // of m_sessions.
    for (LinkSession* session : sessions)
        session->close();
    m_server->stop();
    m_ticker->stop();
    if (m_push)
        m_push->stop();
}

void MobileLink::setPushWatch(PushWatch* watch)
{
    m_push = watch;
}

void MobileLink::startTicker()
{
    // A ticker already running is left alone; restarting it on each call would keep pushing the
    // next tick back.
    if (!m_ticker->isActive())
        m_ticker->start(tickerPauseMs());
}

bool MobileLink::tickerRunning() const
{
    return m_ticker->isActive();
}

// One ready session with an active chat is enough for the short pause. With three phones connected
// and a chat active on one, all are refreshed at tickActiveMs.
int MobileLink::tickerPauseMs() const
{
    for (const LinkSession* session : m_sessions) {
        if (session->phase() == LinkSession::Phase::Ready && session->projection() && session->projection()->hasActiveChat())
            return m_options.tickActiveMs;
    }
    return m_options.tickIdleMs;
}

void MobileLink::tick()
{
    publishAll();
    // Chosen after publishing, so the pause follows the projections just built, and the wait
    // counts from the end of the work.
    m_ticker->start(tickerPauseMs());
}

void MobileLink::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    // The first change starts the wait and later ones join it without extending it: ten changes
    // within refreshMs cost one publishAll.
    m_refreshScheduled = true;
    m_refresh->start(m_options.refreshMs);
}

bool MobileLink::hasReadySession() const
{
    for (const LinkSession* session : m_sessions) {
        if (session->phase() == LinkSession::Phase::Ready)
            return true;
    }
    return false;
}

void MobileLink::noteChange()
{
    // Without a ready session there is nobody to publish to. A phone that arrives later gets its
    // view from its own refresh or subscription.
    if (hasReadySession())
        scheduleRefresh();
}

void MobileLink::publishAll()
{
    // Done ahead of the returns below, so an offer is corrected on each tick even when no phone is
    // connected.
    renewPairingIfPortChanged();
    if (!m_modelReady || !m_projector)
        return;
    // Held as guarded pointers because the projector and the publishing run other code, during
    // which a session may be deleted.
    QList<QPointer<LinkSession>> ready;
    for (LinkSession* session : std::as_const(m_sessions)) {
        if (session->phase() == LinkSession::Phase::Ready)
            ready.append(session);
    }
    if (ready.isEmpty())
        return;
    // One step of the live tracker for this refresh: the phones' live view follows the running
    // work, and work that ended in it is told once.
    std::optional<PushWatch::LiveStep> step;
    if (m_push)
        step = m_push->stepLiveNow();
    const LinkDesktop record = desktop();
    // All projections are built from the same record and live step before the first is sent, so
    // phones refreshed together see the same moment.
    QList<std::pair<QPointer<LinkSession>, LinkProjection>> built;
    built.reserve(ready.size());
    for (const QPointer<LinkSession>& session : std::as_const(ready)) {
        LinkProjection projection = m_projector(*session, record);
        if (projection.home && step)
            projection.home->insert(QStringLiteral("live"), step->live().toJson());
        if (projection.home && m_phoneApps->apps())
            projection.home->insert(QStringLiteral("phoneApps"), m_phoneApps->apps()->toJson());
        built.append({session, std::move(projection)});
    }
    for (auto& [session, projection] : built) {
        // The session may have closed or left the ready phase since the list was made.
        if (session && session->phase() == LinkSession::Phase::Ready)
            session->publish(std::move(projection));
    }
    // Comes after publishing, so the end of a piece of work is passed on once the phones' live
    // views have been sent. m_push is tested again because that code ran in between.
    if (step && m_push)
        m_push->noteFinished(step->justEnded);
}

void MobileLink::serverStateChangedTo(const LinkServer::State& state)
{
    // A repeated state stops here, so listeners are told only of real changes.
    if (m_serverState == state)
        return;
    m_serverState = state;
    emit serverStateChanged();
    // Must follow the assignment, as the check compares the offer's port with m_serverState.
    renewPairingIfPortChanged();
}

void MobileLink::renewPairingIfPortChanged()
{
    if (!m_pairingPayload || m_serverState.kind != LinkServer::State::Kind::Listening
        || m_serverState.port == m_pairingPayload->port)
        return;
    // Nobody holds this link yet, so it is replaced whole, with a new code. The new payload takes
    // the listening port, so the next check finds nothing to renew.
    if (!m_pairingHandedOut) {
        makePairingPayload();
        return;
    }
    // A copied link keeps its code, which the user may already have passed on, but must name
    // the port that answers now, or it could never connect.
    const std::optional<QString> url = offerURL(m_pairingPayload->token, m_pairingPayload->hosts, m_serverState.port);
    // The old payload stays, and its port still differs, so the next publishAll tries again.
    if (!url)
        return;
    m_pairingPayload->url = *url;
    m_pairingPayload->port = m_serverState.port;
    emit pairingChanged();
}

void MobileLink::pruneFailures()
{
    const QDateTime oldest = now().addSecs(-kFailureWindowSeconds);
    for (auto it = m_failures.begin(); it != m_failures.end();) {
        // A failure exactly kFailureWindowSeconds old is dropped here, and recentFailures does not
        // count it either. Peers left with no entries lose their place in the table.
        it->removeIf([&](const QDateTime& at) { return at <= oldest; });
        if (it->isEmpty())
            it = m_failures.erase(it);
        else
            ++it;
    }
}

void MobileLink::recordFailedHandshake(const QString& peer)
{
    m_failures[peer].append(now());
}

// Filters by time itself, so the count is right between prunings, for instance when a hello
// arrives on a connection opened long before.
int MobileLink::recentFailures(const QString& peer) const
{
    const QDateTime oldest = now().addSecs(-kFailureWindowSeconds);
    int count = 0;
    for (const QDateTime& at : m_failures.value(peer))
        count += at > oldest ? 1 : 0;
    return count;
}

// Counts what is stored, including entries past the window that accept has not pruned yet.
int MobileLink::failedHandshakes(const QString& peer) const
{
    return int(m_failures.value(peer).size());
}

void MobileLink::accept(QSslSocket* socket, const QString& peer)
{
    // Every record, not only this peer's, so the table cannot grow with source addresses.
    pruneFailures();
    // The limit is inclusive: the connection after kFailureLimit recent failures is the first one
    // turned away.
    if (recentFailures(peer) >= kFailureLimit) {
        qCInfo(lcMobileLink, "phone link: %s is failing to authenticate, refusing for a minute", qUtf8Printable(peer));
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Sessions still waiting for their hello: a full room makes the oldest of the busiest peer
    // give way, as the TLS handshakes before them do (none has said anything of its own yet).
    QList<LinkSession*> waiting;
    QList<ConnectionRoom::Held> held;
    for (LinkSession* session : std::as_const(m_sessions)) {
        if (session->phase() != LinkSession::Phase::Handshaking)
            continue;
        waiting.append(session);
        // Added in step with waiting, so the index that the choice returns names the same session
        // in both lists.
        held.append({session->peer(), ConnectionRoom::Stage::silent});
    }
    // Hides the member now() for the rest of this function.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A newcomer here has its handshake behind it: it may take a silent one's place.
    const ConnectionRoom::Choice choice = ConnectionRoom::choose(
        held, {peer, true, m_pushedOut.lately(peer, now)}, LinkServer::kHandshakeLimit, LinkServer::kHandshakeLimitPerPeer);
    if (!choice.admit) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (choice.evict) {
        // Noted while the session is still open, and remembered so that lately() can tell when
        // this peer returns.
        m_pushedOut.note(waiting.at(*choice.evict)->peer(), now);
        waiting.at(*choice.evict)->close();
    }
    auto* session = new LinkSession(socket, peer, this, m_options.timings);
    m_sessions.append(session);
    // Connected before start(), or a phase change during the start would go unnoticed.
    connect(session, &LinkSession::phaseChanged, this, &MobileLink::sessionsChanged);
    emit sessionsChanged();
    session->start();
}

void MobileLink::forgetSession(LinkSession& session)
{
    // A session already forgotten is ignored, so it is not scheduled for deletion twice.
    if (!m_sessions.removeOne(&session))
        return;
    // Deleted later, not at once, because the caller may still be running inside the session.
    session.deleteLater();
    emit sessionsChanged();
    // Has to come after the removal, since a session still in the list would keep the listener up.
    stopWhenIdle();
}

// Sends the reason first and then lets the session close. With Counts::Yes the refusal joins the
// peer's failures, which both accept and handleHello test; a mere version mismatch is not counted.
void MobileLink::refuse(LinkSession& session, const QString& code, const QString& message, Counts counts,
                        bool withVersion)
{
    LinkRefusal refusal;
    refusal.code = code;
    refusal.message = message;
    refusal.protocolVersion = LinkEnvelope::kProtocolVersion;
    // Where to get a newer phone app helps only a phone too old to talk to this computer.
    if (code == QLatin1String("protocol_too_old"))
        refusal.phoneApps = m_phoneApps->apps();
    if (withVersion)
        refusal.desktopVersion = m_options.version;
    session.sendRefusal(refusal);
    session.closeSoon();
    if (counts == Counts::Yes)
        recordFailedHandshake(session.peer());
}

void MobileLink::handleHello(LinkSession& session, const LinkHello& hello)
{
    // One answer per connection; the session reads no second hello.
    if (session.helloAnswered() || session.phase() != LinkSession::Phase::Handshaking)
        return;
    // Asked before the version checks, so a phone about to be refused as too old sets it off too.
    m_phoneApps->refresh();
    // Our version must lie between the phone's minimum and its own. If ours were 3, a phone
    // speaking 5 with minimum 2 would pass, one speaking 2 would be too old, and one with minimum
    // 4 too new.
    if (hello.protocolVersion < LinkEnvelope::kProtocolVersion) {
        refuse(session, QStringLiteral("protocol_too_old"),
               uiText("This version of the app is too old for Orvane on your Mac. Update the app."), Counts::No, true);
        return;
    }
    if (hello.minimumVersion > LinkEnvelope::kProtocolVersion) {
        refuse(session, QStringLiteral("protocol_too_new"),
               uiText("Orvane on your Mac is older than this app. Update Orvane on the Mac."), Counts::No, true);
        return;
    }
    // A peer that reached the limit on connections already open guesses no more on them.
    if ((hello.pairing || hello.credential) && recentFailures(session.peer()) >= kFailureLimit) {
        qCInfo(lcMobileLink, "phone link: %s is failing to authenticate, refusing for a minute", qUtf8Printable(session.peer()));
        // This refusal counts as well, so a peer that keeps trying stays at the limit until it
        // pauses.
        refuse(session, QStringLiteral("unauthorized"), uiText("Pair the phone first."), Counts::Yes);
        return;
    }
    // These texts come from the phone and are stored and shown later, so they are cleaned and
    // shortened in a copy before any use below.
    LinkClientApp app = hello.app;
    app.platform = LinkDevices::cleanText(app.platform, LinkDevices::kFieldLimit);
    app.version = LinkDevices::cleanText(app.version, LinkDevices::kFieldLimit);
    app.deviceName = LinkDevices::cleanText(app.deviceName, LinkDevices::kNameLimit);
    if (app.osVersion)
        app.osVersion = LinkDevices::cleanText(*app.osVersion, LinkDevices::kFieldLimit);

    LinkWelcome welcome;
    welcome.desktop = desktop();
    welcome.capabilities = LinkEnvelope::capabilities();
    if (hello.pairing) {
        // The code is judged first, and both failures return, so a device is created only for a
        // valid one.
        switch (m_devices->redeem(hello.pairing->token, now())) {
        case LinkDevices::Redemption::Expired:
            refuse(session, QStringLiteral("pairing_expired"),
                   uiText("This code has expired. Open the phone panel on your Mac for a new one."), Counts::Yes);
            return;
        case LinkDevices::Redemption::Used:
            refuse(session, QStringLiteral("pairing_used"),
                   uiText("This code was already used. Open the phone panel on your Mac for a new one."), Counts::Yes);
            return;
        case LinkDevices::Redemption::Valid: break;
        }
        const LinkDevices::Paired paired = m_devices->pair(app.deviceName, app.platform, app.version, now());
        // Resetting the payload below takes away the offer's hold on the listener; this flag and
        // the new device keep it up instead.
        m_pairedSinceLaunch = true;
        m_expiry->stop();
        m_pairingPayload.reset();
        m_pairingHandedOut = false;
        emit pairingChanged();
        welcome.deviceID = paired.deviceID;
        // The phone receives its secret here and presents it as a credential in later hellos,
        // where verify checks it.
        welcome.credential = LinkCredential{paired.deviceID, paired.secret};
        // Ties the session to the device before the welcome leaves, so that perform finds a device
        // ID when the first request comes.
        session.setReady(paired.deviceID, app);
        session.sendWelcome(welcome);
        // The platform, not the phone's name: the log keeps nothing personal.
        qCInfo(lcMobileLink, "phone link: paired %s", qUtf8Printable(app.platform));
        emit phonePaired(paired.deviceID, app.deviceName);
        return;
    }
    if (hello.credential) {
        // Looked up before the secret is checked, so a removed phone hears "revoked" and one with
        // a wrong secret hears "unauthorized".
        if (!m_devices->device(hello.credential->deviceID)) {
            refuse(session, QStringLiteral("revoked"), uiText("This phone was removed on the Mac. Pair it again to use it."),
                   Counts::Yes);
            return;
        }
        if (!m_devices->verify(hello.credential->deviceID, hello.credential->secret)) {
            refuse(session, QStringLiteral("unauthorized"), uiText("This Mac does not recognise the phone. Pair it again."),
                   Counts::Yes);
            return;
        }
        m_devices->touch(hello.credential->deviceID, app.deviceName, app.version, now());
        welcome.deviceID = hello.credential->deviceID;
        session.setReady(welcome.deviceID, app);
        session.sendWelcome(welcome);
        // The view follows with the next refresh, after the welcome.
        scheduleRefresh();
        return;
    }
    // Reached by a hello that brings neither a code nor a credential.
    refuse(session, QStringLiteral("unauthorized"), uiText("Pair the phone first."), Counts::Yes);
}

// Operations handled here are matched first, so a handler set under one of their names through
// setOperation is not reached. Each path either answers or passes the answer on.
void MobileLink::perform(const LinkRequest& request, LinkSession& session, Answer answer)
{
    if (!m_modelReady) {
        // Sent as it is: the interface language may not be known yet.
        answer(std::unexpected(LinkError{QStringLiteral("failed"), QStringLiteral("Orvane is starting.")}));
        return;
    }
    // Only a welcomed phone that is still paired may act: a removed phone's other connections
    // are cut off here even when their close is still on its way.
    const std::optional<QString> device = session.deviceID();
    if (!device) {
        answer(std::unexpected(LinkError{QStringLiteral("unauthorized"), uiText("Pair the phone first.")}));
        return;
    }
    if (!m_devices->device(*device)) {
        answer(std::unexpected(
            LinkError{QStringLiteral("revoked"), uiText("This phone was removed on the Mac. Pair it again to use it.")}));
        // Revoked after the answer, so the phone is told why before it is cut off.
        session.revoke();
        return;
    }
    const QString& op = request.op;
    const std::optional<LinkJSON>& args = request.args;
    if (op == QLatin1StringView("home.subscribe")) {
        session.setSubscribedHome();
        // The flag is set first so that this publish already includes the home view, which is sent
        // ahead of the answer.
        publishAll();
        answer(QJsonValue(LinkEnvelope::empty()));
        return;
    }
    if (op == QLatin1StringView("chat.open")) {
        openChat(args, session, std::move(answer));
        return;
    }
    if (op == QLatin1StringView("chat.close")) {
        const std::optional<QUuid> chat = LinkArguments(args).uuid("chatID");
        if (!chat) {
            answer(std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("chatID")}));
            return;
        }
        // The id must be written exactly as openChat writes it, in upper case without braces, or
        // the open chat would not be found.
        session.closeChat(chat->toString(QUuid::WithoutBraces).toUpper());
        answer(QJsonValue(LinkEnvelope::empty()));
        return;
    }
    if (op == QLatin1StringView("action.invoke")) {
        invokeAction(args, session, std::move(answer));
        return;
    }
    if (op == QLatin1StringView("presence.set")) {
        // A missing or unreadable flag counts as being in the foreground.
        session.setForeground(LinkArguments(args).boolean("foreground").value_or(true));
        answer(QJsonValue(LinkEnvelope::empty()));
        return;
    }
    if (op == QLatin1StringView("device.forget")) {
        // Answered first, because removing the device revokes this very session.
        answer(QJsonValue(LinkEnvelope::empty()));
        removeDevice(*device);
        return;
    }
    if (op == QLatin1StringView("folder.connect") || op == QLatin1StringView("resource.add")
        || op == QLatin1StringView("resource.remove")) {
        answer(std::unexpected(LinkError{QStringLiteral("not_on_phone"), uiText("Folders are added on the Mac.")}));
        return;
    }
    const auto found = m_operations.constFind(op);
    if (found == m_operations.constEnd()) {
        answer(std::unexpected(LinkError{QStringLiteral("unknown_operation"), op}));
        return;
    }
    (*found)(args, session, std::move(answer));
}

void MobileLink::openChat(const std::optional<LinkJSON>& args, LinkSession& session, Answer answer)
{
    const std::optional<QUuid> chat = LinkArguments(args).uuid("chatID");
    if (!chat) {
        answer(std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("chatID")}));
        return;
    }
    // Without a lookup callback no chat can be opened.
    if (!m_chatExists || !m_chatExists(*chat)) {
        answer(std::unexpected(LinkError{QStringLiteral("not_found"), QStringLiteral("chat")}));
        return;
    }
    // Opened before publishing, so the projection built next can contain the chat and goes out
    // before the answer.
    session.openChat(chat->toString(QUuid::WithoutBraces).toUpper());
    publishAll();
    answer(QJsonValue(LinkEnvelope::empty()));
}

void MobileLink::invokeAction(const std::optional<LinkJSON>& args, LinkSession& session, Answer answer)
{
    const LinkArguments arguments(args);
    const std::optional<QString> id = arguments.text("id");
    if (!id) {
        answer(std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("id")}));
        return;
    }
    // The tables of this very moment: an id whose cause is gone is no longer in them.
    if (m_projector)
        session.setProjection(m_projector(session, desktop()));
    // The projection is searched first, then the extra actions, then the page actions, and the
    // first match wins. An id found in none leaves the handler empty.
    LinkProjection::Handler handler;
    if (session.projection())
        handler = session.projection()->actions.value(*id);
    if (!handler)
        handler = session.extraActions().value(*id);
    if (!handler)
        handler = session.pageActions().value(*id);
    // A second tap, a retry after a reconnect or another phone while the first run is still
    // going would act twice.
    if (!handler || m_actionsInFlight.contains(*id)) {
        answer(std::unexpected(LinkProjection::stale()));
        return;
    }
    const quint64 run = ++m_actionRuns;
    // Entered before the handler runs, because it may answer at once. Entered afterwards, the id
    // would stay marked as running and block later taps.
    m_actionsInFlight.insert(*id, run);
    const std::optional<LinkJSON> input = arguments.value("input");
    const QPointer<MobileLink> self(this);
    // Shared, so that copies of the callback agree on whether the answer has been given.
    auto answered = std::make_shared<bool>(false);
    handler(input ? std::optional<QJsonValue>(input->value()) : std::nullopt,
            [self, id = *id, run, answered, answer = std::move(answer)](std::optional<LinkError> error) {
                // A handler answers once; a late second call neither answers again nor frees
                // a later run of the same id.
                if (*answered || !self)
                    return;
                *answered = true;
                // Only the run that made the entry removes it. If run 5 answers when the entry
                // holds 6, the entry stays.
                if (self->m_actionsInFlight.value(id) == run)
                    self->m_actionsInFlight.remove(id);
                if (error) {
                    answer(std::unexpected(*error));
                    return;
                }
                // Published before the answer, so the phone has the result of its action when the
                // success arrives. An error changes no view and skips this.
                self->publishAll();
                answer(QJsonValue(LinkEnvelope::empty()));
            });
}

void MobileLink::setOperation(const QString& op, Operation operation)
{
    m_operations.insert(op, std::move(operation));
}

void MobileLink::removeDevice(const QString& deviceID)
{
    // Removed before the sessions are revoked, so a request arriving in between already fails the
    // device check in perform.
    m_devices->remove(deviceID);
    // Every session the phone holds, not only the one that asked.
    const QList<LinkSession*> sessions = m_sessions;
    for (LinkSession* session : sessions) {
        // A session still without a device ID compares unequal and is left alone.
        if (session->deviceID() == deviceID)
            session->revoke();
    }
}

std::optional<QString> MobileLink::offerURL(const QString& token, const QStringList& hosts, quint16 port) const
{
    const QJsonObject offer{{QStringLiteral("h"), QJsonArray::fromStringList(hosts)},
                            {QStringLiteral("k"), fingerprint()},
                            {QStringLiteral("n"), computerName()},
                            {QStringLiteral("p"), int(port)},
                            {QStringLiteral("t"), token},
                            {QStringLiteral("v"), 1}};
    // The phone's decoder expects the system serializer's form: sorted keys, "/" as "\/".
    const auto text = json::write(offer, {json::Layout::Compact, json::EscapeSlashes::Yes});
    if (!text)
        return std::nullopt;
    // The URL alphabet has no "+" or "/", and the padding is left off, so the text needs no
    // escaping in a link. Standing after "#", it is not part of what a browser sends to the site.
    const QByteArray encoded = text->toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return m_options.site + QStringLiteral("/pair#") + QString::fromLatin1(encoded);
}

std::optional<MobileLink::PairingPayload> MobileLink::makePairingPayload()
{
    // A handed-out link keeps its code only while that code lives; a dead one never blocks a
    // new offer.
    if (m_pairingHandedOut && m_pairingPayload && now() < m_pairingPayload->expiresAt)
        return m_pairingPayload;
    // Also loads the identity, whose fingerprint the offer carries, so it has to come before the
    // check below.
    ensureListening();
    if (!m_identity)
        return std::nullopt;
    const QString token = LinkDevices::makeToken();
    const QDateTime expiresAt = now().addSecs(m_options.pairingSeconds);
    m_devices->setPairing(LinkDevices::PairingCode{token, expiresAt});
    const QStringList hosts = LinkServer::pairingHosts();
    // Until the server listens the preferred port is a guess. If the offer names 5000 and the
    // server comes up on 5003, renewPairingIfPortChanged replaces it.
    const quint16 port =
        m_serverState.kind == LinkServer::State::Kind::Listening ? m_serverState.port : m_preferredPort;
    const std::optional<QString> url = offerURL(token, hosts, port);
    if (!url)
        return std::nullopt;
    m_pairingPayload = PairingPayload{*url, expiresAt, hosts, port, token};
    m_pairingHandedOut = false;
    // The timer takes milliseconds: an offer of 120 seconds waits 120000.
    m_expiry->start(m_options.pairingSeconds * 1000);
    emit pairingChanged();
    return m_pairingPayload;
}

void MobileLink::clearOffer()
{
    m_expiry->stop();
    // Read before the reset, so clearing when there was no offer emits nothing.
    const bool changed = m_pairingPayload.has_value() || m_pairingHandedOut;
    m_pairingPayload.reset();
    m_pairingHandedOut = false;
    m_devices->setPairing(std::nullopt);
    if (changed)
        emit pairingChanged();
}

void MobileLink::withdrawPairing()
{
    // A copied link outlives the panel it came from; only an offer still unshared, or one past its
    // time, is withdrawn.
    if (m_pairingHandedOut && m_pairingPayload && now() < m_pairingPayload->expiresAt)
        return;
    clearOffer();
    stopWhenIdle();
}

void MobileLink::expirePairing()
{
    // The timer runs on the monotonic clock; the code's life is judged on the wall clock.
    if (m_pairingPayload && now() < m_pairingPayload->expiresAt) {
        // Waits for the time that is left, but at least a second: 5000 ms left waits 5000, while
        // 300 ms waits 1000, so the timer does not fire in a tight loop near the end.
        m_expiry->start(int(std::max<qint64>(1000, now().msecsTo(m_pairingPayload->expiresAt))));
        return;
    }
    // An offer still on the panel leaves the listener to the panel; a copied one may be the
    // last thing that held it up.
    const bool handedOut = m_pairingHandedOut;
    // Resets m_pairingHandedOut, which is why its value was saved above.
    clearOffer();
    if (handedOut)
        stopWhenIdle();
}

void MobileLink::markPairingHandedOut()
{
    if (!m_pairingPayload || m_pairingHandedOut)
        return;
    // From now on makePairingPayload returns this same offer while it lives, and a port change
    // rewrites its link but not its code.
    m_pairingHandedOut = true;
    emit pairingChanged();
}

MobileLink::Status MobileLink::status() const
{
    // A failed server outranks connected phones, and connected phones outrank idle.
    if (m_serverState.kind == LinkServer::State::Kind::Failed)
        return {Status::Kind::Failed, {}, m_serverState.message, false};
    QStringList names;
    for (const LinkSession* session : m_sessions) {
        const std::optional<QString> id = session->deviceID();
        // Sessions that have not been welcomed have no device yet and are not listed.
        if (!id)
            continue;
        if (const PairedDevice* device = m_devices->device(*id))
            names.append(device->name);
    }
    if (!names.isEmpty())
        return {Status::Kind::Connected, names, {}, false};
    // The last value tells an idle link with paired phones from one that has none.
    return {Status::Kind::Idle, {}, {}, !m_devices->devices().empty()};
}

// Built anew on each call, so a change of language reaches the next projection. The desktop ID in
// it is empty until the identity has been loaded.
LinkDesktop MobileLink::desktop() const
{
    const QString language = m_options.language ? m_options.language() : QStringLiteral("en");
    return LinkDesktop{desktopID(), computerName(), m_options.version, language};
}

} // namespace orvane
