#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <map>

class QTcpServer;
class QTcpSocket;

namespace orvane::test {

using TestHttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method;
    // The path without the query, as sent (percent-encoded).
    QByteArray path;
    // The query as sent, without "?".
    QByteArray query;
    TestHttpHeaders headers;

    // A header's value, the name in any case; empty when it was not sent.
    [[nodiscard]] QByteArray header(const QByteArray& name) const;
    [[nodiscard]] bool hasHeader(const QByteArray& name) const;
};

struct HttpResponse {
    int status = 200;
    TestHttpHeaders headers;
    QByteArray body;
    // Without it the body ends with the connection, as an old server sends it.
    bool announceLength = true;
    // Waited before anything is sent.
    std::chrono::milliseconds delay{0};
    // Sends the head and this much of the body, then nothing more while the connection is open.
    std::optional<qsizetype> stallAfter{};

    [[nodiscard]] static HttpResponse ok(const QByteArray& body, const QByteArray& contentType = "text/html");
    [[nodiscard]] static HttpResponse code(int status, const QByteArray& body = {});
    [[nodiscard]] static HttpResponse redirect(const QByteArray& location, int status = 302);
    HttpResponse& header(const QByteArray& name, const QByteArray& value);
};

// An HTTP/1.0 server on 127.0.0.1 at a free port, for tests: each path answers what it was
// given (or what its handler makes of the request), every other path 404; one request per
// connection. It keeps every request it was sent. Lives on the test's thread.
class LocalHttpServer final : public QObject {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    LocalHttpServer();
    // Speaks TLS with the test certificate for 127.0.0.1 (tests/fixtures/tls), which
    // `trustTestCertificate` makes the process's clients accept.
    enum class Tls { On };
    explicit LocalHttpServer(Tls);
    static void trustTestCertificate();
    ~LocalHttpServer() override;

    [[nodiscard]] bool listening() const;
    [[nodiscard]] quint16 port() const;
    // "http://127.0.0.1:<port>" (https with TLS) followed by `path`.
    [[nodiscard]] QString url(const QString& path) const;

    void serve(const QByteArray& path, HttpResponse response);
    void serve(const QByteArray& path, Handler handler);

    [[nodiscard]] const QList<HttpRequest>& requests() const { return m_requests; }
    [[nodiscard]] QList<HttpRequest> requestsFor(const QByteArray& path) const;

private:
    void accept();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const HttpResponse& response);

    QTcpServer* m_server;
    bool m_tls = false;
    std::map<QByteArray, Handler> m_handlers;
    QList<HttpRequest> m_requests;
};

} // namespace orvane::test
