#pragma once

#include "core/ModelRun.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace orvane {

class AppModel;
class ChatFolders;
class ChatResend;
class ChatSending;
class ChatSessions;
class ChatSync;
class CodexChatTurns;
class EngineTurnRoutes;
class UndeliveredMessages;

// The chats of a running model, made once and wired to each other: the engine-session
// concerns, the folders, the Codex turns, the sending door with its routes (Claude through
// the engine session, Codex directly), resending, the lost-message check and the per-refresh
// sync, which rides on the run's refresh. A refresh that a delivery or a stop asks for is
// the run's own.
//
// It belongs to the model's run and goes with it, so every delivery still in flight ends its
// turn while the model still exists. Main thread.
class ChatArea final : public QObject {
    Q_OBJECT

public:
    // The model's run with its chats: `options.neighbours` (if any) keep their reactions and
    // gain the chats' per-refresh pass.
    [[nodiscard]] static std::unique_ptr<ModelRun> createRun(AppModel& model, ModelRun::Options options = {});
    // The chats of a run made by createRun; none for any other run.
    [[nodiscard]] static ChatArea* of(const ModelRun& run);

    ~ChatArea() override;

    [[nodiscard]] ChatSessions& sessions() const { return *m_sessions; }
    [[nodiscard]] ChatFolders& folders() const { return *m_folders; }
    [[nodiscard]] CodexChatTurns& codexTurns() const { return *m_codex; }
    [[nodiscard]] ChatSending& sending() const { return *m_sending; }
    [[nodiscard]] EngineTurnRoutes& routes() const { return *m_routes; }
    [[nodiscard]] ChatResend& resend() const { return *m_resend; }
    [[nodiscard]] ChatSync& sync() const { return *m_sync; }

private:
    ChatArea(AppModel& model, ModelRun* run);

    QPointer<ModelRun> m_run;
    std::unique_ptr<ChatSessions> m_sessions;
    std::unique_ptr<ChatFolders> m_folders;
    std::unique_ptr<CodexChatTurns> m_codex;
    // Attached to the model (found there by ChatSending::of), owned here: it goes first.
    ChatSending* m_sending = nullptr;
    EngineTurnRoutes* m_routes = nullptr;
    std::unique_ptr<ChatResend> m_resend;
    std::unique_ptr<UndeliveredMessages> m_undelivered;
    std::unique_ptr<ChatSync> m_sync;
};

} // namespace orvane
