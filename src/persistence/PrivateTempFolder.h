#pragma once

#include <QString>

#include <optional>

namespace orvane {

// The application's own temporary folder. /tmp is shared between users, so files that carry
// a user's work (run-spec files) and the folders workers are started in belong here:
// "$XDG_RUNTIME_DIR/orvane" when the runtime folder is set, else "tmp" in the state folder.
class PrivateTempFolder final {
public:
    // The folder, created when missing and kept at mode 0700. None when it cannot be created,
    // is not a folder of this user, or is a symbolic link: nothing private may be written then.
    [[nodiscard]] static std::optional<QString> path();
    // Where that folder is, made or not.
    [[nodiscard]] static QString location();
};

} // namespace orvane
