#pragma once

#include "base/Clock.h"
#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"
#include "model/common/KeptElements.h"
#include "model/work/WorkCopy.h"
#include "persistence/AutomationRunList.h"
#include "persistence/JSONFile.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class CoalescedWrites;

// What one change of the runs touched: the automations whose runs it changed (two when a run
// moved from one to another) and the runs by id.
struct AutomationRunChanges {
    QList<QUuid> automations;
    QList<QUuid> added;
    QList<QUuid> changed;
    QList<QUuid> removed;
    bool operator==(const AutomationRunChanges&) const = default;
};

// The user's automations, their runs and the work copies that runs, chats and tasks work
// in, each list in a file of its own in the state folder ("automations.json",
// "automation-runs.json", "work-copies.json"). Every change is written at once, except
// the automations' evaluation dates, which are written 60 s after the first unwritten one,
// and the runs: their changes within kRunsSaveDelay of the first unwritten one are one
// write, encoded and made on the writer's queue (the flush at quit lands it; a store that
// goes first hands its copy of the runs to the writer). Main thread only.
//
// Nothing read is lost: each list is read record by record; a record that cannot be read
// is logged and written back exactly as it was found (a lost work-copy record would leave
// a git worktree and its branch orphaned on disk). A file that cannot be read at all is
// set aside before anything can be written over it.
class AutomationStore final : public QObject {
    Q_OBJECT

public:
    struct Options {
        CoalescedWrites* writer = nullptr; // the shared writer when null
        Clock now;                         // the current time when empty
    };

    // Runs kept per automation, where the pruning rule lets them go.
    static constexpr qsizetype kRunsPerAutomation = 400;
    static constexpr double kEvaluationWriteDelaySeconds = 60.0;
    // How long run changes may wait before they are written (what a crash can lose).
    static constexpr double kRunsSaveDelay = 1.0;

    AutomationStore(const QString& folder, Options options, QObject* parent = nullptr);
    explicit AutomationStore(const QString& folder, QObject* parent = nullptr);
    ~AutomationStore() override;

    enum class File { Automations, Runs, Copies };
    [[nodiscard]] LoadStatus loadStatus(File file) const;
    // Records of the file that could not be read and are kept as they are.
    [[nodiscard]] qsizetype unreadableCount(File file) const;

    // ---- reading ----
    [[nodiscard]] const std::vector<Automation>& automations() const { return m_automations; }
    // Every run in stored order.
    [[nodiscard]] const AutomationRunList& runs() const { return m_runs; }
    [[nodiscard]] const std::vector<WorkCopy>& copies() const { return m_copies; }
    // True while the last immediate write of automations.json failed.
    [[nodiscard]] bool automationsUnsaved() const { return m_automationsUnsaved; }

    [[nodiscard]] std::optional<Automation> automation(const QUuid& id) const;
    // Oldest first; equal dates in stored order.
    [[nodiscard]] std::vector<Automation> automationsOfProduct(const QUuid& productID) const;
    [[nodiscard]] std::optional<AutomationRun> run(const QUuid& id) const;
    // The runs of one automation, newest first; equal dates in stored order.
    [[nodiscard]] std::vector<AutomationRun> runs(const QUuid& automationID) const;
    [[nodiscard]] bool hasRunForOccurrence(const QString& occurrence, const QUuid& automationID) const;
    [[nodiscard]] std::optional<WorkCopy> workCopy(const QUuid& id) const;

    // ---- automations ----
    // The changes below act on the first automation with the id. Only a real change stamps
    // updatedAt and writes; each returns whether automations.json holds the result (false
    // for an unknown id or a failed write; after a failed write even an empty change
    // writes again).
    using AutomationChange = std::function<void(Automation&)>;
    bool updateAutomation(const QUuid& id, const AutomationChange& change);
    // The same, but nothing is published unless written: after a failed write the stored
    // automation is as it was and no change is told (the editor's save, which a user can cancel).
    bool updateAutomationIfWritten(const QUuid& id, const AutomationChange& change);
    bool switchOffAfterFailures(const QUuid& id);
    bool switchOff(const QUuid& id);
    // Switching on clears the paused reason and starts the schedule from now.
    bool setEnabled(const QUuid& id, bool on);
    bool switchOn(const QUuid& id);
    bool clearPipeline(const QUuid& id);
    // Appended unchanged; written always. Returns whether the file holds it (it stays in
    // memory either way).
    bool add(const Automation& automation);
    // Appended only when written; false, with nothing appended or told, otherwise.
    bool addIfWritten(const Automation& automation);
    // Every automation with the id; its runs and copies stay. Written always.
    void removeAutomation(const QUuid& id);
    // Sets the date in place without stamping; the file follows within 60 s.
    void noteEvaluated(const QUuid& id, const QDateTime& date);

