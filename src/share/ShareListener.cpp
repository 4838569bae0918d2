#include "share/ShareListener.h"

#include "phonelink/LinkServer.h"
#include "share/ShareServer.h"
#include "share/ShareSnapshot.h"

#include <QBasicTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane {

namespace {

using Clock = std::chrono::steady_clock;

qint64 shareNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// One request and one answer, then closed. Counted in the snapshot from acceptance until the
// answer is sent or the socket is gone, whatever ends it (while it waits for its head, a
// newcomer may take its place); then counted among the draining until the peer closes.
// Driven straight on its descriptor, watched through the listener's epoll set: a QTcpSocket's
// buffers, its notifiers (each one registered wakes the event loop) and the loop turn it waits
// before its first write cost more than the whole answer to a small file.
class ShareConnection final : public QObject {
public:
    ShareConnection(int fd, std::shared_ptr<ShareSnapshot> snapshot, quint64 ticket, quint16 localPort,
                    ShareListener* listener)
        : QObject(listener)
        , m_fd(fd)
        , m_snapshot(std::move(snapshot))
        , m_ticket(ticket)
        , m_localPort(localPort)
        , m_listener(listener)
    {
        const qint64 now = shareNowMs();
        m_firstByteAt = now + m_snapshot->firstByteDeadlineMs();
        m_headAt = now + m_snapshot->headDeadlineMs();
        arm(now);
    }

    // Watched for input from now on; false when the descriptor cannot be watched.
    [[nodiscard]] bool watch() { return m_listener->watch(m_fd, m_ticket, EPOLLIN, false); }

    // What the descriptor is ready for.
    void ready(quint32 events)
    {
        Q_UNUSED(events);
        switch (m_phase) {
        case Phase::Head:
            return readSome();
        case Phase::Sending:
            return sendSome();
        case Phase::Draining:
            return drainSome();
        case Phase::Ended:
            return;
        }
    }

    void end()
    {
        if (m_phase == Phase::Ended)
            return;
        m_phase = Phase::Ended;
        m_timer.stop();
        m_file.reset();
        m_out.clear();
        // Closed now, not when deleted, so a pushed-out peer sees its end at once; closing
        // also takes it out of the epoll set.
        ::close(std::exchange(m_fd, -1));
        release();
        m_listener->retire(m_ticket);
    }

    ~ShareConnection() override
    {
        m_phase = Phase::Ended;
        release();
        if (m_fd >= 0)
            ::close(m_fd);
    }

protected:
    // One timer for every deadline, set to the nearest; progress only moves a mark, so an
    // answer going well never touches the timer.
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() != m_timer.timerId())
            return QObject::timerEvent(event);
        m_timer.stop();
        const qint64 now = shareNowMs();
        switch (m_phase) {
        case Phase::Head:
            if (now >= m_headAt) {
                if (!m_head.isEmpty())
                    m_snapshot->stalledOut(m_ticket);
                return end();
            }
            if (now >= m_firstByteAt && !m_firstByteChecked) {
                m_firstByteChecked = true;
                if (silent())
                    return end();
            }
            break;
        case Phase::Sending:
            if (now >= m_progressAt + m_snapshot->sendStallMs())
                return end();
            break;
        case Phase::Draining:
            if (now >= m_drainAt)
                return end();
            break;
        case Phase::Ended:
            return;
        }
        arm(now);
    }

