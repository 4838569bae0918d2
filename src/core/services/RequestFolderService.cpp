#include "core/services/RequestFolderService.h"

#include "persistence/Persistence.h"

#include <QDir>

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

void RequestFolderService::stop()
{
    if (!m_requests)
        return;
    m_requests.reset();
    emit runningChanged();
}

} // namespace orvane
