#include "core/services/RequestFolderService.h"

#include "core/services/RequestFiles.h"
#include "model/common/Log.h"
#include "persistence/Persistence.h"

#include <QDir>
#include <QFileInfo>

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

std::optional<QByteArray> RequestFolderService::readRequest(const QString& path) const
{
    if (!m_requests)
        return std::nullopt;
    // Requests lie directly in the folder.
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(QDir(*m_requests).absolutePath())) {
        qCWarning(lcState) << "request refused: not in the request folder" << *m_requests << ":" << path;
        return std::nullopt;
    }
    return RequestFiles::read(path);
}

void RequestFolderService::stop()
{
    if (!m_requests)
        return;
    m_requests.reset();
    emit runningChanged();
}

} // namespace orvane
