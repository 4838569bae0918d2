/*
 * Turns preflight checks into what the readiness screen shows: a headline, notes on held-back
 * work, ordered rows, status marks and the fix button with its confirmation text. Sorting checks
 * into blockers, unconfirmed ones, gaps and limits is left to ReadinessRunner, so headline and
 * rows agree because they ask the same helpers. controlOf picks a button from the kind of fix a
 * check carries and passes the engine case to engineControl, which also reads what holds the
 * engine at the moment. Nothing is remembered between calls, so a changed check or engine state
 * shows up only when the caller asks again.
 */
#include "readiness/ReadinessScreenRules.h"

#include "model/common/UiText.h"
#include "readiness/ReadinessRunner.h"

namespace orvane {

namespace {

// Shared by the missing and the could-not-be-checked headlines, so both press the user equally.
QString urgentSubtitle()
{
    return uiText("Clear these now rather than at two in the morning, when nothing is there to click the dialog. Orvane "
                  "will not start work while a required one is unresolved.");
}

// Two holders named A and B give “A”, “B”. An empty list would give an empty string, but
// engineControl calls this only with at least one holder.
QString curlyNames(const QList<EngineBusy::Holder>& holders)
{
    QStringList names;
    for (const auto& holder : holders)
        names.append(QStringLiteral("\u201C") + holder.name + QStringLiteral("\u201D"));
    return names.join(QStringLiteral(", "));
}

// Chooses between a plain install and one that first clears the engine. Holders win over orphan
// sessions, so the leftover wording appears only when nothing is holding the engine. A blocker
// with neither is treated like no blocker.
ReadinessScreenRules::Control engineControl(const ReadinessScreenRules::EngineWork& engine)
{
    using Control = ReadinessScreenRules::Control;
    Control control;
    control.role = ReadinessScreenRules::Role::Primary;
    const auto& blocker = engine.blocker;
    const bool working = blocker && !blocker->holders.isEmpty();
    const bool leftovers = blocker && blocker->holders.isEmpty() && !blocker->orphanSessions.isEmpty();
    if (!working && !leftovers) {
        control.action = Control::Action::InstallEngine;
        control.label = engine.installing ? uiText("Installing…") : uiText("Install the engine");
        // Disabled during an install, so a second click cannot start another one.
        control.enabled = !engine.installing;
        return control;
    }
    control.action = Control::Action::StopWorkAndInstallEngine;
    control.enabled = !engine.stopping && !engine.installing;
    // Stopping is tested first and wins if both flags are set. A single holder is named on the
    // button itself; with two or more the button stays short and the confirmation lists the names.
    if (engine.stopping)
        control.label = uiText("Stopping…");
    else if (engine.installing)
        control.label = uiText("Installing…");
    else if (working && blocker->holders.size() == 1)
        control.label = uiText("Stop “%@” and install", {blocker->holders.first().name});
    else if (working)
        control.label = uiText("Stop the running work and install");
    else
        control.label = uiText("Close leftovers and install");
    if (working) {
        control.confirmation = ReadinessScreenRules::Confirmation{
            uiText("Stop %@ and install the engine?", {curlyNames(blocker->holders)}),
            uiText("Whatever it is answering right now stops there, and anything still waiting in its queue is dropped. "
                   "The conversation itself is kept — send the message again afterwards."),
            uiText("Stop and install")};
    } else {
        // One line per orphan session, then one per leftover process with its pid, such as "node ·
        // 4312". The user sees exactly what will be closed before agreeing.
        QStringList lines = blocker->orphanSessions;
        for (const auto& leftover : blocker->leftovers)
            lines.append(leftover.name + QStringLiteral(" · ") + QString::number(leftover.pid));
        control.confirmation = ReadinessScreenRules::Confirmation{
            uiText("Close what earlier runs left open and install the engine?"), lines.join(QLatin1Char('\n')),
            uiText("Close and install")};
    }
    return control;
}

} // namespace

// The cases are tried from best to worst, and the first match wins.
ReadinessScreenRules::Headline ReadinessScreenRules::headline(const QList<PreflightCheck>& checks)
{
    // An empty list does not count as clear, so the screen cannot claim to be ready before there
    // are results.
    const bool clear = !checks.isEmpty() && ReadinessRunner::blockersOf(checks).isEmpty()
        && ReadinessRunner::unconfirmedOf(checks).isEmpty();
    if (clear && !ReadinessRunner::gapsOf(checks).isEmpty())
        return {uiText("Orvane is ready, with limits"),
                uiText("Most overnight work will run. Only the kinds of work named below are held back.")};
    if (clear)
        return {uiText("Orvane is ready to work unattended"),
                uiText("Everything an overnight run needs is in place. Nothing will stop the work to ask you for anything.")};
    // Missing outranks unconfirmed: with one check of each kind, the headline speaks of missing
    // things.
    if (!ReadinessRunner::blockersOf(checks).isEmpty())
        return {uiText("A few things are missing"), urgentSubtitle()};
    return {uiText("A few things could not be checked"), urgentSubtitle()};
}

// Each non-empty gap list becomes one note, so the result has zero to three entries. Two titles
// read as "A · B" on one line.
QList<ReadinessScreenRules::LimitNote> ReadinessScreenRules::limitNotes(const QList<PreflightCheck>& checks)
{
    const ReadinessGaps gaps = ReadinessRunner::gapsOf(checks);
    const QString dot = QStringLiteral(" · ");
    QList<LimitNote> notes;
    if (!gaps.affectedWork.isEmpty())
        notes.append({uiText("Only work inside these folders is blocked. Everything else runs normally."), gaps.affectedWork.join(dot)});
    if (!gaps.pullRequests.isEmpty())
        notes.append({uiText("Work that must open a pull request will not start."), gaps.pullRequests.join(dot)});
    if (!gaps.appDriving.isEmpty())
        notes.append({uiText("Work that changes how something looks will not start — Orvane could not open the real screen to check it."),
                      gaps.appDriving.join(dot)});
    return notes;
}

QList<PreflightCheck> ReadinessScreenRules::rows(const QList<PreflightCheck>& checks)
{
    // The groups are appended in order of urgency, without looking for duplicates; a check
    // returned by two of the helpers would appear twice.
    QList<PreflightCheck> rows = ReadinessRunner::blockersOf(checks);
    rows.append(ReadinessRunner::unconfirmedOf(checks));
    rows.append(ReadinessRunner::limitsOf(checks));
    for (const PreflightCheck& check : checks) {
        // Ready checks behind a narrower gate are not added here. Those that are added keep their
        // order from the input.
        if (check.gate == PreflightCheck::Gate::AllWork && check.status == PreflightCheck::Status::Ready)
            rows.append(check);
    }
    return rows;
}

// The gate matters only for a missing check; an unknown one gets the same mark whether it holds
// back all work or part of it.
ReadinessScreenRules::Mark ReadinessScreenRules::markOf(const PreflightCheck& check)
{
    switch (check.status) {
    case PreflightCheck::Status::Ready: return Mark::Ready;
    case PreflightCheck::Status::Missing:
        return check.gate == PreflightCheck::Gate::AllWork ? Mark::RequiredMissing : Mark::LimitMissing;
    case PreflightCheck::Status::Unknown: return Mark::Unknown;
    case PreflightCheck::Status::Checking: return Mark::Checking;
    }
    // Reached only by a value outside the enum. With no default case, the compiler can point out a
    // newly added status.
    return Mark::Unknown;
}

// Program first, then its arguments. Any agent other than "codex" gets the Claude installer.
QStringList ReadinessScreenRules::agentInstallCommand(const QString& agent)
{
    if (agent == QLatin1String("codex"))
        return {QStringLiteral("npm"), QStringLiteral("install"), QStringLiteral("-g"), QStringLiteral("@openai/codex")};
    // The pipe needs a shell, so the whole line is one argument to bash -c.
    return {QStringLiteral("bash"), QStringLiteral("-c"), QStringLiteral("curl -fsSL https://claude.ai/install.sh | bash")};
}

std::optional<ReadinessScreenRules::Control> ReadinessScreenRules::controlOf(const PreflightCheck& check, const EngineWork& engine)
{
    // Linux has no screen-recording permission to ask for, so no row keeps a control when ready.
    if (check.status == PreflightCheck::Status::Ready || !check.fix)
        return std::nullopt;
    const PreflightFix& fix = *check.fix;
    // Starts as an enabled Primary button without tooltip or confirmation; the cases below set
    // only what differs.
    Control control;
    switch (fix.kind) {
    case PreflightFix::Kind::TrustFolders: {
        control.action = Control::Action::TrustFolders;
        // The same count picks singular or plural for the label, the title and the confirm button,
        // so keep the three in step.
        control.label = fix.items.size() == 1 ? uiText("Trust the folder") : uiText("Trust the folders");
        // Trusting a folder lets its own hooks and tool servers run: every full path is shown first.
        control.confirmation = Confirmation{fix.items.size() == 1 ? uiText("Trust this folder for Claude Code?")
                                                                  : uiText("Trust these folders for Claude Code?"),
                                            uiText("Claude Code then runs the hooks and tool servers these folders "
                                                   "declare without asking first:")
                                                + QStringLiteral("\n\n") + fix.items.join(QLatin1Char('\n')),
                                            fix.items.size() == 1 ? uiText("Trust the folder") : uiText("Trust the folders")};
        return control;
    }
    case PreflightFix::Kind::FinishClaudeSetup:
        control.action = Control::Action::FinishSetup;
        control.label = uiText("Finish setup");
        return control;
    // The one case that depends on the engine's current state; the others are built from the check
    // alone.
    case PreflightFix::Kind::InstallEngine: return engineControl(engine);
    case PreflightFix::Kind::InstallPackages:
        control.action = Control::Action::InstallPackages;
        control.label = uiText("Install with apt");
        // For items a and b this shows "sudo apt-get install a b". It is text for the user: the
        // click hands over the items, not this string.
        control.tooltip = QStringLiteral("sudo apt-get install ") + fix.items.join(QLatin1Char(' '));
        return control;
    case PreflightFix::Kind::InstallAgent:
        control.action = Control::Action::InstallAgent;
        control.label = uiText("Install…");
        // Built by the same function that CheckRow runs on a click, so the tooltip shows the real
        // command. value(0) gives an empty string instead of failing on an empty list.
        control.tooltip = agentInstallCommand(fix.items.value(0)).join(QLatin1Char(' '));
        return control;
    case PreflightFix::Kind::SignIn:
        control.action = Control::Action::RunInTerminal;
        control.label = uiText("Sign in…");
        return control;
    case PreflightFix::Kind::UpdateCodex:
        // Same action as signing in: what runs is the command stored in the fix.
        control.action = Control::Action::RunInTerminal;
        control.label = uiText("Update Codex");
        control.role = Role::Secondary;
        control.tooltip = fix.command.join(QLatin1Char(' '));
        return control;
    case PreflightFix::Kind::RevealInFiles:
        control.action = Control::Action::RevealInFiles;
        control.label = uiText("Reveal in Finder");
        control.role = Role::Quiet;
        return control;
    case PreflightFix::Kind::InstallCommandLineTools:
    case PreflightFix::Kind::AskForScreenRecording: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace orvane
