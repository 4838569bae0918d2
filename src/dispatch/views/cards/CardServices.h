#pragma once

#include "dispatch/presentation/ResultAction.h"
#include "model/work/BacklogTask.h"
#include "model/work/ItemChanges.h"
#include "model/work/ReportManifest.h"
#include "model/work/TaskChanges.h"
#include "model/work/WorkItem.h"
#include "model/work/WorkPriority.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class QObject;
class QWidget;

namespace orvane {

class CardLoadNeighbours;
class CardNeighbours;

// What the task and work item cards ask of the application: its reads, the task words and
// actions, the operations their buttons call, the close control and explanation row of the
// conversation, and a call whenever anything they show may have changed. Main thread only.
class TaskCardServices {
public:
    virtual ~TaskCardServices() = default;

    [[nodiscard]] virtual const CardNeighbours& facts() const = 0;
    [[nodiscard]] virtual CardLoadNeighbours& loads() = 0;
    [[nodiscard]] virtual std::optional<WorkItem> workItem(const QUuid& id) const = 0;

    [[nodiscard]] virtual std::optional<QString> statusLine(const BacklogTask& task) const = 0;
    [[nodiscard]] virtual std::vector<ResultAction> taskActions(const BacklogTask& task) const = 0;
    // Carries out the action of that id as the task offers it now; nothing when it offers none.
    virtual void perform(const BacklogTask& task, const QString& actionID) = 0;

    // The surrounding chat is read-only: the cards' own actions are off.
    [[nodiscard]] virtual bool readOnly() const = 0;

    virtual void showTaskDetail(const QUuid& taskID) = 0;
    virtual void showVariantGallery(const QUuid& itemID) = 0;
    virtual void setPriority(WorkPriority priority, const QUuid& itemID) = 0;
    virtual void clearDeadline(const QUuid& itemID) = 0;
    virtual void requestChanges(const WorkItem& item, const std::optional<QUuid>& taskID) = 0;
    virtual void openReport(const WorkItem& item) = 0;

    // The conversation's close control for a task or for an item; null where there is none.
    // `running` says the worker on it stops when it is closed.
    [[nodiscard]] virtual QWidget* makeCloseButton(const BacklogTask& task, bool running, QWidget* parent)
    {
        (void)task;
        (void)running;
        (void)parent;
        return nullptr;
    }
    [[nodiscard]] virtual QWidget* makeCloseButton(const WorkItem& item, bool running, QWidget* parent)
    {
        (void)item;
        (void)running;
        (void)parent;
        return nullptr;
    }
    virtual void setCloseRunning(QWidget* button, bool running)
    {
        (void)button;
        (void)running;
    }
    // The plain-words explanation row under a task card; null where there is none.
    [[nodiscard]] virtual QWidget* makeExplainRow(const BacklogTask& task, const std::optional<ReportManifest>& manifest,
                                                  QWidget* parent)
    {
        (void)task;
        (void)manifest;
        (void)parent;
        return nullptr;
    }
    virtual void updateExplainRow(QWidget* row, const BacklogTask& task, const std::optional<ReportManifest>& manifest)
    {
        (void)row;
        (void)task;
        (void)manifest;
    }

    // Calls `changed` on `receiver`'s thread while it lives, whenever the snapshot, worker
    // activity, chat runs, decisions, the conversation or the read-only state change.
    virtual void watch(QObject* receiver, std::function<void()> changed) = 0;
    // Calls `changed` the same way with each change of the backlog, which names what it touched.
    virtual void watchTasks(QObject* receiver, std::function<void(const TaskChanges&)> changed) = 0;
    // The same with each change of the work items.
    virtual void watchItems(QObject* receiver, std::function<void(const ItemChanges&)> changed) = 0;
};

} // namespace orvane
