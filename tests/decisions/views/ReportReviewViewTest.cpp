// The report viewer's review of a task: the result actions in the header, the readiness bar
// and its checks, the parts of a work item and the load passes, over a recording task side.
#include "DecisionsTestSupport.h"

#include "decisions/views/ReportWebView.h"
#include "decisions/views/ReportDocumentView.h"
#include "decisions/views/ReportReview.h"
#include "decisions/views/ReportViewerServices.h"
#include "kit/Buttons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QWebEnginePage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {

namespace {

BacklogTask reviewTask(const char* title, TaskState state = TaskState::Review)
{
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = u(title);
    task.state = state;
    task.createdAt = kNow;
    task.updatedAt = kNow;
    return task;
}

ReviewPackage packageAt(const char* head)
{
    ReviewPackage package = ReviewPackage::empty(u("/tmp/project"), kNow);
    package.headSHA = u(head);
    return package;
}

// Answers from what each case sets and records what the viewer asks and does. Loads wait
// until the case finishes them, and a load whose context is gone is not answered.
class RecordingReview final : public ReportReview {
public:
    struct Load {
        BacklogTask task;
        QPointer<QObject> context;
        std::function<void(std::optional<ReviewPackage>)> done;
    };

    QHash<QUuid, BacklogTask> tasks;
    QHash<QUuid, std::vector<BacklogTask>> items;
    QHash<QUuid, QString> labels;
    // The sentence for a task by its title; none when absent.
    QHash<QString, QString> hints;
    std::vector<ReviewActionItem> actions;
    QSet<QUuid> verifying;
    std::vector<Load> loads;
    QStringList calls;
    // What the last action list was asked for.
    std::optional<ReviewPackage> actionsPackage;
    std::optional<QString> actionsBlocker;
    ReportReviewChanges changed;

    // Answers the load with the package, as the real side would when the pass still wants it.
    void finish(std::size_t index, std::optional<ReviewPackage> package)
    {
        Load& load = loads.at(index);
        if (load.context)
            load.done(std::move(package));
    }

    std::optional<BacklogTask> task(const QUuid& taskID) const override
    {
        return tasks.contains(taskID) ? std::optional<BacklogTask>(tasks.value(taskID)) : std::nullopt;
    }
    std::vector<BacklogTask> deliveredParts(const QUuid& itemID) const override { return items.value(itemID); }
    QString partLabel(const BacklogTask& task, const QUuid&) const override { return labels.value(task.id, task.title); }
    void loadReviewPackage(const BacklogTask& task, QObject* context,
                           std::function<void(std::optional<ReviewPackage>)> done) override
    {
        calls.append(u("load ") + task.title);
        loads.push_back({task, context, std::move(done)});
    }
    std::optional<QString> mergeHint(const BacklogTask& task, const std::optional<ReviewPackage>& package) const override
    {
        const_cast<RecordingReview*>(this)->calls.append(u("hint ") + task.title + u(" ")
                                                         + (package ? package->headSHA.value_or(QString()) : u("none")));
        return hints.contains(task.title) ? std::optional<QString>(hints.value(task.title)) : std::nullopt;
    }
    std::vector<ReviewActionItem> reviewActions(const BacklogTask&, const std::optional<ReviewPackage>& package,
                                                const std::optional<QString>& blocker) const override
    {
        auto* self = const_cast<RecordingReview*>(this);
        self->actionsPackage = package;
        self->actionsBlocker = blocker;
        return actions;
    }
    void performReviewAction(const BacklogTask& task, const std::optional<ReviewPackage>&, const std::optional<QString>&,
                             const QString& actionID) override
    {
        calls.append(u("perform ") + actionID + u(" ") + task.title);
    }
    bool isVerifying(const QUuid& taskID) const override { return verifying.contains(taskID); }
    void verifyTask(const BacklogTask& task) override { calls.append(u("verify ") + task.title); }
    ReportReviewChanges& changes() override { return changed; }
};

struct Reviewing {
    DecisionsFixture fixture;
    QString folder;
    RecordingReview review;

    explicit Reviewing(const QString& name)
        : fixture(name)
        , folder(QFileInfo(makeTempDir(name + u("-reports"))).canonicalFilePath())
    {
        writeFile(folder + u("/report.html"), "<html><body><h1>Work done</h1></body></html>");
    }

    [[nodiscard]] ReportViewer viewerOf(std::optional<QUuid> taskID, std::optional<QUuid> itemID = std::nullopt) const
    {
        return ReportViewer{taskID, itemID, u("Work done"), QUrl::fromLocalFile(folder + u("/report.html")), false};
    }

