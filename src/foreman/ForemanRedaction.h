#pragma once

#include <QString>

namespace orvane {

// Hides what looks like a secret before text goes to a model: key-value secrets, bcrypt
// hashes, credentials inside addresses ("https://user:token@") and long token-like runs.
// Pure; any thread.
class ForemanRedaction final {
public:
    [[nodiscard]] static QString redact(const QString& text);
};

} // namespace orvane
