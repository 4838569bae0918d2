#pragma once

#include "base/Clock.h"
#include "core/ModelNotice.h"
#include "engine/process/CommandResult.h"

#include <QObject>
#include <QString>

#include <functional>

namespace orvane {

class BusyCount;
struct AppEvent;
struct RunStrategy;

// The engine actions started from the interface or the foreman: start the queue runner, stop
// every worker, and any other awaited engine command (pausing a task). Each marks the model
// busy while it runs, reports its outcome as a notice and refreshes the snapshot. Main thread.
class QueueControl final : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const CommandResult&)>;
    // Starts one engine command; `done` is called once on `context`'s thread.
    using EngineAction = std::function<void(QObject* context, Done done)>;

    struct Hooks {
        std::function<void(const AppEvent&)> appendEvent;
        PostNotice postNotice;
        // One ordinary (not full) refresh; `done` when it has finished.
        std::function<void(std::function<void()> done)> refresh;
        // The queue runner's strategy from the current settings and Claude catalogue.
        std::function<RunStrategy()> queueStrategy;
        std::function<void(const RunStrategy&, QObject*, Done)> startQueueRunner;
        std::function<void(QObject*, Done)> stopAll;
        Clock now;
    };

    QueueControl(BusyCount& busy, Hooks hooks, QObject* parent = nullptr);

    void startQueue();
    void stopAllWorkers();
    // The label is shown as given on success; a failure shows the first non-empty line of the
    // command's output, or "Command failed".
    void runBusyEngineAction(const QString& label, EngineAction action);

    // The notice text of a failed command.
    [[nodiscard]] static QString failureText(const CommandResult& result);

private:
    BusyCount& m_busy;
    Hooks m_hooks;
};

} // namespace orvane
