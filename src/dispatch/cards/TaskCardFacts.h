#pragma once

#include "model/chat/NowLine.h"
#include "model/work/BacklogTask.h"
#include "model/work/Evidence.h"
#include "model/work/ReportManifest.h"
#include "model/work/ReviewPackage.h"
#include "model/work/WorkMilestone.h"
#include "model/work/WorkState.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

class CardNeighbours;
struct SupervisorInstance;

// The hue that carries a state on a card; each has a light and a dark value and a wash.
enum class CardTone { Grey, Green, Amber, Red };

struct CardPill {
    QString text;   // in the interface language
    QString symbol; // SF Symbol name
    CardTone tone = CardTone::Grey;

    bool operator==(const CardPill&) const = default;
};

// What a task card's loads found: read when it comes on screen and when its task changes state.
struct TaskCardLoaded {
    std::optional<Evidence> evidence;
    std::optional<ReportManifest> manifest;
    std::optional<QString> disposition;
    std::optional<QString> whyStopped;

    bool operator==(const TaskCardLoaded&) const = default;
};

// Everything a task card shows, worked out afresh from the task, what its loads found and the
// application as it is now; two equal looks draw the same card.
struct TaskCardLook {
    WorkState state = WorkState::Planned;
    QString statusWord;
    CardPill pill;
    QString title;
    // "Working for" since this moment; else the status line, when there is one.
    std::optional<QDateTime> workingSince;
    std::optional<QString> statusLine;
    // Already cut to its length limit.
    std::optional<QString> whyStopped;
    QString whyStoppedSymbol;
    bool showsSteps = false;
    std::vector<WorkMilestone> milestones;
    bool stepsCollapsed = false;
    std::optional<WorkMilestone> current;
    int stepIndex = 1;
    std::optional<NowLine> nowLine;
    QString nowText;
    std::vector<QString> planSteps;
    // The worker stops when the task is closed.
    bool workerRunning = false;

    bool operator==(const TaskCardLook&) const = default;
};

// The task card's words and choices, apart from its widgets. Main thread only (the look reads
// the neighbours); the rest is pure.
class TaskCardFacts final {
public:
    static constexpr int kWhyStoppedLimit = 700;

    [[nodiscard]] static QString statusWord(TaskType type, WorkState state);
    [[nodiscard]] static CardPill pill(WorkState state);
    // One finding or summary line without its engine prefix; none when nothing is left.
    [[nodiscard]] static std::optional<QString> cleanFinding(const std::optional<QString>& text);
    [[nodiscard]] static std::optional<QString> whyStoppedText(const std::optional<ReviewPackage>& package,
                                                               const SupervisorInstance* instance);
    // At most the limit's characters as a reader counts them, then "…".
    [[nodiscard]] static QString shownWhyStopped(const QString& text);
    // The first current milestone, else the last done one.
    [[nodiscard]] static std::optional<WorkMilestone> currentMilestone(const std::vector<WorkMilestone>& milestones);
    // Counted from 1: the first milestone equal to `milestone`, else 1.
    [[nodiscard]] static int stepIndex(const std::vector<WorkMilestone>& milestones, const WorkMilestone& milestone);
    // A task never dispatched, or at work now, has no review to read.
    [[nodiscard]] static bool readsReview(const BacklogTask& task);

    [[nodiscard]] static TaskCardLook look(const BacklogTask& task, const TaskCardLoaded& loaded, bool stepsExpanded,
                                           const std::optional<QString>& statusLine, const CardNeighbours& neighbours);
};

} // namespace orvane
