#pragma once

#include <QString>

#include <map>
#include <optional>

namespace orvane {

// How the application starts `codex exec`: as the engine does (lib/codex-exec.sh). A
// project's .codex/ folder (settings, tool servers, hooks) is the agents' and the checks' to
// write, and Codex loads it, and starts its tool servers outside its sandbox, for a project
// the user's configuration trusts. So the user's configuration file is not read
// (--ignore-user-config: no project is trusted) but given back as -c options by the engine's
// own reader (lib/codex_config.py: without the trust decisions, the tool servers, the
// approval, effort and sandbox settings, and any secret), one rule for the engine's runs and
// the application's.
class CodexExec final {
public:
    // The variable of a run's environment that names the reader for `prelude`.
    static constexpr const char* kReaderVariable = "ORVANE_CODEX_SETTINGS_READER";

    // Bash lines that set the array codex_user to the user's settings as options (read from
    // ${CODEX_HOME:-$HOME/.codex}/config.toml by the reader the environment names) and take
    // that variable out of the environment. Without a reader, a readable file or python the
    // array stays empty, and Codex still loads no project's folder.
    [[nodiscard]] static QString prelude();
    // The words that start Codex after `prelude`; the run's own options follow them, so that
    // a table of the user's (sandbox_workspace_write) never covers one of the run's keys.
    [[nodiscard]] static QString command();
    // The environment naming the reader of the engine the application finds
    // (SupervisorPaths::engineRoot), or of the one in `engineRoot`; empty when there is none.
    [[nodiscard]] static std::map<QString, QString> environment();
    [[nodiscard]] static std::map<QString, QString> environment(const std::optional<QString>& engineRoot);
    // lib/codex_config.py of an engine folder, when it is a file.
    [[nodiscard]] static std::optional<QString> reader(const std::optional<QString>& engineRoot);
};

} // namespace orvane
