#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// The read-only fence around the foreman's Claude Code process. Two forms of one rule set:
// the profile text in the system sandbox's profile language, written before every launch
// into "fences" of the state folder (the record of what the fence allows), and the
// bubblewrap command line that enforces it here: the product folder readable, nothing else
// of any home readable or writable, writes only to Claude Code's own session storage,
// caches and scratch. Pure text except `writeProfile`; any thread.
class ForemanSandbox final {
public:
    // The values the rules are built from.
    struct Paths {
        QString product;     // P, as the session holds it
        QString realProduct; // R, links resolved; P when it cannot be resolved
        QString home;        // H
        QString userID;      // U, decimal
        // Claude Code's configuration folder: $CLAUDE_CONFIG_DIR, else H/.claude.
        QString claudeFolder;
    };
    // The values of this process for the product folder.
    [[nodiscard]] static Paths pathsFor(const QString& productFolder);

    [[nodiscard]] static QStringList deniedReadRoots(const Paths& paths);
    [[nodiscard]] static QStringList readableFiles(const Paths& paths);
    [[nodiscard]] static QStringList readableFolders(const Paths& paths);
    [[nodiscard]] static QStringList scratchFolders(const Paths& paths);
    [[nodiscard]] static QStringList scratchRoots(const Paths& paths);
    [[nodiscard]] static QStringList writableFolders(const Paths& paths);
    // The product's transcript folder (J).
    [[nodiscard]] static QString transcriptFolder(const Paths& paths);

    [[nodiscard]] static QString profileText(const Paths& paths);
    // "fence-<first 16 hex digits of the SHA-256 of P>.sb": the same folder, the same file.
    [[nodiscard]] static QString profileName(const QString& productFolder);
    // Writes the profile into "fences" of the base folder, creating the transcript and
    // scratch folders first; the profile's path, or none when it could not be written.
    [[nodiscard]] static std::optional<QString> writeProfile(const Paths& paths, const QString& baseFolder);

    // The folders Claude Code writes its own sessions, logs and caches to.
    [[nodiscard]] static QStringList claudeStorage();
    // Creates them, so that the fence can bind them writable; failures are ignored.
    static void makeClaudeStorage(const Paths& paths);

    // The bubblewrap program on the PATH value; none when there is none.
    [[nodiscard]] static std::optional<QString> bubblewrap(const QString& pathValue);
    // The arguments of bubblewrap up to and including "--": the whole file system read-only,
    // every home (and /root, /tmp, /media, /run/media, /mnt) hidden under an empty tmpfs,
    // then the product folder, the Claude program and its install, Claude Code's
    // configuration (read-only; its credentials file and the writable folders writable)
    // bound back. `claudeProgram` is the absolute path of `claude` as the PATH finds it.
    [[nodiscard]] static QStringList bubblewrapArguments(const Paths& paths, const QString& claudeProgram);
};

} // namespace orvane
