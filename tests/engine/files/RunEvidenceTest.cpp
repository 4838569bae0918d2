/*
 * Writes evidence files into temporary folders, gives most of them fixed modification times, and
 * asserts which record the evidence reader picks for a project. The fixture holds one state
 * folder, one project folder and a reader over that state, so a test lays out files and then asks.
 * Queries by project go through the instance's folder or a run's folder, and two static functions
 * search folders handed to them instead. Selection depends on the time of the file, the project
 * named inside it, the key and where links lead, and the tests vary these one by one.
 */
#include "EngineStateBuilder.h"
#include "engine/files/InstanceNames.h"
#include "engine/files/RunEvidenceReader.h"
#include "engine/files/DatedEvidence.h"
#include "engine/files/InstanceDeliveryReader.h"
#include "model/work/Evidence.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::EngineStateBuilder;

// Fixed times a minute apart make the newest file a matter of these values, not of the clock or
// the order of writing.
const QDateTime kEarly = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
const QDateTime kLate = kEarly.addSecs(60);

// An empty project counts as a match for a chat's evidence but not for checks found elsewhere, so
// tests pass an empty string on purpose.
QByteArray runEvidenceJson(const QString& projectDir, const QString& session = {}, const QJsonArray& criteria = {})
{
    return QJsonDocument(QJsonObject{{QStringLiteral("project_dir"), projectDir},
                                     {QStringLiteral("session_id"), session},
                                     {QStringLiteral("criteria"), criteria}})
        .toJson(QJsonDocument::Compact);
}

// A passing check whose only variable part is the artifact path, as its users look at how that
// path is resolved.
QJsonObject criterion(const QString& artifact)
{
    return QJsonObject{{QStringLiteral("criterion"), QStringLiteral("builds")}, {QStringLiteral("command"), QStringLiteral("make")},
                       {QStringLiteral("exit_code"), 0},                      {QStringLiteral("artifact"), artifact},
                       {QStringLiteral("status"), QStringLiteral("pass")},   {QStringLiteral("note"), QString()}};
}

class RunEvidenceTest : public ::testing::Test {
protected:
    // The project path is made canonical first, since a temporary folder may itself lie behind a
    // link. The instance name and the recorded project then start from one spelling.
    RunEvidenceTest()
        : m_state(test::makeTempDir(QStringLiteral("evidence-state")))
        , m_project(QDir(test::makeTempDir(QStringLiteral("evidence-project"))).canonicalPath())
        , m_builder(m_state)
        , m_reader(SupervisorPaths{m_state})
    {
    }

    // Derived from the project path, so files written here belong to the instance that the reader
    // looks up for the same project.
    QString instance() const { return m_builder.instanceFolder(InstanceNames::instanceName(m_project)); }
    // An evidence file below `folder` with its time.
    void evidence(const QString& folder, const QString& key, const QByteArray& json, const QDateTime& at)
    {
        const QString file = folder + QStringLiteral("/evidence/") + key + QStringLiteral("/evidence.json");
        test::writeFile(file, json);
        // The time is set after the write, because writing would replace it with the current time.
        EngineStateBuilder::setModified(file, at);
    }

    // The builder and the reader are constructed from the state folder, and members are
    // initialised in the order of declaration, so it has to stay above them.
    QString m_state;
    QString m_project;
    EngineStateBuilder m_builder;
    RunEvidenceReader m_reader;
};

TEST_F(RunEvidenceTest, ChatEvidenceByKeyOrNewest)
{
    EXPECT_EQ(m_reader.chatEvidence(m_project, std::nullopt, std::nullopt), std::nullopt) << "no instance, no run";
    QDir().mkpath(instance());
    evidence(instance(), QStringLiteral("a"), runEvidenceJson(m_project, QStringLiteral("old")), kEarly);
    evidence(instance(), QStringLiteral("b"), runEvidenceJson(QString(), QStringLiteral("new")), kLate);

    // Empty strings for the run and the key act like absent ones, so the newest file wins: "b" is
    // 60 seconds later than "a". Its empty project does not rule it out.
    EXPECT_EQ(m_reader.chatEvidence(m_project, QString(), QString())->sessionID, QStringLiteral("new"));
    // A key overrides age: "a" is returned although "b" is newer.
    EXPECT_EQ(m_reader.chatEvidence(m_project, std::nullopt, QStringLiteral("a"))->sessionID, QStringLiteral("old"));
    EXPECT_EQ(m_reader.chatEvidence(m_project, std::nullopt, QStringLiteral("missing")), std::nullopt);
    // A key is one folder name, never a path.
    test::writeFile(instance() + QStringLiteral("/x/evidence.json"), runEvidenceJson(m_project));
    // Seen from the evidence folder, "../x" leads to the file just written, which names the right
    // project. The empty result therefore comes from refusing the key, not from a file that is
    // absent.
    EXPECT_EQ(m_reader.chatEvidence(m_project, std::nullopt, QStringLiteral("../x")), std::nullopt);

    // "c" is the newest by a second and names another project. The answer is empty rather than
    // "b", so the newest is picked first and its project compared afterwards, with no step back to
    // an older match.
    evidence(instance(), QStringLiteral("c"), runEvidenceJson(test::makeTempDir(QStringLiteral("evidence-other"))), kLate.addSecs(1));
    EXPECT_EQ(m_reader.chatEvidence(m_project, std::nullopt, std::nullopt), std::nullopt) << "another project's";
}

