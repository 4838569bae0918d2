#pragma once

#include <QString>

#include <optional>

namespace orvane {

// Whether a project's folder can be worked in.
class FolderAccess final {
public:
    // Why the folder cannot be used (formatted with the project name and the path), or
    // nothing when it can.
    [[nodiscard]] static std::optional<QString> problem(const QString& folderPath, const QString& projectName);
};

} // namespace orvane
