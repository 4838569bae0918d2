#pragma once

#include <QByteArray>
#include <QStringList>

namespace orvane {

// Keys of kept explanations are built from SHA-256 digests written in hexadecimal.
class ExplainContext final {
public:
    // One text per byte of the digest, in order, each exactly two lower-case hex digits.
    [[nodiscard]] static QStringList hexDigest(const QByteArray& digest);
};

} // namespace orvane