TEST_F(RunEvidenceTest, AProjectNamedThroughALinkMatches)
{
    // The evidence names the project through the link while the query uses the canonical path. The
    // two strings differ, so the match depends on resolving them to the same folder.
    const QString link = test::makeTempDir(QStringLiteral("evidence-links")) + QStringLiteral("/project");
    ASSERT_TRUE(QFile::link(m_project, link));
    evidence(instance(), QStringLiteral("a"), runEvidenceJson(link), kEarly);
    EXPECT_TRUE(m_reader.chatEvidence(m_project, std::nullopt, std::nullopt).has_value());
    EXPECT_TRUE(m_reader.runEvidence(m_project, std::nullopt, std::nullopt).has_value());
}

TEST_F(RunEvidenceTest, RunEvidenceWithAKeyHasNoFallback)
{
    evidence(instance(), QStringLiteral("a"), runEvidenceJson(m_project), kEarly);
    // "a" would match the project, but a key that finds nothing gives nothing instead of the
    // newest.
    EXPECT_EQ(m_reader.runEvidence(m_project, std::nullopt, QStringLiteral("b")), std::nullopt);
    const auto keyed = m_reader.runEvidence(m_project, std::nullopt, QStringLiteral("a"));
    ASSERT_TRUE(keyed.has_value());
    // The reported time is the file's modification time; the JSON holds none.
    EXPECT_EQ(keyed->at, kEarly);
}

TEST_F(RunEvidenceTest, EqualTimesGoToTheEntryListedFirst)
{
    // The session is set to the key, so the chosen record can be compared directly with a folder
    // name.
    for (const char* key : {"one", "two", "three"})
        evidence(instance(), QString::fromLatin1(key), runEvidenceJson(m_project, QString::fromLatin1(key)), kEarly);
    // The order comes from the reader's own listing helper, so the test does not assume an
    // alphabetical order or the order of creation.
    const QStringList listed = InstanceDeliveryReader::listNames(instance() + QStringLiteral("/evidence"));
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(m_reader.runEvidence(m_project, std::nullopt, std::nullopt)->evidence.sessionID, listed.first());
}

