#pragma once

#include "dispatch/presentation/PresentationNeighbours.h"
#include "dispatch/presentation/ResultAction.h"
#include "model/snapshot/EngineInstance.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane::test::presentation {

using orvane::test::u;

inline QDateTime testNow()
{
    return QDateTime(QDate(2026, 5, 4), QTime(10, 0), QTimeZone::utc());
}

// The application as the task words read it, set by each case.
class FakeFacts final : public PresentationNeighbours {
public:
    std::optional<SupervisorInstance> instance;
    bool needsYou = false;
    bool trailInChat = false;
    bool report = false;
    bool held = false;
    std::optional<QString> wait;
    std::optional<Project> project;
    DeliveryMode delivery = DeliveryMode::Personal;
    bool accepting = false;

    QDateTime now() const override { return testNow(); }
    const SupervisorInstance* taskInstance(const BacklogTask&) const override { return instance ? &*instance : nullptr; }
    bool taskNeedsYou(const BacklogTask&) const override { return needsYou; }
    bool trailPosted(const BacklogTask&) const override { return trailInChat; }
    bool hasReport(const BacklogTask&) const override { return report; }
    std::optional<QString> dependencyWaitText(const BacklogTask&) const override { return wait; }
    bool isHeld(const BacklogTask&) const override { return held; }
    std::optional<Project> taskProject(const BacklogTask&) const override { return project; }
    DeliveryMode taskDeliveryMode(const BacklogTask&) const override { return delivery; }
    bool acceptanceInFlight(const BacklogTask&) const override { return accepting; }
};

// Each operation as one line: its name and the title of the task it got, plus what else it got.
class RecordingOperations final : public ResultOperations {
public:
    QStringList calls;
    std::optional<ReviewPackage> acceptedPackage;

    void takeNote(const BacklogTask& task) override { record(u("takeNote"), task); }
    void launch(const BacklogTask& task, LaunchContinuing continuing) override
    {
        record(continuing == LaunchContinuing::Yes ? u("launch continuing") : u("launch fresh"), task);
    }
    void deleteTask(const BacklogTask& task) override { record(u("deleteTask"), task); }
    void pauseTask(const BacklogTask& task) override { record(u("pauseTask"), task); }
    void focusComposer(const ComposerIntent& intent) override
    {
        static const char* const kinds[] = {"instruct", "changes", "answer", "followUp", "newTask"};
        calls.append(u("focusComposer ") + u(kinds[static_cast<int>(intent.kind)]) + u(" ")
                     + intent.taskID.toString(QUuid::WithoutBraces));
    }
    void postTaskQuestion(const BacklogTask& task, const QString& note) override
    {
        record(u("postTaskQuestion [") + note + u("]"), task);
    }
    void prepareTaskReport(const BacklogTask& task) override { record(u("prepareTaskReport"), task); }
    void readTrail(const BacklogTask& task) override { record(u("readTrail"), task); }
    void acknowledgeAnswer(const BacklogTask& task) override { record(u("acknowledgeAnswer"), task); }
    void acceptTask(const BacklogTask& task, const ReviewPackage& package) override
    {
        acceptedPackage = package;
        record(u("acceptTask"), task);
    }
    void openInEditor(const Project& project) override { calls.append(u("openInEditor ") + project.path); }

private:
    void record(const QString& name, const BacklogTask& task) { calls.append(name + u(" ") + task.title); }
};

inline BacklogTask makeTask(TaskState state, TaskType type = TaskType::Feature)
{
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = u("Fix the login");
    task.type = type;
    task.state = state;
    task.projectPath = u("/tmp/project");
    task.createdAt = testNow();
    task.updatedAt = testNow();
    return task;
}

// "id title symbol emphasis", the title's values in brackets, plus " (off: reason)" for a
// disabled action.
inline QStringList describe(const std::vector<ResultAction>& actions)
{
    static const char* const emphases[] = {"primary", "secondary", "quiet", "danger"};
    QStringList lines;
    for (const ResultAction& action : actions) {
        QString title = action.titleKey;
        if (!action.titleValues.isEmpty())
            title += u(" [") + action.titleValues.join(u(", ")) + u("]");
        QString line = action.id + u(" | ") + title + u(" | ") + action.symbol + u(" | ")
                       + u(emphases[static_cast<int>(action.emphasis)]);
        if (action.disabledReason)
            line += u(" (off: ") + *action.disabledReason + u(")");
        lines.append(line);
    }
    return lines;
}

} // namespace orvane::test::presentation
