#pragma once

#include "model/chat/ConversationEntry.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class ChatModel;
class ChatHolds;
class ConversationStore;
struct Chat;

// Messages the engine lost with a run that ended or vanished before it handed them over:
// marked failed with a notice quoting each, while those the engine still holds in its
// undelivered list stay queued. Also what the conversation shows of a chat, and the message
// its sign-in block holds. Main thread.
class UndeliveredMessages final : public QObject {
    Q_OBJECT

public:
    // The message ids of "undelivered.jsonl" of the folder's instance, handed back on the main
    // thread; a missing or unreadable file gives none.
    using ReadIDs = std::function<void(const QString& projectPath, QObject* context, std::function<void(QSet<QUuid>)> done)>;

    // Younger messages may still be on their way: looked at again at the next refresh.
    static constexpr double kMinimumAgeSeconds = 90;

    // `read` is the engine client's reading of its state folder when empty.
    UndeliveredMessages(ChatModel& model, ChatHolds& holds, ReadIDs read = {}, QObject* parent = nullptr);

    // The lost-message check of a chat whose instance is gone; one at a time per chat.
    void check(const Chat& chat);

    // "<state>/undelivered/<instance name of the folder>/undelivered.jsonl"
    [[nodiscard]] static QString undeliveredFile(const QString& stateDir, const QString& projectPath);
    // The ids of that file: one JSON object a line with a UUID under "id"; anything else is
    // passed over. Reads a file: never on the main thread.
    [[nodiscard]] static QSet<QUuid> readIDs(const QString& stateDir, const QString& projectPath);

    // The chat's entries the conversation view and the phone show, in conversation order:
    // messages, answers, Codex entries and questions unless hidden, events only when marked
    // shown; task, report and decision entries never.
    [[nodiscard]] static QList<ConversationEntry> visibleEntries(const ConversationStore& store, const QUuid& chatID);
    // Whether an entry is one of those, whatever its chat.
    [[nodiscard]] static bool isVisible(const ConversationEntry& entry);
    // The user's message the chat's sign-in block holds, if any.
    [[nodiscard]] std::optional<QUuid> signInBlock(const QUuid& chatID) const;

private:
    ChatModel& m_model;
    ChatHolds& m_holds;
    ReadIDs m_read;
    QSet<QUuid> m_checking;
};

} // namespace orvane
