#pragma once

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <thread>

namespace orvane::test {

// Idle TCP connections to 127.0.0.1:port from several loopback source addresses, a fixed number
// from each, never sending a byte, or sending `opening` once (a byte of a request, a TLS
// ClientHello) and nothing after; one the server closes is opened again at once. What the
// server sends is read and dropped. Runs on its own thread until destroyed, so the server
// under test can be on this one.
class ConnectionFlood {
public:
    ConnectionFlood(quint16 port, const QStringList& sources, int perSource, QByteArray opening = {});
    ~ConnectionFlood();
    ConnectionFlood(const ConnectionFlood&) = delete;
    ConnectionFlood& operator=(const ConnectionFlood&) = delete;

    // Connections opened so far, reopened ones included.
    [[nodiscard]] int opened() const { return m_opened.load(); }

private:
    void run();

    quint16 m_port;
    QStringList m_sources;
    int m_perSource;
    QByteArray m_opening;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_opened{0};
    std::thread m_thread;
};

} // namespace orvane::test
