/*
 * Answers the questions the automation views ask of the stores: which automations to show, what
 * their status and trigger lines say, what the strip of runs holds and which notes go with them.
 * It keeps no results, so each call reads the stores afresh and a view refreshes by asking again.
 * Run texts go through status() and dayAndTime(), which gives the status line, the dots and the
 * spoken value the same words. Several methods rely on the store returning an automation's runs
 * newest first.
 */
#include "automations/views/list/AutomationsList.h"

#include "automations/clock/AutomationClock.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/TimeWords.h"

#include <algorithm>

namespace orvane {

namespace {

const QString kListJoiner = QStringLiteral(" · ");

} // namespace

// The products, automations and projects stores are used without a null test, so the methods
// reading them need them set. The clock, the chat question and the time words may be left out;
// each has a fallback here.
AutomationsList::AutomationsList(Sources sources)
    : m_s(std::move(sources))
{
}

QDateTime AutomationsList::now() const
{
    return m_s.now ? m_s.now() : QDateTime::currentDateTimeUtc();
}

std::vector<AutomationsList::Group> AutomationsList::groups() const
{
    std::vector<Group> out;
    for (const Product& product : m_s.products->orderedProducts()) {
        std::vector<Automation> automations = m_s.automations->automationsOfProduct(product.id);
        // A product without automations gets no group, and the others keep the order of the
        // products store.
        if (!automations.empty())
            out.push_back({product, std::move(automations)});
    }
    return out;
}

bool AutomationsList::hasAutomations() const
{
    return !m_s.automations->automations().empty();
}

// The chat's answer counts only while the run is running. In any other state the run's own
// attention flag decides alone, so a finished run with chatWantsAnswer true may still give false.
bool AutomationsList::runNeedsUser(const AutomationRun& run, bool chatWantsAnswer)
{
    if (run.state == AutomationRun::State::Running)
        return chatWantsAnswer || run.needsAttention();
    return run.needsAttention();
}

std::vector<AutomationRun> AutomationsList::waitingRuns() const
{
    std::vector<AutomationRun> runs;
    for (const AutomationRun& run : m_s.automations->runs()) {
        // The order of the tests matters: the callback is tested before it is called, and it is
        // called only for a running run.
        const bool wants = run.state == AutomationRun::State::Running && m_s.chatWantsAnswer && m_s.chatWantsAnswer(run);
        if (runNeedsUser(run, wants))
            runs.push_back(run);
    }
    // Newest first; the stable sort leaves runs created at the same moment in the store's order.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const AutomationRun& a, const AutomationRun& b) { return a.createdAt > b.createdAt; });
    return runs;
}

std::optional<QUuid> AutomationsList::lastOpenedProductID() const
{
    if (const auto product = m_s.products->lastOpenedProduct())
        return product->id;
    return std::nullopt;
}

AutomationRunStatus AutomationsList::status(const AutomationRun& run) const
{
    // The chat is asked only while the run runs: the status reads it in no other state.
    const bool wants = run.state == AutomationRun::State::Running && m_s.chatWantsAnswer && m_s.chatWantsAnswer(run);
    return AutomationPresentation::runStatus(run, wants ? AutomationPresentation::ChatWantsAnswer::Yes
                                                        : AutomationPresentation::ChatWantsAnswer::No);
}

QString AutomationsList::dayAndTime(const QDateTime& moment) const
{
    return (m_s.words ? *m_s.words : TimeWords::shared()).dayAndTime(moment);
}

// A run without a finish time is dated by its creation.
QDateTime AutomationsList::runTime(const AutomationRun& run)
{
    return run.finishedAt.value_or(run.createdAt);
}

// The first case that applies wins: off, then a next run, then a failed check, then the last run,
// then the last check. So an automation with a coming run shows that time even when it has older
// runs.
QString AutomationsList::statusText(const Automation& automation) const
{
    if (!automation.enabled)
        return automation.pausedReason ? uiText("Switched itself off") : uiText("Off");
    const std::vector<QDateTime> next = AutomationClock::nextOccurrence(automation, 1, now());
    if (!next.empty())
        return uiText("Next run %@", {dayAndTime(next.front())});
    // An empty error text counts as no error; statusIsAmber() uses the same test.
    if (automation.watch && automation.watch->lastError && !automation.watch->lastError->isEmpty())
        return uiText("Could not check");
    const std::vector<AutomationRun> runs = m_s.automations->runs(automation.id);
    // The first run is taken as the newest.
    if (!runs.empty())
        return status(runs.front()).text + kListJoiner + dayAndTime(runTime(runs.front()));
    if (automation.watch && automation.watch->lastCheckedAt)
        return uiText("Checked %@", {dayAndTime(*automation.watch->lastCheckedAt)});
    return uiText("Not run yet");
}

bool AutomationsList::statusIsAmber(const Automation& automation)
{
    if (!automation.enabled && automation.pausedReason)
        return true;
    return automation.watch && automation.watch->lastError && !automation.watch->lastError->isEmpty();
}

QString AutomationsList::triggerLine(const Automation& automation) const
{
    return triggerLine(automation, AutomationPresentation::current());
}

QString AutomationsList::triggerLine(const Automation& automation, const AutomationPresentation& words) const
{
    QString line = words.triggerText(automation.trigger);
    // When the project is not found, the line is the trigger text alone, without a joiner left at
    // its end.
    if (const auto project = m_s.projects->project(automation.projectID))
        line += kListJoiner + project->name;
    return line;
}

std::vector<AutomationRun> AutomationsList::stripRuns(const Automation& automation) const
{
    std::vector<AutomationRun> runs = m_s.automations->runs(automation.id);
    // Cutting the end drops the oldest runs, as the list starts with the newest.
    if (runs.size() > size_t(kRowStripRuns))
        runs.resize(kRowStripRuns);
    return runs;
}

std::vector<AutomationsList::Dot> AutomationsList::dots(const std::vector<AutomationRun>& newestFirst) const
{
    std::vector<Dot> out;
    out.reserve(newestFirst.size());
    // Walks backwards because the strip shows the oldest run at the left: runs C, B, A, newest
    // first, become dots A, B, C.
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
        const AutomationRunStatus s = status(*it);
        out.push_back({it->id, it->isQuiet(), s.tint, s.text + kListJoiner + dayAndTime(runTime(*it))});
    }
    return out;
}

