// Run and session ids come from the engine's files and the backlog, and name folders to read.
// Whatever they hold, nothing outside the folder they name is read, and the log says which id
// was refused.
#include "ReviewTestSupport.h"

#include "dispatch/review/FolderIds.h"
#include "dispatch/review/ReviewJudgement.h"
#include "dispatch/review/ReviewPackageLoader.h"
#include "dispatch/review/TaskVerification.h"
#include "engine/files/InstanceNames.h"
#include "support/LogCapture.h"

using namespace orvane;
using namespace orvane::test;
using namespace orvane::test::review;

namespace {

struct HostileId {
    const char* name;
    QString id;
};

// Each with what a careless join of "<parent>/" and the id would reach.
std::vector<HostileId> hostileIds()
{
    return {
        {"leads up", u("../x")},
        {"absolute", u("/abs")},
        {"empty", QString()},
        {"NUL inside", u("a") + QChar(0) + u("b")},
        {"longer than a folder name", QString(300, u'r')},
        {"parent itself", u("..")},
        {"led by a dash", u("-x")},
    };
}

// Where `parent` + "/" + `id` leads once a NUL cuts it, as the system would open it.
QString reachedBy(const QString& parent, const QString& id)
{
    const QString cut = id.left(id.indexOf(QChar(0)) < 0 ? id.size() : id.indexOf(QChar(0)));
    return QDir::cleanPath(parent + u'/' + cut);
}

bool loggedRefusal(const LogCapture& log, const char* what, const QString& id)
{
    const QString expected = u("review: the %1 %2 names no folder").arg(QString::fromUtf8(what), FolderIds::shown(id));
    const QStringList lines = log.lines();
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(expected); });
}

class HostileIdsTest : public ::testing::Test {
protected:
    HostileIdsTest()
        : repo(u("hostile-ids"))
        , state(QDir(makeTempDir(u("hostile-ids-state"))).canonicalPath())
    {
        base = repo.head();
        head = repo.branchWith(u("corvathane/hostile"), u("hello.txt"), "hello\n");
        run = state + u("/runs/r1");
        QDir().mkpath(run);
    }
    [[nodiscard]] BacklogTask task() const
    {
        BacklogTask t = finishedTask(repo.path(), u("corvathane/hostile"));
        t.boundBaseSHA = base;
        return t;
    }
    std::optional<ReviewPackage> load(const BacklogTask& t, const std::vector<SupervisorInstance>& instances = {})
    {
        const SupervisorPaths paths{state};
        return std::async(std::launch::async, [&] { return ReviewPackageLoader::loadNow(t, instances, paths); }).get();
    }
    // Review notes and evidence that count, in `folder`.
    void bait(const QString& folder) const
    {
        if (folder.toUtf8().size() > 4000 || QFileInfo(folder).fileName().toUtf8().size() > 255)
            return;
        writeFile(folder + u("/reports/review.json"), jsonBytes({{u("state"), u("bait")}, {u("verdict"), u("ok")}}));
        writeFile(folder + u("/evidence.json"), jsonBytes(evidenceObject(repo.path(), base, head)));
        writeFile(folder + u("/report/report.html"), "<html>bait</html>");
    }

    Repo repo;
    QString state;
    QString base;
    QString head;
    QString run;
};

} // namespace

