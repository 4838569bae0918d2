/*
 * Builds the HTML report of one work item or of a whole product, writes it to disk and shows it. A
 * request sets a preparing mark, a builder picks the tasks, buildSections reads what belongs to
 * them one task at a time, page packs the finished sections into a render function, and write runs
 * that function and stores its text through the engine client. The result comes back by callback,
 * where the mark is cleared before the viewer or an error toast appears. These callbacks can
 * outlast the object that started them, so they hold a copy of it, which shares the same model and
 * neighbours.
 */
#include "products/reports/WorkReports.h"

#include "base/FilePaths.h"
#include "base/HeldFolder.h"
#include "core/ChatModel.h"
#include "core/EngineInstanceViews.h"
#include "core/TaskReports.h"
#include "core/ToastMessage.h"
#include "engine/client/ClientCore.h"
#include "model/common/RawEnum.h"
#include "model/common/UiText.h"
#include "model/product/AppEvent.h"
#include "model/work/WorkProgress.h"
#include "persistence/BacklogStore.h"
#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"
#include "persistence/TimeWords.h"
#include "products/ProductLookups.h"

#include <QDir>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QStringEncoder>
#include <QUrl>

#include <algorithm>

namespace orvane {

namespace {

// Id128 prints the id as 32 hexadecimal digits without braces or dashes, so the cut at 8 takes
// digits only: {1A2B3C4D-5E6F-...} gives "1a2b3c4d". Two ids that agree in those digits give the
// same file name, and the later report then replaces the earlier one.
QString eightDigits(const QUuid& id)
{
    return id.toString(QUuid::Id128).left(8).toLower();
}

ToastMessage reportToast(ToastMessage::Kind kind, const QString& text)
{
    ToastMessage toast;
    toast.kind = kind;
    toast.text = text;
    return toast;
}

// Bytes only when the text encodes without loss.
std::optional<QByteArray> encoded(const QString& html)
{
    // Stateless makes this one call the whole text: half of a surrogate pair at the end counts as
    // an error instead of being kept for a next call.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // The encoder works lazily and converts only when its result becomes a QByteArray. The type is
    // therefore spelled out: with auto, the error check below would run before anything had been
    // encoded.
    QByteArray bytes = encoder(html);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

// Runs as part of the job that write hands to the engine client, so it uses only its arguments and
// touches no model state. It gives the full path of the written file, or none on any failure.
std::optional<QString> writeReportFile(const QString& stateDir, const QString& fileName, const QString& html)
{
    const QString folder = QDir(stateDir).filePath(QStringLiteral("reports"));
    // The engine state folder is the workers' too: the report replaces whatever is at its name.
    const auto held = HeldFolder::open(folder, HeldFolder::Create::Yes);
    const auto bytes = encoded(html);
    // The checks run left to right, so the write is tried only with an open folder and encoded
    // bytes. A true result from write means that it failed. Text that cannot be encoded leaves no
    // new file, though the folder may have been created by then.
    if (!held || !bytes || held->write(fileName, *bytes, 0644))
        return std::nullopt;
    return QDir(folder).filePath(fileName);
}

} // namespace

void WorkReportNeighbours::loadReviewPackage(const BacklogTask& task, QObject* context,
                                             std::function<void(std::optional<ReviewPackage>)> done)
{
    (void)task;
    // Queued even though the answer is known at once: the callback never runs inside this call, so
    // a caller meets the same order as with a real load. If the context is destroyed first, Qt
    // drops the call.
    QMetaObject::invokeMethod(context, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
}

std::optional<Evidence> WorkReportNeighbours::verifiedEvidence(const BacklogTask& task,
                                                               const std::optional<ReviewPackage>& package) const
{
    (void)task;
    // The evidence is taken from the package as it stands; an override can check it against the
    // task first. Without a package there is none.
    return package ? package->evidence : std::nullopt;
}

std::optional<QString> WorkReportNeighbours::mergeHint(const BacklogTask& task,
                                                       const std::optional<ReviewPackage>& package) const
{
    (void)task;
    (void)package;
    return std::nullopt;
}

bool WorkReportNeighbours::taskNeedsYou(const BacklogTask& task) const
{
    (void)task;
    return false;
}

// A null neighbours is replaced by the default ones, so m_neighbours can be used everywhere
// without a check. The model is held by reference and has to outlive this object and the copies
// its callbacks keep.
WorkReports::WorkReports(ChatModel& model, std::shared_ptr<WorkReportNeighbours> neighbours)
    : m_model(model)
    , m_neighbours(neighbours ? std::move(neighbours) : std::make_shared<WorkReportNeighbours>())
{
}

QString WorkReports::workItemFileName(const QUuid& itemID)
{
    return QStringLiteral("task-") + eightDigits(itemID) + QStringLiteral(".html");
}

QString WorkReports::productFileName(const QUuid& productID)
{
    return QStringLiteral("task-product-") + eightDigits(productID) + QStringLiteral(".html");
}

// Folds nine states into the three groups that a report counts. The switch has no default, so a
// compiler that checks enum switches can point out a state added later; a value outside the enum
// counts as unfinished.
ReportHTML::ItemSection::Outcome WorkReports::outcome(WorkState state)
{
    switch (state) {
    case WorkState::ReportReady:
    case WorkState::Done: return ReportHTML::ItemSection::Outcome::Delivered;
    case WorkState::Failed: return ReportHTML::ItemSection::Outcome::Failed;
    case WorkState::Planned:
    case WorkState::Running:
    case WorkState::NeedsAnswer:
    case WorkState::Paused:
    case WorkState::Partial:
    case WorkState::Stopped: return ReportHTML::ItemSection::Outcome::Unfinished;
    }
    // Reached only by a value that is not one of the named states.
    return ReportHTML::ItemSection::Outcome::Unfinished;
}

QString WorkReports::stateLabel(WorkState state)
{
    switch (state) {
    case WorkState::Planned: return uiText("Planned");
    case WorkState::Running: return uiText("Running");
    case WorkState::NeedsAnswer: return uiText("Needs your answer");
    case WorkState::ReportReady: return uiText("Report ready");
    case WorkState::Paused: return uiText("Paused");
    case WorkState::Done: return uiText("Done");
    case WorkState::Partial: return uiText("Partly done");
    case WorkState::Failed: return uiText("Stopped");
    case WorkState::Stopped: return uiText("Stopped — needs a look");
    }
    return QString();
}

// The order of the tests decides the text. Content in the manifest rules out a note, then a task
// that wants no report gets the groundwork text whatever its state, and only then does the state
// matter. Past the first test there is always a text.
std::optional<QString> WorkReports::absenceNote(const std::optional<ReportManifest>& manifest, const BacklogTask& task,
                                                WorkState state, bool hasChecks)
{
    if (manifest && manifest->hasContent())
        return std::nullopt;
    if (!task.wantsReport)
        return uiText("Groundwork: it brought the workspace to a known state. Its checks are below.");
    switch (state) {
    case WorkState::Planned: return uiText("This stream had not started yet.");
    case WorkState::Running: return uiText("This stream was still running when the report was built.");
    case WorkState::Failed:
        // The wording must match what the section really shows, so the text that points to checks
        // and notes below is used only when there are some.
        return hasChecks ? uiText("This stream failed before it produced a result. The checks and the reviewer's notes "
                                  "below are what it left behind.")
                         : uiText("This stream failed before it produced a result, and left nothing behind to look at.");
    default: return uiText("This stream produced no before/after — nothing visual was captured.");
    }
}

// A pure function of its arguments: it reads neither the model nor the disk. The section ends up
// with either a manifest or an absence note, never both and never neither, because both are
// decided by the same hasContent test.
ReportHTML::ItemSection WorkReports::section(int number, const WorkItem::Stream& stream, const BacklogTask& task,
                                       const std::optional<ReviewPackage>& package,
                                       const std::optional<Evidence>& evidence,
                                       const std::optional<ReportManifest>& manifest, WorkState state,
                                       const std::optional<QString>& mergeHint)
{
    ReportHTML::ItemSection s;
    s.number = number;
    s.title = stream.title;
    // The stream's own project name wins, then the package's, then an empty one.
    s.projectName = !stream.projectName.isEmpty() ? stream.projectName : package ? package->projectName : QString();
    s.outcome = outcome(state);
    s.stateLabel = stateLabel(state);
    s.gateBlocker = mergeHint;
    // An empty manifest is dropped here, so the summary below comes only from a manifest that is
    // shown.
    s.manifest = manifest && manifest->hasContent() ? manifest : std::nullopt;
    s.summary = s.manifest ? s.manifest->summary : std::nullopt;
    // A key that names no folder has no assets either.
    s.assetPrefix = TaskReports::reportKey(task).value_or(QString());
    // The slash is added only to a real key: "abc" becomes "abc/", while an empty prefix stays
    // empty and does not turn into "/", which would point at the root.
    if (!s.assetPrefix.isEmpty())
        s.assetPrefix += QLatin1Char('/');
    if (evidence) {
        for (const EvidenceCriterion& c : evidence->criteria)
            s.criteria.push_back({c.criterion, enumRaw(c.status), c.command, c.note});
        s.evidenceOverall = enumRaw(evidence->overallStatus);
    }
    if (package) {
        s.commits = package->commits;
        s.filesChanged = static_cast<int>(package->changedFiles.size());
        s.insertions = package->insertions;
        s.deletions = package->deletions;
        s.findings = package->findings;
    }
    // Evidence without a single criterion does not count as checks, since it would list nothing.
    // One criterion or one finding is enough.
    const bool hasChecks = (evidence && !evidence->criteria.empty()) || (package && !package->findings.empty());
    s.absenceNote = absenceNote(manifest, task, state, hasChecks);
    return s;
}

// Reads the stores afresh on each call, so two calls can differ if a task changed state in
// between. An unknown product gives an empty list, the same as a product with nothing finished.
std::vector<BacklogTask> WorkReports::finishedTasks(const QUuid& productID) const
{
    const std::optional<Product> product = m_model.products().product(productID);
    if (!product)
        return {};
    std::vector<BacklogTask> finished;
    for (const BacklogTask& task : ProductLookups(m_model).tasksOfProduct(*product)) {
        switch (task.state) {
        case TaskState::Blocked:
        case TaskState::Review:
        case TaskState::Approved:
        case TaskState::Merged:
        case TaskState::Failed:
        case TaskState::Closed: finished.push_back(task); break;
        default: break;
        }
    }
    const auto dateOf = [](const BacklogTask& t) { return t.dispatchedAt.value_or(t.createdAt); };
    // The sort is stable, so tasks with equal dates keep the order in which the lookup gave them
    // and the report does not reshuffle them between runs.
    std::stable_sort(finished.begin(), finished.end(),
                     [&](const BacklogTask& a, const BacklogTask& b) { return dateOf(a) > dateOf(b); });
    return finished;
}

// Chooses between three ways: a notice when none of the streams has a task in the backlog, the
// task's own report for a single stream, and a combined page otherwise.
void WorkReports::openWorkItemReport(const WorkItem& item)
{
    std::vector<BacklogTask> tasks;
    for (const WorkItem::Stream& stream : item.streams) {
        if (auto task = m_model.backlog().task(stream.id))
            tasks.push_back(*task);
    }
    if (tasks.empty()) {
        m_model.postToast(reportToast(ToastMessage::Kind::Info, uiText("No report yet for this task")));
        return;
    }
    // Counts the item's streams, not the tasks found. An item with three streams of which one
    // still has a task gets the combined page, so the other two are still counted in its summary.
    if (item.streams.size() < 2) {
        m_model.taskReports().prepareTaskReport(tasks.front());
        return;
    }
    TaskReports& preparing = m_model.taskReports();
    if (preparing.preparingReport(item.id))
        return;
    // Set before the build starts and cleared first thing in its callback, on success and on
    // failure alike. Were it left set after a failure, the check above would turn away every later
    // request for this item.
    preparing.markPreparingReport(item.id);
    ChatModel* model = &m_model;
    const QUuid id = item.id;
    const QString title = item.title;
    auto self = std::make_shared<WorkReports>(*this);
    buildWorkItemReport(item, &m_model.modelObject(), [model, self, id, title](std::optional<QString> file) {
        model->taskReports().clearPreparingReport(id);
        if (!file) {
            self->cannotBuild();
            return;
        }
        self->openViewer(id, title, *file);
    });
}

void WorkReports::reportWholeProduct(const QUuid& productID)
{
    const std::optional<Product> product = m_model.products().product(productID);
    if (!product)
        return;
    // Tested here as well as in the builder, because only here can the user be told that nothing
    // has finished; the builder would answer with no file, which reads as an error.
    if (finishedTasks(productID).empty()) {
        m_model.postToast(reportToast(ToastMessage::Kind::Info, uiText("Nothing has finished in this product yet")));
        return;
    }
    TaskReports& preparing = m_model.taskReports();
    if (preparing.preparingReport(productID))
        return;
    // The product's id serves as the key, as the item's id does for a work item, so reports of
    // different products can be prepared at the same time.
    preparing.markPreparingReport(productID);
    ChatModel* model = &m_model;
    auto self = std::make_shared<WorkReports>(*this);
    const QString name = product->name;
    buildProductReport(productID, &m_model.modelObject(), [model, self, productID, name](std::optional<QString> file) {
        model->taskReports().clearPreparingReport(productID);
        if (!file) {
            self->cannotBuild();
            return;
        }
        self->openViewer(productID, name, *file);
        // Reached only once the file exists and the viewer has been set, so a failed build leaves
        // no entry in the log.
        AppEvent event;
        event.id = QUuid::createUuid();
        event.at = model->now();
        event.kind = AppEvent::Kind::ReportReady;
        event.origin = AppEvent::Origin::Director;
        event.severity = AppEvent::Severity::Good;
        // The event log's titles are in Ukrainian.
        event.title = QStringLiteral("Звіт по всій роботі: ") + name;
        event.link = AppLink{AppLink::Report{productID}};
        model->events().append(std::move(event));
    });
}

// Starts from the streams in their own order and counts them before any section is read. If the
// context is gone by the time the sections are ready, nothing is written and done is not called.
void WorkReports::buildWorkItemReport(const WorkItem& item, QObject* context, Done done)
{
    int delivered = 0;
    int failed = 0;
    std::vector<Part> parts;
    for (std::size_t i = 0; i < item.streams.size(); ++i) {
        const WorkItem::Stream& stream = item.streams[i];
        const std::optional<BacklogTask> task = m_model.backlog().task(stream.id);
        // A stream without a task gets no section but stays in the totals below.
        if (!task)
            continue;
        if (task->state == TaskState::Review || task->state == TaskState::Approved || task->state == TaskState::Merged)
            ++delivered;
        else if (task->state == TaskState::Failed)
            ++failed;
        // The number is the stream's place in the item, not in parts: if the second of three
        // streams has no task, the sections are numbered 1 and 3.
        parts.push_back({stream, *task, static_cast<int>(i) + 1});
    }
    const std::optional<Product> product = m_model.products().product(item.productID);
    ReportHTML::Counts counts;
    counts.delivered = delivered;
    counts.failed = failed;
    // Whatever is neither delivered nor failed, including streams without a task. With 5 streams,
    // 2 delivered and 1 failed, this is 2, even if one of those has no section.
    counts.unfinished = static_cast<int>(item.streams.size()) - delivered - failed;
    counts.neverStarted = item.pendingVariantCount();
    const QString title = item.title;
    const QString productName = product ? product->name : QString();
    const QString fileName = workItemFileName(item.id);
    auto self = std::make_shared<WorkReports>(*this);
    QPointer<QObject> caller(context);
    // The sections are read under the model's object rather than the caller's; the caller is
    // watched separately and checked once they are ready.
    buildSections(std::move(parts), &m_model.modelObject(),
                  [self, caller, counts, title, productName, fileName, done = std::move(done)](
                      std::vector<ReportHTML::ItemSection> sections) mutable {
                      if (caller)
                          self->write(fileName, self->page(title, productName, std::move(sections), counts), caller,
                                      std::move(done));
                  });
}

void WorkReports::buildProductReport(const QUuid& productID, QObject* context, Done done)
{
    const std::optional<Product> product = m_model.products().product(productID);
    const std::vector<BacklogTask> finished = product ? finishedTasks(productID) : std::vector<BacklogTask>{};
    if (finished.empty()) {
        // Queued, so that done does not run before this method has returned.
        QMetaObject::invokeMethod(context, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    // With 27 finished tasks, 20 are shown and leftOut below is 7; with 5, all are shown and
    // leftOut is 0. The list is sorted newest first, so the oldest ones are left out.
    const std::size_t shown = std::min<std::size_t>(kProductSections, finished.size());
    std::vector<Part> parts;
    for (std::size_t i = 0; i < shown; ++i) {
        const BacklogTask& task = finished[i];
        // The task has no stream here, so one is made up from the task itself to let section serve
        // both kinds of report. The project name is the last part of its path: "/srv/shop" gives
        // "shop".
        WorkItem::Stream stream;
        stream.id = task.id;
        stream.title = task.title;
        stream.projectName = task.projectPath ? FilePaths::lastComponent(*task.projectPath) : QString();
        parts.push_back({stream, task, static_cast<int>(i) + 1});
    }
    const QString title = uiText("%@ — everything done so far", {product->name});
    const QString productName = product->name;
    const int leftOut = static_cast<int>(finished.size() - shown);
    auto self = std::make_shared<WorkReports>(*this);
    QPointer<QObject> caller(context);
    buildSections(std::move(parts), &m_model.modelObject(),
                  [self, caller, productID, title, productName, leftOut, done = std::move(done)](
                      std::vector<ReportHTML::ItemSection> sections) mutable {
                      // Gone while its sections were read: nothing is written.
                      if (!self->m_model.products().product(productID)) {
                          if (caller)
                              done(std::nullopt);
                          return;
                      }
                      ReportHTML::Counts counts;
                      // Counted from the finished sections and not from the tasks picked at the
                      // start, so the summary agrees with the outcomes on the page even if a task
                      // moved on while the sections were read.
                      for (const ReportHTML::ItemSection& s : sections) {
                          if (s.outcome == ReportHTML::ItemSection::Outcome::Delivered)
                              ++counts.delivered;
                          else if (s.outcome == ReportHTML::ItemSection::Outcome::Failed)
                              ++counts.failed;
                      }
                      counts.unfinished = static_cast<int>(sections.size()) - counts.delivered - counts.failed;
                      counts.leftOut = leftOut;
                      if (caller)
                          self->write(productFileName(productID), self->page(title, productName, std::move(sections), counts),
                                      caller, std::move(done));
                  });
}

// An asynchronous loop: step takes the next part, loads its package, then its manifest, adds the
// section and calls itself. One at a time keeps the sections in the order of parts without
// sorting. With no parts, the first step finishes at once and done runs before this method
// returns.
void WorkReports::buildSections(std::vector<Part> parts, QObject* context,
                                std::function<void(std::vector<ReportHTML::ItemSection>)> done)
{
    struct Run {
        std::vector<Part> parts;
        std::size_t next = 0;
        std::vector<ReportHTML::ItemSection> sections;
        std::function<void(std::vector<ReportHTML::ItemSection>)> done;
        std::function<void()> step;
    };
    // The loop's state lives on the heap, shared by the callbacks, because this method returns
    // long before the last section is read.
    auto run = std::make_shared<Run>();
    run->parts = std::move(parts);
    run->done = std::move(done);
    auto self = std::make_shared<WorkReports>(*this);
    QPointer<QObject> ctx(context);
    // Each section is awaited before the next one starts.
    run->step = [run, self, ctx] {
        if (!ctx)
            return;
        if (run->next >= run->parts.size()) {
            // Both are moved into locals first. Clearing step breaks the ring in which run owns
            // step and step owns run, but it also destroys the running lambda with its captures,
            // so nothing captured may be used after it.
            auto finish = std::move(run->done);
            auto sections = std::move(run->sections);
            run->step = nullptr;
            finish(std::move(sections));
            return;
        }
        // A copy, with next already moved on: the callbacks below keep their own part whatever
        // happens to run.
        const Part part = run->parts[run->next++];
        self->m_neighbours->loadReviewPackage(
            part.task, ctx, [run, self, ctx, part](std::optional<ReviewPackage> package) {
                if (!ctx)
                    return;
                self->m_model.taskReports().loadTaskReportManifest(
                    part.task, ctx, [run, self, part, package](const std::optional<ReportManifest>& manifest) {
                        ChatModel& model = self->m_model;
                        // The task as it is now.
                        const BacklogTask task = model.backlog().task(part.task.id).value_or(part.task);
                        const EngineInstanceViews views(model.snapshot(), model.backlog().tasks());
                        const WorkState state = WorkProgress::taskState(task, views.taskInstance(task),
                                                                        self->m_neighbours->taskNeedsYou(task), model.now());
                        const std::optional<Evidence> evidence = self->m_neighbours->verifiedEvidence(task, package);
                        run->sections.push_back(section(part.number, part.stream, task, package, evidence, manifest,
                                                        state, self->m_neighbours->mergeHint(task, package)));
                        if (run->step)
                            run->step();
                    });
            });
    };
    run->step();
}

// Everything the returned function needs is captured by value, so it holds no reference to this
// object or the model and can run on another thread.
std::function<QString()> WorkReports::page(const QString& title, const QString& productName,
                                           std::vector<ReportHTML::ItemSection> sections,
                                           const ReportHTML::Counts& counts) const
{
    // The date words and the interface language are read here, on the main thread; the
    // page itself is built on the executor from these copies.
    return [title, productName, sections = std::move(sections), counts, when = dateText(),
            language = ReportHTML::languageCode(QLocale())] {
        return ReportHTML::taskReport(title, productName, sections, counts, when, language);
    };
}

// The state folder's path is read here, before the job is handed over. Both the rendering and the
// file write happen inside the job, and done receives the path or none.
void WorkReports::write(const QString& fileName, std::function<QString()> build, QObject* context, Done done)
{
    ClientCore* client = &m_model.engine();
    const QString stateDir = client->paths().stateDir;
    client->perform(context,
                    [stateDir, fileName, build = std::move(build)] { return writeReportFile(stateDir, fileName, build()); },
                    std::move(done));
}

// The id is a work item's or a product's, depending on which report was built.
void WorkReports::openViewer(const QUuid& itemID, const QString& title, const QString& file)
{
    ReportViewer viewer;
    viewer.itemID = itemID;
    viewer.title = title;
    viewer.htmlURL = QUrl::fromLocalFile(file);
    viewer.isVideo = false;
    m_model.setReportViewer(viewer);
}

// One message for every failure, since the builders answer only with no file and give no reason.
void WorkReports::cannotBuild()
{
    m_model.postToast(reportToast(ToastMessage::Kind::Error, uiText("Could not build the report")));
}

QString WorkReports::dateText() const
{
    const QDateTime now = m_model.now();
    return TimeWords::shared().dayLabel(now) + QStringLiteral(", ") + TimeWords::shared().time(now);
}

} // namespace orvane
