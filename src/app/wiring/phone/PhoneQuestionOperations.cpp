#include "app/wiring/phone/PhoneQuestionOperations.h"

#include "app/wiring/TaskWiring.h"

#include "app/wiring/phone/PhoneDecisionOperations.h"
#include "app/wiring/phone/PhoneChats.h"
#include "app/wiring/phone/PhoneFilesAndAnswers.h"
#include "app/wiring/phone/PhoneTasks.h"
#include "base/BoundedFile.h"
#include "chat/ChatArea.h"
#include "chat/questions/WorkerQuestions.h"
#include "chat/sending/ChatSending.h"
#include "chat/sync/UndeliveredMessages.h"
#include "core/AppModel.h"
#include "core/TaskReports.h"
#include "decisions/DecisionDesk.h"
#include "decisions/DecisionFiles.h"
#include "engine/client/ChatReports.h"
#include "engine/client/SupervisorClient.h"
#include "engine/process/Background.h"
#include "model/common/UiText.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/WorkItemStore.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/ReportDTO.h"
#include "phonelink/endpoint/LinkArguments.h"
#include "phonelink/projection/LinkProjection.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QSet>
#include <QStringDecoder>

#include <sys/stat.h>

namespace orvane::app::phone {

namespace {

// Larger pages would pass the link's own message limit once in JSON: the phone is told so
// instead of losing the connection.
constexpr qint64 kLargestReport = qint64(3) * 1024 * 1024;

LinkError questionStarting()
{
    return {QStringLiteral("failed"), QStringLiteral("Orvane is starting.")};
}

// The phone's picks per question: lists of texts; anything else in their place counts as a
// question left unpicked.
QList<QStringList> selectionsOf(const std::optional<LinkJSON>& args)
{
    QList<QStringList> lists;
    const std::optional<LinkJSON> value = LinkArguments(args).value("selections");
    if (!value || !value->value().isArray())
        return lists;
    for (const QJsonValue element : value->value().toArray()) {
        QStringList picked;
        for (const QJsonValue item : element.toArray()) {
            if (item.isString())
                picked.append(item.toString());
        }
        lists.append(picked);
    }
    return lists;
}

// Whether the question still waits: it exists, its chat still shows it and no answer was given.
std::optional<ConversationEntry> openQuestion(const AppModel& model, const QUuid& entryID)
{
    const std::optional<ConversationEntry> entry = model.conversations().entry(entryID);
    if (!entry || entry->kind != ConversationEntry::Kind::Question || !entry->chatID || entry->answer)
        return std::nullopt;
    for (const ConversationEntry& shown : UndeliveredMessages::visibleEntries(model.conversations(), *entry->chatID)) {
        if (shown.id == entryID)
            return entry;
    }
    return std::nullopt;
}

void answerQuestion(AppModel& model, MobileLink& link, const std::shared_ptr<PhoneAreaReach>& reach,
                    const std::shared_ptr<QSet<QUuid>>& answering, const std::optional<LinkJSON>& args,
                    MobileLink::Answer answer)
{
    const LinkArguments arguments(args);
    const std::optional<QUuid> entryID = arguments.uuid("entryID");
    if (!entryID) {
        answer(std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("entryID")}));
        return;
    }
    // A second tap while the worker is still being told is no second answer.
    const std::optional<ConversationEntry> question = answering->contains(*entryID) ? std::nullopt
                                                                                     : openQuestion(model, *entryID);
    if (!question) {
        answer(std::unexpected(LinkProjection::stale()));
        return;
    }
    const QString text = answerText(selectionsOf(args), arguments.text("text").value_or(QString()).trimmed());
    if (text.isEmpty()) {
        answer(std::unexpected(LinkError{QStringLiteral("bad_request"), uiText("Pick an answer or write one.")}));
        return;
    }
    ChatArea* chats = reach ? reach->chats.data() : nullptr;
    if (!chats) {
        answer(std::unexpected(questionStarting()));
        return;
    }
    if (question->taskID && model.backlog().task(*question->taskID)) {
        // The message id follows from the question, so a repeat of the same answer (a retry, a
        // second phone) is the message already sent.
        const QUuid messageID = QUuid::createUuidV5(question->id, QStringLiteral("phone answer"));
        (void)chats->sending().sendToChat(text, {}, question->productID, *question->chatID, messageID,
                                          ChatSending::WorkedOn::Mark);
        link.publishAll();
        answer(QJsonValue(LinkEnvelope::empty()));
        return;
    }
    answering->insert(question->id);
    const QPointer<MobileLink> endpoint(&link);
    chats->workerQuestions().answerQuestionFromPhone(
        *question, text, [endpoint, answering, id = question->id, answer = std::move(answer)](std::optional<QString> failure) {
            answering->remove(id);
            if (endpoint)
                endpoint->publishAll();
            if (failure) {
                answer(std::unexpected(LinkError{QStringLiteral("failed"), *failure}));
                return;
            }
            answer(QJsonValue(LinkEnvelope::empty()));
        });
}

