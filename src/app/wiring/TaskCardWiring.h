#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace orvane {
class AppModel;
class ChatArea;
class ConversationContext;
class ConversationOperations;
class EntryOperations;
class KeptTaskInstances;
class TaskCardServices;
struct BacklogTask;
struct ConversationEntry;
struct WorkItem;
} // namespace orvane

namespace orvane::app {

class ShellState;
class WorkWiring;

// The task and work item cards over the running application: a task entry of a conversation
// shows its work item's card (or its task's), and the test drive draws the same cards. The one
// running instance is reachable while it lives. Main thread only.
class TaskCardWiring final : public QObject {
    Q_OBJECT
public:
    TaskCardWiring(AppModel& model, WorkWiring& work, QPointer<ShellState> shell, QPointer<ChatArea> chats,
                   QObject* parent = nullptr);
    ~TaskCardWiring() override;

    [[nodiscard]] static TaskCardWiring* running();

    // The card of the entry's work item, else of its task; null when neither exists. In a
    // conversation its buttons close through `operations` and its explanation row reads `entries`;
    // without them (a picture) it has neither.
    [[nodiscard]] QWidget* makeEntryCard(const ConversationEntry& entry, ConversationContext* context,
                                         ConversationOperations* operations, EntryOperations* entries, QWidget* parent);
    [[nodiscard]] QWidget* makeTaskCard(const BacklogTask& task, QWidget* parent);
    [[nodiscard]] QWidget* makeWorkItemCard(const WorkItem& item, QWidget* parent);

private:
    class Services;
    class Host;
    class ChangedFolders;

    AppModel& m_model;
    std::shared_ptr<ChangedFolders> m_changedFolders;
    std::shared_ptr<KeptTaskInstances> m_instances;
    QPointer<WorkWiring> m_work;
    QPointer<ShellState> m_shell;
    QPointer<ChatArea> m_chats;
};

} // namespace orvane::app
