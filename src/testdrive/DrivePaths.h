#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

namespace orvane {

// Where the test drive may touch files named in its inbox: only inside the folder that holds
// the inbox, since whoever can write the inbox must not reach anything else through it.
// Safe from any thread.
class DrivePaths final {
public:
    // The path (relative ones against the current folder) with links resolved, when it lies
    // inside `folder` (canonical); else why not. A ".." component is always refused: resolving
    // it as text could pass a link that the file system follows elsewhere.
    [[nodiscard]] static std::expected<QString, QString> inside(const QString& path, const QString& folder);
    // Writes the bytes in place of the file at `path` (already checked), never through a link
    // at its last component and never into anything but a regular file; missing folders are
    // not made. The error's description on failure.
    [[nodiscard]] static std::expected<void, QString> write(const QString& path, const QByteArray& bytes);
};

} // namespace orvane
