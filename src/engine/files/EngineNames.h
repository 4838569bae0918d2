#pragma once

#include <QString>

namespace orvane {

// Checks on values that the engine's scripts turn into file names or hand on to git.
class EngineNames final {
public:
    // One plain name the engine may use as a single path component: ASCII letters, digits,
    // ".", "_" and "-", not "." or "..", and not beginning with "-" (which a program would
    // read as an option).
    [[nodiscard]] static bool isSafeName(const QString& name);

    // A repository address a pipeline may be fetched from: an https or ssh address, git's
    // "user@host:path" form, or plain "owner/repo" parts (such as "github.com/owner/repo"). Refused: a leading "-" (read as an option),
    // git's "transport::" helpers (ext:: runs commands), any other scheme (file:, http:, ...),
    // local paths, and any control character.
    [[nodiscard]] static bool isFetchableSource(const QString& source);

    // A folder inside a fetched repository: relative, no "." or ".." component, no leading "-".
    [[nodiscard]] static bool isSafeSubfolder(const QString& folder);
};

} // namespace orvane
