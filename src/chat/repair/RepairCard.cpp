/*
 * Turns a repair and the error report setting into the words, marks and buttons of the repair row,
 * without keeping any state. `look` picks everything by phase and takes its first line from
 * `headline`, which `copyText` uses too, so the copied text opens with the words on screen. The
 * phase alone decides which buttons are offered, save for an unconfirmed message, where the reason
 * counts as well.
 */
#include "chat/repair/RepairCard.h"

#include "model/common/UiText.h"

#include <QStringList>

namespace orvane::RepairCard {

namespace {

using Kind = ChatRepair::Phase::Kind;

QString unconfirmedNote(ChatRepair::Unconfirmed why)
{
    switch (why) {
    case ChatRepair::Unconfirmed::Queued:
        return uiText("The message is in line and goes as soon as the session is free.");
    case ChatRepair::Unconfirmed::StillSending:
        return uiText("The message is still on its way; its answer will appear in the chat.");
    case ChatRepair::Unconfirmed::NotResent:
        return uiText("The message may already have reached the agent, so Orvane did not send it again. If no "
                      "answer comes, send it yourself.");
    }
    // Reached only by a value outside the enum; with no `default` in the switch, a compiler can
    // warn when a new reason has no text.
    return {};
}

} // namespace

QString headline(const ChatRepair& repair)
{
    switch (repair.phase.kind) {
    // The offer promises a second send only when the message cannot have arrived, the same flag
    // `finishRepair` goes by.
    case Kind::Offered:
        return repair.resendable
            ? uiText("Orvane can find what broke, fix it in this folder and send the message again.")
            : uiText("Orvane can find what broke and fix it in this folder. The message may already have reached "
                     "the agent, so it will not be sent again by itself.");
    // `agent` is optional, and an unset one compares unequal to Claude, so it reads as Codex.
    case Kind::Running:
        return repair.agent == ChatRepair::Agent::Claude ? uiText("Claude is looking for the cause in this folder…")
                                                          : uiText("Codex is looking for the cause in this folder…");
    case Kind::Verifying:
        // The summary waits until the message went.
        return uiText("Fixed something. Sending the message again…");
    // These phases carry their own words, written by `RepairCare` when it set the phase.
    case Kind::Fixed:
    case Kind::Unconfirmed:
    case Kind::NotFixed:
    case Kind::NeedsYou:
    case Kind::Unavailable:
        return repair.phase.text;
    }
    return {};
}

Look look(const ChatRepair& repair, ErrorReports reports)
{
    // Starts with the wrench, the accent tint, no second line and no buttons; each case sets only
    // what differs.
    Look l;
    l.headline = headline(repair);
    const Button dismiss{Action::Dismiss, Role::Quiet, uiText("Got it")};
    switch (repair.phase.kind) {
    case Kind::Offered:
        l.buttons = {{Action::Start, Role::Primary, uiText("Fix it")}, {Action::Dismiss, Role::Quiet, uiText("Not now")}};
        break;
    case Kind::Running:
        l.mark = Mark::Spinner;
        // Without a start time there is nothing to count from, so the line is left out.
        if (repair.startedAt)
            l.second = SecondLine::Elapsed;
        l.buttons = {{Action::Stop, Role::Secondary, uiText("Stop")}};
        break;
    // No button while the resend is being watched: `startRepair` would refuse a start in this
    // phase anyway.
    case Kind::Verifying:
        l.mark = Mark::Spinner;
        break;
    case Kind::Fixed:
        l.mark = Mark::Checkmark;
        l.tint = Tint::Positive;
        break;
    case Kind::Unconfirmed:
        l.mark = Mark::Clock;
        l.tint = Tint::Info;
        l.second = SecondLine::Note;
        l.secondText = unconfirmedNote(repair.phase.why);
        // Queued and still sending messages are already under way, so a button to send again could
        // deliver them twice. Here the user decides, and "Send again" stands before "Got it".
        if (repair.phase.why == ChatRepair::Unconfirmed::NotResent)
            l.buttons.push_back({Action::Resend, Role::Primary, uiText("Send again")});
        l.buttons.push_back(dismiss);
        break;
    case Kind::NotFixed:
        l.mark = Mark::Warning;
        l.tint = Tint::Danger;
        if (reports == ErrorReports::Shared) {
            // The report only waits in the outbox here; it may never leave, so it is not said to have gone.
            l.second = SecondLine::Report;
            l.secondText = uiText("An anonymous report is queued for Orvane's makers, so this can get fixed in an "
                                  "update.");
        }
        // Start works from this phase too, since `startRepair` refuses only running and verifying
        // repairs.
        l.buttons = {{Action::Start, Role::Secondary, uiText("Try again")}};
        break;
    case Kind::NeedsYou:
        l.mark = Mark::Hand;
        l.tint = Tint::Caution;
        l.buttons = {dismiss};
        break;
    case Kind::Unavailable:
        l.mark = Mark::Warning;
        l.tint = Tint::Danger;
        l.buttons = {{Action::CheckReadiness, Role::Secondary, uiText("Check readiness")}};
        break;
    }
    return l;
}

QString detailText(const ChatRepair& repair)
{
    // The error is the first item even when it is empty. With error E, an empty `productBug` and
    // detail D the result is E, a blank line and D.
    QStringList items{repair.error};
    if (repair.finding && !repair.finding->productBug.isEmpty())
        items << repair.finding->productBug;
    if (repair.detail && !repair.detail->isEmpty())
        items << *repair.detail;
    return items.join(QStringLiteral("\n\n"));
}

QString copyText(const ChatRepair& repair)
{
    return headline(repair) + QStringLiteral("\n\n") + detailText(repair);
}

QString detailsTitle(Details details)
{
    return details == Details::Shown ? uiText("Hide details") : uiText("Details");
}

QString copyTitle(Copy copy)
{
    return copy == Copy::Done ? uiText("Copied") : uiText("Copy");
}

QString copyHelp()
{
    return uiText("Copy the error and what the repair found");
}

} // namespace orvane::RepairCard
