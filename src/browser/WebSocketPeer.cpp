#include "browser/WebSocketPeer.h"

#include <QCryptographicHash>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QtEndian>

#include <algorithm>

namespace orvane {

namespace {

const char* const kUpgradeExpected = "A WebSocket upgrade is expected here.";
const char* const kLengthExpected = "A request here says its length.";
const char* const kBodyTooLarge = "The request is too large.";

QByteArray plainRefusal(const char* text)
{
    return QByteArrayLiteral("{\"ok\":false,\"error\":\"") + text + "\"}";
}

QString trimmedOfBlanks(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (text[from] == u' ' || text[from] == u'\t'))
        ++from;
    while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t'))
        --to;
    return text.mid(from, to - from).toString();
}

} // namespace

std::shared_ptr<WebSocketPeer> WebSocketPeer::create(QTcpSocket* socket)
{
    return std::shared_ptr<WebSocketPeer>(new WebSocketPeer(socket));
}

WebSocketPeer::WebSocketPeer(QTcpSocket* socket)
    : m_socket(socket)
{
    // The peer alone decides when its connection goes: a listener that hands out its
    // sockets as its children would otherwise delete them under a running peer.
    if (m_socket)
        m_socket->setParent(nullptr);
}

WebSocketPeer::~WebSocketPeer()
{
    if (m_socket) {
        // The last holder may let go inside one of the socket's own signals.
        m_socket->disconnect();
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->abort();
        m_socket->deleteLater();
    }
}

void WebSocketPeer::start(Admit admit, Exchange exchange)
{
    if (m_ended || m_keepAlive)
        return;
    m_admit = std::move(admit);
    m_exchange = std::move(exchange);
    m_keepAlive = shared_from_this();
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        finish();
        return;
    }
    const std::weak_ptr<WebSocketPeer> weak = weak_from_this();
    m_socket->setReadBufferSize(kHeadLimit);
    QObject::connect(m_socket, &QTcpSocket::readyRead, m_socket, [weak] {
        if (const auto self = weak.lock())
            self->receive();
    });
    QObject::connect(m_socket, &QTcpSocket::bytesWritten, m_socket, [weak](qint64 bytes) {
        if (const auto self = weak.lock())
            self->written(bytes);
    });
    // The stream ending or failing ends the peer, without a close frame.
    QObject::connect(m_socket, &QTcpSocket::disconnected, m_socket, [weak] {
        if (const auto self = weak.lock())
            self->finish();
    });
    QObject::connect(m_socket, &QTcpSocket::errorOccurred, m_socket, [weak](QAbstractSocket::SocketError) {
        if (const auto self = weak.lock())
            self->finish();
    });
    if (m_socket->bytesAvailable() > 0)
        receive();
}

void WebSocketPeer::receive()
{
    if (m_ended || !m_socket)
        return;
    const auto hold = shared_from_this();
    if (m_headDone) {
        if (m_plain || m_responded) {
            takeBody();
            return;
        }
        m_buffer += m_socket->readAll();
        // Frames that came while the reply was on its way wait for it.
        if (m_framing)
            processFrames();
        return;
    }
    m_buffer += m_socket->read(kHeadLimit + 1 - std::min(m_buffer.size(), kHeadLimit));
    const qsizetype end = headEnd(m_buffer);
    if (end >= 0) {
        const QByteArray head = m_buffer.left(end);
        m_buffer.remove(0, end + 4);
        m_headDone = true;
        handleUpgrade(head);
        return;
    }
    if (m_buffer.size() > kHeadLimit)
        finish();
}

qsizetype WebSocketPeer::headEnd(const QByteArray& buffer)
{
    if (buffer.size() < 4)
        return -1;
    return buffer.indexOf("\r\n\r\n");
}

