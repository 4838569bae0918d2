#include "model/product/ProjectKind.h"

namespace orvane {

QString title(ProjectKind kind)
{
    switch (kind) {
    case ProjectKind::IosNative: return QStringLiteral("iOS / macOS");
    case ProjectKind::ComposeMultiplatform: return QStringLiteral("Compose MP");
    case ProjectKind::WebFrontend: return QStringLiteral("Web app");
    case ProjectKind::WebLanding: return QStringLiteral("Landing");
    case ProjectKind::BackendGo: return QStringLiteral("Go backend");
    case ProjectKind::BackendPython: return QStringLiteral("Python backend");
    case ProjectKind::Maps: return QStringLiteral("Maps / Geo");
    case ProjectKind::Unknown: break;
    }
    return QStringLiteral("Project");
}

std::optional<QString> defaultBuildCommand(ProjectKind kind)
{
    switch (kind) {
    // Kept as data on Linux too; a build with it fails where there is no such tool.
    case ProjectKind::IosNative: return QStringLiteral("xcodebuild build");
    case ProjectKind::ComposeMultiplatform: return QStringLiteral("./gradlew build");
    case ProjectKind::WebFrontend:
    case ProjectKind::WebLanding:
    case ProjectKind::Maps: return QStringLiteral("npm run build");
    case ProjectKind::BackendGo: return QStringLiteral("go build ./...");
    case ProjectKind::BackendPython: return QStringLiteral("python3 -m compileall .");
    case ProjectKind::Unknown: break;
    }
    return std::nullopt;
}

} // namespace orvane
