/*
 * Turns inotify events on a request folder into paced calls of one callback. RequestWatch drains
 * the kernel's queue and reports a batch of events once; RequestWake answers by arming a
 * single-shot timer for the next pass and refilling its count of busy passes. When that count runs
 * out under a live watch, the repeating timer stops and the shared IdleClock paces the passes
 * instead. Everything runs on one thread's event loop, so nothing here is locked.
 */
#include "core/services/RequestWake.h"

#include "core/services/RequestFolderListing.h"

#include <QFile>
#include <QList>
#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <cerrno>

#include <sys/inotify.h>
#include <unistd.h>

namespace orvane {

namespace {

// A request or a reply, as the listing takes them; names written aside are neither.
bool requestName(const char* name, size_t length)
{
    return length > 0 && name[0] != '.' && RequestFolderListing::listedName(name, length);
}

} // namespace

RequestWatch::RequestWatch(std::function<void()> changed, QObject* parent)
    : QObject(parent)
    , m_changed(std::move(changed))
{
}

RequestWatch::~RequestWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void RequestWatch::start(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // A lost watch falls through even for the same folder, so a repeated start sets it up again.
    if (m_active && path == m_folder && m_watch >= 0)
        return;
    stop();
    m_active = true;
    m_folder = path;
    rewatch();
}

void RequestWatch::stop()
{
    m_active = false;
    // The descriptor and its notifier stay open for the next start. Events still queued for the
    // removed watch are passed over in readEvents(), which compares their number with m_watch.
    if (m_fd >= 0 && m_watch >= 0)
        ::inotify_rm_watch(m_fd, m_watch);
    m_watch = -1;
}

void RequestWatch::rewatch()
{
    if (!m_active || m_watch >= 0)
        return;
    // Made at the first need and kept across stop(). A failure leaves m_fd at -1, so the next
    // rewatch() tries again.
    if (m_fd < 0) {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0)
            return;
        m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &RequestWatch::readEvents);
    }
    // Gives -1 when the folder is not there, which watching() reports as unwatched and a later
    // rewatch() retries.
    m_watch = ::inotify_add_watch(m_fd, m_folder.constData(), RequestFolderListing::watchMask());
}

void RequestWatch::readEvents()
{
    bool changed = false;
    // Events are read in place through a cast pointer, hence the alignment. The buffer must hold
    // at least one event with the longest name, or read() would fail.
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer.data(), buffer.size());
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // Advanced before the checks because each of them may continue. With a 16-byte header
            // and a name field of 16, the next event starts 32 bytes on.
            at += ssize_t(sizeof(inotify_event) + event->len);
            // An overflow event carries watch number -1, so it has to be caught before the
            // comparison with m_watch would drop it.
            if (event->mask & IN_Q_OVERFLOW) {
                changed = true;
                continue;
            }
            if (m_watch < 0 || event->wd != m_watch)
                continue;
            if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                // The folder went from under its name: what comes there next is unseen until
                // it is watched again.
                if (!(event->mask & IN_IGNORED))
                    ::inotify_rm_watch(m_fd, m_watch);
                m_watch = -1;
                changed = true;
                continue;
            }
            // An event without a name concerns the folder itself, so it counts as a change.
            if (event->len == 0 || requestName(event->name, event->len))
                changed = true;
        }
    }
    // Told after the queue is drained, so a burst of events costs one call.
    if (changed && m_active && m_changed)
        m_changed();
}

// The idle services' one timer, alive while one of them is.
class RequestWake::IdleClock final {
public:
    IdleClock()
    {
        m_timer.setInterval(RequestWake::kIdleInterval);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // A wake may stop, and leave, while the others are told.
            const QList<RequestWake*> wakes = m_wakes;
            for (RequestWake* wake : wakes) {
                if (m_wakes.contains(wake))
                    wake->idleTick();
            }
        });
        m_timer.start();
    }

    static std::shared_ptr<IdleClock> shared()
    {
        // Held weakly, so the clock and its timer go with the last wake that shares them, and a
        // later start makes a new one.
        static std::weak_ptr<IdleClock> kept;
        std::shared_ptr<IdleClock> clock = kept.lock();
        if (!clock) {
            clock = std::make_shared<IdleClock>();
            kept = clock;
        }
        return clock;
    }

    QList<RequestWake*> m_wakes;

private:
    QTimer m_timer;
};

RequestWake::RequestWake(std::function<void()> fire, std::chrono::milliseconds busyInterval, QObject* parent)
    : QObject(parent)
    , m_fire(std::move(fire))
{
    m_soon.setSingleShot(true);
    connect(&m_soon, &QTimer::timeout, this, &RequestWake::pass);
    m_busy.setInterval(busyInterval);
    connect(&m_busy, &QTimer::timeout, this, [this] {
        m_watch.rewatch();
        // Without a watch the count is not touched, so the busy timer keeps running. With one, a
        // count of 6 reaches 0 on the sixth tick, which stops the timer and still makes its pass.
        if (m_watch.watching() && --m_busyLeft <= 0) {
            m_busyLeft = 0;
            m_busy.stop();
        }
        pass();
    });
}

RequestWake::~RequestWake()
{
    stop();
}

void RequestWake::start(const QString& folder)
{
    if (m_active && folder == m_folder)
        return;
    stop();
    m_active = true;
    m_folder = folder;
    m_clock = IdleClock::shared();
    m_clock->m_wakes.append(this);
    m_watch.start(folder);
    // The first pass comes as it did from a timer, one busy interval on.
    m_busyLeft = kBusyTicks;
    m_busy.start();
}

void RequestWake::stop()
{
    m_active = false;
    m_watch.stop();
    if (m_clock)
        m_clock->m_wakes.removeAll(this);
    m_clock.reset();
    m_soon.stop();
    m_busy.stop();
    m_busyLeft = 0;
}

void RequestWake::changed()
{
    if (!m_active)
        return;
    // Refilled even when a pass is already due, so the busy stretch is counted from the last
    // change.
    m_busyLeft = kBusyTicks;
    if (!m_busy.isActive())
        m_busy.start();
    // The pass already due will find this change too.
    if (m_soon.isActive())
        return;
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_lastFire);
    // A pass 20 ms ago leaves 30 ms to wait; one 200 ms ago would give -150, raised to 0, and the
    // timer fires on the next turn of the event loop.
    m_soon.start(std::max(std::chrono::milliseconds(0), kLeastGap - since));
}

void RequestWake::idleTick()
{
    // A busy service passes on its own timer.
    if (m_active && !m_busy.isActive())
        pass();
}

void RequestWake::pass()
{
    if (!m_active)
        return;
    // Stamped before the callback, so the least gap runs from the start of one pass, of whichever
    // kind, and not from its end.
    m_lastFire = std::chrono::steady_clock::now();
    if (m_fire)
        m_fire();
}

} // namespace orvane
