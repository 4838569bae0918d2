#include "core/QueueControl.h"

#include "core/BusyCount.h"
#include "model/product/AppEvent.h"
#include "model/run/RunStrategy.h"

#include <QPointer>
#include <QUuid>

namespace orvane {

QueueControl::QueueControl(BusyCount& busy, QueueControlNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_busy(busy)
    , m_neighbours(neighbours)
{
}

QString QueueControl::failureText(const CommandResult& result)
{
    const QStringList lines = result.combinedOutput().split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            return line;
    return QStringLiteral("Command failed");
}

namespace {

AppEvent queueControlEvent(AppEvent::Kind kind, AppEvent::Severity severity, const QString& title, const QDateTime& now)
{
    AppEvent event;
    event.id = QUuid::createUuid();
    event.at = now;
    event.kind = kind;
    event.origin = AppEvent::Origin::Director;
    event.severity = severity;
    event.title = title;
    return event;
}

} // namespace

void QueueControl::startQueue()
{
    // The event stays whatever the command's outcome.
    m_neighbours.appendEvent(queueControlEvent(AppEvent::Kind::QueueRun, AppEvent::Severity::Info,
                                               QStringLiteral("Запущено чергу."), m_neighbours.now()));
    const RunStrategy strategy = m_neighbours.queueStrategy();
    runBusyEngineAction(QStringLiteral("Queue started"), [this, strategy](QObject* context, Done done) {
        m_neighbours.startQueueRunner(strategy, context, std::move(done));
    });
}

void QueueControl::stopAllWorkers()
{
    m_neighbours.appendEvent(queueControlEvent(AppEvent::Kind::WorkersStopped, AppEvent::Severity::Attention,
                                               QStringLiteral("Зупиняю всіх воркерів."), m_neighbours.now()));
    runBusyEngineAction(QStringLiteral("Stopping all workers"), [this](QObject* context, Done done) {
        m_neighbours.stopAll(context, std::move(done));
    });
}

void QueueControl::runBusyEngineAction(const QString& label, EngineAction action)
{
    m_busy.enter();
    // Each action leaves the count exactly once, whichever ends first.
    auto left = std::make_shared<bool>(false);
    action(this, [this, label, left](const CommandResult& result) {
        if (*left)
            return;
        *left = true;
        m_busy.leave();
        if (result.launched && result.exitCode == 0)
            m_neighbours.postNotice(NoticeKind::Success, label);
        else
            m_neighbours.postNotice(NoticeKind::Error, failureText(result));
        m_neighbours.refresh([] {});
    });
}

} // namespace orvane
