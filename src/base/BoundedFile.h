#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace orvane {

// Reading a file that someone else (an agent, the engine) may have planted or be writing.
class BoundedFile final {
public:
    // The bytes of a regular file of at most `maxBytes`. A symbolic link as the last
    // component, a folder, a pipe, a device, a larger file or a file that grows past the
    // bound while it is read gives nothing, so no read can block, run without end or be
    // led elsewhere by a link. Safe from any thread.
    [[nodiscard]] static std::optional<QByteArray> read(const QString& path, qint64 maxBytes);
    // The same for `name` in the folder open as `folder` (a descriptor), opened relative to it.
    [[nodiscard]] static std::optional<QByteArray> readAt(int folder, const QByteArray& name, qint64 maxBytes);
    // The last `maxBytes` (at most) of a regular file of any size, opened the same way: for a
    // log that only grows. Nothing for what `read` refuses other than the size.
    [[nodiscard]] static std::optional<QByteArray> readTail(const QString& path, qint64 maxBytes);
    // The first `maxBytes` (at most) of a regular file of any size, opened the same way: for a
    // preview of a file that may be huge. Nothing for what `read` refuses other than the size.
    [[nodiscard]] static std::optional<QByteArray> readHead(const QString& path, qint64 maxBytes);
    // Opens `file` read-only on the regular file at `path`, as `read` opens it (non-blocking,
    // no link at the last name, regular files only), for a reader that takes a log that only
    // grows a piece at a time and bounds each piece itself. False, and `file` left closed,
    // for anything `read` refuses other than the size.
    [[nodiscard]] static bool openRegular(QFile& file, const QString& path);
    // A file of the kernel's (/proc, /sys), whose size reads as 0: to its end, at most its
    // first `maxBytes`. Only for paths the kernel serves.
    [[nodiscard]] static std::optional<QByteArray> readKernelFile(const QString& path, qint64 maxBytes);
};

} // namespace orvane
