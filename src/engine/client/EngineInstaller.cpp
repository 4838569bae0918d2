/*
 * Decides whether the engine copy in the user's installed folder is missing, current or behind the
 * one shipped with the application, and brings it up to date. The state functions only compare
 * folders and version files; installNow does the blocking work in a fixed order: claim, delete the
 * version file, mirror with rsync, run install.sh, write the version file. That last file is what
 * the later state check reads, so its absence marks unfinished work. Locations carries the folders
 * plus two replaceable hooks, and the asynchronous entry points wrap the blocking ones in a
 * background job.
 */
#include "engine/client/EngineInstaller.h"

#include "base/WholeFileWrite.h"
#include "engine/files/DecisionKey.h"
#include "engine/process/Background.h"
#include "engine/process/DeveloperTools.h"
#include "engine/process/ProcessRunner.h"
#include "engine/process/ProcessTable.h"
#include "model/common/UiText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef ORVANE_SOURCE_ENGINE
#define ORVANE_SOURCE_ENGINE ""
#endif

namespace orvane {

namespace {

// The presence of bin/verify.sh is what counts as "an engine is installed here"; an existing
// folder without it is treated as not installed.
bool holdsVerifyScript(const QString& folder)
{
    return QFileInfo::exists(folder + QStringLiteral("/bin/verify.sh"));
}

bool mirrorCopyRunsInto(const QString& target)
{
    return !ProcessTable::rsyncProcesses(target, ProcessTable::entries()).isEmpty();
}

// installedAt is passed only for failures after a successful copy, when the engine's files are
// already in the target folder.
EngineInstaller::Outcome installRefusal(const QString& log, std::optional<QString> installedAt = std::nullopt)
{
    return EngineInstaller::Outcome{.ok = false, .log = log, .installedAt = std::move(installedAt)};
}

// Released (unlocked, then closed) at every end of an installation.
class Claim final {
public:
    explicit Claim(std::optional<int> fd)
        : m_fd(fd)
    {
    }
    ~Claim()
    {
        if (m_fd)
            EngineInstaller::releaseClaim(*m_fd);
    }
    // A second copy would unlock and close the same descriptor again, by then possibly reused for
    // another file.
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;
    [[nodiscard]] bool held() const { return m_fd.has_value(); }

private:
    std::optional<int> m_fd;
};

} // namespace

EngineInstaller::Locations EngineInstaller::Locations::current()
{
    // Both hooks are evaluated late: an empty toolMissing makes installNow ask DeveloperTools, and
    // the key is loaded or created only when installNow calls decisionKey, so merely asking for
    // the state never creates one.
    return Locations{.home = EngineHome::current(),
                     .resourceEngine = EngineInstaller::resourceEngine(),
                     .toolMissing = {},
                     .decisionKey = []() -> std::optional<QString> {
                         const auto key = DecisionKey::shared().loadOrCreate();
                         if (!key)
                             return std::nullopt;
                         return key->publicKeyPem();
                     }};
}

std::optional<QString> EngineInstaller::resourceEngine()
{
    // Order matters, as the first folder holding install.sh wins: the one beside the application
    // (/usr/bin gives /usr/share/orvane/engine), then the path fixed at build time. The first
    // needs a QCoreApplication, because applicationDirPath depends on it.
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates.append(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/orvane/engine")));
    const QString source = QString::fromUtf8(ORVANE_SOURCE_ENGINE);
    if (!source.isEmpty())
        candidates.append(source);
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate + QStringLiteral("/install.sh")).exists())
            return candidate;
    }
    return std::nullopt;
}

// Reads a whole decimal number with an optional sign. Anything else gives 0, including empty text,
// a lone sign, a dot as in "1.2", or a value outside qint64.
qint64 EngineInstaller::versionNumber(const QString& text)
{
    if (text.isEmpty())
        return 0;
    qsizetype i = 0;
    bool negative = false;
    if (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')) {
        negative = text.at(0) == QLatin1Char('-');
        i = 1;
    }
    if (i >= text.size())
        return 0;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return 0;
        const int digit = c - '0';
        // Negative values are built downwards, because the lowest qint64 has no positive
        // counterpart. The bound is tested before multiplying, since signed overflow is undefined:
        // at value 922337203685477580 a further digit 7 still fits, while 8 lowers the limit to
        // 922337203685477579 and gives 0.
        if (negative) {
            if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
                return 0;
            value = value * 10 - digit;
        } else {
            if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
                return 0;
            value = value * 10 + digit;
        }
    }
    return value;
}

