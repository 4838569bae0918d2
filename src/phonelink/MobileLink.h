#pragma once

#include "base/Clock.h"
#include "phone/LinkError.h"
#include "phonelink/LinkEnvelope.h"
#include "phonelink/LinkServer.h"
#include "phonelink/LinkSession.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class QSslSocket;
class QTimer;

namespace orvane {

class LinkArrivals;
class LinkDevices;
class LinkIdentity;
class LinkTranscriptions;
class LinkPhoneApps;
class PushWatch;

// What the endpoint is made with; tests shorten the times and fix the clock.
struct MobileLinkOptions {
    Clock clock;
    LinkSessionTimings timings;
    int pairingSeconds = 300;
    // The product web site, without a trailing slash.
    QString site = QStringLiteral("https://orvane.app");
    QString computerName;
    QString version;
    // The interface language's two-letter code.
    std::function<QString()> language;
    // The wait behind a coalesced refresh, and the ticker's pauses while a chat open on some
    // phone is active and otherwise.
    int refreshMs = 120;
    int tickActiveMs = 1000;
    int tickIdleMs = 10000;
    // Whether the run is a test run: start then brings nothing up unless forced.
    bool underTests = false;
    // Where the phone apps' version document is read instead of the product web site's; a
    // test run reads none without it.
    std::optional<QUrl> phoneAppsSource;
};

// The phone link endpoint over its folder ("mobile-link" in the state folder): the listener,
// the sessions, the paired phones, the link identity and the pairing offer, and the hello
// handling and request dispatch of the phone protocol. Main thread only.
class MobileLink final : public QObject {
    Q_OBJECT

public:
    using Outcome = std::expected<QJsonValue, LinkError>;
    using Answer = std::function<void(Outcome)>;
    // An operation answers once, now or later; the session may be closed by then.
    using Operation = std::function<void(const std::optional<LinkJSON>& args, LinkSession& session, Answer answer)>;
    // What one ready session is shown now; made by whoever sees the application's state.
    using Projector = std::function<LinkProjection(const LinkSession& session, const LinkDesktop& desktop)>;

    struct PairingPayload {
        QString url;
        QDateTime expiresAt;
        QStringList hosts;
        quint16 port = 0;
        // The one-time code inside the link.
        QString token;
        bool operator==(const PairingPayload&) const = default;
    };

    struct Status {
        enum class Kind { Connected, Failed, Idle };
        Kind kind = Kind::Idle;
        QStringList names;
        QString message;
        // Idle: some phone is paired.
        bool paired = false;
        bool operator==(const Status&) const = default;
    };

    using Options = MobileLinkOptions;

    static constexpr quint16 kPreferredPort = 47291;
    static constexpr int kFailureWindowSeconds = 60;
    // A peer with this many failed hellos within the window is turned away.
    static constexpr int kFailureLimit = 5;

    explicit MobileLink(QString folder, Options options = MobileLinkOptions(), QObject* parent = nullptr);
    ~MobileLink() override;

    [[nodiscard]] const QString& folder() const { return m_folder; }
    // The product web site the pairing and download pages live on.
    [[nodiscard]] const QString& site() const { return m_options.site; }
    [[nodiscard]] LinkServer& server() { return *m_server; }
    [[nodiscard]] const LinkServer::State& serverState() const { return m_serverState; }
    [[nodiscard]] const QList<LinkSession*>& sessions() const { return m_sessions; }
    [[nodiscard]] quint16 preferredPort() const { return m_preferredPort; }
    void setPreferredPort(quint16 port) { m_preferredPort = port; }
    [[nodiscard]] LinkDevices& devices() const { return *m_devices; }
    // The files phones uploaded that no message used yet; a change republishes soon.
    [[nodiscard]] LinkArrivals& arrived() const { return *m_arrived; }
    // The dictations of every phone, with the texts kept for repeats.
    [[nodiscard]] LinkTranscriptions& transcriptions() const { return *m_transcriptions; }
    // The newest phone app per platform, told in every home and refusal.
    [[nodiscard]] LinkPhoneApps& phoneApps() const { return *m_phoneApps; }
    [[nodiscard]] const std::optional<PairingPayload>& pairingPayload() const { return m_pairingPayload; }
    [[nodiscard]] bool pairingHandedOut() const { return m_pairingHandedOut; }
    // Until then every request is answered "Orvane is starting." and nothing is republished.
    void setModelReady(bool ready) { m_modelReady = ready; }
    // The ids of chats that exist, for "chat.open"; none known without it.
    void setChatExists(std::function<bool(const QUuid&)> exists) { m_chatExists = std::move(exists); }
    void setProjector(Projector projector) { m_projector = std::move(projector); }
    // The pushes and the live tracker beside the link: every republish steps the tracker and
    // shows its live state in the home, and stopping the link stops the pushes too.
    void setPushWatch(PushWatch* watch);

