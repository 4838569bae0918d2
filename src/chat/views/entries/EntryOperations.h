#pragma once

#include "model/chat/ConversationEntry.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace orvane {

class ConversationContext;

// Everything the entry views ask of the application model and every action they take, in one
// interface: the conversation hands in the model's, tests a recorder. Main thread only.
class EntryOperations {
public:
    virtual ~EntryOperations() = default;

    // The folders file mentions in a chat's prose may point into.
    [[nodiscard]] virtual QStringList reportRoots(const QUuid& productID, const std::optional<QUuid>& chatID) const = 0;
    // Shows a web address in the application's web preview.
    virtual void openWebPreview(const QUrl& url) = 0;
    virtual void resendChatEntry(const QUuid& entryID) = 0;
    // Stops the chat's answer if needed, withdraws or marks the message, and puts its text and
    // attachments back into the chat's composer.
    virtual void takeBackMessage(const ConversationEntry& entry) = 0;
    [[nodiscard]] virtual bool isChatBusy(const std::optional<QUuid>& chatID) const = 0;
    [[nodiscard]] virtual bool canReplaceEntry(const QUuid& entryID) const = 0;
    [[nodiscard]] virtual QString composerHint(const std::optional<QUuid>& chatID) const = 0;
    // "j:mm" in the user's 12- or 24-hour preference, and a duration in words.
    [[nodiscard]] virtual QString clockText(const QDateTime& moment) const = 0;
    [[nodiscard]] virtual QString durationText(qint64 seconds) const = 0;
};

// What every entry and block view of one row reads: the operations and the conversation's
// context (find mark, read-only), which is absent outside a conversation.
struct EntryEnvironment {
    EntryOperations* operations = nullptr;
    ConversationContext* context = nullptr;
};

} // namespace orvane
