/*
 * Builds the fence around a Claude Code run for one product, in two forms: a text profile of allow
 * and deny rules, and an argument list for bubblewrap with a socket filter beside it. Both start
 * from the Paths that pathsFor resolves, and share the helpers that name scratch, transcript and
 * configuration locations. In both forms order decides the result, since a later rule or mount
 * overrides an earlier one. The bubblewrap form binds only what exists, so makeClaudeStorage has
 * to run before bubblewrapArguments.
 */
#include "foreman/sandbox/ForemanSandbox.h"

#include "agents/WorkerActivity.h"
#include "base/FilePaths.h"
#include "base/WholeFileWrite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstddef>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvane {

namespace fence {

// Backslashes are doubled before quotes are escaped. The other way round, the backslash put before
// a quote would itself be doubled and the quote would end the string early. The path a"b becomes
// a\"b.
QString escaped(QString path)
{
    path.replace(u'\\', QStringLiteral("\\\\"));
    path.replace(u'"', QStringLiteral("\\\""));
    return path;
}

// With the form subpath and the path /srv/app this gives (subpath "/srv/app").
QString rule(const char* form, const QString& path)
{
    return QStringLiteral("(") + QLatin1String(form) + QStringLiteral(" \"") + escaped(path) + QStringLiteral("\")");
}

QString rules(const char* form, const QStringList& paths, const QString& separator)
{
    QStringList out;
    for (const QString& path : paths)
        out << rule(form, path);
    return out.join(separator);
}

// The resolved path's slug comes first. A product opened through a link gets a second one for the
// path as given, because the CLI may name its folder after either; equal slugs are listed once.
QStringList slugs(const ForemanSandbox::Paths& paths)
{
    QStringList out{WorkerActivity::projectSlug(paths.realProduct)};
    const QString given = WorkerActivity::projectSlug(paths.product);
    if (given != out.first())
        out << given;
    return out;
}

bool exists(const QString& path)
{
    return QFileInfo::exists(path);
}

// The architecture the socket filter is written for, 0 for none.
#if defined(__x86_64__)
constexpr quint32 kFilterArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr quint32 kFilterArch = AUDIT_ARCH_AARCH64;
#elif defined(__riscv) && __riscv_xlen == 64
constexpr quint32 kFilterArch = AUDIT_ARCH_RISCV64;
#else
// Zero makes socketFilter return nothing, and with it both the filter file and the seccomp option
// are left out.
constexpr quint32 kFilterArch = 0;
#endif

// The home's configuration folder, and $CLAUDE_CONFIG_DIR's when that is another.
QStringList claudeFolders(const ForemanSandbox::Paths& paths)
{
    QStringList out{paths.home + QStringLiteral("/.claude")};
    if (!paths.claudeFolder.isEmpty() && paths.claudeFolder != out.first())
        out << paths.claudeFolder;
    return out;
}

// The named files of a configuration folder other than the home's: Claude Code keeps its
// personal file inside that folder then.
QStringList namedFilesOf(const QString& folder, const QStringList& homeFiles, const QString& home)
{
    // The home's own .claude.json lies beside its .claude folder, so it fails the prefix test
    // below and is named here instead. With home /home/u and folder /cfg,
    // /home/u/.claude/settings.json becomes /cfg/settings.json.
    QStringList out{folder + QStringLiteral("/.claude.json")};
    const QString prefix = home + QStringLiteral("/.claude/");
    for (const QString& file : homeFiles) {
        if (file.startsWith(prefix))
            out << folder + u'/' + file.mid(prefix.size());
    }
    return out;
}

} // namespace fence

ForemanSandbox::Paths ForemanSandbox::pathsFor(const QString& productFolder, const QProcessEnvironment& environment)
{
    Paths paths;
    paths.product = productFolder;
    // canonicalFilePath is empty for a folder that does not exist; the path as given then serves
    // for both fields, so realProduct is never empty unless product is.
    const QString real = QFileInfo(productFolder).canonicalFilePath();
    paths.realProduct = real.isEmpty() ? productFolder : real;
    const QString home = environment.value(QStringLiteral("HOME"));
    paths.home = home.isEmpty() ? QDir::homePath() : home;
    paths.userID = QString::number(::getuid());
    const QString configured = environment.value(QStringLiteral("CLAUDE_CONFIG_DIR"));
    paths.claudeFolder = configured.isEmpty() ? paths.home + QStringLiteral("/.claude") : configured;
    paths.runtimeFolder = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    return paths;
}

