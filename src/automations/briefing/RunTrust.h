#pragma once

#include <QString>

namespace orvane {

// The trust rule of run folders (a run's copy, a job's folder): Claude Code's file marks
// one trusted only when the folder it stands for is trusted there already, so a repository's
// hooks and tool servers never run unattended past a trust question the user never answered.
// Otherwise nothing is written and the session's start gate asks. Blocking file work.
class RunTrust final {
public:
    enum class Answer { Marked, SourceNotTrusted, NotWritten };

    [[nodiscard]] static Answer trustRunFolder(const QString& folder, const QString& source, const QString& file);
};

} // namespace orvane
