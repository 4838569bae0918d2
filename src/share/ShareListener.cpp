#include "share/ShareListener.h"

#include "phonelink/LinkServer.h"
#include "share/ShareServer.h"
#include "share/ShareSnapshot.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

namespace orvane {

namespace {

// One request and one answer, then closed. Counted in the snapshot from acceptance until the
// answer is sent or the socket is gone, whatever ends it (while it waits for its head, a
// newcomer may take its place); then counted among the draining until the peer closes.
class ShareConnection final : public QObject {
public:
    ShareConnection(QTcpSocket* socket, std::shared_ptr<ShareSnapshot> snapshot, quint64 ticket, QObject* parent)
        : QObject(parent)
        , m_socket(socket)
        , m_snapshot(std::move(snapshot))
        , m_ticket(ticket)
    {
        m_socket->setParent(this);
        // Bounded: while the answer is sent, further input waits in the kernel, not here.
        m_socket->setReadBufferSize(ShareServer::kReadChunk);
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(m_snapshot->headDeadlineMs());
        connect(&m_deadline, &QTimer::timeout, this, [this] { end(); });
        m_firstByte.setSingleShot(true);
        m_firstByte.setInterval(m_snapshot->firstByteDeadlineMs());
        connect(&m_firstByte, &QTimer::timeout, this, [this] { endIfSilent(); });
        m_stall.setSingleShot(true);
        m_stall.setInterval(m_snapshot->sendStallMs());
        connect(&m_stall, &QTimer::timeout, this, [this] { end(); });
        connect(m_socket, &QTcpSocket::readyRead, this, [this] { readSome(); });
        connect(m_socket, &QTcpSocket::bytesWritten, this, [this] { wrote(); });
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { end(); });
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            // After the answer the peer closing its side is the expected ending.
            if (m_phase == Phase::Draining && error == QAbstractSocket::RemoteHostClosedError)
                return end();
            end();
        });
        m_deadline.start();
        m_firstByte.start();
        readSome();
    }

    void end()
    {
        if (m_phase == Phase::Ended)
            return;
        m_phase = Phase::Ended;
        m_deadline.stop();
        m_firstByte.stop();
        m_stall.stop();
        m_file.reset();
        m_socket->abort();
        release();
        deleteLater();
    }

    ~ShareConnection() override
    {
        m_phase = Phase::Ended;
        release();
    }

private:
    enum class Phase { Head, Sending, Draining, Ended };

    void readSome()
    {
        if (m_phase == Phase::Draining) {
            m_socket->readAll();
            return;
        }
        if (m_phase != Phase::Head)
            return;
        while (m_socket->bytesAvailable() > 0) {
            const QByteArray chunk = m_socket->read(ShareServer::kReadChunk);
            if (chunk.isEmpty())
                break;
            const qsizetype from = std::max<qsizetype>(0, m_head.size() - 3);
            m_head.append(chunk);
            const qsizetype end = m_head.indexOf("\r\n\r\n", from);
            if (end >= 0) {
                m_head.truncate(end);
                answer();
                return;
            }
            if (m_head.size() > ShareServer::kHeadLimit)
                return this->end();
        }
    }

    // What waits unread in the kernel counts as sent, however late this turn runs.
    void endIfSilent()
    {
        char byte = 0;
        if (m_phase == Phase::Head && m_head.isEmpty() && m_socket->bytesAvailable() == 0
            && ::recv(int(m_socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0)
            end();
    }

    void answer()
    {
        m_deadline.stop();
        m_firstByte.stop();
        m_phase = Phase::Sending;
        m_snapshot->answering(m_ticket);
        // Bytes after the head (a body, a second request) are left unread.
        ShareServer::Response response = ShareServer::respond(m_head, *m_snapshot, m_socket->localPort());
        m_head.clear();
        m_socket->write(ShareServer::headBytes(response));
        if (const auto* data = std::get_if<QByteArray>(&response.body))
            m_socket->write(*data);
        if (auto* run = std::get_if<ShareServer::Response::FileRun>(&response.body)) {
            m_file = std::move(run->file);
            m_offset = run->offset;
            m_remaining = run->length;
        }
        m_stall.start();
        wrote();
    }

    // Driven by the socket's progress: the next chunk is read only once the last one has
    // mostly left, so memory per connection stays near one chunk whatever the file's size.
    void wrote()
    {
        if (m_phase != Phase::Sending)
            return;
        m_stall.start();
        if (m_file && m_remaining > 0 && m_socket->bytesToWrite() < ShareServer::kSendChunk) {
            QByteArray chunk(qsizetype(std::min(m_remaining, ShareServer::kSendChunk)), Qt::Uninitialized);
            const ssize_t got = ::pread(m_file->fd(), chunk.data(), size_t(chunk.size()), off_t(m_offset));
            if (got <= 0)
                return end();
            chunk.truncate(got);
            m_offset += got;
            m_remaining -= got;
            m_socket->write(chunk);
            return;
        }
        if (m_remaining > 0 || m_socket->bytesToWrite() > 0)
            return;
        m_file.reset();
        // Closing with unread input would send a reset that can cut the answer short: close
        // our side, then read what is left until the peer closes, within the stall deadline.
        release();
        if (!m_snapshot->beginDrain())
            return end();
        m_drainCounted = true;
        m_phase = Phase::Draining;
        m_stall.setInterval(std::min(m_stall.interval(), ShareSnapshot::kDrainMs));
        m_stall.start();
        ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
        m_socket->readAll();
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

    QTcpSocket* m_socket;
    std::shared_ptr<ShareSnapshot> m_snapshot;
    quint64 m_ticket;
    bool m_counted = true;
    bool m_drainCounted = false;
    Phase m_phase = Phase::Head;
    QByteArray m_head;
    QTimer m_deadline;
    QTimer m_firstByte;
    QTimer m_stall;
    std::shared_ptr<ShareFile> m_file;
    qint64 m_offset = 0;
    qint64 m_remaining = 0;
};

} // namespace

ShareListener::ShareListener(std::shared_ptr<ShareSnapshot> snapshot)
    : m_snapshot(std::move(snapshot))
{
}

ShareListener::~ShareListener() = default;

void ShareListener::listenOn(quint16 port)
{
    if (listen(QHostAddress::Any, port)) {
        emit ready(port, serverPort());
        return;
    }
    emit failed(port, serverError() == QAbstractSocket::AddressInUseError, errorString());
}

void ShareListener::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(int(descriptor));
        delete socket;
        return;
    }
    const auto peer = LinkServer::hostText(socket->peerAddress());
    const ShareSnapshot::Admission admission =
        peer && m_snapshot->peerAllowed(*peer) ? m_snapshot->admit(*peer) : ShareSnapshot::Admission();
    if (!admission) {
        socket->abort();
        delete socket;
        return;
    }
    if (admission.evicted) {
        if (QObject* victim = m_connections.take(*admission.evicted).data())
            static_cast<ShareConnection*>(victim)->end();
    }
    auto* connection = new ShareConnection(socket, m_snapshot, admission.ticket, this);
    m_connections.insert(admission.ticket, connection);
    connect(connection, &QObject::destroyed, this, [this, ticket = admission.ticket] { m_connections.remove(ticket); });
}

} // namespace orvane
