#include "core/QueueControl.h"

#include "core/BusyCount.h"
#include "model/product/AppEvent.h"
#include "model/run/RunStrategy.h"

#include <QPointer>
#include <QUuid>

namespace orvane {

QueueControl::QueueControl(BusyCount& busy, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_busy(busy)
    , m_hooks(std::move(hooks))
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

AppEvent queueControlEvent(AppEvent::Kind kind, AppEvent::Severity severity, const QString& title, const Clock& now)
{
    AppEvent event;
    event.id = QUuid::createUuid();
    event.at = timeNow(now);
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
    if (m_hooks.appendEvent)
        m_hooks.appendEvent(queueControlEvent(AppEvent::Kind::QueueRun, AppEvent::Severity::Info,
                                              QStringLiteral("Запущено чергу."), m_hooks.now));
    const RunStrategy strategy = m_hooks.queueStrategy ? m_hooks.queueStrategy() : RunStrategy{};
    runBusyEngineAction(QStringLiteral("Queue started"), [this, strategy](QObject* context, Done done) {
        if (m_hooks.startQueueRunner)
            m_hooks.startQueueRunner(strategy, context, std::move(done));
        else
            done(CommandResult{});
    });
}

void QueueControl::stopAllWorkers()
{
    if (m_hooks.appendEvent)
        m_hooks.appendEvent(queueControlEvent(AppEvent::Kind::WorkersStopped, AppEvent::Severity::Attention,
                                              QStringLiteral("Зупиняю всіх воркерів."), m_hooks.now));
    runBusyEngineAction(QStringLiteral("Stopping all workers"), [this](QObject* context, Done done) {
        if (m_hooks.stopAll)
            m_hooks.stopAll(context, std::move(done));
        else
            done(CommandResult{});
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
        if (m_hooks.postNotice) {
            if (result.launched && result.exitCode == 0)
                m_hooks.postNotice(NoticeKind::Success, label);
            else
                m_hooks.postNotice(NoticeKind::Error, failureText(result));
        }
        if (m_hooks.refresh)
            m_hooks.refresh([] {});
    });
}

} // namespace orvane