    std::unique_ptr<ReportDocumentView> open(std::optional<QUuid> taskID, std::optional<QUuid> itemID = std::nullopt)
    {
        auto view = std::make_unique<ReportDocumentView>(*fixture.desk, viewerOf(taskID, itemID));
        view->setReview(&review);
        return view;
    }

    BacklogTask add(const char* title, TaskState state = TaskState::Review)
    {
        const BacklogTask task = reviewTask(title, state);
        review.tasks.insert(task.id, task);
        return task;
    }
};

ReviewActionItem item(const char* id, ReviewActionItem::Emphasis emphasis, std::optional<QString> reason = std::nullopt)
{
    return {u(id), u(id) + u(" title"), u("folder"), emphasis, std::move(reason)};
}

QStringList shownIDs(const ReportDocumentView& view)
{
    QStringList ids;
    for (const kit::OrvaneButton* button : view.actionButtons())
        ids << button->objectName().mid(QStringLiteral("report.action.").size());
    return ids;
}

QStringList menuLabels(const ReportDocumentView& view)
{
    QStringList labels;
    for (const QAction* action : view.partsButton()->menu()->actions())
        labels << action->text();
    return labels;
}

} // namespace

// One button per action, in the list's order: primary looks primary, every other emphasis
// secondary; a disabled action says why in its tooltip, an enabled one shows its title.
TEST(ReportReviewView, ButtonsFollowTheReviewActions)
{
    Reviewing reviewing(u("review-buttons"));
    const BacklogTask task = reviewing.add("Add the greeting");
    using E = ReviewActionItem::Emphasis;
    reviewing.review.actions = {item("changes", E::Secondary), item("open", E::Quiet), item("drop", E::Danger),
                                item("merge", E::Primary, u("No checks for this version"))};
    auto view = reviewing.open(task.id);

    EXPECT_EQ(shownIDs(*view), QStringList({u("changes"), u("open"), u("drop"), u("merge")}));
    struct Expected {
        kit::ButtonRole role;
        bool enabled;
        const char* tooltip;
    };
    const std::vector<Expected> expected{
        {kit::ButtonRole::Secondary, true, "changes title"},
        {kit::ButtonRole::Secondary, true, "open title"},
        {kit::ButtonRole::Secondary, true, "drop title"},
        {kit::ButtonRole::Primary, false, "No checks for this version"},
    };
    ASSERT_EQ(view->actionButtons().size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const kit::OrvaneButton* button = view->actionButtons().at(qsizetype(i));
        EXPECT_EQ(button->role(), expected[i].role) << i;
        EXPECT_EQ(button->isEnabled(), expected[i].enabled) << i;
        EXPECT_EQ(button->toolTip(), u(expected[i].tooltip)) << i;
        EXPECT_EQ(button->text(), reviewing.review.actions[i].title) << i;
    }

    // The pass's package and sentence go into the list, and a new list replaces the buttons.
    reviewing.review.hints.insert(task.title, u("Not yet"));
    reviewing.review.actions = {item("merge", E::Primary, u("Not yet"))};
    reviewing.review.finish(0, packageAt("abc"));
    EXPECT_EQ(reviewing.review.actionsPackage, packageAt("abc"));
    EXPECT_EQ(reviewing.review.actionsBlocker, u("Not yet"));
    EXPECT_EQ(shownIDs(*view), QStringList({u("merge")}));

    // A task that has left the backlog has no actions, no checks and no bar.
    reviewing.review.tasks.clear();
    auto gone = reviewing.open(task.id);
    EXPECT_TRUE(gone->actionButtons().isEmpty());
    EXPECT_FALSE(gone->readinessBar()->isVisibleTo(gone.get()));
    EXPECT_FALSE(gone->partsButton()->isVisibleTo(gone.get()));
    EXPECT_EQ(gone->kickerLabel()->text(), u("Result"));
}

// A primary action runs and closes the viewer; any other runs and leaves it open.
TEST(ReportReviewView, APrimaryActionClosesTheViewerAndOthersDoNot)
{
    Reviewing reviewing(u("review-press"));
    const BacklogTask task = reviewing.add("Add the greeting");
    using E = ReviewActionItem::Emphasis;
    reviewing.review.actions = {item("changes", E::Secondary), item("open", E::Quiet), item("merge", E::Primary)};
    auto view = reviewing.open(task.id);
    AppModel& model = *reviewing.fixture.model;
    model.setReportViewer(view->viewer());

    view->actionButtons().at(0)->click();
    view->actionButtons().at(1)->click();
    EXPECT_TRUE(model.reportViewer().has_value());
    view->actionButtons().at(2)->click();
    EXPECT_FALSE(model.reportViewer().has_value());
    EXPECT_EQ(reviewing.review.calls.filter(u("perform")),
              QStringList({u("perform changes Add the greeting"), u("perform open Add the greeting"),
                           u("perform merge Add the greeting")}));
}

