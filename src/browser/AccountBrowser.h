#pragma once

#include "base/Clock.h"
#include "browser/BrowserBroker.h"
#include "browser/BrowserSite.h"
#include "core/ToastMessage.h"
#include "core/services/ModelService.h"
#include "core/services/RequestPass.h"
#include "core/services/RequestProof.h"
#include "core/services/RequestWake.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {

struct AppModelParts;
class BrowserBrokerThread;
class CDPTransport;
class SignInWindow;

// The application's own Chrome for the engine's runs: it owns the broker, keeps the broker's
// table of runs current from the engine's run files, answers the "browser-requests" folder and
// keeps "browser/service.json" of the engine state folder current. Its kept sites live in
// "browser" of the application's state folder. Main thread only; the broker lives on a thread
// of its own and calls back there. The model owns and runs it (ModelService); this area makes it.
class AccountBrowser final : public ModelService {
    Q_OBJECT

public:
    enum class Mode { Idle, Working, SigningIn };

    // One engine instance of the model's snapshot, as the run refresh needs it.
    struct Instance {
        QString slug;
        QString projectPath;
        bool watchdogAlive = false;
        bool hasDoneResult = false;
        // The title of the first chat in stored order bound to this instance, if any.
        std::optional<QString> chatTitle;
        // That chat is one the user works in (not an automation run's): the only runs the
        // application knows to work with the user. Any other run (a task, an automation's
        // run, a run no chat is bound to) works without him, whatever its run file says.
        bool userChat = false;
    };

    // The one pending request that a run needs the user to sign in to a site.
    struct SignInRequest {
        QUrl url;
        QString runSlug;
        QString runTitle;
        QString runToken;
        // The broker saw the run reach Google's sign-in page; else the run asked.
        bool automatic = false;
        QDateTime at;
        bool operator==(const SignInRequest&) const = default;
    };

    // What the service needs of the rest of the application; unset parts are skipped (the
    // model has gone).
    struct Neighbours {
        std::function<void(ToastMessage)> postToast;
        std::function<void(const QString& key)> dismissToasts;
        // Asks the phone to show the pending request, or its absence, again.
        std::function<void()> refreshPhone;
        // What checks a request file for the proof of its session (RequestProof), which its
        // answer is then proven under; one that proves none gets its refusal. Without it, a
        // request file is answered as it is, its answer proving nothing.
        std::function<std::function<RequestPass::Rules::Proof(const QString& id, const QByteArray& bytes)>(
            RequestProof::Refusals refusals)>
            prover;
    };

    // Where a background visit ended, or none.
    using VisitDone = std::function<void(const std::optional<QUrl>&)>;

    struct Options {
        // Finds the browser; ChromePipe::locateChrome when unset.
        std::function<std::optional<QString>()> locate;
        // Added to every launch (tests: headless).
        QStringList extraArguments;
        // Whether Chrome runs without its sandbox; ChromePipe::runsWithoutSandbox when unset.
        std::function<bool()> withoutSandbox;
        // Replace the Chrome launches (tests: a simulated Chrome).
        BrowserBroker::TransportFactory makeTransport;
        BrowserBroker::TransportFactory makeQuietTransport;
        BrowserBrokerTiming timing;
        quint16 preferredPort = BrowserBroker::kPreferredPort;
        Clock clock;
        // The poll loop's pause between passes while requests come; zero leaves the loop off
        // (tests run passes). An idle folder is passed on the idle services' shared clock.
        int pollMilliseconds = 500;
        // The loop's own clock, which says how much time a pass covers (tests set it).
        std::function<std::chrono::steady_clock::time_point()> loopClock;
        // Added to the visible sign-in window's launch (tests: the sandbox switch).
        QStringList signInArguments;
        // How long a taken Chrome may take to end before the sign-in window opens, and how
        // often that is looked at.
        int takeWaitMilliseconds = 8000;
        int takeWaitStepMilliseconds = 50;
        // A sign-in window that ends sooner than this never opened (another Chrome took the
        // address): no sign-in is recorded.
        int quickExitMilliseconds = 2000;
        // The settle time of a background visit, in seconds.
        double visitSettle = 8;
        // Replaces the broker's hidden visit (tests).
        std::function<void(const QUrl&, double settle, VisitDone done)> visit;
    };

    // A request file this young that cannot be parsed may still be being written: it waits.
    static constexpr qint64 kUnsettledMs = 1000;
    // Request and reply pairs older than this are removed.
    static constexpr qint64 kKeepRepliesSeconds = 24 * 60 * 60;
    static constexpr qint64 kMaxRequestBytes = 64 * 1024;
    static constexpr int kShortestToken = 32;
    // A signed-in site is visited again once its last check is older than this.
    static constexpr qint64 kCheckAgeSeconds = 21600;
    // After a visit that gave no address the site waits this long, doubled at every further
    // failure up to the check age, before it is tried again.
    static constexpr qint64 kFirstRetrySeconds = 60;
    static inline const QString kSignInNoticeKey = QStringLiteral("browser-sign-in");
    static inline const QString kSignedOutNoticeKey = QStringLiteral("browser-signed-out-");

