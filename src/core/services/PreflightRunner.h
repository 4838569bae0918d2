#pragma once

#include <QString>

namespace orvane {

// What the readiness checks and the chats both read in Claude Code's answers. The checks
// themselves are the readiness area's.
class PreflightRunner final {
public:
    // Claude Code's answer when its sign-in has run out ("… · Please run /login"): one short
    // line holding "·" that ends, in any letter case, in "please run /login" with or without
    // a full stop.
    [[nodiscard]] static bool isLoginPrompt(const QString& text);
};

} // namespace orvane
