#pragma once

#include <QString>

namespace orvane {

// The engine's names of a project's instance folder and worker session. Pure; any thread.
class InstanceNames final {
public:
    // "<slug>-<12 hex digits of the SHA-1 of the canonical path>": the engine's name of a
    // project's instance folder (and of its worker session after "corvathane-").
    [[nodiscard]] static QString instanceName(const QString& folderPath);
    // The same for a path already in canonical form.
    [[nodiscard]] static QString instanceNameOfCanonical(const QString& canonicalPath);
    // The slug of a folder's last path component, walked by user-perceived characters
    // (extended grapheme clusters): a character that is one ASCII letter or digit is kept,
    // every run of other characters becomes one "-", no "-" at either end, "proj" when nothing
    // is left. The engine's own naming follows the same rule.
    [[nodiscard]] static QString folderSlug(const QString& folderPath);
    // Like instanceName, with the path resolved by realpath (unchanged when that fails).
    [[nodiscard]] static QString folderKey(const QString& folderPath);
};

} // namespace orvane