    explicit AccountBrowser(QString folder, QObject* parent = nullptr);
    AccountBrowser(QString folder, Options options, QObject* parent = nullptr);
    ~AccountBrowser() override;

    // Makes the browser of the state folder ("browser" in it) and gives it to the model's parts.
    static void placeIn(AppModelParts& parts, const QString& stateFolder);

    // The instances of the model's current snapshot, in snapshot order.
    void setInstances(std::function<std::vector<Instance>()> instances) { m_instances = std::move(instances); }
    void setNeighbours(Neighbours neighbours) { m_neighbours = std::move(neighbours); }

    // Before start, only remembers the wish; after it, switches the browser on or off.
    void applyEnabled(bool asked);
    // The account browser switch: applied before the first start, and again when it changes.
    void followSettings(const AppSettings& now, const AppSettings* previous) override;
    void start(const QString& engineStateDir) override;
    void stop() override;

    // Reads the runs' files on the broker's thread, which takes the runs from them at once; a
    // sign-in request whose run is gone goes here once they are read.
    void refreshRuns();
    void writeServiceFile();
    void pollRequests();
    // One pass of the poll loop (answers, and every 4th, 10th pass the refresh and the file).
    void pass();
    // The loop's pass as its wake calls it: it answers, and counts as the poll pauses its time
    // covers since the last counted one (a minute at most), so the refresh, the file and the
    // sign-in check keep their pace in time however seldom or often the folder is passed.
    void loopPass();
    // A request file of "browser-requests". It never names a run: one with a token in it is
    // refused, and while the browser is on, runs ask the broker (answerRun).
    [[nodiscard]] QJsonObject handleRequest(const QByteArray& bytes);
    // A run's request the broker took, proven by the run's token: `digest` is the run's name.
    [[nodiscard]] QJsonObject answerRun(const QByteArray& body, const QString& digest);

    // Sign-in requests and the sign-in window.
    void requestSignIn(const QUrl& url, const BrowserBroker::Run& run, bool automatic);
    void dismissSignInRequest();
    // Takes the browser from the runs and, once their Chrome has ended, opens the profile in a
    // visible window at the address (else the site's, else a blank page). Returns at once.
    void beginSignIn(const std::optional<BrowserSite>& site, const std::optional<QUrl>& url);
    void endSignIn();
    // "Done signing in": asks an open sign-in window to quit (its end ends signing in), else
    // ends signing in at once.
    void finishSignIn();
    [[nodiscard]] bool signInWindowRunning() const;
    void markSignedIn(const QUuid& siteID, const QDateTime& at);
    [[nodiscard]] static QString signInHint(bool google);
    // Whether the address lies on Google's own domain.
    [[nodiscard]] static bool isGoogleHost(const QUrl& url);
    // The host as the user must read it: a name that mixes scripts in one label is shown in
    // its encoded form, so a look-alike cannot pass for the real site.
    [[nodiscard]] static QString shownHost(const QUrl& url);
    // What the sign-in window opens for a request: for one the broker noticed, Google's own
    // sign-in page, which checks where it may send the user afterwards.
    [[nodiscard]] static QUrl windowAddress(const SignInRequest& request);

    // Kept sites and their sign-in checks.
    std::optional<BrowserSite> addSite(const QString& typed);
    void setWithoutMe(const QUuid& id, bool on);
    void removeSite(const QUuid& id);
    void saveSites();
    [[nodiscard]] bool isSignInCheckDue(const QDateTime& at) const;
    // Visits the signed-in sites one after another in the background; returns at once.
    void checkSignIns(bool force);
    void noteSignedOut(const BrowserSite& site);

