#include "core/ChatFeeds.h"

#include "agents/ChatTranscriptFeed.h"
#include "agents/WorkerActivity.h"
#include "core/EngineInstanceViews.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/CanonicalPaths.h"

#include <QDir>
#include <QRegularExpression>

namespace orvane {

namespace {

// The session id names a file inside the transcript folder: one plain part, never "..".
bool chatFeedsPlainSessionID(const QString& id)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return plain.match(id).hasMatch() && id != QStringLiteral(".") && id != QStringLiteral("..");
}

} // namespace

std::vector<ChatFeeds::Wanted> ChatFeeds::wanted(const QList<Chat>& chats, const SupervisorSnapshot& snapshot,
                                                 const std::optional<QUuid>& shownChat)
{
    std::vector<Wanted> result;
    for (const Chat& chat : chats) {
        if (!chat.session)
            continue;
        const ChatSessionBinding& binding = *chat.session;
        const bool shown = shownChat && *shownChat == chat.id;
        const QString folder = CanonicalPaths::canonicalPath(binding.projectPath);
        const SupervisorInstance* bound = nullptr;
        bool live = false;
        for (const SupervisorInstance& instance : snapshot.instances) {
            if (CanonicalPaths::canonicalPath(instance.projectPath) != folder)
                continue;
            const bool sameRun = binding.activeRunID && instance.runID && *binding.activeRunID == *instance.runID;
            const bool sameSession =
                binding.claudeSessionID && instance.sessionID && *binding.claudeSessionID == *instance.sessionID;
            if (!sameRun && !sameSession)
                continue;
            if (EngineInstanceViews::isLive(instance)) {
                bound = &instance;
                live = true;
                break;
            }
            if (shown && !bound)
                bound = &instance;
        }
        if (!live && !shown)
            continue;
        const QString session = bound && bound->sessionID ? *bound->sessionID : binding.claudeSessionID.value_or(QString());
        if (!chatFeedsPlainSessionID(session))
            continue;
        const QString projectPath = bound ? bound->projectPath : binding.projectPath;
        const QString transcript =
            QDir(WorkerActivity::transcriptFolder(projectPath)).filePath(session + QStringLiteral(".jsonl"));
        result.push_back({chat.id, chat.productID, session, transcript});
    }
    return result;
}

bool ChatFeeds::sync(Feeds& feeds, const std::vector<Wanted>& wanted, ConversationStore& store, const Clock& clock)
{
    Feeds next;
    bool changed = false;
    for (const Wanted& want : wanted) {
        if (next.contains(want.chatID))
            continue;
        std::shared_ptr<ChatTranscriptFeed> feed = feeds.take(want.chatID);
        if (feed && (feed->sessionID() != want.sessionID || feed->transcript() != want.transcript)) {
            feed->stop();
            feed.reset();
        }
        if (!feed) {
            feed = std::make_shared<ChatTranscriptFeed>(want.chatID, want.productID, want.sessionID, want.transcript,
                                                        store, clock);
            feed->start();
            changed = true;
        }
        next.insert(want.chatID, std::move(feed));
    }
    for (const auto& gone : std::as_const(feeds)) {
        gone->stop();
        changed = true;
    }
    feeds = std::move(next);
    return changed;
}

void ChatFeeds::stopAll(Feeds& feeds)
{
    for (const auto& feed : std::as_const(feeds))
        feed->stop();
    feeds.clear();
}

} // namespace orvane
