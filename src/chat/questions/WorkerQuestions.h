#pragma once

#include "engine/process/CommandResult.h"
#include "model/chat/ConversationEntry.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/BacklogTask.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class AppModel;

// Answering the question a worker waits on, from the question entry's reply field or from
// the phone, and the small task operations of task cards: pausing a running task after its
// current step, and the git remote of a task's project. Main thread; answers of the engine
// arrive on this object and are dropped once it is gone.
class WorkerQuestions final : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const CommandResult&)>;
    using EngineAction = std::function<void(QObject* context, Done done)>;

    // The model core's services; each has a default that does the least.
    struct Hooks {
        // Delivers a reply to the waiting worker (blank replies are dropped there).
        std::function<void(const SupervisorInstance&, const QString& text)> answerWorkerQuestion;
        // Runs an engine command with the busy mark, its toasts and a refresh.
        std::function<void(const QString& label, EngineAction)> runBusyEngineAction;
        // The backlog task the instance runs.
        std::function<std::optional<BacklogTask>(const SupervisorInstance&)> instanceTask;
        // The product a task belongs to; the task's own product id when empty.
        std::function<std::optional<QUuid>(const BacklogTask&)> productForTask;
        // Types the reply into the worker's question screen while it still shows that question;
        // the engine client's screen answers when empty.
        std::function<void(const SupervisorInstance&, const QString& text, QObject*, Done)> answerTerminal;
        // One ordinary refresh.
        std::function<void()> refresh;
    };

    WorkerQuestions(AppModel& model, Hooks hooks, QObject* parent = nullptr);

    // Stops the task's run after its current step; announced only once the engine took the stop.
    void pauseTask(const BacklogTask& task);
    [[nodiscard]] std::optional<QString> taskProjectByPath(const BacklogTask& task) const;
    [[nodiscard]] std::optional<SupervisorInstance> waitingInstance(const ConversationEntry& question) const;
    void answerQuestionFromComposer(const ConversationEntry& question, const QString& reply);
    // `done` gets the error text for the phone, or none on success.
    void answerQuestionFromPhone(const ConversationEntry& question, const QString& reply,
                                 std::function<void(std::optional<QString>)> done);

    // The reply as it may be typed into a terminal: line breaks and tabs become spaces, every
    // other control character (escape, carriage return, ...) is dropped.
    [[nodiscard]] static QString typeable(const QString& reply);

private:
    void appendEntry(const ConversationEntry& question, ConversationEntry::Kind kind, const QString& text);

    QPointer<AppModel> m_model;
    Hooks m_hooks;
};

} // namespace orvane