private:
    enum class Phase { Head, Sending, Draining, Ended };

    void arm(qint64 now)
    {
        qint64 due = 0;
        switch (m_phase) {
        case Phase::Head:
            due = m_firstByteChecked ? m_headAt : std::min(m_headAt, m_firstByteAt);
            break;
        case Phase::Sending:
            due = m_progressAt + m_snapshot->sendStallMs();
            break;
        case Phase::Draining:
            due = m_drainAt;
            break;
        case Phase::Ended:
            return;
        }
        m_timer.start(int(std::clamp<qint64>(due - now, 0, std::numeric_limits<int>::max())), Qt::PreciseTimer, this);
    }

    void readSome()
    {
        if (m_phase != Phase::Head)
            return;
        for (;;) {
            const qsizetype from = std::max<qsizetype>(0, m_head.size() - 3);
            const qsizetype had = m_head.size();
            m_head.resize(had + ShareServer::kReadChunk);
            const ssize_t got = ::recv(m_fd, m_head.data() + had, size_t(ShareServer::kReadChunk), 0);
            m_head.resize(had + std::max<ssize_t>(got, 0));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            // The peer closed or failed before its head was in.
            if (got <= 0)
                return end();
            if (had == 0)
                m_snapshot->spoke(m_ticket);
            const qsizetype at = m_head.indexOf("\r\n\r\n", from);
            if (at >= 0) {
                m_head.truncate(at);
                return answer();
            }
            if (m_head.size() > ShareServer::kHeadLimit)
                return end();
        }
    }

public:
    // What waits unread in the kernel counts as sent, however late this turn runs.
    bool silent()
    {
        char byte = 0;
        return m_head.isEmpty() && ::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
    }

protected:
    void answer()
    {
        m_phase = Phase::Sending;
        // Bytes after the head (a body, a second request) are left unread.
        m_snapshot->answering(m_ticket);
        ShareServer::Response response = ShareServer::respond(m_head, *m_snapshot, m_localPort);
        m_head = QByteArray();
        m_out = ShareServer::headBytes(response);
        if (const auto* data = std::get_if<QByteArray>(&response.body))
            m_out += *data;
        if (auto* run = std::get_if<ShareServer::Response::FileRun>(&response.body)) {
            // A small file goes out with its head in one send; a larger one from the file
            // itself, the kernel copying straight from the page cache.
            if (run->length <= kInlineFile) {
                const qsizetype had = m_out.size();
                m_out.resize(had + qsizetype(run->length));
                qint64 done = 0;
                while (done < run->length) {
                    const ssize_t got = ::pread(run->file->fd(), m_out.data() + had + done, size_t(run->length - done),
                                                off_t(run->offset + done));
                    if (got < 0 && errno == EINTR)
                        continue;
                    // Shrunk since it was opened: the length promised cannot be kept.
                    if (got <= 0)
                        return end();
                    done += got;
                }
            } else {
                m_file = std::move(run->file);
                m_offset = run->offset;
                m_remaining = run->length;
            }
        }
        m_progressAt = shareNowMs();
        arm(m_progressAt);
        sendSome();
    }

    // As much as the socket takes now; the rest when it is writable again. Memory per
    // connection stays at the head (and a small file) whatever the file's size.
    void sendSome()
    {
        if (m_phase != Phase::Sending)
            return;
        bool moved = false;
        while (m_sent < m_out.size()) {
            const int more = m_file && m_remaining > 0 ? MSG_MORE : 0;
            const ssize_t got = ::send(m_fd, m_out.constData() + m_sent, size_t(m_out.size() - m_sent), MSG_NOSIGNAL | more);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return waitWritable(moved);
            if (got <= 0)
                return end();
            m_sent += got;
            moved = true;
        }
        while (m_file && m_remaining > 0) {
            off_t offset = off_t(m_offset);
            const ssize_t got = ::sendfile(m_fd, m_file->fd(), &offset, size_t(std::min(m_remaining, kSendfileChunk)));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return waitWritable(moved);
            if (got <= 0) {
                // A peer gone mid-answer raises SIGPIPE, held back on this thread; take it.
                if (got < 0 && errno == EPIPE)
                    consumeSigpipe();
                return end();
            }
            m_offset += got;
            m_remaining -= got;
            moved = true;
        }
        finish();
    }

    // Only for output while the answer goes out: unread input waits in the kernel meanwhile.
    void waitWritable(bool moved)
    {
        if (moved)
            m_progressAt = shareNowMs();
        if (!m_waitingOutput) {
            m_waitingOutput = true;
            if (!m_listener->watch(m_fd, m_ticket, EPOLLOUT, true))
                end();
        }
    }

    static void consumeSigpipe()
    {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        const timespec now{0, 0};
        while (::sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
        }
    }

    void finish()
    {
        m_file.reset();
        m_out = QByteArray();
        // Closing with unread input would send a reset that can cut the answer short: close
        // our side, then read what is left until the peer closes, within the drain wait.
        release();
        if (!m_snapshot->beginDrain())
            return end();
        m_drainCounted = true;
        m_phase = Phase::Draining;
        const qint64 now = shareNowMs();
        m_drainAt = now + std::min(m_snapshot->sendStallMs(), ShareSnapshot::kDrainMs);
        arm(now);
        ::shutdown(m_fd, SHUT_WR);
        // Input again, to see the peer close; until it does there is nothing to read.
        if (m_waitingOutput && !m_listener->watch(m_fd, m_ticket, EPOLLIN, true))
            end();
        m_waitingOutput = false;
    }

    // A bounded amount a turn: a peer sending without end holds this loop no longer than any
    // other connection's turn, and the drain wait still ends it.
    void drainSome()
    {
        char sink[4096];
        for (int chunks = 0; chunks < 16;) {
            const ssize_t got = ::recv(m_fd, sink, sizeof sink, 0);
            if (got > 0) {
                ++chunks;
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            return end();
        }
    }

    void release()
    {
        if (m_counted) {
            m_counted = false;
            m_snapshot->release(m_ticket);
        }
        if (m_phase == Phase::Ended && m_drainCounted) {
            m_drainCounted = false;
            m_snapshot->endDrain();
        }
    }

    // Files up to this size are read into the answer; larger ones are sent from the file.
    static constexpr qint64 kInlineFile = 65536;
    static constexpr qint64 kSendfileChunk = 1 << 20;

    int m_fd;
    std::shared_ptr<ShareSnapshot> m_snapshot;
    quint64 m_ticket;
    quint16 m_localPort;
    ShareListener* m_listener;
    QBasicTimer m_timer;
    bool m_waitingOutput = false;
    bool m_counted = true;
    bool m_drainCounted = false;
    bool m_firstByteChecked = false;
    Phase m_phase = Phase::Head;
    QByteArray m_head;
    QByteArray m_out;
    qsizetype m_sent = 0;
    qint64 m_firstByteAt = 0;
    qint64 m_headAt = 0;
    qint64 m_progressAt = 0;
    qint64 m_drainAt = 0;
    std::shared_ptr<ShareFile> m_file;
    qint64 m_offset = 0;
    qint64 m_remaining = 0;
};

} // namespace

