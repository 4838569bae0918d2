/*
 * Tests how the shipped engine gets from the application's resource copy into the user's home, and
 * how its state is judged. Version files on both sides decide between stale and ready; an
 * installation takes a claim, removes the old version file, mirrors the folder, runs the engine's
 * own install.sh and writes the version only after that succeeds. Each fixture test gets a new
 * home and resource folder and reshapes them to reach one outcome. The later tests cover the
 * pinned key, which must survive updates, and the check for missing developer tools.
 */
#include "SourceTree.h"
#include "EngineTestSupport.h"
#include "engine/process/DeveloperTools.h"
#include "engine/client/EngineInstaller.h"
#include "engine/process/ProcessTable.h"
#include "engine/files/DecisionKey.h"
#include "engine/secrets/P256Key.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane {
namespace {

using test::makeTempDir;
using test::readFile;
using test::writeFile;

// A home of its own and a resource copy the test shapes.
class EngineInstallerTest : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so a test may change m_locations freely
    // without affecting another.
    void SetUp() override
    {
        m_locations.home.home = makeTempDir(QStringLiteral("home"));
        m_locations.home.dataHome = m_locations.home.home + QStringLiteral("/.local/share");
        m_resource = makeTempDir(QStringLiteral("resource"));
        // bin/verify.sh is what makes a folder count as an engine; folders without it are treated
        // as not installed.
        writeFile(m_resource + QStringLiteral("/bin/verify.sh"), "#!/bin/bash\n");
        // Printing the working directory lets a test read from the log where the installer was
        // run.
        writeFile(m_resource + QStringLiteral("/install.sh"), "echo installed from \"$PWD\"\n");
        writeFile(m_resource + QStringLiteral("/.engine-version"), "13\n");
        m_locations.resourceEngine = m_resource;
        // Says that every tool is present, so the results do not depend on the machine.
        // MissingToolRefuses puts its own answer here.
        m_locations.toolMissing = [](const QString&) { return false; };
    }

    QString target() const { return m_locations.installedFolder(); }
    void plantInstalled(const std::optional<QByteArray>& version)
    {
        // Only adds files: a version file from an earlier call stays when none is given, so a
        // caller looping over versions has to clear the folder first.
        writeFile(target() + QStringLiteral("/bin/verify.sh"), "");
        if (version)
            writeFile(target() + QStringLiteral("/.engine-version"), *version);
    }
    EngineInstaller::Outcome install() const
    {
        // The launch policy forces a thread of its own; the default policy could run the work on
        // the calling thread. get() blocks until it is done, so the locations do not change while
        // they are being read.
        return std::async(std::launch::async, [this] { return EngineInstaller::installNow(m_locations); }).get();
    }

    EngineInstaller::Locations m_locations;
    QString m_resource;
};

