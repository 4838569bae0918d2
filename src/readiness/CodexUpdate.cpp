/*
 * Tells which tool keeps an installed Codex up to date and compares nothing itself: it only
 * supplies the installed version, the newest version and the update command. installOf looks at
 * the Codex path and yields an Install, which newestVersion and upgradeCommand then need. Both
 * version lookups run a command through ProbeShell and hand its output to a parser that gives none
 * for output it does not recognise. Newest versions are shared through one process-wide map until
 * forgetNewest clears it.
 */
#include "readiness/CodexUpdate.h"

#include "engine/process/ProcessRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <map>

namespace orvane {

namespace {

// Built on first use and guarded by no lock, so all use must stay on one thread.
std::map<QString, QString>& newestCache()
{
    static std::map<QString, QString> cache;
    return cache;
}

// Directories usually carry the execute bit too, hence the isFile test.
bool canRun(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Kind and program path together, as in "npm:/usr/bin/npm", so two installs never share an answer.
QString cacheKey(const CodexUpdate::Install& install)
{
    return (install.kind == CodexUpdate::Kind::Npm ? QStringLiteral("npm:") : QStringLiteral("brew:")) + install.tool;
}

} // namespace

std::optional<QString> CodexUpdate::linkTarget(const QString& path)
{
    // With an error code, a path that is no link or does not exist gives none instead of throwing.
    std::error_code error;
    const auto target = std::filesystem::read_symlink(path.toStdString(), error);
    if (error)
        return std::nullopt;
    return QString::fromStdString(target.string());
}

bool CodexUpdate::isNativeProgram(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The literal is split because "\x7fE" would be read as one longer hex escape. A file shorter
    // than four bytes compares unequal.
    return file.read(4) == QByteArray("\x7f" "ELF", 4);
}

QStringList CodexUpdate::defaultBrews()
{
    // Order matters: installOf takes the first of these that can run.
    return {QStringLiteral("/home/linuxbrew/.linuxbrew/bin/brew"), QStringLiteral("/opt/homebrew/bin/brew"),
            QStringLiteral("/usr/local/bin/brew")};
}

std::optional<CodexUpdate::Install> CodexUpdate::installOf(const QString& codexPath, const QStringList& brews)
{
    const auto target = linkTarget(codexPath);
    // The link text is matched unresolved, so "../lib/node_modules/@openai/codex/bin/codex.js"
    // counts. Once it matches, Homebrew is not tried, even when npm cannot run.
    if (target && target->contains(QLatin1String("@openai/codex/"))) {
        // The folder is that of the link itself, not of its target: /opt/node/bin/codex gives
        // /opt/node/bin/npm.
        const QString npm = QFileInfo(codexPath).absolutePath() + QStringLiteral("/npm");
        if (!canRun(npm))
            return std::nullopt;
        return Install{Kind::Npm, npm};
    }
    if (!isNativeProgram(codexPath))
        return std::nullopt;
    for (const QString& brew : brews) {
        if (canRun(brew))
            return Install{Kind::Homebrew, brew};
    }
    return std::nullopt;
}

std::optional<QString> CodexUpdate::versionFromOutput(const QString& output)
{
    const QString first = output.section(QLatin1Char('\n'), 0, 0);
    static const QLatin1String prefix("codex-cli ");
    if (!first.startsWith(prefix))
        return std::nullopt;
    const QString word = first.mid(prefix.size()).trimmed().section(QLatin1Char(' '), 0, 0);
    if (word.isEmpty() || !word.front().isDigit())
        return std::nullopt;
    return word;
}

std::optional<QString> CodexUpdate::versionFromBrewInfo(const QByteArray& json)
{
    const QJsonArray casks = QJsonDocument::fromJson(json).object().value(QLatin1String("casks")).toArray();
    if (casks.isEmpty())
        return std::nullopt;
    const QString version = casks.first().toObject().value(QLatin1String("version")).toString();
    if (version.isEmpty())
        return std::nullopt;
    return version;
}

void CodexUpdate::installedVersion(const ProbeShell& shell, const QString& codexPath, QObject* context,
                                   std::function<void(std::optional<QString>)> done)
{
    // The PATH override goes into a copy, as the caller's shell is const and serves other probes.
    ProbeShell own = shell;
    own.extraEnv.insert_or_assign(QStringLiteral("PATH"),
                                  QFileInfo(codexPath).absolutePath() + QStringLiteral(":/usr/bin:/bin"));
    // The path travels as $1, so spaces or quotes in it are not parsed by the shell.
    own.run(QStringLiteral("exec \"$1\" --version 2>/dev/null"), {codexPath}, std::chrono::seconds(10), context,
            [done = std::move(done)](const CommandResult& result) { done(versionFromOutput(result.stdout)); });
}

void CodexUpdate::newestVersion(const ProbeShell& shell, const Install& install, QObject* context,
                                std::function<void(std::optional<QString>)> done)
{
    const QString key = cacheKey(install);
    // A remembered version calls done before this function returns; callers must be ready for
    // that.
    if (const auto found = newestCache().find(key); found != newestCache().end()) {
        done(found->second);
        return;
    }
    // Only successes are remembered, so a failed lookup is tried again next time.
    auto keep = [key, done = std::move(done)](std::optional<QString> version) {
        if (version)
            newestCache().insert_or_assign(key, *version);
        done(std::move(version));
    };
    if (install.kind == Kind::Npm) {
        shell.run(QStringLiteral("PATH=\"${1%/*}:$PATH\" \"$1\" view @openai/codex version 2>/dev/null"),
                  {install.tool}, std::chrono::seconds(20), context, [keep](const CommandResult& result) {
                      const QString version = result.stdout.trimmed();
                      // The output is taken as the version unparsed, so the exit status has to
                      // vouch for it.
                      keep(result.exitCode == 0 && !version.isEmpty() ? std::optional(version) : std::nullopt);
                  });
        return;
    }
    // The exit status is not consulted here: output that is not the expected JSON already parses
    // to none.
    shell.run(QStringLiteral("\"$1\" info --cask --json=v2 codex 2>/dev/null"), {install.tool}, std::chrono::seconds(30),
              context, [keep](const CommandResult& result) { keep(versionFromBrewInfo(result.stdout.toUtf8())); });
}

QStringList CodexUpdate::upgradeCommand(const Install& install)
{
    if (install.kind == Kind::Homebrew)
        return {install.tool, QStringLiteral("upgrade"), QStringLiteral("--cask"), QStringLiteral("codex")};
    // The npm program's own folder first, so the node beside it runs it.
    const QString path = QFileInfo(install.tool).absolutePath() + QLatin1Char(':') + qEnvironmentVariable("PATH");
    // An argument vector has no shell to read an assignment, so env sets PATH.
    return {QStringLiteral("env"), QStringLiteral("PATH=") + path, install.tool, QStringLiteral("install"), QStringLiteral("-g"),
            QStringLiteral("@openai/codex@latest")};
}

// A lookup still running will store its answer again when it ends.
void CodexUpdate::forgetNewest() { newestCache().clear(); }

} // namespace orvane
