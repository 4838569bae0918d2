#pragma once

#include "engine/files/RelayResult.h"
#include "model/common/AppLink.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class ActionNeighbours;
struct BacklogTask;
class ForemanModel;
struct SupervisorInstance;

// Puts the foreman's text into the engine session already working in a project, through the
// engine's delivery script, and tells the director how it went. Starts no session itself.
// Main thread.
class WorkerRelay final {
public:
    struct Request {
        QString projectPath;
        std::optional<QString> branch;
        std::optional<QString> runID;
        QString message;
        // The script's "continue" mode (a nudge to the task's run) instead of "conversation".
        bool continueRun = false;
        // Names the destination in every text; callers pass the folder's last component.
        QString label;
        // Whose conversation hears how it went; none: the one the foreman serves now.
        std::optional<QUuid> productID;
        std::optional<QUuid> taskID;
        std::optional<AppLink> link;
        // No foreman message for a confirmed or queued delivery; its event stays.
        bool quiet = false;
        // A conflict is told even when `onUndelivered` is given.
        bool forceConflictNotice = false;
        // Called once when the session took the message.
        std::function<void()> onDelivered;
        // The caller's fallback when no session is live, and on a conflict unless told.
        std::function<void(const RelayResult&)> onUndelivered;
    };

    WorkerRelay(ForemanModel& model, ActionNeighbours& neighbours);

    // One run of the delivery script; `done` after the engine state was refreshed.
    void relay(Request request, std::function<void()> done = {});

    // The words into a live instance's session, announced first unless quiet; `continueRun`
    // for the run's continue mode. A conflict is always told when the instance has a run.
    // Every note goes to the product's conversation.
    void relayToSession(const SupervisorInstance& instance, const QString& message,
                        const std::optional<QUuid>& productID, bool quiet, bool continueRun,
                        std::function<void()> done = {});

    // The words into the engine session of the task's run, announced first: continue mode,
    // the task's branch and run, and a conflict always told when the task has a run of its own.
    // The notes go to the given product's conversation, else to the task's product's.
    void relayToTask(const BacklogTask& task, const QString& message, const std::optional<QUuid>& productID,
                     std::function<void()> onDelivered = {}, std::function<void(const RelayResult&)> onUndelivered = {},
                     std::function<void()> done = {});

    // What the tier of one delivery does: foreman messages, the event, and the callback.
    void act(const Request& request, const RelayResult& result);

    // The trace line's detail of a relay: "intent=MODE run=RUN8 «first 120 characters»", one
    // line of at most 400 characters; "—" for a run not known.
    [[nodiscard]] static QString traceDetail(bool continueRun, const std::optional<QString>& runID,
                                             const QString& message);

private:
    ForemanModel& m_model;
    ActionNeighbours& m_neighbours;
    QObject m_context;
};

} // namespace orvane
