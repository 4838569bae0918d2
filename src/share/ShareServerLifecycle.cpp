/*
 * Keeps one listener running on a thread of its own and turns its reports into the server's state.
 * start builds thread and listener together and stop tears both down; a non-null m_listener marks
 * a run, so the two of them and both report handlers check it first. Orders reach the listener as
 * calls invoked on its thread, and its reports come back queued.
 */
#include "model/common/UiText.h"
#include "phonelink/LinkServer.h"
#include "share/ShareListener.h"
#include "share/ShareServer.h"
#include "share/ShareSnapshot.h"

#include <QLoggingCategory>
#include <QThread>

#include <sys/stat.h>

namespace orvane {

Q_LOGGING_CATEGORY(lcShare, "orvane.share")

ShareServer::ShareServer(QObject* parent)
    : QObject(parent)
    , m_snapshot(std::make_shared<ShareSnapshot>())
{
}

ShareServer::~ShareServer()
{
    stop();
}

void ShareServer::setState(State state)
{
    if (m_state == state)
        return;
    m_state = std::move(state);
    emit stateChanged();
}

void ShareServer::start(quint16 port)
{
    if (m_listener)
        return;
    setState(State{State::Kind::Starting, 0, {}});
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("share"));
    m_listener = new ShareListener(m_snapshot);
    m_listener->moveToThread(m_thread);
    // Queued, so the handlers run on this object's thread and may touch m_state and m_listener
    // without a lock.
    connect(m_listener, &ShareListener::ready, this, &ShareServer::listenerReady, Qt::QueuedConnection);
    connect(m_listener, &ShareListener::failed, this, &ShareServer::listenerFailed, Qt::QueuedConnection);
    m_thread->start();
    QMetaObject::invokeMethod(m_listener, [listener = m_listener, port] { listener->listenOn(port); });
}

void ShareServer::stop()
{
    if (!m_listener)
        return;
    // The listener and its connections are destroyed on their own thread before it ends.
    ShareListener* listener = std::exchange(m_listener, nullptr);
    QThread* thread = m_thread;
    QMetaObject::invokeMethod(listener, [listener, thread] {
        delete listener;
        thread->quit();
    });
    // Blocks until the event loop has ended; destroying a QThread that still runs aborts the
    // program.
    m_thread->wait();
    delete std::exchange(m_thread, nullptr);
    setState(State{State::Kind::Stopped, 0, {}});
}

void ShareServer::replaceLinks(const QList<ShareLink>& links)
{
    m_snapshot->replaceLinks(links);
}

std::optional<QString> ShareServer::phoneHostName() const
{
    struct stat st {};
    // Avahi answers for ".local" names, so without its socket no name is given.
    if (::stat("/run/avahi-daemon/socket", &st) != 0 || !S_ISSOCK(st.st_mode))
        return std::nullopt;
    return LinkServer::localHostName();
}

void ShareServer::listenerReady(quint16 asked, quint16 port)
{
    // A report queued before stop can still arrive after it; without this check it would turn
    // Stopped back into Listening.
    if (!m_listener)
        return;
    setState(State{State::Kind::Listening, port != 0 ? port : asked, {}});
}

void ShareServer::listenerFailed(quint16 asked, bool addressInUse, const QString& message)
{
    if (!m_listener)
        return;
    // A taken preferred port is not worth showing: any free port serves the links as well.
    if (asked != 0) {
        if (!addressInUse)
            qCWarning(lcShare, "share server could not use port %u: %s", unsigned(asked), qUtf8Printable(message));
        // Port 0 lets the system pick one. A failure reported with asked 0 skips this branch, so
        // there is no endless retry.
        QMetaObject::invokeMethod(m_listener, [listener = m_listener] { listener->listenOn(0); });
        return;
    }
    qCWarning(lcShare, "share server failed: %s", qUtf8Printable(message));
    // stop comes first, as it sets Stopped itself and would overwrite Failed.
    stop();
    setState(State{State::Kind::Failed, 0, uiText("Orvane could not open a port for links to the phone.")});
}

} // namespace orvane