// The bar stands while the last pass found a sentence; Run the checks asks to verify and is
// off while the task is being verified; when the checks end the sentence is weighed again, so
// work that now passes can be accepted from the viewer.
TEST(ReportReviewView, TheReadinessBarIsWeighedAgainWhenTheChecksEnd)
{
    Reviewing reviewing(u("review-bar"));
    const BacklogTask task = reviewing.add("Add the greeting");
    const BacklogTask other = reviewing.add("Fix the footer");
    RecordingReview& review = reviewing.review;
    const QString missing = u("Немає перевірки збірки й тестів для цієї версії — запусти Verify. ") + QString(300, u'x');
    review.hints.insert(task.title, missing);
    auto view = reviewing.open(task.id);
    EXPECT_FALSE(view->readinessBar()->isVisibleTo(view.get())) << "nothing is known before the pass ends";
    ASSERT_EQ(review.loads.size(), 1u);
    review.finish(0, packageAt("abc"));
    EXPECT_TRUE(review.calls.contains(u("hint Add the greeting abc")));
    ASSERT_TRUE(view->readinessBar()->isVisibleTo(view.get()));
    EXPECT_EQ(view->blockerLabel()->text(), missing);
    EXPECT_TRUE(view->blockerLabel()->wordWrap());
    ASSERT_TRUE(view->checksButton()->isVisibleTo(view.get()));
    EXPECT_EQ(view->checksButton()->role(), kit::ButtonRole::Secondary);

    view->checksButton()->click();
    EXPECT_EQ(review.calls.last(), u("verify Add the greeting"));
    review.verifying.insert(task.id);
    emit review.changed.verifyingChanged(task.id);
    EXPECT_FALSE(view->checksButton()->isEnabled());
    EXPECT_EQ(review.loads.size(), 1u) << "starting the checks weighs nothing yet";
    // Another task's checks change nothing here.
    emit review.changed.verifyingChanged(other.id);
    EXPECT_EQ(review.loads.size(), 1u);
    emit review.changed.tasksChanged();
    EXPECT_EQ(review.loads.size(), 1u) << "the same task loads no second time for an unrelated change";

    // The checks passed: the button is back, and a new pass weighs the sentence again.
    review.verifying.clear();
    review.hints.remove(task.title);
    emit review.changed.verifyingChanged(task.id);
    EXPECT_TRUE(view->checksButton()->isEnabled());
    ASSERT_EQ(review.loads.size(), 2u) << "the sentence was left from before the checks";
    EXPECT_EQ(view->blockerLabel()->text(), missing) << "kept until the new pass lands";
    review.finish(1, packageAt("abc"));
    EXPECT_EQ(view->blocker(), std::nullopt);
    EXPECT_FALSE(view->readinessBar()->isVisibleTo(view.get()));

    // Opened again: the next pass weighs it anew; a pass for a report no longer shown is dropped.
    review.hints.insert(task.title, missing);
    view->setViewer(reviewing.viewerOf(other.id));
    view->setViewer(reviewing.viewerOf(task.id));
    ASSERT_EQ(review.loads.size(), 4u);
    review.finish(2, packageAt("old"));
    EXPECT_FALSE(review.calls.contains(u("hint Fix the footer old"))) << "a pass for a report no longer shown is dropped";
    review.finish(3, packageAt("def"));
    EXPECT_EQ(view->blocker(), missing);
    EXPECT_TRUE(view->readinessBar()->isVisibleTo(view.get()));
}

