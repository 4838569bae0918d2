#pragma once

#include "dispatch/launch/LaunchRecords.h"
#include "dispatch/launch/TaskLaunch.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {
class AppModel;
class ChatArea;
class ForemanArea;
class LaunchState;
class ModelRun;
class ReviewRecords;
class TaskAcceptance;
class TaskClosing;
class TaskVerification;
struct BacklogTask;
struct WorkItem;
} // namespace orvane

namespace orvane::app {

class ForemanWiring;
class TaskWiring;

// The task launch, review and acceptance and the foreman area, owned by the running
// application over one model, its run and its chats. Made once the run exists, destroyed
// before it. Main thread only.
class WorkWiring final : public QObject {
    Q_OBJECT

public:
    // True holds the task back: the readiness side then tells the director itself.
    using ReadinessHold = std::function<bool(const BacklogTask& task)>;

    struct Options {
        // The foreman's session file and fence folders; the model's state folder when empty.
        QString foremanFolder;
        // The PATH the foreman's process gets; the login PATH when empty.
        QString foremanPath;
        LaunchOptions launch;
        // Where a pull request's address goes; the desktop's browser when empty.
        std::function<void(const QUrl&)> openInBrowser;
    };

    // `chats` may be null (no question can then be shown; the launch says what it could).
    WorkWiring(AppModel& model, ModelRun& run, ChatArea* chats, Options options = {}, QObject* parent = nullptr);
    ~WorkWiring() override;

    // Until a readiness check is connected, every launch is refused with a clear text rather
    // than let through unchecked.
    void setReadinessHold(ReadinessHold hold) { m_hold = std::move(hold); }

    // A director's launch of a backlog task (the products area's launch goes here).
    void launch(const BacklogTask& task, std::function<void()> completion = {});
    // A reviewed task accepted: merged or sent as a pull request; `answer` says how it went.
    void accept(const BacklogTask& task, std::function<void(const QString& sentence, bool accepted)> answer = {});

    [[nodiscard]] TaskLaunch& taskLaunch() const { return *m_launch; }
    [[nodiscard]] ReviewRecords& records() const { return *m_records; }
    [[nodiscard]] TaskVerification& verification() const { return *m_verification; }
    [[nodiscard]] TaskAcceptance& acceptance() const { return *m_acceptance; }
    [[nodiscard]] TaskClosing& closing() const { return *m_closing; }
    [[nodiscard]] ForemanArea& foreman() const { return *m_foreman; }
    // The director's way to the foreman: its turn, actions and proposals.
    [[nodiscard]] ForemanWiring& foremanTurn() const { return *m_turn; }
    // The tasks' words, buttons and run ends.
    [[nodiscard]] TaskWiring& tasks() const { return *m_tasks; }
    // The work item's report over the review of its tasks.
    void openWorkItemReport(const WorkItem& item);
    // The report files themselves, for a reader elsewhere (the phone): the written file or none,
    // `done` on `context`.
    void buildWorkItemReport(const WorkItem& item, QObject* context, std::function<void(std::optional<QString>)> done);
    void buildProductReport(const QUuid& productID, QObject* context, std::function<void(std::optional<QString>)> done);

    // The text a launch is refused with while no readiness check is connected.
    [[nodiscard]] static QString uncheckedRefusal(const BacklogTask& task);

private:
    class LaunchSide;
    class ReviewSide;
    class ForemanSide;

    AppModel& m_model;
    ModelRun& m_run;
    QPointer<ChatArea> m_chats;
    Options m_options;
    ReadinessHold m_hold;
    std::unique_ptr<LaunchState> m_state;
    std::unique_ptr<ReviewRecords> m_records;
    std::unique_ptr<LaunchSide> m_launchSide;
    std::unique_ptr<ReviewSide> m_reviewSide;
    std::unique_ptr<ForemanSide> m_foremanSide;
    std::unique_ptr<TaskLaunch> m_launch;
    std::unique_ptr<TaskVerification> m_verification;
    std::unique_ptr<TaskAcceptance> m_acceptance;
    std::unique_ptr<TaskClosing> m_closing;
    std::unique_ptr<ForemanArea> m_foreman;
    std::unique_ptr<ForemanWiring> m_turn;
    std::unique_ptr<TaskWiring> m_tasks;
};

} // namespace orvane::app
