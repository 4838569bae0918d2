#include "foreman/actions/WorkerRelay.h"

#include "base/FilePaths.h"
#include "core/ForemanModel.h"
#include "engine/client/EngineWorkers.h"
#include "foreman/ForemanEngine.h"
#include "foreman/actions/ActionNeighbours.h"
#include "model/product/AppEvent.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/BacklogTask.h"
#include "persistence/EventLog.h"
#include "persistence/Trace.h"

namespace orvane {

namespace workerrelay {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace workerrelay

WorkerRelay::WorkerRelay(ForemanModel& model, ActionNeighbours& neighbours)
    : m_model(model)
    , m_neighbours(neighbours)
{
}

void WorkerRelay::relay(Request request, std::function<void()> done)
{
    auto shared = std::make_shared<Request>(std::move(request));
    const QString mode = shared->continueRun ? QStringLiteral("continue") : QStringLiteral("conversation");
    // Long text goes in the client's private file, never as an argument other users can read.
    ForemanEngine(m_model).workers().sendToWorker(
        shared->projectPath, std::nullopt, shared->branch, shared->runID, shared->message, std::nullopt,
        QStringLiteral("plain"), {}, std::nullopt, std::nullopt, &m_context,
        [this, shared, done = std::move(done)](const RelayResult& result) {
            act(*shared, result);
            m_neighbours.refresh(done ? done : [] {});
        },
        mode);
}

QString WorkerRelay::traceDetail(bool continueRun, const std::optional<QString>& runID, const QString& message)
{
    using workerrelay::u8;
    QString detail = QStringLiteral("intent=") + (continueRun ? QStringLiteral("continue") : QStringLiteral("conversation")) +
                     QStringLiteral(" run=") + (runID ? runID->left(8) : u8("—")) + u8(" «") + message.left(120) + u8("»");
    detail.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return detail.left(400);
}

void WorkerRelay::relayToSession(const SupervisorInstance& instance, const QString& message,
                                 const std::optional<QUuid>& productID, bool quiet, bool continueRun,
                                 std::function<void()> done)
{
    using workerrelay::u8;
    const QString label = FilePaths::lastComponent(instance.projectPath);
    if (!quiet)
        m_neighbours.postForemanMessage(productID, u8("Передаю у сесію «") + label + u8("»…"));

    // The trace keeps its own fixed keys: the moment goes under "ts", as every line's does.
    Trace::Fields fields{{QStringLiteral("ts"), Trace::timestamp()}, {QStringLiteral("kind"), QStringLiteral("relay")}};
    if (!instance.projectPath.isEmpty())
        fields.insert(QStringLiteral("project"), label);
    fields.insert(QStringLiteral("detail"), traceDetail(continueRun, instance.runID, message));
    Trace::line(fields);

    Request request;
    request.projectPath = instance.projectPath;
    request.branch = instance.branch;
    request.runID = instance.runID;
    request.message = message;
    request.continueRun = continueRun;
    request.label = label;
    request.productID = productID;
    request.quiet = quiet;
    request.forceConflictNotice = instance.runID.has_value();
    relay(std::move(request), std::move(done));
}

void WorkerRelay::relayToTask(const BacklogTask& task, const QString& message, const std::optional<QUuid>& productID,
                              std::function<void()> onDelivered, std::function<void(const RelayResult&)> onUndelivered,
                              std::function<void()> done)
{
    using workerrelay::u8;
    // Never the conversation the director happens to be in: the one the work belongs to.
    const std::optional<QUuid> product = productID ? productID : m_neighbours.productForTask(task);
    if (!task.projectPath) {
        m_neighbours.postForemanMessage(product, u8("У задачі «") + task.title + u8("» нема проєкту — нема куди передати."));
        if (done)
            done();
        return;
    }
    const QString label = FilePaths::lastComponent(*task.projectPath);
    m_neighbours.postForemanMessage(product, u8("Передаю у сесію «") + label + u8("»…"));

    Trace::Fields fields{{QStringLiteral("ts"), Trace::timestamp()},
                         {QStringLiteral("kind"), QStringLiteral("relay")},
                         {QStringLiteral("task"), task.id.toString(QUuid::WithoutBraces).toUpper().left(8)}};
    if (!task.projectPath->isEmpty())
        fields.insert(QStringLiteral("project"), label);
    fields.insert(QStringLiteral("detail"), traceDetail(true, task.boundRunID, message));
    Trace::line(fields);

    Request request;
    request.projectPath = *task.projectPath;
    request.branch = task.boundBranch;
    request.runID = task.boundRunID;
    request.message = message;
    request.continueRun = true;
    request.label = label;
    request.productID = product;
    request.taskID = task.id;
    request.link = AppLink{AppLink::Task{task.id}};
    request.forceConflictNotice = task.boundRunID.has_value();
    request.onDelivered = std::move(onDelivered);
    request.onUndelivered = std::move(onUndelivered);
    relay(std::move(request), std::move(done));
}

void WorkerRelay::act(const Request& request, const RelayResult& result)
{
    using workerrelay::u8;
    const QString& label = request.label;
    auto post = [this, &request](const QString& text) { m_neighbours.postForemanMessage(request.productID, text); };
    auto event = [&](const QString& title) {
        AppEvent e;
        e.id = QUuid::createUuid();
        e.at = m_model.now();
        e.kind = AppEvent::Kind::DecisionSent;
        e.origin = AppEvent::Origin::Director;
        e.severity = AppEvent::Severity::Info;
        e.title = title;
        e.projectName = FilePaths::lastComponent(request.projectPath);
        e.taskID = request.taskID;
        e.link = request.link;
        m_model.events().append(e);
    };

    switch (result.tier) {
    case RelayTier::Live:
    case RelayTier::Resumed:
        if (!result.confirmed) {
            post(u8("Надіслав у «") + label + u8("», але не певен, що воркер прийняв (міг бути зайнятий). Гляну ще раз."));
            return;
        }
        if (request.onDelivered)
            request.onDelivered();
        event(u8("Передано у живу сесію «") + label + u8("»"));
        if (!request.quiet)
            post(u8("Передав у сесію «") + label + u8("» — воркер робить. Стежу і скажу, як буде готово."));
        return;
    case RelayTier::Preparing:
    case RelayTier::Queued:
        event(u8("Повідомлення для «") + label + u8("» у черзі живої сесії"));
        if (!request.quiet)
            post(u8("«") + label + u8("» зараз зайнятий — зберіг повідомлення в черзі й передам наступним."));
        return;
    case RelayTier::Conflict:
        if (!request.onUndelivered || request.forceConflictNotice) {
            post(u8("У сесії «") + label +
                 u8("» зараз ІНШИЙ ран — не передав, щоб не переплутати. Відкрий воркерів або термінал."));
            return;
        }
        request.onUndelivered(result);
        return;
    case RelayTier::None:
        if (request.onUndelivered) {
            request.onUndelivered(result);
            return;
        }
        post(u8("Живої сесії «") + label + u8("» нема — не передав. Відкрий Review чи термінал."));
        return;
    case RelayTier::Error:
        post(u8("Не зміг передати у «") + label + u8("»: ") + result.message + u8("."));
        return;
    }
}

} // namespace orvane