QStringList ForemanSandbox::deniedReadRoots(const Paths& paths)
{
    return {QStringLiteral("/Users"), paths.home, QStringLiteral("/Volumes"), QStringLiteral("/Network"),
            QStringLiteral("/mnt"), QStringLiteral("/media"), QStringLiteral("/tmp"), QStringLiteral("/private/tmp"),
            QStringLiteral("/var/folders"), QStringLiteral("/private/var/folders")};
}

// The paths are absolute, and namedFilesIn relies on those in the configuration folder starting
// with the home path and /.claude/ when it moves them to another folder.
QStringList ForemanSandbox::readableFiles(const Paths& paths)
{
    QStringList out;
    for (const char* name : {".claude.json", ".claude/settings.json", ".claude/settings.local.json", ".claude/mcp.json",
                             ".claude/policy-limits.json", ".claude/remote-settings.json",
                             ".claude/remote-settings-consent.json", ".claude/stats-cache.json",
                             ".claude/mcp-needs-auth-cache.json"})
        out << paths.home + u'/' + QLatin1String(name);
    return out;
}

QStringList ForemanSandbox::namedFilesIn(const Paths& paths, const QString& claudeFolder)
{
    const QStringList homeFiles = readableFiles(paths);
    return claudeFolder == paths.home + QStringLiteral("/.claude") ? homeFiles
                                                                   : fence::namedFilesOf(claudeFolder, homeFiles, paths.home);
}

QStringList ForemanSandbox::readableFolders(const Paths& paths)
{
    QStringList out;
    for (const char* name : {".nvm", ".local", "Library/Caches", "Library/Preferences", "Library/Keychains"})
        out << paths.home + u'/' + QLatin1String(name);
    return out;
}

// Both spellings are given because on macOS /tmp is a link to /private/tmp. One slug yields two
// folders, two slugs yield four.
QStringList ForemanSandbox::scratchFolders(const Paths& paths)
{
    QStringList out;
    for (const QString& slug : fence::slugs(paths)) {
        out << QStringLiteral("/private/tmp/claude-") + paths.userID + u'/' + slug;
        out << QStringLiteral("/tmp/claude-") + paths.userID + u'/' + slug;
    }
    return out;
}

QStringList ForemanSandbox::scratchRoots(const Paths& paths)
{
    return {QStringLiteral("/private/tmp/claude-") + paths.userID, QStringLiteral("/tmp/claude-") + paths.userID};
}

QString ForemanSandbox::transcriptFolder(const Paths& paths)
{
    return paths.home + QStringLiteral("/.claude/projects/") + WorkerActivity::projectSlug(paths.realProduct);
}

// makeClaudeStorage creates these and bubblewrapArguments binds them writable. writableFolders
// spells the same five names for the profile, so a change here belongs there too.
QStringList ForemanSandbox::claudeStorage()
{
    return {QStringLiteral("sessions"), QStringLiteral("debug"), QStringLiteral("cache"), QStringLiteral("session-env"),
            QStringLiteral("paste-cache")};
}

// Run this before bubblewrapArguments: a folder missing at that point gets no writable bind, and
// the CLI would then meet a read-only place where it wants to store its session.
void ForemanSandbox::makeClaudeStorage(const Paths& paths)
{
    const QString slug = WorkerActivity::projectSlug(paths.realProduct);
    for (const QString& folder : fence::claudeFolders(paths)) {
        for (const QString& name : claudeStorage())
            QDir().mkpath(folder + u'/' + name);
        QDir().mkpath(folder + QStringLiteral("/projects/") + slug);
    }
}

