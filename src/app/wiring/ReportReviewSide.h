#pragma once

#include "decisions/views/ReportReview.h"

#include <QHash>

namespace orvane {
class AppModel;
class PresentationNeighbours;
class ResultOperations;
class ReviewRecords;
class TaskVerification;
} // namespace orvane

namespace orvane::app {

// The report viewer's task side in the running application: the tasks and work items of the
// model's stores, the review package from git and the engine's folders, the readiness
// sentence and the result actions as the dispatch area judges them, and the checks through
// the verifier. Main thread only; the five it is given outlive it.
class ReportReviewSide final : public ReportReview {
public:
    ReportReviewSide(AppModel& model, ReviewRecords& records, TaskVerification& verification,
                     ResultOperations& operations, const PresentationNeighbours& neighbours);
    ~ReportReviewSide() override;
    ReportReviewSide(const ReportReviewSide&) = delete;
    ReportReviewSide& operator=(const ReportReviewSide&) = delete;

    [[nodiscard]] std::optional<BacklogTask> task(const QUuid& taskID) const override;
    [[nodiscard]] std::vector<BacklogTask> deliveredParts(const QUuid& itemID) const override;
    [[nodiscard]] QString partLabel(const BacklogTask& task, const QUuid& itemID) const override;

    // For a visual change the package's before/after frames are read here too, off the main
    // thread, so that the sentence can weigh them without reading a file.
    void loadReviewPackage(const BacklogTask& task, QObject* context,
                           std::function<void(std::optional<ReviewPackage>)> done) override;
    [[nodiscard]] std::optional<QString> mergeHint(const BacklogTask& task,
                                                   const std::optional<ReviewPackage>& package) const override;

    [[nodiscard]] std::vector<ReviewActionItem> reviewActions(const BacklogTask& task,
                                                              const std::optional<ReviewPackage>& package,
                                                              const std::optional<QString>& blocker) const override;
    void performReviewAction(const BacklogTask& task, const std::optional<ReviewPackage>& package,
                             const std::optional<QString>& blocker, const QString& actionID) override;

    [[nodiscard]] bool isVerifying(const QUuid& taskID) const override;
    void verifyTask(const BacklogTask& task) override;

    [[nodiscard]] ReportReviewChanges& changes() override { return m_changes; }

private:
    // The frames of the last package loaded for a task, and what was wrong with them.
    struct CheckedFrames {
        ReviewPackage package;
        std::optional<QString> problem;
    };
    [[nodiscard]] std::optional<QString> framesProblem(const QUuid& taskID, const ReviewPackage* package) const;

    AppModel& m_model;
    ReviewRecords& m_records;
    TaskVerification& m_verification;
    ResultOperations& m_operations;
    const PresentationNeighbours& m_neighbours;
    ReportReviewChanges m_changes;
    QHash<QUuid, CheckedFrames> m_frames;
};

} // namespace orvane::app
