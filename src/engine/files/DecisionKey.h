#pragma once

#include "engine/secrets/P256Key.h"

#include <QString>

#include <mutex>
#include <optional>

namespace orvane {

class SecretStore;

// The application's signing key for the files the engine must trust (a Codex decision answer,
// the plain-folders and review-off files): a P-256 key kept in the user's secret store, whose
// public half is published as "decision-key.pem" in the engine state folder.
//
// A new key is made only when the store says definitely that it holds none (or holds data that
// is no key). Any other failure to read gives no key for now, so a locked keychain or a D-Bus
// time-out never replaces the key that signed files already on disk; the next call tries again.
//
// The key is read once and then kept for the life of the object (the process, for the shared
// one): a locked keyring then asks once, and every answer is signed with the key that was
// published. Only a failed read is tried again on the next call. Safe from any thread: one
// lock keeps two first uses from making two different keys.
class DecisionKey final {
public:
    explicit DecisionKey(SecretStore& store, QString service = defaultService());

    // "app.orvane.decisions", or "app.orvane.decisions.dev" on the development channel.
    [[nodiscard]] static QString defaultService();
    [[nodiscard]] static QString account();
    // The process's key: in the desktop keychain, or under tests in a store held in memory
    // (one key per test process, the keychain neither read nor written).
    [[nodiscard]] static DecisionKey& shared();

    [[nodiscard]] std::optional<P256Key> loadOrCreate();
    // Makes sure "decision-key.pem" in `folder` holds the current public key; an unchanged
    // file is not touched. False without a key or when the file cannot be written.
    [[nodiscard]] bool publish(const QString& folder);
    // The Base64 DER ECDSA-SHA256 signature of the text's UTF-8 bytes, without line breaks.
    [[nodiscard]] std::optional<QString> sign(const QString& text);

    [[nodiscard]] static QString fileName() { return QStringLiteral("decision-key.pem"); }

private:
    SecretStore& m_store;
    QString m_service;
    std::mutex m_mutex;
    std::optional<P256Key> m_key; // once read or made
};

} // namespace orvane
