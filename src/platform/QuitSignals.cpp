/*
 * Carries SIGTERM and SIGINT from a signal handler into Qt's event loop through a process-wide
 * pipe. onSignal() writes one byte, the notifier wakes drain(), and drain() emits received(). The
 * descriptors also mark whether an instance holds the pipe: they are -1 when none does.
 */
#include "platform/QuitSignals.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcQuitSignals, "app.orvane.lifecycle.signals")

namespace orvane::platform {

namespace {

int g_pipe[2] = {-1, -1};

void onSignal(int number)
{
    // The handler can interrupt code between a failed call and its look at errno, so the value is
    // put back afterwards.
    const int saved = errno;
    const char byte = static_cast<char>(number);
    // Async-signal-safe: one write, its result ignored (a full pipe already holds a quit).
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject* parent)
    : QObject(parent)
{
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and the loop in drain()
    // ends once the pipe is empty. A second instance stops here without a notifier, so its
    // destructor leaves the first one's pipe and handlers alone.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcQuitSignals) << "termination signals are not handled: no pipe";
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::drain);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    // Default handling comes back before the pipe closes; the other way round, a late signal would
    // write to a closed descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void QuitSignals::drain()
{
    char bytes[16];
    int last = 0;
    ssize_t count = 0;
    // Signals that arrive together collapse into one: bytes 2 and 15 give a single received(15).
    while ((count = ::read(g_pipe[0], bytes, sizeof bytes)) > 0)
        last = bytes[count - 1];
    if (last != 0) {
        qCInfo(lcQuitSignals) << "termination signal" << last << "received; quitting";
        emit received(last);
    }
}

} // namespace orvane::platform
