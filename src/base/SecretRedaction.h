#pragma once

#include <QString>

namespace orvane {

// What looks like a secret in text the application writes to its logs or hands on (engine
// output, a worker's terminal tail) replaced by a placeholder: the credentials of an
// address ("https://user:token@host"), key-value secrets (quoted keys and values too),
// private key blocks, tokens known by their prefix (sk-, ghp_, xox*, AKIA), bcrypt hashes
// and long tokens.
// Pure; safe from any thread.
class SecretRedaction final {
public:
    // Every rule: for text that goes to a model.
    [[nodiscard]] static QString redact(const QString& text);
    // Every rule but the long-token one: for text a model reads for its file paths, branch
    // names and commits (git facts, a plan's steps), which that rule would hide as well.
    [[nodiscard]] static QString redactKeepingNames(const QString& text);
    // Address credentials, key-value secrets, key blocks and prefixed tokens only: for the
    // application's own logs, whose
    // readers need the paths, ids and commits that the long-token rule would hide too.
    [[nodiscard]] static QString redactForLog(const QString& text);
    // Program output shown to the user and handed on with it (a readiness check's evidence):
    // the rules that keep names, plus e-mail addresses, the account gh names and long runs
    // of letters mixed with digits, each shown as "•••". Paths and versions stay readable.
    [[nodiscard]] static QString redactForDisplay(const QString& text);
};

} // namespace orvane
