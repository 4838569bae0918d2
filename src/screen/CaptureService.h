#pragma once

#include "core/services/ModelService.h"
#include "core/services/RequestPass.h"
#include "core/services/RequestWake.h"
#include "screen/AskingRuns.h"

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QSet>
#include <QThreadPool>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class DesktopSession;
struct RunServices;

// Takes screenshots for agents through its request folder ("capture-requests"): the first
// display, a rectangle of it or a process's largest window, as a PNG where the request's
// "out" says (inside the folders `setOutRoots` allows), answered by one ".done" reply each.
// It passes when RequestWake says (every 0.4 s while requests come) and rewrites its heartbeat every twelfth pass; requests are taken one
// at a time, the picture taken and written on a thread of its own so the window never waits
// on it. A request is carried out once: when its reply cannot be written, only the writing
// is tried again on later passes. A request proves the session that asks (AskingRuns), and
// each picture counts against that session's run's budget of screenshots. The model's run
// owns and runs it; no setting changes it. Main thread.
class CaptureService final : public ModelService {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPollInterval{400};
    static constexpr int kPassesPerHeartbeat = 12;
    // A request is a few short keys; a larger file is answered as unreadable, never read.
    static constexpr qint64 kMaxRequestBytes = qint64(64) * 1024;

    // Writes one reply; false when it could not (tests put a failing one in).
    // The bytes are the reply as its asker reads it, proven under its session's secret.
    using ReplyWriter = std::function<bool(const QString& path, const QByteArray& bytes)>;

    explicit CaptureService(QObject* parent = nullptr);
    ~CaptureService() override;

    // Makes the service, pictures written only inside the folders `outRoots` names, and
    // gives it to the run's services, which own and run it.
    static void placeIn(RunServices& services, std::function<QStringList()> outRoots);
    void followSettings(const AppSettings& now, const AppSettings* previous) override;

    // The folder, the first heartbeat and the polling. A move of the engine state folder is a
    // stop and a start: the old heartbeat goes, so no agent waits on a folder left behind.
    void start(const QString& engineStateDir) override;
    void stop() override;

    // The desktop pictures come from; the X11 display of the environment unless set.
    void setDesktop(std::shared_ptr<DesktopSession> desktop);
    // The folders a picture may be written in; the engine state folder alone unless set.
    void setOutRoots(std::function<QStringList()> roots);
    void setReplyWriter(ReplyWriter writer);
    // Who asks and what their runs may spend.
    void setAskingRuns(AskingRuns::Wiring wiring) { m_askers.setWiring(std::move(wiring)); }

    [[nodiscard]] bool polling() const { return m_timer.isActive(); }
    // What the timer does: one pass, and the heartbeat again after every twelfth.
    void tick();
    // One pass over the folder, listed and read off the main thread; returns at once while a
    // pass or a request is under way.
    void pollRequests();
    // A pass, or a request being carried out, is under way.
    [[nodiscard]] bool busy() const { return m_busy || m_passRunning; }

    // One picture, as a request would get it (the test drive takes its own window so).
    [[nodiscard]] static std::expected<QImage, QString> capture(DesktopSession& desktop, const std::optional<QString>& region,
                                                                std::optional<qint64> windowPid);

signals:
    // A request was answered (its reply written) or its reply could not be written.
    void handled(const QString& id, bool replyWritten);

private:
    // The reply proven under the asking session's `secret` (none: unproven).
    void answer(const QString& id, const QString& replyPath, const QJsonObject& reply, const QString& secret);
    void answerWith(const QString& id, const QString& replyPath, const QByteArray& bytes);
    void take(const QList<RequestPass::Request>& requests);
    std::shared_ptr<DesktopSession> desktop();

    RequestWake m_timer{[this] { tick(); }, kPollInterval};
    int m_passes = 0;
    bool m_busy = false;
    bool m_passRunning = false;
    QSet<QString> m_inFlight;
    // Replies of requests already carried out whose writing failed, by id.
    QHash<QString, QByteArray> m_unwritten;
    std::shared_ptr<DesktopSession> m_desktop;
    std::function<QStringList()> m_outRoots;
    ReplyWriter m_writeReply;
    AskingRuns m_askers;
    // One worker: the desktop is used by one thread at a time.
    QThreadPool m_worker;
};

} // namespace orvane
