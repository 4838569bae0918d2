#include "chat/questions/WorkerQuestions.h"

#include "base/TypedText.h"
#include "chat/ChatEngine.h"
#include "chat/phase/ChatPhase.h"
#include "core/ChatModel.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/ScreenAnswers.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QFileInfo>

namespace orvane {

void ModelWorkerQuestionNeighbours::runBusyEngineAction(const QString& label, EngineAction action)
{
    (void)label;
    action(&m_model.modelObject(), [](const CommandResult&) {});
}

void ModelWorkerQuestionNeighbours::answerTerminal(const SupervisorInstance& instance, const QString& text,
                                                   QObject* context, Done done)
{
    ChatEngine(m_model).screenAnswers().answerShownQuestion(instance.session, *instance.pendingQuestion, text,
                                                         instance.slug, context, std::move(done));
}

WorkerQuestions::WorkerQuestions(ChatModel& model, std::unique_ptr<WorkerQuestionNeighbours> neighbours, QObject* parent)
    : QObject(parent)
    , m_model(&model)
    , m_neighbours(std::move(neighbours))
{
    Q_ASSERT(m_neighbours);
}

QString WorkerQuestions::typeable(const QString& reply)
{
    QString out;
    out.reserve(reply.size());
    for (const QChar c : reply) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\t')
            out.append(QLatin1Char(' '));
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            continue;
        else
            out.append(c);
    }
    // Nor what shows the user other words than the worker reads.
    return TypedText::withoutHidden(out);
}

void WorkerQuestions::appendEntry(const ConversationEntry& question, ConversationEntry::Kind kind, const QString& text)
{
    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = question.productID;
    entry.chatID = question.chatID;
    entry.kind = kind;
    entry.at = m_model->now();
    entry.text = text;
    entry.tone = ConversationEntry::Tone::Neutral;
    m_model->conversations().append(std::move(entry));
}

void WorkerQuestions::answerOnCard(const ConversationEntry& question, const QString& answer)
{
    if (!question.chatID)
        return;
    ConversationEntry answered = m_model->conversations().entry(question.id).value_or(question);
    answered.answer = answer;
    m_model->conversations().setOpenQuestion(answered, *question.chatID);
}

void WorkerQuestions::answerFailed(const ConversationEntry& question, const QString& failure)
{
    if (!question.chatID || failure.trimmed().isEmpty())
        return;
    m_model->conversations().postEventToChat(failure.trimmed(), question.productID, *question.chatID,
                                             ConversationEntry::Tone::Problem);
}

void WorkerQuestions::pauseTask(const BacklogTask& task)
{
    if (!m_model || !task.projectPath)
        return;
    const QString folder = *task.projectPath;
    QPointer<WorkerQuestions> self(this);
    // The pause is told only once the engine has taken the stop: a failed stop must not
    // leave a "paused" note behind (its error toast says what happened).
    m_neighbours->runBusyEngineAction(uiText("Pausing after the current step"), [self, task, folder](QObject* context, Done done) {
        if (!self || !self->m_model) {
            done(CommandResult{});
            return;
        }
        self->m_model->engineCommands().stopRun(folder, context, [self, task, folder, done](const CommandResult& result) {
            if (self && self->m_model && result.launched && result.exitCode == 0) {
                ChatModel& model = *self->m_model;
                AppEvent event;
                event.id = QUuid::createUuid();
                event.at = model.now();
                event.kind = AppEvent::Kind::WorkersStopped;
                event.origin = AppEvent::Origin::Director;
                event.severity = AppEvent::Severity::Info;
                event.title = QStringLiteral("Ставлю на паузу «") + task.title + QStringLiteral("».");
                event.projectName = QFileInfo(folder).fileName();
                event.taskID = task.id;
                model.events().append(std::move(event));
                if (const auto productID = self->m_neighbours->productForTask(task)) {
                    ConversationEntry entry;
                    entry.id = QUuid::createUuid();
                    entry.productID = *productID;
                    entry.kind = ConversationEntry::Kind::Event;
                    entry.at = model.now();
                    entry.text = uiText("The task is paused — it stops after the current step.");
                    entry.tone = ConversationEntry::Tone::Neutral;
                    entry.taskID = task.id;
                    model.conversations().append(std::move(entry));
                }
            }
            done(result);
        });
    });
}

