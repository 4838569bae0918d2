#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

namespace orvane {

// Which codex the children the application starts run. A computer may carry several Codex
// command lines (an npm one, a standalone one), and the first on PATH need not be the newest:
// with two or more real ones, a link named codex in the application's "codex-bin" folder
// points at the newest, and that folder goes first on PATH.
class CodexBinaryPin final {
public:
    // An executable's version text, or none.
    using VersionReader = std::function<std::optional<QString>(const QString& executable)>;

    // Returns the pin folder, ":" and `path` when a pin is in place, else `path` unchanged. A
    // codex first on PATH that is no real Codex (a wrapper script) is respected: nothing is
    // pinned. The link is made aside as "codex.<pid>" and renamed over the old one. Never
    // fails; blocks while versions are asked (up to 10 s each).
    [[nodiscard]] static QString pinCodexBinary(const QString& path, const QString& codexBinFolder,
                                                const VersionReader& versionOf = cliVersion);

    // A Codex installed by npm (a link whose target holds "@openai/codex/"), or a native
    // executable (ELF here; Mach-O and universal headers are not programs on Linux).
    [[nodiscard]] static bool isCodexBinary(const QString& path);
    // `EXECUTABLE --version`, at most 10 s, with PATH the executable's folder and the system's:
    // the word after "codex-cli " on the first line when it starts with a digit. Blocks; never
    // on the main thread.
    [[nodiscard]] static std::optional<QString> cliVersion(const QString& executable);
    // The version word of what `--version` printed.
    [[nodiscard]] static std::optional<QString> versionFromOutput(const QString& output);
    // The target of the symbolic link at `path` as stored; none when it is no link.
    [[nodiscard]] static std::optional<QString> linkTarget(const QString& path);
    // Negative, 0 or positive: parts split at ".", each counted by its leading digits (none
    // counts 0), missing parts 0.
    [[nodiscard]] static int compareVersions(const QString& a, const QString& b);
};

// Short-lived facts about the Codex installation and its updates (six hours), one per process.
class CodexUpdateCache final {
public:
    static constexpr qint64 kLifetimeSeconds = 21'600;

    [[nodiscard]] static CodexUpdateCache& shared();

    // `now` gives the present (the system clock when empty).
    explicit CodexUpdateCache(std::function<QDateTime()> now = {});

    // The text stored under `key` less than six hours ago. Any thread.
    [[nodiscard]] std::optional<QString> lookup(const QString& key) const;
    void store(const QString& key, const QString& text);

private:
    struct Entry {
        QString text;
        QDateTime stored;
    };
    std::function<QDateTime()> m_now;
    mutable std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
};

} // namespace orvane
