#pragma once

#include <QString>

namespace orvane {

// The release channel, fixed when the application is built (ORVANE_CHANNEL, the stand-in
// for the bundle's "OrvaneChannel" key): "dev", trimmed and in any letter case, selects
// the development channel with its own state folder, engine locations and key names.
class AppChannel final {
public:
    // Worked out once on first use and kept for the life of the process.
    [[nodiscard]] static bool isDevChannel();
    // The rule itself, for a given channel text (absent when the key is missing).
    [[nodiscard]] static bool isDevChannelText(const char* channel);
    // The build of this version (the stand-in for the bundle's "CFBundleVersion"), fixed when
    // the application is built; never empty.
    [[nodiscard]] static QString build();
};

} // namespace orvane
