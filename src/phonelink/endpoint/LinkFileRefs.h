#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace orvane {

// What a file reference the phone hands back stands for on this computer. The phone never
// sees a path: it names files by the references a session recorded, or by a report's root
// reference, "/" and a path the report's page links to.
class LinkFileRefs final {
public:
    // The recorded file of the reference; for "rep:<root>/<path>" (path percent-encoded), the
    // regular file the path names inside the recorded report folder, links resolved, and
    // nothing when it leads anywhere else. Touches the file system.
    [[nodiscard]] static std::optional<QString> fileURL(const QString& reference, const QHash<QString, QString>& files);
};

} // namespace orvane
