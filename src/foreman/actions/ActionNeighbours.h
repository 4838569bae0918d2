#pragma once

#include "model/work/ForemanRounds.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

struct BacklogTask;

// What the foreman's actions ask of whoever wires them. Main thread.
class ActionNeighbours {
public:
    virtual ~ActionNeighbours() = default;

    // A foreman note in the product's conversation (none: the one the foreman serves now).
    virtual void postForemanMessage(const std::optional<QUuid>& productID, const QString& text) = 0;
    // The count of the director's latest message to each product's foreman.
    [[nodiscard]] virtual const ForemanRounds& rounds() const = 0;
    // The task's product: by its product, else the product of its project or folder.
    [[nodiscard]] virtual std::optional<QUuid> productForTask(const BacklogTask& task) const = 0;
    // Starts the task on the engine with the launch's default options.
    virtual void launch(const BacklogTask& task) = 0;
    // The engine's queue runner started, every worker stopped, every dispatchable task
    // launched by priority.
    virtual void startQueue() = 0;
    virtual void stopAllWorkers() = 0;
    virtual void dispatchReadyTasks() = 0;
    // The run queue's passes in their order: urgent work pauses what holds its folder, paused
    // work resumes, and the ready streams of every work item start.
    virtual void scheduleWork() = 0;
    // A mission and its acceptance drafted from a raw note; none when the drafter gave nothing.
    struct DraftedMission {
        QString mission;
        std::vector<QString> acceptance;
    };
    virtual void draftMission(const QString& note, const std::optional<QString>& projectName,
                              const std::optional<QString>& projectPath,
                              std::function<void(const std::optional<DraftedMission>&)> done) = 0;
    // One ordinary refresh of the engine state; `done` once it has ended.
    virtual void refresh(std::function<void()> done) = 0;
};

} // namespace orvane
