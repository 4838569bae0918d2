/*
 * Runs the readiness probes of this computer and turns what they find into checks. A probe gathers
 * facts from the application's model, a shell command, a file or the desktop, passes them to a
 * check builder, and gives the result to its `done` callback. Some probes call `done` before they
 * return, others later, from a command's or background job's completion. Model state is read
 * before a background job starts, and the job works on copies. Asynchronous steps take this object
 * as their context and several use its members when they finish.
 */
#include "readiness/MachineProbes.h"

#include "agents/ClaudeCodeConfig.h"
#include "base/BoundedFile.h"
#include "base/FilePaths.h"
#include "engine/process/Background.h"
#include "engine/process/DeveloperTools.h"
#include "readiness/CodexUpdate.h"
#include "readiness/DesktopChecks.h"
#include "readiness/DesktopEntry.h"
#include "readiness/DesktopFacts.h"
#include "readiness/EngineToolChecks.h"
#include "readiness/SignInProbes.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>
#include <utility>

namespace orvane {

namespace {

// Holds only pointers to string literals, so a copy can go to a background job and stay valid
// there.
struct KnownBrowser {
    const char* program;
    // The launcher its package installs, whose name the desktop shows.
    const char* launcher;
    const char* name;
};
// Chrome-family browsers, as Debian and their vendors install them, in the order looked for.
constexpr std::array<KnownBrowser, 8> kBrowsers{{
    {"google-chrome", "google-chrome.desktop", "Google Chrome"},
    {"google-chrome-stable", "google-chrome.desktop", "Google Chrome"},
    {"chromium", "chromium.desktop", "Chromium"},
    {"chromium-browser", "chromium-browser.desktop", "Chromium"},
    {"microsoft-edge", "microsoft-edge.desktop", "Microsoft Edge"},
    {"microsoft-edge-stable", "microsoft-edge.desktop", "Microsoft Edge"},
    {"brave-browser", "brave-browser.desktop", "Brave Browser"},
    {"brave-browser-stable", "brave-browser.desktop", "Brave Browser"},
}};

// A launcher is a small text file; anything larger is not one.
constexpr qint64 kLauncherLimit = 256 * 1024;

// The name the desktop shows for the browser: its launcher's, in the first folder that has
// one, else the vendor's own. Off the main thread.
QString browserName(const KnownBrowser& browser, const QStringList& folders)
{
    // A folder whose launcher is absent, too large or has no name is passed over, and the next is
    // tried. As the user's own folder comes first in the list, a launcher there wins over the
    // system's.
    for (const QString& folder : folders) {
        const auto bytes = BoundedFile::read(folder + QLatin1Char('/') + QString::fromLatin1(browser.launcher), kLauncherLimit);
        if (!bytes)
            continue;
        if (const auto name = DesktopEntry::name(*bytes))
            return *name;
    }
    return QString::fromLatin1(browser.name);
}

// The default for `Setup::readable`. It touches the disk, so the folders probe calls it from its
// background job.
bool folderReadable(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isReadable();
}

// Returns the path of the launcher under either spelling, the lower-case one first, since file
// names are usually case-sensitive on Linux. None means neither exists.
std::optional<QString> launcherIn(const QString& folder, const char* lower, const char* capitalised)
{
    for (const char* name : {lower, capitalised}) {
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name);
        if (QFileInfo::exists(path))
            return path;
    }
    return std::nullopt;
}

} // namespace

// Leaves `readable` and `brews` empty; the constructor fills them in.
MachineProbes::Setup MachineProbes::standardSetup()
{
    Setup setup;
    setup.claudeConfig = ClaudeCodeConfig::personalFile();
    setup.launchers = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    setup.applications = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    return setup;
}

MachineProbes::MachineProbes(ReadinessProbeNeighbours& neighbours, DesktopFacts& desktop, Setup setup, QObject* parent)
    : QObject(parent)
    , m_neighbours(neighbours)
    , m_desktop(desktop)
    , m_setup(std::move(setup))
{
    // Empty settings get their defaults here, so later code can call `readable` without testing
    // it. A test's own function or list is kept.
    if (!m_setup.readable)
        m_setup.readable = folderReadable;
    if (m_setup.brews.isEmpty())
        m_setup.brews = CodexUpdate::defaultBrews();
}

