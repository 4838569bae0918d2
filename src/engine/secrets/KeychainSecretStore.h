#pragma once

#include "engine/secrets/SecretStore.h"

#include <chrono>

namespace orvane {

// The desktop's Secret Service through QtKeychain. Never falls back to a plain file: without a
// keychain every read is "unavailable". Each call waits for its answer in a local event loop,
// at most `timeout`; call it from a thread that may run one (not from inside a paint).
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(std::chrono::milliseconds timeout = std::chrono::seconds(30));

    [[nodiscard]] std::expected<QByteArray, Failure> read(const QString& service, const QString& account) override;
    [[nodiscard]] bool write(const QString& service, const QString& account, const QByteArray& data) override;

private:
    std::chrono::milliseconds m_timeout;
};

} // namespace orvane
