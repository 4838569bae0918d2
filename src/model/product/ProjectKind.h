#pragma once

#include "model/common/RawEnum.h"

#include <QString>

#include <array>
#include <optional>

namespace orvane {

// What a project folder holds; decides its display name and default build command.
enum class ProjectKind { IosNative, ComposeMultiplatform, WebFrontend, WebLanding, BackendGo, BackendPython, Maps, Unknown };

template <>
struct EnumTraits<ProjectKind> {
    static constexpr std::array table{
        EnumEntry<ProjectKind>{ProjectKind::IosNative, "iosNative"},
        EnumEntry<ProjectKind>{ProjectKind::ComposeMultiplatform, "composeMultiplatform"},
        EnumEntry<ProjectKind>{ProjectKind::WebFrontend, "webFrontend"},
        EnumEntry<ProjectKind>{ProjectKind::WebLanding, "webLanding"},
        EnumEntry<ProjectKind>{ProjectKind::BackendGo, "backendGo"},
        EnumEntry<ProjectKind>{ProjectKind::BackendPython, "backendPython"},
        EnumEntry<ProjectKind>{ProjectKind::Maps, "maps"},
        EnumEntry<ProjectKind>{ProjectKind::Unknown, "unknown"},
    };
};

// The display name ("iOS / macOS", "Web app", ...). The products store also recognises these
// exact texts as generated summaries, so they are fixed, not translated.
[[nodiscard]] QString title(ProjectKind kind);
// The command a project of this kind is built with at registration; none for `Unknown`.
[[nodiscard]] std::optional<QString> defaultBuildCommand(ProjectKind kind);

} // namespace orvane
