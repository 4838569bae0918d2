#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// The request files waiting in a service's request folder. Only regular files ending in
// ".json" that belong to the user running the application are taken; a file another user
// (or a link) placed there is refused and logged, never read, so no other account on the
// machine can ask for screenshots or drive applications. The folder itself must be ours
// and private (0700); otherwise nothing in it is taken. Any thread.
class RequestFiles final {
public:
    // Paths in name order. A request already answered (a ".done" reply beside it) is skipped.
    [[nodiscard]] static QStringList pending(const QString& folder);
    // Whether the request at the path may be read.
    [[nodiscard]] static bool acceptable(const QString& path);
    // The request's bytes, when its folder is ours and private, the file acceptable and at
    // most `maxBytes`; read without blocking or following a link. Nothing otherwise (logged).
    [[nodiscard]] static std::optional<QByteArray> read(const QString& path, qint64 maxBytes = kMaxRequestBytes);

    // Far more than any request an agent writes.
    static constexpr qint64 kMaxRequestBytes = qint64(4) * 1024 * 1024;
};

} // namespace orvane