std::optional<QString> WorkerQuestions::taskProjectByPath(const BacklogTask& task) const
{
    std::optional<Project> project;
    if (task.projectID)
        project = m_model->projects().project(*task.projectID);
    if (!project && task.projectPath)
        project = m_model->projects().projectAtPath(*task.projectPath);
    return project ? project->gitRemote : std::nullopt;
}

std::optional<SupervisorInstance> WorkerQuestions::waitingInstance(const ConversationEntry& question) const
{
    if (!question.chatID)
        return std::nullopt;
    ChatPhase phase(*m_model);
    const auto chat = m_model->conversations().chat(*question.chatID);
    if (chat && chat->session) {
        const auto instance = phase.engineInstance(*chat->session);
        return instance && instance->pendingQuestion ? instance : std::nullopt;
    }
    return phase.startingChatInstance(question.chatID);
}

void WorkerQuestions::answerQuestionFromComposer(const ConversationEntry& question, const QString& reply)
{
    if (!m_model)
        return;
    const auto instance = waitingInstance(question);
    if (!instance) {
        appendEntry(question, ConversationEntry::Kind::User, reply);
        appendEntry(question, ConversationEntry::Kind::Foreman,
                    uiText("That worker is no longer waiting for an answer — the question is gone."));
        m_model->conversations().removeEntry(question.id);
        return;
    }
    m_neighbours->answerWorkerQuestion(
        *instance, reply, [self = QPointer(this), question, reply](const std::optional<QString>& failure) {
            if (!self || !self->m_model)
                return;
            if (failure)
                self->answerFailed(question, *failure);
            else
                self->answerOnCard(question, reply);
        });
}

void WorkerQuestions::answerQuestionFromPhone(const ConversationEntry& question, const QString& reply,
                                              std::function<void(std::optional<QString>)> done)
{
    if (!m_model)
        return;
    const QString trimmed = reply.trimmed();
    const auto instance = waitingInstance(question);
    if (!instance || !instance->pendingQuestion
        || instance->pendingQuestion->source != PendingUserQuestion::Source::Terminal
        || instance->pendingQuestion->reasonCode == QStringLiteral("codex_unavailable") || trimmed.isEmpty()) {
        answerQuestionFromComposer(question, reply);
        done(std::nullopt);
        return;
    }
    if (question.chatID) {
        const QDateTime now = m_model->now();
        m_model->conversations().updateSession(*question.chatID, [&now](ChatSessionBinding& binding) {
            binding.screenAnswers.push_back(now);
            const auto excess = qsizetype(binding.screenAnswers.size()) - ChatPhase::kMaxScreenAnswers;
            if (excess > 0)
                binding.screenAnswers.erase(binding.screenAnswers.begin(), binding.screenAnswers.begin() + excess);
        });
    }
    const QString typed = typeable(trimmed);
    m_neighbours->answerTerminal(*instance, typed, this,
                           [self = QPointer(this), question, instance = *instance, typed, done](const CommandResult& result) {
                               if (!self || !self->m_model)
                                   return;
                               if (!(result.launched && result.exitCode == 0)) {
                                   QString text = (result.stderr.isEmpty() ? result.stdout : result.stderr).trimmed();
                                   done(text.isEmpty() ? uiText("Could not answer Claude.") : text);
                                   return;
                               }
                               ChatModel& model = *self->m_model;
                               self->answerOnCard(question, typed);
                               const std::optional<BacklogTask> task = self->m_neighbours->instanceTask(instance);
                               if (task && task->productID)
                                   model.products().markWorkedOn(*task->productID);
                               const QString folderName = QFileInfo(instance.projectPath).fileName();
                               AppEvent event;
                               event.id = QUuid::createUuid();
                               event.at = model.now();
                               event.kind = AppEvent::Kind::AnswerSent;
                               event.origin = AppEvent::Origin::Director;
                               event.severity = AppEvent::Severity::Info;
                               event.title = QStringLiteral("Відповідь надіслано — «") + folderName
                                             + QStringLiteral("» продовжує.");
                               event.detail = typed;
                               event.projectName = folderName;
                               if (task)
                                   event.taskID = task->id;
                               model.events().append(std::move(event));
                               self->m_neighbours->refresh();
                               done(std::nullopt);
                           });
}

} // namespace orvane
