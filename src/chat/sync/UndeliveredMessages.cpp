/*
 * Fails queued messages that were lost and tells their chat, and decides which entries a chat
 * shows. check has the ids in the project's undelivered file read, passes them to the store as
 * held, and posts a problem notice for each entry the store returns as lost. The read answers
 * through a callback, so check keeps one read per chat under way and returns early while it runs.
 */
#include "chat/sync/UndeliveredMessages.h"

#include "chat/gates/ChatHolds.h"
#include "core/ChatModel.h"
#include "engine/client/ClientCore.h"
#include "engine/files/EngineFiles.h"
#include "engine/files/InstanceNames.h"
#include "model/chat/Chat.h"
#include "persistence/ConversationStore.h"

#include <QPointer>

namespace orvane {

UndeliveredMessages::UndeliveredMessages(ChatModel& model, ChatHolds& holds, ReadIDs read, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_holds(holds)
    , m_read(std::move(read))
{
    // A reader passed in replaces the file reading. The default one keeps a plain pointer to the
    // model's engine, which must outlive any read still under way.
    if (!m_read) {
        ClientCore* client = &model.engine();
        m_read = [client](const QString& projectPath, QObject* context, std::function<void(QSet<QUuid>)> done) {
            client->perform(
                context, [client, projectPath] { return readIDs(client->paths().stateDir, projectPath); },
                std::move(done));
        };
    }
}

QString UndeliveredMessages::undeliveredFile(const QString& stateDir, const QString& projectPath)
{
    // With state folder "/s" and instance name "n" this gives
    // "/s/undelivered/n/undelivered.jsonl".
    return stateDir + QStringLiteral("/undelivered/") + InstanceNames::instanceName(projectPath)
        + QStringLiteral("/undelivered.jsonl");
}

QSet<QUuid> UndeliveredMessages::readIDs(const QString& stateDir, const QString& projectPath)
{
    const enginefiles::MessageLines lines = enginefiles::readMessageLines(undeliveredFile(stateDir, projectPath));
    return QSet<QUuid>(lines.ids.begin(), lines.ids.end());
}

void UndeliveredMessages::check(const Chat& chat)
{
    // The session's project path picks the file to read, so a chat without a session is left
    // alone.
    if (!chat.session || m_checking.contains(chat.id))
        return;
    m_checking.insert(chat.id);
    QPointer<UndeliveredMessages> self(this);
    // The ids are copied because the chat reference need not be valid any more when the answer
    // comes.
    const QUuid chatID = chat.id;
    const QUuid productID = chat.productID;
    m_read(chat.session->projectPath, this, [self, chatID, productID](QSet<QUuid> held) {
        if (!self)
            return;
        // Only the answer frees the chat for its next check, so a reader has to call back even
        // when it found no ids.
        self->m_checking.remove(chatID);
        ConversationStore& store = self->m_model.conversations();
        // The clock is read when the answer comes, so time spent reading counts towards a
        // message's age.
        const ConversationStore::Entries lost =
            store.failStaleQueued(chatID, held, self->m_model.now(), kMinimumAgeSeconds);
        for (const ConversationEntry& entry : lost)
            store.postEventToChat(ConversationStore::undeliveredNotice(entry.text), productID, chatID,
                                  ConversationEntry::Tone::Problem);
    });
}

QList<ConversationEntry> UndeliveredMessages::visibleEntries(const ConversationStore& store, const QUuid& chatID)
{
    QList<ConversationEntry> visible;
    for (const ConversationEntry& entry : store.entriesInChat(chatID)) {
        if (isVisible(entry))
            visible.append(entry);
    }
    return visible;
}

bool UndeliveredMessages::isVisible(const ConversationEntry& entry)
{
    using Kind = ConversationEntry::Kind;
    // Comes before the kind, so a hidden login prompt stays out although answers are otherwise
    // shown. An unset flag counts as not hidden.
    if (entry.hiddenNotice == true)
        return false;
    switch (entry.kind) {
    case Kind::User:
    case Kind::Foreman:
    case Kind::Codex:
    case Kind::Question:
        return true;
    case Kind::Event:
        // An event must be flagged to appear; unset and false both keep it out. The late-arrival
        // note sets the flag for this reason.
        return entry.shown == true;
    case Kind::Report:
        // A finished task's card: without it the task's result and its buttons would show
        // nowhere in its chat.
        return entry.taskID.has_value();
    case Kind::Task:
    case Kind::Decision:
        return false;
    }
    // Reached only by a value outside the listed kinds. With no default in the switch, a compiler
    // can warn here when a kind is added.
    return false;
}

// Gives the message the block holds, not the block: an empty result can also mean a block that
// names no message.
std::optional<QUuid> UndeliveredMessages::signInBlock(const QUuid& chatID) const
{
    const std::optional<SignInBlock> block = m_holds.signInBlocked(chatID);
    if (!block)
        return std::nullopt;
    return block->askedEntryID;
}

} // namespace orvane
