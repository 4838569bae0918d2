#include "browser/BrowserBrokerThread.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

namespace orvane {

BrowserBrokerThread::BrowserBrokerThread(BrowserBrokerTiming timing, Clock clock)
    : m_carrier(std::make_unique<QObject>())
    , m_broker(new BrowserBroker(timing, std::move(clock)))
    , m_chromeBoard(m_broker->chromeBoard())
{
    m_thread.setObjectName(QStringLiteral("orvane.account-browser"));
    m_carrier->moveToThread(&m_thread);
    m_broker->moveToThread(&m_thread);
    m_thread.start();
}

BrowserBrokerThread::~BrowserBrokerThread()
{
    call([this](BrowserBroker& broker) {
        broker.stop();
        // The runs are told their connections end before the thread that writes it does; a
        // run that does not read is given up after a moment.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (broker.closesDelivered())
                loop.quit();
        });
        poll.start(10);
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        if (!broker.closesDelivered())
            loop.exec();
        delete &broker;
        m_broker = nullptr;
    });
    m_thread.quit();
    m_thread.wait();
}

void BrowserBrokerThread::post(std::function<void(BrowserBroker&)> work)
{
    QMetaObject::invokeMethod(
        m_carrier.get(),
        [this, work = std::move(work)] {
            if (m_broker)
                work(*m_broker);
        },
        Qt::QueuedConnection);
}

void BrowserBrokerThread::call(const std::function<void(BrowserBroker&)>& work)
{
    Q_ASSERT(QThread::currentThread() != &m_thread);
    QMetaObject::invokeMethod(
        m_carrier.get(),
        [this, &work] {
            if (m_broker)
                work(*m_broker);
        },
        Qt::BlockingQueuedConnection);
}

} // namespace orvane
