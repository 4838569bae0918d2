#pragma once

#include "base/Clock.h"
#include "core/services/ModelService.h"
#include "core/services/RequestPass.h"
#include "core/services/RequestWake.h"
#include "screen/AskingRuns.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <memory>

namespace orvane {

class Accessibility;
class DesktopSession;
class InputSynth;
struct RunServices;

// Lets agents drive other applications through its request folder ("ui-requests"), while
// the settings' switch allows it: list the applications, read an application's accessible
// tree, choose menu items, click, drag, type and press keys (UIActions). Every action carried
// out is one line of the journal "ui-actions.log" beside the folder. It passes when
// RequestWake says (every 0.3 s while requests come) and rewrites its heartbeat every sixteenth pass and on a change of the switch. Requests are
// taken one at a time in name order; the action runs on a thread of its own (it waits on the
// other application and for its pauses), and is carried out once: when its reply cannot be
// written, only the writing is tried again. A request proves the session that asks
// (AskingRuns), and each click, drag, typing, key and menu choice counts against that
// session's run's budget of actions on other applications. The model's run owns and runs it.
// Main thread.
class UIControlService final : public ModelService {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPollInterval{300};
    static constexpr int kPassesPerHeartbeat = 16;
    static constexpr qint64 kMaxRequestBytes = qint64(64) * 1024;

    // The bytes are the reply as its asker reads it, proven under its session's secret.
    using ReplyWriter = std::function<bool(const QString& path, const QByteArray& bytes)>;

    struct Backends {
        std::shared_ptr<DesktopSession> desktop;
        std::shared_ptr<InputSynth> input;
        std::shared_ptr<Accessibility> accessibility;
    };

    explicit UIControlService(QObject* parent = nullptr);
    ~UIControlService() override;

    // Makes the service and gives it to the run's services, which own and run it.
    static void placeIn(RunServices& services);
    // The switch "workersMayDriveApps" of the settings: applied before the start and on each change.
    void followSettings(const AppSettings& now, const AppSettings* previous) override;

    // The folder, the first heartbeat and the polling; stop ends the polling and removes the
    // heartbeat. A move of the engine state folder is a stop and a start.
    void start(const QString& engineStateDir) override;
    void stop() override;

    // Off: every readable request is refused, nothing is attempted or journalled. A change
    // rewrites the heartbeat at once.
    void setEnabled(bool enabled);
    [[nodiscard]] bool enabled() const { return m_enabled; }

    // The X11 display, XTest and AT-SPI of the environment unless set.
    void setBackends(Backends backends);
    void setReplyWriter(ReplyWriter writer);
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Who asks and what their runs may spend.
    void setAskingRuns(AskingRuns::Wiring wiring) { m_askers.setWiring(std::move(wiring)); }

    [[nodiscard]] bool polling() const { return m_timer.isActive(); }
    void tick();
    // One pass over the folder, listed and read off the main thread; returns at once while a
    // pass or a request is under way.
    void pollRequests();
    // A pass, or a request being carried out, is under way.
    [[nodiscard]] bool busy() const { return m_busy || m_passRunning; }
    // "ui-actions.log" beside the request folder; empty while stopped.
    [[nodiscard]] QString journalPath() const;
    // The heartbeat with the last known "trusted".
    void writeServiceFile();

signals:
    void handled(const QString& id, bool replyWritten);

private:
    // The reply proven under the asking session's `secret` (none: unproven).
    void answer(const QString& id, const QString& replyPath, const QJsonObject& reply, const QString& secret);
    void answerWith(const QString& id, const QString& replyPath, const QByteArray& bytes);
    void take(const QList<RequestPass::Request>& requests);
    void refreshTrusted();
    Backends& backends();

    RequestWake m_timer{[this] { tick(); }, kPollInterval};
    int m_passes = 0;
    bool m_enabled = true;
    bool m_busy = false;
    bool m_passRunning = false;
    bool m_trusted = false;
    QSet<QString> m_inFlight;
    QHash<QString, QByteArray> m_unwritten;
    Backends m_backends;
    ReplyWriter m_writeReply;
    Clock m_clock;
    // A proven request says when it was made under "asked_at": "at" is a point here.
    AskingRuns m_askers{QStringLiteral("asked_at")};
    // One worker: the back ends are used by one thread at a time.
    QThreadPool m_worker;
};

} // namespace orvane