TEST_F(EngineInstallerTest, VersionNumbers)
{
    // The whole text has to be one signed number that fits in 64 bits, otherwise the result is 0.
    // Twenty nines therefore give 0 rather than the largest value, and "12a" does not become 12.
    const struct {
        const char* text;
        qint64 number;
    } cases[] = {{"42", 42}, {"+7", 7}, {"-3", -3}, {"1.2.3", 0}, {"", 0}, {"+", 0}, {"12a", 0}, {"99999999999999999999", 0},
                 {"9223372036854775807", std::numeric_limits<qint64>::max()}};
    for (const auto& c : cases)
        EXPECT_EQ(EngineInstaller::versionNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST_F(EngineInstallerTest, StateFromVersions)
{
    using S = EngineInstaller::State;
    EXPECT_EQ(EngineInstaller::state(m_locations), S(EngineInstaller::NotInstalled{}));

    // Stale means that the shipped number is above the installed one, with unreadable text as 0:
    // "abc" against "3" is 0 < 3 and stale, "abc" against "xyz" is 0 against 0 and ready. A
    // missing or blank installed version is stale when 13 is shipped. With no version shipped,
    // there is nothing to update to.
    const struct {
        std::optional<QByteArray> installed;
        std::optional<QByteArray> shipped;
        bool stale;
    } cases[] = {
        {"12", "13", true},   {"13", "13", false},     {"14\n", "13", false}, {"abc", "3", true},
        {"abc", "xyz", false}, {std::nullopt, "13", true}, {"  ", "13", true}, {"1", std::nullopt, false},
        {"1", " \n", false},
    };
    for (const auto& c : cases) {
        // Without this, the case with no installed version would still find the file of the case
        // before it.
        orvane::test::removeTree(target());
        plantInstalled(c.installed);
        QFile::remove(m_resource + QStringLiteral("/.engine-version"));
        if (c.shipped)
            writeFile(m_resource + QStringLiteral("/.engine-version"), *c.shipped);
        const S expected = c.stale ? S(EngineInstaller::Stale{target()}) : S(EngineInstaller::Ready{target()});
        EXPECT_EQ(EngineInstaller::state(m_locations), expected)
            << c.installed.value_or("(none)").toStdString() << " vs " << c.shipped.value_or("(none)").toStdString();
    }
}

TEST_F(EngineInstallerTest, StateWithoutAResourceCopy)
{
    m_locations.resourceEngine.reset();
    EXPECT_EQ(EngineInstaller::state(m_locations), EngineInstaller::State(EngineInstaller::Unavailable{}));
    const QString elsewhere = makeTempDir(QStringLiteral("elsewhere"));
    writeFile(elsewhere + QStringLiteral("/bin/verify.sh"), "");
    QDir().mkpath(m_locations.home.home + QStringLiteral("/.local/bin"));
    // The link's target does not exist; only verify.sh was written there. The other engine is thus
    // found from the path the link names, whose bin folder lies inside the engine's folder.
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/bin/corvathane.sh"), m_locations.home.commandLink()));
    EXPECT_EQ(EngineInstaller::state(m_locations), EngineInstaller::State(EngineInstaller::Ready{elsewhere}));

    // Refused even though a usable engine was found elsewhere, because installing needs a resource
    // copy.
    const auto outcome = install();
    EXPECT_EQ(outcome, (EngineInstaller::Outcome{.ok = false, .log = QStringLiteral("This build carries no engine — nothing to install.")}));
    EXPECT_FALSE(QFileInfo::exists(m_locations.home.dataHome + QStringLiteral("/Orvane"))) << "nothing on disk is touched";
}

TEST_F(EngineInstallerTest, InstalledFolderWithoutVerifyIsNotInstalledEvenWithAnotherEngine)
{
    // The folder exists but is no engine yet. With a resource copy at hand, the engine behind the
    // link does not count, so the application still offers its own.
    QDir().mkpath(target());
    const QString elsewhere = makeTempDir(QStringLiteral("elsewhere"));
    writeFile(elsewhere + QStringLiteral("/bin/verify.sh"), "");
    QDir().mkpath(m_locations.home.home + QStringLiteral("/.local/bin"));
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/bin/corvathane.sh"), m_locations.home.commandLink()));
    EXPECT_EQ(EngineInstaller::state(m_locations), EngineInstaller::State(EngineInstaller::NotInstalled{}));
}

TEST_F(EngineInstallerTest, DevelopmentCheckoutWins)
{
    m_locations.home.devChannel = true;
    writeFile(m_locations.home.developmentCheckout() + QStringLiteral("/bin/verify.sh"), "");
    // Version 1 against the shipped 13 would be stale, so this also proves that the installed copy
    // is not looked at once a checkout is found.
    plantInstalled("1");
    EXPECT_EQ(EngineInstaller::state(m_locations), EngineInstaller::State(EngineInstaller::Development{m_locations.home.developmentCheckout()}));
    EXPECT_FALSE(EngineInstaller::installedIsOutdated(m_locations));
}

// What the engine is told to expect: the resource copy's version, digits alone; nothing for a
// development checkout, nor without a resource copy or a readable number.
TEST_F(EngineInstallerTest, TheShippedVersionIsTheResourceCopysNumber)
{
    EXPECT_EQ(EngineInstaller::shippedVersion(m_locations), QStringLiteral("13"));
    // Stricter than versionNumber(): space around the digits is dropped, but a sign is refused.
    // The last case has 19 digits and would fit in 64 bits, yet is refused too, so there is a
    // limit on length.
    const struct {
        std::optional<QByteArray> text;
        std::optional<QString> version;
    } cases[] = {{"21", QStringLiteral("21")}, {" 21\n", QStringLiteral("21")}, {"21a", std::nullopt},
                 {"+21", std::nullopt},        {"", std::nullopt},              {std::nullopt, std::nullopt},
                 {"1234567890123456789", std::nullopt}};
    for (const auto& c : cases) {
        QFile::remove(m_resource + QStringLiteral("/.engine-version"));
        if (c.text)
            writeFile(m_resource + QStringLiteral("/.engine-version"), *c.text);
        EXPECT_EQ(EngineInstaller::shippedVersion(m_locations), c.version) << c.text.value_or("(none)").toStdString();
    }
    // The loop ends with a version that is refused. Putting a good one back makes sure that the
    // empty results below come from the missing resource copy and the checkout.
    writeFile(m_resource + QStringLiteral("/.engine-version"), "13\n");
    EngineInstaller::Locations none = m_locations;
    none.resourceEngine.reset();
    EXPECT_EQ(EngineInstaller::shippedVersion(none), std::nullopt);
    m_locations.home.devChannel = true;
    writeFile(m_locations.home.developmentCheckout() + QStringLiteral("/bin/verify.sh"), "");
    EXPECT_EQ(EngineInstaller::shippedVersion(m_locations), std::nullopt) << "a development engine is told nothing";
}

TEST_F(EngineInstallerTest, InstallsAndUpdatesKeepingMemoryAndLessons)
{
    const auto first = install();
    EXPECT_TRUE(first.ok) << first.log.toStdString();
    // The installer printed its working directory, so it ran inside the installed folder, not in
    // the resource copy. The newline from echo is trimmed off the log.
    EXPECT_EQ(first.log, QStringLiteral("installed from ") + target());
    EXPECT_EQ(first.installedAt, target());
    EXPECT_FALSE(first.needsCommandLineTools);
    EXPECT_EQ(readFile(target() + QStringLiteral("/.engine-version")), "13\n") << "written exactly, not trimmed";
    EXPECT_EQ(EngineInstaller::state(m_locations), EngineInstaller::State(EngineInstaller::Ready{target()}));
    // The claim's name is the folder's name with a suffix, so it lies beside the folder and the
    // mirror copy cannot delete it.
    EXPECT_TRUE(QFileInfo::exists(target() + QStringLiteral(".install-claim"))) << "the claim file stays";

    // These three files exist only in the installed copy. A plain mirror would delete them all;
    // memory and lessons have to survive, while old.sh has to go.
    writeFile(target() + QStringLiteral("/supervisor/memory/notes.md"), "remember");
    writeFile(target() + QStringLiteral("/supervisor/lessons/l1.md"), "lesson");
    writeFile(target() + QStringLiteral("/bin/old.sh"), "gone in the new version");
    writeFile(m_resource + QStringLiteral("/bin/new.sh"), "new");
    writeFile(m_resource + QStringLiteral("/.engine-version"), "14");
    EXPECT_EQ(EngineInstaller::state(m_locations), EngineInstaller::State(EngineInstaller::Stale{target()}));
    const auto update = install();
    EXPECT_TRUE(update.ok);
    EXPECT_EQ(readFile(target() + QStringLiteral("/supervisor/memory/notes.md")), "remember");
    EXPECT_EQ(readFile(target() + QStringLiteral("/supervisor/lessons/l1.md")), "lesson");
    EXPECT_FALSE(QFileInfo::exists(target() + QStringLiteral("/bin/old.sh")));
    EXPECT_TRUE(QFileInfo::exists(target() + QStringLiteral("/bin/new.sh")));
    EXPECT_EQ(readFile(target() + QStringLiteral("/.engine-version")), "14");
}

TEST_F(EngineInstallerTest, AFailingInstallerLeavesTheCopyStale)
{
    writeFile(m_resource + QStringLiteral("/install.sh"), "echo broken; echo detail >&2; exit 4\n");
    const auto outcome = install();
    EXPECT_FALSE(outcome.ok);
    // The log is the installer's standard output followed by its error output, with the last
    // newline trimmed.
    EXPECT_EQ(outcome.log, QStringLiteral("broken\ndetail"));
    EXPECT_EQ(outcome.installedAt, target());
    // No version is written after a failure. Since verify.sh was already copied, the folder counts
    // as an engine with no version, and 13 against nothing is stale, so the update is offered
    // again.
    EXPECT_FALSE(QFileInfo::exists(target() + QStringLiteral("/.engine-version")));
    EXPECT_EQ(EngineInstaller::state(m_locations), EngineInstaller::State(EngineInstaller::Stale{target()}));
}

TEST_F(EngineInstallerTest, OtherEnds)
{
    // A quiet installer: success with an empty log.
    writeFile(m_resource + QStringLiteral("/install.sh"), "exit 0\n");
    // The steps of this test share one target, so each starts from what the one before left there.
    EXPECT_EQ(install(), (EngineInstaller::Outcome{.ok = true, .log = QString(), .installedAt = target()}));

    // No version in the resource copy: success, no version written.
    QFile::remove(m_resource + QStringLiteral("/.engine-version"));
    const auto unversioned = install();
    EXPECT_TRUE(unversioned.ok);
    EXPECT_FALSE(QFileInfo::exists(target() + QStringLiteral("/.engine-version")));

    // The installer leaves a folder where the version goes: the version cannot be written.
    writeFile(m_resource + QStringLiteral("/.engine-version"), "13");
    writeFile(m_resource + QStringLiteral("/install.sh"), "mkdir -p .engine-version/inside\n");
    // installedAt is set although the outcome is a failure, because the copy and the installer had
    // both finished; only the version is missing.
    EXPECT_EQ(install(), (EngineInstaller::Outcome{.ok = false,
                                                   .log = QStringLiteral("The engine was installed, but its version could not be written down."),
                                                   .installedAt = target()}));

    // That folder cannot be deleted as a version file: nothing is copied.
    writeFile(m_resource + QStringLiteral("/install.sh"), "exit 0\n");
    // The old version file is removed before anything is copied. If that fails, the installation
    // stops there, so new files never sit beside an old version number, and installedAt stays
    // empty.
    EXPECT_EQ(install(), (EngineInstaller::Outcome{.ok = false,
                                                   .log = QStringLiteral("The engine's version file could not be replaced, so nothing was copied.")}));
    // Cleared by hand, since otherwise the steps below would stop at the same failure and not
    // reach their own.
    orvane::test::removeTree(target() + QStringLiteral("/.engine-version"));

    // A resource copy without an installer.
    QFile::remove(m_resource + QStringLiteral("/install.sh"));
    // The target still held install.sh from the steps above, so an installer left over from an
    // earlier copy is not run in place of the missing one.
    EXPECT_EQ(install(), (EngineInstaller::Outcome{.ok = false, .log = QStringLiteral("The engine was copied but carries no installer."), .installedAt = target()}));

    // The copy itself fails: its output is the log, nothing counts as installed.
    m_locations.resourceEngine = m_resource + QStringLiteral("/missing");
    // The source folder does not exist, so the copy tool fails and its own message has to reach
    // the user through the log.
    const auto copyFailed = install();
    EXPECT_FALSE(copyFailed.ok);
    EXPECT_TRUE(copyFailed.log.contains(QStringLiteral("rsync"))) << copyFailed.log.toStdString();
    EXPECT_EQ(copyFailed.installedAt, std::nullopt);
}

TEST_F(EngineInstallerTest, ParentThatIsAFile)
{
    // A file stands where the install folder's parent has to be, so the folder cannot be created
    // and nothing is copied.
    writeFile(m_locations.home.dataHome + QStringLiteral("/Orvane"), "a file in the way");
    const auto outcome = install();
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.log.isEmpty());
    EXPECT_EQ(outcome.installedAt, std::nullopt);
}

TEST_F(EngineInstallerTest, MissingToolRefuses)
{
    m_locations.toolMissing = [](const QString& tool) { return tool == QLatin1String("python3"); };
    const auto outcome = install();
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.needsCommandLineTools);
    EXPECT_TRUE(outcome.log.contains(QStringLiteral("python3")));
    // The tools are checked before any folder is made, so a refusal leaves no trace of the engine
    // behind.
    EXPECT_FALSE(QFileInfo::exists(target()));
}

