#pragma once

#include "base/Clock.h"
#include "browser/BrowserBroker.h"
#include "browser/BrowserSite.h"
#include "core/services/RequestFolderService.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {

class BrowserBrokerThread;

// The application's own Chrome for the engine's runs: it owns the broker, keeps the broker's
// table of runs current from the engine's run files, answers the "browser-requests" folder and
// keeps "browser/service.json" of the engine state folder current. Its kept sites live in
// "browser" of the application's state folder. Main thread only; the broker lives on a thread
// of its own and calls back there.
class AccountBrowser final : public RequestFolderService {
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
    };

    struct Options {
        // Finds the browser; ChromePipe::locateChrome when unset.
        std::function<std::optional<QString>()> locate;
        // Added to every launch (tests: headless, the sandbox switch).
        QStringList extraArguments;
        // Replace the Chrome launches (tests: a simulated Chrome).
        BrowserBroker::TransportFactory makeTransport;
        BrowserBroker::TransportFactory makeQuietTransport;
        BrowserBrokerTiming timing;
        quint16 preferredPort = BrowserBroker::kPreferredPort;
        Clock clock;
        // The poll loop's sleep before each pass; zero leaves the loop off (tests run passes).
        int pollMilliseconds = 500;
    };

    // A request file this young that cannot be parsed may still be being written: it waits.
    static constexpr qint64 kUnsettledMs = 1000;
    // Request and reply pairs older than this are removed.
    static constexpr qint64 kKeepRepliesSeconds = 24 * 60 * 60;
    static constexpr qint64 kMaxRequestBytes = 64 * 1024;
    static constexpr int kShortestToken = 32;

    explicit AccountBrowser(QString folder, QObject* parent = nullptr);
    AccountBrowser(QString folder, Options options, QObject* parent = nullptr);
    ~AccountBrowser() override;

    // The instances of the model's current snapshot, in snapshot order.
    void setInstances(std::function<std::vector<Instance>()> instances) { m_instances = std::move(instances); }

    // Before start, only remembers the wish; after it, switches the browser on or off.
    void applyEnabled(bool asked);
    void start(const QString& engineStateDir) override;
    void stop() override;

    void refreshRuns();
    void writeServiceFile();
    void pollRequests();
    // One pass of the poll loop (answers, and every 4th, 10th pass the refresh and the file).
    void pass();
    [[nodiscard]] QJsonObject handleRequest(const QByteArray& bytes);

    [[nodiscard]] bool enabled() const { return m_enabled; }
    [[nodiscard]] const QString& folder() const { return m_folder; }
    [[nodiscard]] const std::optional<QString>& chrome() const { return m_chrome; }
    [[nodiscard]] const std::vector<BrowserSite>& sites() const { return m_sites; }
    [[nodiscard]] const std::vector<BrowserBroker::Lease>& leases() const { return m_leases; }
    [[nodiscard]] Mode mode() const { return m_mode; }
    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] QStringList blockedHosts() const;
    [[nodiscard]] QString serviceFilePath() const;
    // The broker's thread, for callers that must ask it directly (tests).
    [[nodiscard]] BrowserBrokerThread& brokerThread() { return *m_broker; }

signals:
    // Any observed value changed: enabled, chrome, sites, leases, mode, port.
    void changed();

private:
    template <typename T>
    void assign(T& field, const T& value);
    void switchOn();
    void switchOff();
    void onLeases(const std::vector<BrowserBroker::Lease>& leases);
    void followChrome();
    [[nodiscard]] QJsonArray siteEntries() const;
    [[nodiscard]] QDateTime now() const;
    void forgetOldPairs(const QString& folder);

    QString m_folder;
    Options m_options;
    std::unique_ptr<BrowserBrokerThread> m_broker;
    std::function<std::vector<Instance>()> m_instances;
    std::optional<QString> m_stateDir;
    QTimer m_timer;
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
    // The last run made for each slug: a run file caught mid-write keeps it.
    QHash<QString, BrowserBroker::Run> m_lastRuns;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvane
