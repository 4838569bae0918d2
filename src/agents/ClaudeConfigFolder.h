#pragma once

#include <QString>

namespace orvane {

// Claude Code's configuration folder: CLAUDE_CONFIG_DIR when it is set and not empty, else
// ".claude" in the home folder. Its model cache, settings and session transcripts live there;
// the personal configuration file ~/.claude.json does not move with it.
class ClaudeConfigFolder final {
public:
    // Read from the environment on every call; any thread.
    [[nodiscard]] static QString path();
};

} // namespace orvane
