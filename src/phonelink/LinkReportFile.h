#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace orvane {

// The files a report's HTML names by relative path, fetched by the phone under the report's
// "rep:" root. Report folders are written by agents, so a name from the phone is taken
// apart by components and the file it lands on, links resolved, must be a regular file
// inside the folder: a link planted in the folder cannot lead to the user's other files.
class LinkReportFile final {
public:
    // "rep:<root>/<relative path>" as the root reference and the relative path; nothing for
    // another prefix or without a path.
    [[nodiscard]] static std::optional<std::pair<QString, QString>> split(const QString& reference);
    // The canonical path of the regular file `relative` names inside `folder`; nothing for an
    // absolute path, an empty, "." or ".." component, a missing file, a folder or special
    // file, or anything that resolves outside the folder. Touches the file system.
    [[nodiscard]] static std::optional<QString> resolve(const QString& folder, const QString& relative);
};

} // namespace orvane
