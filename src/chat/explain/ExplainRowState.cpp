#include "chat/explain/ExplainRowState.h"

#include "model/common/UiText.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/ExplanationStore.h"

#include <algorithm>

namespace orvane::ExplainRows {

namespace {

ExplainContext::Depth contextDepth(ExplainProfile depth)
{
    return depth == ExplainProfile::Brief ? ExplainContext::Depth::Brief : ExplainContext::Depth::StepByStep;
}

} // namespace

bool hasReadableContent(const ExplainContext& context)
{
    return !context.prose.trimmed().isEmpty() || !context.steps.empty() || !context.problems.empty()
           || !context.consults.empty();
}

ExplainState state(const ExplainAnchor& anchor, Result result, const ExplainContext& context, const Sources& sources)
{
    ExplainState s;
    s.available = result == Result::Finished && sources.learningEnabled && hasReadableContent(context);
    const QString briefKey = ExplanationStore::key(anchor, ExplainProfile::Brief);
    const QString stepsKey = ExplanationStore::key(anchor, ExplainProfile::StepByStep);
    if (sources.stored) {
        s.brief = sources.stored(ExplainProfile::Brief);
        s.stepByStep = sources.stored(ExplainProfile::StepByStep);
    }
    s.briefRunning = sources.inFlight.contains(briefKey);
    s.stepByStepRunning = sources.inFlight.contains(stepsKey);
    const auto outdated = [&](const std::optional<Explanation>& written, ExplainProfile depth) {
        return written
               && written->fingerprint != context.cacheKey(sources.readerProfile, sources.language, contextDepth(depth));
    };
    s.stale = outdated(s.brief, ExplainProfile::Brief) || outdated(s.stepByStep, ExplainProfile::StepByStep);
    for (const QString& key : {briefKey, stepsKey}) {
        const auto failed = sources.failures.constFind(key);
        if (failed != sources.failures.cend() && !failed->isEmpty()) {
            s.failure = *failed;
            break;
        }
    }
    return s;
}

bool visible(const ExplainState& state)
{
    return state.available || state.hasExplanation();
}

bool turnFinished(const ConversationEntry& entry)
{
    return entry.kind == ConversationEntry::Kind::Foreman && entry.hiddenNotice != true && entry.turnFinished == true;
}

bool taskFinished(WorkState state)
{
    switch (state) {
    case WorkState::ReportReady:
    case WorkState::Done:
    case WorkState::Partial:
    case WorkState::Failed:
    case WorkState::Stopped:
        return true;
    case WorkState::Planned:
    case WorkState::Running:
    case WorkState::NeedsAnswer:
    case WorkState::Paused:
        return false;
    }
    return false;
}

QString turnHeadline()
{
    return QStringLiteral("One answer in a conversation with Orvane.");
}

QString taskPhrase(WorkState state)
{
    switch (state) {
    case WorkState::Planned:
        return QStringLiteral("Planned");
    case WorkState::Running:
        return QStringLiteral("Running");
    case WorkState::NeedsAnswer:
        return QStringLiteral("Needs your answer");
    case WorkState::ReportReady:
        return QStringLiteral("Report ready");
    case WorkState::Paused:
        return QStringLiteral("Paused");
    case WorkState::Done:
        return QStringLiteral("Done");
    case WorkState::Partial:
        return QStringLiteral("Partly done");
    case WorkState::Failed:
        return QStringLiteral("Stopped");
    case WorkState::Stopped:
        return QStringLiteral("Stopped — needs a look");
    }
    return {};
}

ExplainContext taskContext(const BacklogTask& task, const SupervisorInstance* instance, WorkState state,
                           const std::optional<ReportManifest>& manifest, const QList<ConversationEntry>& conversation)
{
    const std::optional<QString> lastWords =
        instance && instance->outcomeSummary ? instance->outcomeSummary : task.externalBlocker;
    std::vector<ConversationEntry> entries;
    for (const ConversationEntry& entry : conversation) {
        if (entry.kind == ConversationEntry::Kind::Foreman && entry.taskID == task.id)
            entries.push_back(entry);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ConversationEntry& a, const ConversationEntry& b) { return a.at < b.at; });
    return ExplainContext::fromEngineTask(task.title, taskPhrase(state), lastWords, manifest, entries);
}

QString nothingReadable()
{
    return uiText("There is nothing readable in this result yet.");
}

QString backgroundWords(const QString& readerProfile)
{
    return ExplainContext::readerWords(readerProfile);
}

QString offerHelp(const QString& words)
{
    if (words.isEmpty())
        return uiText("A short read-only explanation of this result, in plain words. It changes nothing and does not "
                      "interrupt the work.");
    return uiText("A short read-only explanation of this result, written through the background you set in Settings. "
                  "It changes nothing and does not interrupt the work.");
}

QString offerNote(const QString& words)
{
    if (words.isEmpty())
        return uiText("In plain words.");
    return uiText("Through what you already know: %@", {words});
}

bool showsStepByStepSection(const ExplainState& state)
{
    return state.stepByStep && state.stepByStep != state.brief;
}

} // namespace orvane::ExplainRows