// A report page as read off the main thread: its text, or why it cannot be sent.
struct PhoneReportRead {
    std::optional<QString> html;
    bool tooLarge = false;
    std::optional<QByteArray> decisions;
};

PhoneReportRead readReportPage(const QString& path)
{
    PhoneReportRead read;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > kLargestReport) {
        read.tooLarge = true;
        return read;
    }
    const std::optional<QByteArray> bytes = BoundedFile::read(path, kLargestReport);
    if (!bytes)
        return read;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return read;
    read.html = std::move(text);
    read.decisions = DecisionFiles::read(path);
    return read;
}

void answerReport(QPointer<AppModel> model, const std::shared_ptr<PhoneAreaReach>& reach,
                  const QPointer<LinkSession>& session, const LinkReportTarget& target,
                  const std::optional<QString>& file, MobileLink& link, MobileLink::Answer answer)
{
    const LinkError missing{QStringLiteral("not_found"), uiText("No report yet for this task")};
    if (!file) {
        answer(std::unexpected(missing));
        return;
    }
    const QPointer<MobileLink> endpoint(&link);
    runInBackground(nullptr, &link, [path = *file] { return readReportPage(path); },
                    [model, endpoint, reach, session, target, path = *file, missing,
                     answer = std::move(answer)](const PhoneReportRead& read) {
                        if (read.tooLarge) {
                            answer(std::unexpected(
                                LinkError{QStringLiteral("too_large"), uiText("This is too large to send to the phone.")}));
                            return;
                        }
                        if (!read.html) {
                            answer(std::unexpected(missing));
                            return;
                        }
                        ReportDTO report;
                        report.title = target.title;
                        report.html = *read.html;
                        report.root = ReportDTO::newRoot();
                        if (DecisionDesk* desk = reach ? reach->decisions.data() : nullptr)
                            report.decisions = decisionsDTO(*desk, path, read.decisions);
                        if (session)
                            session->rememberFiles({{report.root, QFileInfo(path).absolutePath()}});
                        // A task's report offers what finishes the task, as it stands now.
                        const std::optional<BacklogTask> task =
                            target.task && model ? model->backlog().task(target.task->id) : std::nullopt;
                        if (!task || !session || !endpoint) {
                            answer(QJsonValue(report.toJson()));
                            return;
                        }
                        finalActions(*model, tasksOfPhones(*endpoint), *task, *session, endpoint,
                                     [report, answer](QList<ActionDTO> actions) mutable {
                                         report.actions = std::move(actions);
                                         answer(QJsonValue(report.toJson()));
                                     });
                    });
}

