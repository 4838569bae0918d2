#pragma once

#include <QString>

namespace orvane {

// What looks like a secret in text the application writes to its logs or hands on (engine
// output, a worker's terminal tail) replaced by a placeholder: the credentials of an
// address ("https://user:token@host"), the values of keys and options named like secrets
// (quoted keys and values too), private key blocks, tokens known by their prefix (sk-, ghp_,
// xox*, AKIA), runs of 32 or more key characters mixing digits and both cases, bcrypt hashes
// and long tokens.
// Pure; safe from any thread.
class SecretRedaction final {
public:
    // Every rule: for text that goes to a model.
    [[nodiscard]] static QString redact(const QString& text);
    // Every rule but the long-token one: for text a model reads for its file paths, branch
    // names and commits (git facts, a plan's steps), which that rule would hide as well.
    [[nodiscard]] static QString redactKeepingNames(const QString& text);
    // Address credentials, named secrets, key blocks, prefixed tokens and keys mixing digits and
    // both cases only: for the application's own logs, whose readers need the paths, ids and
    // commits that the long-token rule would hide too.
    [[nodiscard]] static QString redactForLog(const QString& text);
    // Program output shown to the user and handed on with it (a readiness check's evidence):
    // the rules that keep names, plus e-mail addresses, the account gh names and long runs
    // of letters mixed with digits (base64 keys with slashes too), each shown as "•••". Paths
    // and versions stay readable.
    [[nodiscard]] static QString redactForDisplay(const QString& text);

    // The values of keys and options named like a secret replaced by `mask`, the name kept and
    // written "NAME=mask" ("DB_PASSWORD=x", "\"token\": \"x\"", "Authorization: Basic x",
    // "Pwd=x;" but not the shell's "PWD=/a/folder"), or "--option mask" ("--password x"); the
    // password of the programs that take one after "-p" (mysql, sshpass, docker login) and of
    // curl's "-u user:password"; and the word after "password is" unless it is an ordinary one
    // ("wrong", "required"). Each of the variants above runs it; incident reports too.
    [[nodiscard]] static QString hideNamedValues(const QString& text, const QString& mask);
    // Whether a key or option names a secret. Its name after the last "." is cut into parts
    // at "_", "-" and where a small letter meets a capital: a part holds "password", "passwd",
    // "passphrase" or "secret", is "pass", "pwd", "bearer", "authorization" or "apikey", or ends in
    // "token"; or the last part ends in "auth" or is "key" after another part ("API_KEY",
    // "privateKey"). "passed", "compass", "max_tokens", "token.go" and a bare "key" name none.
    [[nodiscard]] static bool namesASecret(QStringView name);
    // Runs of 32 or more key characters with a slash that hold a digit, a capital and a small
    // letter, and are no part of a path or a file name (base64 keys such as AWS secrets):
    // replaced by `mask` before a path rule could cut them in two.
    [[nodiscard]] static QString hideSlashedKeys(const QString& text, const QString& mask);
};

} // namespace orvane
