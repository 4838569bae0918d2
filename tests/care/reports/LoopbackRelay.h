#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <deque>
#include <optional>

namespace orvane::test {

// A relay's report endpoint on 127.0.0.1 that answers each request with the next scripted
// status; a request with no status left is held until the test answers it (or never, for a
// hang).
class LoopbackRelay final : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };

    LoopbackRelay();

    [[nodiscard]] QUrl url() const;
    void script(std::initializer_list<int> statuses) { m_statuses.insert(m_statuses.end(), statuses); }

    [[nodiscard]] const QList<Request>& requests() const { return m_requests; }
    // Requests read whole and not answered yet.
    [[nodiscard]] int held() const { return static_cast<int>(m_held.size()); }
    // Answers the oldest held request.
    void answerHeld(int status);

private:
    void readFrom(QTcpSocket* socket);
    static void answer(QTcpSocket* socket, int status);

    QTcpServer m_server;
    std::deque<int> m_statuses;
    QList<Request> m_requests;
    std::deque<QTcpSocket*> m_held;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace orvane::test
