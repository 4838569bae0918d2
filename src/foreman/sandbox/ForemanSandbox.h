#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// The read-only fence around the foreman's Claude Code process. Two forms of one rule set:
// the profile text in the system sandbox's profile language, written before every launch
// into "fences" of the state folder (the record of what the fence allows), and the
// bubblewrap command line that enforces it here: the product folder readable, nothing else
// of any home readable or writable but the named files of Claude Code's configuration and
// this product's transcript folder, writes only to Claude Code's own session storage, caches
// and scratch, no local socket reachable. Pure text except the writers; any thread.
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
        // $XDG_RUNTIME_DIR, where the session bus and the user's other sockets live; may be empty.
        QString runtimeFolder;
    };
    // The values of the environment the agent is started from, for the product folder.
    [[nodiscard]] static Paths pathsFor(const QString& productFolder,
                                        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

    [[nodiscard]] static QStringList deniedReadRoots(const Paths& paths);
    [[nodiscard]] static QStringList readableFiles(const Paths& paths);
    // The named files of Claude Code's configuration as they lie in one configuration folder
    // (the home's, or $CLAUDE_CONFIG_DIR, which then holds its ".claude.json" too).
    [[nodiscard]] static QStringList namedFilesIn(const Paths& paths, const QString& claudeFolder);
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
    // Creates them and the product's transcript folder in every configuration folder, so that
    // the fence can bind them writable; failures are ignored.
    static void makeClaudeStorage(const Paths& paths);

    // The seccomp program bubblewrap loads before `claude` runs: creating a Unix socket (a
    // path or an abstract name alike) and io_uring fail, every other call goes on. Empty on an
    // architecture it is not written for. The shared network namespace gives the agent the
    // model's address; this keeps the user's session bus, the system's sockets and the
    // abstract names of that namespace out of its reach.
    [[nodiscard]] static QByteArray socketFilter();
    // Writes it as "local-sockets.bpf" into "fences" of the base folder; none when it could
    // not be written or there is no program for this architecture.
    [[nodiscard]] static std::optional<QString> writeSocketFilter(const QString& baseFolder);
    // The descriptor bubblewrap reads the program from.
    static constexpr int kFilterDescriptor = 3;

    // The bubblewrap program on the PATH value; none when there is none.
    [[nodiscard]] static std::optional<QString> bubblewrap(const QString& pathValue);
    // The arguments of bubblewrap up to and including "--": the whole file system read-only,
    // every home (and /root, /tmp, /media, /mnt, the user runtime folders and Claude Code's
    // configuration folder) hidden under an empty tmpfs, then the product folder, the Claude
    // program (its link kept a link) and its install, the named files of Claude Code's
    // configuration (read-only; its credentials file writable) and its writable folders with
    // this product's transcript folder bound back; the socket filter read from
    // `kFilterDescriptor` when there is one. `claudeProgram` is the absolute path of `claude`
    // as the PATH finds it.
    [[nodiscard]] static QStringList bubblewrapArguments(const Paths& paths, const QString& claudeProgram);
};

} // namespace orvane
