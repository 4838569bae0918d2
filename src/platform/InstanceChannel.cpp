/*
 * Ties together the copies of the application that share one state folder. The socket's name is
 * worked out from the folder alone, so a copy that fails to claim() the folder can still reach the
 * owner by the same name. The owning side holds the lock, listens, and answers one line per
 * connection in accept(). The asking side, askOwner() and tell(), goes through exchange(), which
 * blocks on a short connection of its own. Both sides check the other end's user before a request
 * is sent or read.
 */
#include "platform/InstanceChannel.h"

#include "base/SocketFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "app.orvane.lifecycle.instance")

namespace orvane::platform {

namespace {

// Bounds a line both ways. The longest request, "activate", is 8 bytes, but the answer to "who"
// carries pid, space and stamp, so those have to fit as well.
constexpr qsizetype kMaxLine = 64;

// Two spellings of one folder, through a symbolic link or with "..", must give one socket name.
// canonicalFilePath() is empty for a folder that does not exist, and the cleaned absolute path
// then takes its place.
QString resolved(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

} // namespace

// The kernel reports the credentials, so the other end cannot make them up. A failed query, as on
// a descriptor of -1, counts as another user.
bool peerIsSameUser(qintptr socketDescriptor)
{
    struct ucred credentials = {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

InstanceChannel::InstanceChannel(const QString& stateFolder, const QString& stamp, QObject* parent)
    : QObject(parent)
    , m_stateFolder(stateFolder)
    , m_stamp(stamp)
    , m_name(serverName(stateFolder))
{
}

InstanceChannel::~InstanceChannel()
{
    release();
}

QString InstanceChannel::serverName(const QString& stateFolder)
{
    // A Unix socket path has room for about a hundred bytes, so the folder enters as 24 hex digits
    // (96 bits) of its digest. The tail is then 8 + 24 + 5 = 37 characters however deep the folder
    // lies.
    const QByteArray digest = QCryptographicHash::hash(resolved(stateFolder).toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    const QString tail = QStringLiteral("/orvane-") + QString::fromLatin1(digest) + QStringLiteral(".sock");
    // The runtime folder (the user's alone), else a short folder of the user's alone: never
    // straight in a shared folder such as /tmp, where another user could take the name first.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString preferred = runtime.isEmpty() ? resolved(stateFolder) : runtime;
    if (const auto folder = SocketFolder::shortFor(preferred, tail, QStringLiteral("orvane-instance")))
        return *folder + tail;
    // Nowhere private and short enough: listening fails and says so, rather than anywhere shared.
    qCWarning(lcInstance) << "no private folder can hold the instance socket";
    return preferred + tail;
}

// The order matters: the lock comes first, because only its holder may remove the socket file,
// which could otherwise belong to a live copy. The members are set at the very end, so a failed
// listen leaves owns() false, and the local lock frees the folder as it goes out of scope.
bool InstanceChannel::claim()
{
    if (m_server)
        return true;
    QDir().mkpath(m_stateFolder);
    auto lock = std::make_unique<QLockFile>(QDir(m_stateFolder).filePath(QStringLiteral("instance.lock")));
    // Never stale by age: only a holder that no longer runs gives the lock up.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    // A socket left by a copy that crashed is ours to replace.
    QLocalServer::removeServer(m_name);
    auto* server = new QLocalServer(this);
    // Has to come before listen(), which creates the socket file with these permissions.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_name)) {
        qCWarning(lcInstance) << "cannot listen for other copies:" << server->errorString();
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &InstanceChannel::accept);
    m_lock = std::move(lock);
    m_server = server;
    return true;
}

// Undoes claim() in reverse. Closing removes the socket file, so it must happen while the lock is
// still held: once unlocked, a successor could be listening under the same name and would lose its
// file. A second call, such as the destructor's after an explicit one, finds both members null and
// does nothing.
void InstanceChannel::release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

void InstanceChannel::accept()
{
    // One newConnection signal may stand for several connections, so the queue is emptied each
    // time.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket->socketDescriptor())) {
            qCWarning(lcInstance) << "refused a connection from another user";
            socket->abort();
            continue;
        }
        // An agent runs as this user too: its idle connections give way to a new one and end
        // after a short wait, so they cannot use up the descriptors.
        m_waiting.removeIf([](const QPointer<QLocalSocket>& held) {
            return !held || held->state() != QLocalSocket::ConnectedState;
        });
        // With eight already waiting, the first is dropped and seven remain before the newcomer is
        // added.
        while (m_waiting.size() >= kMaxWaiting) {
            if (QLocalSocket* oldest = m_waiting.takeFirst())
                oldest->abort();
        }
        m_waiting.append(socket);
        QTimer::singleShot(m_waitMs, socket, [socket] { socket->abort(); });
        // Runs on each arrival of bytes. A part of a line stays buffered until the rest comes,
        // unless more than kMaxLine bytes arrive with no line end.
        const auto handle = [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxLine)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kMaxLine + 1).trimmed();
            if (line == "who") {
                // askOwner() splits this at spaces and takes the second part, so a stamp must be
                // one word: "4711 abc" is read back as pid 4711 and stamp "abc".
                socket->write(QByteArray::number(QCoreApplication::applicationPid()) + ' ' + m_stamp.toUtf8() + '\n');
            } else if (line == "quit") {
                // The answer is written before the signal goes out, so "ok" means the word was
                // understood, not that the quitting is done.
                socket->write("ok\n");
                emit quitRequested();
            } else if (line == "activate") {
                socket->write("ok\n");
                emit activateRequested();
            } else if (line == "week") {
                socket->write("ok\n");
                emit weekRequested();
            } else {
                socket->abort();
                return;
            }
            socket->flush();
            // An answered connection no longer counts among the waiting ones while it closes.
            m_waiting.removeAll(socket);
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, socket, handle);
        // Bytes that came with the connection raise no further readyRead.
        if (socket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(socket, handle, Qt::QueuedConnection);
    }
}

// One deadline covers connecting, writing and reading: of 2000 ms, a connect that takes 300 leaves
// 1700 for the rest.
std::optional<QByteArray> InstanceChannel::exchange(const QByteArray& request, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return std::nullopt;
    if (!peerIsSameUser(socket.socketDescriptor())) {
        qCWarning(lcInstance) << "the copy on this state folder runs as another user";
        return std::nullopt;
    }
    socket.write(request + '\n');
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return std::nullopt;
    while (!socket.canReadLine()) {
        // The answer may come in pieces, so the loop waits until a whole line is there. The floor
        // of 1 covers a deadline that runs out between the check and the wait.
        if (deadline.hasExpired() || socket.bytesAvailable() > kMaxLine
            || !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return std::nullopt;
    }
    return socket.readLine(kMaxLine + 1).trimmed();
}

std::optional<InstanceChannel::Owner> InstanceChannel::askOwner(int timeoutMs) const
{
    const auto answer = exchange("who", timeoutMs);
    if (!answer)
        return std::nullopt;
    const QList<QByteArray> parts = answer->split(' ');
    bool ok = false;
    const qint64 pid = parts.value(0).toLongLong(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return Owner{pid, QString::fromUtf8(parts.value(1))};
}

// False also covers a late or different answer, so the owner may still have acted on the word.
// Whatever is neither Quit nor Activate is sent as "week", so a new message needs its own branch
// here and in accept().
bool InstanceChannel::tell(Message message, int timeoutMs) const
{
    const char* word = message == Message::Quit ? "quit" : message == Message::Activate ? "activate" : "week";
    return exchange(word, timeoutMs) == QByteArray("ok");
}

} // namespace orvane::platform
