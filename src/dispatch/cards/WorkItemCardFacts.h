#pragma once

#include "dispatch/cards/TaskCardFacts.h"
#include "model/work/BacklogTask.h"
#include "model/work/WorkItem.h"
#include "model/work/WorkPriority.h"
#include "model/work/WorkState.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

class CardNeighbours;

// One stream's row on a work item card.
struct StreamLook {
    QUuid streamID;
    std::optional<QUuid> taskID;
    // None when no backlog task carries the stream.
    std::optional<WorkState> state;
    // An SF Symbol name, "circle" for the hollow circle or "pulse" for the live dot.
    QString icon;
    CardTone tone = CardTone::Grey;
    std::optional<int> variantNumber;
    QString title;
    std::optional<QString> detail;
    std::optional<QDateTime> elapsedSince;

    bool operator==(const StreamLook&) const = default;
};

// A delivered task as the "Ask for changes" menu lists it.
struct DeliveredStream {
    QUuid taskID;
    QString label;

    bool operator==(const DeliveredStream&) const = default;
};

// Everything a work item card shows; two equal looks draw the same card.
struct WorkItemCardLook {
    // Set when the item is drawn as this task's card instead (at most one stream, with a task).
    std::optional<BacklogTask> taskCard;
    WorkState state = WorkState::Planned;
    CardPill pill;
    QString kindWord;
    bool urgent = false;
    QString title;
    QString doneText;
    std::optional<QString> failedText;
    std::optional<QString> neverStartedText;
    std::optional<QString> deadlineText;
    bool overdue = false;
    std::vector<StreamLook> streams;
    bool showsVariants = false;
    QString variantsTitle;
    int doneCount = 0;
    int failedCount = 0;
    int neverStarted = 0;
    std::vector<DeliveredStream> delivered;
    QString reportTitle;
    WorkPriority priority = WorkPriority::Normal;
    bool hasDeadline = false;
    bool workerRunning = false;

    bool operator==(const WorkItemCardLook&) const = default;
};

// The work item card's words and choices, apart from its widgets. Main thread only.
class WorkItemCardFacts final {
public:
    [[nodiscard]] static WorkItemCardLook look(const WorkItem& item, const CardNeighbours& neighbours);

    [[nodiscard]] static QString variantsTitle(const WorkItem& item);
    [[nodiscard]] static QString reportTitle(int done, int streams);
    // "past its deadline" once `dueBy` has passed, else "due" and the day.
    [[nodiscard]] static QString deadlineText(const QDateTime& dueBy, const QDateTime& now, const QString& dayLabel);
    [[nodiscard]] static StreamLook streamLook(const WorkItem& item, const WorkItem::Stream& stream,
                                              const CardNeighbours& neighbours);

private:
    [[nodiscard]] static std::optional<QString> detailLine(const WorkItem& item, const WorkItem::Stream& stream,
                                                           const std::optional<BacklogTask>& task,
                                                           const std::optional<WorkState>& state,
                                                           const CardNeighbours& neighbours);
};

} // namespace orvane
