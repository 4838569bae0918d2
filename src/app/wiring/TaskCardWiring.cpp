/*
 * Builds the cards of tasks and work items and gives each a view of the running application. Each
 * make method creates a Host widget that owns a Services object, and the card inside the host
 * reads and acts through that object. Reads go to the model at each call; a pressed button goes
 * out to the chats, the shell, the work wiring or the stores, and the watch methods tie the card's
 * refresh to the signals of the model and its stores. The cards of one wiring share two caches:
 * the task instance index and the folders of the last backlog change.
 */
#include "app/wiring/TaskCardWiring.h"

#include "app/ShellState.h"
#include "app/wiring/TaskWiring.h"
#include "app/wiring/WorkWiring.h"
#include "chat/ChatArea.h"
#include "chat/find/ConversationContext.h"
#include "chat/notes/ForemanNotes.h"
#include "chat/notes/TaskActionPort.h"
#include "chat/outcome/ConversationOperations.h"
#include "chat/views/conversation/CloseWorkButton.h"
#include "chat/views/entries/EntryOperations.h"
#include "chat/views/entries/ExplainRow.h"
#include "core/AppModel.h"
#include "core/ComposerIntent.h"
#include "core/EngineInstanceViews.h"
#include "core/TaskInstanceIndex.h"
#include "core/TaskReports.h"
#include "dispatch/cards/CardNeighbours.h"
#include "dispatch/presentation/TaskPresentation.h"
#include "dispatch/review/ReviewPackageLoader.h"
#include "dispatch/review/ReviewRecords.h"
#include "dispatch/views/cards/CardServices.h"
#include "dispatch/views/cards/TaskCard.h"
#include "dispatch/views/cards/WorkItemCard.h"
#include "engine/process/Background.h"
#include "model/chat/ConversationEntry.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/TimeWords.h"
#include "persistence/WorkItemStore.h"
#include "products/ProductLookups.h"
#include "products/reports/WorkItemChanges.h"

#include <QLocale>
#include <QTimeZone>
#include <QVBoxLayout>

#include <memory>