ShareListener::ShareListener(std::shared_ptr<ShareSnapshot> snapshot)
    : m_snapshot(std::move(snapshot))
    , m_lobby(ShareSnapshot::kMaxOpen, ShareSnapshot::kPerPeer)
{
}

ShareListener::~ShareListener()
{
    // The connections first (children, deleted after this body otherwise): they close their
    // descriptors and give back their counts.
    const auto connections = m_connections;
    m_connections.clear();
    for (QObject* connection : connections)
        delete connection;
    qDeleteAll(std::exchange(m_retired, {}));
    for (const int fd : std::as_const(m_waiting))
        ::close(fd);
    m_waiting.clear();
    delete m_events;
    if (m_epoll >= 0)
        ::close(m_epoll);
}

bool ShareListener::watch(int fd, quint64 ticket, quint32 events, bool change)
{
    epoll_event event{};
    event.events = events;
    event.data.u64 = ticket;
    return ::epoll_ctl(m_epoll, change ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &event) == 0;
}

void ShareListener::retire(quint64 ticket)
{
    if (QObject* connection = m_connections.take(ticket))
        m_retired.append(connection);
    // Deleted once the turn that ended it is over; ended by a timer, the turn is its own.
    if (!m_sweepPosted && !m_dispatching) {
        m_sweepPosted = true;
        QMetaObject::invokeMethod(this, [this] { sweep(); }, Qt::QueuedConnection);
    }
}

