/*
 * Works out where the engine and its state folder lie, and maps run ids and projects to folders in
 * that state folder. engineRoot tries the development checkout, the installed engine and the
 * target of the command link in that order, and the first with a "bin/verify.sh" wins. runFolder
 * builds its paths through inside, which accepts plain names only and refuses a path that links
 * lead out of the state folder.
 */
#include "engine/files/SupervisorPaths.h"

#include "base/BoundedFile.h"
#include "base/FilePaths.h"
#include "engine/files/InstanceNames.h"
#include "model/common/AppChannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace orvane {

namespace {

// This file is the mark by which a folder counts as an engine; only its existence is tested.
bool hasVerifyScript(const QString& folder)
{
    return QFileInfo::exists(folder + QStringLiteral("/bin/verify.sh"));
}

// A one-line file the engine or a run writes ("run-id"): read bounded and without blocking.
std::optional<QString> readTrimmed(const QString& path)
{
    // At most 64 KiB is asked for. A blank file gives none, so callers that get a value have a
    // non-empty one.
    const auto bytes = BoundedFile::read(path, 64 * 1024);
    if (!bytes)
        return std::nullopt;
    const QString text = QString::fromUtf8(*bytes).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

EngineHome EngineHome::current()
{
    EngineHome h;
    h.home = QDir::homePath();
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored in favour of the default. cleanPath drops a trailing
    // slash, so "/data/" yields "/data/Orvane/engine".
    h.dataHome = (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) ? QDir::cleanPath(xdg) : h.home + QStringLiteral("/.local/share");
    h.devChannel = AppChannel::isDevChannel();
    return h;
}

QString EngineHome::installedEngine() const
{
    return dataHome + QStringLiteral("/Orvane/engine");
}

QString EngineHome::developmentCheckout() const
{
    return home + QStringLiteral("/Developer/MyProjects/Corvathane/engine");
}

QString EngineHome::commandLink() const
{
    return home + QStringLiteral("/.local/bin/corvathane");
}

QString SupervisorPaths::defaultStateDir()
{
    // A non-empty override wins on both channels and is used as given.
    const QString overridden = qEnvironmentVariable("SUPERVISOR_STATE_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QDir::homePath() + (AppChannel::isDevChannel() ? QStringLiteral("/.claude/supervisor-dev") : QStringLiteral("/.claude/supervisor"));
}

std::optional<QString> SupervisorPaths::engineRoot()
{
    return engineRoot(EngineHome::current());
}

std::optional<QString> SupervisorPaths::engineRoot(const EngineHome& home)
{
    if (auto dev = developmentEngine(home.devChannel, home.home))
        return dev;
    const QString installed = home.installedEngine();
    if (hasVerifyScript(installed))
        return installed;

    const QString link = home.commandLink();
    const QFileInfo info(link);
    if (!info.isSymLink())
        return std::nullopt;
    // The raw target, read once: a relative one is taken against the link's own folder.
    const QByteArray raw = QFile::encodeName(link);
    char buffer[4096];
    // readlink writes no terminator, so the length it returns is what bounds the text below.
    const ssize_t n = ::readlink(raw.constData(), buffer, sizeof buffer - 1);
    if (n <= 0)
        return std::nullopt;
    QString target = QFile::decodeName(QByteArray(buffer, n));
    // Cleaned before it is split, because ".." would otherwise be counted as a folder:
    // "../lib/eng/bin/tool" becomes "<home>/.local/lib/eng/bin/tool".
    if (!target.startsWith(QLatin1Char('/')))
        target = QDir::cleanPath(home.home + QStringLiteral("/.local/bin/") + target);
    // The engine is the folder two levels above the command: "/opt/eng/bin/tool" splits into "",
    // "opt", "eng", "bin", "tool" and leaves "/opt/eng". "/bin/tool" leaves an empty text, which
    // stands for the root.
    QStringList parts = target.split(QLatin1Char('/'));
    if (parts.size() < 3)
        return std::nullopt;
    parts.removeLast();
    parts.removeLast();
    QString candidate = parts.join(QLatin1Char('/'));
    if (candidate.isEmpty())
        candidate = QStringLiteral("/");
    if (hasVerifyScript(candidate))
        return candidate;
    return std::nullopt;
}

std::optional<QString> SupervisorPaths::developmentEngine(bool devChannel, const QString& home)
{
    if (!devChannel)
        return std::nullopt;
    const QString checkout = home + QStringLiteral("/Developer/MyProjects/Corvathane/engine");
    if (hasVerifyScript(checkout))
        return checkout;
    return std::nullopt;
}

std::optional<QString> SupervisorPaths::runFolder(const std::optional<QString>& runID, const QString& projectPath) const
{
    const bool haveRun = runID && !runID->isEmpty();
    if (haveRun) {
        // An id the engine or an agent wrote is a name, never a path.
        if (!isPlainComponent(*runID))
            return std::nullopt;
        if (auto run = inside(QStringLiteral("runs/") + *runID); run && QFileInfo::exists(*run))
            return run;
    }
    const auto instance = inside(QStringLiteral("instances/") + InstanceNames::instanceName(projectPath));
    if (!instance || !QFileInfo::exists(*instance))
        return std::nullopt;
    // The instance folder may hold a different run by now. With "r7" asked for and no "runs/r7",
    // it is returned only when its "run-id" says "r7"; with "r8", or no readable id, the answer is
    // none.
    if (haveRun) {
        const auto recorded = readTrimmed(*instance + QStringLiteral("/run-id"));
        if (!recorded || *recorded != *runID)
            return std::nullopt;
    }
    return instance;
}

std::optional<QString> SupervisorPaths::installedEngineVersion(const QString& engineFolder)
{
    return readTrimmed(engineFolder + QStringLiteral("/.engine-version"));
}

bool SupervisorPaths::isPlainComponent(const QString& name)
{
    // \z, not $: "$" also matches before a final line feed.
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z0-9._-]+\\z"));
    // Both dot names match the pattern, so they are refused by name. The pattern itself rules out
    // an empty name and any slash.
    return name != QLatin1String(".") && name != QLatin1String("..") && plain.match(name).hasMatch();
}

std::optional<QString> SupervisorPaths::inside(const QString& relative) const
{
    if (relative.isEmpty())
        return std::nullopt;
    const QStringList parts = relative.split(QLatin1Char('/'));
    // Splitting gives an empty part for a leading, trailing or doubled slash, so "runs//r7" is
    // refused too.
    for (const QString& part : parts) {
        if (!isPlainComponent(part))
            return std::nullopt;
    }
    const QString path = stateDir + QLatin1Char('/') + relative;
    // The names alone cannot show where a link leads, so both sides are resolved before they are
    // compared; the state folder may itself be reached through a link.
    const QString root = FilePaths::resolvedExisting(stateDir);
    const QString real = FilePaths::resolvedExisting(path);
    if (!FilePaths::isInside(real, root, FilePaths::FolderItself::Inside))
        return std::nullopt;
    // The path is returned as built, not resolved, and it may not exist: callers test that
    // themselves, as runFolder does.
    return path;
}

} // namespace orvane