namespace orvane::app {

namespace {

// The static is made on first use. Being a QPointer, it empties itself when the instance dies, so
// running() answers null and not a dangling pointer.
QPointer<TaskCardWiring>& runningCards()
{
    static QPointer<TaskCardWiring> cards;
    return cards;
}

// The foreman's question of which stream is meant, posted where the entries post it, and the
// composer set to ask for the changes.
class ChangeNeighbours final : public WorkItemChangeNeighbours {
public:
    ChangeNeighbours(AppModel& model, QPointer<ChatArea> chats)
        : m_model(model)
        , m_chats(std::move(chats))
    {
    }
    void postForemanMessage(const QString& text, const QUuid& productID) override
    {
        // With the chat area gone there is nowhere to post, and the question is dropped.
        if (m_chats)
            m_chats->foremanNotes().postForemanMessage(text, productID);
    }
    void askForChanges(const QUuid& taskID) override
    {
        // The intent is set before the focus is asked for, so that whoever answers the focus
        // request finds it in place. The fresh id makes each request differ from the last, even
        // when the same task is asked about twice.
        m_model.setComposerIntent(ComposerIntent::forTask(ComposerIntent::Kind::Changes, taskID));
        m_model.setComposerFocusRequest(QUuid::createUuid());
    }

private:
    AppModel& m_model;
    QPointer<ChatArea> m_chats;
};

} // namespace

// The folders the tasks a backlog change added or changed are at work in, worked out once for
// every card that asks: each change is told to every card of the open chats.
class TaskCardWiring::ChangedFolders final {
public:
    // Maps each folder to the earliest dispatch among the named tasks at work in it. The map is
    // kept for one backlog revision: with twenty cards asking about one change, the first does the
    // pass over the tasks and the other nineteen get the kept map. The revision is the whole key
    // and the changes are not compared, so callers within one revision must pass the same change.
    QHash<QString, QDateTime> of(const AppModel& model, const TaskChanges& changes)
    {
        const quint64 revision = model.backlog().revision();
        // The kept revision starts empty, so the first call never matches, whatever number the
        // backlog is at.
        if (m_revision == revision)
            return m_folders;
        m_revision = revision;
        m_folders.clear();
        // A set counts a task once when it is listed both as added and as changed, and spares the
        // loop below a scan of both lists for every task.
        QSet<QUuid> named(changes.added.begin(), changes.added.end());
        named.unite(QSet<QUuid>(changes.changed.begin(), changes.changed.end()));
        const EngineInstanceViews views(model.snapshot(), model.backlog().tasks());
        for (const BacklogTask& task : model.backlog().tasks()) {
            if (!named.contains(task.id))
                continue;
            const std::optional<QString> folder = views.folderAtWork(task);
            if (!folder)
                continue;
            const auto known = m_folders.constFind(*folder);
            // Of two tasks in one folder the earlier dispatch is kept: with 10:05 in the map,
            // 10:00 replaces it and 10:10 leaves it as it is.
            if (known == m_folders.constEnd() || *task.dispatchedAt < *known)
                m_folders.insert(*folder, *task.dispatchedAt);
        }
        return m_folders;
    }

private:
    std::optional<quint64> m_revision;
    QHash<QString, QDateTime> m_folders;
};

// One card's view of the application. It reads the model as it stands at each call; the
// conversation's parts it is given outlive the card.
class TaskCardWiring::Services final : public TaskCardServices, public CardNeighbours, public CardLoadNeighbours {
public:
    // The context, the operations and the entries may be null, for a card drawn outside a
    // conversation; the methods that use them check first. The locale and time zone of the day
    // labels are read here once, so a card made before either changes keeps the old ones.
    Services(AppModel& model, std::shared_ptr<ChangedFolders> changedFolders,
             std::shared_ptr<KeptTaskInstances> instances, QPointer<WorkWiring> work, QPointer<ShellState> shell,
             QPointer<ChatArea> chats, QPointer<ConversationContext> context, ConversationOperations* operations,
             EntryOperations* entries)
        : m_model(model)
        , m_changedFolders(std::move(changedFolders))
        , m_instances(std::move(instances))
        , m_work(std::move(work))
        , m_shell(std::move(shell))
        , m_chats(std::move(chats))
        , m_context(std::move(context))
        , m_operations(operations)
        , m_entries(entries)
        , m_words(QLocale(), QTimeZone::systemTimeZone())
    {
    }

    // --- reads
    QDateTime now() const override { return m_model.now(); }
    std::optional<BacklogTask> task(const QUuid& id) const override { return m_model.backlog().task(id); }
    const SupervisorInstance* taskInstance(const BacklogTask& task) const override
    {
        // Points into the model's snapshot: valid until the next refresh.
        return instances().taskInstance(task);
    }
    std::optional<FolderHold> folderHold(const BacklogTask& task) const override
    {
        auto hold = instances().folderHold(task);
        if (!hold)
            return std::nullopt;
        return FolderHold{std::move(hold->folder), std::move(hold->holders)};
    }
    QHash<QString, QDateTime> foldersAtWork(const TaskChanges& changes) const override
    {
        return m_changedFolders->of(m_model, changes);
    }
    bool taskNeedsYou(const BacklogTask& task) const override
    {
        // As the products tell it, with the instance from the kept index.
        return ProductLookupNeighbours().taskWithInstanceNeedsYou(m_model, task, taskInstance(task));
    }
    const WorkerActivityLine* workerActivity(const QString& projectPath) const override
    {
        // The pointer leads into the model's own table, and is null for a project without a line.
        // Read it at once and do not keep it: a later change of the table can leave it dangling.
        const auto it = m_model.workerActivity().constFind(projectPath);
        return it == m_model.workerActivity().constEnd() ? nullptr : &*it;
    }
    QString dayLabel(const QDateTime& moment) const override { return m_words.dayLabel(moment); }

