#include "core/WorkerAnswers.h"

#include "base/UserCharacters.h"
#include "model/chat/Chat.h"
#include "model/common/UiText.h"
#include "model/product/AppEvent.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/BacklogTask.h"

#include <QFileInfo>

namespace orvane {

namespace {

QString answerFolderName(const SupervisorInstance& instance)
{
    QString path = instance.projectPath;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QFileInfo(path).fileName();
}

} // namespace

WorkerAnswers::WorkerAnswers(WorkerAnswersNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_neighbours(neighbours)
{
}

std::optional<QString> WorkerAnswers::codexChoice(const SupervisorInstance& instance, const QString& text)
{
    if (!instance.codexDecision || !instance.pendingQuestion
        || instance.pendingQuestion->reasonCode != QStringLiteral("codex_unavailable")
        || instance.pendingQuestion->questions.empty())
        return std::nullopt;
    const std::vector<QString>& options = instance.pendingQuestion->questions.front().options;
    const auto match = std::find(options.begin(), options.end(), text);
    if (match == options.end())
        return std::nullopt;
    const auto index = static_cast<std::size_t>(match - options.begin());
    const std::vector<QString>& choices = instance.codexDecision->choices;
    if (index >= choices.size())
        return std::nullopt;
    return choices[index];
}

QString WorkerAnswers::questionLabel(const SupervisorInstance& instance)
{
    if (!instance.pendingQuestion)
        return {};
    const PendingUserQuestion& question = *instance.pendingQuestion;
    std::optional<QString> taken;
    if (question.summary)
        taken = question.summary;
    else if (!question.questions.empty())
        taken = question.questions.front().question;
    if (!taken)
        return {};
    return QStringLiteral("«") + UserCharacters::head(*taken, kLabelLimit) + QStringLiteral("»");
}

void WorkerAnswers::notice(NoticeKind kind, const QString& text) const
{
    m_neighbours.postNotice(kind, text);
}

void WorkerAnswers::refreshAfter()
{
    m_neighbours.refresh([] {});
}

void WorkerAnswers::answerWorkerQuestion(const SupervisorInstance& instance, const QString& text, Answered answered)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        if (answered)
            answered(QString());
        return;
    }
    if (const std::optional<BacklogTask> task = m_neighbours.instanceTask(instance); task && task->productID)
        m_neighbours.markWorkedOn(*task->productID);

    if (const std::optional<QString> choice = codexChoice(instance, trimmed)) {
        // Marked before the answer is written, so a refresh meanwhile already hides it.
        const QString decisionID = instance.codexDecision->id;
        m_neighbours.markAnswered(decisionID);
        answerCodexWay(instance, decisionID, *choice, trimmed, answered);
        return;
    }
    if (instance.pendingQuestion && instance.pendingQuestion->source == PendingUserQuestion::Source::Terminal)
        answerTerminalWay(instance, trimmed, answered);
    else
        answerAskUserWay(instance, trimmed, answered);
}

void WorkerAnswers::appendAnswerEvent(const SupervisorInstance& instance, const QString& title, const QString& text)
{
    AppEvent event;
    event.id = QUuid::createUuid();
    event.at = m_neighbours.now();
    event.kind = AppEvent::Kind::AnswerSent;
    event.origin = AppEvent::Origin::Director;
    event.severity = AppEvent::Severity::Info;
    event.title = title;
    event.detail = text;
    event.projectName = answerFolderName(instance);
    if (const std::optional<BacklogTask> task = m_neighbours.instanceTask(instance))
        event.taskID = task->id;
    m_neighbours.appendEvent(event);
}

void WorkerAnswers::answerCodexWay(const SupervisorInstance& instance, const QString& decisionID,
                                   const QString& choice, const QString& text, const Answered& answered)
{
    m_neighbours.answerCodexDecision(
        instance.slug, decisionID, choice, this, [this, instance, decisionID, choice, text, answered](bool written) {
            const QString folder = answerFolderName(instance);
            std::optional<QString> failure;
            if (written) {
                const QString title = choice == QStringLiteral("claude")
                                          ? QStringLiteral("«") + folder + QStringLiteral("» продовжує з Claude замість Codex.")
                                          : QStringLiteral("«") + folder + QStringLiteral("» чекає на Codex.");
                appendAnswerEvent(instance, title, text);
                notice(NoticeKind::Success, text);
            } else {
                // Answerable again with the next snapshot.
                m_neighbours.unmarkAnswered(decisionID);
                failure = uiText("Could not sign that decision — unlock the keyring and try again.");
                notice(NoticeKind::Error, *failure);
            }
            if (answered)
                answered(failure);
            refreshAfter();
        });
}

void WorkerAnswers::announceDelivered(const SupervisorInstance& instance, const QString& text)
{
    const QString folder = answerFolderName(instance);
    appendAnswerEvent(instance, QStringLiteral("Відповідь надіслано — «") + folder + QStringLiteral("» продовжує."), text);
    notice(NoticeKind::Success, uiText("Answer sent — %@ carries on", {folder}));
}

void WorkerAnswers::answerTerminalWay(const SupervisorInstance& instance, const QString& text, const Answered& answered)
{
    m_neighbours.recordScreenAnswer(instance, m_neighbours.now());
    m_neighbours.answerTerminal(instance, text, this, [this, instance, text, answered](const CommandResult& result) {
        std::optional<QString> failure;
        if (result.launched && result.exitCode == 0) {
            announceDelivered(instance, text);
        } else {
            failure = !result.stderr.isEmpty() ? result.stderr
                      : !result.stdout.isEmpty() ? result.stdout
                                                 : uiText("Could not answer Claude.");
            notice(NoticeKind::Error, *failure);
        }
        if (answered)
            answered(failure);
        refreshAfter();
    });
}

void WorkerAnswers::answerAskUserWay(const SupervisorInstance& instance, const QString& text, const Answered& answered)
{
    m_neighbours.answerQuestion(instance.slug, text, this, [this, instance, text, answered](AnswerPickup pickup) {
        std::optional<QString> failure;
        switch (pickup) {
        case AnswerPickup::Taken:
            announceDelivered(instance, text);
            break;
        case AnswerPickup::NotTaken:
            failure = relayLateAnswer(instance, text);
            break;
        case AnswerPickup::NotWritten:
            // Not an expired question: nothing was offered, so nothing is relayed either.
            failure = uiText("Could not hand the answer to the worker — it could not be written. Try again.");
            notice(NoticeKind::Error, *failure);
            break;
        }
        if (answered)
            answered(failure);
        refreshAfter();
    });
}

std::optional<QString> WorkerAnswers::relayLateAnswer(const SupervisorInstance& instance, const QString& text)
{
    const QString message =
        uiText("A late answer to your question %@ (you had already gone on without it):", {questionLabel(instance)})
        + QStringLiteral("\n\n") + text;
    // Without a way into chats there is no chat to take the answer.
    const std::optional<Chat> chat = m_neighbours.chatOfInstance(instance);
    if (!chat || !m_neighbours.sendToChat(message, *chat)) {
        const QString failure = uiText("That question had already expired, and its run has no chat to take the answer.");
        notice(NoticeKind::Error, failure);
        return failure;
    }
    appendAnswerEvent(instance,
                      QStringLiteral("Відповідь прийшла після дедлайну — надіслано в чат «") + answerFolderName(instance)
                          + QStringLiteral("»."),
                      text);
    notice(NoticeKind::Success, uiText("The question had expired. The answer went to its chat."));
    return std::nullopt;
}

} // namespace orvane
