#include "core/TaskReports.h"
#include "core/ToastMessage.h"
#include "model/product/AppEvent.h"
#include "persistence/EventLog.h"
#include "persistence/WorkItemStore.h"
#include "products/ProductsTestSupport.h"
#include "products/reports/WorkReports.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace {

// Review packages by task id, and a count of the loads.
struct Packages final : WorkReportNeighbours {
    // A task without an entry here is answered with nullopt, so a test that wants a package has to
    // insert it before the build starts.
    QHash<QUuid, ReviewPackage> packages;
    // Counts requests, not packages found: a task without a package still adds one. Tests compare
    // it with the number of streams that have a task.
    int loads = 0;
    void loadReviewPackage(const BacklogTask& task, QObject* context,
                           std::function<void(std::optional<ReviewPackage>)> done) override
    {
        ++loads;
        const auto found = packages.constFind(task.id);
        // The package is copied out of the hash here, so the queued answer does not depend on an
        // iterator that a later insert could invalidate.
        std::optional<ReviewPackage> package =
            found == packages.constEnd() ? std::nullopt : std::optional<ReviewPackage>(*found);
        // Queued so that the answer comes after the caller has returned, never from inside
        // loadReviewPackage. Qt drops the call if context is destroyed first, so done is not run
        // for a requester that is gone.
        QMetaObject::invokeMethod(context, [done = std::move(done), package] { done(package); }, Qt::QueuedConnection);
    }
};

// The member order matters: product is created through f, so f has to be initialised before it.
// The packages are shared with the WorkReports objects made here, which lets a test fill them and
// read the load count afterwards.
struct Reports {
    ProductsFixture f{QStringLiteral("work-reports")};
    std::shared_ptr<Packages> packages = std::make_shared<Packages>();
    // The name holds markup characters so that missing escaping shows: the HTML must contain "Shop
    // &lt;&amp;&gt;", while the recorded event keeps "Shop <&>".
    Product product = f.product(QStringLiteral("Shop <&>"), {});

    WorkReports reports() { return WorkReports(*f.model, packages); }

    // The product and the dispatch time are set before f.add, because the task is stored at that
    // point. With the default of 0 days dispatchedAt is left as f.task made it.
    BacklogTask task(const QString& title, TaskState state, int dispatchedDaysAgo = 0)
    {
        BacklogTask t = f.task(title, state);
        t.productID = product.id;
        if (dispatchedDaysAgo > 0)
            t.dispatchedAt = kNow.addDays(-dispatchedDaysAgo);
        return f.add(t);
    }
    // Runs one asynchronous build to its end and returns the path. An empty string means either
    // that the wait ran out or that the build reported no file; in the first case the expectation
    // has failed as well.
    QString build(const std::function<void(WorkReports&, QObject*, WorkReports::Done)>& start)
    {
        QObject context;
        // Two levels of optional keep two facts apart: the outer one says the callback has run,
        // the inner one whether a file was written. With a single level, a build that ends without
        // a file would look like one still running.
        std::optional<std::optional<QString>> file;
        WorkReports r = reports();
        start(r, &context, [&](std::optional<QString> written) { file = written; });
        EXPECT_TRUE(waitFor("the report file", [&] { return file.has_value(); }));
        return file && *file ? **file : QString();
    }
    // A file that cannot be opened reads as an empty string, so checks for expected text fail
    // instead of crashing. Checks that text is absent would pass on it, so they need a positive
    // check beside them.
    static QString read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

// The shared id is what ties a stream to its task. Leaving projectName empty lets a test see the
// package's project name used in its place.
WorkItem::Stream stream(const BacklogTask& task, const QString& projectName = {})
{
    WorkItem::Stream s;
    s.id = task.id;
    s.title = task.title;
    s.projectName = projectName;
    return s;
}

} // namespace

TEST(WorkReports, FileNamesAreTheFirstEightLowerCaseDigitsAndTheProductsAreMarked)
{
    // The id is written in upper case so that lowering is visible: the first eight digits ABCDEF12
    // become abcdef12 in both names.
    const QUuid id(QStringLiteral("{ABCDEF12-3456-4789-8ABC-DEF012345678}"));
    EXPECT_EQ(WorkReports::workItemFileName(id), QStringLiteral("task-abcdef12.html"));
    EXPECT_EQ(WorkReports::productFileName(id), QStringLiteral("task-product-abcdef12.html"));
}

