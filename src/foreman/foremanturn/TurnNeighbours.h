#pragma once

#include "foreman/answers/ForemanBrain.h"
#include "foreman/proposals/ForemanProposal.h"
#include "model/product/Project.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/BacklogTask.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace orvane {

// What the foreman's turn and its routing hand to the rest of the application. Main thread.
class ForemanTurnNeighbours {
public:
    virtual ~ForemanTurnNeighbours() = default;

    // A foreman note in the product's conversation; `proposalID` when it asks for a confirmation.
    virtual void postForemanMessage(const QUuid& productID, const QString& text,
                                    const std::optional<QUuid>& proposalID = std::nullopt) = 0;
    // The engine instance running the task now, if any.
    [[nodiscard]] virtual std::optional<SupervisorInstance> taskInstance(const BacklogTask& task) const = 0;
    // The stopped tasks that need the director's decision, in list order.
    virtual void pendingDecisions(std::function<void(const std::vector<ForemanPendingDecision>&)> done) = 0;
    // The task still stops on a decision of the director (so an answer may send it on).
    [[nodiscard]] virtual bool waitsOnDecision(const BacklogTask& task) const = 0;
    // The routing prompt for the message, with the product's facts.
    [[nodiscard]] virtual QString routerPrompt(const QString& text, const QUuid& productID) const = 0;
    // One plain answer of Claude Code; none when it failed, timed out or said nothing.
    virtual void askClaude(const QString& prompt, std::chrono::seconds timeout,
                           std::function<void(const std::optional<QString>&)> done) = 0;
    // Claude Code's retelling of attachments stored in the attachments folder.
    virtual void readAttachments(const QStringList& names, const QString& message, std::chrono::seconds timeout,
                                 std::function<void(const std::optional<QString>&)> done) = 0;

    // Carries out a proposal the director confirmed.
    virtual void performForemanProposal(const ForemanProposal& proposal) = 0;
    // The words into a live engine session; `continueRun` for the run's continue mode. How it
    // went is told in the product's conversation.
    virtual void relayToSession(const SupervisorInstance& instance, const QString& text, const QUuid& productID,
                                bool quiet, bool continueRun) = 0;
    // The words into the task's own run, told in the product's conversation.
    virtual void relayToTask(const BacklogTask& task, const QString& text, const QUuid& productID) = 0;
    // The director's answer to a stopped task, which sends it on.
    virtual void answerStoppedTask(const BacklogTask& task, const QString& answer) = 0;
    // Redraws a pending plan from the director's clarification.
    virtual void revisePlan(const QString& sourceRequest, const std::vector<SubtaskDraft>& steps,
                            const QString& clarification, qint64 round, const QUuid& productID) = 0;

    // The product's live foreman session is on and Claude Code is there.
    [[nodiscard]] virtual bool foremanLive() const = 0;
    [[nodiscard]] virtual bool claudeAvailable() const = 0;
    virtual void askForeman(const QString& text, const QUuid& productID, const std::optional<QUuid>& chatID,
                            const QDateTime& at) = 0;
    // The project is the folder the product's live foreman reads.
    [[nodiscard]] virtual bool isForemanFolder(const Project& project, const QUuid& productID) const = 0;
    // Where a foreman action of the product works; read-only places only when asked.
    [[nodiscard]] virtual std::optional<Project> resolvePlacement(const std::optional<QString>& target,
                                                                  const QUuid& productID, bool includeReadOnly) const = 0;
    [[nodiscard]] virtual std::vector<Project> placementCandidates(const QUuid& productID) const = 0;
    // New work from the director's message: placed, drafted and proposed.
    virtual void startTaskCreation(const QString& text, const std::optional<QString>& target, bool visual,
                                   const QString& reply, const QUuid& productID) = 0;
    // A read-only look at the folder that answers the message in the product's conversation.
    virtual void lookAtProject(const QString& folder, const QString& text, const QUuid& productID) = 0;
    // Starts judging the live workers the target names.
    virtual void superviseLiveWorker(const std::optional<QString>& target, const QString& reply, const QUuid& productID) = 0;
    [[nodiscard]] virtual qsizetype workingInstances() const = 0;
    // The product's backlog tasks.
    [[nodiscard]] virtual std::vector<BacklogTask> tasksForProduct(const QUuid& productID) const = 0;
};

} // namespace orvane