// Answers before returning, from the state the model holds at the moment of the call.
void MachineProbes::engine(One done)
{
    done(EngineToolChecks::engineCheck(m_neighbours.engineState(), m_neighbours.engineBlocker()));
}

void MachineProbes::commandPath(const QString& program, Path done) { m_setup.shell.commandPath(program, this, std::move(done)); }

void MachineProbes::claudeSignIn(One done)
{
    SignInProbes::claude({m_setup.shell.extraEnv, m_setup.claudeLimit}, this, std::move(done));
}

void MachineProbes::codexSignIn(One done)
{
    SignInProbes::codex({m_setup.shell.extraEnv, m_setup.codexLimit}, this, std::move(done));
}

// Works in a chain: find codex on the PATH, work out how it was installed, ask for the installed
// version, then for the newest. A step without an answer ends the chain with none, so a check is
// built only when both versions are known.
void MachineProbes::codexUpdate(Maybe done)
{
    commandPath(QStringLiteral("codex"), [this, done = std::move(done)](const QString& path) mutable {
        if (path.isEmpty()) {
            done(std::nullopt);
            return;
        }
        // Worked out before any version command runs, so an install that cannot be placed costs no
        // further calls.
        const auto install = CodexUpdate::installOf(path, m_setup.brews);
        if (!install) {
            done(std::nullopt);
            return;
        }
        // `install` is copied into the callback because the local one is gone by the time the
        // version arrives. `done` moves from callback to callback, which is why these are mutable.
        CodexUpdate::installedVersion(m_setup.shell, path, this,
                                      [this, install = *install, done = std::move(done)](std::optional<QString> installed) mutable {
                                          if (!installed) {
                                              done(std::nullopt);
                                              return;
                                          }
                                          // The installed version travels along by value, to be
                                          // compared once the newest one is there.
                                          CodexUpdate::newestVersion(
                                              m_setup.shell, install, this,
                                              [install, installed = *installed, done = std::move(done)](std::optional<QString> newest) {
                                                  if (!newest) {
                                                      done(std::nullopt);
                                                      return;
                                                  }
                                                  done(EngineToolChecks::codexUpdateCheck(installed, *newest, install));
                                              });
                                      });
    });
}

void MachineProbes::tools(Many done) { nextTool(EngineToolChecks::toolNames(), {}, std::move(done)); }

// Looks up one tool, then calls itself from the callback with the rest, so the lookups run one at
// a time and the checks keep the order of toolNames(). For tools A and B: A is looked up with B
// left, B with none left, and the third call reports both checks.
void MachineProbes::nextTool(QStringList left, QList<PreflightCheck> found, Many done)
{
    // Also the answer for an empty list: `done` gets an empty result without a lookup.
    if (left.isEmpty()) {
        done(std::move(found));
        return;
    }
    // The tool must be taken off before `left` is moved into the callback, or the next round would
    // look up the same one again.
    const QString tool = left.takeFirst();
    commandPath(tool, [this, tool, left = std::move(left), found = std::move(found), done = std::move(done)](const QString& path) mutable {
        // A tool that was not found is added too, with an empty path, so the result holds one
        // check per tool.
        found.append(EngineToolChecks::toolCheck(tool, path, DeveloperTools::needsCommandLineTools(tool, path)));
        nextTool(std::move(left), std::move(found), std::move(done));
    });
}

void MachineProbes::gitHub(One done)
{
    // The redirect puts error output into stdout, the only stream passed on. Because of "|| true",
    // a failing gh still ends the line with exit code 0, so its failure shows in the text and not
    // in the code.
    m_setup.shell.run(QStringLiteral("gh auth status 2>&1 || true"), {}, m_setup.gitHubLimit, this,
                      [done = std::move(done)](const CommandResult& result) {
                          done(AccountFolderChecks::gitHubCheck(result.exitCode, result.stdout));
                      });
}

// The capture list runs on the calling thread, so the model's folders are read there and the job
// gets its own copy of the list and of the `readable` function.
void MachineProbes::folders(One done)
{
    // A folder on a mount that stopped answering can block a look at it.
    runInBackground(
        nullptr, this,
        [folders = m_neighbours.connectedFolders(), readable = m_setup.readable] {
            return AccountFolderChecks::foldersCheck(folders, readable);
        },
        std::move(done));
}