TEST_F(EngineInstallerTest, OneInstallationAtATime)
{
    const auto held = EngineInstaller::takeClaim(target());
    ASSERT_TRUE(held);
    // The claim is exclusive even within one process: whoever holds it cannot take it a second
    // time.
    EXPECT_FALSE(EngineInstaller::takeClaim(target()));
    const auto outcome = install();
    EXPECT_EQ(outcome, (EngineInstaller::Outcome{.ok = false, .log = QStringLiteral("Another installation is already running.")}));
    // The refusal comes before the copy, so none of the engine's files have arrived.
    EXPECT_FALSE(QFileInfo::exists(target() + QStringLiteral("/install.sh")));
    // Needed here, because the claim taken below would otherwise be refused.
    EngineInstaller::releaseClaim(*held);

    // A leftover .install-lock file does not block a claim, and taking the claim removes it.
    writeFile(target() + QStringLiteral(".install-lock"), "");
    const auto again = EngineInstaller::takeClaim(target());
    ASSERT_TRUE(again);
    EXPECT_FALSE(QFileInfo::exists(target() + QStringLiteral(".install-lock")));
    EngineInstaller::releaseClaim(*again);
}

TEST_F(EngineInstallerTest, AMirrorCopyIntoTheFolderRefuses)
{
    const QString bin = makeTempDir(QStringLiteral("fakebin"));
    // Only the name and the arguments matter: the process copies nothing, it just stays in the
    // process table long enough to be noticed.
    writeFile(bin + QStringLiteral("/rsync"), "sleep 30\n");
    QDir().mkpath(target());
    QProcess copy;
    copy.start(QStringLiteral("/bin/bash"), {bin + QStringLiteral("/rsync"), QStringLiteral("-a"), QStringLiteral("/src/"), target() + QStringLiteral("/")});
    ASSERT_TRUE(copy.waitForStarted());
    // Five entries are bash, the script, -a, the source and the target. Waiting for them makes
    // sure that install() does not look before the process shows its full command line.
    ASSERT_TRUE(test::waitFor([&] { return ProcessTable::argv(static_cast<qint32>(copy.processId())).value_or(QStringList{}).size() == 5; }));
    const auto outcome = install();
    // Ended before the results are checked; left alone it would sleep on for up to 30 seconds.
    copy.kill();
    copy.waitForFinished();
    EXPECT_EQ(outcome.log, QStringLiteral("Another installation is already running."));
    // A refused installation has to give back any claim it took. Had it kept one, this call would
    // get nothing.
    EXPECT_TRUE(EngineInstaller::takeClaim(target()).has_value()) << "no claim was left behind";
}