TEST(WorkReports, EachStateHasItsOutcomeLabelAndAbsenceNote)
{
    using O = ReportHTML::ItemSection::Outcome;
    struct Row {
        WorkState state;
        O outcome;
        const char* label;
        const char* noteStart;
    };
    const Row rows[] = {
        {WorkState::Planned, O::Unfinished, "Planned", "This stream had not started yet."},
        {WorkState::Running, O::Unfinished, "Running", "This stream was still running"},
        {WorkState::NeedsAnswer, O::Unfinished, "Needs your answer", "This stream produced no before/after"},
        {WorkState::ReportReady, O::Delivered, "Report ready", "This stream produced no before/after"},
        {WorkState::Paused, O::Unfinished, "Paused", "This stream produced no before/after"},
        {WorkState::Done, O::Delivered, "Done", "This stream produced no before/after"},
        {WorkState::Partial, O::Unfinished, "Partly done", "This stream produced no before/after"},
        {WorkState::Failed, O::Failed, "Stopped", "This stream failed before it produced a result, and left nothing"},
        {WorkState::Stopped, O::Unfinished, "Stopped — needs a look", "This stream produced no before/after"},
    };
    // Left as constructed for the first loop, where the notes follow the state. Once wantsReport
    // is cleared further down, the same states all give the groundwork note.
    BacklogTask task;
    for (const Row& row : rows) {
        EXPECT_EQ(WorkReports::outcome(row.state), row.outcome) << row.label;
        EXPECT_EQ(WorkReports::stateLabel(row.state), QString::fromUtf8(row.label));
        EXPECT_TRUE(WorkReports::absenceNote(std::nullopt, task, row.state, false)->startsWith(QString::fromUtf8(row.noteStart)))
            << row.label;
    }
    // Differs from the Failed row above only in the last argument: with false the note says the
    // stream left nothing, with true it points to the reviewer's notes.
    EXPECT_TRUE(WorkReports::absenceNote(std::nullopt, task, WorkState::Failed, true)->contains(QStringLiteral("reviewer's notes")));
    ReportManifest full;
    full.summary = QStringLiteral("Checkout works");
    // The expectations of nullopt below rest on this manifest counting as content, so the test
    // stops here if a summary alone is not enough.
    ASSERT_TRUE(full.hasContent());
    EXPECT_EQ(WorkReports::absenceNote(full, task, WorkState::Failed, false), std::nullopt);
    // Groundwork says so whatever its state, unless it has a report after all.
    task.wantsReport = false;
    for (const Row& row : rows)
        EXPECT_TRUE(WorkReports::absenceNote(std::nullopt, task, row.state, false)->startsWith(QStringLiteral("Groundwork")));
    EXPECT_EQ(WorkReports::absenceNote(full, task, WorkState::Planned, false), std::nullopt);
}