// Returns the filter as the raw array of instructions the kernel takes. Creating a local (AF_UNIX)
// socket is refused, while other socket families pass, so the network stays usable. Instruction
// order and jump distances depend on each other.
QByteArray ForemanSandbox::socketFilter()
{
    if constexpr (fence::kFilterArch == 0)
        return {};
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the domain is read as the low word of the first argument");
    // The refused call fails with EACCES instead of killing the process, so a program can carry on
    // without the socket.
    constexpr quint32 kRefused = SECCOMP_RET_ERRNO | EACCES;
    // x32 calls on x86-64 carry this bit; none of the foreman's programs makes them.
    constexpr quint32 kX32 = 0x40000000;
    // Jump distances count from the following instruction, the first for a match and the second
    // for none. Instruction 4 with distance 4 lands on 4 + 1 + 4 = 9, the refusal; instruction 6
    // without a match goes to 6 + 1 + 3 = 10, the permission. Adding or removing an instruction
    // means recounting every jump that crosses it.
    const sock_filter program[] = {
        /* 0 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        // Another architecture's calls (32-bit ones on a 64-bit kernel) have other numbers.
        /* 1 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, fence::kFilterArch, 1, 0),
        /* 2 */ BPF_STMT(BPF_RET | BPF_K, kRefused),
        /* 3 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        /* 4 */ BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, kX32, 4, 0),
        // io_uring makes and connects sockets without a system call this filter sees.
        /* 5 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_io_uring_setup, 3, 0),
        /* 6 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_socket, 0, 3),
        /* 7 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args)),
        /* 8 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_UNIX, 0, 1),
        /* 9 */ BPF_STMT(BPF_RET | BPF_K, kRefused),
        /* 10 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    // The bytes are copied, so the result does not depend on the local array. Eleven instructions
    // of 8 bytes make 88.
    return QByteArray(reinterpret_cast<const char*>(program), sizeof program);
}

// No value means either that this architecture has no filter or that the file could not be
// written; the caller cannot tell the two apart from the result.
std::optional<QString> ForemanSandbox::writeSocketFilter(const QString& baseFolder)
{
    const QByteArray program = socketFilter();
    if (program.isEmpty())
        return std::nullopt;
    const QString folder = baseFolder + QStringLiteral("/fences");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/local-sockets.bpf");
    // A result that tests true counts as failure here, as it does in writeProfile.
    if (WholeFileWrite::writeFile(path, program, WholeFileWrite::Mode::Kept))
        return std::nullopt;
    return path;
}

QStringList ForemanSandbox::writableFolders(const Paths& paths)
{
    QStringList out;
    for (const char* name : {"/.claude/sessions", "/.claude/debug", "/.claude/cache", "/.claude/session-env",
                             "/.claude/paste-cache", "/Library/Caches"})
        out << paths.home + QLatin1String(name);
    out << QStringLiteral("/private/var/folders") << QStringLiteral("/var/folders") << QStringLiteral("/dev")
        << transcriptFolder(paths) << scratchFolders(paths);
    return out;
}

// The last matching rule wins, so each broad denial comes before its exceptions. A product at
// /Users/u/app is first denied through /Users and then allowed by its own rule. Only reading file
// contents is denied, so looking up a path's metadata still works under the default permission.
QString ForemanSandbox::profileText(const Paths& paths)
{
    const QString space = QStringLiteral(" ");
    QStringList lines{
        QStringLiteral("(version 1)"),
        QStringLiteral("(allow default)"),
        QString(),
        QStringLiteral(";; Reads: nothing of his own except this product."),
        QStringLiteral("(deny file-read-data ") + fence::rules("subpath", deniedReadRoots(paths), space) + u')',
        QStringLiteral("(allow file-read-data"),
        QStringLiteral("  ") + fence::rules("literal", readableFiles(paths), space),
        QStringLiteral("  ") + fence::rules("subpath", readableFolders(paths), space),
        QStringLiteral("  ") + fence::rules("subpath", scratchFolders(paths), space),
        QStringLiteral("  ") + fence::rule("subpath", transcriptFolder(paths)) + u')',
        QString(),
        QStringLiteral(";; The CLI opens its scratch ROOT to find its own folder in it. A LITERAL, so it can"),
        QString::fromUtf8(";; open and list that one directory — and not the contents of the projects inside it."),
        QStringLiteral(";; `file-write-create` on the same literal lets it make its own folder if this app's"),
        QStringLiteral(";; guess at the name is ever wrong, without reaching into anyone else's."),
        QStringLiteral("(allow file-read-data file-read-metadata file-write-create"),
        QStringLiteral("  ") + fence::rules("literal", scratchRoots(paths), space) + u')',
        QString(),
        QStringLiteral(";; The product itself, last, so it survives living inside a denied root."),
        QStringLiteral("(allow file-read-data ") + fence::rule("subpath", paths.realProduct) + u')',
    };
    // A product reached through a link is allowed under both spellings, so a rule matches
    // whichever one is used.
    if (paths.realProduct != paths.product)
        lines << QStringLiteral("(allow file-read-data ") + fence::rule("subpath", paths.product) + u')';
    // The general write denial has to precede the list of writable folders, or it would cancel
    // them. The product is not in that list and so stays read-only.
    lines << QString()
          << QStringLiteral(";; Writes: only the CLI's own scratch and this product's session storage. The foreman")
          << QStringLiteral(";; holds no tool that writes, and a project hook must not be able to change anything.")
          << QStringLiteral("(deny file-write*)") << QStringLiteral("(allow file-write*")
          << QStringLiteral("  ") + fence::rules("subpath", writableFolders(paths), QStringLiteral("\n  ")) + u')';
    return lines.join(u'\n') + u'\n';
}

// The name depends only on the folder as given, so a later run for the same product overwrites its
// own profile instead of adding another. The first 16 of the 64 hex digits are kept, which is 64
// bits of the digest.
QString ForemanSandbox::profileName(const QString& productFolder)
{
    const QByteArray digest = QCryptographicHash::hash(productFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("fence-") + QString::fromLatin1(digest.left(16)) + QStringLiteral(".sb");
}

// Besides the profile this creates the product's transcript and scratch folders, from outside the
// fence, so the CLI finds them in place and need not create their parents itself.
std::optional<QString> ForemanSandbox::writeProfile(const Paths& paths, const QString& baseFolder)
{
    const QString folder = baseFolder + QStringLiteral("/fences");
    QDir().mkpath(folder);
    QDir().mkpath(transcriptFolder(paths));
    for (const QString& scratch : scratchFolders(paths))
        QDir().mkpath(scratch);
    const QString path = folder + u'/' + profileName(paths.product);
    if (WholeFileWrite::writeFile(path, profileText(paths).toUtf8(), WholeFileWrite::Mode::Kept))
        return std::nullopt;
    return path;
}

// Empty entries in the search path are dropped, so they do not stand for the current folder. If
// nothing is left, Qt searches the PATH of this process instead.
std::optional<QString> ForemanSandbox::bubblewrap(const QString& pathValue)
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("bwrap"), pathValue.split(u':', Qt::SkipEmptyParts));
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

// bwrap carries out its file system options in the order given: the read-only root, then empty
// folders over the private places, then binds that bring back single files and folders, and last
// the switch to read-only. Moving a bind before the empty folder that covers it would hide it
// again.
QStringList ForemanSandbox::bubblewrapArguments(const Paths& paths, const QString& claudeProgram)
{
    // Unsharing everything also takes away the network, so --share-net must follow to give it
    // back; the CLI needs it to reach its service.
    QStringList args{QStringLiteral("--unshare-all"), QStringLiteral("--share-net"), QStringLiteral("--die-with-parent"),
                     QStringLiteral("--ro-bind"), QStringLiteral("/"), QStringLiteral("/"),
                     QStringLiteral("--dev"), QStringLiteral("/dev"), QStringLiteral("--proc"), QStringLiteral("/proc")};
    // Hidden first; what is bound back afterwards lands on top of the empty folders. Every
    // product's transcripts and the engine's chat tokens lie in Claude Code's configuration
    // folder, the session bus and the user's other sockets in the runtime folders.
    QStringList hidden{QStringLiteral("/home"), paths.home, QStringLiteral("/root"), QStringLiteral("/tmp"),
                       QStringLiteral("/media"), QStringLiteral("/run/media"), QStringLiteral("/mnt"),
                       QStringLiteral("/run/user")};
    hidden << fence::claudeFolders(paths);
    if (!paths.runtimeFolder.isEmpty())
        hidden << paths.runtimeFolder;
    // A folder does not count as inside itself in the test below, so a repeated entry would not be
    // seen as covered and would be mounted twice.
    hidden.removeDuplicates();
    QStringList emptied;
    // With home /home/u, both /home/u and /home/u/.claude lie inside /home, so only /home gets an
    // empty folder.
    for (const QString& folder : hidden) {
        // A folder inside another hidden one is covered by it already.
        const bool covered = std::any_of(hidden.begin(), hidden.end(), [&folder](const QString& other) {
            return FilePaths::isInside(folder, other, FilePaths::FolderItself::Outside);
        });
        if (!covered && fence::exists(folder)) {
            args << QStringLiteral("--tmpfs") << folder;
            // Only folders really mounted over are recorded; this list decides what has to be
            // bound back and what is made read-only at the end.
            emptied << folder;
        }
    }
    // The emptied folder itself does not count as hidden, so binding back one of those whole is
    // not possible through readOnly.
    const auto hiddenThere = [&emptied](const QString& path) {
        return std::any_of(emptied.begin(), emptied.end(), [&path](const QString& folder) {
            return FilePaths::isInside(path, folder, FilePaths::FolderItself::Outside);
        });
    };
    const auto readOnly = [&args, &hiddenThere](const QString& path) {
        // Outside the emptied folders the read-only root shows it already, and binding onto
        // it would fail where it is a link (/bin/sh, a program linked into /usr/bin).
        if (hiddenThere(path) && fence::exists(path))
            args << QStringLiteral("--ro-bind") << path << path;
    };
    // Unlike readOnly this does not ask whether the path was hidden: the root is mounted
    // read-only, so a writable place needs its own bind wherever it lies.
    const auto writable = [&args](const QString& path) {
        if (fence::exists(path))
            args << QStringLiteral("--bind") << path << path;
    };

    // The Claude program and the folder of the installed version. A program linked there
    // stays a link: an install finds its own files from the path the link leads to.
    const QString installed = QFileInfo(claudeProgram).canonicalFilePath();
    // If /home/u/bin/claude links to /home/u/opt/v2/claude, the link is made anew in the empty
    // home and /home/u/opt/v2 is bound. A link outside the emptied folders is still visible
    // through the root and needs no second one. A program that cannot be resolved goes to the
    // other branch, where a missing file is skipped.
    if (!installed.isEmpty() && installed != claudeProgram) {
        if (hiddenThere(claudeProgram))
            args << QStringLiteral("--symlink") << installed << claudeProgram;
        readOnly(QFileInfo(installed).absolutePath());
    } else {
        readOnly(claudeProgram);
    }
    readOnly(paths.home + QStringLiteral("/.nvm"));

    // Of Claude Code's configuration only the named files, its own storage and this
    // product's transcripts: not other products' conversations, not the engine's files.
    const QString slug = WorkerActivity::projectSlug(paths.realProduct);
    // When another configuration folder is set, the home's one is opened in the same narrow way,
    // since both were hidden above.
    for (const QString& folder : fence::claudeFolders(paths)) {
        for (const QString& file : namedFilesIn(paths, folder))
            readOnly(file);
        for (const QString& name : claudeStorage())
            writable(folder + u'/' + name);
        writable(folder + QStringLiteral("/projects/") + slug);
    }
    // Token refresh rewrites the credentials.
    writable(paths.claudeFolder + QStringLiteral("/.credentials.json"));
    for (const QString& folder : scratchFolders(paths)) {
        // Only the /tmp spelling is bound, because /tmp is the one emptied above.
        if (folder.startsWith(QStringLiteral("/tmp/claude-")))
            writable(folder);
    }
    // Bound after the home and /tmp were emptied, so a product inside either reappears, and
    // read-only, so the run cannot change it.
    readOnly(paths.realProduct);
    // The run starts in the path as given, so that spelling has to exist inside the fence as well
    // as the resolved one.
    if (paths.product != paths.realProduct)
        readOnly(paths.product);
    // Read-only once everything is bound: nothing written there could outlive the run anyway,
    // but a write must fail where the fence says it may not happen.
    for (const QString& folder : emptied)
        args << QStringLiteral("--remount-ro") << folder;
    // bwrap reads the filter from this open descriptor, not from a path, so whoever starts it must
    // have the filter file open under that number. The option is left out where there is no
    // filter, as bwrap would otherwise wait on a descriptor nobody supplies.
    if (!socketFilter().isEmpty())
        args << QStringLiteral("--seccomp") << QString::number(kFilterDescriptor);
    // The double dash ends bwrap's own options; the program to run and its arguments are appended
    // after it by the caller.
    args << QStringLiteral("--chdir") << paths.product << QStringLiteral("--");
    return args;
}

} // namespace orvane
