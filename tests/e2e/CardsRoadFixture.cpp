// The fixture step of the cards road: a product over one git repository, a task waiting for
// review that covers three plan steps, and a work item of three variants (one waiting for
// review, one failed, one merged), each with its card entry in the product's conversation,
// written into the state folder with the application's own stores before it starts. Two more
// products each have a chat under a pipeline run: one that failed at its tests, one that waits
// for the user after a required skill was not used.
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "model/chat/ChatSessionBinding.h"
#include "model/chat/ConversationEntry.h"
#include "model/work/BacklogTask.h"
#include "model/work/WorkItem.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/WorkItemStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

orvane::BacklogTask reviewTask(const QUuid& product, const QString& folder, const QString& title, orvane::TaskState state,
                               const QDateTime& at)
{
    orvane::BacklogTask task;
    task.id = QUuid::createUuid();
    task.productID = product;
    task.title = title;
    task.projectPath = folder;
    task.state = state;
    task.createdAt = at;
    task.updatedAt = at;
    task.dispatchedAt = at;
    return task;
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// One event of a run, as the engine writes it: its fields, at some milliseconds into the run.
struct RunLine {
    QJsonObject fields;
    double offset = 0;
};

QJsonObject fieldsOf(std::initializer_list<std::pair<const char*, QJsonValue>> pairs)
{
    QJsonObject object;
    for (const auto& [key, value] : pairs)
        object.insert(QString::fromUtf8(key), value);
    return object;
}

// A chat of a product of its own whose message went through "fast", as the engine's state
// folder keeps it: the run's events, and the pipeline in the snapshot folder the run froze.
bool writeRun(orvane::AppModel& model, const QString& productName, const QString& runID, const QString& folder,
              const QDateTime& at, const std::vector<RunLine>& lines)
{
    const QString engineState = qEnvironmentVariable("SUPERVISOR_STATE_DIR");
    if (engineState.isEmpty())
        return false;
    const QString snapshot = engineState + QStringLiteral("/snapshots/") + runID;
    const QByteArray document = R"({"schema":"orvane.pipeline/1","id":"fast","name":"Fast lane",
        "nodes":[{"id":"start","module":"orvane/trigger.chat@1","title":"Your message"},
                 {"id":"worker","module":"orvane/agent.claude@1","title":"Claude works"},
                 {"id":"skill","module":"orvane/skill.require@1","title":"Uses the sign-in skill"},
                 {"id":"verify","module":"orvane/gate.verify@1","title":"Tests"},
                 {"id":"review","module":"orvane/gate.review@1","title":"Codex reviews"}],
        "edges":[{"from":"start.out","to":"worker.in"},{"from":"worker.out","to":"skill.in"},
                 {"from":"skill.out","to":"verify.in"},{"from":"verify.out","to":"review.in"}]})";
    if (!writeWhole(snapshot + QStringLiteral("/pipeline/pipeline.json"), document))
        return false;

    const orvane::Product product = model.products().createProduct(productName, {}, QString());
    const orvane::Chat chat = model.conversations().createChat(product.id);
    orvane::ChatSessionBinding binding;
    binding.projectPath = folder;
    binding.activeRunID = runID;
    binding.startedAt = at;
    model.conversations().setSession(binding, chat.id);
    orvane::ConversationEntry message;
    message.id = QUuid::createUuid();
    message.productID = product.id;
    message.chatID = chat.id;
    message.kind = orvane::ConversationEntry::Kind::User;
    message.text = QStringLiteral("Keep the last account on the sign-in page");
    message.at = at;
    model.conversations().append(message);
    model.conversations().setOpenChat(chat.id, product.id);

    const QString messageID = message.id.toString(QUuid::WithoutBraces).toUpper();
    const double ms = double(at.toMSecsSinceEpoch());
    QByteArray events = QJsonDocument(fieldsOf({{"stage", "pipeline"}, {"state", "running"}, {"pipeline", "fast"},
                                                {"snapshot", snapshot}, {"message_id", messageID}, {"ms", ms}}))
                            .toJson(QJsonDocument::Compact)
                        + '\n';
    for (RunLine line : lines) {
        line.fields.insert(QStringLiteral("message_id"), messageID);
        line.fields.insert(QStringLiteral("ms"), ms + line.offset);
        events += QJsonDocument(line.fields).toJson(QJsonDocument::Compact) + '\n';
    }
    return writeWhole(engineState + QStringLiteral("/runs/") + runID + QStringLiteral("/run-events.jsonl"), events);
}