std::optional<WebSocketPeer::RequestHead> WebSocketPeer::parseHead(const QByteArray& head)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(head);
    if (decoder.hasError())
        return std::nullopt;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const QStringList first = lines.value(0).split(u' ', Qt::SkipEmptyParts);
    if (first.size() != 3)
        return std::nullopt;
    RequestHead request;
    request.method = first[0];
    request.path = first[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        request.headers.insert(trimmedOfBlanks(QStringView(line).left(colon)).toLower(),
                               trimmedOfBlanks(QStringView(line).mid(colon + 1)));
    }
    return request;
}

QByteArray WebSocketPeer::acceptValue(const QString& key)
{
    const QByteArray digest = QCryptographicHash::hash((key + QStringLiteral("258EAFA5-E914-47DA-95CA-C5AB0DC85B11")).toUtf8(),
                                                       QCryptographicHash::Sha1);
    return digest.toBase64();
}

void WebSocketPeer::handleUpgrade(const QByteArray& head)
{
    const std::optional<RequestHead> request = parseHead(head);
    const auto header = [&](const char* name) { return request->headers.value(QLatin1String(name)); };
    const bool upgrade = request && request->method == QLatin1String("GET")
                         && request->headers.contains(QStringLiteral("upgrade"))
                         && header("upgrade").toLower() == QLatin1String("websocket")
                         && request->headers.contains(QStringLiteral("connection"))
                         && header("connection").toLower().contains(QLatin1String("upgrade"))
                         && header("sec-websocket-version") == QLatin1String("13") && !header("sec-websocket-key").isEmpty();
    if (!upgrade && request && request->method == QLatin1String("POST") && m_exchange) {
        const QString length = header("content-length");
        bool number = !length.isEmpty() && std::all_of(length.begin(), length.end(),
                                                        [](QChar c) { return c >= u'0' && c <= u'9'; });
        const qlonglong bytes = number ? length.toLongLong(&number) : -1;
        // Answered in JSON, as every plain request here is; a body too large is never read.
        m_plain = *request;
        if (!number) {
            respond(411, plainRefusal(kLengthExpected));
            return;
        }
        if (bytes > kBodyLimit) {
            respond(413, plainRefusal(kBodyTooLarge));
            return;
        }
        m_bodyLength = qsizetype(bytes);
        takeBody();
        return;
    }
    if (!upgrade) {
        sendHTTPError(400, QString::fromLatin1(kUpgradeExpected));
        return;
    }
    if (m_admit) {
        if (const std::optional<Refusal> refusal = m_admit(*request)) {
            sendHTTPError(refusal->status, refusal->text);
            return;
        }
    }
    if (m_ended)
        return;
    const QByteArray reply = QByteArrayLiteral("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n")
                             + "Sec-WebSocket-Accept: " + acceptValue(header("sec-websocket-key")) + "\r\n\r\n";
    m_open = true;
    const std::weak_ptr<WebSocketPeer> weak = weak_from_this();
    write(reply, [weak](bool ok) {
        const auto self = weak.lock();
        if (!self || self->m_ended)
            return;
        if (!ok) {
            self->finish();
            return;
        }
        self->m_framing = true;
        self->m_socket->setReadBufferSize(kReceiveLimit);
        self->processFrames();
        if (!self->m_ended && self->m_socket->bytesAvailable() > 0)
            self->receive();
    });
}

void WebSocketPeer::takeBody()
{
    if (!m_socket || m_ended || m_responded)
        return;
    // Never more than the body said: what follows it is not read.
    m_buffer += m_socket->read(std::max<qsizetype>(0, m_bodyLength - m_buffer.size()));
    if (m_buffer.size() < m_bodyLength)
        return;
    m_responded = true;
    const QByteArray body = m_buffer.left(m_bodyLength);
    m_buffer.clear();
    const RequestHead head = *m_plain;
    const Exchange exchange = std::exchange(m_exchange, nullptr);
    const auto hold = shared_from_this();
    exchange(head, body);
}

