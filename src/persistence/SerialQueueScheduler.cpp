#include "persistence/SerialQueueScheduler.h"

#include <QObject>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <limits>

namespace orvane {

SerialQueueScheduler::SerialQueueScheduler(const QString& name)
    : m_thread(new QThread)
    , m_context(new QObject)
{
    m_thread->setObjectName(name);
    m_context->moveToThread(m_thread);
    m_thread->start(QThread::LowPriority);
}

SerialQueueScheduler::~SerialQueueScheduler()
{
    m_thread->quit();
    m_thread->wait();
    // The thread has ended, so nothing else touches the context any more.
    delete m_context;
    delete m_thread;
}

void SerialQueueScheduler::callAfter(double delaySeconds, std::function<void()> fn)
{
    // A precise timer: a coarse one may fire up to 5% early, and the delays are promises.
    double ms = std::isfinite(delaySeconds) ? std::ceil(delaySeconds * 1000.0) : 0.0;
    ms = std::clamp(ms, 0.0, static_cast<double>(std::numeric_limits<int>::max()));
    const int wait = static_cast<int>(ms);
    QObject* context = m_context;
    QMetaObject::invokeMethod(
        context,
        [context, wait, fn = std::move(fn)]() mutable {
            QTimer::singleShot(wait, Qt::PreciseTimer, context, std::move(fn));
        },
        Qt::QueuedConnection);
}

} // namespace orvane
