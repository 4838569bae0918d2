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
    // One unanswered name ending in ".json" in a request folder.
    struct Entry {
        QString path;
        // An own regular file; anything else (a link, a pipe, another user's file) is never
        // opened, only answered as unreadable by the services that answer every request.
        bool acceptable = false;
        bool operator==(const Entry&) const = default;
    };

    // Paths in name order. A request already answered (a ".done" reply beside it) is skipped.
    [[nodiscard]] static QStringList pending(const QString& folder);
    // Every unanswered request name in plain name order, each with whether it may be read;
    // nothing when the folder is not ours and private.
    [[nodiscard]] static QList<Entry> entries(const QString& folder);
    // The same from the folder's names as `names` gave them, in any order, for a folder the
    // caller found private (privateFolder).
    [[nodiscard]] static QList<Entry> entries(const QString& folder, QStringList names);
    // Every name in the folder but "." and "..", unsorted, links as themselves; none when it
    // cannot be listed. Read straight from the directory: the services list their folders
    // several times a second, and a QDir listing costs many times more.
    [[nodiscard]] static QStringList names(const QString& folder);
    // Whether a folder of this owner and mode may hold requests: ours and closed to everyone
    // else (logged when it is not).
    [[nodiscard]] static bool privateFolder(const QString& folder, uint owner, uint mode);
    // Whether the request at the path may be read.
    [[nodiscard]] static bool acceptable(const QString& path);
    // The request's bytes, when its folder is ours and private, the file acceptable and at
    // most `maxBytes`; read without blocking or following a link. Nothing otherwise (logged).
    [[nodiscard]] static std::optional<QByteArray> read(const QString& path, qint64 maxBytes = kMaxRequestBytes);

    // Far more than any request an agent writes.
    static constexpr qint64 kMaxRequestBytes = qint64(4) * 1024 * 1024;
};

} // namespace orvane