void WebSocketPeer::respond(int status, const QByteArray& json)
{
    if (m_ended || !m_plain)
        return;
    const QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status).toUtf8()
                             + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(json.size())
                             + "\r\nConnection: close\r\n\r\n" + json;
    m_plain.reset();
    // Whatever else comes is not read.
    m_responded = true;
    const std::weak_ptr<WebSocketPeer> weak = weak_from_this();
    write(reply, [weak](bool) {
        if (const auto self = weak.lock())
            self->finish();
    });
}

QString WebSocketPeer::reasonPhrase(int status)
{
    switch (status) {
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 402: return QStringLiteral("Payment Required");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 405: return QStringLiteral("Method Not Allowed");
    case 406: return QStringLiteral("Unacceptable");
    case 408: return QStringLiteral("Request Timed Out");
    case 409: return QStringLiteral("Conflict");
    case 410: return QStringLiteral("No Longer Exists");
    case 411: return QStringLiteral("Length Required");
    case 413: return QStringLiteral("Request Too Large");
    case 426: return QStringLiteral("Upgrade Required");
    case 429: return QStringLiteral("Too Many Requests");
    case 500: return QStringLiteral("Internal Server Error");
    case 501: return QStringLiteral("Unimplemented");
    case 502: return QStringLiteral("Bad Gateway");
    case 503: return QStringLiteral("Service Unavailable");
    case 504: return QStringLiteral("Gateway Timed Out");
    default: break;
    }
    if (status >= 100 && status < 200)
        return QStringLiteral("Informational");
    if (status >= 200 && status < 300)
        return QStringLiteral("Success");
    if (status >= 300 && status < 400)
        return QStringLiteral("Redirected");
    if (status >= 400 && status < 500)
        return QStringLiteral("Client Error");
    return QStringLiteral("Server Error");
}

QByteArray WebSocketPeer::errorReply(int status, const QString& text)
{
    const QByteArray body = text.toUtf8();
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status).toUtf8()
           + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\nConnection: close\r\n\r\n" + body;
}

void WebSocketPeer::sendHTTPError(int status, const QString& text)
{
    const std::weak_ptr<WebSocketPeer> weak = weak_from_this();
    write(errorReply(status, text), [weak](bool) {
        if (const auto self = weak.lock())
            self->finish();
    });
}

QByteArray WebSocketPeer::frame(quint8 opcode, const QByteArray& payload)
{
    QByteArray out;
    const auto length = quint64(payload.size());
    out.reserve(payload.size() + 10);
    out.append(char(0x80 | (opcode & 0x0F)));
    if (length <= 125) {
        out.append(char(length));
    } else if (length <= 65535) {
        out.append(char(126));
        char bytes[2];
        qToBigEndian(quint16(length), bytes);
        out.append(bytes, 2);
    } else {
        out.append(char(127));
        char bytes[8];
        qToBigEndian(length, bytes);
        out.append(bytes, 8);
    }
    out.append(payload);
    return out;
}

void WebSocketPeer::send(quint8 opcode, const QByteArray& payload)
{
    if (!m_open || m_ended)
        return;
    const std::weak_ptr<WebSocketPeer> weak = weak_from_this();
    write(frame(opcode, payload), [weak](bool ok) {
        const auto self = weak.lock();
        if (self && !ok)
            self->finish();
    });
}

void WebSocketPeer::close(quint16 code)
{
    if (m_ended)
        return;
    if (!m_open) {
        finish();
        return;
    }
    // What the run sends after this is not read: the peer only waits for its frame to go.
    m_closing = true;
    const QByteArray closeFrame{"\x88\x02", 2};
    char bytes[2];
    qToBigEndian(code, bytes);
    const std::weak_ptr<WebSocketPeer> weak = weak_from_this();
    write(closeFrame + QByteArray(bytes, 2), [weak](bool) {
        if (const auto self = weak.lock())
            self->finish();
    });
}

void WebSocketPeer::abort()
{
    const auto hold = shared_from_this();
    if (QTcpSocket* socket = m_socket.data()) {
        m_socket = nullptr;
        socket->disconnect();
        // What is already handed over still leaves; a close frame queued just before arrives.
        socket->flush();
        socket->abort();
        delete socket;
    }
    finish();
}