// The worker finished and its required skill was used, the tests failed and the run ended there.
const std::vector<RunLine>& failedRun()
{
    static const std::vector<RunLine> lines{
        {fieldsOf({{"stage", "pipeline"}, {"state", "done"}}), 1000},
        {fieldsOf({{"stage", "worker"}, {"node", "worker"}, {"state", "running"}}), 2000},
        {fieldsOf({{"stage", "worker"}, {"node", "worker"}, {"state", "delivered"}}), 240000},
        {fieldsOf({{"stage", "gate.skill"}, {"state", "passed"}}), 241000},
        {fieldsOf({{"stage", "gate.verify"}, {"state", "running"}, {"round", 1}, {"max", 3}}), 242000},
        {fieldsOf({{"stage", "gate.verify"}, {"state", "failed"}, {"round", 1}, {"max", 3},
                   {"note", "2 tests failed: sign-in keeps the account"}}),
         300000},
        {fieldsOf({{"stage", "pipeline"}, {"state", "failed"}, {"note", "the checks did not pass"}}), 301000},
    };
    return lines;
}

// The worker finished without the skill the pipeline requires: the run waits for the user.
const std::vector<RunLine>& waitingRun()
{
    static const std::vector<RunLine> lines{
        {fieldsOf({{"stage", "pipeline"}, {"state", "done"}}), 1000},
        {fieldsOf({{"stage", "worker"}, {"node", "worker"}, {"state", "running"}}), 2000},
        {fieldsOf({{"stage", "worker"}, {"node", "worker"}, {"state", "delivered"}}), 240000},
        {fieldsOf({{"stage", "gate.skill"}, {"state", "failed"}, {"note", "the sign-in skill was not used"}}), 241000},
    };
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <product name> <repository folder>\n", argv[0]);
        return 64;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    auto model = orvane::ModelCreation::create();

    orvane::ProductResource repository;
    repository.id = QUuid::createUuid();
    repository.name = QStringLiteral("App");
    repository.projectID = model->projects().addProject(folder).id;
    const orvane::Product product = model->products().createProduct(name, {repository}, QString());
    const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-3600);

    orvane::BacklogTask task = reviewTask(product.id, folder, QStringLiteral("Make the sign-in page remember the last account"),
                                          orvane::TaskState::Review, at);
    task.planSteps = {QStringLiteral("Read the form"), QStringLiteral("Keep the account"), QStringLiteral("Check it by hand")};
    model->backlog().add(task);
    model->conversations().postTaskEntry(task.id, product.id, task.title);

    orvane::WorkItem item;
    item.id = QUuid::createUuid();
    item.productID = product.id;
    item.title = QStringLiteral("Three looks for the landing page");
    item.kind = orvane::WorkItem::Kind::Variants;
    item.requestedVariants = 3;
    item.createdAt = at;
    const orvane::TaskState states[] = {orvane::TaskState::Review, orvane::TaskState::Failed, orvane::TaskState::Merged};
    int number = 0;
    for (const orvane::TaskState state : states) {
        const orvane::BacklogTask look = reviewTask(product.id, folder, QStringLiteral("A calm look with a large photo"), state, at);
        model->backlog().add(look);
        orvane::WorkItem::Stream stream;
        stream.id = look.id;
        stream.title = look.title;
        stream.projectName = QStringLiteral("App");
        stream.variantNumber = ++number;
        item.streams.push_back(stream);
    }
    item = model->workItems().add(item);
    model->conversations().postTaskEntry(item.id, product.id, item.title);
    if (!writeRun(*model, QStringLiteral("Runs"), QStringLiteral("run-failed"), folder, at, failedRun())
        || !writeRun(*model, QStringLiteral("Checks"), QStringLiteral("run-waiting"), folder, at, waitingRun())) {
        std::fprintf(stderr, "the runs could not be written (is SUPERVISOR_STATE_DIR set?)\n");
        return 1;
    }
    model->conversations().saveEntries();

    orvane::CoalescedWrites::shared().flushAll();
    model.reset();
    orvane::CoalescedWrites::shared().flushAll();
    std::printf("product %s over %s\n", qPrintable(product.id.toString(QUuid::WithoutBraces)), qPrintable(folder));
    return 0;
}