void ShareListener::sweep()
{
    m_sweepPosted = false;
    qDeleteAll(std::exchange(m_retired, {}));
}

void ShareListener::dispatch()
{
    epoll_event events[64];
    const int count = ::epoll_wait(m_epoll, events, 64, 0);
    m_dispatching = true;
    for (int i = 0; i < count; ++i) {
        if (events[i].data.u64 == kListenTicket) {
            acceptSome();
            continue;
        }
        if (events[i].data.u64 & kWaiterBit) {
            heardFromWaiter(events[i].data.u64);
            continue;
        }
        // Looked up by ticket: one ended earlier in this batch is simply not found.
        if (QObject* connection = m_connections.value(events[i].data.u64))
            static_cast<ShareConnection*>(connection)->ready(events[i].events);
    }
    m_dispatching = false;
    sweep();
}

void ShareListener::listenOn(quint16 port)
{
    // sendfile() to a peer that has gone raises SIGPIPE, which would end the whole program:
    // held back on this thread, it only makes the call fail.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    if (m_epoll < 0) {
        m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
        if (m_epoll < 0) {
            emit failed(port, false, QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_events = new QSocketNotifier(m_epoll, QSocketNotifier::Read, this);
        connect(m_events, &QSocketNotifier::activated, this, [this] { dispatch(); });
    }
    if (listen(QHostAddress::Any, port)) {
        m_port = serverPort();
        // Accepted from the epoll set, a few at a time, rather than by Qt until none waits.
        if (watch(int(socketDescriptor()), kListenTicket, EPOLLIN, false))
            pauseAccepting();
        emit ready(port, m_port);
        return;
    }
    emit failed(port, serverError() == QAbstractSocket::AddressInUseError, errorString());
}

void ShareListener::incomingConnection(qintptr descriptor)
{
    // Only before accepting moved to the epoll set; a descriptor from Qt is blocking.
    const int fd = int(descriptor);
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int on = 1;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ::ioctl(fd, FIONBIO, &on) != 0) {
        ::close(fd);
        return;
    }
    m_dispatching = true;
    take(fd, reinterpret_cast<const sockaddr*>(&address));
    m_dispatching = false;
    sweep();
}

void ShareListener::acceptSome()
{
    // A few per turn: under a stream of quick connections the loop still gets back to the
    // connections already in, their deadlines and the drains.
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int fd = ::accept4(int(socketDescriptor()), reinterpret_cast<sockaddr*>(&address), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            take(fd, reinterpret_cast<const sockaddr*>(&address));
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        // Out of descriptors: the waiting connection stays readable, so stop watching for a
        // moment instead of spinning on it.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, int(socketDescriptor()), nullptr);
            QTimer::singleShot(100, this, [this] {
                if (!watch(int(socketDescriptor()), kListenTicket, EPOLLIN, false))
                    resumeAccepting();
            });
        }
        return;
    }
}

void ShareListener::take(int fd, const sockaddr* address)
{
    const auto peer = LinkServer::hostText(QHostAddress(address));
    // Whether bytes wait: one that has spoken keeps its place over every silent newcomer.
    const auto spoke = [this](quint64 ticket) {
        QObject* held = m_connections.value(ticket);
        return held && !static_cast<ShareConnection*>(held)->silent();
    };
    char byte = 0;
    const bool newcomerSpoke = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    if (!peer || !m_snapshot->peerAllowed(*peer)) {
        ::close(fd);
        return;
    }
    const ShareSnapshot::Admission admission = m_snapshot->admit(*peer, spoke, newcomerSpoke);
    if (admission)
        return open(fd, admission.ticket, admission.evicted);
    // No place for it now: it waits, and one with nothing sent yet is judged once it has spoken.
    if (m_snapshot->heldBy(*peer) < ShareSnapshot::kPerPeer)
        return wait(fd, *peer, newcomerSpoke);
    ::close(fd);
}

