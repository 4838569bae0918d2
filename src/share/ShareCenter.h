#pragma once

#include "base/Waits.h"
#include "core/services/ModelService.h"
#include "core/services/RequestPass.h"
#include "core/services/RequestProof.h"
#include "core/services/RequestWake.h"
#include "share/ShareServing.h"
#include "share/ShareStore.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <expected>
#include <functional>
#include <optional>

namespace orvane {

struct AppModelParts;

// The one owner of sharing with the phone: the share store, the server it starts on demand
// (handed in by the application's wiring), the settings switch, the phone addresses of a
// link and the "share-requests" folder through which agents share files. The server's
// snapshot is refreshed after every change of the store, so a removed link stops answering
// at once. Main thread only.
class ShareCenter final : public ModelService {
    Q_OBJECT

public:
    using Outcome = std::expected<ShareLink, ShareRefusal>;
    using Done = std::function<void(const Outcome& outcome)>;

    // What the center asks of the application above the core.
    struct Neighbours {
        // The projects store's folders, in store order.
        std::function<QStringList()> projectFolders;
        // The project folders of the engine instances in the latest snapshot.
        std::function<QStringList()> instanceFolders;
        // The folder the chat whose secret a request carries works in; none for a secret of
        // no live chat. A request shares only from there, whatever project it names.
        std::function<std::optional<QString>(const QString& token)> askingFolder;
        // What checks a request for the proof of its session (RequestProof), which it must
        // carry, on the pass's worker; one that proves none gets its refusal there. Without
        // it, every request comes to the center as it is.
        std::function<std::function<RequestPass::Rules::Proof(const QString& id, const QByteArray& bytes)>(
            RequestProof::Refusals refusals)>
            prover;
        // Told of every link an agent made through the request folder: the user sees what
        // was opened to the phone without being asked.
        std::function<void(const ShareLink& link, const QString& projectName)> agentShared;
    };

    static constexpr std::chrono::milliseconds kPollInterval{400};
    static constexpr int kCyclesPerHeartbeat = 12;
    static constexpr std::chrono::milliseconds kListenPause{50};
    static constexpr int kListenPauses = 40;
    // A share request is a few lines; anything larger is answered as unreadable, never read.
    static constexpr qint64 kMaxRequestBytes = qint64(64) * 1024;
    // A request that does not parse yet and is younger than this may still be being written.
    static constexpr std::chrono::milliseconds kSettleAge{2000};
    // The requests of one chat answered in one pass: one that asks without end leaves the
    // others their turn.
    static constexpr int kRequestsPerWriter = 4;

    explicit ShareCenter(const QString& linksFile, QObject* parent = nullptr);
    ~ShareCenter() override;

    // Makes the center of the state folder ("share/links.json" in it) and gives it to the
    // model's parts, which own and run it.
    static void placeIn(AppModelParts& parts, const QString& stateFolder);

    // The running center, for markdown prose links and the web preview; none until the
    // application sets it.
    [[nodiscard]] static ShareCenter* current();
    static void setCurrent(ShareCenter* center);

    // The server stays the wiring's; it must outlive the center's use of it (set none first).
    void setServer(ShareServing* server);
    [[nodiscard]] ShareServing* server() const { return m_server; }
    // The wiring passes on each change of the server's state, so views of the addresses follow.
    void noteServerStateChanged() { emit serverStateChanged(); }
    void setNeighbours(Neighbours neighbours) { m_neighbours = std::move(neighbours); }
    // What the polling and the pauses for the server wait on (the system's timers unless set;
    // the waits must outlive the center). Both count the time the machine sleeps.
    void setWaits(Waits* waits);

    // The switch "Links to the phone". On: the server starts once a link exists (only while
    // the center runs). Off: the server stops and every share is refused.
    void setEnabled(bool enabled);
    // The switch "Links to the phone" of the settings: applied at the start, and when it changes.
    void followSettings(const AppSettings& now, const AppSettings* previous) override;
    [[nodiscard]] bool enabled() const { return m_enabled; }

    // Prunes links whose file is gone, follows the switch, makes the request folder, writes
    // the heartbeat and polls the folder (every 0.4 s while requests come).
    void start(const QString& engineStateDir) override;
    // Ends the polling and the server and removes the heartbeat.
    void stop() override;
    [[nodiscard]] bool polling() const { return m_task != 0 || m_passRunning; }

    [[nodiscard]] ShareStore& store() { return m_store; }
    [[nodiscard]] const ShareStore& store() const { return m_store; }

    // Shares a file or small site and waits (up to 2 s, without blocking) until the server
    // listens. `done` runs on the main thread unless `context` is gone by then.
    void share(const QString& file, const QStringList& roots, const std::optional<QString>& title,
               const std::optional<QString>& project, QObject* context, Done done);
    // Where a phone on the same network opens the link: the ".local" name first, then IPv4,
    // then IPv6 addresses; none while the server does not listen.
    [[nodiscard]] QList<QUrl> urls(const ShareLink& link) const;
    // The link a loopback address of this computer's share server points at.
    [[nodiscard]] std::optional<ShareLink> linkFor(const QUrl& url) const;

    // Takes links back; the server refuses their tokens from the same step on.
    void remove(const QString& token);
    void removeAll();

    // One pass over the request folder (RequestPass): the listing, the reading, the proofs
    // and the refusals of what is no request or proves no chat happen off the main thread;
    // the rest are answered one after another in the order they came. `done` runs when the
    // pass ended (also when there was nothing to do).
    void pollRequests(std::function<void()> done = {});
    // The reply to one request's bytes (none: the file could not be read).
    void handleRequest(const std::optional<QByteArray>& bytes, std::function<void(const QJsonObject& reply)> done);
    [[nodiscard]] bool isKnownProject(const QString& folder) const;
    void writeServiceFile();

signals:
    void enabledChanged();
    void serverStateChanged();

private:
    struct Found;
    void refreshSnapshot();
    void followSwitch();
    void waitForServer(int pauses, QPointer<QObject> context, bool hadContext, const ShareLink& link, Done done);
    void armTask();
    void cycle();
    void changed();
    void answerNext(QList<Found> found, qsizetype next, quint64 generation, std::function<void()> done);
    static bool writeReply(const QString& path, const QJsonObject& reply, const QString& secret);

    ShareStore m_store;
    ShareServing* m_server = nullptr;
    Neighbours m_neighbours;
    bool m_enabled = true;
    SystemWaits m_systemWaits;
    Waits* m_waits = &m_systemWaits;
    // The next poll's wait; 0 while none is armed.
    Waits::TimerID m_task = 0;
    // The pauses of shares waiting for the server, so none runs after the center is gone.
    QSet<Waits::TimerID> m_pauses;
    int m_cycles = 0;
    // A request or reply that comes wakes the poll at once; it then polls every 0.4 s for
    // RequestWake::kBusyTicks polls, and every RequestWake::kIdleInterval while none comes.
    RequestWatch m_watch{[this] { changed(); }};
    int m_busyCycles = 0;
    // The armed poll is one a change brought forward: later changes leave it where it is.
    bool m_woken = false;
    bool m_passRunning = false;
    // Bumped by stop, so a pass under way ends without answering more.
    quint64 m_generation = 0;
    QSet<QString> m_inFlight;
    // Requests answered lately, by id, with when: their writer takes them away once it read
    // the reply, and until then no pass answers them again.
    QHash<QString, QDateTime> m_answered;
};

} // namespace orvane
