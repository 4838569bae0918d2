/*
 * Checks how an engine folder is found from a home folder, how its version file is read, and how a
 * run id becomes a folder inside the state folder. The lookups run against real temporary folders,
 * scripts and symbolic links, so each case plants what it needs and then asks. Both fixtures only
 * prepare paths in SetUp; the tests create the files. A lookup that finds nothing is expected to
 * give std::nullopt, not an empty string.
 */
#include "engine/files/InstanceNames.h"
#include "engine/files/SupervisorPaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::makeTempDir;
using test::writeFile;

// A home folder of its own per test, with helpers that plant engine folders in it.
class SupervisorPathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home.home = makeTempDir(QStringLiteral("home"));
        m_home.dataHome = m_home.home + QStringLiteral("/.local/share");
    }

    // A folder counts as an engine through bin/verify.sh, so that script is all a test has to
    // plant.
    static void makeEngine(const QString& folder) { writeFile(folder + QStringLiteral("/bin/verify.sh"), "#!/bin/bash\n"); }

    void linkCommand(const QString& target)
    {
        // QFile::link does not create parent folders, so .local/bin has to exist first. The target
        // may be missing; the link is then simply left dangling.
        QDir().mkpath(m_home.home + QStringLiteral("/.local/bin"));
        ASSERT_TRUE(QFile::link(target, m_home.commandLink()));
    }

    EngineHome m_home;
};

TEST_F(SupervisorPathsTest, DevelopmentCheckoutOnlyOnTheDevelopmentChannel)
{
    // Both engines exist, so the two answers show which one is preferred. With only one of them
    // planted, the test could not tell preference from absence.
    makeEngine(m_home.developmentCheckout());
    makeEngine(m_home.installedEngine());
    EXPECT_EQ(SupervisorPaths::engineRoot(m_home), m_home.installedEngine());
    m_home.devChannel = true;
    EXPECT_EQ(SupervisorPaths::engineRoot(m_home), m_home.developmentCheckout());
}

TEST_F(SupervisorPathsTest, InstalledFolderWithoutVerifyScriptFallsBackToTheLink)
{
    // The bin folder is there but verify.sh is not, which must not be enough for the installed
    // folder to be chosen.
    QDir().mkpath(m_home.installedEngine() + QStringLiteral("/bin"));
    const QString elsewhere = m_home.home + QStringLiteral("/.local/engine");
    makeEngine(elsewhere);
    // The relative form a user's own installer leaves: ../engine/bin/corvathane.sh.
    linkCommand(QStringLiteral("../engine/bin/corvathane.sh"));
    // The link lies in .local/bin, so ../engine leads to .local/engine, and removing
    // /bin/corvathane.sh leaves the root. That script was never written, so the root has to be
    // found even though the link dangles.
    EXPECT_EQ(SupervisorPaths::engineRoot(m_home), elsewhere);
}

TEST_F(SupervisorPathsTest, AbsoluteLinkTargetAndTargetWithoutEngine)
{
    const QString other = makeTempDir(QStringLiteral("other engine"));
    linkCommand(other + QStringLiteral("/bin/corvathane.sh"));
    EXPECT_EQ(SupervisorPaths::engineRoot(m_home), std::nullopt) << "no bin/verify.sh there yet";
    // The link stays as it was; adding verify.sh at its target is what turns the answer from
    // nothing into a folder.
    makeEngine(other);
    EXPECT_EQ(SupervisorPaths::engineRoot(m_home), other);
}

TEST_F(SupervisorPathsTest, NoEngineAnywhere)
{
    EXPECT_EQ(SupervisorPaths::engineRoot(m_home), std::nullopt);
    linkCommand(QStringLiteral("/nowhere/engine/bin/corvathane.sh"));
    EXPECT_EQ(SupervisorPaths::engineRoot(m_home), std::nullopt);
}

TEST_F(SupervisorPathsTest, InstalledEngineVersionIsTrimmedAndBlankIsMissing)
{
    const QString engine = makeTempDir(QStringLiteral("engine"));
    // Three states in turn: no version file, a file with only white space, and a real value. The
    // first two must look the same to the caller.
    EXPECT_EQ(SupervisorPaths::installedEngineVersion(engine), std::nullopt);
    writeFile(engine + QStringLiteral("/.engine-version"), " \n\t\n");
    EXPECT_EQ(SupervisorPaths::installedEngineVersion(engine), std::nullopt);
    writeFile(engine + QStringLiteral("/.engine-version"), "42\n");
    EXPECT_EQ(SupervisorPaths::installedEngineVersion(engine), QStringLiteral("42"));
}

