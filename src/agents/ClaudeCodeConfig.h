#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvane {

// Claude Code's personal configuration file (".claude.json", ClaudeConfigFolder::personalFile):
// whether it trusts a folder and whether its first-run set-up is done,
// and recording both when the user answers a start gate. No state; every call reads the
// file (or the bytes it is given) afresh. Never fails: failures become the answer.
//
// Folders are compared by their canonical path as exact strings. A folder's trust key is
// its git root when it has one, else its canonical path.
class ClaudeCodeConfig final {
public:
    enum class Trust { Trusted, NotTrusted, Unknown };

    // ".claude.json" of the user running the application (ClaudeConfigFolder::personalFile).
    [[nodiscard]] static QString personalFile();

    // The nearest folder, from the folder itself upwards, that holds a ".git" entry; "/" is
    // never examined.
    [[nodiscard]] static std::optional<QString> projectRoot(const QString& folder);
    // Unknown when the bytes are no JSON object or hold no "projects" object. The walk up
    // checks the stop folder and nothing above it.
    [[nodiscard]] static Trust isTrusted(const QString& folder, const QByteArray& bytes,
                                         const std::optional<QString>& stopFolder);
    // The trust key Claude Code would ask about, or none when trusted, unknown or unreadable.
    [[nodiscard]] static std::optional<QString> untrustedRoot(const QString& folder, const QString& file);
    // The user-facing reason a session in the folder would stop at the trust question.
    [[nodiscard]] static std::optional<QString> trustCheck(const QString& folder);
    // The same reason for a trust key known to be untrusted.
    [[nodiscard]] static QString untrustedText(const QString& trustKey);
    // The trust key of a folder: its git root when it has one, else its canonical path.
    [[nodiscard]] static QString trustKeyOf(const QString& folder);
    // Records trust for the folder's trust key (and its realpath form when that differs).
    // False when the file is missing, unreadable or not a JSON object, or the write failed.
    static bool markTrusted(const QString& folder, const QString& file);
    // Drops the entries of a folder that is gone. False when any form of it still exists.
    static bool forgetFolder(const QString& folder, const QString& file);
    [[nodiscard]] static bool needsOnboarding(const QByteArray& bytes);
    // Whether Claude Code's first-run set-up is still to do for the user of this file: a
    // missing file is a home where Claude Code never ran, so it is; a file that cannot be
    // read is left to Claude Code (false).
    [[nodiscard]] static bool needsOnboardingIn(const QString& file);
    // Whether a `claude` program is on `path` or in the usual tool folders of `home`: a home
    // without one needs Claude Code installed before any setup of it can matter.
    [[nodiscard]] static bool isInstalledOn(const QString& path, const QString& home);
    // Sets "hasCompletedOnboarding"; a missing file is created.
    static bool markOnboarded(const QString& file);
    // How Claude Code records its answer about an API key found in the environment: its last
    // 20 characters (the whole key when shorter); none for no key.
    [[nodiscard]] static std::optional<QString> apiKeyTail(const QString& key);
    // Whether the user told Claude Code not to use the key ("customApiKeyResponses" lists it
    // as rejected): it then answers every prompt as not logged in.
    [[nodiscard]] static bool isApiKeyRefused(const QByteArray& bytes, const QString& key);
    [[nodiscard]] static bool isApiKeyRefusedIn(const QString& file, const QString& key);
    // Moves the key from the rejected to the approved ones, every other field kept. False
    // when the file is missing, unreadable or not a JSON object, or the write failed.
    static bool approveApiKey(const QString& key, const QString& file);
    // True when a line of the output is exactly "handshake-blocked=onboarding".
    [[nodiscard]] static bool saysOnboardingBlocked(const QString& output);
};

} // namespace orvane
