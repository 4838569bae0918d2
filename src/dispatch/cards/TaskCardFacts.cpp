/*
 * Turns a task, its loaded values and the live neighbours into the words, symbols and choices of
 * one card. look() gathers it all: the work state comes first, and the status word, pill, start
 * time and collapsing of steps follow from it. whyStoppedText() and readsReview() serve the
 * loading side instead, which stores the uncut text that look() later shortens. Nothing is kept
 * between calls.
 */
#include "dispatch/cards/TaskCardFacts.h"

#include "base/UserCharacters.h"
#include "dispatch/cards/CardNeighbours.h"
#include "model/common/UiText.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/WorkProgress.h"

#include <array>

namespace orvane {

namespace {

// Any state not listed, including one added later, counts as not at work, and readsReview() then
// allows a review for it once the task has been dispatched.
bool atWork(TaskState state)
{
    switch (state) {
    case TaskState::Researching:
    case TaskState::Planning:
    case TaskState::Executing:
    case TaskState::Verifying:
    case TaskState::Finalizing:
        return true;
    default:
        return false;
    }
}

// Trims white space other than line breaks.
QString trimSpaces(const QString& text)
{
    // The caller has already trimmed both ends, so only a line break right after a cut prefix can
    // meet this test; it stays, together with the indentation behind it.
    const auto isSpace = [](QChar c) { return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpace(text.at(start)))
        ++start;
    while (end > start && isSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

// An idea has its own word only while planned; in other states it reads like any task. Running and
// Paused share a word here, while pill() tells them apart.
QString TaskCardFacts::statusWord(TaskType type, WorkState state)
{
    if (type == TaskType::Idea && state == WorkState::Planned)
        return uiText("Orvane noticed");
    switch (state) {
    case WorkState::Planned:
        return uiText("Planned");
    case WorkState::Running:
    case WorkState::Paused:
        return uiText("Working on it");
    case WorkState::NeedsAnswer:
        return uiText("Waiting on you");
    case WorkState::ReportReady:
        return uiText("Finished");
    case WorkState::Done:
        return uiText("Done");
    case WorkState::Partial:
        return uiText("Partly done");
    case WorkState::Failed:
        return uiText("Stopped");
    case WorkState::Stopped:
        return uiText("It stopped");
    }
    // Reached only by a value outside the listed states; leaving out a default lets compilers that
    // check enum switches point at a state without a case.
    return uiText("Planned");
}

CardPill TaskCardFacts::pill(WorkState state)
{
    switch (state) {
    case WorkState::Planned:
        return {uiText("Planned"), QStringLiteral("circle.dotted"), CardTone::Grey};
    case WorkState::Running:
        return {uiText("Running"), QStringLiteral("circle.fill"), CardTone::Green};
    case WorkState::NeedsAnswer:
        return {uiText("Needs your answer"), QStringLiteral("questionmark"), CardTone::Amber};
    case WorkState::ReportReady:
        return {uiText("Report ready"), QStringLiteral("checkmark.seal.fill"), CardTone::Green};
    case WorkState::Paused:
        return {uiText("Paused"), QStringLiteral("pause.fill"), CardTone::Amber};
    case WorkState::Done:
        return {uiText("Done"), QStringLiteral("checkmark"), CardTone::Green};
    case WorkState::Partial:
        return {uiText("Partly done"), QStringLiteral("circle.bottomhalf.filled"), CardTone::Amber};
    case WorkState::Failed:
        return {uiText("Stopped"), QStringLiteral("exclamationmark.triangle.fill"), CardTone::Red};
    case WorkState::Stopped:
        return {uiText("Stopped — needs a look"), QStringLiteral("pause.circle"), CardTone::Amber};
    }
    return {uiText("Planned"), QStringLiteral("circle.dotted"), CardTone::Grey};
}

std::optional<QString> TaskCardFacts::cleanFinding(const std::optional<QString>& text)
{
    // The longer prefixes first: "finding:" alone would cut "worker finding:" short.
    static const std::array<QString, 5> prefixes{
        QStringLiteral("worker blocker finding:"), QStringLiteral("worker finding:"), QStringLiteral("blocker finding:"),
        QStringLiteral("worker needs_scope finding:"), QStringLiteral("finding:")};
    QString trimmed = text.value_or(QString()).trimmed();
    // The lower-case copy serves matching only. The cut is made in the original, so "Worker
    // finding: Missing test" becomes "Missing test" with its capital kept.
    const QString lower = trimmed.toLower();
    for (const QString& prefix : prefixes) {
        if (lower.startsWith(prefix)) {
            trimmed = trimSpaces(trimmed.mid(prefix.size()));
            // One prefix at most is removed: "finding: finding: x" becomes "finding: x".
            break;
        }
    }
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Picks one source in order. For the two dispositions tested below, the package's first finding
// wins; otherwise the instance's outcome summary comes first and the finding is the fallback. With
// disposition "needs-user", finding "Which port?" and summary "Ended early", the card says "Which
// port?"; with another disposition it says "Ended early".
std::optional<QString> TaskCardFacts::whyStoppedText(const std::optional<ReviewPackage>& package,
                                                     const SupervisorInstance* instance)
{
    // Looks at the first finding alone: if that one is empty once cleaned, later findings are not
    // tried.
    const auto firstFinding = [&]() -> std::optional<QString> {
        if (!package || package->findings.empty())
            return std::nullopt;
        return cleanFinding(package->findings.front());
    };
    if (package && (package->disposition == QStringLiteral("needs-user") ||
                    package->disposition == QStringLiteral("scope_violation"))) {
        if (auto finding = firstFinding())
            return finding;
    }
    if (instance) {
        if (auto summary = cleanFinding(instance->outcomeSummary))
            return summary;
    }
    if (package)
        return firstFinding();
    return std::nullopt;
}

QString TaskCardFacts::shownWhyStopped(const QString& text)
{
    return UserCharacters::capped(text, kWhyStoppedLimit, u"…");
}

std::optional<WorkMilestone> TaskCardFacts::currentMilestone(const std::vector<WorkMilestone>& milestones)
{
    for (const WorkMilestone& m : milestones) {
        if (m.mark == WorkMilestone::Mark::Current)
            return m;
    }
    // Searched from the back, so when the first two milestones are done and none is current, the
    // second is returned.
    for (auto it = milestones.rbegin(); it != milestones.rend(); ++it) {
        if (it->mark == WorkMilestone::Mark::Done)
            return *it;
    }
    return std::nullopt;
}

// Compares by value, so of two equal milestones the earlier position is reported. The third entry
// of a list without duplicates gives 3.
int TaskCardFacts::stepIndex(const std::vector<WorkMilestone>& milestones, const WorkMilestone& milestone)
{
    for (std::size_t i = 0; i < milestones.size(); ++i) {
        if (milestones[i] == milestone)
            return int(i) + 1;
    }
    return 1;
}

// TaskCardLoad asks this before requesting the review package; on false it clears the disposition
// and the reason for stopping.
bool TaskCardFacts::readsReview(const BacklogTask& task)
{
    return task.dispatchedAt.has_value() && !atWork(task.state);
}

TaskCardLook TaskCardFacts::look(const BacklogTask& task, const TaskCardLoaded& loaded, bool stepsExpanded,
                                 const std::optional<QString>& statusLine, const CardNeighbours& neighbours)
{
    // Read once, so that the state, milestones and now line are all worked out for the same
    // moment.
    const QDateTime now = neighbours.now();
    const SupervisorInstance* instance = neighbours.taskInstance(task);
    TaskCardLook look;
    look.state = WorkProgress::taskState(task, instance, neighbours.taskNeedsYou(task), now);
    look.statusWord = statusWord(task.type, look.state);
    look.pill = pill(look.state);
    look.title = task.title;

    // The instance's own start is preferred to the dispatch: dispatched at 10:00 and started at
    // 10:04, the card counts from 10:04. Without an instance, or without its start, the dispatch
    // time is used.
    std::optional<QDateTime> start = instance && instance->startedAt ? instance->startedAt : task.dispatchedAt;
    // At most one of the two is set. A running task with no known start falls through to the
    // status line.
    if (look.state == WorkState::Running && start)
        look.workingSince = start;
    else if (statusLine && !statusLine->isEmpty())
        look.statusLine = statusLine;

    if (loaded.whyStopped)
        look.whyStopped = shownWhyStopped(*loaded.whyStopped);
    look.whyStoppedSymbol = look.state == WorkState::Failed ? QStringLiteral("exclamationmark.triangle")
                                                            : QStringLiteral("quote.opening");

    look.showsSteps = look.state != WorkState::Planned;
    // The evidence pointer refers into `loaded`, which the caller keeps alive for the whole call.
    // The manifest matters only by its presence.
    look.milestones = WorkProgress::milestones(task, instance, loaded.evidence ? &*loaded.evidence : nullptr,
                                               loaded.disposition, loaded.manifest.has_value(), now);
    look.current = currentMilestone(look.milestones);
    // Steps fold only while the task runs or is paused and there is a step to show in their place;
    // in other states they stay open whatever `stepsExpanded` says.
    look.stepsCollapsed = !stepsExpanded && (look.state == WorkState::Running || look.state == WorkState::Paused) &&
                          look.current.has_value();
    if (look.current)
        look.stepIndex = stepIndex(look.milestones, *look.current);

    // A task without a project path has no folder to look up, so the now line is built without
    // activity.
    const WorkerActivityLine* activity = task.projectPath ? neighbours.workerActivity(*task.projectPath) : nullptr;
    look.nowLine = NowLine::forTask(task, instance, activity, now);
    if (look.nowLine)
        look.nowText = look.nowLine->text();
    look.planSteps = task.planSteps;
    look.workerRunning = look.state == WorkState::Running || look.state == WorkState::Paused;
    return look;
}

} // namespace orvane