    // Brings the link up when a phone is paired; a test run brings nothing up unless forced.
    void start(bool force = false);
    // Loads or makes the identity and starts the listener when it is down, with the ticker.
    void ensureListening();
    // Takes the listener down when no phone is paired, no offer is open, no session exists and
    // no phone paired during this run.
    void stopWhenIdle();
    // Closes the sessions and the listener and stops the pushes: nothing more reaches a phone.
    void stop();

    // One republish soon: any number of calls within the refresh wait make one.
    void scheduleRefresh();
    // A value the phones are shown changed: one republish soon, while some phone is past its
    // hello (with none, nothing is built and nothing is watched).
    void noteChange();
    [[nodiscard]] bool hasReadySession() const;
    // Republishes to every ready session now.
    void publishAll();
    [[nodiscard]] bool refreshScheduled() const { return m_refreshScheduled; }
    [[nodiscard]] bool tickerRunning() const;
    // The ticker's next pause: short while a chat open on some phone is active.
    [[nodiscard]] int tickerPauseMs() const;
    // Whether the identity file was found damaged and replaced: phones paired before must pair again.
    [[nodiscard]] bool identityReplaced() const { return m_identityReplaced; }

    std::optional<PairingPayload> makePairingPayload();
    void withdrawPairing();
    void markPairingHandedOut();
    // The open offer follows the listener's real port.
    void renewPairingIfPortChanged();

    [[nodiscard]] Status status() const;
    [[nodiscard]] LinkDesktop desktop() const;
    [[nodiscard]] QString desktopID() const;
    [[nodiscard]] QString fingerprint() const;
    [[nodiscard]] QString computerName() const;

    // Removes the phone and cuts off every session it has at once.
    void removeDevice(const QString& deviceID);

    // Operations beyond the endpoint's own; a later one of the same name replaces it.
    void setOperation(const QString& op, Operation operation);

    // Called by the sessions.
    void handleHello(LinkSession& session, const LinkHello& hello);
    // Every request of a session ends in exactly one answer.
    void perform(const LinkRequest& request, LinkSession& session, Answer answer);
    void forgetSession(LinkSession& session);
    // Time-outs, bad first frames and refusals all count against the peer.
    void recordFailedHandshake(const QString& peer);
    [[nodiscard]] int failedHandshakes(const QString& peer) const;
    // Failed hellos of the peer within the last minute.
    [[nodiscard]] int recentFailures(const QString& peer) const;
    // Whether some action's handler runs now; invoking the same id again meanwhile answers "stale".
    [[nodiscard]] bool anyActionInFlight() const { return !m_actionsInFlight.isEmpty(); }

signals:
    void serverStateChanged();
    void sessionsChanged();
    void pairingChanged();
    // A phone redeemed the code on offer and is paired now, under the name it gave.
    void phonePaired(const QString& deviceID, const QString& name);

private:
    void serverStateChangedTo(const LinkServer::State& state);
    void accept(QSslSocket* socket, const QString& peer);
    bool ensureIdentity();
    void expirePairing();
    void clearOffer();
    void startTicker();
    void tick();
    void invokeAction(const std::optional<LinkJSON>& args, LinkSession& session, Answer answer);
    void openChat(const std::optional<LinkJSON>& args, LinkSession& session, Answer answer);
    [[nodiscard]] std::optional<QString> offerURL(const QString& token, const QStringList& hosts, quint16 port) const;
    enum class Counts { No, Yes };
    void refuse(LinkSession& session, const QString& code, const QString& message, Counts counts,
                bool withVersion = false);
    [[nodiscard]] QDateTime now() const;
    void pruneFailures();

    QString m_folder;
    Options m_options;
    std::unique_ptr<LinkServer> m_server;
    LinkServer::State m_serverState;
    QList<LinkSession*> m_sessions;
    quint16 m_preferredPort = kPreferredPort;
    std::unique_ptr<LinkIdentity> m_identity;
    std::unique_ptr<LinkDevices> m_devices;
    std::unique_ptr<LinkArrivals> m_arrived;
    std::unique_ptr<LinkTranscriptions> m_transcriptions;
    LinkPhoneApps* m_phoneApps = nullptr;
    std::optional<PairingPayload> m_pairingPayload;
    bool m_pairingHandedOut = false;
    bool m_pairedSinceLaunch = false;
    bool m_modelReady = false;
    bool m_identityReplaced = false;
    bool m_refreshScheduled = false;
    QTimer* m_expiry = nullptr;
    QTimer* m_refresh = nullptr;
    QTimer* m_ticker = nullptr;
    QHash<QString, QList<QDateTime>> m_failures;
    ConnectionRoom::PushedOut m_pushedOut;
    QHash<QString, Operation> m_operations;
    // Action id to the run that holds it.
    QHash<QString, quint64> m_actionsInFlight;
    quint64 m_actionRuns = 0;
    std::function<bool(const QUuid&)> m_chatExists;
    Projector m_projector;
    QPointer<PushWatch> m_push;
};

} // namespace orvane
