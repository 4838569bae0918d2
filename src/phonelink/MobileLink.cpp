#include "phonelink/MobileLink.h"

#include "model/common/UiText.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/LinkIdentity.h"
#include "phonelink/LinkLog.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>
#include <QSysInfo>
#include <QTimer>

namespace orvane {

MobileLink::MobileLink(QString folder, Options options, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_options(std::move(options))
    , m_server(std::make_unique<LinkServer>())
    , m_devices(std::make_unique<LinkDevices>(QDir(m_folder).filePath(QStringLiteral("devices.json"))))
{
    const QPointer<MobileLink> self(this);
    m_server->onState = [self](const LinkServer::State& state) {
        if (self)
            self->serverStateChangedTo(state);
    };
    m_server->onConnection = [self](QSslSocket* socket, const QString& peer) {
        if (self)
            self->accept(socket, peer);
        else
            socket->deleteLater();
    };
    m_expiry = new QTimer(this);
    m_expiry->setSingleShot(true);
    connect(m_expiry, &QTimer::timeout, this, &MobileLink::expirePairing);
}

MobileLink::~MobileLink()
{
    // Nobody hears of a state change of an endpoint that is going.
    m_server->onState = nullptr;
    m_server->onConnection = nullptr;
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
    return host.isEmpty() ? QStringLiteral("Linux") : host;
}

bool MobileLink::ensureIdentity()
{
    if (m_identity)
        return true;
    auto identity = LinkIdentity::loadOrCreate(QDir(m_folder).filePath(QStringLiteral("identity.json")),
                                               QStringLiteral("Orvane ") + computerName());
    if (!identity)
        return false;
    m_identity = std::make_unique<LinkIdentity>(std::move(*identity));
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

void MobileLink::startServer()
{
    if (!ensureIdentity()) {
        serverStateChangedTo(LinkServer::State::failed(uiText("Orvane could not make its own certificate for the phone link.")));
        return;
    }
    if (m_serverState.kind != LinkServer::State::Kind::Failed && m_serverState.kind != LinkServer::State::Kind::Stopped)
        return;
    m_server->start(*m_identity, m_preferredPort, computerName(), desktopID());
}

void MobileLink::stop()
{
    m_expiry->stop();
    const QList<LinkSession*> sessions = m_sessions;
    for (LinkSession* session : sessions)
        session->close();
    m_server->stop();
}

void MobileLink::serverStateChangedTo(const LinkServer::State& state)
{
    if (m_serverState == state)
        return;
    m_serverState = state;
    emit serverStateChanged();
    if (m_pairingPayload && state.kind == LinkServer::State::Kind::Listening && state.port != m_pairingPayload->port) {
        m_pairingHandedOut = false;
        makePairingPayload();
    }
}

void MobileLink::pruneFailures()
{
    const QDateTime oldest = now().addSecs(-kFailureWindowSeconds);
    for (auto it = m_failures.begin(); it != m_failures.end();) {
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

int MobileLink::failedHandshakes(const QString& peer) const
{
    return int(m_failures.value(peer).size());
}

void MobileLink::accept(QSslSocket* socket, const QString& peer)
{
    // Every record, not only this peer's, so the table cannot grow with source addresses.
    pruneFailures();
    if (failedHandshakes(peer) > kFailuresAllowed) {
        qCInfo(lcMobileLink, "phone link: %s is failing to authenticate, refusing for a minute", qUtf8Printable(peer));
        socket->abort();
        socket->deleteLater();
        return;
    }
    int handshaking = 0;
    int fromPeer = 0;
    for (const LinkSession* session : std::as_const(m_sessions)) {
        if (session->phase() != LinkSession::Phase::Handshaking)
            continue;
        ++handshaking;
        fromPeer += session->peer() == peer ? 1 : 0;
    }
    if (handshaking >= LinkServer::kHandshakeLimit || fromPeer >= LinkServer::kHandshakeLimitPerPeer) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto* session = new LinkSession(socket, peer, this, m_options.timings);
    m_sessions.append(session);
    connect(session, &LinkSession::phaseChanged, this, &MobileLink::sessionsChanged);
    emit sessionsChanged();
    session->start();
}

void MobileLink::forgetSession(LinkSession& session)
{
    if (!m_sessions.removeOne(&session))
        return;
    session.deleteLater();
    emit sessionsChanged();
    stopWhenUnused();
}

void MobileLink::refuse(LinkSession& session, const QString& code, const QString& message, bool withVersion)
{
    LinkRefusal refusal;
    refusal.code = code;
    refusal.message = message;
    refusal.protocolVersion = LinkEnvelope::kProtocolVersion;
    if (withVersion)
        refusal.desktopVersion = m_options.version;
    session.sendRefusal(refusal);
    session.closeSoon();
    recordFailedHandshake(session.peer());
}

void MobileLink::handleHello(LinkSession& session, const LinkHello& hello)
{
    if (hello.protocolVersion < LinkEnvelope::kProtocolVersion) {
        refuse(session, QStringLiteral("protocol_too_old"),
               uiText("This version of the app is too old for Orvane on your Mac. Update the app."), true);
        return;
    }
    if (hello.minimumVersion > LinkEnvelope::kProtocolVersion) {
        refuse(session, QStringLiteral("protocol_too_new"),
               uiText("Orvane on your Mac is older than this app. Update Orvane on the Mac."), true);
        return;
    }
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
        switch (m_devices->redeem(hello.pairing->token, now())) {
        case LinkDevices::Redemption::Expired:
            refuse(session, QStringLiteral("pairing_expired"),
                   uiText("This code has expired. Open the phone panel on your Mac for a new one."));
            return;
        case LinkDevices::Redemption::Used:
            refuse(session, QStringLiteral("pairing_used"),
                   uiText("This code was already used. Open the phone panel on your Mac for a new one."));
            return;
        case LinkDevices::Redemption::Valid: break;
        }
        const LinkDevices::Paired paired = m_devices->pair(app.deviceName, app.platform, app.version, now());
        m_pairedSinceLaunch = true;
        m_expiry->stop();
        m_pairingPayload.reset();
        m_pairingHandedOut = false;
        emit pairingChanged();
        welcome.deviceID = paired.deviceID;
        welcome.credential = LinkCredential{paired.deviceID, paired.secret};
        session.setReady(paired.deviceID, app);
        session.sendWelcome(welcome);
        const PairedDevice* device = m_devices->device(paired.deviceID);
        qCInfo(lcMobileLink, "phone link: paired %s", qUtf8Printable(device ? device->name : QString()));
        return;
    }
    if (hello.credential) {
        if (!m_devices->device(hello.credential->deviceID)) {
            refuse(session, QStringLiteral("revoked"), uiText("This phone was removed on the Mac. Pair it again to use it."));
            return;
        }
        if (!m_devices->verify(hello.credential->deviceID, hello.credential->secret)) {
            refuse(session, QStringLiteral("unauthorized"), uiText("This Mac does not recognise the phone. Pair it again."));
            return;
        }
        m_devices->touch(hello.credential->deviceID, app.deviceName, app.version, now());
        welcome.deviceID = hello.credential->deviceID;
        session.setReady(welcome.deviceID, app);
        session.sendWelcome(welcome);
        return;
    }
    refuse(session, QStringLiteral("unauthorized"), uiText("Pair the phone first."));
}

void MobileLink::perform(const LinkRequest& request, LinkSession& session, Answer answer)
{
    if (!m_modelReady) {
        answer(std::unexpected(LinkError{QStringLiteral("failed"), uiText("Orvane is starting.")}));
        return;
    }
    const QString& op = request.op;
    if (op == QLatin1StringView("home.subscribe")) {
        session.setSubscribedHome();
        answer(QJsonValue(LinkEnvelope::empty()));
        return;
    }
    if (op == QLatin1StringView("presence.set")) {
        const std::optional<LinkJSON> flag = request.args ? (*request.args)[QStringLiteral("foreground")] : std::nullopt;
        session.setForeground(flag ? flag->boolValue().value_or(true) : true);
        answer(QJsonValue(LinkEnvelope::empty()));
        return;
    }
    if (op == QLatin1StringView("device.forget")) {
        const std::optional<QString> device = session.deviceID();
        if (!device) {
            answer(std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("device")}));
            return;
        }
        answer(QJsonValue(LinkEnvelope::empty()));
        removeDevice(*device);
        return;
    }
    const auto found = m_operations.constFind(op);
    if (found == m_operations.constEnd()) {
        answer(std::unexpected(LinkError{QStringLiteral("unknown_operation"), op}));
        return;
    }
    (*found)(request.args, session, std::move(answer));
}

void MobileLink::setOperation(const QString& op, Operation operation)
{
    m_operations.insert(op, std::move(operation));
}

void MobileLink::removeDevice(const QString& deviceID)
{
    m_devices->remove(deviceID);
    // Every session the phone holds, not only the one that asked.
    const QList<LinkSession*> sessions = m_sessions;
    for (LinkSession* session : sessions) {
        if (session->deviceID() == deviceID)
            session->revoke();
    }
}

std::optional<MobileLink::PairingPayload> MobileLink::makePairingPayload()
{
    // A handed-out link keeps its code only while that code lives; a dead one never blocks a
    // new offer.
    if (m_pairingHandedOut && m_pairingPayload && now() < m_pairingPayload->expiresAt)
        return m_pairingPayload;
    if (!ensureIdentity()) {
        serverStateChangedTo(LinkServer::State::failed(uiText("Orvane could not make its own certificate for the phone link.")));
        return std::nullopt;
    }
    if (m_serverState.kind != LinkServer::State::Kind::Listening)
        startServer();
    if (m_serverState.kind != LinkServer::State::Kind::Listening)
        return std::nullopt;
    const QString token = LinkDevices::makeToken();
    const QDateTime expiresAt = now().addSecs(m_options.pairingSeconds);
    m_devices->setPairing(LinkDevices::PairingCode{token, expiresAt});
    const QStringList hosts = LinkServer::pairingHosts();
    const quint16 port = m_serverState.port;
    const QJsonObject offer{{QStringLiteral("h"), QJsonArray::fromStringList(hosts)},
                            {QStringLiteral("k"), fingerprint()},
                            {QStringLiteral("n"), computerName()},
                            {QStringLiteral("p"), int(port)},
                            {QStringLiteral("t"), token},
                            {QStringLiteral("v"), 1}};
    const QByteArray encoded = QJsonDocument(offer).toJson(QJsonDocument::Compact)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    m_pairingPayload = PairingPayload{m_options.site + QStringLiteral("/pair#") + QString::fromLatin1(encoded), expiresAt,
                                      hosts, port, token};
    m_pairingHandedOut = false;
    m_expiry->start(m_options.pairingSeconds * 1000);
    emit pairingChanged();
    return m_pairingPayload;
}

void MobileLink::clearOffer()
{
    m_expiry->stop();
    const bool changed = m_pairingPayload.has_value() || m_pairingHandedOut;
    m_pairingPayload.reset();
    m_pairingHandedOut = false;
    m_devices->setPairing(std::nullopt);
    if (changed)
        emit pairingChanged();
}

void MobileLink::withdrawPairing()
{
    if (m_pairingHandedOut && m_pairingPayload && now() < m_pairingPayload->expiresAt)
        return;
    clearOffer();
    stopWhenUnused();
}

void MobileLink::expirePairing()
{
    // The timer runs on the monotonic clock; the code's life is judged on the wall clock.
    if (m_pairingPayload && now() < m_pairingPayload->expiresAt) {
        m_expiry->start(int(std::max<qint64>(1000, now().msecsTo(m_pairingPayload->expiresAt))));
        return;
    }
    clearOffer();
    stopWhenUnused();
}

void MobileLink::stopWhenUnused()
{
    if (m_pairingPayload || !m_sessions.isEmpty() || !m_devices->devices().empty() || m_pairedSinceLaunch)
        return;
    if (m_serverState.kind == LinkServer::State::Kind::Stopped)
        return;
    m_server->stop();
}

void MobileLink::markPairingHandedOut()
{
    if (!m_pairingPayload || m_pairingHandedOut)
        return;
    m_pairingHandedOut = true;
    emit pairingChanged();
}

MobileLink::Status MobileLink::status() const
{
    if (m_serverState.kind == LinkServer::State::Kind::Failed)
        return {Status::Kind::Failed, {}, m_serverState.message, false};
    QStringList names;
    for (const LinkSession* session : m_sessions) {
        const std::optional<QString> id = session->deviceID();
        if (!id)
            continue;
        if (const PairedDevice* device = m_devices->device(*id))
            names.append(device->name);
    }
    if (!names.isEmpty())
        return {Status::Kind::Connected, names, {}, false};
    return {Status::Kind::Idle, {}, {}, !m_devices->devices().empty()};
}

LinkDesktop MobileLink::desktop() const
{
    const QString language = m_options.language ? m_options.language() : QStringLiteral("en");
    return LinkDesktop{desktopID(), computerName(), m_options.version, language};
}

} // namespace orvane
