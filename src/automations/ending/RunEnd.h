#pragma once

#include "automations/AutomationSteps.h"
#include "automations/ending/CopyBranchCheck.h"
#include "automations/ending/RunResult.h"
#include "base/Clock.h"
#include "model/chat/Chat.h"
#include "model/chat/ConversationEntry.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/WorkCopyStatus.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class AutomationStore;
class IdleTime;

// How a run ends, as the tick asks on every refresh: a run waiting for the user to step away
// is started once they have; a running run is read from its chat and its engine instance and
// finished, settled from its copy, or failed; a finished run whose chat works again is
// reopened. Finishing records the result and does what follows from it: the copy's state,
// the watch items, older failures, two failures in a row, the report, the notice, a job's
// session and a copy sweep. Main thread only; git runs off it, and every record is read again
// after each wait.
class RunEnd final : public QObject, public RunEndSteps {
    Q_OBJECT

public:
    struct Neighbours {
        Clock now;
        std::function<std::optional<Chat>(const QUuid& chatID)> chat;
        // The id of the chat's newest entry the user wrote; none without one.
        std::function<std::optional<QUuid>(const QUuid& chatID)> lastUserEntry;
        // The chat's phase is a working one.
        std::function<bool(const QUuid& chatID)> chatWorking;
        // A message is on its way to the chat.
        std::function<bool(const QUuid& chatID)> chatSending;
        // The chat's report is being made.
        std::function<bool(const QUuid& chatID)> reportBeingMade;
        // The chat's entries, and adding one (the note of a run that left its branch).
        std::function<QList<ConversationEntry>(const QUuid& chatID)> entriesInChat;
        std::function<void(ConversationEntry)> appendEntry;
        // The chat's last delivery failure.
        std::function<std::optional<QString>(const QUuid& chatID)> chatError;
        // The engine instance of the binding in the current reading of the engine.
        std::function<std::optional<SupervisorInstance>(const ChatSessionBinding&)> engineInstance;
        // Whether the current reading of the engine's instances is whole (its listing did not
        // fail); always when empty.
        std::function<bool()> readingWhole;
        // Where the time away from keyboard and mouse comes from; present when null.
        IdleTime* idle = nullptr;
        // The one way a run fails (noted, told, its items owed a retry, two failures checked).
        std::function<void(const QUuid& runID, const QString& text)> failRun;
        // Starts the preparation of a run (later, on the main thread).
        std::function<void(const QUuid& runID)> prepare;
        // Asks the chat's engine session for its report, quietly.
        std::function<void(const QUuid& chatID)> requestReport;
        // A desktop notice.
        std::function<void(const QString& title, const QString& body)> postNotice;
        // Lets the engine session of a run's chat go once the chat is idle.
        std::function<void(const QUuid& runID, std::function<void()> done)> stopRunAnswering;
        // Starts one copy sweep pass.
        std::function<void()> sweep;
        // Stops an engine run working in the copy that no chat is bound to; `done` with
        // whether one was stopped.
        std::function<void(const WorkCopy&, std::function<void(bool stopped)> done)> stopEngineInCopy{};
        // git's answers, asked off the main thread; the work-copy operations when empty.
        std::function<WorkCopyStatus(const WorkCopy&)> copyState{};
        std::function<std::optional<QString>(const WorkCopy&)> headCommit{};
        // Whether `commit` is contained in the copy's base branch in its repository.
        std::function<bool(const WorkCopy&, const QString& commit)> reachedBase{};
    };

    RunEnd(AutomationStore& store, Neighbours neighbours, QObject* parent = nullptr);

    void checkAbsence(const AutomationRun& run, const QDateTime& now) override;
    void checkRunEnd(const AutomationRun& run, const QDateTime& now) override;
    void checkTwoFailures(const QUuid& automationID) override;

    // Records a running run as finished and does what follows; a run that is not running
    // any more is left as it is.
    void finishRun(const AutomationRun& run, AutomationRun::Result result, const std::optional<QString>& summary,
                   const QDateTime& now);

    // Settlements waiting on git now (tests).
    [[nodiscard]] bool settling(const QUuid& runID) const { return m_settling.contains(runID); }

    [[nodiscard]] static QString noticeTitleFallback();

private:
    struct Ended {
        QUuid runID;
        QUuid chatID;
        std::optional<QUuid> lastUserEntry;
        std::optional<WorkerOutcome> outcome;
        std::optional<QString> doneResult;
        std::optional<QString> summary;
    };
    struct CopyReading {
        RunEnding::BranchCheck branch{.kind = RunEnding::BranchCheck::Kind::OnBranch};
        std::optional<WorkCopyStatus> status;
        bool workReachedBase = false;
    };

    void finishFromEngine(const Ended& ended);
    void settleFromCopy(const Ended& ended, const std::optional<WorkCopy>& copy, const CopyReading& reading);
    void markOlderFailuresSeen(const AutomationRun& run);
    void postChatEvent(const QUuid& chatID, const QString& text);
    void later(std::function<void()> work);
    [[nodiscard]] QDateTime now() const;

    AutomationStore& m_store;
    Neighbours m_n;
    QSet<QUuid> m_settling;
    // Kept in memory: a restart begins the grace and the tries again, which only waits longer.
    QHash<QUuid, RunEnding::MissingInstance> m_missing;
    QHash<QUuid, int> m_unreadableTries;
    // Runs that were running when the application started and whose session has not been
    // looked at since.
    QSet<QUuid> m_runningAtLaunch;
};

// The ending the application hands to its automations area.
[[nodiscard]] std::shared_ptr<RunEnd> makeRunEndSteps(AutomationStore& store, RunEnd::Neighbours neighbours);

} // namespace orvane
