#include "LoopbackRelay.h"

#include <QHostAddress>

namespace orvane::test {

LoopbackRelay::LoopbackRelay()
{
    m_server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        }
    });
}

QUrl LoopbackRelay::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/v1/reports").arg(m_server.serverPort()));
}

void LoopbackRelay::readFrom(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.clear();
    m_requests.append(request);
    if (m_statuses.empty()) {
        m_held.push_back(socket);
        return;
    }
    const int status = m_statuses.front();
    m_statuses.pop_front();
    answer(socket, status);
}

void LoopbackRelay::answerHeld(int status)
{
    if (m_held.empty())
        return;
    QTcpSocket* socket = m_held.front();
    m_held.pop_front();
    answer(socket, status);
}

void LoopbackRelay::answer(QTcpSocket* socket, int status)
{
    const QByteArray body = "{}";
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Answer\r\nContent-Type: application/json\r\n";
    if (status >= 300 && status < 400)
        head += "Location: http://127.0.0.1:1/elsewhere\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head + body);
    socket->disconnectFromHost();
}

} // namespace orvane::test
