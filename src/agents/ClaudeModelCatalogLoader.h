#pragma once

#include "model/product/ClaudeModelCatalog.h"

#include <QString>

#include <optional>

namespace orvane {

// Reads Claude Code's cached model catalogue and its settings from its configuration folder.
// Reads only, never writes; any thread (the app model runs it in the background).
class ClaudeModelCatalogLoader final {
public:
    // The freshest usable catalogue file (by its "fetchedAt"; the one listed first on a tie)
    // of "cache/model-catalog" (never "published-floor.json"), with the automatic model of
    // "settings.json" when that names one. Empty (not loaded) when no file is usable.
    // Without a folder or settings file, those of ClaudeConfigFolder.
    [[nodiscard]] static ClaudeModelCatalog load(const QString& installedVersion,
                                                 const std::optional<QString>& catalogFolder = std::nullopt,
                                                 const std::optional<QString>& settingsFile = std::nullopt);
};

} // namespace orvane
