#pragma once

#include <QByteArray>
#include <QString>

namespace orvane {

// Files only the owner may read (device secrets' digests, the link's private key): the new
// content is written aside into a file created 0600, flushed to disk, then renamed over the
// old one, so no moment exists in which the content is readable by others.
class PrivateFile final {
public:
    // Makes the folder (and its parents) and sets it to 0700. False when it cannot be made.
    static bool makeFolder(const QString& folder);
    // True once the new content is in place.
    static bool write(const QString& path, const QByteArray& bytes);
};

} // namespace orvane
