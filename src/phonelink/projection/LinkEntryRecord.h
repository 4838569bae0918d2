#pragma once

#include "chat/explain/ExplainRowState.h"
#include "model/chat/ConversationBlock.h"
#include "model/chat/ConversationEntry.h"
#include "model/product/ExplainProfile.h"
#include "model/work/DecisionRecord.h"
#include "phonelink/FileDTO.h"
#include "phonelink/projection/LinkProjection.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <utility>

namespace orvane {

struct Attachment;
struct BlockActivity;

// What an entry's record needs to know of the application besides the entry itself. The
// running application answers it from its model; tests answer it with fixed values.
class LinkEntrySource {
public:
    virtual ~LinkEntrySource() = default;

    [[nodiscard]] virtual bool chatBusy(const QUuid& chatID) const = 0;
    // The composer's hint for the chat's phase, shown with a message that waits in the queue.
    [[nodiscard]] virtual QString composerHint(const QUuid& chatID) const = 0;
    // Nothing has answered the user's message yet, so it may still be taken back.
    [[nodiscard]] virtual bool canReplace(const QUuid& entryID) const = 0;
    // The folders whose files an agent's answer may link to.
    [[nodiscard]] virtual QStringList reportRoots(const QUuid& chatID, const QUuid& productID) const = 0;
    // Where runs leave their artifacts.
    [[nodiscard]] virtual QString reportsFolder() const = 0;
    [[nodiscard]] virtual QString attachmentsFolder() const = 0;
    [[nodiscard]] virtual bool taskExists(const QUuid& taskID) const = 0;
    // The question the task's worker waits on, as a decision; none when it waits on nothing.
    [[nodiscard]] virtual std::optional<DecisionRecord> taskQuestion(const QUuid& taskID) const = 0;
    // The handler behind "Send again" of a message that was not delivered.
    [[nodiscard]] virtual LinkProjection::Handler retry(const QUuid& entryID, const QUuid& chatID) = 0;
    // The card of a report's task, its buttons entered in `into`; none by default.
    [[nodiscard]] virtual std::optional<QJsonObject> taskCard(const QUuid& taskID, bool archived, LinkProjection& into)
    {
        (void)taskID;
        (void)archived;
        (void)into;
        return std::nullopt;
    }
    // The asks that hold a user's message, their handlers entered in `into`; none by default.
    [[nodiscard]] virtual QJsonArray asks(const ConversationEntry& entry, const QUuid& chatID, LinkProjection& into)
    {
        (void)entry;
        (void)chatID;
        (void)into;
        return {};
    }
    // What is known of the explanation of a foreman's answer; none by default.
    [[nodiscard]] virtual std::optional<ExplainState> explainState(const ConversationEntry& entry) const
    {
        (void)entry;
        return std::nullopt;
    }
    // The handler behind the button that asks for the explanation of an answer at `depth`.
    [[nodiscard]] virtual LinkProjection::Handler explain(const QUuid& entryID, ExplainProfile depth)
    {
        (void)entryID;
        (void)depth;
        return {};
    }
    // The proposal a foreman's entry still asks to confirm; none by default.
    [[nodiscard]] virtual std::optional<QUuid> waitingProposal(const ConversationEntry& entry) const
    {
        (void)entry;
        return std::nullopt;
    }
    // The handler that carries out (`confirm`) or declines the proposal of a foreman's entry
    // shown in chat `chatID`.
    [[nodiscard]] virtual LinkProjection::Handler answerProposal(const ConversationEntry& entry,
                                                                 const QUuid& proposalID, const QUuid& chatID,
                                                                 bool confirm)
    {
        (void)entry;
        (void)proposalID;
        (void)chatID;
        (void)confirm;
        return {};
    }
};

// The phone's record of one conversation entry, with its blocks, attachments and the buttons
// under the user's own messages. One builder serves one build: it fills the projection's
// tables and computes each chat's report folders once. Main thread only.
class LinkEntryRecord final {
public:
    LinkEntryRecord(LinkEntrySource& source, LinkProjection& into);

    // Nothing for a task entry, or a report entry whose task is gone.
    [[nodiscard]] std::optional<QJsonObject> entry(const ConversationEntry& entry, const QUuid& chatID, bool archived);
    // Its reference enters the file table when the attachment has a stored file.
    [[nodiscard]] FileDTO attachment(const Attachment& attachment);
    // `roots` empty (anything but an agent's answer) gives no links.
    [[nodiscard]] QJsonObject block(const ConversationBlock& block, const QStringList& roots,
                                    const std::optional<QUuid>& chatID);
    // "Send again" after a failed delivery, then "Edit" (or "Stop and edit") while nothing has
    // answered the message; nothing once it was replaced.
    [[nodiscard]] QJsonArray userActions(const ConversationEntry& entry, const QUuid& chatID);
    // Computed once per chat within one build.
    [[nodiscard]] QStringList reportRoots(const QUuid& chatID, const QUuid& productID);

    // The wire kind and the author shown; nothing for a task entry.
    [[nodiscard]] static std::optional<std::pair<QString, QString>> kindAndAuthor(ConversationEntry::Kind kind);
    // How long a finished turn worked: only when it ended after the entry's moment.
    [[nodiscard]] static std::optional<qint64> workedMs(const ConversationEntry& entry);
    // `hint` is shown with a queued message while the chat is busy.
    [[nodiscard]] static QJsonObject delivery(ConversationEntry::Delivery delivery, bool busy, const QString& hint);
    // `pending` is the question the entry's task waits on, used when the entry carries none.
    [[nodiscard]] static QJsonObject question(const ConversationEntry& entry, const std::optional<DecisionRecord>& pending,
                                              bool archived);
    // The step in the interface language: "%@" filled with the object, else the two joined.
    [[nodiscard]] static QString activitySentence(const BlockActivity& activity);
    // Nothing when the file's attributes cannot be read.
    [[nodiscard]] static std::optional<qint64> fileSize(const QString& path);

    // Files an answer's prose may link, at most.
    static constexpr int kLinksPerBlock = 8;

private:
    LinkEntrySource& m_source;
    LinkProjection& m_into;
    QHash<QUuid, QStringList> m_roots;
};

} // namespace orvane
