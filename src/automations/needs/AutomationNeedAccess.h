#pragma once

#include "agents/AutomationNeed.h"

#include <QProcessEnvironment>
#include <QStringList>

namespace orvane {

// What this computer offers an unattended run, as far as the needs go.
struct NeedMachine {
    enum class Screen {
        // An X11 session: other applications can be captured and driven.
        Available,
        // Wayland shows no program another's windows, so nothing can be captured unattended.
        Wayland,
        // No display to work on at all.
        NoDisplay,
    };
    Screen screen = Screen::NoDisplay;
    // A browser the application's own browser can start.
    bool chromeInstalled = false;

    // This process's session and the browsers installed. Looks on the disk: not for a loop.
    [[nodiscard]] static NeedMachine current();
    // As the capture service judges the session from these variables.
    [[nodiscard]] static Screen screenOf(const QProcessEnvironment& environment);

    bool operator==(const NeedMachine&) const = default;
};

// How each need stands on this computer. Nothing here can be granted by asking: there is no
// prompt for folders, the screen or the browser, and no mail program to control, so asking
// checks again.
class AutomationNeedAccess final {
public:
    // The state without asking anything. Folder needs list the folder on the calling thread
    // (a hung mount can take long: not the GUI thread); the others read only `machine`.
    [[nodiscard]] static NeedState currentState(const AutomationNeed& need, const NeedMachine& machine);
    // What the user's request for the access comes to: the same check again.
    [[nodiscard]] static NeedState requestAccess(const AutomationNeed& need, const NeedMachine& machine);
    // Whether the application may control the mail program. There is none to ask here, so a
    // run finds out, whether or not the user would be asked.
    [[nodiscard]] static NeedState automationPermission(bool prompt);
    // Whether one of `candidates` (absolute paths, or names looked up on PATH) is an
    // executable file; by default the browsers the application's own browser starts.
    [[nodiscard]] static bool chromeInstalled(const QStringList& candidates);
    [[nodiscard]] static bool chromeInstalled();
};

} // namespace orvane