// A work item with two or more delivered parts asks for a pick and shows nothing of a task
// until then; the pick loads that part, and another pick drops the first pass. One part is
// the resolved task without a menu.
TEST(ReportReviewView, PartsOfAWorkItemResolveTheTaskAndReload)
{
    Reviewing reviewing(u("review-parts"));
    RecordingReview& review = reviewing.review;
    review.actions = {item("merge", ReviewActionItem::Emphasis::Primary)};
    const BacklogTask web = reviewTask("Web page");
    const BacklogTask app = reviewTask("App screen", TaskState::Merged);
    review.labels.insert(web.id, u("web"));
    review.labels.insert(app.id, u("app"));
    const QUuid item = QUuid::createUuid();
    review.items.insert(item, {web, app});
    review.hints.insert(web.title, u("web is not ready"));
    review.hints.insert(app.title, u("app is not ready"));

    auto view = reviewing.open(std::nullopt, item);
    ASSERT_TRUE(view->partsButton()->isVisibleTo(view.get()));
    EXPECT_EQ(view->partsButton()->text(), u("Pick a part"));
    EXPECT_EQ(menuLabels(*view), QStringList({u("web"), u("app · accepted")}));
    EXPECT_EQ(view->resolvedTask(), std::nullopt);
    EXPECT_TRUE(view->actionButtons().isEmpty());
    EXPECT_FALSE(view->checksButton()->isVisibleTo(view.get()));
    EXPECT_TRUE(review.loads.empty());

    view->partsButton()->menu()->actions().at(0)->trigger();
    EXPECT_EQ(view->partsButton()->text(), u("Part: web"));
    EXPECT_EQ(shownIDs(*view), QStringList({u("merge")}));
    view->pickPart(app.id);
    EXPECT_EQ(view->partsButton()->text(), u("Part: app"));
    ASSERT_EQ(review.loads.size(), 2u);
    EXPECT_EQ(review.loads[0].task.id, web.id);
    EXPECT_EQ(review.loads[1].task.id, app.id);
    review.finish(0, packageAt("w"));
    EXPECT_EQ(view->blocker(), std::nullopt) << "the first part's pass was dropped";
    review.finish(1, packageAt("a"));
    EXPECT_EQ(view->blocker(), u("app is not ready"));
    view->actionButtons().at(0)->click();
    EXPECT_EQ(review.calls.last(), u("perform merge App screen"));

    // The item's parts change: the menu follows, and one part left resolves by itself.
    review.items.insert(item, {web});
    emit review.changed.tasksChanged();
    EXPECT_EQ(view->resolvedTask(), std::nullopt) << "the pick names a part that is gone";
    auto single = reviewing.open(std::nullopt, item);
    EXPECT_FALSE(single->partsButton()->isVisibleTo(single.get()));
    EXPECT_EQ(single->resolvedTask()->id, web.id);
    EXPECT_EQ(review.loads.back().task.id, web.id);
    EXPECT_EQ(shownIDs(*single), QStringList({u("merge")}));

    // An item that is not stored has no parts.
    auto unknown = reviewing.open(std::nullopt, QUuid::createUuid());
    EXPECT_FALSE(unknown->partsButton()->isVisibleTo(unknown.get()));
    EXPECT_EQ(unknown->resolvedTask(), std::nullopt);
}

// A task side that goes before the viewer takes its actions and the bar with it; the
// document stays.
TEST(ReportReviewView, ATaskSideThatGoesFirstLeavesTheDocument)
{
    Reviewing reviewing(u("review-gone"));
    auto review = std::make_unique<RecordingReview>();
    BacklogTask task = reviewTask("Add the greeting");
    review->tasks.insert(task.id, task);
    review->hints.insert(task.title, u("Not yet"));
    review->actions = {item("merge", ReviewActionItem::Emphasis::Primary, u("Not yet"))};
    ReportDocumentView view(*reviewing.fixture.desk, reviewing.viewerOf(task.id));
    view.setReview(review.get());
    review->finish(0, packageAt("abc"));
    ASSERT_TRUE(view.readinessBar()->isVisibleTo(&view));
    ASSERT_EQ(view.actionButtons().size(), 1);

    review.reset();
    EXPECT_TRUE(view.actionButtons().isEmpty());
    EXPECT_FALSE(view.readinessBar()->isVisibleTo(&view));
    EXPECT_FALSE(view.checksButton()->isVisibleTo(&view));
    EXPECT_EQ(view.resolvedTask(), std::nullopt);
    ASSERT_NE(view.web(), nullptr);
    EXPECT_EQ(view.web()->report(), reviewing.viewerOf(task.id).htmlURL);
}

