#pragma once

#include "model/work/BacklogTask.h"

#include <QString>

#include <optional>

namespace orvane {

// The one text a worker receives for a backlog task: the continuation block when the launch
// continues earlier work, the task's brief and, when the task wants a report, the report
// directive naming the report folder and the manifest the review reads back. Pure: every
// input is handed in, and the directive template is read afresh on every call.
class MissionPrompt final {
public:
    enum class Continuing { No, Yes };

    struct Inputs {
        QString attachmentsFolder;         // the state folder's "attachments"
        QString engineStateFolder;         // the report folders live in its "reports"
        QString reportLanguage;            // "English", "Ukrainian" or "Russian"
        std::optional<QString> engineFolder; // where the directive template may be
    };

    // The continuation block, then two line breaks, then the brief when continuing; the
    // brief alone otherwise; the report directive appended when the task wants a report.
    [[nodiscard]] static QString compose(const BacklogTask& task, Continuing continuing, const Inputs& inputs);

    // Lines joined by single line breaks; the branch and base-commit lines only when set.
    [[nodiscard]] static QString continuationBlock(const BacklogTask& task);
    // Starts with its own line breaks.
    [[nodiscard]] static QString reportDirective(const QString& reportFolder, const QString& language,
                                                 Continuing continuing, const std::optional<QString>& engineFolder);
    // "supervisor/REPORT-DIRECTIVE.md" of the engine folder; none when there is no folder,
    // the file cannot be read or it does not hold "{{DIR}}".
    [[nodiscard]] static std::optional<QString> directiveTemplate(const std::optional<QString>& engineFolder);

    // The task's bound report key, else the first 8 characters of its id, lower-cased.
    [[nodiscard]] static QString reportKey(const BacklogTask& task);
    // The engine state folder's "reports" plus the key.
    [[nodiscard]] static QString reportFolder(const QString& engineStateFolder, const BacklogTask& task);

    [[nodiscard]] static QString continuingNote();
};

} // namespace orvane
