#pragma once

#include "core/AppModelChatRuns.h"
#include "model/pipeline/PipelineRegistry.h"
#include "model/run/RunGraph.h"

#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>

namespace orvane {

class ChatModel;
class ChatRunPort;

// The inspector's hold on the followed chat's run: while it follows a chat and is not
// paused it holds the model's one follow of that chat (ChatModel::followChatRun), which the
// conversation view shares; the run is the model's. Following another chat (or none) lets
// the old one go, and a read of it under way stores nothing unless another view still
// follows it. Paused, it holds nothing; going on reads at once when no other view keeps the
// chat followed. Main thread only.
class ChatRunFollower final : public QObject {
    Q_OBJECT
public:
    static constexpr int kBusyPauseMs = ChatRunFollow::kBusyPauseMs;
    static constexpr int kQuietPauseMs = ChatRunFollow::kQuietPauseMs;

    ChatRunFollower(ChatModel& model, ChatRunPort& port, QObject* parent = nullptr);

    void follow(const std::optional<QUuid>& chatID);
    [[nodiscard]] const std::optional<QUuid>& chatID() const { return m_chat; }
    void setPaused(bool paused);
    [[nodiscard]] bool paused() const { return m_paused; }

    // The followed chat's run as the model holds it; none without a chat.
    [[nodiscard]] std::optional<ChatRun> run() const;
    // Work runs on the followed chat now.
    [[nodiscard]] bool chatWorks() const;
    // The followed chat's message whose answer was cut off, waiting to be sent again.
    [[nodiscard]] std::optional<QUuid> messageToSendAgain() const;
    // Sends it again; nothing when none waits.
    void sendAgain();

    // The model's module registry, reloaded with the library while none is held; none until then.
    void loadRegistryIfNeeded();
    [[nodiscard]] const std::optional<PipelineRegistry>& registry() const;

    // The pause after the last read (tests: it scales by the factor below).
    [[nodiscard]] int nextPause() const { return m_follow ? m_follow->nextPause() : kQuietPauseMs; }
    [[nodiscard]] bool readInFlight() const { return m_follow && m_follow->readInFlight(); }
    // A next read waits for its pause to end.
    [[nodiscard]] bool nextReadDue() const { return m_follow && m_follow->nextReadDue(); }
    // Reads of the followed chats ended while held, and of them those that found a change.
    [[nodiscard]] int readsEnded() const { return m_readsEnded; }
    [[nodiscard]] int folds() const { return m_folds; }
    // Tests only: every pause is multiplied by this (0: the next read follows at once).
    void setPauseScale(double scale);

signals:
    // The followed chat changed, or its run, phase or the registry may have.
    void runChanged();

private:
    void hold();
    void release();

    ChatModel& m_model;
    ChatRunPort& m_port;
    std::optional<QUuid> m_chat;
    bool m_paused = true;
    std::shared_ptr<ChatRunFollow> m_follow;
    QMetaObject::Connection m_readEnded;
    int m_readsEnded = 0;
    int m_folds = 0;
    double m_scale = 1.0;
    bool m_registryAsked = false;
};

} // namespace orvane