// True only when an engine is installed and the shipped one has a version to compare with. An
// installed engine without a version counts as outdated, which is how an interrupted installation
// is noticed. Versions compare as numbers, so 9 is older than 10; an installed "1.2" reads as 0
// and is older than any positive shipped number.
bool EngineInstaller::installedIsOutdated(const Locations& locations)
{
    if (SupervisorPaths::developmentEngine(locations.home.devChannel, locations.home.home))
        return false;
    if (!locations.resourceEngine)
        return false;
    const auto shipped = SupervisorPaths::installedEngineVersion(*locations.resourceEngine);
    if (!shipped)
        return false;
    const QString installed = locations.installedFolder();
    if (!holdsVerifyScript(installed))
        return false;
    const auto installedVersion = SupervisorPaths::installedEngineVersion(installed);
    if (!installedVersion)
        return true;
    return versionNumber(*installedVersion) < versionNumber(*shipped);
}

std::optional<QString> EngineInstaller::shippedVersion(const Locations& locations)
{
    if (SupervisorPaths::developmentEngine(locations.home.devChannel, locations.home.home) || !locations.resourceEngine)
        return std::nullopt;
    const auto shipped = SupervisorPaths::installedEngineVersion(*locations.resourceEngine);
    if (!shipped || !isTellableVersion(*shipped))
        return std::nullopt;
    return shipped;
}

bool EngineInstaller::isTellableVersion(const QString& text)
{
    // Eighteen digits always fit a qint64, whose maximum has nineteen. Only ASCII digits pass;
    // QChar::isDigit would also accept other scripts' digits.
    return !text.isEmpty() && text.size() <= 18
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void EngineInstaller::tellShippedVersion(std::map<QString, QString>& environment)
{
    const QString name = QStringLiteral("SUPERVISOR_APP_ENGINE_VERSION");
    // A value already in the environment wins, and the lookup of folders is then skipped. Without
    // a tellable version the map stays unchanged.
    if (environment.contains(name))
        return;
    if (const std::optional<QString> shipped = shippedVersion(Locations::current()))
        environment.emplace(name, *shipped);
}

EngineInstaller::State EngineInstaller::state()
{
    return state(Locations::current());
}

EngineInstaller::State EngineInstaller::state(const Locations& locations)
{
    // The order of these checks is the rule. A development engine overrides everything; Stale must
    // come before Ready, since an outdated engine also has its verify script; an engine found
    // elsewhere is used only when this build ships none to install.
    if (auto dev = SupervisorPaths::developmentEngine(locations.home.devChannel, locations.home.home))
        return Development{*dev};
    if (installedIsOutdated(locations))
        return Stale{locations.installedFolder()};
    if (holdsVerifyScript(locations.installedFolder()))
        return Ready{locations.installedFolder()};
    if (locations.resourceEngine)
        return NotInstalled{};
    if (auto elsewhere = SupervisorPaths::engineRoot(locations.home))
        return Ready{*elsewhere};
    return Unavailable{};
}

// Returns an open, locked descriptor that the caller must hand to releaseClaim, or none when the
// file cannot be opened or the lock is taken. The claim file sits beside the installed folder
// ("/x/engine" gives "/x/engine.install-claim"), out of reach of rsync's --delete.
std::optional<int> EngineInstaller::takeClaim(const QString& installedFolder)
{
    const QString path = installedFolder + QStringLiteral(".install-claim");
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::nullopt;
    // The lock is the claim, not the file's existence: the kernel drops it when the process ends,
    // so a leftover file blocks nobody. LOCK_NB makes a second installer fail at once instead of
    // waiting, even within the same process, because each open has its own lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    // Done only while holding the claim, so a caller that was turned away removes nothing.
    QFile::remove(installedFolder + QStringLiteral(".install-lock"));
    return fd;
}

void EngineInstaller::releaseClaim(int descriptor)
{
    ::flock(descriptor, LOCK_UN);
    ::close(descriptor);
}

EngineInstaller::Outcome EngineInstaller::installNow(const Locations& locations)
{
    if (!locations.resourceEngine)
        return installRefusal(uiText("This build carries no engine — nothing to install."));
    const QString source = *locations.resourceEngine;
    const QString target = locations.installedFolder();

    const bool toolMissing = locations.toolMissing ? locations.toolMissing(QStringLiteral("python3"))
                                                   : DeveloperTools::commandNeedsCommandLineToolsNow(QStringLiteral("python3"));
    if (toolMissing) {
        Outcome outcome = installRefusal(uiText("The engine needs python3 and git, and this system does not have them yet. Install them "
                                         "(for example: sudo apt install python3 git), then install the engine again."));
        outcome.needsCommandLineTools = true;
        return outcome;
    }

    const QString busy = uiText("Another installation is already running.");
    if (mirrorCopyRunsInto(target))
        return installRefusal(busy);
    const Claim claim(takeClaim(target));
    if (!claim.held())
        return installRefusal(busy);
    // Asked again under the claim, since a copy may have started after the first look. The claim
    // alone does not show an rsync that outlived its starter: the descriptor is close-on-exec, so
    // the child does not hold the lock.
    if (mirrorCopyRunsInto(target))
        return installRefusal(busy);

    std::error_code error;
    // Only the parent is made here; rsync creates the last folder itself. The error_code form
    // reports failure without throwing.
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(target).toStdString()).parent_path(), error);
    if (error)
        return installRefusal(QString::fromStdString(error.message()));

    // Deleted before the copy and written last: a copy cut short reads as stale.
    const QByteArray versionFile = QFile::encodeName(target + QStringLiteral("/.engine-version"));
    struct stat info {};
    // lstat looks at the entry itself, so even a dangling link is removed. A file that is not
    // there is fine.
    if (::lstat(versionFile.constData(), &info) == 0 && ::unlink(versionFile.constData()) != 0)
        return installRefusal(uiText("The engine's version file could not be replaced, so nothing was copied."));

    // The slash after "$1" copies the folder's contents rather than the folder. Excluded paths are
    // neither copied nor deleted in the target, so memory, lessons and the key file survive
    // --delete, and the shipped version file does not arrive early. The paths travel as arguments,
    // so spaces or quotes in them cannot alter the script.
    const CommandResult copy = ProcessRunner::runAndWait(RunRequest{
        .script = QStringLiteral("/usr/bin/rsync -a --delete --exclude 'supervisor/memory' --exclude 'supervisor/lessons' "
                                 "--exclude '/decision-key.pem' --exclude \"$3\" \"$1/\" \"$2/\" 2>&1"),
        .args = {source, target, QStringLiteral(".engine-version")},
        .timeout = 120,
    });
    if (copy.exitCode != 0)
        return installRefusal(copy.stdout + copy.stderr);

    if (!QFileInfo::exists(target + QStringLiteral("/install.sh")))
        return installRefusal(uiText("The engine was copied but carries no installer."), target);

    // The public half of the key the application signs with: the engine pins what it is handed.
    const std::optional<QString> key = locations.decisionKey ? locations.decisionKey() : std::nullopt;
    // The key goes through standard input, which "--decision-key -" names as its source. Without a
    // key the option is dropped and the input is empty.
    const CommandResult installer = ProcessRunner::runAndWait(RunRequest{
        .script = key ? QStringLiteral("cd \"$1\" && /bin/bash ./install.sh --decision-key - 2>&1")
                      : QStringLiteral("cd \"$1\" && /bin/bash ./install.sh 2>&1"),
        .args = {target},
        .timeout = 300,
        .stdinBytes = key ? std::optional<QByteArray>(key->toUtf8()) : std::optional<QByteArray>(QByteArray()),
    });
    const QString log = ProcessRunner::trimTrailingNewlines(installer.stdout + installer.stderr);
    // Returning before the version file is written leaves the copy without one, so a failed
    // installer run is not mistaken for a finished update.
    if (installer.exitCode != 0)
        return installRefusal(log, target);

    // A source whose version file cannot be opened still counts as a successful installation; no
    // version is then written down.
    QFile shipped(source + QStringLiteral("/.engine-version"));
    if (!shipped.open(QIODevice::ReadOnly))
        return Outcome{.ok = true, .log = log, .installedAt = target};
    const QByteArray version = shipped.readAll();

    // A true result means the write failed.
    if (WholeFileWrite::writeFile(target + QStringLiteral("/.engine-version"), version, WholeFileWrite::Mode::Kept))
        return installRefusal(uiText("The engine was installed, but its version could not be written down."), target);
    return Outcome{.ok = true, .log = log, .installedAt = target};
}

