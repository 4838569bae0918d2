#pragma once

#include "base/Clock.h"
#include "model/chat/Chat.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace orvane {

class ChatTranscriptFeed;
class ConversationStore;
struct SupervisorSnapshot;

// One transcript follower per chat whose engine session is live, opened, kept and stopped as
// the snapshots come. Main thread.
class ChatFeeds final {
public:
    using Feeds = QHash<QUuid, std::shared_ptr<ChatTranscriptFeed>>;

    struct Wanted {
        QUuid chatID;
        QUuid productID;
        QString sessionID;
        QString transcript;
        bool operator==(const Wanted&) const = default;
    };

    // The chats bound to a live instance (same folder, and the same run or Claude session),
    // in stored order, each with the transcript of its session in the instance's folder. A
    // session id that is not one plain file-name part is passed over. The instance's session
    // id wins over the binding's, so a session the engine resumed into is followed at once.
    // The chat on screen is followed while it shows, live or not: by its bound instance's
    // session, else its binding's.
    [[nodiscard]] static std::vector<Wanted> wanted(const QList<Chat>& chats, const SupervisorSnapshot& snapshot,
                                                    const std::optional<QUuid>& shownChat = std::nullopt);

    // The followers after one refresh: a wanted chat keeps its follower when it follows the
    // same transcript, else gets a new one, started; every other follower is stopped (which
    // flushes it). Answers whether the map changed.
    static bool sync(Feeds& feeds, const std::vector<Wanted>& wanted, ConversationStore& store, const Clock& clock);
    // Every follower stopped, the map emptied.
    static void stopAll(Feeds& feeds);
};

} // namespace orvane
