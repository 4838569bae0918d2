#include "core/services/RequestFolderService.h"

#include "core/services/RequestFiles.h"
#include "model/common/Json.h"
#include "model/common/Log.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/Persistence.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace orvane {

namespace {

// The bytes in a new file of this user only, never through a link; false (errno set) when
// not all of them are there.
bool writeHeartbeatAside(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0) {
            const int error = step < 0 ? errno : EIO;
            ::close(fd);
            errno = error;
            return false;
        }
        written += step;
    }
    return ::close(fd) == 0;
}

} // namespace

RequestFolderService::RequestFolderService(QString folderName, QObject* parent)
    : QObject(parent)
    , m_folderName(std::move(folderName))
{
}

RequestFolderService::~RequestFolderService() = default;

void RequestFolderService::start(const QString& engineStateDir)
{
    const QString folder = QDir(engineStateDir).filePath(m_folderName);
    Persistence::makePrivateFolder(folder);
    if (m_requests == folder)
        return;
    m_requests = folder;
    emit runningChanged();
}

QStringList RequestFolderService::pendingRequests() const
{
    QStringList found;
    for (const RequestFiles::Entry& entry : requestEntries()) {
        if (entry.acceptable)
            found << entry.path;
    }
    return found;
}

QList<RequestFiles::Entry> RequestFolderService::requestEntries() const
{
    return m_requests ? m_listing->entries(*m_requests) : QList<RequestFiles::Entry>{};
}

std::optional<QByteArray> RequestFolderService::readRequest(const QString& path, qint64 maxBytes) const
{
    if (!m_requests)
        return std::nullopt;
    // Requests lie directly in the folder.
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(QDir(*m_requests).absolutePath())) {
        qCWarning(lcState) << "request refused: not in the request folder" << *m_requests << ":" << path;
        return std::nullopt;
    }
    return RequestFiles::read(path, maxBytes);
}

void RequestFolderService::stop()
{
    if (!m_requests)
        return;
    m_requests.reset();
    emit runningChanged();
}

void RequestFolderService::writeHeartbeat(const QJsonObject& extra)
{
    if (!m_requests)
        return;
    m_heartbeatFolder = m_requests;
    QJsonObject heartbeat = extra;
    heartbeat.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
    heartbeat.insert(QStringLiteral("since"), QDateTime::currentSecsSinceEpoch());
    const auto bytes = json::write(heartbeat);
    if (!bytes)
        return;
    const QByteArray path = QFile::encodeName(QDir(*m_requests).filePath(QStringLiteral("service.json")));
    // Replaced whole, so a reader never sees half of one, but not synced to disk as saved
    // files are: each service beats every few seconds on the GUI thread, a sync on a busy
    // disk holds the window for a second, and after a crash a heartbeat is stale anyway.
    // Written aside under a name of this process: only this thread writes in the folder, and
    // a plain open costs a fraction of a temporary file's unique name.
    const QByteArray aside = path + '.' + QByteArray::number(QCoreApplication::applicationPid()) + ".tmp";
    if (!writeHeartbeatAside(aside, *bytes) || ::rename(aside.constData(), path.constData()) != 0) {
        qCWarning(lcState) << "could not write the heartbeat" << QFile::decodeName(path) << ":" << qt_error_string(errno);
        ::unlink(aside.constData());
    }
}

void RequestFolderService::removeHeartbeat()
{
    if (!m_heartbeatFolder)
        return;
    QFile::remove(QDir(*m_heartbeatFolder).filePath(QStringLiteral("service.json")));
    m_heartbeatFolder.reset();
}

bool RequestFolderService::writeFile(const QString& path, const QJsonObject& object)
{
    const bool written = CoalescedWrites::shared().writeNow(path, [object]() -> std::optional<QByteArray> {
        auto bytes = json::write(object);
        return bytes ? std::optional<QByteArray>(*bytes) : std::nullopt;
    });
    if (!written)
        qCWarning(lcState) << "request folder file not written:" << path;
    return written;
}

} // namespace orvane