TEST(WorkReports, AWorkItemsReportHasASectionPerStreamWithATaskInStreamOrder)
{
    Reports r;
    const BacklogTask delivered = r.task(QStringLiteral("Checkout <button>"), TaskState::Review);
    const BacklogTask failed = r.task(QStringLiteral("Payments"), TaskState::Failed);
    ReviewPackage package = ReviewPackage::empty(QStringLiteral("/x/shop"));
    package.projectName = QStringLiteral("shop-web");
    package.commits = {QStringLiteral("Fix the checkout button")};
    package.changedFiles = {DiffFile{QStringLiteral("a.js"), 3, 1}, DiffFile{QStringLiteral("b.js"), 2, 0}};
    package.insertions = 5;
    package.deletions = 1;
    r.packages->packages.insert(delivered.id, package);
    ReviewPackage failedPackage = ReviewPackage::empty(QStringLiteral("/x/pay"));
    Evidence evidence;
    evidence.criteria.push_back({QStringLiteral("tests pass"), QStringLiteral("npm test"), 1, {}, CriterionStatus::Fail,
                                 QStringLiteral("2 failing")});
    evidence.overallStatus = CriterionStatus::Fail;
    failedPackage.evidence = evidence;
    r.packages->packages.insert(failed.id, failedPackage);

    WorkItem item;
    item.id = QUuid::createUuid();
    item.productID = r.product.id;
    item.title = QStringLiteral("Checkout & payments");
    item.createdAt = kNow;
    // Its id belongs to no stored task. Placed between the two real streams, it makes the gap in
    // the numbering visible: sections 1 and 3, no 2.
    WorkItem::Stream missing;
    missing.id = QUuid::createUuid();
    missing.title = QStringLiteral("Gone");
    item.streams = {stream(delivered), missing, stream(failed, QStringLiteral("payments"))};
    item.requestedVariants = std::nullopt;

    const QString file = r.build([&](WorkReports& w, QObject* c, WorkReports::Done d) { w.buildWorkItemReport(item, c, std::move(d)); });
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(file, r.f.engineState + QStringLiteral("/reports/") + WorkReports::workItemFileName(item.id));
    const QString html = Reports::read(file);
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>Checkout &amp; payments</h1>")));
    // "Of 2" counts the streams with a task: one delivered, one failed. The third stream, which
    // has no task, is the one reported as not finished.
    EXPECT_TRUE(html.contains(QStringLiteral("1 of 2 streams produced a result. 1 failed — each one says why below. "
                                             "1 had not finished when this was written.")));
    EXPECT_TRUE(html.contains(QStringLiteral("Shop &lt;&amp;&gt; · ")));
    EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"stream-n\">1</span>\n    <div class=\"stream-id\">\n      "
                                             "<h2>Checkout &lt;button&gt;</h2>")));
    // Numbered as the streams are: the stream without a task leaves a gap.
    EXPECT_FALSE(html.contains(QStringLiteral("id=\"s2\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"stream-n\">3</span>\n    <div class=\"stream-id\">\n      "
                                             "<h2>Payments</h2>")));
    // The stream names no project: the package's name stands in.
    EXPECT_TRUE(html.contains(QStringLiteral("<p class=\"where\">shop-web</p>\n    </div>\n    <span class=\"badge "
                                             "delivered\">Report ready</span>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<p class=\"where\">payments</p>\n    </div>\n    <span class=\"badge "
                                             "failed\">Stopped</span>")));
    // The totals come from the package: 3 + 2 lines added and 1 + 0 removed over two files. The
    // minus is the character U+2212, not a hyphen, so a plain "-1" would not match.
    EXPECT_TRUE(html.contains(QStringLiteral("2 files changed, +5 / \u22121")));
    EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"st fail\">fail</span>")));
    // The apostrophe may be written as it is or as an entity; both show the same text in a
    // browser.
    EXPECT_TRUE(html.contains(QStringLiteral("The checks and the reviewer's notes below")) ||
                html.contains(QStringLiteral("The checks and the reviewer&#39;s notes below")));
    EXPECT_TRUE(html.contains(QStringLiteral("<code>npm test</code>")));
    // Three streams but two loads: no package is requested for the stream without a task.
    EXPECT_EQ(r.packages->loads, 2);
}

TEST(WorkReports, OpeningAWorkItemsReportBuildsItOnceAndShowsIt)
{
    Reports r;
    const BacklogTask a = r.task(QStringLiteral("A"), TaskState::Review);
    const BacklogTask b = r.task(QStringLiteral("B"), TaskState::Executing);
    WorkItem item;
    item.id = QUuid::createUuid();
    item.productID = r.product.id;
    item.title = QStringLiteral("Both");
    item.createdAt = kNow;
    item.streams = {stream(a), stream(b)};
    WorkReports reports = r.reports();
    reports.openWorkItemReport(item);
    // Asked for again while the first build is still waiting for its packages. The second call
    // must join or be ignored, which the load count below shows: 2, not 4.
    reports.openWorkItemReport(item);
    // Checked before the event loop runs, so the mark has to be set inside openWorkItemReport
    // itself and not when the first package arrives.
    EXPECT_TRUE(r.f.model->taskReports().preparingReport(item.id));
    ASSERT_TRUE(waitFor("the viewer", [&] { return r.f.model->reportViewer().has_value(); }));
    EXPECT_FALSE(r.f.model->taskReports().preparingReport(item.id));
    EXPECT_EQ(r.packages->loads, 2);
    const ReportViewer viewer = *r.f.model->reportViewer();
    EXPECT_EQ(viewer.itemID, item.id);
    EXPECT_EQ(viewer.taskID, std::nullopt);
    EXPECT_EQ(viewer.title, QStringLiteral("Both"));
    EXPECT_EQ(viewer.htmlURL.toLocalFile(), r.f.engineState + QStringLiteral("/reports/") + WorkReports::workItemFileName(item.id));

    // No task behind any stream: a notice, nothing built.
    WorkItem empty = item;
    empty.id = QUuid::createUuid();
    WorkItem::Stream gone;
    gone.id = QUuid::createUuid();
    empty.streams = {gone, gone};
    reports.openWorkItemReport(empty);
    // No wait here: the notice has to be there when openWorkItemReport returns.
    ASSERT_FALSE(r.f.model->toasts().isEmpty());
    EXPECT_EQ(r.f.model->toasts().last().text, QStringLiteral("No report yet for this task"));
}

