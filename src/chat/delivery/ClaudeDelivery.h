#pragma once

#include "chat/delivery/DeliveryServices.h"
#include "chat/delivery/RelayOutcome.h"
#include "chat/sending/ChatTurn.h"
#include "chat/sessions/ChatContextFiles.h"
#include "chat/sessions/EngineStopOutcome.h"
#include "model/chat/Chat.h"
#include "model/chat/ChatSessionBinding.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "model/snapshot/EngineInstance.h"

#include <QObject>
#include <QString>

#include <map>
#include <optional>

namespace orvane {

// Carries one Claude turn of a chat into the chat's engine session: checks the folder and
// its work copy, writes the context files, reconciles the stored binding with the engine's
// instances, releases a quiet run of another chat in the folder (or holds the message when
// that run still works), starts a session when the chat has none, and relays the message
// with the engine's worker-send, whose answer sets the entry's mark. Every refusal marks the
// entry failed with a notice about that entry. The turn ends exactly once, whatever happens.
// One object per turn, deleted when it ends; main thread.
class ClaudeDelivery final : public QObject {
    Q_OBJECT

public:
    ClaudeDelivery(const DeliveryServices& services, ClaudeTurn turn, ChatTurnDone done, QObject* parent = nullptr);
    ~ClaudeDelivery() override;

    void run();

private:
    void withProject(const Project& project);
    void withCommits(bool hasCommits);
    void reconcile();
    void otherRun(const Chat& other, const SupervisorInstance& instance);
    void release(const Chat& other, const SupervisorInstance& instance);
    void startOrRelay();
    void prepareRelay(const ChatSessionBinding& binding);
    void relayed(const RelayResult& result);
    void afterTaken(RelayOutcome::Follow follow);
    void refreshThenEnd();

    void fail(const QString& text, const std::optional<QString>& key, int mode);
    void end();

    [[nodiscard]] std::optional<Chat> storedChat() const;

    DeliveryServices m_services;
    ClaudeTurn m_turn;
    ChatTurnDone m_done;
    Chat m_chat;
    Product m_product;
    Project m_project;
    bool m_plainFolder = false;
    std::map<QString, QString> m_runEnvironment;
    ChatContextFiles::Written m_files;
    std::optional<ChatSessionBinding> m_binding;
};

} // namespace orvane
