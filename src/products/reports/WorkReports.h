#pragma once

#include "model/work/BacklogTask.h"
#include "model/work/Evidence.h"
#include "model/work/ReportManifest.h"
#include "model/work/ReviewPackage.h"
#include "model/work/WorkItem.h"
#include "model/work/WorkState.h"
#include "model/reports/ReportHTML.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace orvane {

class ChatModel;
struct Product;

// What a report's sections need of task review, which lives above this area. Until it is
// given, a section has no review package, no evidence, no merge hint, and no task waits on
// the user. Main thread.
class WorkReportNeighbours {
public:
    virtual ~WorkReportNeighbours() = default;
    // `done` once, on `context`; nothing when `context` is gone.
    virtual void loadReviewPackage(const BacklogTask& task, QObject* context,
                                   std::function<void(std::optional<ReviewPackage>)> done);
    [[nodiscard]] virtual std::optional<Evidence> verifiedEvidence(const BacklogTask& task,
                                                                   const std::optional<ReviewPackage>& package) const;
    [[nodiscard]] virtual std::optional<QString> mergeHint(const BacklogTask& task,
                                                           const std::optional<ReviewPackage>& package) const;
    [[nodiscard]] virtual bool taskNeedsYou(const BacklogTask& task) const;
};

// The combined reports of a work item (one section per stream) and of a whole product (its
// newest finished tasks), written as standalone HTML files into the engine's reports folder
// and opened in the report viewer. A request for a report already being prepared does
// nothing. Main thread; the files are read and written on the engine client's executor.
class WorkReports final {
public:
    using Done = std::function<void(std::optional<QString> file)>;

    static constexpr int kProductSections = 20;

    explicit WorkReports(ChatModel& model, std::shared_ptr<WorkReportNeighbours> neighbours = nullptr);

    // "task-" and the first 8 hexadecimal digits of the item's id, ".html".
    [[nodiscard]] static QString workItemFileName(const QUuid& itemID);
    // "task-product-" and the first 8 hexadecimal digits of the product's id, ".html".
    [[nodiscard]] static QString productFileName(const QUuid& productID);

    [[nodiscard]] static ReportHTML::ItemSection::Outcome outcome(WorkState state);
    [[nodiscard]] static QString stateLabel(WorkState state);
    // Why a section shows no result of its own; none when its manifest has content.
    [[nodiscard]] static std::optional<QString> absenceNote(const std::optional<ReportManifest>& manifest,
                                                            const BacklogTask& task, WorkState state, bool hasChecks);
    // A section from what was read for its task.
    [[nodiscard]] static ReportHTML::ItemSection section(int number, const WorkItem::Stream& stream, const BacklogTask& task,
                                                   const std::optional<ReviewPackage>& package,
                                                   const std::optional<Evidence>& evidence,
                                                   const std::optional<ReportManifest>& manifest, WorkState state,
                                                   const std::optional<QString>& mergeHint);

    // The product's tasks blocked, in review, approved, merged, failed or closed, newest
    // first by dispatch, else creation.
    [[nodiscard]] std::vector<BacklogTask> finishedTasks(const QUuid& productID) const;

    // A single stream opens its task's own report; no task at all, a notice.
    void openWorkItemReport(const WorkItem& item);
    // Nothing for a product that is gone; a notice when nothing has finished. Once shown, the
    // event log records it.
    void reportWholeProduct(const QUuid& productID);

    // The written file, or none when it could not be written (or, for a product, when it is
    // gone or has nothing finished). `done` on `context`.
    void buildWorkItemReport(const WorkItem& item, QObject* context, Done done);
    void buildProductReport(const QUuid& productID, QObject* context, Done done);

private:
    struct Part {
        WorkItem::Stream stream;
        BacklogTask task;
        int number = 0;
    };
    // The sections of `parts`, built one after another.
    void buildSections(std::vector<Part> parts, QObject* context,
                       std::function<void(std::vector<ReportHTML::ItemSection>)> done);
    // The page's builder, to be run off the main thread.
    [[nodiscard]] std::function<QString()> page(const QString& title, const QString& productName,
                                                std::vector<ReportHTML::ItemSection> sections,
                                                const ReportHTML::Counts& counts) const;
    void write(const QString& fileName, std::function<QString()> build, QObject* context, Done done);
    void openViewer(const QUuid& itemID, const QString& title, const QString& file);
    void cannotBuild();
    [[nodiscard]] QString dateText() const;

    ChatModel& m_model;
    std::shared_ptr<WorkReportNeighbours> m_neighbours;
};

} // namespace orvane