TEST(SupervisorPathsDefaults, StateFolderFromTheEnvironment)
{
    EXPECT_EQ(SupervisorPaths::defaultStateDir(), qEnvironmentVariable("SUPERVISOR_STATE_DIR"));
}

// Run folder lookups for one project. m_instance is the path expected for that project's instance;
// SetUp does not create it, so a test decides whether it exists.
class RunFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_paths.stateDir = makeTempDir(QStringLiteral("engine-state"));
        m_project = makeTempDir(QStringLiteral("project"));
        m_instance = m_paths.stateDir + QStringLiteral("/instances/") + InstanceNames::instanceName(m_project);
    }
    SupervisorPaths m_paths;
    QString m_project;
    QString m_instance;
};

TEST_F(RunFolderTest, RunsFolderWinsWithoutLookingAtTheInstance)
{
    // No instance folder is made here, so the answer can only come from runs/R1.
    QDir().mkpath(m_paths.stateDir + QStringLiteral("/runs/R1"));
    EXPECT_EQ(m_paths.runFolder(QStringLiteral("R1"), m_project), m_paths.stateDir + QStringLiteral("/runs/R1"));
}

TEST_F(RunFolderTest, InstanceFolderWhenItsRunIdMatches)
{
    EXPECT_EQ(m_paths.runFolder(std::nullopt, m_project), std::nullopt) << "no instance folder yet";
    // The file ends in a line break while the id asked for does not, so the comparison has to
    // ignore it.
    writeFile(m_instance + QStringLiteral("/run-id"), "R1\n");
    EXPECT_EQ(m_paths.runFolder(QStringLiteral("R1"), m_project), m_instance);
    EXPECT_EQ(m_paths.runFolder(QStringLiteral("R2"), m_project), std::nullopt);
    EXPECT_EQ(m_paths.runFolder(std::nullopt, m_project), m_instance);
    // An empty id behaves like no id at all: the instance folder is accepted whatever run it
    // names.
    EXPECT_EQ(m_paths.runFolder(QString(), m_project), m_instance);
}

TEST_F(RunFolderTest, RunIdThatIsAPathIsRefused)
{
    // An id an agent wrote must not reach a folder outside the state folder.
    const QString outside = makeTempDir(QStringLiteral("outside"));
    QDir().mkpath(m_paths.stateDir + QStringLiteral("/runs"));
    // The instance carries the very id asked for first below, so a plain comparison would match.
    // The id has to be refused for its form.
    writeFile(m_instance + QStringLiteral("/run-id"), "../../x\n");
    for (const QString& id : {QStringLiteral("../../x"), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("/etc")})
        EXPECT_EQ(m_paths.runFolder(id, m_project), std::nullopt) << id.toStdString();
    // A plain name that is a link leading out of the state folder is refused too.
    ASSERT_TRUE(QFile::link(outside, m_paths.stateDir + QStringLiteral("/runs/R9")));
    // The text runs/R9 looks harmless; only following the link shows that it ends elsewhere.
    EXPECT_EQ(m_paths.inside(QStringLiteral("runs/R9")), std::nullopt);
    EXPECT_EQ(m_paths.runFolder(QStringLiteral("R9"), m_project), std::nullopt);
}

TEST(SupervisorPathsComponents, PlainComponents)
{
    // Dots are fine inside or at the start of a longer name; only the whole names "." and ".." are
    // refused.
    for (const char* ok : {"R1", "run-2024.10_a", "..a", "a..b"})
        EXPECT_TRUE(SupervisorPaths::isPlainComponent(QString::fromUtf8(ok))) << ok;
    // The last case matters for a pattern check: in many regex dialects "$" also matches before a
    // final line break.
    for (const char* bad : {"", ".", "..", "a/b", "a b", "ä", "a\nb", "$x", "run\n"})
        EXPECT_FALSE(SupervisorPaths::isPlainComponent(QString::fromUtf8(bad))) << bad;
}

} // namespace
} // namespace orvane
