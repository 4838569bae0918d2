// The report viewer's task side over a real model: the package from git and the engine's
// folders, the sentence and the actions as the dispatch area judges them, and the parts of a
// work item from the stores.
#include "app/wiring/ReportReviewSide.h"

#include "app/ShellState.h"
#include "app/root/SurfaceFactory.h"
#include "app/wiring/DecisionWiring.h"

#include "core/CoreTestSupport.h"
#include "dispatch/presentation/PresentationTestSupport.h"
#include "dispatch/review/ReviewRecords.h"
#include "dispatch/review/TaskVerification.h"
#include "decisions/views/ReportDocumentView.h"
#include "engine/EngineTestSupport.h"
#include "model/work/Evidence.h"
#include "model/work/WorkItem.h"
#include "persistence/BacklogStore.h"
#include "persistence/WorkItemStore.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// A model with the review records, the verifier and the side over them.
struct ReviewSideApp {
    // Order matters here: members are built top to bottom, so the fixture must exist before
    // `model` binds to what `base.open()` returns, and `side` comes last because it takes every
    // other member but `base`. Destruction runs backwards, so `side` goes while the model,
    // records, operations and facts it was given are still alive.
    ModelFixture base;
    AppModel& model;
    ReviewRecords records;
    TaskVerification verification;
    presentation::FakeFacts facts;
    presentation::RecordingOperations operations;
    app::ReportReviewSide side;

    explicit ReviewSideApp(const QString& name)
        : base(name)
        , model(base.open())
        , verification(model, records)
        , side(model, records, verification, operations, facts)
    {
    }

    std::optional<ReviewPackage> load(const BacklogTask& task)
    {
        QObject context;
        // Two layers of optional keep two answers apart: the outer one says whether the callback
        // has run at all, the inner one whether it brought a package. A load that ends with no
        // package therefore still ends the wait below.
        std::optional<std::optional<ReviewPackage>> loaded;
        side.loadReviewPackage(task, &context, [&](std::optional<ReviewPackage> package) { loaded = std::move(package); });
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. If the wait
        // runs out, the test is marked failed here and the caller gets nullopt, the same value as
        // a finished load without a package.
        EXPECT_TRUE(waitFor("the review package", [&] { return loaded.has_value(); }));
        return loaded.value_or(std::nullopt);
    }
};

// A repository on main with one commit, and a branch with the worker's commit; the branch's head.
QString reviewSideBranch(const QString& repo, const QString& branch)
{
    QDir().mkpath(repo);
    git(repo, {u("init"), u("-q"), u("-b"), u("main")});
    // Identity and signing are set inside this repository, so the commits below do not depend on
    // the git configuration of the machine running the tests.
    git(repo, {u("config"), u("user.name"), u("Test User")});
    git(repo, {u("config"), u("user.email"), u("test@example.org")});
    git(repo, {u("config"), u("commit.gpgsign"), u("false")});
    writeFile(repo + u("/a.txt"), "one\n");
    git(repo, {u("add"), u("a.txt")});
    git(repo, {u("commit"), u("-q"), u("-m"), u("first")});
    git(repo, {u("checkout"), u("-q"), u("-b"), branch});
    writeFile(repo + u("/hello.txt"), "hello\n");
    git(repo, {u("add"), u("hello.txt")});
    git(repo, {u("commit"), u("-q"), u("-m"), u("the worker's greeting")});
    // rev-parse ends its output with a newline; untrimmed, the hash would not equal the head the
    // tests compare it with.
    const QString head = git(repo, {u("rev-parse"), u("HEAD")}).stdout.trimmed();
    // Leaves main checked out, one commit behind the branch. A package whose head equals the
    // returned hash must therefore have read the branch and not the working copy's HEAD.
    git(repo, {u("checkout"), u("-q"), u("main")});
    return head;
}

// Evidence with a single build criterion that passed with exit code 0. Only the head varies, so
// whether it counts for a task is decided by the commit it names.
Evidence passingEvidence(const QString& head)
{
    const QJsonObject criterion{{u("criterion"), u("build")}, {u("command"), u("make")}, {u("exit_code"), 0},
                                {u("artifact"), u("")},       {u("status"), u("pass")},  {u("note"), u("")}};
    return *Evidence::fromJson(QJsonObject{{u("project_dir"), u("")},
                                           {u("base_sha"), u("")},
                                           {u("head_sha"), head},
                                           {u("criteria"), QJsonArray{criterion}},
                                           {u("overall_status"), u("pass")}});
}

