#pragma once

#include "model/work/BacklogTask.h"
#include "model/work/ReviewPackage.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

// One action on a finished result, as the report viewer offers it in its header.
struct ReviewActionItem {
    enum class Emphasis { Primary, Secondary, Quiet, Danger };

    QString id;
    QString title;  // already in the interface language
    QString symbol; // SF Symbol name
    Emphasis emphasis = Emphasis::Secondary;
    // Shown but not usable while set, with this reason.
    std::optional<QString> disabledReason;

    bool operator==(const ReviewActionItem&) const = default;
};

// Tells the report viewer that something it shows of the task side changed.
class ReportReviewChanges final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The task's verification started or ended, or it has new evidence.
    void verifyingChanged(const QUuid& taskID);
    // The backlog or the work items changed.
    void tasksChanged();
};

// What the report viewer asks of the tasks and their review: the task of the report, the
// delivered parts of a work item, the review package and the sentence that keeps it from
// being accepted, the actions on the result and the checks. Implemented by whoever wires the
// viewer; a viewer it is handed to stops asking when its `changes` object goes. Main thread
// only.
class ReportReview {
public:
    virtual ~ReportReview() = default;

    // The backlog task with that id, none once it has left the backlog.
    [[nodiscard]] virtual std::optional<BacklogTask> task(const QUuid& taskID) const = 0;
    // The tasks of the work item's streams that are in review or merged, in stream order;
    // empty when no stored work item has the id.
    [[nodiscard]] virtual std::vector<BacklogTask> deliveredParts(const QUuid& itemID) const = 0;
    // The name of the task's stream within the work item, else the task's title.
    [[nodiscard]] virtual QString partLabel(const BacklogTask& task, const QUuid& itemID) const = 0;

    // Gathers the task's review package off the main thread; `done` runs on `context`'s
    // thread, with none when no package can be gathered, and never once `context` is gone.
    virtual void loadReviewPackage(const BacklogTask& task, QObject* context,
                                   std::function<void(std::optional<ReviewPackage>)> done) = 0;
    // The one sentence that keeps the task from being accepted, or none.
    [[nodiscard]] virtual std::optional<QString> mergeHint(const BacklogTask& task,
                                                           const std::optional<ReviewPackage>& package) const = 0;

    // In display order; the primary accept action carries `blocker` as its disabled reason.
    [[nodiscard]] virtual std::vector<ReviewActionItem> reviewActions(const BacklogTask& task,
                                                                      const std::optional<ReviewPackage>& package,
                                                                      const std::optional<QString>& blocker) const = 0;
    // Runs the action of that id from the same list; a disabled or unknown id does nothing.
    virtual void performReviewAction(const BacklogTask& task, const std::optional<ReviewPackage>& package,
                                     const std::optional<QString>& blocker, const QString& actionID) = 0;

    [[nodiscard]] virtual bool isVerifying(const QUuid& taskID) const = 0;
    // Has the task built and tested once more; the outcome is told in a notice.
    virtual void verifyTask(const BacklogTask& task) = 0;

    [[nodiscard]] virtual ReportReviewChanges& changes() = 0;
};

} // namespace orvane
