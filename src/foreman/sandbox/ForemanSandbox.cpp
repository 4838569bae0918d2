#include "foreman/sandbox/ForemanSandbox.h"

#include "agents/WorkerActivity.h"
#include "base/FilePaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <unistd.h>

namespace orvane {

namespace fence {

QString escaped(QString path)
{
    path.replace(u'\\', QStringLiteral("\\\\"));
    path.replace(u'"', QStringLiteral("\\\""));
    return path;
}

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

} // namespace fence

ForemanSandbox::Paths ForemanSandbox::pathsFor(const QString& productFolder)
{
    Paths paths;
    paths.product = productFolder;
    const QString real = QFileInfo(productFolder).canonicalFilePath();
    paths.realProduct = real.isEmpty() ? productFolder : real;
    paths.home = QDir::homePath();
    paths.userID = QString::number(::getuid());
    const QString configured = qEnvironmentVariable("CLAUDE_CONFIG_DIR");
    paths.claudeFolder = configured.isEmpty() ? paths.home + QStringLiteral("/.claude") : configured;
    return paths;
}

QStringList ForemanSandbox::deniedReadRoots(const Paths& paths)
{
    return {QStringLiteral("/Users"), paths.home, QStringLiteral("/Volumes"), QStringLiteral("/Network"),
            QStringLiteral("/mnt"), QStringLiteral("/media"), QStringLiteral("/tmp"), QStringLiteral("/private/tmp"),
            QStringLiteral("/var/folders"), QStringLiteral("/private/var/folders")};
}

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

QStringList ForemanSandbox::readableFolders(const Paths& paths)
{
    QStringList out;
    for (const char* name : {".nvm", ".local", "Library/Caches", "Library/Preferences", "Library/Keychains"})
        out << paths.home + u'/' + QLatin1String(name);
    return out;
}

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

QStringList ForemanSandbox::claudeStorage()
{
    return {QStringLiteral("sessions"), QStringLiteral("debug"), QStringLiteral("cache"), QStringLiteral("session-env"),
            QStringLiteral("paste-cache")};
}

void ForemanSandbox::makeClaudeStorage(const Paths& paths)
{
    for (const QString& name : claudeStorage()) {
        QDir().mkpath(paths.home + QStringLiteral("/.claude/") + name);
        QDir().mkpath(paths.claudeFolder + u'/' + name);
    }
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
    if (paths.realProduct != paths.product)
        lines << QStringLiteral("(allow file-read-data ") + fence::rule("subpath", paths.product) + u')';
    lines << QString()
          << QStringLiteral(";; Writes: only the CLI's own scratch and this product's session storage. The foreman")
          << QStringLiteral(";; holds no tool that writes, and a project hook must not be able to change anything.")
          << QStringLiteral("(deny file-write*)") << QStringLiteral("(allow file-write*")
          << QStringLiteral("  ") + fence::rules("subpath", writableFolders(paths), QStringLiteral("\n  ")) + u')';
    return lines.join(u'\n') + u'\n';
}

QString ForemanSandbox::profileName(const QString& productFolder)
{
    const QByteArray digest = QCryptographicHash::hash(productFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("fence-") + QString::fromLatin1(digest.left(16)) + QStringLiteral(".sb");
}

std::optional<QString> ForemanSandbox::writeProfile(const Paths& paths, const QString& baseFolder)
{
    const QString folder = baseFolder + QStringLiteral("/fences");
    QDir().mkpath(folder);
    QDir().mkpath(transcriptFolder(paths));
    for (const QString& scratch : scratchFolders(paths))
        QDir().mkpath(scratch);
    QSaveFile file(folder + u'/' + profileName(paths.product));
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    file.write(profileText(paths).toUtf8());
    if (!file.commit())
        return std::nullopt;
    return file.fileName();
}

std::optional<QString> ForemanSandbox::bubblewrap(const QString& pathValue)
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("bwrap"), pathValue.split(u':', Qt::SkipEmptyParts));
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

QStringList ForemanSandbox::bubblewrapArguments(const Paths& paths, const QString& claudeProgram)
{
    QStringList args{QStringLiteral("--unshare-all"), QStringLiteral("--share-net"), QStringLiteral("--die-with-parent"),
                     QStringLiteral("--ro-bind"), QStringLiteral("/"), QStringLiteral("/"),
                     QStringLiteral("--dev"), QStringLiteral("/dev"), QStringLiteral("--proc"), QStringLiteral("/proc")};
    // Hidden first; what is bound back afterwards lands on top of the empty folders.
    QStringList hidden{QStringLiteral("/home"), paths.home, QStringLiteral("/root"), QStringLiteral("/tmp"),
                       QStringLiteral("/media"), QStringLiteral("/run/media"), QStringLiteral("/mnt")};
    hidden.removeDuplicates();
    QStringList emptied;
    for (const QString& folder : hidden) {
        // A folder inside another hidden one is covered by it already.
        const bool covered = std::any_of(hidden.begin(), hidden.end(), [&folder](const QString& other) {
            return FilePaths::isInside(folder, other, FilePaths::FolderItself::Outside);
        });
        if (!covered && fence::exists(folder)) {
            args << QStringLiteral("--tmpfs") << folder;
            emptied << folder;
        }
    }
    const auto readOnly = [&args, &emptied](const QString& path) {
        // Outside the emptied folders the read-only root shows it already, and binding onto
        // it would fail where it is a link (/bin/sh, a program linked into /usr/bin).
        const bool hiddenThere = std::any_of(emptied.begin(), emptied.end(), [&path](const QString& folder) {
            return FilePaths::isInside(path, folder, FilePaths::FolderItself::Outside);
        });
        if (hiddenThere && fence::exists(path))
            args << QStringLiteral("--ro-bind") << path << path;
    };
    const auto writable = [&args](const QString& path) {
        if (fence::exists(path))
            args << QStringLiteral("--bind") << path << path;
    };

    // The Claude program, the link that names it and the folder of the installed version.
    const QFileInfo program(claudeProgram);
    readOnly(claudeProgram);
    const QString installed = program.canonicalFilePath();
    if (!installed.isEmpty() && installed != claudeProgram) {
        readOnly(QFileInfo(installed).absolutePath());
    }
    readOnly(paths.home + QStringLiteral("/.nvm"));
    readOnly(paths.home + QStringLiteral("/.claude.json"));
    readOnly(paths.claudeFolder);
    readOnly(paths.home + QStringLiteral("/.claude"));
    // Token refresh rewrites the credentials.
    writable(paths.claudeFolder + QStringLiteral("/.credentials.json"));
    const QString claudeHome = paths.home + QStringLiteral("/.claude");
    for (const QString& folder : writableFolders(paths)) {
        const bool ownFolder = folder.startsWith(claudeHome + u'/') || folder.startsWith(QStringLiteral("/tmp/claude-"));
        if (ownFolder)
            writable(folder);
    }
    // Claude Code keeps the same folders in its configuration folder when that is elsewhere.
    if (paths.claudeFolder != claudeHome) {
        for (const QString& name : claudeStorage())
            writable(paths.claudeFolder + u'/' + name);
    }
    readOnly(paths.realProduct);
    if (paths.product != paths.realProduct)
        readOnly(paths.product);
    // Read-only once everything is bound: nothing written there could outlive the run anyway,
    // but a write must fail where the fence says it may not happen.
    for (const QString& folder : emptied)
        args << QStringLiteral("--remount-ro") << folder;
    args << QStringLiteral("--chdir") << paths.product << QStringLiteral("--");
    return args;
}

} // namespace orvane