    [[nodiscard]] bool enabled() const { return m_enabled; }
    [[nodiscard]] const QString& folder() const { return m_folder; }
    [[nodiscard]] const std::optional<QString>& chrome() const { return m_chrome; }
    [[nodiscard]] const std::vector<BrowserSite>& sites() const { return m_sites; }
    [[nodiscard]] const std::vector<BrowserBroker::Lease>& leases() const { return m_leases; }
    [[nodiscard]] Mode mode() const { return m_mode; }
    [[nodiscard]] quint16 port() const { return m_port; }
    // Why the browser cannot start now, in the user's words; none while nothing is known
    // against it.
    [[nodiscard]] const std::optional<QString>& trouble() const { return m_trouble; }
    // Chrome runs without its sandbox: the application runs as root, where Chromium refuses it.
    [[nodiscard]] bool withoutSandbox() const { return m_withoutSandbox; }
    [[nodiscard]] const std::optional<SignInRequest>& signInRequest() const { return m_signInRequest; }
    [[nodiscard]] const std::optional<BrowserSite>& signingIn() const { return m_signingIn; }
    [[nodiscard]] bool checkingSignIns() const { return m_checkingSignIns; }
    [[nodiscard]] QStringList blockedHosts() const;
    [[nodiscard]] QString serviceFilePath() const;
    // The broker's thread, for callers that must ask it directly (tests).
    [[nodiscard]] BrowserBrokerThread& brokerThread() { return *m_broker; }

signals:
    // Any observed value changed: enabled, chrome, sites, leases, mode, port, signInRequest,
    // signingIn, checkingSignIns.
    void changed();

private:
    template <typename T>
    void assign(T& field, const T& value);
    void switchOn();
    void switchOff();
    void onLeases(const std::vector<BrowserBroker::Lease>& leases);
    void followChrome();
    // After the broker's thread read the runs' files for a pending sign-in request: the slugs
    // of the runs it took.
    void runsRefreshed(const QStringList& slugs);
    void followTrouble(bool chromeFailed, bool chromeRunning);
    [[nodiscard]] QJsonArray siteEntries() const;
    // The answer for the run of `digest` (none matches an empty one).
    [[nodiscard]] QJsonObject answer(const QJsonObject& request, const QString& digest);
    [[nodiscard]] QDateTime now() const;
    void forgetOldPairs(const QString& folder);
    void onSignInPage(const QUrl& url, const BrowserBroker::Run& run);
    void awaitTakenChrome(std::shared_ptr<CDPTransport> transport, int generation);
    void openSignInWindow(int generation);
    void signInWindowEnded(int generation, const QDateTime& launchedAt);
    void leaveSigningIn();
    void postLaunchFailure(const QString& detail);
    void refreshPhone();
    void checkNext(bool force);
    void visitAnswered(const QUuid& id, bool force, const std::optional<QUrl>& address);
    void endCheck();
    [[nodiscard]] bool waitingAfterFailure(const QUuid& id, const QDateTime& at) const;

    QString m_folder;
    // Kept for the life of the service: a file read only in part is set aside before the
    // first write replaces it.
    BrowserSitesFile m_sitesFile{m_folder};
    Options m_options;
    std::unique_ptr<BrowserBrokerThread> m_broker;
    std::function<std::vector<Instance>()> m_instances;
    std::optional<QString> m_stateDir;
    // The service file as last written, and the file as it was then: a rewrite of the same
    // content over the same file is left out (each one a sync). Read and written only on
    // the heartbeat writer, where the file is written and removed.
    struct WrittenServiceFile {
        QJsonObject content;
        QByteArray stamp;
    };
    std::shared_ptr<std::optional<WrittenServiceFile>> m_writtenServiceFile
        = std::make_shared<std::optional<WrittenServiceFile>>();
    // A pass standing for `count` passes.
    void passes(qint64 count);
    [[nodiscard]] std::chrono::steady_clock::time_point loopNow() const;
    // A minute of passes: a loop held up longer still checks sign-ins at most once for it.
    static constexpr qint64 kMostPassesCovered = 120;

    std::optional<RequestWake> m_wake;
    std::chrono::steady_clock::time_point m_lastLoopPass{};
    qint64 m_passes = 0;
    QSet<QString> m_inFlight;
    bool m_asked = false;
    bool m_started = false;
    bool m_configured = false;
    bool m_enabled = false;
    std::optional<QString> m_chrome;
    std::vector<BrowserSite> m_sites;
    std::vector<BrowserBroker::Lease> m_leases;
    Mode m_mode = Mode::Idle;
    quint16 m_port = 0;
    std::optional<QString> m_trouble;
    bool m_withoutSandbox = false;
    // The last run made for each slug: a run file caught mid-write keeps it. Read and written
    // on the broker's thread only, where the refresh reads the runs' files.
    const std::shared_ptr<QHash<QString, BrowserBroker::Run>> m_lastRuns
        = std::make_shared<QHash<QString, BrowserBroker::Run>>();
    Neighbours m_neighbours;
    std::optional<SignInRequest> m_signInRequest;
    std::optional<BrowserSite> m_signingIn;
    std::shared_ptr<SignInWindow> m_signInWindow;
    // What the window opens, as it is handed over.
    QString m_signInAddress;
    // Counts every start and end of signing in: a wait or a window of an earlier one does
    // nothing.
    int m_signInGeneration = 0;
    bool m_checkingSignIns = false;
    // The sites still to visit in the running check, and the check's own number.
    std::vector<BrowserSite> m_checkQueue;
    int m_checkGeneration = 0;
    struct FailedVisits {
        QDateTime last;
        int count = 0;
    };
    QHash<QUuid, FailedVisits> m_failedVisits;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvane
