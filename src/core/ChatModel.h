#pragma once

#include "base/Clock.h"
#include "agents/codex/CodexModelCatalog.h"
#include "core/AppModelChatRuns.h"
#include "core/AppModelRecords.h"
#include "core/ComposerIntent.h"
#include "core/ModelViewPointer.h"
#include "core/Route.h"
#include "core/ToastMessage.h"
#include "model/pipeline/PipelineRegistry.h"
#include "model/pipeline/PipelineSummary.h"
#include "model/product/AppSettings.h"
#include "model/product/ClaudeModelCatalog.h"
#include "model/run/RunGraph.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "model/snapshot/WorkerActivityLine.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class AppModel;
class AutomationDoor;
class AutomationStore;
class ClientCore;
class EngineCommands;
class BacklogStore;
class CodexChatRunner;
class ConversationStore;
class EventLog;
class ExplanationStore;
class Navigation;
class ProductsStore;
class ProjectsStore;
class RunChoiceSettings;
class SupervisorClient;
class TaskReports;
class WorkItemStore;

// What the chat and products areas read and change of the shared model, and nothing more: the
// stores their records live in, the engine's last snapshot, the settings, the chat sending
// bookkeeping and the interface requests they answer. These areas are handed this, never the
// model itself, so they cannot reach the state of areas they do not meet. Main thread only.
//
// The model implements it: every member behaves as the model's own of the same name.
class ChatModel {
public:
    virtual ~ChatModel() = default;

    // The model as an object: its thread, and a guard that empties when it goes.
    [[nodiscard]] virtual QObject& modelObject() const = 0;

    [[nodiscard]] virtual QDateTime now() const = 0;
    [[nodiscard]] virtual const Clock& clock() const = 0;

    // Stores and services, held for the life of the model.
    [[nodiscard]] virtual AutomationDoor& automationDoor() const = 0;
    [[nodiscard]] virtual ProductsStore& products() const = 0;
    [[nodiscard]] virtual ConversationStore& conversations() const = 0;
    [[nodiscard]] virtual ExplanationStore& explanations() const = 0;
    [[nodiscard]] virtual WorkItemStore& workItems() const = 0;
    [[nodiscard]] virtual ProjectsStore& projects() const = 0;
    [[nodiscard]] virtual BacklogStore& backlog() const = 0;
    [[nodiscard]] virtual EventLog& events() const = 0;
    [[nodiscard]] virtual AutomationStore& automations() const = 0;
    [[nodiscard]] virtual SupervisorClient& client() const = 0;
    // The engine client's core (whether this copy drives the engine, plain runs, paths) and its
    // commands, for the chats that need no more of it.
    [[nodiscard]] virtual ClientCore& engine() const = 0;
    [[nodiscard]] virtual EngineCommands& engineCommands() const = 0;
    [[nodiscard]] virtual Navigation& navigation() const = 0;
    [[nodiscard]] virtual TaskReports& taskReports() const = 0;
    [[nodiscard]] virtual RunChoiceSettings& runChoices() const = 0;

    [[nodiscard]] virtual const AppSettings& settings() const = 0;
    virtual void setSettings(AppSettings value) = 0;
    [[nodiscard]] virtual const Route& route() const = 0;
    virtual void setRoute(Route value) = 0;

    virtual void postToast(ToastMessage toast) = 0;
    virtual void dismissToasts(const QString& key) = 0;

    [[nodiscard]] virtual const SupervisorSnapshot& snapshot() const = 0;
    virtual void editLaunchFailures(const std::function<void(QHash<QUuid, QDateTime>&)>& change) = 0;
    [[nodiscard]] virtual const QHash<QString, WorkerActivityLine>& workerActivity() const = 0;

    virtual void setReportViewer(std::optional<ReportViewer> value) = 0;
    virtual void setWebPreview(std::optional<QUrl> value) = 0;
    virtual void setComposerIntent(ComposerIntent value) = 0;
    virtual void setComposerFocusRequest(QUuid value) = 0;
    virtual void setFindBarOpen(bool value) = 0;

    [[nodiscard]] virtual const QList<PipelineSummary>& pipelineLibrary() const = 0;
    virtual void setPipelineLibrary(QList<PipelineSummary> value) = 0;
    [[nodiscard]] virtual const std::optional<PipelineRegistry>& pipelineRegistry() const = 0;
    [[nodiscard]] virtual QString pipelineIDForChat(const std::optional<QUuid>& chatID = std::nullopt) const = 0;
    virtual void fixChatPipeline(const QUuid& chatID) = 0;
    [[nodiscard]] virtual std::optional<PipelineSummary> pipelineSummary(const QString& pipelineID) const = 0;
    // Reloads the library and, while none is held, the registry; `done` on `context`'s thread.
    virtual void reloadPipelines(QObject* context = nullptr, std::function<void()> done = {}) = 0;

    [[nodiscard]] virtual std::optional<ChatRun> chatRun(const QUuid& chatID) const = 0;
    // The same run as held, without a copy; valid until the chat runs next change.
    [[nodiscard]] virtual const ChatRun* heldChatRun(const QUuid& chatID) const = 0;
    [[nodiscard]] virtual std::shared_ptr<ChatRunFollow> followChatRun(const std::optional<QUuid>& chatID) = 0;

    [[nodiscard]] virtual const QSet<QUuid>& sendingChatIDs() const = 0;
    virtual void editSendingChatIDs(const std::function<void(QSet<QUuid>&)>& change) = 0;
    [[nodiscard]] virtual const QHash<QUuid, QString>& startingChats() const = 0;
    virtual void editStartingChats(const std::function<void(QHash<QUuid, QString>&)>& change) = 0;
    [[nodiscard]] virtual const QHash<QUuid, QString>& chatErrors() const = 0;
    virtual void editChatErrors(const std::function<void(QHash<QUuid, QString>&)>& change) = 0;

    // Running Codex turns (the runner kept while it runs) and engine revivals per instance slug.
    struct RevivalAttempt {
        int tries = 0;
        std::optional<QDateTime> last;
        bool inFlight = false;
        bool refused = false;
        bool operator==(const RevivalAttempt&) const = default;
    };
    [[nodiscard]] virtual const QHash<QUuid, std::shared_ptr<CodexChatRunner>>& codexTurns() const = 0;
    virtual void editCodexTurns(const std::function<void(QHash<QUuid, std::shared_ptr<CodexChatRunner>>&)>& change) = 0;
    [[nodiscard]] virtual const QHash<QString, RevivalAttempt>& revivals() const = 0;
    virtual void setRevivals(QHash<QString, RevivalAttempt> value) = 0;

    [[nodiscard]] virtual const std::optional<QDateTime>& readinessCheckedAt() const = 0;
    virtual void setReadinessCheckedAt(std::optional<QDateTime> value) = 0;
    [[nodiscard]] virtual const CodexModelCatalog& codexModels() const = 0;
    [[nodiscard]] virtual const ClaudeModelCatalog& claudeModels() const = 0;

    // The model's observed properties the chats follow. `then` runs on every change the model
    // announces, for as long as `context` exists, in the order the connections were made.
    enum class Change {
        Settings,
        Route,
        Snapshot,
        SendingChats,
        CodexTurns,
        CodexModels,
        ClaudeModels,
        PipelineLibrary,
        PipelineRegistry,
        ComposerFocusRequest,
        FindOpenRequest,
        FindNextRequest,
        FindPreviousRequest,
        ReadinessCheckedAt,
    };
    virtual QMetaObject::Connection whenChanged(Change change, const QObject* context, std::function<void()> then,
                                                Qt::ConnectionType type = Qt::AutoConnection) = 0;
    // A chat's shown run changed.
    virtual QMetaObject::Connection whenChatRunChanged(const QObject* context, std::function<void(const QUuid&)> then) = 0;

protected:
    ChatModel() = default;
    ChatModel(const ChatModel&) = default;
    ChatModel& operator=(const ChatModel&) = default;
};

// A guarded pointer to the chats' view of the model.
using ChatModelPointer = ModelViewPointer<ChatModel>;

// The chats' view of the model, for the few places that are handed the model itself and pass
// it on (the model's run with its chats); the model's header stays out of theirs.
[[nodiscard]] ChatModel& chatModelOf(AppModel& model);

} // namespace orvane