void EngineInstaller::install(QObject* context, std::function<void(const Outcome&)> done)
{
    // The locations are read here, on the caller's thread, when the lambda is built; only
    // installNow runs in the background.
    runInBackground(nullptr, context, [locations = Locations::current()] { return installNow(locations); },
                    [done = std::move(done)](const Outcome& outcome) {
                        if (done)
                            done(outcome);
                    });
}

// Runs just the installer's worker-settings step in an engine folder that already exists: no
// claim, no copy, no version file. The output is dropped, and a folder that cannot be entered
// gives false because && stops the script.
bool EngineInstaller::installWorkerSettingsNow(const QString& engineFolder)
{
    const CommandResult result = ProcessRunner::runAndWait(RunRequest{
        .script = QStringLiteral("cd \"$1\" && /bin/bash ./install.sh --worker-settings-only 2>&1"),
        .args = {engineFolder},
        .timeout = 60,
    });
    return result.exitCode == 0;
}

void EngineInstaller::installWorkerSettings(const QString& engineFolder, QObject* context, std::function<void(bool)> done)
{
    runInBackground(nullptr, context, [engineFolder] { return installWorkerSettingsNow(engineFolder); },
                    [done = std::move(done)](bool ok) {
                        if (done)
                            done(ok);
                    });
}

} // namespace orvane
