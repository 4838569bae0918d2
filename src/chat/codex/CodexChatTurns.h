#pragma once

#include "agents/codex/CodexChatRunner.h"
#include "chat/sending/ChatTurn.h"
#include "model/chat/Chat.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "model/run/RunChoices.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace orvane {

class ChatModel;
class ChatState;
class ChatFolders;
class ChatRunLookup;
class ChatContextFiles;
class ChatSending;
class ReplaceableRunners;

// Codex answering a chat directly, without the engine: one `codex exec` turn in the chat's
// folder through the Codex runner handed in, with the chat's context block (sent when the
// thread is new or the block changed), its answer streamed into the chat, the thread kept
// for the next turn, and a quota refusal handed to Claude or held with its note.
//
// A turn comes from the chat's turn queue, so the turns of one chat run one at a time; the
// queue holds the chat's sending mark, and Claude taking over a refused turn goes first in
// that queue, so the chat stays marked as sending until Claude's answer is delivered.
// Main thread only; destroyed before the model. A turn still running when this object goes
// is no longer followed, and ends its place in the queue.
class CodexChatTurns final : public QObject {
    Q_OBJECT

public:
    // `runners` runs the turns and finds the automation script, and outlives this object.
    // `folders` settles and releases the folder-move handoff a turn carried; may be null.
    // `sending` posts the turns' notices and takes a refused turn for Claude; without it (once
    // gone) a notice is the chat's error and a refused turn is held.
    CodexChatTurns(ChatModel& model, ChatState& state, const ReplaceableRunners& runners, QPointer<ChatFolders> folders,
                   ChatSending& sending, QObject* parent = nullptr);
    ~CodexChatTurns() override;

    // Runs one queued turn; `done` is called once the turn has closed.
    void runCodexTurn(CodexTurn turn, ChatTurnDone done);

    // The chat's folder: its binding's when the product still lists that folder, else the
    // product's main folder, for which a binding naming another folder is replaced by a fresh
    // one (no session, thread or digest).
    std::optional<Project> resolveChatFolder(const Product& product, const QUuid& chatID);

    // The context block of the chat for `folder`.
    [[nodiscard]] QString codexChatContext(const Product& product, const Project& folder, const Chat& chat,
                                           const std::optional<QString>& automationCommand) const;

private:
    struct Turn;
    void perform(std::shared_ptr<Turn> turn);
    void finished(std::shared_ptr<Turn> turn, const CodexChatRunner::Outcome& outcome);
    void closeTurn(const std::shared_ptr<Turn>& turn);
    void postNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& key, int mode,
                    const std::optional<QUuid>& entryID);

    ChatModel& m_model;
    ChatState& m_state;
    const ReplaceableRunners& m_runners;
    QPointer<ChatFolders> m_folders;
    QPointer<ChatSending> m_sending;
    std::unique_ptr<ChatRunLookup> m_runs;
    std::unique_ptr<ChatContextFiles> m_contextFiles;
};

} // namespace orvane
