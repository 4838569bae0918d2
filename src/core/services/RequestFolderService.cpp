#include "core/services/RequestFolderService.h"

#include "base/HeldFolder.h"
#include "base/LatestWrites.h"
#include "core/services/RequestFiles.h"
#include "core/services/RequestProof.h"
#include "model/common/Json.h"
#include "model/common/Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane {

LatestWrites& RequestFolderService::heartbeatWriter()
{
    // Never released: a post routine lands the last beats and removals while the
    // application object still exists.
    static LatestWrites* const writer = [] {
        auto* made = new LatestWrites;
        qAddPostRoutine([] { flushHeartbeats(); });
        return made;
    }();
    return *writer;
}

void RequestFolderService::flushHeartbeats()
{
    heartbeatWriter().flush();
}

RequestFolderService::RequestFolderService(QString folderName, QObject* parent)
    : QObject(parent)
    , m_folderName(std::move(folderName))
{
}

RequestFolderService::~RequestFolderService() = default;

void RequestFolderService::start(const QString& engineStateDir)
{
    const QString folder = QDir(engineStateDir).filePath(m_folderName);
    // Tightened on its descriptor: the folder is the agents' too, a link at its name is not followed.
    if (const auto held = HeldFolder::open(folder, HeldFolder::Create::Yes))
        held->setMode(0700);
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
    const QString path = QDir(*m_requests).filePath(QStringLiteral("service.json"));
    // Replaced whole, so a reader never sees half of one, but not synced to disk as saved
    // files are: after a crash a heartbeat is stale anyway. Even unsynced, the rename waits
    // on a busy disk (the replaced file's blocks are discarded there): it is done on the
    // heartbeat writer, not on the GUI thread.
    heartbeatWriter().put(path, [path, bytes = *bytes] {
        if (const auto failure = HeldFolder::writeFile(path, bytes, 0600, HeldFolder::Sync::No))
            qCWarning(lcState) << "could not write the heartbeat" << path << ":" << *failure;
    });
}

void RequestFolderService::removeHeartbeat()
{
    if (!m_heartbeatFolder)
        return;
    const QString path = QDir(*m_heartbeatFolder).filePath(QStringLiteral("service.json"));
    // After the beats asked before: a removal after a write wins.
    heartbeatWriter().put(path, [path] { HeldFolder::removePath(path); });
    m_heartbeatFolder.reset();
}

bool RequestFolderService::writeFile(const QString& path, const QJsonObject& object)
{
    const auto bytes = json::write(object);
    if (!bytes) {
        qCWarning(lcState) << "request folder file not written:" << path << ": not JSON";
        return false;
    }
    return writeAnswerBytes(path, *bytes);
}

std::optional<QByteArray> RequestFolderService::answerBytes(const QString& path, const QJsonObject& reply, const QString& secret)
{
    // The id is the reply's name without ".done": the name its asker waits for.
    const QString name = QFileInfo(path).fileName();
    const QString id = name.endsWith(QLatin1StringView(".done")) ? name.chopped(5) : name;
    return RequestProof::answer(reply, id, secret);
}

bool RequestFolderService::writeAnswer(const QString& path, const QJsonObject& reply, const QString& secret)
{
    const std::optional<QByteArray> bytes = answerBytes(path, reply, secret);
    if (!bytes) {
        qCWarning(lcState) << "request folder file not written:" << path << ": not JSON";
        return false;
    }
    return writeAnswerBytes(path, *bytes);
}

bool RequestFolderService::writeAnswerBytes(const QString& path, const QByteArray& bytes)
{
    // Agents write the request folders: a reply replaces whatever is at its name, a link
    // planted there included, and is this user's alone from its first byte.
    const auto failure = HeldFolder::writeFile(path, bytes, 0600);
    if (failure)
        qCWarning(lcState) << "request folder file not written:" << path << ":" << *failure;
    return !failure;
}

} // namespace orvane
