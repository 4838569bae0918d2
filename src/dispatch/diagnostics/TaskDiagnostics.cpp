/*
 * Turns one task's stored choices into the words of the diagnostics sheet and holds no state
 * between calls. scopeRows builds the scope list and takes its first two values from the mode and
 * verification words. The request text and the summary of changes stand apart from it.
 */
#include "dispatch/diagnostics/TaskDiagnostics.h"

#include "base/Blanks.h"
#include "model/common/UiText.h"

namespace orvane {

QString TaskDiagnostics::askedText(const BacklogTask& task)
{
    // Only the test uses the trimmed text: a detail with real content is returned with its own
    // spacing and line breaks.
    return Blanks::trimmed(task.detail).isEmpty() ? task.title : task.detail;
}

QString TaskDiagnostics::runModeWord(std::optional<RunMode> mode)
{
    // A missing mode becomes Broad before the switch, so both leave through the last return, which
    // also gives the function a result for a value that matches no case.
    switch (mode.value_or(RunMode::Broad)) {
    case RunMode::Patch: return QStringLiteral("Patch");
    case RunMode::Remediation: return QStringLiteral("Remediation");
    case RunMode::Audit: return QStringLiteral("Audit");
    case RunMode::Broad: break;
    }
    return QStringLiteral("Broad");
}

QString TaskDiagnostics::verificationWord(std::optional<VerificationProfile> profile)
{
    // Works as in runModeWord: none and Standard share the return after the switch.
    switch (profile.value_or(VerificationProfile::Standard)) {
    case VerificationProfile::LocalVisual: return QStringLiteral("Local visual");
    case VerificationProfile::BuildOnly: return QStringLiteral("Build only");
    case VerificationProfile::Full: return QStringLiteral("Full");
    case VerificationProfile::Standard: break;
    }
    return QStringLiteral("Standard");
}

std::vector<TaskDiagnostics::ScopeRow> TaskDiagnostics::scopeRows(const BacklogTask& task)
{
    const auto value = [](QString label, QString text) {
        return ScopeRow{ScopeRow::Kind::Value, std::move(label), std::move(text), {}};
    };
    std::vector<ScopeRow> rows;
    rows.push_back(value(uiText("Mode"), runModeWord(task.runMode)));
    rows.push_back(value(uiText("Verification"), verificationWord(task.verificationProfile)));
    if (!task.writePaths.empty()) {
        const QStringList paths(task.writePaths.begin(), task.writePaths.end());
        rows.push_back(value(uiText("May change"), paths.join(QStringLiteral(", "))));
    }
    if (!task.acceptance.empty()) {
        // The value stays empty here, because the criteria go into the bullets, one for each and
        // in the task's order.
        ScopeRow block{ScopeRow::Kind::Acceptance, uiText("Must be true when done"), {}, {}};
        for (const QString& criterion : task.acceptance)
            block.bullets.append(uiText("• %@", {criterion}));
        rows.push_back(std::move(block));
    }
    if (task.boundBranch)
        rows.push_back(value(uiText("Branch"), *task.boundBranch));
    return rows;
}

QString TaskDiagnostics::changesSummary(const ReviewPackage& package)
{
    // The numbers go in as finished digits, in the order of the placeholders: 3 files, 40
    // insertions and 5 deletions read "3 files · +40 −5" in the untranslated text.
    return uiText("%lld files · +%lld −%lld",
                  {QString::number(static_cast<qint64>(package.changedFiles.size())), QString::number(package.insertions),
                   QString::number(package.deletions)});
}

} // namespace orvane
