#pragma once

#include "core/Route.h"

#include <QString>

namespace orvane {
class ShellModel;
}

namespace orvane::app {

class ShellState;

// What the main window's frame shows around its screens: title, subtitle, which overlays
// count as shown, whether the toolbar and the inspector are there. Reads the model only;
// main thread only.
class RootRules final {
public:
    // The window title for the route: the product's, automation's or pipeline's name, or
    // the screen's fixed name; fall-backs for a product or automation that is gone.
    [[nodiscard]] static QString windowTitle(const ShellModel& model, const ShellState& shell);
    // The phase line of the chat shown on a product route; empty elsewhere.
    [[nodiscard]] static QString windowSubtitle(ShellModel& model, const ShellState& shell);

    // The gallery counts only while its work item exists: an id left behind by a removed
    // item must not hide the toolbar with nothing on screen to clear it.
    [[nodiscard]] static bool galleryShown(const ShellModel& model, const ShellState& shell);
    [[nodiscard]] static bool viewerShown(const ShellModel& model);
    // The report viewer or the gallery covers the window: no toolbar, no title.
    [[nodiscard]] static bool coveredByViewer(const ShellModel& model, const ShellState& shell);

    [[nodiscard]] static bool onProductRoute(const ShellModel& model);
    // The user's wish, on a product route only.
    [[nodiscard]] static bool inspectorVisible(const ShellModel& model, const ShellState& shell);

    static constexpr int kSidebarMinimum = 184;
    static constexpr int kSidebarIdeal = 248;
    static constexpr int kSidebarMaximum = 300;
    static constexpr int kDetailMinimum = 320;
    static constexpr int kDetailIdeal = 700;
    static constexpr int kInspectorWidth = 292;
};

} // namespace orvane::app
