#pragma once

#include "base/Clock.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <optional>

class QObject;

namespace orvane {

// The newest Codex npm offers and the command line that updates to it. New models reach the
// model menus only through a Codex that knows them. Only npm installations have an update
// route here: there are no Homebrew casks on Linux, and a standalone codex executable has no
// package manager to ask.
class CodexUpgrade final {
public:
    using Version = std::function<void(const std::optional<QString>&)>;

    // Answers of package managers, kept for six hours; process-wide, safe from any thread.
    class Cache final {
    public:
        [[nodiscard]] static Cache& shared();
        // The text stored under `key` less than six hours before `now`.
        [[nodiscard]] std::optional<QString> lookup(const QString& key, const QDateTime& now) const;
        void store(const QString& key, const QString& text, const QDateTime& now);

    private:
        struct Entry {
            QString text;
            QDateTime stored;
        };
        mutable std::mutex m_lock;
        std::map<QString, Entry> m_entries;
    };

    explicit CodexUpgrade(Clock clock = {});

    // The newest version of "@openai/codex" the npm at `npmPath` offers, from the cache when
    // asked less than six hours ago. Never fails: a missing npm, a failure, a time-out (20 s)
    // or an answer that is not a version gives none, and nothing is kept. `done` is called
    // once on `context`'s thread (call on that thread).
    void latestVersion(const QString& npmPath, QObject* context, Version done) const;

    // The shell command line that updates Codex with the npm at `npmPath`, every path in
    // single quotes so no folder name can change what the shell runs.
    [[nodiscard]] static QString upgradeCommand(const QString& npmPath);

    // Not empty, at most 32 characters, a numeric first character, then only numerals,
    // letters, "." and "-".
    [[nodiscard]] static bool isVersionLike(const QString& text);
    // The last non-empty line of npm's answer (warnings come first), when it is a version.
    [[nodiscard]] static std::optional<QString> npmVersion(const QString& output);

private:
    Clock m_clock;
};

} // namespace orvane
