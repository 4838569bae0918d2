/*
 * Looks up the report pages of finished dispatches one key at a time and records the new ones in
 * the chat's binding. sync gathers the open keys, stamps them as asked and marks the chat busy;
 * ask takes the first key and, once answered, calls itself with the rest. The empty list ends the
 * chain and frees the chat, and until then further syncs for it return at once.
 */
#include "chat/sync/DispatchReports.h"

#include "chat/sync/ChatSync.h"
#include "model/chat/Chat.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/ConversationStore.h"

#include <algorithm>

namespace orvane {

DispatchReports::DispatchReports(ConversationStore& store, ChatSyncNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_store(&store)
    , m_neighbours(neighbours)
{
}

void DispatchReports::sync(const Chat& chat, const SupervisorInstance& instance, const QDateTime& now)
{
    if (m_busy.contains(chat.id))
        return;
    const QSet<QString>& settled = m_settled[chat.id];
    QHash<QString, QDateTime>& asked = m_asked[chat.id];
    QStringList keys;
    for (const DispatchRecord& record : instance.finishedDispatches) {
        if (!record.reportKey || record.reportKey->isEmpty() || settled.contains(*record.reportKey))
            continue;
        const auto last = asked.constFind(*record.reportKey);
        // An answer without a page leaves the stamp in place: a key asked for at second 0 is
        // passed over at second 59 and asked for again at second 60.
        if (last != asked.constEnd() && last->secsTo(now) < kRetrySeconds)
            continue;
        if (!keys.contains(*record.reportKey))
            keys.append(*record.reportKey);
    }
    if (keys.isEmpty())
        return;
    for (const QString& key : std::as_const(keys))
        asked.insert(key, now);
    m_busy.insert(chat.id);
    ask(chat.id, std::move(keys), chat.session ? chat.session->projectPath : QString());
}

void DispatchReports::ask(const QUuid& chatID, QStringList keys, QString projectPath)
{
    if (keys.isEmpty()) {
        m_busy.remove(chatID);
        return;
    }
    const QString key = keys.takeFirst();
    QPointer<DispatchReports> self(this);
    // The remaining keys travel inside the callback, so it must run for each key, with no path
    // where there is no page; otherwise the chat stays busy.
    m_neighbours.reportArtifactPath(
        key, projectPath, this, [self, chatID, key, keys = std::move(keys), projectPath](std::optional<QString> path) mutable {
            if (!self)
                return;
            if (path && self->m_store) {
                self->m_settled[chatID].insert(key);
                self->m_asked[chatID].remove(key);
                // The chat is read anew, as its session or report paths may have changed while the
                // question was out. The key is settled even if the path is already listed.
                const std::optional<Chat> chat = self->m_store->chat(chatID);
                const bool known = chat && chat->session
                    && std::find(chat->session->reportPaths.begin(), chat->session->reportPaths.end(), *path)
                        != chat->session->reportPaths.end();
                if (chat && chat->session && !known)
                    self->m_store->noteReportPosted(chatID, *path);
            }
            self->ask(chatID, std::move(keys), std::move(projectPath));
        });
}

} // namespace orvane
