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
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

namespace orvane {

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
    return m_requests ? RequestFiles::pending(*m_requests) : QStringList{};
}

QList<RequestFiles::Entry> RequestFolderService::requestEntries() const
{
    return m_requests ? RequestFiles::entries(*m_requests) : QList<RequestFiles::Entry>{};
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
    const QString path = QDir(*m_requests).filePath(QStringLiteral("service.json"));
    // Replaced whole, so a reader never sees half of one, but not synced to disk as saved
    // files are: each service beats every few seconds on the GUI thread, a sync on a busy
    // disk holds the window for a second, and after a crash a heartbeat is stale anyway.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open() || file.write(*bytes) != bytes->size() || !file.flush()) {
        qCWarning(lcState) << "could not write the heartbeat" << path << ":" << file.errorString();
        file.remove();
        return;
    }
    file.close();
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        qCWarning(lcState) << "could not write the heartbeat" << path << ":" << qt_error_string(errno);
        QFile::remove(file.fileName());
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