// Finds an action by id, or null when the list has none. The pointer reaches into the caller's
// vector, so that vector has to be a named local that outlives it; a temporary list would leave it
// dangling.
const ReviewActionItem* actionOf(const std::vector<ReviewActionItem>& actions, const char* id)
{
    for (const ReviewActionItem& action : actions) {
        if (action.id == u(id))
            return &action;
    }
    return nullptr;
}

} // namespace

// A task in review, passed by the reviewer, with passing evidence recorded on its branch's
// head: nothing stands in the way and the merge into main can be pressed. Without the evidence the
// sentence asks for the checks and the merge is off with that same sentence.
TEST(ReportReviewSide, EvidenceOnTheBranchHeadIsWhatEnablesTheMerge)
{
    ReviewSideApp app(u("review-side"));
    // The folder does not exist yet, so only an absolute path can be asked for; the canonical one
    // is taken further down, once the repository has been created.
    const QString repo = QFileInfo(makeTempDir(u("review side")) + u("/shop")).absoluteFilePath();
    BacklogTask t;
    t.id = QUuid::createUuid();
    t.title = u("Add the greeting");
    t.state = TaskState::Review;
    t.createdAt = kNow;
    t.updatedAt = kNow;
    // The branch name carries the first eight characters of the task's id in upper case: an id
    // starting 3f2a9c10- gives corvathane/task-3F2A9C10.
    const QString branch = u("corvathane/task-") + t.id.toString(QUuid::WithoutBraces).toUpper().left(8);
    const QString head = reviewSideBranch(repo, branch);
    // canonicalFilePath returns an empty string for a path that does not exist, so this has to
    // come after reviewSideBranch.
    t.projectPath = QFileInfo(repo).canonicalFilePath();
    t.boundBranch = branch;
    t.boundRunID = u("r1");
    // The folder name r1 has to match boundRunID; that is what ties the reviewer's result to this
    // task.
    const QString reports = app.base.engineState + u("/runs/r1/reports");
    QDir().mkpath(reports);
    writeFile(reports + u("/review.json"),
              QJsonDocument(QJsonObject{{u("state"), u("done")}, {u("verdict"), u("ok")}, {u("disposition"), u("passed")}})
                  .toJson(QJsonDocument::Compact));
    app.model.backlog().add(t);
    app.records.recordEvidence(t.id, passingEvidence(head));

    const std::optional<BacklogTask> task = app.side.task(t.id);
    ASSERT_TRUE(task);
    const std::optional<ReviewPackage> package = app.load(*task);
    ASSERT_TRUE(package);
    EXPECT_EQ(package->headSHA, head);
    // No hint means nothing blocks the merge. The same value is then passed on to reviewActions
    // and performReviewAction, so the sentence, the button and the action rest on one judgement.
    const std::optional<QString> hint = app.side.mergeHint(*task, package);
    EXPECT_EQ(hint, std::nullopt);
    const std::vector<ReviewActionItem> ready = app.side.reviewActions(*task, package, hint);
    const ReviewActionItem* merge = actionOf(ready, "merge");
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(merge->title, u("Merge into main")) << "the button names the branch the work lands on";
    EXPECT_EQ(merge->emphasis, ReviewActionItem::Emphasis::Primary);
    EXPECT_EQ(merge->disabledReason, std::nullopt);
    app.side.performReviewAction(*task, package, hint, u("merge"));
    EXPECT_EQ(app.operations.calls, QStringList({u("acceptTask Add the greeting")}));
    // Accepting has to receive the very package that was judged, not one loaded again in between.
    EXPECT_EQ(app.operations.acceptedPackage, package);

    // Checks of another version do not count, and none at all ask for them.
    app.records.forgetTask(t.id);
    // Passing evidence for a commit that is not the branch's head. It leads to the same sentence
    // as having no evidence.
    app.records.recordEvidence(t.id, passingEvidence(u("0123456789abcdef0123456789abcdef01234567")));
    // In English: there is no build and test check for this version, run Verify.
    const QString missing = u("Немає перевірки збірки й тестів для цієї версії — запусти Verify.");
    EXPECT_EQ(app.side.mergeHint(*task, app.load(*task)), missing);
    app.records.forgetTask(t.id);
    const std::optional<ReviewPackage> unverified = app.load(*task);
    ASSERT_TRUE(unverified);
    const std::optional<QString> blocker = app.side.mergeHint(*task, unverified);
    EXPECT_EQ(blocker, missing);
    const std::vector<ReviewActionItem> held = app.side.reviewActions(*task, unverified, blocker);
    // Looked up again in the new list, since the earlier pointer belongs to `ready` and would
    // still show the enabled action.
    merge = actionOf(held, "merge");
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(merge->disabledReason, missing);
    app.side.performReviewAction(*task, unverified, blocker, u("merge"));
    // The one call is the accepted merge from the first half; the blocked attempt must add nothing
    // to it.
    EXPECT_EQ(app.operations.calls.size(), 1) << "a disabled action is not run";
    // Missing checks hold back only the merge here: asking for changes stays available.
    const ReviewActionItem* changes = actionOf(held, "changes");
    ASSERT_NE(changes, nullptr);
    EXPECT_EQ(changes->emphasis, ReviewActionItem::Emphasis::Secondary);
    EXPECT_EQ(changes->disabledReason, std::nullopt);
}

