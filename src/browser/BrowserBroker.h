#pragma once

#include "base/Clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTimer;

namespace orvane {

class CDPTransport;
class WebSocketPeer;

// Lengths of time the browser broker keeps to, in seconds unless typed; tests shorten the tick
// and move the clock.
struct BrowserBrokerTiming {
    std::chrono::milliseconds tick{1000};
    double idleLimit = 300;
    double reconnectGrace = 5;
    double claimWait = 5;
    double visitTimeout = 15;
    // How long runs the user took the browser back from are refused.
    double takeBackHold = 60;
    // How long a connection may take to be admitted, in real time (the clock above is the
    // runs' own, which tests move by hand).
    std::chrono::milliseconds admitWait{5000};
};

// Lets several runs of the engine drive the application's one Chrome at once: a WebSocket
// endpoint on 127.0.0.1 that admits a run by the token the engine gave it, starts Chrome for
// the first run, keeps a run's tabs through a short reconnect, relays each run's DevTools
// traffic confined to its own tabs, and closes Chrome once no run has used it for a while.
//
// Thread rule: every member is called on the thread the broker lives on, and every callback
// it makes runs there; Chrome's reader thread only posts onto it. Nothing here waits on Chrome
// or on a run.
class BrowserBroker final : public QObject {
public:
    struct Run {
        // The run's name here: the SHA-256 digest (hex) of its token, as the engine's run file
        // holds it. A run presents the token itself; the broker and its callers name a run
        // by the digest (BrokerRules::tokenDigest) everywhere else.
        QString token;
        QString slug;
        QString title;
        // The run works without the user present.
        bool unattended = false;
        bool operator==(const Run&) const = default;
    };
    struct Lease {
        Run run;
        QDateTime since;
        QDateTime lastActivity;
        bool operator==(const Lease&) const = default;
    };
    using Timing = BrowserBrokerTiming;
    // Starts a Chrome; none when it cannot be started.
    using TransportFactory = std::function<std::shared_ptr<CDPTransport>()>;

    static constexpr quint16 kPreferredPort = 47293;
    // Connections not yet admitted, at most; a newcomer past it takes the oldest one's place,
    // so idle connections cannot use up the application's descriptors nor keep a run out.
    static constexpr int kUnadmittedLimit = 32;

    explicit BrowserBroker(Timing timing = {}, Clock clock = {}, QObject* parent = nullptr);
    ~BrowserBroker() override;

    // Set once, before `listen`.
    TransportFactory makeTransport;
    TransportFactory makeQuietTransport;
    std::function<void(const std::vector<Lease>&)> onChange;
    std::function<void(const QUrl&, const Run&)> onSignInNeeded;
    // A run's request (status, release, sign-in), a POST of its JSON to kRequestPath proven by
    // the run's token in "authorization" as a connection is, so no file ever holds the token.
    // Given the run's digest and the body; `answer` is called once, on the broker's thread.
    using Answer = std::function<void(const QJsonObject&)>;
    std::function<void(const QString& digest, const QByteArray& body, Answer answer)> onRequest;
    static constexpr const char* kRequestPath = "/orvane/browser-request";