TEST_F(HostileIdsTest, ARunIdThatNamesNoFolderReadsNoRunFolder)
{
    // The project's own instance folder is what an empty id would fall back to.
    bait(state + u("/instances/") + InstanceNames::instanceName(repo.path()));
    for (const HostileId& c : hostileIds()) {
        bait(reachedBy(state + u("/runs"), c.id));
        for (const bool fromInstance : {false, true}) {
            BacklogTask t = task();
            std::vector<SupervisorInstance> instances;
            if (fromInstance) {
                SupervisorInstance instance;
                instance.slug = InstanceNames::instanceName(repo.path());
                instance.projectPath = repo.path();
                instance.runID = c.id;
                instances.push_back(instance);
            } else {
                t.boundRunID = c.id;
            }
            LogCapture log("app.orvane.dispatch");
            const auto package = load(t, instances);
            ASSERT_TRUE(package) << c.name;
            EXPECT_EQ(package->reviewState, std::nullopt) << c.name << (fromInstance ? ", the instance's" : "");
            EXPECT_EQ(package->evidence, std::nullopt) << c.name;
            EXPECT_EQ(package->reportDirectory, std::nullopt) << c.name;
            // The git facts are read all the same.
            EXPECT_EQ(package->branch, u("corvathane/hostile")) << c.name;
            EXPECT_EQ(package->changedFiles.size(), 1u) << c.name;
            EXPECT_TRUE(loggedRefusal(log, "run id", c.id)) << c.name << ": " << log.lines().join(u'\n').toStdString();

            // Nor does the task's report come from there (the report reads the task's own id only).
            if (fromInstance)
                continue;
            const auto report = ReviewJudgement::taskReportLocation(t, std::nullopt, state + u("/reports"), SupervisorPaths{state});
            EXPECT_EQ(report, std::nullopt) << c.name << ": " << report.value_or(QString()).toStdString();
        }
    }
}

TEST_F(HostileIdsTest, ASessionIdThatNamesNoFolderReadsNoSessionsFiles)
{
    // A real session's evidence sits beside: a refused id does not stand for the newest one.
    bait(run + u("/evidence/s-real"));
    for (const HostileId& c : hostileIds()) {
        // ".." reaches the run folder itself, whose own files are read by right.
        if (const QString reached = reachedBy(run + u("/evidence"), c.id); reached != run)
            bait(reached);
        BacklogTask t = task();
        t.boundRunID = u("r1");
        t.boundSessionID = c.id;
        LogCapture log("app.orvane.dispatch");
        const auto package = load(t);
        ASSERT_TRUE(package) << c.name;
        EXPECT_EQ(package->evidence, std::nullopt) << c.name;
        EXPECT_EQ(package->reportDirectory, std::nullopt) << c.name;
        EXPECT_TRUE(loggedRefusal(log, "session id", c.id)) << c.name << ": " << log.lines().join(u'\n').toStdString();

        const auto report = ReviewJudgement::taskReportLocation(t, std::nullopt, state + u("/reports"), SupervisorPaths{state});
        EXPECT_EQ(report, std::nullopt) << c.name << ": " << report.value_or(QString()).toStdString();

        // Verification files its evidence under the application's own key instead.
        t.id = QUuid::fromString(u("1a2b3c4d-0000-0000-0000-000000000000"));
        EXPECT_EQ(TaskVerification::runKey(t), u("app-verify-1A2B3C4D")) << c.name;
    }

    // The real session is read as before.
    BacklogTask t = task();
    t.boundRunID = u("r1");
    t.boundSessionID = u("s-real");
    const auto package = load(t);
    ASSERT_TRUE(package);
    ASSERT_TRUE(package->evidence);
    EXPECT_EQ(package->evidence->headSHA, head);
    EXPECT_EQ(ReviewJudgement::taskReportLocation(t, std::nullopt, state + u("/reports"), SupervisorPaths{state}),
              run + u("/evidence/s-real/report/report.html"));
    EXPECT_EQ(TaskVerification::runKey(t), u("s-real"));
}

TEST(FolderIds, TheRefusalSaysWhy)
{
    EXPECT_EQ(FolderIds::refusal(u("r-20260101.1_a")), std::nullopt);
    EXPECT_EQ(FolderIds::refusal(QString(255, u'a')), std::nullopt);
    EXPECT_EQ(FolderIds::refusal(QString()), u("it is empty"));
    EXPECT_EQ(FolderIds::refusal(QString(256, u'a')), u("it is longer than 255 bytes"));
    EXPECT_TRUE(FolderIds::refusal(u("../x"))->startsWith(u("it is no plain name")));
    EXPECT_EQ(FolderIds::shown(u("a") + QChar(0) + u("\n/b")), u("\"a\\x00\\x0a/b\""));
    EXPECT_EQ(FolderIds::shown(QString(300, u'r')), u("\"") + QString(60, u'r') + u("… (300 characters)\""));
}
