/*
 * A small HTTP/1.1 server on a loopback port for tests, plain or over TLS, running in the event
 * loop of the thread that made it. An accepted socket gathers bytes in read() until the request's
 * head is complete; the request is then recorded, matched to a handler by its path and passed to
 * answer(), at once or after a delay. A connection carries one request. Because nothing here
 * blocks, a test on the same thread has to keep its event loop running to get an answer.
 */
#include "support/LocalHttpServer.h"

#include <QHostAddress>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace orvane::test {

namespace {

// A status not listed still goes out with a phrase, 204 as "204 Answer"; clients go by the number.
QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Answer";
    }
}

// Requests larger than this are not read to their end.
constexpr qsizetype kMaxHead = 64 * 1024;

} // namespace

// The first of several headers with the same name wins. Empty means either a missing header or one
// without a value; hasHeader() tells them apart.
QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool HttpRequest::hasHeader(const QByteArray& name) const
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

HttpResponse HttpResponse::ok(const QByteArray& body, const QByteArray& contentType)
{
    HttpResponse response;
    response.body = body;
    response.headers.append({"Content-Type", contentType});
    return response;
}

HttpResponse HttpResponse::code(int status, const QByteArray& body)
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    return response;
}

HttpResponse HttpResponse::redirect(const QByteArray& location, int status)
{
    HttpResponse response;
    response.status = status;
    response.headers.append({"Location", location});
    return response;
}

// Adds and does not replace, so a name given twice is sent twice. Returns the response itself to
// let calls be chained.
HttpResponse& HttpResponse::header(const QByteArray& name, const QByteArray& value)
{
    headers.append({name, value});
    return *this;
}

// Port 0 lets the system pick a free one, so servers in parallel tests do not collide. A failed
// listen shows in listening() alone.
LocalHttpServer::LocalHttpServer() : m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    m_server->listen(QHostAddress::LocalHost, 0);
}

namespace {
QByteArray tlsFixture(const char* name)
{
    // The test main names the source folder.
    QFile file(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/fixtures/tls/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Differs from the plain server just in how connections come in: the sockets handed to accept()
// are already encrypted, and read() and answer() work on them unchanged.
LocalHttpServer::LocalHttpServer(Tls) : m_tls(true)
{
    auto* server = new QSslServer(this);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(tlsFixture("loopback.crt")));
    tls.setPrivateKey(QSslKey(tlsFixture("loopback.key"), QSsl::Rsa));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(tls);
    // Handshakes run in this thread's loop, each on its own; Qt's 5 s for one would cut a
    // client that a busy machine keeps waiting.
    server->setHandshakeTimeout(120000);
    m_server = server;
    // A TLS connection is pending once its handshake is done.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] { accept(); });
    m_server->listen(QHostAddress::LocalHost, 0);
}

// Changes the default of the whole process, and for connections configured afterwards, so call it
// before the client under test is set up.
void LocalHttpServer::trustTestCertificate()
{
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificate(QSslCertificate(tlsFixture("loopback.crt")));
    QSslConfiguration::setDefaultConfiguration(trusting);
}

LocalHttpServer::~LocalHttpServer()
{
    // Open connections (a stalled answer) end with the server.
    m_server->close();
}

bool LocalHttpServer::listening() const
{
    return m_server->isListening();
}

quint16 LocalHttpServer::port() const
{
    return m_server->serverPort();
}

QString LocalHttpServer::url(const QString& path) const
{
    return (m_tls ? QStringLiteral("https://127.0.0.1:%1") : QStringLiteral("http://127.0.0.1:%1")).arg(port()) + path;
}

// The response is kept by value and given again for each request to the path. Serving the same
// path again replaces the earlier handler. The path is matched without its query.
void LocalHttpServer::serve(const QByteArray& path, HttpResponse response)
{
    m_handlers[path] = [response = std::move(response)](const HttpRequest&) { return response; };
}

void LocalHttpServer::serve(const QByteArray& path, Handler handler)
{
    m_handlers[path] = std::move(handler);
}

// Copies, in the order the requests arrived.
QList<HttpRequest> LocalHttpServer::requestsFor(const QByteArray& path) const
{
    QList<HttpRequest> found;
    for (const HttpRequest& request : m_requests) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

void LocalHttpServer::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Moves the socket from the listening server to this object, which then ends it if the
        // client has not.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Runs for each piece that arrives. "GET /a HT" is put aside in the socket's property, and the
// next piece is joined to it before the blank line is looked for.
void LocalHttpServer::read(QTcpSocket* socket)
{
    if (socket->property("answered").toBool())
        return;
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0 && head.size() < kMaxHead) {
        socket->setProperty("head", head);
        return;
    }
    // Set before the handler runs, so bytes that come during a delayed answer, or a request's
    // body, do not start a second one.
    socket->setProperty("answered", true);
    const QList<QByteArray> lines = head.left(end).split('\n');
    HttpRequest request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    // value() gives an empty array for a missing part, so a malformed first line leads to an empty
    // path and not to an index out of range.
    request.method = first.value(0);
    const QByteArray target = first.value(1);
    // "/a?x=1" becomes path "/a" and query "x=1".
    const qsizetype question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QByteArray() : target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // Recorded before the lookup, so requests answered with 404 are counted too.
    m_requests.append(request);
    const auto handler = m_handlers.find(request.path);
    const HttpResponse response = handler == m_handlers.end() ? HttpResponse::code(404, "not here") : handler->second(request);
    // The socket is the timer's context: if the client leaves during the delay, the socket is
    // deleted and the answer is dropped with it.
    if (response.delay.count() > 0)
        QTimer::singleShot(response.delay, socket, [this, socket, response] { answer(socket, response); });
    else
        answer(socket, response);
}

void LocalHttpServer::answer(QTcpSocket* socket, const HttpResponse& response)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonOf(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    // By HTTP these two have no body, so neither a length nor a body is sent, even if the response
    // holds one.
    const bool bodyless = response.status == 304 || response.status == 204;
    if (response.announceLength && !bodyless)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    // Leaves the connection open after a part of the body. With 10 bytes announced and a stall
    // after 4, the client waits for 6 that do not come.
    if (response.stallAfter) {
        socket->write(out + response.body.left(*response.stallAfter));
        return;
    }
    if (!bodyless)
        out += response.body;
    socket->write(out);
    // Closes once the written bytes have gone out, which also marks the end of a body sent without
    // a length.
    socket->disconnectFromHost();
}

} // namespace orvane::test