    // The port bound on 127.0.0.1: the preferred one, else any free one; 0 when neither.
    quint16 listen(quint16 preferred = kPreferredPort);
    [[nodiscard]] quint16 port() const { return m_boundPort; }
    // Connections taken and neither admitted nor ended yet.
    [[nodiscard]] int unadmitted() const;
    void setRuns(const std::vector<Run>& runs);
    void setBlocked(const QStringList& hosts);
    // Takes the browser back from every run: their tabs close and they are refused for a while.
    void disconnectAll();
    void closeIfUnused();
    void stop();
    // With a reason, runs are refused with it and Chrome is handed over (the caller closes it);
    // without one, runs are admitted again.
    std::shared_ptr<CDPTransport> takeBrowser(const std::optional<QString>& reason);
    [[nodiscard]] std::vector<Lease> leases() const;
    [[nodiscard]] std::optional<Run> run(const QString& token) const;
    [[nodiscard]] bool isConnected(const QString& token) const;
    [[nodiscard]] bool chromeRunning() const;
    // The last Chrome asked for could not be started or ended before it said a word, and none
    // has answered since.
    [[nodiscard]] bool chromeFailed() const { return m_chromeFailed; }
    // Both, as the broker last left them, for any thread to read without waiting for the
    // broker's, which a run or a starting Chrome may keep busy: the interface follows them
    // every second.
    struct ChromeState {
        bool running = false;
        bool failed = false;
    };
    using ChromeBoard = std::atomic<ChromeState>;
    [[nodiscard]] std::shared_ptr<const ChromeBoard> chromeBoard() const { return m_chromeBoard; }
    [[nodiscard]] QStringList tabs(const QString& token) const;
    bool release(const QString& token);
    // Opens `address` in a tab no run sees and reports where it ended after `settle` seconds.
    void visit(const QUrl& address, double settle, std::function<void(const std::optional<QUrl>&)> completion);

    // Whether every connection the broker closed has finished saying so to its run.
    [[nodiscard]] bool closesDelivered() const;

    // What the listener hands over; public for the listener's handler only.
    void accept(std::shared_ptr<WebSocketPeer> peer, bool loopback);
    // The one-second tick: work that fell due, held messages given up, the idle close. The
    // broker's timer calls it; a test with its own clock calls it after moving the clock.
    void tick();

private:
    struct Client {
        Run run;
        std::shared_ptr<WebSocketPeer> peer;
        int generation = 0;
        std::optional<QString> browserSession;
        std::vector<QByteArray> waiting;
        QDateTime since;
        QDateTime lastActivity;
        QSet<QString> contexts;
        QSet<QString> signInsTold;
        // While set, the connection is lost and the client goes at this time.
        std::optional<QDateTime> graceUntil;
    };
    struct Pending {
        QString token;
        int generation = 0;
        qint64 id = 0;
        QString method;
        bool rooted = false;
        std::optional<QString> target;
    };
    struct Held {
        QString token;
        QString session;
        QString target;
        std::vector<QJsonObject> messages;
        QDateTime since;
    };
    enum class Owner { Run, Nobody, Undecided };
    struct Resolved {
        Owner kind = Owner::Nobody;
        QString token;
    };
    using Reply = std::function<void(const std::optional<QJsonObject>&)>;
    struct Due {
        QDateTime at;
        std::function<void()> run;
    };

    [[nodiscard]] QDateTime now() const { return timeNow(m_clock); }
    [[nodiscard]] double secondsSince(const QDateTime& then) const;
    void after(double seconds, std::function<void()> work);
    std::optional<std::pair<int, QString>> admit(const QHash<QString, QString>& headers,
                                                 const std::shared_ptr<WebSocketPeer>& peer);
    // The digest of the run whose token the headers present, or none.
    [[nodiscard]] std::optional<QString> presentedRun(const QHash<QString, QString>& headers) const;
    void takeRequest(const QString& path, const QHash<QString, QString>& headers, const QByteArray& body,
                     const std::shared_ptr<WebSocketPeer>& peer);
    void connectionLost(const QString& token, int generation);
    void dropClient(const QString& token, bool closeTabs);
    void sendOwn(const QString& method, const QJsonObject& params, const std::optional<QString>& session = {},
                 Reply reply = {});
    bool ensureTransport(bool quiet);
    void chromeClose();
    void chromeEnded(const std::shared_ptr<CDPTransport>& transport);
    void resetChromeState();
    // Called wherever the Chrome or its failure changes.
    void publishChrome();
    void closePeer(const std::shared_ptr<WebSocketPeer>& peer, quint16 code);
    void notifyChange();
    void notifyEmpty();
    [[nodiscard]] bool transportRunning() const;
    [[nodiscard]] bool ownsAnyTarget(const QString& token) const;

