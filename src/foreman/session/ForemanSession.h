#pragma once

#include "agents/TurnReducer.h"
#include "base/Clock.h"
#include "foreman/session/ForemanKey.h"
#include "foreman/session/ForemanUpdate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QTimer;

namespace orvane {

class AgentProcess;
class ForemanLauncher;

// How often a session looks for silence, how long it lets a turn stay silent, how often
// progress is published and how long a dropped process has before it is killed.
struct ForemanSessionTiming {
    std::chrono::milliseconds watchdogPeriod{20'000};
    std::chrono::milliseconds silenceLimit{300'000};
    std::chrono::milliseconds progressThrottle{120};
    std::chrono::milliseconds killGrace{3000};
};

// One product chat's long-lived, read-only Claude Code conversation: one turn at a time,
// messages that come during a turn wait in order, the process must come up with exactly the
// granted tools and no tool server, a silent turn is ended, a process that dies during a
// turn is relaunched once, and the same Claude conversation is resumed across processes.
//
// Every started turn ends in exactly one `Finished` update, except a turn dropped by a quiet
// stop, by a scope violation (`ScopeViolation`) or by a retry that could not start
// (`Unavailable`). Every message that never becomes a turn gets `Unavailable`, and every
// message still waiting when the session stops gets a failed `Finished`, so an owner that
// keeps one entry per message never fills the wrong one. Main thread only.
class ForemanSession final : public QObject {
    Q_OBJECT

public:
    enum class Quiet { No, Yes };

    using Timing = ForemanSessionTiming;

    static constexpr qsizetype kReasonLength = 200;
    static inline const QString kFailureBlockID = QStringLiteral("session-died");

    ForemanSession(ForemanKey key, QString folder, QStringList tools, std::optional<QString> resumeID,
                   ForemanLauncher& launcher, Timing timing = {}, Clock clock = {}, QObject* parent = nullptr);
    ~ForemanSession() override;

    // One message of the director; blank text, or any text after stop, does nothing.
    void send(const QString& text);
    // Ends the session for good; `done` runs once its process is gone.
    void stop(Quiet quiet, std::function<void()> done = {});

    [[nodiscard]] const ForemanKey& key() const { return m_key; }
    [[nodiscard]] const QString& folder() const { return m_folder; }
    [[nodiscard]] bool turnInFlight() const { return m_turnInFlight; }
    [[nodiscard]] bool shuttingDown() const { return m_shuttingDown; }
    [[nodiscard]] const std::optional<QString>& resumeID() const { return m_resumeID; }
    [[nodiscard]] qint64 generation() const { return m_generation; }
    // The arguments Claude Code is started with.
    [[nodiscard]] QStringList claudeArguments() const;

signals:
    void updated(const orvane::ForemanKey& key, const orvane::ForemanUpdate& update);

private:
    bool startTurn(const QString& text);
    void startWaitingTurn();
    [[nodiscard]] AgentProcess* launch();
    void handleLine(const QString& line, qint64 generation);
    void handleEnd(const QString& errorText, qint64 generation);
    bool checkSilence();
    void finishTurn(const std::optional<QString>& failure);
    void writeUserLine(const QString& text);
    void retire(AgentProcess* process, std::function<void()> done = {});
    void publish(ForemanUpdate update);
    void publishUnavailable();
    [[nodiscard]] std::vector<ConversationBlock> failedBlocks(std::vector<ConversationBlock> blocks,
                                                              const QString& failure) const;
    [[nodiscard]] QDateTime now() const { return timeNow(m_clock); }

    ForemanKey m_key;
    QString m_folder;
    QStringList m_tools;
    ForemanLauncher& m_launcher;
    Timing m_timing;
    Clock m_clock;

    QPointer<AgentProcess> m_agent;
    qint64 m_generation = 0;
    TurnReducer m_reducer;
    bool m_turnInFlight = false;
    QStringList m_outbox;
    std::optional<QString> m_resumeID;
    qint64 m_consecutiveFailures = 0;
    QDateTime m_lastEmit;
    bool m_shuttingDown = false;
    std::optional<QString> m_lastSentText;
    QTimer* m_watchdog = nullptr;
    QDateTime m_lastHeard;
};

} // namespace orvane
