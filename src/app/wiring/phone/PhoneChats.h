#pragma once

#include "phonelink/HomeDTO.h"
#include "phonelink/endpoint/LinkReplies.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace orvane {
struct Chat;
class AppModel;
class ChatArea;
class LinkProjection;
class MobileLink;
} // namespace orvane

namespace orvane::app {
class TaskWiring;
}

namespace orvane::app::phone {

// The running chats behind the phone's chat records and buttons, handed in once they exist
// (until then records show no report state and the chat buttons do nothing).
void handChatsToPhones(MobileLink& link, QPointer<ChatArea> chats);
[[nodiscard]] ChatArea* chatsOfPhones(const MobileLink& link);
// The tasks' words and buttons behind the cards of report entries and reports' final actions,
// handed in once they exist (until then report entries carry no card and reports no actions).
void handTasksToPhones(MobileLink& link, QPointer<TaskWiring> tasks);
[[nodiscard]] TaskWiring* tasksOfPhones(const MobileLink& link);

// The record of one open chat with its newest entries; nothing for a chat gone. `visible`
// receives the ids of every entry the chat shows.
[[nodiscard]] std::optional<QJsonObject> chatRecord(AppModel& model, ChatArea* chats, TaskWiring* tasks,
                                                    const QUuid& chatID, LinkProjection& into,
                                                    QSet<QString>* visible = nullptr);
// One page of the chat's earlier entries, its ids entered in `page`.
[[nodiscard]] HistoryPageDTO historyPage(AppModel& model, ChatArea* chats, TaskWiring* tasks, const QUuid& chatID,
                                         std::optional<QUuid> before, std::optional<qint64> limit,
                                         LinkProjection& page);

// What a chat puts in the home's attention list first: the asks of held messages among its
// newest entries and its newest question card while it is open, their buttons entered in `into`.
struct ChatAttention {
    QList<AttentionDTO> asks;
    std::optional<AttentionDTO> question;
};
class ChatTails;
// One reader serves one build of the home, for every chat. With `tails`, the chats' newest
// entries and questions are read from them, else found in one walk of the entries.
class ChatAttentionReader final {
public:
    ChatAttentionReader(AppModel& model, ChatArea* chats, TaskWiring* tasks, LinkProjection& into,
                        ChatTails* tails = nullptr);
    ~ChatAttentionReader();
    ChatAttentionReader(const ChatAttentionReader&) = delete;
    ChatAttentionReader& operator=(const ChatAttentionReader&) = delete;

    [[nodiscard]] ChatAttention of(const Chat& chat);

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};

// "chat.history".
void registerChatHistory(AppModel& model, MobileLink& link);

} // namespace orvane::app::phone
