#pragma once

#include "chat/sync/DeliveryCheck.h"
#include "chat/sync/DispatchReports.h"
#include "chat/sync/SignInWatch.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class ChatTranscriptFeed;

class ChatModel;
class ChatHolds;
class ChatState;
struct Chat;
struct ChatSessionBinding;
struct SupervisorInstance;

// What the per-refresh pass asks of chat sending, run care, the lost-message check and the
// engine. Main thread.
class ChatSyncNeighbours {
public:
    virtual ~ChatSyncNeighbours() = default;

    // A chat notice of chat sending.
    virtual void postNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& key, int mode,
                            const std::optional<QUuid>& entryID) = 0;
    // The notice that the answer to a delivered message was cut off, offering to send the
    // message again; by default a plain notice about it.
    virtual void postAnswerCut(const QUuid& chatID, const QString& text, const QString& key, const QUuid& entryID)
    {
        postNotice(chatID, text, key, 2, entryID);
    }
    // Run care's re-attachment of a chat report whose file is gone.
    virtual void healChatReport(const QUuid& chatID) { (void)chatID; }
    // The lost-message check of a chat whose instance is gone while it holds queued messages.
    virtual void checkLostMessages(const Chat& chat) { (void)chat; }
    // The page the engine wrote for a report key in the folder's run; `done` on the main
    // thread.
    virtual void reportArtifactPath(const QString& key, const QString& projectPath, QObject* context,
                                    std::function<void(std::optional<QString>)> done) = 0;
    // The snapshot instance bound to a binding, and the instance of a chat still starting
    // that waits on a screen question.
    [[nodiscard]] virtual std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding& binding) = 0;
    [[nodiscard]] virtual std::optional<SupervisorInstance> startingChatInstance(const QUuid& chatID) = 0;
    // The live transcript feed the run follows for the chat; none when it follows none.
    [[nodiscard]] virtual std::shared_ptr<ChatTranscriptFeed> chatFeed(const QUuid& chatID) const
    {
        (void)chatID;
        return nullptr;
    }
};

// The neighbours as far as the model answers them: the engine client's report look-up, the
// chat phase's instances and the healing of missing report pages; notices go nowhere.
class ModelChatSyncNeighbours : public ChatSyncNeighbours {
public:
    explicit ModelChatSyncNeighbours(ChatModel& model)
        : m_model(model)
    {
    }
    void postNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& key, int mode,
                    const std::optional<QUuid>& entryID) override;
    void reportArtifactPath(const QString& key, const QString& projectPath, QObject* context,
                            std::function<void(std::optional<QString>)> done) override;
    // The search runs off the main thread; the binding changes when a page was found.
    void healChatReport(const QUuid& chatID) override;
    [[nodiscard]] std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding& binding) override;
    [[nodiscard]] std::optional<SupervisorInstance> startingChatInstance(const QUuid& chatID) override;

private:
    ChatModel& m_model;
};

// What every refresh brings into the chats bound to an engine session, after the refresh has
// brought the transcript followers in line with the snapshot: each binding follows its
// instance's run, session and outcome; delivery marks are confirmed against the engine's
// lists; Codex reviews, the worker's pending question and the reports of finished dispatches
// appear; a login prompt instead of an answer holds the message; chats whose instance is gone
// have their queued messages checked. Chats still starting show their instance's screen
// question. Main thread.
class ChatSync final : public QObject {
    Q_OBJECT

public:
    // A chat whose report file is gone is handed to run care at most once in this time.
    static constexpr qint64 kHealSeconds = 60;

    ChatSync(ChatModel& model, ChatHolds& holds, ChatState& state, std::unique_ptr<ChatSyncNeighbours> neighbours,
             QObject* parent = nullptr);
    ~ChatSync() override;

    // The pass over every chat of the store (archived ones too) that has a session binding.
    void sync();

    // The binding as the instance now describes it: run, branch, session (kept when the
    // instance has none) and the time the outcome came.
    [[nodiscard]] static ChatSessionBinding refreshedBinding(const ChatSessionBinding& binding,
                                                             const SupervisorInstance& instance, const QDateTime& now);

private:
    void syncChat(const Chat& chat, const QDateTime& now);
    void healReports(const Chat& chat, const QDateTime& now);
    // What tells that the chat's messages reached Claude Code, besides the engine's lists.
    [[nodiscard]] DeliveryCheck::Evidence evidence(const Chat& chat, const SupervisorInstance& instance) const;
    void settleSendingChat(const Chat& chat);
    // A session seen live whose Claude Code has gone on its own: when its newest message had
    // been taken and has no finished answer, the answer was cut; that message is offered to
    // be sent again, which resumes the conversation in a new session. A "!" command has no
    // answer to cut. False while it cannot tell yet: the session's transcript is not read to
    // its end.
    [[nodiscard]] bool settleEndedSession(const Chat& chat, const SupervisorInstance& instance);
    // What reads the ended session's transcript into the chat: the run's follower, else one of
    // the sync's own, started here (the run stops following a session once it is no longer
    // up, maybe before its last lines were read). None when there is no transcript.
    [[nodiscard]] std::shared_ptr<ChatTranscriptFeed> transcriptReader(const Chat& chat,
                                                                       const SupervisorInstance& instance);
    void stopCatchUp(const QUuid& chatID);
    // Notes the chat's queued messages that are still on their way: in the chat's delivery,
    // or listed in the engine's queue. Typing comes after either.
    void noteOnItsWay(const Chat& chat, const std::optional<SupervisorInstance>& instance, const QDateTime& now);
    void syncStartingChats();

    ChatModel& m_model;
    ChatState& m_state;

    std::unique_ptr<ChatSyncNeighbours> m_neighbours;
    SignInWatch m_signIn;
    std::unique_ptr<DispatchReports> m_dispatches;
    QHash<QUuid, QDateTime> m_healedAt;
    // Chats whose session was seen live since its last end.
    QSet<QUuid> m_watched;
    // The sync's own followers of ended sessions' transcripts, until the cut is settled.
    QHash<QUuid, std::shared_ptr<ChatTranscriptFeed>> m_catchUp;
    // When each queued message was last seen on its way.
    QHash<QUuid, QDateTime> m_onItsWay;
};

} // namespace orvane
