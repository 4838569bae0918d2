#pragma once

#include "model/product/AppSettings.h"
#include "model/work/BacklogTask.h"
#include "model/product/ClaudeModelCatalog.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace orvane {

// How a run is carried out. Never stored: the engine client turns every text field that is
// not empty into one of the run's environment variables (as values, never inside a shell
// string) and leaves the empty ones out.
struct RunStrategy {
    enum class Isolated { No, Yes };

    QString claudeEffort = QStringLiteral("high");
    QString codexEffort = QStringLiteral("high");
    bool isolated = false;
    QString claudeModel;
    QString codexModel;
    QString reportLanguage; // "English", "Ukrainian" or "Russian"
    QString workBranch;
    QString reportWriter = QStringLiteral("codex");
    // The pipeline whose worker step (Claude Code or Codex) carries out the run: the one new
    // chats get. Empty: not said, the engine's own choice.
    QString pipeline;

    // Efforts by the size of the task's plan and the kind of work.
    [[nodiscard]] static RunStrategy forTask(const BacklogTask& task, Isolated isolated);

    // Empty text changes nothing.
    [[nodiscard]] RunStrategy withReportLanguage(const QString& language) const;
    [[nodiscard]] RunStrategy withReportWriter(const QString& writer) const;
    // The requested branch when it is a branch name git would accept (checkedBranchName),
    // else empty: the engine then names the branch itself.
    [[nodiscard]] RunStrategy withWorkBranch(const std::optional<QString>& requestedBranch) const;

    // Applies the settings: efforts (auto keeps this strategy's), models, the Claude effort
    // clamped to what the model offers, the report language and the pipeline new chats get. `activeLanguageCode` is the
    // code of the interface language in use.
    [[nodiscard]] RunStrategy make(const AppSettings& settings, const ClaudeModelCatalog& catalog,
                                   const QString& activeLanguageCode) const;

    // The whole order of a task's launch: forTask, report language, work branch, report
    // writer, then make.
    [[nodiscard]] static RunStrategy forLaunch(const BacklogTask& task, Isolated isolated, const AppSettings& settings,
                                               const ClaudeModelCatalog& catalog, const QString& activeLanguageCode);

    // Trimmed, keeping only a-z, A-Z, 0-9, ".", "_" and "-"; empty when what is kept starts
    // with "-".
    [[nodiscard]] static QString sanitizeModelName(const QString& name);

    // A branch name as `git check-ref-format --branch` accepts it, trimmed, and never one
    // that starts with "-" (it would read as an option) or holds control characters.
    [[nodiscard]] static std::optional<QString> checkedBranchName(QStringView name);

    bool operator==(const RunStrategy&) const = default;
};

} // namespace orvane