    // The relay: what passes between runs and Chrome.
    void receiveFromRun(const QByteArray& raw, const QString& token, const std::shared_ptr<WebSocketPeer>& peer);
    void browserSessionAttached(const std::optional<QJsonObject>& reply, const QString& token, int generation,
                                const std::weak_ptr<WebSocketPeer>& peer);
    [[nodiscard]] std::optional<QString> screenCommand(const QString& method, const QJsonObject& params,
                                                       const std::optional<QString>& session, const Client& client) const;
    void replyError(const Client& client, const QJsonValue& id, const std::optional<QString>& session,
                    const QString& text);
    void receiveFromChrome(const QByteArray& raw, const std::shared_ptr<CDPTransport>& transport);
    void relayChromeReply(qint64 id, QJsonObject message);
    void relayChromeEvent(QJsonObject message);
    void deliverReply(const Pending& pending, const QByteArray& bytes);
    void deliverTo(const QString& token, const QJsonObject& message);
    void observerAttached(const std::optional<QJsonObject>& reply);
    void observerEvent(const QString& method, const QJsonObject& params);
    void observerTabEvent(const QString& tab, const QString& method, const QJsonObject& params);
    void runRootEvent(const QString& token, const QString& method, const QJsonObject& params, QJsonObject message);
    void noteTargetInfo(const QJsonObject& info);
    void forgetTarget(const QString& target);
    void forgetSession(const QString& session);
    [[nodiscard]] Resolved resolveOwner(const QString& target);
    [[nodiscard]] std::optional<QString> openerOwner(const QString& target) const;
    void claimTarget(const QString& target, const QString& token);
    [[nodiscard]] bool runOwnsTarget(const QString& token, const QString& target) const;
    void releaseHeld(const QDateTime& time);
    void hideSession(const QString& session, bool resume, const QString& token, const QString& target);
    void adoptChildSession(const QString& child, const QString& token, const std::optional<QString>& target,
                           const std::optional<QString>& parent);
    void openBlankTab(const QString& token);
    void detachBrowserSession(const QString& session);
    [[nodiscard]] bool worksWithoutUser(const QString& token) const;
    void applyKeptSiteRules(const QString& session, const QString& token);
    enum class Lifting { No, Yes };
    void guardPage(const QString& page, Lifting lifting = Lifting::No);
    // Sets the rules from `session` for the run `token`; `done` learns whether Chrome took them.
    void sendGuard(const QString& session, std::function<void(bool)> done = {});
    void guardEvent(const QString& session, const QString& method, const QJsonObject& params);
    void settlePausedPage(const QString& page, const QDateTime& time);
    [[nodiscard]] bool guardPendingFor(const QString& token) const;
    // The guard of `page` stands, or the page is no longer the run's: the run's commands that
    // waited for it go on.
    void guardSettled(const QString& page);
    void replayWaiting(const QString& token);
    void resumePaused(const QString& session);
    // A frame of another site or a worker, attached through `parent`: held at its start until
    // its guard stands when it needs one.
    void guardChild(const QString& parent, const QJsonObject& params);
    // Whether the frame or worker on `session` must be kept from kept hosts.
    [[nodiscard]] bool needsChildGuard(const QString& session) const;
    // Sets the current rules (or lifts them, with an empty list) on a frame's or worker's own
    // session; `done` learns whether Chrome took them.
    void sendChildGuard(const QString& session, std::function<void(bool)> done = {});
    // Guards every frame and worker that needs it and has none yet; with `listChanged`, also
    // hands the new list to those guarded, and lifts their rules when it is empty.
    void guardChildren(bool listChanged);
    void dropGuardSession(const QString& session);
    // The run whose page a guard session (a page's, a frame's or a worker's) stands on; empty
    // for none.
    [[nodiscard]] QString guardedRun(const QString& session) const;
    void unguard(const QString& page, const QString& token);
    void takeKeptPage(const QString& target, const QString& address);
    void takeSession(const QString& session);
    void recheckKeptSites();
    void noticeSignInPage(const QString& target, const QString& address);
    void finishVisit(const QUuid& id, const std::optional<QUrl>& address);
    [[nodiscard]] static bool subjectToKeptRules(const QString& type);

