/*
 * Turns a run's graph, nodes and events into display words, tones and steps, and keeps no state
 * between calls. Questions about the overall state are handed to runstates, so the answers here
 * agree with it. The status functions take halted as an argument, which isHalted works out from
 * the run and whether the chat works.
 */
#include "products/inspector/run/RunWords.h"

#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"
#include "model/run/RunNoteWording.h"
#include "model/run/RunStates.h"
#include "persistence/TimeWords.h"

#include <algorithm>

namespace orvane::runwords {

using namespace Qt::Literals::StringLiterals;

namespace {

QString number(qint64 value)
{
    return QString::number(value);
}

} // namespace

bool isMoving(const RunOverall& overall)
{
    return runstates::isMoving(overall);
}

bool isHalted(const ChatRun& run, bool chatWorks)
{
    return isMoving(run.graph.overall) && !chatWorks;
}

QString nodeLabel(RunNodeState state)
{
    switch (state) {
    case RunNodeState::Queued: return uiText("Not yet");
    case RunNodeState::Running: return uiText("Working");
    case RunNodeState::Delivered: return uiText("Received");
    case RunNodeState::Done: return uiText("Done");
    case RunNodeState::Verified: return uiText("Approved");
    case RunNodeState::Failed: return uiText("Failed");
    case RunNodeState::Retrying: return uiText("Sent back");
    case RunNodeState::Waiting: return uiText("Waiting");
    case RunNodeState::Skipped: return uiText("Skipped");
    case RunNodeState::Unavailable: return uiText("Unavailable");
    case RunNodeState::Cancelled: return uiText("Cancelled");
    case RunNodeState::Parked: return uiText("Not delivered");
    }
    return {};
}

Tone nodeTone(RunNodeState state)
{
    switch (state) {
    case RunNodeState::Queued: return Tone::FaintGrey;
    case RunNodeState::Running:
    case RunNodeState::Delivered: return Tone::Green;
    case RunNodeState::Done:
    case RunNodeState::Verified: return Tone::DeepGreen;
    case RunNodeState::Failed: return Tone::Red;
    case RunNodeState::Retrying:
    case RunNodeState::Waiting:
    case RunNodeState::Parked: return Tone::Amber;
    case RunNodeState::Unavailable: return Tone::DimGrey;
    case RunNodeState::Skipped:
    case RunNodeState::Cancelled: return Tone::Grey;
    }
    return Tone::Grey;
}

QString overallLabel(const RunOverall& overall)
{
    return runstates::overallLabel(overall);
}

QString statusText(const ChatRun& run, bool halted)
{
    return halted ? uiText("Not running now") : overallLabel(run.graph.overall);
}

// The order of the tests matters: a returned run also counts as moving, so the amber test comes
// before the moving one, or it would show green. Halted comes before both, since a halted run's
// graph still says it moves.
Tone statusTone(const RunOverall& overall, bool halted)
{
    if (halted)
        return Tone::Grey;
    if (overall.is<RunOverall::Returned>() || overall.is<RunOverall::WaitingForYou>()
        || overall.is<RunOverall::WaitingForCodex>() || overall.is<RunOverall::WaitingForLimit>())
        return Tone::Amber;
    if (overall.is<RunOverall::Finished>())
        return Tone::DeepGreen;
    if (overall.is<RunOverall::Failed>())
        return Tone::Red;
    if (isMoving(overall))
        return Tone::Green;
    return Tone::Grey;
}

QString statusDetail(const ChatRun& run, bool halted)
{
    if (halted)
        return uiText("It stopped at the step below. Send a message to carry on.");
    std::optional<QString> note;
    // Of the overall states only these two lend their note to the line; a note of nothing but
    // spaces counts as none.
    if (const auto* waiting = run.graph.overall.as<RunOverall::WaitingForYou>())
        note = waiting->note;
    else if (const auto* failed = run.graph.overall.as<RunOverall::Failed>())
        note = failed->note;
    if (!note || note->trimmed().isEmpty())
        return {};
    return RunNoteWording::display(*note);
}

RunNodeState combined(const std::vector<RunNodeState>& states)
{
    return runstates::combined(states);
}

// Without a document there are no steps. Otherwise each column becomes one step, even when none of
// its ids has a node, and its state is combined from just the nodes that were found.
std::vector<Step> steps(const ChatRun& run)
{
    std::vector<Step> out;
    if (!run.document)
        return out;
    for (const QStringList& column : pipelinelayout::columns(*run.document)) {
        Step step;
        std::vector<RunNodeState> states;
        for (const QString& id : column) {
            const PipelineNode* node = run.document->nodeWithID(id);
            if (!node)
                continue;
            step.nodes.push_back(node);
            states.push_back(run.graph.nodeStatus(id).state);
        }
        step.state = combined(states);
        out.push_back(std::move(step));
    }
    return out;
}

bool railFinished(RunNodeState stepState)
{
    return isComplete(stepState) || stepState == RunNodeState::Skipped || stepState == RunNodeState::Unavailable;
}

bool railFlows(RunNodeState stepState, bool live, const ChatRun& run)
{
    return live && isMoving(run.graph.overall) && isActive(stepState);
}

bool graphLive(const ChatRun& run, bool halted)
{
    return runstates::isLive(run.graph.overall, halted);
}

// Round 2 with a max of 3 gives "round 2 of 3"; a max of 0 gives nothing.
QString roundText(const RunNodeStatus& status)
{
    if (!status.round || !status.max || *status.max < 1)
        return {};
    return uiText("round %1$@ of %2$@", {number(*status.round), number(*status.max)});
}

// The first rule that fits wins. Queued and done rows stay bare even with a note. A row sent back
// with 3 findings tells that number and leaves its note out, while with 0 findings or no number it
// falls through to the note.
QString detailText(const RunNodeStatus& status)
{
    if (status.state == RunNodeState::Queued || status.state == RunNodeState::Done)
        return {};
    if (status.state == RunNodeState::Retrying && status.findings && *status.findings >= 1)
        return uiText("Sent back with %@ findings", {number(*status.findings)});
    if (status.note && !status.note->isEmpty())
        return RunNoteWording::display(*status.note);
    return {};
}

QString startedText(const RunGraph& graph, bool moving, const QDateTime& now)
{
    if (!graph.startedAt)
        return {};
    // A run that no longer moves is measured to its last event, so its duration stops growing:
    // started at 10:00:00 with the last event at 10:01:30, it gives 90 seconds however late now
    // is.
    const QDateTime end = moving ? now : graph.lastEventAt.value_or(now);
    const double seconds = double(graph.startedAt->secsTo(end));
    const TimeWords& words = TimeWords::shared();
    // A clock set back can put the end before the start; the negative span is then told as zero.
    return uiText("Started %1$@ · %2$@", {words.time(*graph.startedAt), words.duration(std::max(0.0, seconds))});
}

QString stepName(const RunEvent& event, const std::optional<PipelineDocument>& document, const PipelineRegistry* registry,
                 pipelinelayout::Titles titles)
{
    if (document) {
        const QString id = event.node.value_or(event.stage);
        if (const PipelineNode* node = document->nodeWithID(id))
            return pipelinelayout::stepTitle(*node, &*document, registry, titles);
        // The name was no node's id, so the stage is tried as a module key. When several nodes
        // share that key, the first one in the document gives the title.
        for (const PipelineNode& node : document->nodes)
            if (node.moduleKey() == event.stage)
                return pipelinelayout::stepTitle(node, &*document, registry, titles);
    }
    // Reached without a document or without a match in it, so a node's own title wins over these
    // fixed words. A stage that is none of them is shown as it came.
    const QString& stage = event.stage;
    if (stage == QLatin1StringView("pipeline"))
        return uiText("Preparation");
    if (stage == QLatin1StringView("gate"))
        return uiText("Checks");
    if (stage == QLatin1StringView("outcome"))
        return uiText("Result declared");
    if (stage == QLatin1StringView("agent"))
        return uiText("Worker");
    if (stage == QLatin1StringView("run"))
        return uiText("Verdict");
    return stage;
}

// The state "done" with round 2 and max 3 reads "done · 2/3", and without a max "done · 2". A max
// without a round is left out.
QString stateWithRound(const RunEvent& event)
{
    QString out = event.state;
    if (event.round) {
        out += QStringLiteral(" · ") + number(*event.round);
        if (event.max)
            out += QLatin1Char('/') + number(*event.max);
    }
    return out;
}

QString clockText(const RunEvent& event)
{
    if (!event.ms)
        return QStringLiteral("—");
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(qint64(*event.ms)).toLocalTime();
    // The locale's short time with the seconds added after the minutes.
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    // A format that already has seconds is left alone, or they would appear twice; "h:mm AP"
    // becomes "h:mm:ss AP".
    if (!format.contains(QStringLiteral("ss")))
        format.replace(QStringLiteral("mm"), QStringLiteral("mm:ss"));
    return QLocale().toString(moment.time(), format);
}

} // namespace orvane::runwords
