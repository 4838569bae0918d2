/*
 * The tests hand ReviewJudgement packages, tasks and evidence built in memory and compare its
 * answers with whole Ukrainian sentences, paths or null. No git repository is involved; only the
 * frame and report tests touch the disk, in temporary folders. The frame test needs real pictures,
 * text posing as a picture and a link, because the verdict depends on where a file lies and what
 * it holds. The report test is one running story: each step builds on the files and times the
 * steps before it left.
 */
#include "ReviewTestSupport.h"

#include "dispatch/review/ReviewJudgement.h"

#include <QFile>
#include <QImage>

#include <sys/stat.h>
#include <utime.h>

using namespace orvane;
using namespace orvane::test;
using namespace orvane::test::review;

namespace {

// QImage::save creates no folders, so the folder is made first. A failed ASSERT in a helper leaves
// only the helper: the calling test goes on without the picture.
void writePng(const QString& path, QRgb colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(image.save(path, "PNG"));
}

// A null argument leaves the side unset, while "" sets it to an empty string. The cases use both,
// as a manifest can hold either.
ReportManifest::Item item(const char* before, const char* after)
{
    ReportManifest::Item i;
    if (before)
        i.before = u(before);
    if (after)
        i.after = u(after);
    return i;
}

// Sets the access and the modification time, in whole seconds. The file must exist already, so a
// call comes after the write, which would otherwise stamp its own time on the file.
void setModified(const QString& path, qint64 secondsSinceEpoch)
{
    struct utimbuf times{secondsSinceEpoch, secondsSinceEpoch};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

TEST(ReviewJudgement, BeforeAfterFrames)
{
    // The path is canonical, so link.png is the only link the test adds on the way to a frame.
    const QString report = QDir(makeTempDir(u("frames"))).canonicalPath() + u("/report");
    writePng(report + u("/before.png"), qRgb(255, 0, 0));
    writePng(report + u("/after.png"), qRgb(0, 255, 0));
    // A valid picture, so refusing it can only be due to where it lies, not to what it holds.
    writePng(report + u("/../outside.png"), qRgb(0, 0, 255));
    // Both files exist and are named like pictures: neither the name nor being there is enough to
    // count as a frame.
    writeFile(report + u("/notes.png"), "just text, posing as a frame");
    writeFile(report + u("/empty.png"), "");
    ASSERT_TRUE(QFile::link(report + u("/../outside.png"), report + u("/link.png")));

    // This sentence stands for no package or no manifest at all; the next one is for a manifest in
    // which no item names both frames.
    const QString noPackage = u("Візуальна задача без before/after кадру — потрібен доказ, перш ніж приймати.");
    const QString noPair = u("Нема валідної пари before/after — потрібні обидва кадри.");
    const QString same = u("before і after — той самий файл, це не пара.");
    const QString outside = u("Кадр веде поза report-теку — відхиляю.");
    const QString notImage = u("Кадр before/after відсутній або не є картинкою.");
    struct Case {
        const char* name;
        std::vector<ReportManifest::Item> items;
        std::optional<QString> problem;
    };
    // A null problem means the frames are accepted. "/etc/passwd" is looked for as etc/passwd
    // under the report folder, where nothing is, so the answer is the sentence for a missing
    // picture and not the one for leading outside. In the last case the second pair is broken, yet
    // the result is null, because the first complete pair settles it.
    const std::vector<Case> cases{
        {"a real pair", {item("before.png", "after.png")}, std::nullopt},
        {"an item with only before is passed over", {item("before.png", nullptr), item("before.png", "after.png")}, std::nullopt},
        {"no item has both", {item("before.png", nullptr), item(nullptr, "after.png"), item("", "after.png")}, noPair},
        {"no items at all", {}, noPair},
        {"the same file twice", {item("before.png", "before.png")}, same},
        {"climbing out with ..", {item("../outside.png", "after.png")}, outside},
        {"an absolute name is taken inside the folder", {item("/etc/passwd", "after.png")}, notImage},
        {"a link that leads out", {item("before.png", "link.png")}, outside},
        {"a text file posing as a frame", {item("before.png", "notes.png")}, notImage},
        {"an empty file", {item("empty.png", "after.png")}, notImage},
        {"a missing file", {item("before.png", "gone.png")}, notImage},
        {"the first pair decides", {item("before.png", "after.png"), item("notes.png", "gone.png")}, std::nullopt},
    };
    for (const Case& c : cases) {
        ReviewPackage package = ReviewPackage::empty(u("/p"));
        package.reportManifest = ReportManifest{};
        package.reportManifest->items = c.items;
        package.reportDirectory = report;
        EXPECT_EQ(ReviewJudgement::beforeAfterProblem(&package), c.problem) << c.name;
    }
    EXPECT_EQ(ReviewJudgement::beforeAfterProblem(nullptr), noPackage);
    ReviewPackage bare = ReviewPackage::empty(u("/p"));
    EXPECT_EQ(ReviewJudgement::beforeAfterProblem(&bare), noPackage);
}

TEST(ReviewJudgement, FactsAndTheSentenceThatStandsInTheWay)
{
    const QString notReviewed = u("Рев'ю ще не підтвердило цю роботу — приймати не можна.");
    const QString noEvidence = u("Немає перевірки збірки й тестів для цієї версії — запусти Verify.");
    const QString failed = u("Збірка або тести не пройшли чисто — поверни задачу на доопрацювання.");
    const QString outside = u("Є зміни поза межами задачі — перевір їх у Review, перш ніж приймати.");
    const QString noFrames = u("Немає доказу «до/після» — потрібен кадр, щоб прийняти візуальну зміну.");

    // Builds evidence with a single criterion. Its exit code stays 0, so the cases differ only by
    // head, overall status and the criterion's status.
    auto evidence = [](const char* head, const char* status, const char* criterion) {
        QJsonObject object = evidenceObject(u(""), u(""), u(head), u(status));
        QJsonArray criteria{QJsonObject{{u("criterion"), u("t")}, {u("command"), u("c")}, {u("exit_code"), 0},
                                        {u("artifact"), u("")}, {u("status"), u(criterion)}, {u("note"), u("")}}};
        object.insert(u("criteria"), criteria);
        return Evidence::fromJson(object);
    };
    struct Case {
        const char* name;
        std::optional<QString> lastOutcome;
        bool visual;
        bool changes;             // the package shows a changed file and a commit
        std::optional<QString> disposition;
        qint64 scope;
        std::optional<Evidence> verified;
        std::optional<QString> framesProblem;
        std::optional<QString> hint;
    };
    const auto good = evidence("abc1234", "pass", "pass");
    // Most rows change one thing from the first, and the hint is the one sentence shown, or null
    // when nothing stands in the way. A claim of no change does not excuse a branch with commits:
    // with no disposition it still gets notReviewed. The research row has neither disposition nor
    // evidence and passes, since its package is empty. An overall "pass" whose only criterion was
    // skipped counts as failed.
    const std::vector<Case> cases{
        {"all checks pass", std::nullopt, false, true, u("passed"), 0, good, std::nullopt, std::nullopt},
        {"said to change nothing but the branch has commits", u("succeeded_no_change"), false, true, std::nullopt, 0,
         std::nullopt, std::nullopt, notReviewed},
        {"research that truly changed nothing", u("succeeded_research"), false, false, std::nullopt, 0, std::nullopt,
         std::nullopt, std::nullopt},
        {"a scope violation first", std::nullopt, false, true, u("passed"), 1, good, std::nullopt, outside},
        {"no evidence", std::nullopt, false, true, u("passed"), 0, std::nullopt, std::nullopt, noEvidence},
        {"evidence of another head", std::nullopt, false, true, u("passed"), 0, evidence("0ddba11", "pass", "pass"),
         std::nullopt, noEvidence},
        {"evidence without a head is not current", std::nullopt, false, true, u("passed"), 0, evidence("", "pass", "pass"),
         std::nullopt, noEvidence},
        {"only skipped criteria", std::nullopt, false, true, u("passed"), 0, evidence("abc1234", "pass", "skipped"),
         std::nullopt, failed},
        {"inconclusive", std::nullopt, false, true, u("passed"), 0, evidence("abc1234", "inconclusive", "pass"),
         std::nullopt, failed},
        {"visual without frames", std::nullopt, true, true, u("passed"), 0, good, u("x"), noFrames},
        {"visual with frames", std::nullopt, true, true, u("passed"), 0, good, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        BacklogTask task = finishedTask(u("/p"));
        task.lastOutcome = c.lastOutcome;
        task.surfaceVisual = c.visual;
        ReviewPackage package = ReviewPackage::empty(u("/p"));
        package.headSHA = u("abc1234");
        // Otherwise the package keeps the empty file and commit lists it began with, which the
        // research row depends on.
        if (c.changes) {
            package.setChangedFiles({DiffFile{u("a.txt"), 1, 0}});
            package.commits = {u("abc1234 work")};
        }
        package.disposition = c.disposition;
        package.scopeViolationCount = c.scope;
        // The evidence goes in as the verified one, and package.evidence is not set here. It is
        // held against the package's head: "0ddba11" or an empty head does not match "abc1234", so
        // it counts as no evidence. The frames problem matters by being there; its text "x" does
        // not appear in the hint.
        const MergeReadiness facts = ReviewJudgement::reviewFacts(task, &package, c.verified, c.framesProblem);
        EXPECT_EQ(ReviewPackage::mergeHint(facts), c.hint) << c.name;
    }
}

TEST(ReviewJudgement, VerifiedEvidenceTakesThePackagesPlace)
{
    // The two records differ only in their head, which tells which of them was chosen.
    ReviewPackage package = ReviewPackage::empty(u("/p"));
    package.evidence = Evidence{};
    package.evidence->headSHA = u("package");
    Evidence verified;
    verified.headSHA = u("verified");
    EXPECT_EQ(ReviewJudgement::countedEvidence(verified, &package)->headSHA, u("verified"));
    EXPECT_EQ(ReviewJudgement::countedEvidence(std::nullopt, &package)->headSHA, u("package"));
    EXPECT_EQ(ReviewJudgement::countedEvidence(std::nullopt, nullptr), std::nullopt);
}

TEST(ReviewJudgement, ReportLocation)
{
    const QString state = QDir(makeTempDir(u("report-state"))).canonicalPath();
    const QString reports = state + u("/reports");
    const SupervisorPaths paths{state};
    const QString project = makeTempDir(u("report-project"));
    BacklogTask task = finishedTask(project);
    task.boundRunID = u("r1");
    task.boundReportKey = u("key1");
    const QString legacy = reports + u("/key1/report.html");
    const QString runPage = state + u("/runs/r1/report/report.html");
    const QString sessionPage = state + u("/runs/r1/evidence/s2/report/report.html");

    // The run and the report key are bound, but no page has been written yet, so there is no
    // location.
    EXPECT_EQ(ReviewJudgement::taskReportLocation(task, std::nullopt, reports, paths), std::nullopt);
    writeFile(legacy, "<p>legacy</p>");
    writeFile(runPage, "<p>run</p>");
    // Equal times make the tie certain; the times of two writes in a row could differ.
    setModified(legacy, 1'700'000'000);
    setModified(runPage, 1'700'000'000);
    EXPECT_EQ(ReviewJudgement::taskReportLocation(task, std::nullopt, reports, paths), legacy) << "ties go to the earlier";

    // The newest session's page, found without a bound session.
    writeFile(sessionPage, "<p>session</p>");
    // 100 seconds newer than the other two pages, so it wins by its time.
    setModified(sessionPage, 1'700'000'100);
    EXPECT_EQ(ReviewJudgement::taskReportLocation(task, std::nullopt, reports, paths), sessionPage);

    // A known path counts only while its file is there.
    const QString known = makeTempDir(u("report-known")) + u("/r.html");
    // The folder of the known path exists but r.html does not, so the search goes on as if no path
    // were known.
    EXPECT_EQ(ReviewJudgement::taskReportLocation(task, known, reports, paths), sessionPage);
    writeFile(known, "<p>known</p>");
    EXPECT_EQ(ReviewJudgement::taskReportLocation(task, known, reports, paths), known);

    // Without a run folder only the legacy page counts.
    task.boundRunID = u("gone");
    // The run and session pages go with the folder. The legacy page is found through the report
    // key, which does not depend on the run.
    orvane::test::removeTree(state + u("/runs/r1"));
    EXPECT_EQ(ReviewJudgement::taskReportLocation(task, std::nullopt, reports, paths), legacy);
}