    // --- loads
    void loadTaskReportManifest(const BacklogTask& task, QObject* context,
                                std::function<void(std::optional<ReportManifest>)> done) override
    {
        // The manifest is a file the engine writes: read off the GUI thread.
        runInBackground(nullptr, context, m_model.taskReports().manifestReader(task), std::move(done));
    }
    std::optional<Evidence> verifiedEvidence(const QUuid& taskID) const override
    {
        // Without the work wiring there are no records to ask, and the answer is the same as for a
        // task with no verified evidence.
        return m_work ? m_work->records().verifiedEvidence(taskID) : std::nullopt;
    }
    void loadReviewPackage(const BacklogTask& task, QObject* context,
                           std::function<void(std::optional<ReviewPackage>)> done) override
    {
        // The loader is a temporary and is gone when this call returns; the package arrives
        // through the callback, not as a result.
        ReviewPackageLoader(m_model).load(task, context, std::move(done));
    }

    // --- TaskCardServices
    const CardNeighbours& facts() const override { return *this; }
    CardLoadNeighbours& loads() override { return *this; }
    std::optional<WorkItem> workItem(const QUuid& id) const override { return m_model.workItems().item(id); }
    std::optional<QString> statusLine(const BacklogTask& task) const override
    {
        return m_work ? m_work->tasks().presentation().statusLine(task) : std::nullopt;
    }
    std::vector<ResultAction> taskActions(const BacklogTask& task) const override
    {
        // Without the work wiring the list is empty, as for a task that offers nothing.
        return m_work ? m_work->tasks().presentation().taskActions(task) : std::vector<ResultAction>{};
    }
    void perform(const BacklogTask& task, const QString& actionID) override
    {
        // A press travels as the action's id, not as the action the card was drawn with. The port
        // that the task wiring gives the chats looks the id up again in the task's current list,
        // so a button drawn earlier cannot run an action withdrawn since. The press is dropped
        // when the chats are gone or have no port.
        if (TaskActionPort* port = m_chats ? m_chats->taskActions() : nullptr)
            port->performTaskAction(task, actionID);
    }
    // A card without a conversation context counts as not read-only.
    bool readOnly() const override { return m_context && m_context->chatReadOnly(); }
    void showTaskDetail(const QUuid& taskID) override
    {
        if (m_shell)
            m_shell->setTaskDetailID(taskID);
    }
    void showVariantGallery(const QUuid& itemID) override
    {
        if (m_shell)
            m_shell->setVariantGalleryItemID(itemID);
    }
    void setPriority(WorkPriority priority, const QUuid& itemID) override
    {
        m_model.workItems().setPriority(itemID, priority);
    }
    // Storing an empty due date is what removes the deadline.
    void clearDeadline(const QUuid& itemID) override { m_model.workItems().setDueBy(itemID, std::nullopt); }
    void requestChanges(const WorkItem& item, const std::optional<QUuid>& taskID) override
    {
        // Both the neighbours and the WorkItemChanges object live on the stack for this call
        // alone, so the request has to be finished with them when requestWorkItemChanges returns.
        ChangeNeighbours neighbours(m_model, m_chats);
        WorkItemChanges(m_model.backlog(), neighbours).requestWorkItemChanges(item, taskID);
    }
    void openReport(const WorkItem& item) override
    {
        if (m_work)
            m_work->openWorkItemReport(item);
    }
    QWidget* makeCloseButton(const BacklogTask& task, bool running, QWidget* parent) override
    {
        // No operations means a card outside a conversation: the caller gets null and has to do
        // without the button.
        if (!m_operations)
            return nullptr;
        return new CloseWorkButton(*m_operations, m_context, CloseWork::Target(task),
                                   running ? CloseWork::Running::Yes : CloseWork::Running::No, parent);
    }
    QWidget* makeCloseButton(const WorkItem& item, bool running, QWidget* parent) override
    {
        if (!m_operations)
            return nullptr;
        return new CloseWorkButton(*m_operations, m_context, CloseWork::Target(item),
                                   running ? CloseWork::Running::Yes : CloseWork::Running::No, parent);
    }
    void setCloseRunning(QWidget* button, bool running) override
    {
        // The cast gives null for a null pointer as well as for another kind of widget, so what
        // makeCloseButton returned can be passed here even when it made no button.
        if (auto* close = qobject_cast<CloseWorkButton*>(button))
            close->setRunning(running ? CloseWork::Running::Yes : CloseWork::Running::No);
    }
    QWidget* makeExplainRow(const BacklogTask& task, const std::optional<ReportManifest>& manifest, QWidget* parent) override
    {
        // The row reads through the entries, so a card without them gets null in place of a row.
        if (!m_entries)
            return nullptr;
        auto* row = new ExplainRow(EntryEnvironment{m_entries, m_context}, ExplainRow::Divider::None, parent);
        // The manifest may be nullopt here; updateExplainRow sets the target again on the same row
        // when the task or its manifest changes.
        row->setTarget(ExplainRow::TaskTarget{task, manifest});
        return row;
    }
    void updateExplainRow(QWidget* row, const BacklogTask& task, const std::optional<ReportManifest>& manifest) override
    {
        if (auto* explain = qobject_cast<ExplainRow*>(row))
            explain->setTarget(ExplainRow::TaskTarget{task, manifest});
    }
    void watch(QObject* receiver, std::function<void()> changed) override
    {
        // The wrapper takes no arguments, so one callable fits all the signals below, whatever
        // they carry, and each connection keeps its own copy. With the receiver as context object,
        // Qt drops the connections when the receiver is destroyed.
        auto call = [changed = std::move(changed)] { changed(); };
        QObject::connect(&m_model, &AppModel::snapshotChanged, receiver, call);
        QObject::connect(&m_model, &AppModel::workerActivityChanged, receiver, call);
        QObject::connect(&m_model, &AppModel::chatRunChanged, receiver, call);
        // A posted trail or question changes the task's actions and whether it waits on the user.
        QObject::connect(&m_model.conversations(), &ConversationStore::entriesChanged, receiver, call);
        if (m_context)
            QObject::connect(m_context.data(), &ConversationContext::chatReadOnlyChanged, receiver, call);
    }
    void watchTasks(QObject* receiver, std::function<void(const TaskChanges&)> changed) override
    {
        // Unlike watch, this passes the change itself on, so a card can see whether its task is
        // named and can hand the same change to foldersAtWork.
        QObject::connect(&m_model.backlog(), &BacklogStore::tasksChanged, receiver, std::move(changed));
    }
    void watchItems(QObject* receiver, std::function<void(const ItemChanges&)> changed) override
    {
        QObject::connect(&m_model.workItems(), &WorkItemStore::itemsChanged, receiver, std::move(changed));
    }

private:
    [[nodiscard]] const TaskInstanceIndex& instances() const
    {
        // The index is asked for with the snapshot, tasks and backlog revision as they stand now,
        // and is shared by the cards so that each need not keep one of its own. The wiring makes
        // it forget its answers whenever the snapshot changes.
        return m_instances->of(m_model.snapshot(), m_model.backlog().tasks(), m_model.backlog().revision());
    }