TEST_F(RunEvidenceTest, EvidenceFoldersLinkedOutOfTheStateFolderAreNotRead)
{
    // The only evidence of the instance is a folder elsewhere, linked in.
    const QString outside = test::makeTempDir(QStringLiteral("evidence-outside"));
    // The record names the right project, so its place outside the state folder is the one reason
    // left to pass it over.
    test::writeFile(outside + QStringLiteral("/evidence.json"), runEvidenceJson(m_project, QStringLiteral("planted")));
    ASSERT_TRUE(QDir().mkpath(instance() + QStringLiteral("/evidence")));
    ASSERT_TRUE(QFile::link(outside, instance() + QStringLiteral("/evidence/k")));
    // Both readers are asked by key and for the newest, as a linked folder could be reached either
    // way.
    EXPECT_EQ(m_reader.chatEvidence(m_project, std::nullopt, QStringLiteral("k")), std::nullopt);
    EXPECT_EQ(m_reader.chatEvidence(m_project, std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(m_reader.runEvidence(m_project, std::nullopt, QStringLiteral("k")), std::nullopt);
    EXPECT_EQ(m_reader.runEvidence(m_project, std::nullopt, std::nullopt), std::nullopt);

    // A link that stays inside the state folder is the engine's own record.
    evidence(m_state + QStringLiteral("/runs/r"), QStringLiteral("k"), runEvidenceJson(m_project, QStringLiteral("kept")), kEarly);
    // The outward link "k" is still there, and its file carries the present time, newer than the
    // kept one. Linked-out folders must therefore be dropped before the newest is chosen, or
    // "kept" would lose.
    ASSERT_TRUE(QFile::link(m_state + QStringLiteral("/runs/r/evidence/k"), instance() + QStringLiteral("/evidence/inner")));
    EXPECT_EQ(m_reader.chatEvidence(m_project, std::nullopt, std::nullopt)->sessionID, QStringLiteral("kept"));
    EXPECT_EQ(m_reader.runEvidence(m_project, std::nullopt, std::nullopt)->evidence.sessionID, QStringLiteral("kept"));
}

TEST_F(RunEvidenceTest, LiveRunsCheckInTheInstanceFirst)
{
    const QString run = QStringLiteral("run-7");
    const QString runFolder = m_state + QStringLiteral("/runs/") + run;
    evidence(runFolder, QStringLiteral("k"), runEvidenceJson(m_project), kLate);
    // The instance's run-id file says which run is live. Its trailing newline must not spoil the
    // comparison with "run-7".
    test::writeFile(instance() + QStringLiteral("/run-id"), "run-7\n");

    auto live = m_reader.runEvidence(m_project, run, std::nullopt);
    ASSERT_TRUE(live.has_value());
    EXPECT_TRUE(live->runIsLive);
    EXPECT_EQ(live->runID, run);
    EXPECT_EQ(live->base, runFolder);
    EXPECT_EQ(live->at, kLate);
    // The order matters: a live run's checks are looked up in the instance before the run's own
    // folder.
    EXPECT_EQ(live->checkRoots, (QStringList{instance(), runFolder}));

    // The same evidence file now belongs to a finished run, because the instance names another
    // one. The instance drops out of the check roots, since what it holds is run-8's.
    test::writeFile(instance() + QStringLiteral("/run-id"), "run-8\n");
    auto finished = m_reader.runEvidence(m_project, run, std::nullopt);
    ASSERT_TRUE(finished.has_value());
    EXPECT_FALSE(finished->runIsLive);
    EXPECT_EQ(finished->checkRoots, QStringList{runFolder});

    // Without a run id the instance's own run is the one.
    evidence(instance(), QStringLiteral("k"), runEvidenceJson(m_project), kEarly);
    auto current = m_reader.runEvidence(m_project, std::nullopt, std::nullopt);
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->runID, QStringLiteral("run-8"));
    EXPECT_TRUE(current->runIsLive);
    EXPECT_EQ(current->base, instance());
    // The run's folder is listed as a root although this test creates no runs/run-8, so the path
    // is built from the id without needing the folder.
    EXPECT_EQ(current->checkRoots, (QStringList{instance(), m_state + QStringLiteral("/runs/run-8")}));

    // The path would lead back to the existing run-7 folder, so it is the form of the id that is
    // refused.
    EXPECT_EQ(m_reader.runEvidence(m_project, QStringLiteral("../runs/run-7"), std::nullopt), std::nullopt);
}

TEST_F(RunEvidenceTest, ChecksRecordedElsewhere)
{
    const QString folderA = test::makeTempDir(QStringLiteral("elsewhere-a"));
    const QString folderB = test::makeTempDir(QStringLiteral("elsewhere-b"));
    // Lays out one recorded check and returns its folder, so that a test can put an artifact file
    // beside the evidence.
    const auto check = [&](const QString& folder, const QString& entry, const QByteArray& json, const QDateTime& at) {
        const QString file = folder + QStringLiteral("/elsewhere/") + entry + QStringLiteral("/evidence/check/evidence.json");
        test::writeFile(file, json);
        EngineStateBuilder::setModified(file, at);
        return folder + QStringLiteral("/elsewhere/") + entry + QStringLiteral("/evidence/check");
    };
    // The artifact was recorded where it no longer is; its file travelled with the check.
    const QString checkFolder = check(folderA, QStringLiteral("1"),
                                      runEvidenceJson(m_project, QStringLiteral("a1"),
                                                   QJsonArray{criterion(QStringLiteral("/gone/run/build.log")), criterion(QString()),
                                                              criterion(QStringLiteral("/gone/other.log"))}),
                                      kEarly);
    test::writeFile(checkFolder + QStringLiteral("/build.log"), "ok");
    // This entry and the unreadable one in the second folder are newer than the matching checks.
    // If either were considered, it would win on time.
    check(folderA, QStringLiteral("2"), runEvidenceJson(QString(), QStringLiteral("no project")), kLate.addSecs(100));
    check(folderB, QStringLiteral("1"), runEvidenceJson(m_project, QStringLiteral("b1")), kLate);
    check(folderB, QStringLiteral("2"), "not json", kLate.addSecs(200));

    const auto inA = RunEvidenceReader::evidenceElsewhere(folderA, m_project);
    ASSERT_EQ(inA.size(), 1u) << "no exception for an empty project here";
    // The recorded folder is gone, but a file with the same last name, build.log, lies beside the
    // evidence, so the artifact is pointed there.
    EXPECT_EQ(inA[0].evidence.criteria[0].artifact, checkFolder + QStringLiteral("/build.log"));
    // An empty artifact stays empty and is not turned into the check's folder.
    EXPECT_EQ(inA[0].evidence.criteria[1].artifact, QString());
    // No other.log travelled with the check, so the recorded path is kept as it was.
    EXPECT_EQ(inA[0].evidence.criteria[2].artifact, QStringLiteral("/gone/other.log"));
    EXPECT_EQ(inA[0].base, folderA);
    EXPECT_FALSE(inA[0].runIsLive);
    EXPECT_EQ(inA[0].runID, std::nullopt);

    // The newest is taken across folders: b1 is 60 seconds later than a1. A folder that does not
    // exist adds nothing and does not stop the search.
    const auto newest = RunEvidenceReader::evidenceInFolders({folderA, folderB, QStringLiteral("/no/such/folder")}, m_project);
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(newest->evidence.sessionID, QStringLiteral("b1"));
    EXPECT_EQ(newest->base, folderB);
    EXPECT_EQ(RunEvidenceReader::evidenceInFolders({folderA}, test::makeTempDir(QStringLiteral("elsewhere-other"))), std::nullopt);
}

} // namespace
} // namespace orvane
