#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvane {

// Reads a desktop launcher (a freedesktop `.desktop` file). Pure; any thread.
class DesktopEntry final {
public:
    // The unlocalised `Name` of the file's [Desktop Entry] group; none when it has none, or
    // only a blank one. Names in other groups (a launcher's actions) are not the program's.
    [[nodiscard]] static std::optional<QString> name(const QByteArray& contents);
};

} // namespace orvane
