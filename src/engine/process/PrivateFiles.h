#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

namespace orvane {

// Files handed to the engine's programs (documents, patches) hold the user's work and must
// not be readable by other users: they go into the application's 0700 temporary folder
// (PrivateTempFolder), never the shared /tmp, and are created with mode 0600.
class PrivateFiles final {
public:
    // Writes `bytes` to a new file "<prefix><UUID><suffix>" in the private folder, whole or
    // not at all (written aside, then renamed), mode 0600. The path, or the error text.
    [[nodiscard]] static std::expected<QString, QString> write(const QString& prefix, const QString& suffix,
                                                               const QByteArray& bytes);
};

} // namespace orvane
