#pragma once

#include "core/ChatModel.h"
#include "engine/process/CommandResult.h"
#include "model/chat/ConversationEntry.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/BacklogTask.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {


// What answering a worker asks of the model core: the run's answering and busy engine
// commands, the tasks and the refresh. Main thread.
class WorkerQuestionNeighbours {
public:
    using Done = std::function<void(const CommandResult&)>;
    using EngineAction = std::function<void(QObject* context, Done done)>;
    // How a reply ended: none when it reached the worker, else why not (empty for a blank one).
    using Answered = std::function<void(const std::optional<QString>& failure)>;

    virtual ~WorkerQuestionNeighbours() = default;

    // Delivers a reply to the waiting worker (blank replies are dropped there); `answered`
    // once it is known how it ended.
    virtual void answerWorkerQuestion(const SupervisorInstance& instance, const QString& text, Answered answered) = 0;
    // Runs an engine command with the busy mark, its toasts and a refresh.
    virtual void runBusyEngineAction(const QString& label, EngineAction action) = 0;
    // The backlog task the instance runs; the tasks area fills it in, until then none.
    [[nodiscard]] virtual std::optional<BacklogTask> instanceTask(const SupervisorInstance& instance)
    {
        (void)instance;
        return std::nullopt;
    }
    // The product a task belongs to; the task's own product id by default.
    [[nodiscard]] virtual std::optional<QUuid> productForTask(const BacklogTask& task) { return task.productID; }
    // Types the reply into the worker's question screen while it still shows that question.
    virtual void answerTerminal(const SupervisorInstance& instance, const QString& text, QObject* context,
                                Done done) = 0;
    // One ordinary refresh.
    virtual void refresh() = 0;
};

// The neighbours as far as the model answers them: the engine client's screen answers, an
// engine command run without a busy mark, and nothing delivered or refreshed.
class ModelWorkerQuestionNeighbours : public WorkerQuestionNeighbours {
public:
    explicit ModelWorkerQuestionNeighbours(ChatModel& model)
        : m_model(model)
    {
    }
    void answerWorkerQuestion(const SupervisorInstance& instance, const QString& text, Answered answered) override
    {
        (void)instance;
        (void)text;
        (void)answered;
    }
    void runBusyEngineAction(const QString& label, EngineAction action) override;
    void answerTerminal(const SupervisorInstance& instance, const QString& text, QObject* context, Done done) override;
    void refresh() override {}

private:
    ChatModel& m_model;
};

// Answering the question a worker waits on, from the question entry's reply field or from
// the phone (the answer is kept on the question's card), and the small task operations of task cards: pausing a running task after its
// current step, and the git remote of a task's project. Main thread; answers of the engine
// arrive on this object and are dropped once it is gone.
class WorkerQuestions final : public QObject {
    Q_OBJECT

public:
    using Done = WorkerQuestionNeighbours::Done;
    using EngineAction = WorkerQuestionNeighbours::EngineAction;

    WorkerQuestions(ChatModel& model, std::unique_ptr<WorkerQuestionNeighbours> neighbours, QObject* parent = nullptr);

    // Stops the task's run after its current step; announced only once the engine took the stop.
    void pauseTask(const BacklogTask& task);
    [[nodiscard]] std::optional<QString> taskProjectByPath(const BacklogTask& task) const;
    [[nodiscard]] std::optional<SupervisorInstance> waitingInstance(const ConversationEntry& question) const;
    void answerQuestionFromComposer(const ConversationEntry& question, const QString& reply);
    // `done` gets the error text for the phone, or none on success.
    void answerQuestionFromPhone(const ConversationEntry& question, const QString& reply,
                                 std::function<void(std::optional<QString>)> done);

    // The reply as it may be typed into a terminal: line breaks and tabs become spaces, every
    // other control character (escape, carriage return, ...) and every invisible one
    // (TypedText) is dropped.
    [[nodiscard]] static QString typeable(const QString& reply);

private:
    void appendEntry(const ConversationEntry& question, ConversationEntry::Kind kind, const QString& text);
    // The answer shows on the question's card, which stays as answered: it is no message of
    // the user's to Claude. Only once the worker has it; a card whose answer did not go stays
    // open, and the chat says why.
    void answerOnCard(const ConversationEntry& question, const QString& answer);
    void answerFailed(const ConversationEntry& question, const QString& failure);

    ChatModelPointer m_model;
    std::unique_ptr<WorkerQuestionNeighbours> m_neighbours;
};

} // namespace orvane