void openReport(AppModel& model, MobileLink& link, const std::shared_ptr<PhoneAreaReach>& reach,
                const std::optional<LinkJSON>& args, LinkSession& session, MobileLink::Answer answer)
{
    const std::optional<QString> id = LinkArguments(args).text("target");
    if (!id) {
        answer(std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("target")}));
        return;
    }
    std::optional<LinkReportTarget> target;
    if (const auto own = session.reports().constFind(*id); own != session.reports().constEnd())
        target = *own;
    else if (session.projection()) {
        const auto& reports = session.projection()->reports;
        if (const auto found = reports.constFind(*id); found != reports.constEnd())
            target = *found;
    }
    if (!target) {
        answer(std::unexpected(LinkProjection::stale()));
        return;
    }
    const QPointer<LinkSession> from(&session);
    if (target->task) {
        const std::optional<QString> key = TaskReports::reportKey(*target->task);
        if (!key) {
            answerReport(&model, reach, from, *target, std::nullopt, link, std::move(answer));
            return;
        }
        const ChatReports& reports = model.client().reports();
        const QPointer<MobileLink> endpoint(&link);
        // The page its run named, else one made from its manifest, as the computer's viewer has it.
        model.client().perform(
            &link,
            [&reports, key = *key, workCopy = target->task->worktree, title = target->task->title,
             build = model.taskReports().pageBuilder()] { return reports.chatReportFile(key, workCopy, title, build); },
            [shared = QPointer<AppModel>(&model), reach, from, target = *target, endpoint,
             answer = std::move(answer)](const std::optional<QString>& file) {
                if (endpoint)
                    answerReport(shared, reach, from, target, file, *endpoint, answer);
            });
        return;
    }
    const QPointer<MobileLink> endpoint(&link);
    const auto built = [shared = QPointer<AppModel>(&model), reach, from, target = *target, endpoint,
                        answer](std::optional<QString> file) {
        if (endpoint)
            answerReport(shared, reach, from, target, file, *endpoint, answer);
    };
    if (target->workItemID) {
        if (const std::optional<WorkItem> item = model.workItems().item(target->workItemID)) {
            if (reach && reach->workItemReport)
                reach->workItemReport(*item, &link, built);
            else
                built(std::nullopt);
            return;
        }
    }
    if (target->productID) {
        if (reach && reach->productReport)
            reach->productReport(*target->productID, &link, built);
        else
            built(std::nullopt);
        return;
    }
    // A chat's own report page: only while its file is there.
    std::optional<QString> file;
    if (target->chatReportPath && QFileInfo(*target->chatReportPath).isFile())
        file = target->chatReportPath;
    built(file);
}

} // namespace

QString answerText(const QList<QStringList>& selections, const QString& freeText)
{
    QString picked;
    if (selections.size() == 1) {
        picked = selections.first().join(QStringLiteral(", "));
    } else {
        QStringList lines;
        for (qsizetype i = 0; i < selections.size(); ++i) {
            if (!selections.at(i).isEmpty())
                lines.append(QString::number(i + 1) + QStringLiteral(": ") + selections.at(i).join(QStringLiteral(", ")));
        }
        picked = lines.join(QLatin1Char('\n'));
    }
    if (picked.isEmpty())
        return freeText;
    if (!freeText.isEmpty())
        return picked + QLatin1Char('\n') + freeText;
    return picked;
}

void registerQuestionOperations(AppModel& model, MobileLink& link, std::shared_ptr<PhoneAreaReach> reach)
{
    AppModel* shared = &model;
    MobileLink* endpoint = &link;
    auto answering = std::make_shared<QSet<QUuid>>();
    link.setOperation(QStringLiteral("question.answer"),
                      [shared, endpoint, reach, answering](const std::optional<LinkJSON>& args, LinkSession&,
                                                           MobileLink::Answer answer) {
                          answerQuestion(*shared, *endpoint, reach, answering, args, std::move(answer));
                      });
    link.setOperation(QStringLiteral("report.open"),
                      [shared, endpoint, reach](const std::optional<LinkJSON>& args, LinkSession& session,
                                                MobileLink::Answer answer) {
                          openReport(*shared, *endpoint, reach, args, session, std::move(answer));
                      });
}

} // namespace orvane::app::phone
