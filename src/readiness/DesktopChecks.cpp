#include "readiness/DesktopChecks.h"

namespace orvane {

PreflightCheck DesktopChecks::screenCheck(DesktopFacts::Session session)
{
    PreflightCheck check;
    check.id = QStringLiteral("screen");
    check.gate = PreflightCheck::Gate::Convenience;
    check.titleKey = textKey("Orvane can watch its own workers");
    check.detailKey = textKey("Screen Recording lets Orvane read a worker's output to tell you what it is doing.");
    check.status = session == DesktopFacts::Session::X11 ? PreflightCheck::Status::Ready : PreflightCheck::Status::Unknown;
    return check;
}

PreflightCheck DesktopChecks::notifyCheck(bool available)
{
    PreflightCheck check;
    check.id = QStringLiteral("notify");
    check.gate = PreflightCheck::Gate::Convenience;
    check.titleKey = available ? textKey("Orvane can reach you") : textKey("Orvane cannot notify you yet");
    check.detailKey = textKey("How you hear about a finished report or a question while you are away.");
    check.status = available ? PreflightCheck::Status::Ready : PreflightCheck::Status::Missing;
    return check;
}

PreflightCheck DesktopChecks::micCheck(bool input)
{
    PreflightCheck check;
    check.id = QStringLiteral("mic");
    check.gate = PreflightCheck::Gate::Convenience;
    check.titleKey = input ? textKey("Dictation works") : textKey("Dictation needs the microphone");
    check.detailKey = textKey("Only needed if you want to speak your requests instead of typing.");
    check.status = input ? PreflightCheck::Status::Ready : PreflightCheck::Status::Missing;
    return check;
}

} // namespace orvane
