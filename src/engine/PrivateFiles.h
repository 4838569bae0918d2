#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

namespace orvane {

// Files handed to the engine's programs (documents, patches) hold the user's work and must
// not be readable by other users: they go into a 0700 folder of ours, never the shared /tmp,
// and are created with mode 0600.
class PrivateFiles final {
public:
    // "$XDG_RUNTIME_DIR/orvane", else "<state folder>/tmp"; created with mode 0700 when
    // missing, and narrowed to 0700 when it exists wider.
    [[nodiscard]] static QString folder();

    // Writes `bytes` to a new file "<prefix><UUID><suffix>" in folder(), whole or not at all
    // (written aside, then renamed), mode 0600. The path, or the system's error text.
    [[nodiscard]] static std::expected<QString, QString> write(const QString& prefix, const QString& suffix,
                                                               const QByteArray& bytes);
};

} // namespace orvane
