#pragma once

#include "dispatch/launch/LaunchRecords.h"
#include "model/run/RunSpec.h"
#include "model/work/DirtyTreeChoice.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

struct BacklogTask;
struct WorkCopy;

// What the launch asks of the areas above it and of whoever wires it. Main thread.
class LaunchNeighbours {
public:
    virtual ~LaunchNeighbours() = default;

    // The task's product: by its product, else the product of its project or folder.
    [[nodiscard]] virtual std::optional<QUuid> productForTask(const BacklogTask& task) const = 0;
    // True when the task is held back until what it needs is in place; the readiness side
    // then tells the director itself.
    [[nodiscard]] virtual bool heldForReadiness(const BacklogTask& task) = 0;
    // The code of the interface language in use ("uk_UA"), for the report language.
    [[nodiscard]] virtual QString activeLanguageCode() const = 0;

    // A fresh start of the task leaves its verified evidence and report path behind.
    virtual void forgetReview(const QUuid& taskID) = 0;
    // Every launch ends the task's wait for a folder without uncommitted changes.
    virtual void releaseDirtyHold(const QUuid& taskID) = 0;
    // The director's answer to the task's uncommitted-changes question, taken out; none when
    // there is none.
    virtual std::optional<DirtyTreeChoice> takeDirtyAnswer(const QUuid& taskID) = 0;

    // The work folder holds uncommitted changes: `done(true)` when the director is asked
    // now (the answer launches the task again, as continuing as this launch was).
    virtual void askDirtyTree(const BacklogTask& task, const QString& folder, LaunchContinuing continuing,
                              std::function<void(bool asked)> done) = 0;
    // The pending question of each kind shown to the director; a new one replaces it.
    virtual void showGitConsent(const GitConsentQuestion& question) = 0;
    virtual void showToolServers(const ToolServerQuestion& question) = 0;
    // A foreman note in the product's conversation (none: the one the conversation chooses).
    virtual void postForemanNote(const std::optional<QUuid>& productID, const QString& text) = 0;
    // A new copy's folder is trusted by Claude Code, so its worker does not stop at the question.
    virtual void trustCopyFolder(const WorkCopy& copy) = 0;
    // One ordinary refresh of the engine state; `done` once it has ended.
    virtual void refresh(std::function<void()> done) = 0;
    // The secret the run's engine session is started with, made for this dispatch in
    // `workFolder` within `runSpec`'s budgets; none where nobody holds secrets.
    [[nodiscard]] virtual std::optional<QString> runSecret(const QString& /*dispatchID*/, const QString& /*workFolder*/,
                                                           const std::optional<RunSpec>& /*runSpec*/)
    {
        return std::nullopt;
    }
    // The dispatch did not start: its secret proves nothing.
    virtual void endRunSecret(const QString& /*dispatchID*/) {}
};

} // namespace orvane
