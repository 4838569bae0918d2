#pragma once

#include "model/chat/ChatInspectorProject.h"
#include "model/chat/ChatInspectorSnapshot.h"
#include "model/chat/ChatSessionBinding.h"

#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace orvane {

class ChatModel;
class ClientCore;
class ProjectInspection;
class ProjectsStore;
struct Product;

// Which folders a product chat's agent works in, each with its git state, and the git
// evidence the engine kept for the chat's run: one picture built on demand for the product
// inspector and the phone, never stored.
//
// Main thread only. The folders are inspected one after the other through the engine
// client (git through the process runner, never the main thread), then the evidence is read
// on the client's executor; the result lands on `context`'s thread, or not at all when the
// context is gone first.
class ChatInspector final {
public:
    // The folders through `inspection`, the evidence on `client`'s executor.
    ChatInspector(ChatModel& model, const ClientCore& client, const ProjectInspection& inspection);

    using Done = std::function<void(ChatInspectorSnapshot)>;

    // A product that does not exist gives the empty snapshot at once, without asking the
    // engine client; a chat id that matches no chat counts as no chat.
    void inspectChat(const QUuid& productID, const std::optional<QUuid>& chatID, QObject* context, Done done) const;

    // The folders in display order: the product's resources that stand for a known project,
    // plus the session's own folder when no listed folder is the same (canonically), primary
    // first, then by name as the file browser orders them (numbers by value).
    [[nodiscard]] static std::vector<ChatInspectorProject>
    inspectorProjects(const Product& product, const std::optional<ChatSessionBinding>& binding, const ProjectsStore& projects);
    static void sortForDisplay(std::vector<ChatInspectorProject>& folders);

private:
    ChatModel& m_model;
    const ClientCore& m_client;
    const ProjectInspection& m_inspection;
};

} // namespace orvane