// A visual change also needs its before/after frames in order. They are files the worker
// named, so they are looked at while the package loads, not when the sentence is asked for:
// frames nobody looked at prove nothing.
TEST(ReportReviewSide, AVisualChangeIsWeighedByTheFramesItsLoadLookedAt)
{
    ReviewSideApp app(u("review-side-frames"));
    const QString repo = QFileInfo(makeTempDir(u("review frames")) + u("/site")).absoluteFilePath();
    BacklogTask t;
    t.id = QUuid::createUuid();
    t.title = u("New header");
    t.state = TaskState::Review;
    // This flag is what makes the frames a condition; the first test leaves it unset and needs
    // none.
    t.surfaceVisual = true;
    t.createdAt = kNow;
    t.updatedAt = kNow;
    const QString branch = u("corvathane/task-") + t.id.toString(QUuid::WithoutBraces).toUpper().left(8);
    const QString head = reviewSideBranch(repo, branch);
    t.projectPath = QFileInfo(repo).canonicalFilePath();
    t.boundBranch = branch;
    t.boundRunID = u("r2");
    const QString run = app.base.engineState + u("/runs/r2");
    QDir().mkpath(run + u("/reports"));
    // Two sibling folders with nearly the same name: `reports` holds the reviewer's result,
    // `report` the worker's manifest and its pictures.
    QDir().mkpath(run + u("/report"));
    writeFile(run + u("/reports/review.json"),
              QJsonDocument(QJsonObject{{u("state"), u("done")}, {u("disposition"), u("passed")}}).toJson(QJsonDocument::Compact));
    // The manifest names its frames by bare file name, so they have to be saved next to it in the
    // `report` folder.
    writeFile(run + u("/report/report.json"),
              QJsonDocument(QJsonObject{{u("format"), u("photos")},
                                        {u("items"), QJsonArray{QJsonObject{{u("caption"), u("Header")},
                                                                            {u("before"), u("before.png")},
                                                                            {u("after"), u("after.png")}}}}})
                  .toJson(QJsonDocument::Compact));
    // Real images are written because a frame has to decode as a picture to count, as the broken
    // file further down shows.
    QImage frame(4, 4, QImage::Format_RGB32);
    frame.fill(Qt::red);
    ASSERT_TRUE(frame.save(run + u("/report/before.png")));
    frame.fill(Qt::blue);
    ASSERT_TRUE(frame.save(run + u("/report/after.png")));
    app.model.backlog().add(t);
    app.records.recordEvidence(t.id, passingEvidence(head));
    const BacklogTask task = *app.side.task(t.id);

    const std::optional<ReviewPackage> framed = app.load(task);
    ASSERT_TRUE(framed && framed->reportManifest);
    EXPECT_EQ(app.side.mergeHint(task, framed), std::nullopt);

    const QString noFrames = u("Немає доказу «до/після» — потрібен кадр, щоб прийняти візуальну зміну.");
    // Same head, same manifest, same files on disk; only the load time differs by a second. The
    // hint changes all the same, so what was seen of the frames belongs to one particular load and
    // is not carried over to another.
    ReviewPackage unseen = *framed;
    unseen.loadedAt = unseen.loadedAt.addSecs(1);
    EXPECT_EQ(app.side.mergeHint(task, unseen), noFrames);

    // The file is still there under the right name but no longer decodes, so existence alone is
    // not enough. A fresh load is needed for the change to be noticed.
    writeFile(run + u("/report/after.png"), "not a picture");
    const std::optional<ReviewPackage> broken = app.load(task);
    EXPECT_EQ(app.side.mergeHint(task, broken), noFrames);
    // Without a package the missing review is named first, although passing evidence is recorded:
    // the sentence says that the review has not confirmed this work yet, so it cannot be accepted.
    EXPECT_EQ(app.side.mergeHint(task, std::nullopt), u("Рев'ю ще не підтвердило цю роботу — приймати не можна."));
}

