#pragma once

#include "core/ComposerIntent.h"
#include "dispatch/launch/LaunchRecords.h"
#include "model/chat/DeliveryMode.h"
#include "model/product/Project.h"
#include "model/work/BacklogTask.h"
#include "model/work/ReviewPackage.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvane {

struct SupervisorInstance;

// What the task words and action lists read of the application as it is now. Main thread
// only; nothing here changes state.
class PresentationNeighbours {
public:
    virtual ~PresentationNeighbours() = default;

    [[nodiscard]] virtual QDateTime now() const = 0;
    // The engine instance of the current snapshot that runs the task, or null; valid until
    // the snapshot changes.
    [[nodiscard]] virtual const SupervisorInstance* taskInstance(const BacklogTask& task) const = 0;
    // A pending question of its instance, an unanswered question entry, or an external blocker.
    [[nodiscard]] virtual bool taskNeedsYou(const BacklogTask& task) const = 0;
    // A conversation entry already carries the task's trail.
    [[nodiscard]] virtual bool trailPosted(const BacklogTask& task) const = 0;
    // A report file of the task exists in the engine's run folders.
    [[nodiscard]] virtual bool hasReport(const BacklogTask& task) const = 0;
    // The backlog's text of what the task waits on, or none.
    [[nodiscard]] virtual std::optional<QString> dependencyWaitText(const BacklogTask& task) const = 0;
    // The backlog holds the task back (an unfinished dependency or a hold).
    [[nodiscard]] virtual bool isHeld(const BacklogTask& task) const = 0;
    // By the task's project id, else by its folder; none when neither is known.
    [[nodiscard]] virtual std::optional<Project> taskProject(const BacklogTask& task) const = 0;
    // Personal when the task's project is unknown or has no mode.
    [[nodiscard]] virtual DeliveryMode taskDeliveryMode(const BacklogTask& task) const = 0;
    // A merge or pull request of the task runs now.
    [[nodiscard]] virtual bool acceptanceInFlight(const BacklogTask&) const { return false; }
};

// The operations the actions perform. Each reports its own refusals and outcomes through its
// own notices. Main thread only.
class ResultOperations {
public:
    virtual ~ResultOperations() = default;

    // The idea becomes a chore of priority p2, ready, saved, logged and launched at once.
    virtual void takeNote(const BacklogTask& task) = 0;
    // Every interactive start: all checks, gates and notices.
    virtual void launch(const BacklogTask& task, LaunchContinuing continuing) = 0;
    virtual void deleteTask(const BacklogTask& task) = 0;
    // The task stops after its current step.
    virtual void pauseTask(const BacklogTask& task) = 0;
    // The composer's next message takes this meaning and the composer takes the focus.
    virtual void focusComposer(const ComposerIntent& intent) = 0;
    virtual void postTaskQuestion(const BacklogTask& task, const QString& note) = 0;
    // Shown in the report viewer, or a notice that there is none.
    virtual void prepareTaskReport(const BacklogTask& task) = 0;
    // Read from the worker's session log and posted into the chat.
    virtual void readTrail(const BacklogTask& task) = 0;
    virtual void acknowledgeAnswer(const BacklogTask& task) = 0;
    // Merges locally or opens a pull request and reports the outcome; the model is busy meanwhile.
    // One acceptance of a task at a time: a second one while the first runs is not started.
    virtual void acceptTask(const BacklogTask& task, const ReviewPackage& package) = 0;
    // Opens the project's folder in an editor; the outcome is not examined.
    virtual void openInEditor(const Project& project) = 0;
};

} // namespace orvane
