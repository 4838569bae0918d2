/*
 * Finds out what wakes the main thread: for a set time it watches the events that reach the
 * application, names those the tally is waiting for, then replies with the tally's summary and the
 * kernel's own count of sleeps. Each probe is an object of its own that hooks into the event loop,
 * feeds the tally and deletes itself at the end. The memory report is separate and answers at once
 * from the allocator's figures.
 */
#include "testdrive/DriveWakers.h"

#include "testdrive/DriveFields.h"
#include "testdrive/TestDrive.h"
#include "testdrive/WakerTally.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <malloc.h>
#include <sys/resource.h>

namespace orvane {

namespace {

// "orvane::RequestFolderWatch \"account\" in orvane::AccountBrowser": the object and a few of
// the objects it sits in, by class and name.
QString placeOf(const QObject* object)
{
    QStringList parts;
    for (int depth = 0; object && depth < 4; ++depth, object = object->parent()) {
        QString part = QString::fromLatin1(object->metaObject()->className());
        if (!object->objectName().isEmpty())
            part += QStringLiteral(" \"") + object->objectName() + u'"';
        parts.append(part);
    }
    return parts.join(QStringLiteral(" in "));
}

QString eventName(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Timer:
        // A QTimer is named by its parent, which tells more than the timer itself; one with
        // neither parent nor name reads as "no object".
        if (const auto* timer = qobject_cast<const QTimer*>(receiver)) {
            const QObject* at = timer->parent() ? timer->parent() : timer;
            return QStringLiteral("timer of ") + QString::number(timer->interval()) + QStringLiteral(" ms in ")
                   + (timer->parent() || !timer->objectName().isEmpty() ? placeOf(at) : QStringLiteral("no object"));
        }
        return QStringLiteral("timer of ") + placeOf(receiver);
    case QEvent::SockAct:
    case QEvent::SockClose:
        if (auto* notifier = qobject_cast<QSocketNotifier*>(receiver))
            return QStringLiteral("socket of ") + placeOf(notifier->parent() ? notifier->parent() : notifier);
        return QStringLiteral("socket of ") + placeOf(receiver);
    case QEvent::MetaCall:
        return QStringLiteral("call queued to ") + placeOf(receiver);
    default:
        return QStringLiteral("event ") + QString::number(int(event->type())) + QStringLiteral(" to ") + placeOf(receiver);
    }
}

QString windowEventName(const void* message)
{
    // An xcb event begins with its type; the high bit says it was sent by another client.
    const int type = *static_cast<const unsigned char*>(message) & 0x7f;
    // Compared after the mask: a first byte of 161 has become 33 and reads as "client message".
    static const std::pair<int, const char*> names[] = {
        {2, "key press"}, {3, "key release"}, {4, "button press"}, {5, "button release"}, {6, "pointer motion"},
        {7, "pointer enter"}, {8, "pointer leave"}, {9, "focus in"}, {10, "focus out"}, {12, "expose"},
        {22, "configure"}, {28, "property change"}, {33, "client message"}, {35, "input extension"}};
    for (const auto& [value, name] : names) {
        if (value == type)
            return QStringLiteral("window-system event: ") + QLatin1String(name);
    }
    return QStringLiteral("window-system event ") + QString::number(type);
}

// The calling thread's voluntary switches off the CPU: each is a sleep it woke from.
long long kernelSleeps()
{
    rusage usage {};
    // RUSAGE_THREAD counts the calling thread alone, so two counts can be subtracted only when
    // both were taken on the same thread. A failed call gives -1.
    if (::getrusage(RUSAGE_THREAD, &usage) != 0)
        return -1;
    return usage.ru_nvcsw;
}

class Wakers final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit Wakers(TestDrive& drive)
        : QObject(&drive)
        , m_drive(&drive)
    {
        // The clock starts first because now() reads it; the sleep count taken next is the base
        // that finish() subtracts.
        m_clock.start();
        m_sleepsFrom = kernelSleeps();
        m_tally.start(now());
        qApp->installEventFilter(this);
        qApp->installNativeEventFilter(this);
        // The signal comes just before the event loop may block, so the tally gets the count as it
        // stands before that sleep.
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { m_tally.asleep(kernelSleeps()); });
    }
    ~Wakers() override { qApp->removeNativeEventFilter(this); }

    void finish()
    {
        // The filters go first, so no further event reaches the tally while the result is put
        // together.
        qApp->removeEventFilter(this);
        qApp->removeNativeEventFilter(this);
        m_tally.stop(now());
        const long long sleeps = kernelSleeps();
        QString kernel;
        if (sleeps >= 0 && m_sleepsFrom >= 0) {
            // The floor of a millisecond keeps the division finite. 120 sleeps in 60 seconds read
            // as 2.00 a second.
            const double s = std::max(m_tally.seconds(), 1e-3);
            kernel = QStringLiteral("; the kernel counted ") + QString::number(sleeps - m_sleepsFrom)
                     + QStringLiteral(" sleeps of the main thread (") + QString::number(double(sleeps - m_sleepsFrom) / s, 'f', 2)
                     + QStringLiteral(" a second)");
        }
        if (m_drive)
            m_drive->reply(QStringLiteral("wakers: ") + m_tally.summary() + kernel);
        // Deletion waits for the event loop, because the timer callback that called this is still
        // running.
        deleteLater();
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // The name is built only when the tally waits for one, which spares the measured thread
        // that work on other events.
        if (m_tally.awaitsWaker())
            m_tally.delivered(eventName(receiver, event), kernelSleeps());
        return false;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        // Only xcb messages are decoded, since windowEventName() reads the first byte as an xcb
        // event type.
        if (m_tally.awaitsWaker() && message && type == "xcb_generic_event_t")
            m_tally.delivered(windowEventName(message), kernelSleeps());
        return false;
    }

private:
    [[nodiscard]] std::chrono::nanoseconds now() const { return std::chrono::nanoseconds(m_clock.nsecsElapsed()); }

    QPointer<TestDrive> m_drive;
    QElapsedTimer m_clock;
    WakerTally m_tally;
    long long m_sleepsFrom = -1;
};

} // namespace

void DriveWakers::memory(TestDrive& drive)
{
    // The allocator's own count: what the heap holds in use, what it keeps free in its arenas
    // and what it mapped apart for large blocks.
    const struct mallinfo2 heap = ::mallinfo2();
    const auto mb = [](size_t bytes) { return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1); };
    drive.reply(QStringLiteral("memory: heap in use ") + mb(heap.uordblks) + QStringLiteral(" MB, kept free ")
                + mb(heap.fordblks) + QStringLiteral(" MB, mapped apart ") + mb(heap.hblkhd) + QStringLiteral(" MB"));
}

void DriveWakers::probe(TestDrive& drive, const QJsonObject& action)
{
    // A missing value means 60 seconds; 0 becomes 0.1 and 7200 becomes 3600.
    const double seconds = std::clamp(drive::number(action, "seconds").value_or(60.0), 0.1, 3600.0);
    // The drive is the parent and the probe is the timer's context: if the drive is destroyed
    // first, the probe goes with it and finish() is not called.
    auto* wakers = new Wakers(drive);
    QTimer::singleShot(int(seconds * 1000), wakers, [wakers] { wakers->finish(); });
}

} // namespace orvane
