#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace orvane {
struct BacklogTask;
struct ReviewPackage;
class AcceptancesInFlight;
class AppModel;
class ChatArea;
class ModelPresentationFacts;
class ResultOperations;
class ReviewRecords;
class RunTrail;
class RunTrailNeighbours;
class TaskAcceptance;
class TaskClosing;
class TaskEnding;
class TaskLaunch;
class TaskPresentation;
class TaskVerification;
} // namespace orvane

namespace orvane::app {

class ForemanWiring;
class ReportReviewSide;

// The tasks as the director meets them in the conversation: the words and buttons of each
// task (its card's actions and what they do), the trail of a run nobody watched, and the end
// of a run followed into the backlog, with the finished task's card posted into its chat.
// Made by the work wiring after the foreman, gone before it. Main thread only.
class TaskWiring final : public QObject {
    Q_OBJECT

public:
    struct Parts {
        AppModel& model;
        QPointer<ChatArea> chats;
        TaskLaunch& launch;
        ReviewRecords& records;
        TaskAcceptance& acceptance;
        TaskClosing& closing;
        TaskVerification& verification;
        ForemanWiring& foreman;
    };

    explicit TaskWiring(Parts parts, QObject* parent = nullptr);
    ~TaskWiring() override;

    [[nodiscard]] TaskPresentation& presentation() const { return *m_presentation; }
    [[nodiscard]] TaskEnding& ending() const { return *m_ending; }
    // The review a task's report shows: its readiness, its checks and its result actions.
    [[nodiscard]] ReportReviewSide& review() const { return *m_review; }
    // The tasks whose merge or pull request runs now.
    [[nodiscard]] AcceptancesInFlight& acceptances() const { return *m_inFlight; }
    // What the task's and the result's buttons do.
    [[nodiscard]] ResultOperations& operations() const;
    // A merge or pull request asked for elsewhere (from a phone), with its outcome; false, and
    // `answer` never called, while one of the same task runs already.
    bool accept(const BacklogTask& task, const ReviewPackage& package,
                std::function<void(const QString& sentence, bool accepted)> answer);

private:
    class Sides;

    Parts m_parts;
    std::unique_ptr<RunTrailNeighbours> m_trailNeighbours;
    std::unique_ptr<RunTrail> m_trail;
    std::unique_ptr<AcceptancesInFlight> m_inFlight;
    std::unique_ptr<ModelPresentationFacts> m_facts;
    std::unique_ptr<TaskPresentation> m_presentation;
    std::unique_ptr<Sides> m_sides;
    std::unique_ptr<ReportReviewSide> m_review;
    std::unique_ptr<TaskEnding> m_ending;
};

} // namespace orvane::app