// The delivered parts of a work item are its streams' tasks in review or merged, in stream
// order, labelled by the stream's project, else its title, else the task's.
TEST(ReportReviewSide, DeliveredPartsFollowTheStreamsOfAStoredItem)
{
    ReviewSideApp app(u("review-side-parts"));
    struct Part {
        const char* task;
        TaskState state;
        const char* streamTitle;
        const char* projectName;
        const char* label; // when delivered
    };
    // The rows walk down the fallback for the label: a project name wins over the title (web), an
    // empty project gives the stream's title (The screen), and with both empty the task's own
    // title is used (Plain). The executing and failed rows have names too, but a null label,
    // because their state keeps them out.
    const std::vector<Part> table{
        {"Web page", TaskState::Review, "The page", "web", "web"},
        {"Still running", TaskState::Executing, "Running", "api", nullptr},
        {"App screen", TaskState::Merged, "The screen", "", "The screen"},
        {"Plain", TaskState::Review, "", "", "Plain"},
        {"Failed one", TaskState::Failed, "Failed", "", nullptr},
    };
    WorkItem item;
    item.id = QUuid::createUuid();
    item.productID = QUuid::createUuid();
    item.title = u("Launch");
    item.createdAt = kNow;
    QStringList expected;
    for (const Part& part : table) {
        BacklogTask task;
        task.id = QUuid::createUuid();
        task.title = u(part.task);
        task.state = part.state;
        task.createdAt = kNow;
        task.updatedAt = kNow;
        app.model.backlog().add(task);
        // Streams are added in table order, and `expected` grows in the same loop, so the
        // comparison at the end checks the order as well as the labels.
        item.streams.push_back({task.id, u(part.streamTitle), u(part.projectName), {}, std::nullopt, {}});
        if (part.label)
            expected << u(part.task) + u(" = ") + u(part.label);
    }
    // A stream whose task is gone is skipped.
    item.streams.push_back({QUuid::createUuid(), u("Gone"), u("gone"), {}, std::nullopt, {}});
    // Connected before the item is stored, or the signal would be missed. Only at least one signal
    // is required, so storing an item may announce itself more than once.
    int changed = 0;
    QObject::connect(&app.side.changes(), &ReportReviewChanges::tasksChanged, [&] { ++changed; });
    app.model.workItems().add(item);
    EXPECT_GE(changed, 1);

    QStringList delivered;
    for (const BacklogTask& part : app.side.deliveredParts(item.id))
        delivered << part.title + u(" = ") + app.side.partLabel(part, item.id);
    EXPECT_EQ(delivered, expected);
    // An id that no stored item has gives an empty list, not a failure.
    EXPECT_TRUE(app.side.deliveredParts(QUuid::createUuid()).empty());

    // This task is in no stream of the item and was never put in the backlog, so its label can
    // only come from its own title.
    BacklogTask stranger;
    stranger.title = u("Not a stream");
    EXPECT_EQ(app.side.partLabel(stranger, item.id), u("Not a stream"));
}

// The viewer the application makes for a task's report follows that task through the side
// handed to the decisions' wiring.
TEST(ReportReviewSide, TheViewerTheApplicationMakesFollowsTheTask)
{
    ReviewSideApp app(u("review-side-viewer"));
    BacklogTask t;
    t.id = QUuid::createUuid();
    t.title = u("Add the greeting");
    t.state = TaskState::Review;
    t.createdAt = kNow;
    t.updatedAt = kNow;
    app.model.backlog().add(t);
    const QString report = makeTempDir(u("review side viewer")) + u("/report.html");
    writeFile(report, "<h1>Done</h1>");
    app.model.setReportViewer(ReportViewer{t.id, std::nullopt, t.title, QUrl::fromLocalFile(report), false});

    app::ShellState shell;
    // The same report is opened twice, first without the side and then with it. `handed` doubles
    // as the expected result: the viewer finds its task and offers buttons only in the second
    // round.
    for (const bool handed : {false, true}) {
        // Wiring and viewer meet through the shared factory, so the wiring, and the side if there
        // is one, must be in place before the overlay is asked for. `made` is declared later and
        // so is destroyed before the wiring in each round.
        app::DecisionWiring wiring(app.model, nullptr, app::SurfaceFactory::shared());
        if (handed)
            wiring.setReportReview(&app.side);
        std::unique_ptr<QWidget> made(
            app::SurfaceFactory::shared().overlay(app::SurfaceFactory::Overlay::ReportViewer, app.model, shell, nullptr));
        // Gives null if the factory returned nothing or another kind of widget, and the assertion
        // below then stops the test before the view is used.
        auto* view = qobject_cast<ReportDocumentView*>(made.get());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->resolvedTask().has_value(), handed);
        EXPECT_EQ(view->actionButtons().isEmpty(), !handed);
    }
}

} // namespace orvane::test