    Timing m_timing;
    Clock m_clock;
    QTcpServer* m_listener = nullptr;
    // Every connection taken, admitted or not: a started peer keeps itself alive, so the
    // broker ends those still open when it goes.
    std::vector<std::weak_ptr<WebSocketPeer>> m_peers;
    QTimer* m_idleTimer = nullptr;
    quint16 m_boundPort = 0;
    // The poster Chrome's reader thread goes through; cut when the broker goes.
    struct Mailbox;
    std::shared_ptr<Mailbox> m_mailbox;

    QHash<QString, Run> m_runs;
    // Runs the last refresh left out: one missing refresh is not yet a run that ended.
    QSet<QString> m_missedOnce;
    QStringList m_blocked;
    std::optional<QString> m_unavailable;
    QHash<QString, QDateTime> m_takenBackUntil;
    std::shared_ptr<CDPTransport> m_transport;
    bool m_quiet = false;
    // Whether the Chrome of m_transport has sent anything yet.
    bool m_chromeAnswered = false;
    bool m_chromeFailed = false;
    const std::shared_ptr<ChromeBoard> m_chromeBoard = std::make_shared<ChromeBoard>();
    std::optional<QDateTime> m_unusedSince;
    std::vector<Due> m_due;
    std::vector<std::weak_ptr<WebSocketPeer>> m_closingPeers;
    QHash<QString, Client> m_clients;
    QHash<QString, QString> m_owner;
    QHash<QString, QString> m_tabPage;
    QHash<QString, QString> m_pageTab;
    QHash<QString, QString> m_targetURLs;
    QHash<QString, QString> m_targetTypes;
    QHash<QString, QString> m_openers;
    QHash<QString, QString> m_sessionOwner;
    QHash<QString, QString> m_sessionTarget;
    QHash<QString, QString> m_sessionParent;
    QHash<QString, QString> m_browserSessions;
    QSet<QString> m_hidden;
    QSet<QString> m_taken;
    std::optional<QString> m_observer;
    QHash<QString, QString> m_observerSessions;
    // The broker's own session on each page, through the observer's tab sessions: page → session.
    QHash<QString, QString> m_pageGuards;
    // Pages Chrome holds at their start until the broker lets them go: a page of a run working
    // without the user only once its guard stands, so not even its first request passes by.
    struct Paused {
        QDateTime since;
        // The run that opened it, as known when it appeared.
        QString token;
    };
    QHash<QString, Paused> m_pausedPages;
    // Pages of runs working without the user whose guard does not stand yet: a run can drive a
    // page Chrome still holds at its start, and what the page loads before its guard is set
    // passes it by, so such a run's commands wait meanwhile. Page (or tab) → the run, and since
    // when.
    struct GuardPending {
        QString token;
        QDateTime since;
    };
    QHash<QString, GuardPending> m_guardPending;
    // The broker's own sessions on frames of other sites and on workers, whose requests leave
    // no page's session.
    struct ChildGuard {
        // The page, frame or worker session (or the observer) it was attached through.
        QString parent;
        QString type;
    };
    QHash<QString, ChildGuard> m_childGuards;
    // Those of them whose requests are being looked at.
    QSet<QString> m_guardedChildren;
    QHash<QString, Held> m_held;
    QHash<QString, std::vector<std::pair<QString, QJsonObject>>> m_heldDiscovery;
    qint64 m_nextID = 1;
    QHash<qint64, Pending> m_pending;
    int m_creating = 0;
    QSet<qint64> m_own;
    QHash<qint64, Reply> m_ownCallbacks;
    QHash<QUuid, std::function<void(const std::optional<QUrl>&)>> m_visits;
    QSet<QString> m_hiddenTabs;
};

} // namespace orvane