// A look at the viewer with a real page, the review and the decisions in English and
// Ukrainian, kept in build/e2e/report-viewer.
TEST(ReportReviewView, Shots)
{
    Reviewing reviewing(u("review-shots"));
    const QString shots = qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/build/e2e/report-viewer");
    QDir().mkpath(shots);
    QImage chart(480, 160, QImage::Format_RGB32);
    chart.fill(QColor(0x3C, 0x5F, 0x0D));
    ASSERT_TRUE(chart.save(reviewing.folder + u("/chart.png")));
    writeFile(reviewing.folder + u("/report.html"),
              "<html><head><style>body{font-family:sans-serif;margin:28px;color:#202023}h1{font-size:22px}"
              "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:4px 10px}</style></head><body>"
              "<h1>Greeting on the start page</h1><p>The start page now greets the visitor by the time of day. "
              "<a href='https://example.org/design'>The design note</a> explains the wording.</p>"
              "<table><tr><th>Check</th><th>Result</th></tr><tr><td>Build</td><td>passed</td></tr>"
              "<tr><td>Unit tests</td><td>41 of 41</td></tr></table><p><img src='chart.png'></p></body></html>");
    writeFile(reviewing.folder + u("/decisions.json"), threeItems());
    auto pageReady = [](ReportDocumentView& view) {
        return waitFor("the report page", [&] {
            return view.web() && !view.decisionsPending() && !view.web()->page()->isLoading()
                   && view.web()->page()->url().path() == u("/report.html");
        }, std::chrono::seconds(60)) && waitFor("the page drawn", [&] {
            // The engine draws its first frame a little after the load: some ink shows then.
            const QImage drawn = view.web()->grab().toImage();
            for (int y = 0; y < drawn.height(); y += 3) {
                for (int x = 0; x < drawn.width(); x += 3) {
                    if (qGray(drawn.pixel(x, y)) < 100)
                        return true;
                }
            }
            return false;
        }, std::chrono::seconds(60));
    };
    const BacklogTask task = reviewing.add("Add the greeting");
    using E = ReviewActionItem::Emphasis;
    const QString sentence = u("Немає перевірки збірки й тестів для цієї версії — запусти Verify.");
    reviewing.review.hints.insert(task.title, sentence);
    for (const char* language : {"en", "uk"}) {
        QTranslator table;
        const bool translated = QString::fromLatin1(language) != u("en");
        if (translated) {
            ASSERT_TRUE(table.load(u(":/i18n/decisions_views_%1.qm").arg(QString::fromLatin1(language))));
            QCoreApplication::installTranslator(&table);
        }
        reviewing.review.actions = {{u("changes"), translated ? u("Попросити змін") : u("Ask for changes"),
                                     u("arrow.uturn.backward"), E::Secondary, std::nullopt},
                                    {u("open"), translated ? u("Відкрити проєкт") : u("Open the project"), u("folder"),
                                     E::Quiet, std::nullopt},
                                    {u("merge"), translated ? u("Злити") : u("Merge it"), u("arrow.triangle.merge"),
                                     E::Primary, sentence}};
        reviewing.review.loads.clear();
        auto view = reviewing.open(task.id);
        reviewing.review.finish(0, packageAt("abc"));
        view->resize(1280, 640);
        view->show();
        ASSERT_TRUE(pageReady(*view));
        QCoreApplication::processEvents();
        EXPECT_TRUE(view->readinessBar()->isVisible());
        EXPECT_NE(view->panel(), nullptr);
        if (translated) {
            EXPECT_EQ(view->checksButton()->text(), u("Запустити перевірки"));
        }
        view->grab().save(QDir(shots).filePath(u("report-review-%1.png").arg(QString::fromLatin1(language))));
        if (translated)
            QCoreApplication::removeTranslator(&table);
    }

    // A work item's report with a part picked.
    const BacklogTask web = reviewTask("Web page");
    const BacklogTask app = reviewTask("App screen", TaskState::Merged);
    reviewing.review.labels.insert(web.id, u("web"));
    reviewing.review.labels.insert(app.id, u("app"));
    const QUuid item = QUuid::createUuid();
    reviewing.review.items.insert(item, {web, app});
    reviewing.review.actions = {{u("changes"), u("Ask for changes"), u("arrow.uturn.backward"), E::Secondary, std::nullopt},
                                {u("merge"), u("Merge it"), u("arrow.triangle.merge"), E::Primary, std::nullopt}};
    reviewing.review.loads.clear();
    auto parts = reviewing.open(std::nullopt, item);
    parts->pickPart(web.id);
    parts->resize(1280, 520);
    parts->show();
    ASSERT_TRUE(pageReady(*parts));
    QCoreApplication::processEvents();
    EXPECT_EQ(parts->partsButton()->text(), u("Part: web"));
    parts->grab().save(QDir(shots).filePath(u("report-review-parts.png")));
}

} // namespace orvane::test
