#pragma once

#include "readiness/DesktopFacts.h"
#include "readiness/PreflightCheck.h"

namespace orvane {

// The checks of what the desktop grants unattended work. Pure.
class DesktopChecks final {
public:
    // "screen": X11 lets a program read the screen; Wayland asks at each capture, so it
    // cannot be told beforehand.
    [[nodiscard]] static PreflightCheck screenCheck(DesktopFacts::Session session);
    // "notify": a notification service on the session bus.
    [[nodiscard]] static PreflightCheck notifyCheck(bool available);
    // "keyring": a keyring keeps the key Orvane signs with; without one nothing is signed.
    [[nodiscard]] static PreflightCheck keyringCheck(const DesktopFacts::Keyring& keyring);
    // "mic": an audio input is there.
    [[nodiscard]] static PreflightCheck micCheck(bool input);
};

} // namespace orvane