TEST_F(EngineInstallerTest, TheStandInInstallsAndRefreshesWorkerSettings)
{
    m_locations.resourceEngine = test::engineResource();
    const auto outcome = install();
    ASSERT_TRUE(outcome.ok) << outcome.log.toStdString();
    EXPECT_EQ(EngineInstaller::state(m_locations), EngineInstaller::State(EngineInstaller::Ready{target()}));
    EXPECT_TRUE(QFileInfo::exists(target() + QStringLiteral("/supervisor/memory")));

    const QString settings = qEnvironmentVariable("SUPERVISOR_STATE_DIR") + QStringLiteral("/worker-settings.json");
    // Removed first, so that finding the file afterwards shows that this refresh wrote it and not
    // the installation above.
    QFile::remove(settings);
    EXPECT_TRUE(std::async(std::launch::async, [this] { return EngineInstaller::installWorkerSettingsNow(target()); }).get());
    EXPECT_TRUE(QFileInfo::exists(settings));

    const QString broken = makeTempDir(QStringLiteral("broken"));
    writeFile(broken + QStringLiteral("/install.sh"), "exit 1\n");
    QObject context;
    std::optional<bool> refreshed;
    // This variant answers later through the callback, so the test has to wait. An installer that
    // exits with 1 arrives as false.
    EngineInstaller::installWorkerSettings(broken, &context, [&](bool ok) { refreshed = ok; });
    ASSERT_TRUE(test::waitFor([&] { return refreshed.has_value(); }));
    EXPECT_FALSE(*refreshed);
}