TEST(WorkReports, TheProductsReportShowsItsTwentyNewestFinishedTasksAndIsRecorded)
{
    Reports r;
    WorkReports reports = r.reports();
    reports.reportWholeProduct(r.product.id);
    ASSERT_FALSE(r.f.model->toasts().isEmpty());
    EXPECT_EQ(r.f.model->toasts().last().text, QStringLiteral("Nothing has finished in this product yet"));

    r.task(QStringLiteral("still executing"), TaskState::Executing, 1);
    // Task i was dispatched 100 - i days ago, so "finished 1" is 99 days old and "finished 24" 76.
    // Odd ones are Merged and even ones Blocked, which shows that both states count as finished.
    for (int i = 1; i <= 24; ++i)
        r.task(QStringLiteral("finished %1").arg(i), i % 2 ? TaskState::Merged : TaskState::Blocked, 100 - i);
    // Never dispatched: placed by its creation, two days ago, the newest.
    r.task(QStringLiteral("created only"), TaskState::Closed);
    const std::vector<BacklogTask> finished = reports.finishedTasks(r.product.id);
    // 24 dispatched tasks and the closed one; the executing task is left out although it was
    // dispatched most recently.
    ASSERT_EQ(finished.size(), 25U);
    EXPECT_EQ(finished.front().title, QStringLiteral("created only"));
    EXPECT_EQ(finished[1].title, QStringLiteral("finished 24"));

    reports.reportWholeProduct(r.product.id);
    ASSERT_TRUE(waitFor("the viewer", [&] { return r.f.model->reportViewer().has_value(); }));
    const ReportViewer viewer = *r.f.model->reportViewer();
    EXPECT_EQ(viewer.itemID, r.product.id);
    EXPECT_EQ(viewer.htmlURL.fileName(), WorkReports::productFileName(r.product.id));
    const QString html = Reports::read(viewer.htmlURL.toLocalFile());
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>Shop &lt;&amp;&gt; — everything done so far</h1>")));
    // "created only" takes place 1 and "finished 24" place 2, so place 20 holds 24 - 18 = 6. The
    // five left over, "finished 1" to "finished 5", are the ones the sentence about older tasks
    // counts.
    EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"stream-n\">20</span>\n    <div class=\"stream-id\">\n      "
                                             "<h2>finished 6</h2>")));
    EXPECT_FALSE(html.contains(QStringLiteral("finished 5<")));
    EXPECT_FALSE(html.contains(QStringLiteral("still executing")));
    // Older work left out has its own sentence, not the never-started one.
    EXPECT_TRUE(html.contains(QStringLiteral("5 older finished tasks are not shown.")));
    EXPECT_FALSE(html.contains(QStringLiteral("never started")));
    const std::vector<AppEvent> events = r.f.model->events().events();
    ASSERT_FALSE(events.empty());
    const AppEvent& event = events.back();
    EXPECT_EQ(event.title, QStringLiteral("Звіт по всій роботі: Shop <&>"));
    EXPECT_EQ(event.kind, AppEvent::Kind::ReportReady);
    EXPECT_EQ(event.severity, AppEvent::Severity::Good);
    // The link carries the product's id, the same id the viewer uses as its itemID for this
    // report.
    EXPECT_EQ(event.link, AppLink{AppLink::Report{r.product.id}});
}