void ShareListener::open(int fd, quint64 ticket, std::optional<quint64> evicted)
{
    if (evicted) {
        if (QObject* victim = m_connections.value(*evicted))
            static_cast<ShareConnection*>(victim)->end();
    }
    auto* connection = new ShareConnection(fd, m_snapshot, ticket, m_port, this);
    m_connections.insert(ticket, connection);
    // Its head is usually in already: read it now rather than a loop turn later.
    if (connection->watch())
        connection->ready(EPOLLIN);
    else
        connection->end();
}

void ShareListener::wait(int fd, const QString& peer, bool spoke)
{
    const quint64 key = kWaiterBit | ++m_lastWaiter;
    std::optional<quint64> pushed;
    if (!m_lobby.enter(key, peer, spoke, shareNowMs(), pushed)) {
        ::close(fd);
        return;
    }
    if (pushed)
        closeWaiter(*pushed);
    m_waiting.insert(key, fd);
    // Watched until its first bytes are in; what it sent then waits in the kernel.
    if (!spoke && !watch(fd, key, EPOLLIN, false))
        closeWaiter(key);
    armLobby();
}

void ShareListener::heardFromWaiter(quint64 key)
{
    const auto it = m_waiting.constFind(key);
    if (it == m_waiting.constEnd())
        return;
    char byte = 0;
    const ssize_t got = ::recv(*it, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    // Gone before a word.
    if (got <= 0) {
        closeWaiter(key);
        return armLobby();
    }
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, *it, nullptr);
    m_lobby.markSpoken(key);
    judgeWaiters();
}

void ShareListener::judgeWaiters()
{
    for (const quint64 key :
         m_lobby.overdue(shareNowMs(), m_snapshot->firstByteDeadlineMs(), m_snapshot->headDeadlineMs()))
        closeWaiter(key);
    const auto spoke = [this](quint64 ticket) {
        QObject* held = m_connections.value(ticket);
        return held && !static_cast<ShareConnection*>(held)->silent();
    };
    // In the order they came; each one admitted changes the room for the next.
    const QList<ConnectionRoom::Lobby::Waiter> waiters = m_lobby.waiters();
    for (const ConnectionRoom::Lobby::Waiter& waiter : waiters) {
        if (!waiter.spoke)
            continue;
        const ShareSnapshot::Admission admission = m_snapshot->admit(waiter.peer, spoke, true);
        if (!admission)
            continue;
        m_lobby.leave(waiter.key);
        open(m_waiting.take(waiter.key), admission.ticket, admission.evicted);
    }
    armLobby();
}

void ShareListener::closeWaiter(quint64 key)
{
    m_lobby.leave(key);
    const auto it = m_waiting.constFind(key);
    if (it == m_waiting.constEnd())
        return;
    // Closing takes it out of the epoll set.
    ::close(*it);
    m_waiting.erase(it);
}

void ShareListener::armLobby()
{
    if (!m_lobbyTimer) {
        m_lobbyTimer = new QTimer(this);
        m_lobbyTimer->setSingleShot(true);
        m_lobbyTimer->setTimerType(Qt::PreciseTimer);
        connect(m_lobbyTimer, &QTimer::timeout, this, [this] { judgeWaiters(); });
    }
    m_snapshot->noteWaiting(int(m_lobby.waiters().size()));
    const std::optional<qint64> due = m_lobby.nextDue(m_snapshot->firstByteDeadlineMs(), m_snapshot->headDeadlineMs());
    if (!due) {
        m_lobbyTimer->stop();
        return;
    }
    // One that has spoken is judged again a moment later, when a place may have stalled or
    // been set free.
    qint64 wait = *due - shareNowMs();
    if (m_lobby.anySpoken())
        wait = std::min<qint64>(wait, kLobbyLookMs);
    m_lobbyTimer->start(int(std::clamp<qint64>(wait, 0, std::numeric_limits<int>::max())));
}

} // namespace orvane
