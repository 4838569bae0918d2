#pragma once

#include <QString>

#include <optional>

namespace orvane {

// Where the application's Unix sockets may lie. A socket's path holds at most 107 bytes (the
// 108 of `sun_path` with its closing zero), so a folder named after a long state folder cannot
// hold one: a short private folder stands in for it. Any thread.
class SocketFolder final {
public:
    static constexpr qsizetype kMaxPathBytes = 107;

    // Whether a socket can be made at this path.
    [[nodiscard]] static bool fits(const QString& socketPath);

    // `preferred` itself when `preferred + tail` fits (a socket's path inside the folder; it is
    // not created then). Else the folder `name`-<user id>-<12 hex digits of the SHA-256 of
    // preferred> in the runtime folder ($XDG_RUNTIME_DIR) when the socket fits there, otherwise
    // the same with a "." in front in the home folder (never /tmp, which a confined agent
    // writes): the same folder for the same `preferred` in every run, created mode 0700. None
    // when no short folder fits, or when the one found is not a folder of this user's alone.
    [[nodiscard]] static std::optional<QString> shortFor(const QString& preferred, const QString& tail, const QString& name);
};

} // namespace orvane