void WebSocketPeer::processFrames()
{
    if (m_ended || m_closing)
        return;
    const auto hold = shared_from_this();
    while (!m_ended && !m_closing) {
        if (m_buffer.size() < 2)
            return;
        const auto b0 = quint8(m_buffer[0]);
        const auto b1 = quint8(m_buffer[1]);
        if (!(b1 & 0x80)) {
            close(1002);
            return;
        }
        quint64 length = b1 & 0x7F;
        qsizetype header = 2;
        if (length == 126) {
            if (m_buffer.size() < 4)
                return;
            length = qFromBigEndian<quint16>(m_buffer.constData() + 2);
            header = 4;
        } else if (length == 127) {
            if (m_buffer.size() < 10)
                return;
            length = qFromBigEndian<quint64>(m_buffer.constData() + 2);
            header = 10;
        }
        const bool control = (b0 & 0x08) != 0;
        const quint64 sofar = (b0 & 0x0F) == Continuation ? quint64(m_fragments.size()) : 0;
        if (!control && (length > m_messageLimit || sofar + length > m_messageLimit)) {
            close(1009);
            return;
        }
        // Control frames carry at most 125 bytes.
        if (control && length > 125) {
            close(1002);
            return;
        }
        const qsizetype total = header + 4 + qsizetype(length);
        if (m_buffer.size() < total)
            return;
        const char* key = m_buffer.constData() + header;
        QByteArray payload = m_buffer.mid(header + 4, qsizetype(length));
        char* bytes = payload.data();
        for (qsizetype i = 0; i < payload.size(); ++i)
            bytes[i] = char(bytes[i] ^ key[i % 4]);
        m_buffer.remove(0, total);

        const bool fin = b0 & 0x80;
        switch (b0 & 0x0F) {
        case Continuation:
            if (!m_fragmenting) {
                close(1002);
                return;
            }
            m_fragments += payload;
            if (fin) {
                m_fragmenting = false;
                const QByteArray message = std::exchange(m_fragments, {});
                if (onMessage)
                    onMessage(message);
            }
            break;
        case Text:
        case Binary:
            if (fin) {
                if (onMessage)
                    onMessage(payload);
            } else {
                m_fragments = payload;
                m_fragmenting = true;
            }
            break;
        case Close:
            close(1000);
            return;
        case Ping:
            send(Pong, payload);
            break;
        case Pong:
            break;
        default:
            close(1002);
            return;
        }
    }
}

void WebSocketPeer::write(const QByteArray& bytes, std::function<void(bool)> done)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        if (done)
            done(false);
        finish();
        return;
    }
    const qint64 taken = m_socket->write(bytes);
    if (taken != bytes.size()) {
        if (done)
            done(false);
        finish();
        return;
    }
    m_queued += taken;
    if (done)
        m_waiters.push_back({m_queued, std::move(done)});
}

void WebSocketPeer::written(qint64 bytes)
{
    const auto hold = shared_from_this();
    m_written += bytes;
    while (!m_waiters.empty() && m_waiters.front().upTo <= m_written && !m_ended) {
        std::function<void(bool)> done = std::move(m_waiters.front().done);
        m_waiters.erase(m_waiters.begin());
        done(true);
    }
}

void WebSocketPeer::finish()
{
    if (m_ended)
        return;
    m_open = false;
    m_ended = true;
    m_waiters.clear();
    if (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->disconnectFromHost();
    onMessage = nullptr;
    const std::function<void()> closed = std::exchange(onClose, nullptr);
    m_admit = nullptr;
    m_exchange = nullptr;
    // Whoever holds the peer keeps it for the rest of the call that got here.
    const std::shared_ptr<WebSocketPeer> self = std::exchange(m_keepAlive, nullptr);
    if (closed)
        closed();
}

} // namespace orvane