// The file is read inside the job, as claudeSetupNeeded must not run on the main thread.
void MachineProbes::claudeSetup(One done)
{
    runInBackground(
        nullptr, this, [file = m_setup.claudeConfig] { return EngineToolChecks::claudeSetupCheck(EngineToolChecks::claudeSetupNeeded(file)); },
        std::move(done));
}

// Compares the connected folders with the trust recorded in Claude Code's personal file. The
// folder list is taken before the job starts; the file is read within it.
void MachineProbes::folderTrust(One done)
{
    runInBackground(
        nullptr, this,
        [folders = m_neighbours.connectedFolders(), file = m_setup.claudeConfig] {
            return AccountFolderChecks::folderTrustCheck(
                AccountFolderChecks::untrustedRoots(folders, AccountFolderChecks::readTrustFile(file)));
        },
        std::move(done));
}

void MachineProbes::accessibility(One done)
{
    m_desktop.accessibilityEnabled(this, [done = std::move(done)](std::optional<bool> enabled) {
        done(EngineToolChecks::accessibilityCheck(enabled));
    });
}

void MachineProbes::screenRecording(One done) { done(DesktopChecks::screenCheck(m_desktop.session())); }

// Looks for the launcher under the former name and under the present one, and passes both results
// on in that order, so the check can tell one from the other.
void MachineProbes::oldCopy(One done)
{
    const QString folder = m_setup.launchers;
    done(AccountFolderChecks::oldCopyCheck(launcherIn(folder, "corvathane.desktop", "Corvathane.desktop"),
                                           launcherIn(folder, "orvane.desktop", "Orvane.desktop")));
}

void MachineProbes::browser(One done)
{
    // Orvane's own browser answers for the browser it found, as its screen does: no second
    // look for another program here.
    if (const auto own = m_neighbours.ownBrowser()) {
        // The table holds bare program names, so only the last part of the path is compared:
        // "/usr/bin/chromium" gives "Chromium". A program that is not in the table leaves the name
        // empty.
        const QString program = FilePaths::lastComponent(own->program);
        std::optional<QString> name;
        for (const KnownBrowser& browser : kBrowsers)
            if (program == QLatin1String(browser.program))
                name = QString::fromLatin1(browser.name);
        done(AccountFolderChecks::browserCheck(own, name, false));
        return;
    }
    const KnownBrowser* found = nullptr;
    // The first hit in table order wins: with both google-chrome and chromium installed, Google
    // Chrome is reported. This is why the order of the table matters.
    for (const KnownBrowser& browser : kBrowsers) {
        if (!m_desktop.findExecutable(QString::fromLatin1(browser.program)).isEmpty()) {
            found = &browser;
            break;
        }
    }
    if (!found) {
        done(AccountFolderChecks::browserCheck(std::nullopt, std::nullopt, false));
        return;
    }
    // Carries both results of the background job to the callback that builds the check.
    struct Seen {
        QString name;
        bool server = false;
    };
    // The table entry is copied into the job, which reads the launchers and the personal file and
    // leaves the check to the second callback.
    runInBackground(
        nullptr, this,
        [file = m_setup.claudeConfig, folders = m_setup.applications, browser = *found] {
            const auto bytes = BoundedFile::read(file, EngineToolChecks::kConfigLimit);
            // A file that is unreadable or over the limit counts as having no browser server.
            return Seen{browserName(browser, folders), bytes && AccountFolderChecks::configHasBrowserServer(*bytes)};
        },
        [done = std::move(done)](const Seen& seen) { done(AccountFolderChecks::browserCheck(std::nullopt, seen.name, seen.server)); });
}

void MachineProbes::notifications(One done)
{
    m_desktop.notificationsAvailable(this, [done = std::move(done)](bool available) { done(DesktopChecks::notifyCheck(available)); });
}

void MachineProbes::keyring(One done)
{
    m_desktop.keyring(this, [done = std::move(done)](const DesktopFacts::Keyring& keyring) { done(DesktopChecks::keyringCheck(keyring)); });
}

void MachineProbes::microphone(One done) { done(DesktopChecks::micCheck(m_desktop.hasAudioInput())); }

} // namespace orvane
