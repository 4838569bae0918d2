#include "core/services/AutomationDoor.h"

#include "base/HeldFolder.h"
#include "core/services/RequestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane {

AutomationDoor::AutomationDoor(QObject* parent)
    : RequestFolderService(QStringLiteral("automation-requests"), parent)
{
    m_timer.setInterval(kPollInterval);
    connect(&m_timer, &QTimer::timeout, this, &AutomationDoor::tick);
    connect(this, &RequestFolderService::runningChanged, this, &AutomationDoor::followRunning);
}

AutomationDoor::~AutomationDoor()
{
    removeHeartbeat();
}

void AutomationDoor::setHandler(Handler handler)
{
    m_handler = std::move(handler);
    followRunning();
}

void AutomationDoor::followRunning()
{
    // A move of the engine state folder is a stop and a start: the old heartbeat goes first.
    removeHeartbeat();
    if (!running() || !m_handler) {
        m_timer.stop();
        return;
    }
    m_passes = 0;
    writeHeartbeat();
    m_timer.start();
}

void AutomationDoor::tick()
{
    pollRequests();
    if (++m_passes % kPassesPerHeartbeat == 0)
        writeHeartbeat();
}

void AutomationDoor::pollRequests()
{
    if (!m_handler)
        return;
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
    // Only the door's own listing is trusted: it names no answered request, in plain string
    // order, and says which names are own regular files. Anything else (a link, a pipe,
    // another user's file) is answered as unreadable without being opened, and never deleted.
    for (const RequestFiles::Entry& entry : requestEntries()) {
        const QFileInfo info(entry.path);
        const QString id = info.fileName().chopped(5);
        const QString reply = info.dir().filePath(id + QStringLiteral(".done"));
        if (m_inFlight.contains(id))
            continue;
        if (entry.acceptable) {
            const QDateTime modified = info.lastModified().toUTC();
            if (modified.isValid() && modified.msecsTo(now) > std::chrono::milliseconds(kStaleAfter).count()) {
                HeldFolder::removePath(entry.path);
                continue;
            }
        }
        m_inFlight.insert(id);
        const std::optional<QByteArray> bytes = entry.acceptable ? readRequest(entry.path, kMaxRequestBytes) : std::nullopt;
        const QJsonObject answer = m_handler(bytes);
        writeFile(reply, answer);
        m_inFlight.remove(id);
    }
}

std::optional<QUuid> AutomationDoor::chatOfCodexTurn(const QString& turnID) const
{
    const QByteArray asked = turnID.toUtf8();
    std::optional<QUuid> found;
    for (auto it = m_codexTurns.constBegin(); it != m_codexTurns.constEnd(); ++it) {
        if (SessionTokens::constantTimeEquals(it.key().toUtf8(), asked))
            found = it.value();
    }
    return found;
}

std::optional<QUuid> AutomationDoor::chatOfToken(const QString& token) const
{
    if (const auto turn = chatOfCodexTurn(token))
        return turn;
    return m_sessionTokens.chatOf(token);
}

} // namespace orvane
