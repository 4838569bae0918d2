#pragma once

#include "engine/secrets/SecretStore.h"

#include <QHash>

#include <mutex>

namespace orvane {

// Secrets kept in memory for the life of the object: the store of test runs, where no
// keychain is read or written. Failures can be switched on to stand for a locked or absent
// keychain. Thread-safe.
class MemorySecretStore final : public SecretStore {
public:
    [[nodiscard]] std::expected<QByteArray, Failure> read(const QString& service, const QString& account) override;
    [[nodiscard]] bool write(const QString& service, const QString& account, const QByteArray& data) override;

    // The next `count` reads fail as unavailable.
    void failNextReads(int count);
    void setWritesFail(bool fail);
    [[nodiscard]] int reads() const;
    [[nodiscard]] int writes() const;
    [[nodiscard]] bool contains(const QString& service, const QString& account) const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, QByteArray> m_items;
    int m_failReads = 0;
    bool m_writesFail = false;
    int m_reads = 0;
    int m_writes = 0;
};

} // namespace orvane
