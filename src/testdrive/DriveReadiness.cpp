/*
 * Turns preflight checks and their fixes into short English text. The row and the table both take
 * their button wording from fixText, so a change there shows in both. A row describes the check it
 * is handed, while the table builds its own checks by passing failure kinds to ProbeFailures.
 */
#include "testdrive/DriveReadiness.h"

#include "readiness/PreflightCheck.h"
#include "readiness/ProbeFailure.h"

#include <QStringList>
#include <utility>

namespace orvane {

QString DriveReadiness::fixText(const std::optional<PreflightFix>& fix)
{
    if (!fix)
        return QStringLiteral("no button");
    using Kind = PreflightFix::Kind;
    // Joined with single spaces, so items "git" and "curl" give "apt install git curl"; an empty
    // list leaves just the prefix.
    const QString items = fix->items.join(QLatin1Char(' '));
    const QString command = fix->command.join(QLatin1Char(' '));
    // With no default label, a compiler that warns on switches can point out a kind without a
    // case; at run time such a kind drops to the final "no button".
    switch (fix->kind) {
    case Kind::TrustFolders: return QStringLiteral("trust the folders");
    // Debian's packages and the agents' own installers stand where Homebrew's formulas and casks did.
    case Kind::InstallPackages: return QStringLiteral("apt install ") + items;
    case Kind::InstallAgent: return QStringLiteral("install ") + items;
    case Kind::SignIn: return QStringLiteral("sign in: ") + command;
    case Kind::RevealInFiles: return QStringLiteral("show it in the file manager");
    case Kind::UpdateCodex: return QStringLiteral("update codex: ") + command;
    case Kind::FinishClaudeSetup: return QStringLiteral("finish Claude Code's setup");
    case Kind::InstallEngine: return QStringLiteral("install the engine");
    case Kind::InstallCommandLineTools: return QStringLiteral("install the developer tools");
    case Kind::AskForScreenRecording: return QStringLiteral("ask for screen recording");
    }
    return QStringLiteral("no button");
}

namespace {

QString statusWord(PreflightCheck::Status status)
{
    switch (status) {
    case PreflightCheck::Status::Ready: return QStringLiteral("ready");
    case PreflightCheck::Status::Missing: return QStringLiteral("missing");
    case PreflightCheck::Status::Unknown: return QStringLiteral("unknown");
    case PreflightCheck::Status::Checking: return QStringLiteral("checking");
    }
    return QStringLiteral("unknown");
}

} // namespace

QString DriveReadiness::row(const PreflightCheck& check)
{
    // A fix wins over a settings link: the link counts only when there is no fix, and a check with
    // neither gets "no button" from fixText.
    const QString button = !check.fix && check.settingsURL ? QStringLiteral("open Settings") : fixText(check.fix);
    return QStringLiteral("  ROW ") + check.id + QStringLiteral(" [") + statusWord(check.status) + QStringLiteral("] ")
        + check.titleKey + QStringLiteral(" → ") + button;
}

QString DriveReadiness::statesTable()
{
    // Names are spelled by hand, so a new failure kind stays out of the table until added here.
    // Six entries with two checks each give the twelve lines.
    const std::pair<ProbeFailure, const char*> kinds[] = {
        {ProbeFailure::NotOnPath, "notOnPath"},       {ProbeFailure::ExecutableMissing, "executableMissing"},
        {ProbeFailure::WrongArchitecture, "wrongArchitecture"}, {ProbeFailure::BlockedBySystem, "blockedBySystem"},
        {ProbeFailure::NotSignedIn, "notSignedIn"},   {ProbeFailure::Unknown, "unknown"},
    };
    QStringList lines;
    const QString evidence = QStringLiteral("…");
    for (const auto& [failure, name] : kinds) {
        // The braced list lives until the loop ends, which keeps the reference valid; its order
        // puts Claude before Codex.
        for (const PreflightCheck& check :
             {ProbeFailures::claudeFailureCheck(failure, evidence), ProbeFailures::codexFailureCheck(failure, evidence)})
            lines.append(QStringLiteral("  ") + QLatin1StringView(name) + QStringLiteral(" → ") + check.titleKey
                         + QStringLiteral(" · ") + fixText(check.fix));
    }
    // Newlines go only between lines, so the text ends without one.
    return lines.join(QLatin1Char('\n'));
}

} // namespace orvane
