#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

namespace orvane {

// The user's store of secrets, one item per service and account. Reads tell a definite
// "no such item" apart from every other failure (locked collection, no service, time-out),
// so a caller never replaces a secret it merely could not read.
class SecretStore {
public:
    enum class Failure { NotFound, Unavailable };

    virtual ~SecretStore() = default;

    [[nodiscard]] virtual std::expected<QByteArray, Failure> read(const QString& service, const QString& account) = 0;
    // Creates or replaces the item; false when it could not be stored.
    [[nodiscard]] virtual bool write(const QString& service, const QString& account, const QByteArray& data) = 0;
};

} // namespace orvane