    // ---- runs (the first with the id; only a real change writes, within kRunsSaveDelay;
    // nothing is stamped) ----
    using RunChange = std::function<void(AutomationRun&)>;
    // False, writing nothing, when the automation already has a run for the occurrence.
    bool addRunOnce(const AutomationRun& run);
    void updateRun(const QUuid& id, const RunChange& change);
    // A run the user started: seen, and without the note of why it waited.
    void markRunPreparing(const QUuid& id);
    void setRunPreparing(const QUuid& id);
    void markRunStarted(const QUuid& id);
    void reopenRun(const QUuid& id);
    void markRunSeen(const QUuid& id);
    void markRunDiscarded(const QUuid& id);
    void markRunMerged(const QUuid& id, const QString& branch);
    void markReportAsked(const QUuid& id);
    void clearRetryOwed(const QUuid& id);
    void setRunNote(const QUuid& id, const std::optional<QString>& note);
    void noteForeignCommit(const QUuid& id, const QString& commit);
    void noteSilentStop(const QUuid& id);
    void noteCheckOnlyChanges(const QUuid& id);
    // Only the first settled tip is kept.
    void recordSettledTip(const QUuid& id, const QString& commit);

    // ---- work copies ----
    // Replaces every copy with the id by this one, at the end; written always.
    void saveWorkCopy(const WorkCopy& copy);
    void setCopyState(const QUuid& id, WorkCopy::State state);
    // Only a run that left changes leaves its copy waiting.
    void settleRunCopy(const QUuid& id, AutomationRun::Result result);
    void markCopyRemoved(const QUuid& id);
    void markCopyIntegrating(const QUuid& id);
    void clearCopyIntegrating(const QUuid& id);
    void markCopyMerged(const QUuid& id, const QString& commit);
    void finishCopyMerge(const QUuid& id, const QString& commit);

    // ---- whole-list writes ----
    bool saveAutomations();
    // The runs as they are now, written on the writer's queue after every write of them asked
    // before; `then` follows on this thread once the write is over, landed or not (a failed one
    // is retried). For what must not happen before the runs are on disk (a run's copy made, its
    // brief sent), without holding this thread up on a busy disk.
    void saveRunsThen(std::function<void()> then = {});
    void saveCopies();

signals:
    void automationsChanged();
    void runsChanged(const AutomationRunChanges& changes);
    void copiesChanged();
    void automationsUnsavedChanged(bool unsaved);

private:
    [[nodiscard]] QDateTime now() const;
    bool changeAutomation(const QUuid& id, const AutomationChange& change);
    void changeRun(const QUuid& id, const RunChange& change);
    void changeCopy(const QUuid& id, const std::function<void(WorkCopy&)>& change);
    // The ids of the runs it let go.
    QList<QUuid> pruneRuns(const QUuid& automationID);
    // One write of the runs as they are when the delay is over, encoded off the main thread.
    void saveRunsSoon();
    void setAutomationsUnsaved(bool unsaved);

    template <class T>
    void loadList(const QString& path, std::vector<T>& items, KeptElements& kept, LoadStatus& status);

    CoalescedWrites* m_writer;
    Clock m_clock;
    QString m_automationPath;
    QString m_runPath;
    QString m_copyPath;
    std::vector<Automation> m_automations;
    AutomationRunList m_runs;
    std::vector<WorkCopy> m_copies;
    KeptElements m_keptAutomations;
    KeptElements m_keptRuns;
    KeptElements m_keptCopies;
    LoadStatus m_automationStatus = LoadStatus::Missing;
    LoadStatus m_runStatus = LoadStatus::Missing;
    LoadStatus m_copyStatus = LoadStatus::Missing;
    bool m_automationsUnsaved = false;
};

} // namespace orvane
