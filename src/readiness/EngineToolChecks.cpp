/*
 * Builds the readiness checks for the work engine, its command line tools, Codex updates, Claude
 * Code's setup and accessibility. Most functions only map facts passed in to texts, a status and,
 * where there is one, a fix. The exception is claudeSetupNeeded, which reads a file to answer the
 * question claudeSetupCheck takes as a flag. The tool names and the tool checks come from one
 * table, so they cannot drift apart.
 */
#include "readiness/EngineToolChecks.h"

#include "agents/ClaudeCodeConfig.h"
#include "base/BoundedFile.h"
#include "model/common/UiText.h"
#include "model/product/ClaudeModelCatalog.h"

#include <QFileInfo>

namespace orvane {

namespace {

// One row per required tool: the name is both what is looked up and the end of the check's id.
struct ToolTexts {
    const char* name;
    QString title;
    QString detail;
    // The Debian package that brings it.
    const char* package;
};

// Built once and returned by reference. A new row here reaches toolNames and toolCheck without
// further changes.
const QList<ToolTexts>& toolTexts()
{
    static const QList<ToolTexts> texts{
        {"jq", textKey("jq is installed"),
         textKey("The engine reads and writes its own state through it. Without jq a run cannot start."), "jq"},
        {"python3", textKey("python3 is available"), textKey("Most of the engine's own tooling is written in it."), "python3"},
        {"tmux", textKey("tmux is installed"), textKey("Each worker runs in its own session so a run survives the app closing."),
         "tmux"},
        {"git", textKey("git is available"), textKey("Needed to branch, diff and merge work."), "git"},
    };
    return texts;
}

} // namespace

// Says what stands in the way of replacing the engine, or none when nothing does.
std::optional<QString> EngineToolChecks::engineNote(const std::optional<EngineBusy::Blocker>& blocker)
{
    if (!blocker)
        return std::nullopt;
    // Leftovers alone do not prevent a replacement, so they get the milder note below. One holder
    // and three leftovers give "Cannot be replaced while…"; no holder, no orphan session and three
    // leftovers give the count of three. A blocker with all its lists empty still falls back to
    // its own text.
    if (!blocker->holders.isEmpty() || !blocker->orphanSessions.isEmpty() || blocker->leftovers.isEmpty())
        return uiText("Cannot be replaced while %@.", {blocker->text});
    return countedText("%lld leftover processes from earlier runs will be stopped first.", blocker->leftovers.size());
}

// Each installer state gets its own texts. The blocker matters only where an install is offered,
// for a stale or an absent engine.
PreflightCheck EngineToolChecks::engineCheck(const EngineInstaller::State& state,
                                             const std::optional<EngineBusy::Blocker>& blocker)
{
    PreflightCheck check;
    check.id = QStringLiteral("engine");
    check.gate = PreflightCheck::Gate::AllWork;
    // A development checkout is Ready as it stands, with no version comparison here, and its
    // folder is shown as evidence.
    if (const auto* development = std::get_if<EngineInstaller::Development>(&state)) {
        check.titleKey = textKey("The work engine is installed");
        check.detailKey = textKey("Running from your own checkout — your edits to it take effect directly.");
        check.status = PreflightCheck::Status::Ready;
        check.evidence = development->folder;
    } else if (const auto* ready = std::get_if<EngineInstaller::Ready>(&state)) {
        check.titleKey = textKey("The work engine is installed");
        check.detailKey = textKey("Orvane drives this to run and review work.");
        check.status = PreflightCheck::Status::Ready;
        check.evidence = ready->folder;
    } else if (const auto* stale = std::get_if<EngineInstaller::Stale>(&state)) {
        check.titleKey = textKey("The work engine is from an older version");
        check.detailKey = textKey("Orvane calls it by name and reads its answers, so a mismatched copy misreports work. "
                                  "Install the one this version shipped with.");
        check.status = PreflightCheck::Status::Missing;
        check.evidence = stale->folder;
        // The install fix is attached even when a blocker is given; the note is what tells the
        // user about it.
        check.note = engineNote(blocker);
        check.fix = PreflightFix::of(PreflightFix::Kind::InstallEngine);
    } else if (std::holds_alternative<EngineInstaller::NotInstalled>(state)) {
        check.titleKey = textKey("The work engine is not installed yet");
        check.detailKey = textKey("It comes inside Orvane. Installing it also puts corvathane on your PATH for the terminal.");
        check.status = PreflightCheck::Status::Missing;
        check.note = engineNote(blocker);
        check.fix = PreflightFix::of(PreflightFix::Kind::InstallEngine);
    } else {
        // Any remaining state ends here and carries no fix, unlike NotInstalled, where Orvane has
        // a copy to install.
        check.titleKey = textKey("The work engine is missing");
        check.detailKey = textKey("Orvane cannot start any work without it.");
        check.status = PreflightCheck::Status::Missing;
    }
    return check;
}

// Keeps the table's order: jq, python3, tmux, git.
QStringList EngineToolChecks::toolNames()
{
    QStringList names;
    for (const ToolTexts& texts : toolTexts())
        names.append(QString::fromLatin1(texts.name));
    return names;
}

// The tool should be one of toolNames(): any other name matches no row and comes back with only
// its id and gate set.
PreflightCheck EngineToolChecks::toolCheck(const QString& tool, const QString& foundPath, bool standIn)
{
    PreflightCheck check;
    check.id = QStringLiteral("tool-") + tool;
    check.gate = PreflightCheck::Gate::AllWork;
    for (const ToolTexts& texts : toolTexts()) {
        if (tool != QLatin1String(texts.name))
            continue;
        check.titleKey = texts.title;
        check.detailKey = texts.detail;
        if (foundPath.isEmpty()) {
            check.status = PreflightCheck::Status::Missing;
            check.evidence = uiText("not on PATH");
            check.fix = PreflightFix::withItems(PreflightFix::Kind::InstallPackages, {QString::fromLatin1(texts.package)});
        } else if (standIn) {
            check.status = PreflightCheck::Status::Missing;
            check.evidence = uiText("only Apple's stand-in until the command line tools are installed");
            check.fix = PreflightFix::of(PreflightFix::Kind::InstallCommandLineTools);
        } else {
            check.status = PreflightCheck::Status::Ready;
            check.evidence = foundPath;
        }
    }
    return check;
}

// The install is used only when an update is due, to build the command the user would run.
PreflightCheck EngineToolChecks::codexUpdateCheck(const QString& installed, const QString& newest,
                                                  const CodexUpdate::Install& install)
{
    PreflightCheck check;
    check.id = QStringLiteral("codex-update");
    check.gate = PreflightCheck::Gate::Convenience;
    // Anything not below the newest version counts as up to date, including an installed version
    // ahead of it.
    if (ClaudeModelCatalog::versionBelow(installed, newest)) {
        check.titleKey = textKey("A newer Codex is out");
        check.detailKey = textKey("New models reach the model menu only through a Codex that knows them. The update takes a "
                                  "minute and keeps your settings and sign-in.");
        check.status = PreflightCheck::Status::Missing;
        // Shows both versions, such as "0.9.0 → 0.9.1"; when up to date, only the installed one is
        // shown.
        check.evidence = installed + QStringLiteral(" \u2192 ") + newest;
        check.fix = PreflightFix::withCommand(PreflightFix::Kind::UpdateCodex, CodexUpdate::upgradeCommand(install));
    } else {
        check.titleKey = textKey("Codex is up to date");
        check.detailKey = textKey("New models appear in the menu as soon as OpenAI adds them.");
        check.status = PreflightCheck::Status::Ready;
        check.evidence = installed;
    }
    return check;
}

bool EngineToolChecks::claudeSetupNeeded(const QString& personalFile)
{
    // A file that can be read within the limit decides by its contents. Otherwise only a path with
    // nothing at it means setup is needed. A link to a missing target fails exists(), so isSymLink
    // is asked as well to keep it from passing as absent.
    if (const auto bytes = BoundedFile::read(personalFile, kConfigLimit))
        return ClaudeCodeConfig::needsOnboarding(*bytes);
    // Missing means never set up; anything that is there but unreadable is left to Claude Code.
    return !QFileInfo(personalFile).exists() && !QFileInfo(personalFile).isSymLink();
}

// Gated on AllWork because a background worker would stall at the first-run question.
PreflightCheck EngineToolChecks::claudeSetupCheck(bool needed)
{
    PreflightCheck check;
    check.id = QStringLiteral("claude-setup");
    check.gate = PreflightCheck::Gate::AllWork;
    if (needed) {
        check.titleKey = textKey("Claude Code has not been set up yet");
        check.detailKey = textKey("On its first start it waits for a colour theme to be picked, and a worker in the "
                                  "background cannot pick one, so no work would start. Finishing setup here keeps the "
                                  "default theme; /theme changes it later.");
        check.status = PreflightCheck::Status::Missing;
        check.fix = PreflightFix::of(PreflightFix::Kind::FinishClaudeSetup);
    } else {
        check.titleKey = textKey("Claude Code is set up");
        check.detailKey = textKey("Its first-run questions are answered, so a worker goes straight to work.");
        check.status = PreflightCheck::Status::Ready;
    }
    return check;
}

// Three answers are kept apart: true is Ready, false is Missing, and none, when the desktop could
// not be asked, is Unknown.
PreflightCheck EngineToolChecks::accessibilityCheck(std::optional<bool> enabled)
{
    PreflightCheck check;
    check.id = QStringLiteral("ax");
    check.gate = PreflightCheck::Gate::AppDriving;
    check.detailKey = textKey("A worker holds no permission of its own, so Orvane clicks and types on its behalf. Granting "
                              "this once to Orvane covers every project and survives rebuilds, because Orvane is signed. "
                              "Orvane keeps a record of every action.");
    // No answer shares the "cannot drive apps yet" title with a plain no; only the status below
    // tells them apart.
    if (enabled.value_or(false)) {
        check.titleKey = textKey("Workers can drive apps through Orvane");
        check.status = PreflightCheck::Status::Ready;
    } else {
        check.titleKey = textKey("Workers cannot drive apps yet");
        check.status = enabled ? PreflightCheck::Status::Missing : PreflightCheck::Status::Unknown;
    }
    return check;
}

} // namespace orvane
