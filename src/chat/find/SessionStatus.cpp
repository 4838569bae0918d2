#include "chat/find/SessionStatus.h"

#include "chat/phase/PhaseTexts.h"
#include "model/common/UiText.h"
#include "model/run/RunNoteWording.h"

namespace orvane {

using Kind = DirectChatPhase::Kind;

bool SessionStatus::isBusy(const DirectChatPhase& phase)
{
    return phase.isBusy();
}

QString SessionStatus::title(const PhaseTexts& texts) const
{
    if (phase.kind == Kind::NeedsReview && run) {
        if (const auto* waiting = run->graph.overall.as<RunOverall::WaitingForYou>()) {
            // A note of only white space says nothing: the plain title, not "Work stopped:   ".
            if (waiting->note && !waiting->note->trimmed().isEmpty())
                return uiText("Work stopped: %@", {RunNoteWording::display(*waiting->note)});
        }
    }
    return texts.phaseTitle(phase);
}

bool SessionStatus::showsRunStrip() const
{
    if (!run || !run->document)
        return false;
    const RunOverall& overall = run->graph.overall;
    return isBusy(phase) || overall.is<RunOverall::WaitingForYou>() || overall.is<RunOverall::WaitingForCodex>()
        || overall.is<RunOverall::WaitingForLimit>();
}

SessionStatus::TitleTone SessionStatus::titleTone() const
{
    if (phase.kind == Kind::Failed)
        return TitleTone::Problem;
    return phase.wantsAttention() ? TitleTone::Attention : TitleTone::Secondary;
}

} // namespace orvane