// The engine trusts only the key the application hands its installer: pinned at install, kept
// by an update that cannot hand it over (the key store locked), and put back over a pin that
// differs.
TEST_F(EngineInstallerTest, TheEngineKeepsTheApplicationsKeyPinnedThroughUpdates)
{
    // The engine folder inside the new directory must not exist yet, as cp would otherwise put the
    // copy inside it. Deleting the copy's own key file leaves the application as the only source
    // of a pin.
    const QString resource = makeTempDir(QStringLiteral("shipped")) + QStringLiteral("/engine");
    ASSERT_EQ(test::runOffMain({.script = QStringLiteral("cp -a -- \"$1\" \"$2\" && rm -f -- \"$2/decision-key.pem\""),
                                .args = {test::engineResource(), resource},
                                .timeout = 60})
                  .exitCode,
              0);
    m_locations.resourceEngine = resource;
    const QString app = P256Key::generate()->publicKeyPem();
    std::optional<QString> handed = app;
    // Captured by reference, so clearing or setting handed later changes what the next
    // installation is given.
    m_locations.decisionKey = [&handed] { return handed; };
    const QString pin = target() + QStringLiteral("/decision-key.pem");
    // Gives nothing for a link or a folder, so a link leading to the right key would fail the
    // comparisons below.
    const auto pinned = [&] { return QFileInfo(pin).isFile() && !QFileInfo(pin).isSymLink() ? readFile(pin) : QByteArray(); };

    const auto first = install();
    ASSERT_TRUE(first.ok) << first.log.toStdString();
    EXPECT_EQ(pinned(), app.toUtf8());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(pin).constData(), &info), 0);
    // The mask keeps the special bits too, so this demands exactly read permission for everyone
    // and nothing else.
    EXPECT_EQ(info.st_mode & 07777, 0444u) << "read-only";

    writeFile(resource + QStringLiteral("/.engine-version"), "100000\n");
    handed.reset();
    // The resource copy holds no key file, so a plain mirror would delete the pin just as it
    // deletes bin/old.sh in the update test.
    const auto update = install();
    ASSERT_TRUE(update.ok) << update.log.toStdString();
    EXPECT_EQ(pinned(), app.toUtf8()) << "the mirror copy neither deletes nor replaces the pin";

    // The pin was installed read-only, so it has to be made writable before the test can overwrite
    // it.
    QFile::setPermissions(pin, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A valid key of another pair rather than broken text, so only a comparison with the
    // application's key can tell that it is wrong.
    writeFile(pin, P256Key::generate()->publicKeyPem().toUtf8());
    handed = app;
    // With the key available again, the foreign pin is replaced and the log says so, but the
    // installation still succeeds.
    const auto again = install();
    ASSERT_TRUE(again.ok) << again.log.toStdString();
    EXPECT_EQ(pinned(), app.toUtf8());
    EXPECT_TRUE(again.log.contains(QStringLiteral("was not the application's"))) << again.log.toStdString();
}

