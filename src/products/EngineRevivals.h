#pragma once

#include "core/ChatModel.h"
#include "engine/process/CommandResult.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

namespace orvane {

struct SupervisorInstance;
struct SupervisorSnapshot;

// What bringing instances back asks of the engine and the model. Main thread.
class EngineRevivalNeighbours {
public:
    virtual ~EngineRevivalNeighbours() = default;

    // The engine's revive command for the folder (EngineWorkers::reviveWorker); `done` on
    // `context`'s thread.
    virtual void reviveWorker(const QString& projectPath, QObject* context,
                              std::function<void(const CommandResult&)> done) = 0;
    // A refresh of the snapshot that is not full; `done` once it has ended.
    virtual void refresh(std::function<void()> done) = 0;
    // The engine's output as the log may keep it. Its output can carry what a worker
    // printed, so without a redaction handed in only its length is logged.
    [[nodiscard]] virtual QString forLog(const QString& output) const;
};

// Engine instances whose watchdog is gone while they still owe work are asked to come back
// after every refresh: at most three attempts per stall, started at least 180 s apart, none
// while one runs, none after the engine refused. The attempts are kept per instance slug in
// the model's `revivals`, which the chat phase reads. Main thread.
class EngineRevivals final : public QObject {
    Q_OBJECT
public:
    using Attempt = ChatModel::RevivalAttempt;

    static constexpr int kMaxTries = 3;
    static constexpr std::chrono::seconds kSpacing{180};
    static constexpr std::chrono::seconds kStartGrace{60};
    // The exit status with which the engine refuses to revive an instance.
    static constexpr int kRefused = 4;

    // `neighbours` outlives this object.
    EngineRevivals(ChatModel& model, EngineRevivalNeighbours& neighbours, QObject* parent = nullptr);

    // Watchdog gone, work owed, no done result, not stopped by the director, and started at
    // least 60 s before `now` (or with no start time).
    [[nodiscard]] static bool isStalled(const SupervisorInstance& instance, const QDateTime& now);

    // The pass run right after each refresh stored its snapshot.
    void reviveStalledInstances(const SupervisorSnapshot& snapshot, const QDateTime& now);
    // Revival of the instance has given up: refused, or three attempts ended.
    [[nodiscard]] bool revivalGaveUp(const QString& slug) const;

private:
    void attemptEnded(const QString& slug, const QString& projectPath, const CommandResult& result);

    ChatModel& m_model;
    EngineRevivalNeighbours& m_neighbours;
};

} // namespace orvane
