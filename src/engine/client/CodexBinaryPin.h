#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace orvane {

// Keeps a stable "codex" for the children the application starts: a link named codex inside
// the application's codex-bin folder, pointing at the codex command line found on PATH.
class CodexBinaryPin final {
public:
    // Finds a codex command line on a PATH text.
    using Locate = std::function<std::optional<QString>(const QString& path)>;

    // Looks for codex on `path` outside `codexBinFolder`; when found, points the folder's
    // "codex" link at it (made aside under a name carrying the process id, then moved over the
    // old link) and returns the folder, ":" and `path`. Returns `path` unchanged when nothing
    // is found or the link cannot be made. Never fails.
    [[nodiscard]] static QString pinCodexBinary(const QString& path, const QString& codexBinFolder,
                                                const Locate& locate = locateCodex);

    // The first regular, executable file named codex in the folders of `path`.
    [[nodiscard]] static std::optional<QString> locateCodex(const QString& path);
};

} // namespace orvane