    AppModel& m_model;
    std::shared_ptr<ChangedFolders> m_changedFolders;
    std::shared_ptr<KeptTaskInstances> m_instances;
    QPointer<WorkWiring> m_work;
    QPointer<ShellState> m_shell;
    QPointer<ChatArea> m_chats;
    QPointer<ConversationContext> m_context;
    ConversationOperations* m_operations;
    EntryOperations* m_entries;
    TimeWords m_words;
};

// Holds a card's services for as long as the card: the card goes first.
class TaskCardWiring::Host final : public QWidget {
public:
    Host(std::unique_ptr<Services> services, QWidget* parent)
        : QWidget(parent)
        , m_services(std::move(services))
    {
        setObjectName(QStringLiteral("taskEntryCard"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // The card is deleted here, while the services still exist. Left to QWidget it would go with
    // the other children in the base class destructor, which runs after the members are destroyed,
    // and the card would spend its last moments with a dangling reference to its services.
    ~Host() override { delete m_card; }
    [[nodiscard]] Services& services() const { return *m_services; }
    // Call this once per host. Only the last card given is deleted ahead of the services; an
    // earlier one would stay a child of the host and outlive them.
    void hold(QWidget* card)
    {
        m_card = card;
        layout()->addWidget(card);
    }

private:
    std::unique_ptr<Services> m_services;
    QWidget* m_card = nullptr;
};

// The snapshot connection is made here, before this object can make a card. Qt calls directly
// connected slots in the order they were connected, so the kept index is emptied before a card's
// own refresh, connected later through watch, reads from it again. The slot holds the shared index
// and not this object.
TaskCardWiring::TaskCardWiring(AppModel& model, WorkWiring& work, QPointer<ShellState> shell, QPointer<ChatArea> chats,
                               QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_changedFolders(std::make_shared<ChangedFolders>())
    , m_instances(std::make_shared<KeptTaskInstances>())
    , m_work(&work)
    , m_shell(std::move(shell))
    , m_chats(std::move(chats))
{
    // A newer instance takes the place of an earlier one as the running one.
    runningCards() = this;
    // The kept answers point into the snapshot being replaced.
    connect(&model, &AppModel::snapshotChanged, this, [instances = m_instances] { instances->forget(); });
}

TaskCardWiring::~TaskCardWiring()
{
    // Cleared only when it still names this object: if a second wiring was made before the first
    // one goes, the first must not unregister it.
    if (runningCards() == this)
        runningCards() = nullptr;
}

TaskCardWiring* TaskCardWiring::running()
{
    return runningCards();
}

QWidget* TaskCardWiring::makeEntryCard(const ConversationEntry& entry, ConversationContext* context,
                                       ConversationOperations* operations, EntryOperations* entries, QWidget* parent)
{
    if (!entry.taskID)
        return nullptr;
    const QUuid id = *entry.taskID;
    // The entry's task id may name a work item or a task. The item is looked up first and the task
    // only when there is no item, so at most one of the two is set below, and an id found in both
    // stores gives the work item's card.
    const std::optional<WorkItem> item = m_model.workItems().item(id);
    const std::optional<BacklogTask> task = item ? std::nullopt : m_model.backlog().task(id);
    if (!item && !task)
        return nullptr;
    // The two caches are handed over as shared pointers, so they last as long as the last card
    // that uses them, even past this object. The work wiring, shell and chats are passed as weak
    // pointers and may go earlier.
    auto* host = new Host(std::make_unique<Services>(m_model, m_changedFolders, m_instances, m_work, m_shell, m_chats,
                                                     context, operations, entries),
                          parent);
    if (item)
        host->hold(new WorkItemCard(*item, host->services(), host));
    else
        host->hold(new TaskCard(*task, host->services(), host));
    return host;
}

// The three nulls are the context, the operations and the entries: this card gets no close button
// and no explanation row, and it is not read-only. Its other actions still reach the live model,
// so changing a priority through such a card is a real change.
QWidget* TaskCardWiring::makeTaskCard(const BacklogTask& task, QWidget* parent)
{
    auto* host = new Host(std::make_unique<Services>(m_model, m_changedFolders, m_instances, m_work, m_shell, m_chats,
                                                     nullptr, nullptr, nullptr),
                          parent);
    host->hold(new TaskCard(task, host->services(), host));
    return host;
}

// Takes the item as given, without looking it up in the store, and leaves out the same
// conversation parts as makeTaskCard.
QWidget* TaskCardWiring::makeWorkItemCard(const WorkItem& item, QWidget* parent)
{
    auto* host = new Host(std::make_unique<Services>(m_model, m_changedFolders, m_instances, m_work, m_shell, m_chats,
                                                     nullptr, nullptr, nullptr),
                          parent);
    host->hold(new WorkItemCard(item, host->services(), host));
    return host;
}

} // namespace orvane::app
