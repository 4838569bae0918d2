/*
 * Holds a fixed number of client connections open against a server on this machine. The
 * constructor opens them on the caller's thread, then hands the descriptors to a worker that
 * drains what arrives and replaces what closes. The destructor raises the stop flag and joins the
 * worker, which closes what is left.
 */
#include "support/ConnectionFlood.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace orvane::test {

namespace {

// Gives a connected descriptor that the caller must close, or -1 with nothing left open.
int openFrom(const QByteArray& source, quint16 port, const QByteArray& opening)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The port stays 0, so the system picks a free one at this source address.
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.constData(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0
        || ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    // A partial send counts as failure. MSG_NOSIGNAL turns a closed peer into an error instead of
    // a SIGPIPE that would end the test.
    if (!opening.isEmpty() && ::send(fd, opening.constData(), size_t(opening.size()), MSG_NOSIGNAL) != opening.size()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ConnectionFlood::ConnectionFlood(quint16 port, const QStringList& sources, int perSource, QByteArray opening)
    : m_port(port)
    , m_sources(sources)
    , m_perSource(perSource)
    , m_opening(std::move(opening))
{
    // Every connection is up before the constructor returns, in order, so a client started
    // after it queues behind them all.
    std::vector<int> first;
    for (const QString& source : m_sources) {
        for (int i = 0; i < m_perSource; ++i) {
            first.push_back(openFrom(source.toLatin1(), m_port, m_opening));
            ++m_opened;
        }
    }
    // `first` is copied, since the constructor's own vector is gone while the thread runs.
    m_thread = std::thread([this, first] {
        std::vector<pollfd> fds;
        for (const int fd : first)
            fds.push_back({fd, POLLIN, 0});
        while (!m_stop.load()) {
            // One that could not be opened is tried again.
            for (std::size_t i = 0; i < fds.size(); ++i) {
                // Connections are grouped by source: with 3 from each, index 7 belongs to source
                // 2.
                if (fds[i].fd < 0 && (fds[i].fd = openFrom(m_sources.at(qsizetype(i) / m_perSource).toLatin1(), m_port,
                                                           m_opening)) >= 0)
                    ++m_opened;
            }
            // The 50 ms limit also bounds how long stopping takes; poll() skips negative
            // descriptors.
            if (::poll(fds.data(), nfds_t(fds.size()), 50) <= 0)
                continue;
            for (std::size_t i = 0; i < fds.size(); ++i) {
                if (fds[i].fd < 0 || !fds[i].revents)
                    continue;
                char buffer[512];
                if (::recv(fds[i].fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0)
                    continue;
                ::close(fds[i].fd);
                fds[i].fd = openFrom(m_sources.at(qsizetype(i) / m_perSource).toLatin1(), m_port, m_opening);
                ++m_opened;
            }
        }
        for (const pollfd& entry : fds) {
            if (entry.fd >= 0)
                ::close(entry.fd);
        }
    });
}

ConnectionFlood::~ConnectionFlood()
{
    m_stop = true;
    // Destroying a thread still joinable would end the process.
    m_thread.join();
}

} // namespace orvane::test
