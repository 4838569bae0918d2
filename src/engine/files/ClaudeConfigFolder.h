#pragma once

#include <QString>

namespace orvane {

// Claude Code's configuration folder: CLAUDE_CONFIG_DIR when it is set and not empty, else
// ".claude" in the home folder. Its model cache, settings, session files and transcripts live
// there, and so does the personal configuration file ".claude.json" when the variable is set
// (without it, that file lies in the home folder itself). Read from the environment on every
// call; any thread.
class ClaudeConfigFolder final {
public:
    [[nodiscard]] static QString path();
    // As path(), with `homeFolder` in place of the user's home folder.
    [[nodiscard]] static QString path(const QString& homeFolder);
    // The "sessions" folder of the configuration folder.
    [[nodiscard]] static QString sessionsFolder(const QString& homeFolder);
    // ".claude.json" in CLAUDE_CONFIG_DIR when it is set and not empty, else in the home folder.
    [[nodiscard]] static QString personalFile();
};

} // namespace orvane
