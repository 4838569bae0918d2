/*
 * Lets a test run a TaskLaunch against scripted surroundings and then read back what it asked of
 * them. A test builds a LaunchFixture, sets the answers on its neighbours, adds a task and
 * launches it, then checks the recorded calls and the toasts, events and entries the model holds.
 * Records pile up over the life of the fixture, so a test that goes through several cases on one
 * fixture has to clear the vectors between them.
 */
#pragma once

#include "core/AppModel.h"
#include "core/BusyCount.h"
#include "core/CoreTestSupport.h"
#include "dispatch/launch/LaunchNeighbours.h"
#include "dispatch/launch/LaunchState.h"
#include "dispatch/launch/TaskLaunch.h"
#include "model/product/AppEvent.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvane::test {

// Every neighbour of the launch played by the test: what it is told is recorded, and the
// readiness gate and the uncommitted-changes question answer as the test sets them.
class RecordingLaunchNeighbours final : public LaunchNeighbours {
public:
    std::optional<QUuid> productForTask(const BacklogTask& task) const override { return task.productID; }
    bool heldForReadiness(const BacklogTask& task) override
    {
        readinessAsked.push_back(task.id);
        return holdForReadiness;
    }
    QString activeLanguageCode() const override { return QStringLiteral("en_US"); }
    void forgetReview(const QUuid& taskID) override { forgotten.push_back(taskID); }
    void releaseDirtyHold(const QUuid& taskID) override { released.push_back(taskID); }
    // The answer can be taken once: the exchange leaves nullopt behind, so a second call finds
    // none until the test sets dirtyAnswer again.
    std::optional<DirtyTreeChoice> takeDirtyAnswer(const QUuid&) override { return std::exchange(dirtyAnswer, std::nullopt); }
    // Calls done before returning, with the ask already recorded, so a callback that reads
    // dirtyAsks finds its own entry there.
    void askDirtyTree(const BacklogTask& task, const QString& folder, LaunchContinuing continuing,
                      std::function<void(bool)> done) override
    {
        dirtyAsks.push_back({task.id, folder, continuing});
        done(asksDirtyTree);
    }
    void showGitConsent(const GitConsentQuestion& question) override { gitQuestions.push_back(question); }
    void showToolServers(const ToolServerQuestion& question) override { toolQuestions.push_back(question); }
    void postForemanNote(const std::optional<QUuid>& productID, const QString& text) override
    {
        notes.push_back({productID, text});
    }
    void trustCopyFolder(const WorkCopy& copy) override { trusted.push_back(copy.path); }
    // The count goes up at once, but done runs only from a later turn of the event loop; a test
    // that doesn't spin the loop never gets past the refresh.
    void refresh(std::function<void()> done) override
    {
        ++refreshes;
        QTimer::singleShot(0, std::move(done));
    }
    // The secret follows from the dispatch id alone, so a test can work it out: id "d1" gives
    // "r.secret-of-d1".
    std::optional<QString> runSecret(const QString& dispatchID, const QString& workFolder,
                                     const std::optional<RunSpec>& runSpec) override
    {
        secretsMade.push_back({dispatchID, workFolder, runSpec ? std::optional(runSpec->budgets) : std::nullopt});
        return QStringLiteral("r.secret-of-") + dispatchID;
    }
    void endRunSecret(const QString& dispatchID) override { secretsEnded.push_back(dispatchID); }

    struct DirtyAsk {
        QUuid task;
        QString folder;
        LaunchContinuing continuing;
    };
    struct Note {
        std::optional<QUuid> product;
        QString text;
    };

    bool holdForReadiness = false;
    bool asksDirtyTree = false;
    std::optional<DirtyTreeChoice> dirtyAnswer;
    std::vector<QUuid> readinessAsked;
    std::vector<QUuid> forgotten;
    std::vector<QUuid> released;
    std::vector<DirtyAsk> dirtyAsks;
    std::vector<GitConsentQuestion> gitQuestions;
    std::vector<ToolServerQuestion> toolQuestions;
    std::vector<Note> notes;
    std::vector<QString> trusted;
    int refreshes = 0;
    struct SecretMade {
        QString dispatchID;
        QString workFolder;
        // Holds nullopt when the launch passed no run spec, which keeps that case apart from a
        // spec with default budgets.
        std::optional<RunSpec::Budgets> budgets;
    };
    std::vector<SecretMade> secretsMade;
    std::vector<QString> secretsEnded;
};

// A model over fresh state folders with the launch wired to recording neighbours.
struct LaunchFixture {
    // Declaration order matters here: fixture must exist before model is bound to what its open()
    // returns, and launch comes last so that it is destroyed first, while everything it was built
    // over is still there.
    ModelFixture fixture;
    AppModel& model;
    LaunchState state;
    BusyCount busy;
    RecordingLaunchNeighbours neighbours;
    std::unique_ptr<TaskLaunch> launch;

    explicit LaunchFixture(const QString& name, TaskLaunch::Options options = {})
        : fixture(name)
        , model(fixture.open())
    {
        // Overrides whatever settleWait the caller passed. A test about the pause itself has to
        // build its own TaskLaunch over the same model, state, busy count and neighbours.
        options.settleWait = std::chrono::milliseconds(0);
        launch = std::make_unique<TaskLaunch>(model, state, busy, neighbours, std::move(options));
    }

    BacklogTask addTask(const QString& title, const std::optional<QString>& folder)
    {
        BacklogTask task;
        task.id = QUuid::createUuid();
        task.title = title;
        task.projectPath = folder;
        task.createdAt = kNow;
        task.updatedAt = kNow;
        task.wantsReport = false;
        return model.backlog().add(task);
    }

    // Reads the backlog anew, so it shows changes made since addTask handed back its copy.
    [[nodiscard]] BacklogTask stored(const QUuid& id) const { return model.backlog().task(id).value(); }
    [[nodiscard]] QStringList toastTexts() const
    {
        QStringList out;
        for (const ToastMessage& t : model.toasts())
            out << t.text;
        return out;
    }
    [[nodiscard]] QStringList eventTitles() const
    {
        QStringList out;
        for (const AppEvent& e : model.events().events())
            out << e.title;
        return out;
    }
    [[nodiscard]] QStringList entryTexts() const
    {
        QStringList out;
        for (const auto& e : model.conversations().entries())
            out << e.text;
        return out;
    }
};

} // namespace orvane::test