QString AutomationsList::spokenValue(const std::vector<AutomationRun>& newestFirst) const
{
    QStringList parts;
    // Speech keeps the newest first, the opposite of the dots. No runs give an empty string.
    for (size_t i = 0; i < newestFirst.size() && i < size_t(kSpokenRuns); ++i)
        parts.append(status(newestFirst[i]).text + QStringLiteral(", ") + dayAndTime(runTime(newestFirst[i])));
    return parts.join(QStringLiteral("; "));
}

// Gives what dots() and spokenValue() give, but works out each run's status and time once for
// both. A change to the wording in either of those has to be made here too.
AutomationsList::Strip AutomationsList::strip(const std::vector<AutomationRun>& newestFirst) const
{
    Strip out;
    out.dots.resize(newestFirst.size());
    QStringList spoken;
    for (size_t i = 0; i < newestFirst.size(); ++i) {
        const AutomationRun& run = newestFirst[i];
        const AutomationRunStatus s = status(run);
        const QString when = dayAndTime(runTime(run));
        // Fills from the back, which is why the vector was sized beforehand: of three runs the
        // newest, index 0, lands at index 2.
        out.dots[newestFirst.size() - 1 - i] = {run.id, run.isQuiet(), s.tint, s.text + kListJoiner + when};
        if (i < size_t(kSpokenRuns))
            spoken.append(s.text + QStringLiteral(", ") + when);
    }
    out.spokenValue = spoken.join(QStringLiteral("; "));
    return out;
}

// Runs already waiting, preparing or running settle the answer first, before any next occurrence
// has to be worked out.
bool AutomationsList::workIsNear() const
{
    for (const AutomationRun& run : m_s.automations->runs()) {
        switch (run.state) {
        case AutomationRun::State::AwaitingAway:
        case AutomationRun::State::Preparing:
        case AutomationRun::State::Running:
            return true;
        default:
            break;
        }
    }
    // One reading of the clock serves both the search and the horizon, so the window is the same
    // for every automation.
    const QDateTime at = now();
    const QDateTime horizon = at.addSecs(kWorkNearSeconds);
    for (const Automation& automation : m_s.automations->automations()) {
        const std::vector<QDateTime> next = AutomationClock::nextOccurrence(automation, 1, at);
        // A run due exactly at the horizon still counts as near.
        if (!next.empty() && next.front() <= horizon)
            return true;
    }
    return false;
}

std::vector<AutomationsList::NoteLine> AutomationsList::noteLines(bool workNear, bool onBattery, bool keepAwake)
{
    std::vector<NoteLine> lines;
    lines.push_back({NoteSymbol::Computer, uiText("Runs on this Mac while Orvane is open"), false});
    // Battery and wakefulness are mentioned only when work is near, and battery wins: with all
    // three flags true the lines are computer, battery and branch. The result has two or three
    // lines, and only the battery line carries the true flag.
    if (workNear && onBattery)
        lines.push_back({NoteSymbol::Battery, uiText("On battery: if the Mac sleeps, the run starts when it wakes"), true});
    else if (workNear && keepAwake)
        lines.push_back({NoteSymbol::Cup, uiText("The Mac stays awake for the next run, lid open"), false});
    lines.push_back({NoteSymbol::Branch, uiText("Each run works in its own copy"), false});
    return lines;
}

} // namespace orvane
