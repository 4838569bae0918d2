/*
 * Copies an explanation state into the phone's record first, then picks the next missing depth and
 * builds one button for it. The early returns in between hand back the record with its texts but
 * no button. The id from actionID names the button and also keys its handler in the projection's
 * action table, which is how a press finds its way back to the depth it asked for.
 */
#include "phonelink/projection/LinkExplanation.h"

#include "model/common/UiText.h"

namespace orvane {

namespace {

std::optional<ExplainProfile> explanationNextDepth(const ExplainState& state)
{
    // Brief comes first, the steps only after it. A state holding just the step-by-step text
    // matches neither test and gets no button.
    if (!state.brief && !state.stepByStep)
        return ExplainProfile::Brief;
    if (state.brief && !state.stepByStep)
        return ExplainProfile::StepByStep;
    return std::nullopt;
}

} // namespace

QString LinkExplanation::actionID(ExplainProfile depth, const QUuid& entryID)
{
    const QString prefix = depth == ExplainProfile::Brief ? QStringLiteral("explain.brief:")
                                                          : QStringLiteral("explain.steps:");
    return prefix + entryID.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<ExplanationDTO> LinkExplanation::record(const QUuid& entryID, const ExplainState& state, bool archived,
                                                      LinkProjection& into, const Request& request)
{
    if (!state.available && !state.hasExplanation())
        return std::nullopt;
    ExplanationDTO record;
    if (state.brief)
        record.brief = state.brief->text;
    if (state.stepByStep)
        record.stepByStep = state.stepByStep->text;
    record.running = state.running();
    record.stale = state.stale;
    record.failure = state.failure;
    if (!state.available || archived)
        return record;
    const std::optional<ExplainProfile> depth = explanationNextDepth(state);
    if (!depth)
        return record;
    const bool brief = *depth == ExplainProfile::Brief;
    const bool running = brief ? state.briefRunning : state.stepByStepRunning;
    ActionDTO button;
    button.id = actionID(*depth, entryID);
    button.style = QStringLiteral("secondary");
    button.kind = QStringLiteral("invoke");
    if (running) {
        button.label = brief ? uiText("Working out what happened…") : uiText("Going through it…");
        // The reason is set only while the offered depth itself is running; the other depth's flag
        // plays no part.
        button.disabledReason = button.label;
    } else {
        button.label = brief ? uiText("Explain what happened") : uiText("Go through it step by step");
    }
    // Entered even while the depth is worked out: a press then asks for what is already
    // under way, which the request leaves alone.
    if (request) {
        // Inserted directly, because offer would drop the handler of a button that has a
        // disabledReason. An empty handler is not entered.
        if (LinkProjection::Handler handler = request(*depth))
            into.actions.insert(button.id, std::move(handler));
    }
    record.actions.append(button);
    return record;
}

} // namespace orvane
