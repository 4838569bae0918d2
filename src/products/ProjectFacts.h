#pragma once

#include "model/product/ProjectKind.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace orvane {

// What kind of project a folder holds, from the names and a few files in the folder itself
// (never its subfolders), without the engine or an agent. The icon walk of the same folders
// is IconFiles, beside the product icons it feeds. Pure reads of the file system, safe on
// any thread.
class ProjectFacts final {
public:
    // The stack signals, as `Project::stacks` holds them.
    static inline const QString kIosNative = QStringLiteral("ios-native");
    static inline const QString kComposeMultiplatform = QStringLiteral("compose-multiplatform");
    static inline const QString kBackendGo = QStringLiteral("backend-go");
    static inline const QString kBackendPython = QStringLiteral("backend-python");
    static inline const QString kWebFrontend = QStringLiteral("web-frontend");
    static inline const QString kWebLanding = QStringLiteral("web-landing");
    static inline const QString kMaps = QStringLiteral("maps");

    // The kind and the signals found, in ascending text order. A folder that cannot be
    // listed counts as empty: unknown, no signals.
    [[nodiscard]] static std::pair<ProjectKind, std::vector<QString>> detectKind(const QString& folder);
    // The first of maps, iOS, Compose, web front end, landing page, Go, Python that the set
    // holds; unknown without any.
    [[nodiscard]] static ProjectKind kindFromSignals(const QSet<QString>& found);
    // The file in the folder, read as UTF-8 and lower-cased, holds one of the (lower-case)
    // words; no when it cannot be read.
    [[nodiscard]] static bool fileContains(const QString& folder, const QString& fileName, const QStringList& words);
};

} // namespace orvane
