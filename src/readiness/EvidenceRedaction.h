#pragma once

#include <QString>

namespace orvane {

// Program output shown as a check's evidence can carry an account's name or an echoed
// token, and evidence also reaches the phone and the test drive: it is masked first.
// Pure; any thread.
class EvidenceRedaction final {
public:
    // Tokens (API keys, GitHub tokens, bearer values, long secret-looking runs), e-mail
    // addresses and the account gh names become "•••"; everything else stays as it is.
    [[nodiscard]] static QString redact(const QString& text);
};

} // namespace orvane