TEST_F(EngineInstallerTest, TheApplicationHandsOverItsOwnKey)
{
    const auto locations = EngineInstaller::Locations::current();
    ASSERT_TRUE(locations.decisionKey);
    // Loads or creates the key first, so the function handed to the installer has a key to return
    // and both sides can be compared.
    const auto key = DecisionKey::shared().loadOrCreate();
    ASSERT_TRUE(key);
    EXPECT_EQ(locations.decisionKey(), key->publicKeyPem());
}

TEST(DeveloperTools, LinuxHasNoShims)
{
    EXPECT_FALSE(DeveloperTools::needsCommandLineTools(QStringLiteral("git"), QStringLiteral("/usr/bin/git")));
    // Even with no path found for the tool, the answer is no here.
    EXPECT_FALSE(DeveloperTools::needsCommandLineTools(QStringLiteral("python3"), QString()));
    // Runs the blocking check on another thread and waits for it. An empty map adds no variables
    // of its own.
    const auto now = [](const QString& tool, std::map<QString, QString> env = {}) {
        return std::async(std::launch::async, [=] { return DeveloperTools::commandNeedsCommandLineToolsNow(tool, env); }).get();
    };
    EXPECT_FALSE(now(QStringLiteral("git")));
    EXPECT_FALSE(now(QStringLiteral("python3")));
    const QString empty = makeTempDir(QStringLiteral("emptypath"));
    // PATH holds just an empty folder, so python3 cannot be found and the answer is yes. jq is
    // equally absent below, yet gives no.
    EXPECT_TRUE(now(QStringLiteral("python3"), {{QStringLiteral("PATH"), empty}}));
    EXPECT_FALSE(now(QStringLiteral("jq"), {{QStringLiteral("PATH"), empty}})) << "only git and python3 are asked about";
}

} // namespace
} // namespace orvane
