#pragma once

#include "base/Clock.h"
#include "core/ModelNotice.h"
#include "engine/process/CommandResult.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

namespace orvane {

class BusyCount;
struct AppEvent;
struct RunStrategy;

// What the queue control asks of the model and the engine. Main thread.
class QueueControlNeighbours {
public:
    using Done = std::function<void(const CommandResult&)>;

    virtual ~QueueControlNeighbours() = default;

    virtual void appendEvent(const AppEvent& event) = 0;
    virtual void postNotice(NoticeKind kind, const QString& text) = 0;
    // One ordinary (not full) refresh; `done` when it has finished.
    virtual void refresh(std::function<void()> done) = 0;
    // The queue runner's strategy from the current settings and Claude catalogue.
    [[nodiscard]] virtual RunStrategy queueStrategy() const = 0;
    // The engine commands; `done` is called once on `context`'s thread.
    virtual void startQueueRunner(const RunStrategy& strategy, QObject* context, Done done) = 0;
    virtual void stopAll(QObject* context, Done done) = 0;
    [[nodiscard]] virtual QDateTime now() const { return timeNow({}); }
};

// The engine actions started from the interface or the foreman: start the queue runner, stop
// every worker, and any other awaited engine command (pausing a task). Each marks the model
// busy while it runs, reports its outcome as a notice and refreshes the snapshot. Main thread.
class QueueControl final : public QObject {
    Q_OBJECT

public:
    using Done = QueueControlNeighbours::Done;
    // Starts one engine command; `done` is called once on `context`'s thread.
    using EngineAction = std::function<void(QObject* context, Done done)>;

    // `neighbours` outlives the control.
    QueueControl(BusyCount& busy, QueueControlNeighbours& neighbours, QObject* parent = nullptr);

    void startQueue();
    void stopAllWorkers();
    // The label is shown as given on success; a failure shows the first non-empty line of the
    // command's output, or "Command failed".
    void runBusyEngineAction(const QString& label, EngineAction action);

    // The notice text of a failed command.
    [[nodiscard]] static QString failureText(const CommandResult& result);

private:
    BusyCount& m_busy;
    QueueControlNeighbours& m_neighbours;
};

} // namespace orvane
