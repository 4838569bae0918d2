/*
 * Runs one of three bursts of work through the application's own stores and callbacks, and
 * measures how the main thread copes. Each burst starts a gap count before it sets off its work,
 * then leaves a timer to stop the count and send the reply. As the work goes on after the starting
 * call has returned, the state lives in shared pointers held by the timer callbacks. A burst with
 * nothing to work on replies at once and starts no count.
 */
#include "testdrive/DriveBusy.h"

#include "engine/files/InstanceNames.h"
#include "model/run/AutomationRun.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "testdrive/DriveFields.h"
#include "testdrive/GapWatch.h"
#include "testdrive/TestDrive.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <ctime>

#include <algorithm>
#include <memory>

#include <sys/resource.h>

namespace orvane {

namespace {

// Shared by the callbacks of one probe. The drive is held weakly because it may be destroyed while
// a timer is still waiting.
struct Watch {
    QPointer<TestDrive> drive;
    QString what;
    QString detail;
    GapWatch gaps;
};

// The action's "seconds", or the given default, held to 0 to 600 and turned into whole
// milliseconds: 2.5 gives 2500, 1000 gives 600000.
int milliseconds(const QJsonObject& action, double seconds)
{
    return int(std::clamp(drive::number(action, "seconds").value_or(seconds), 0.0, 600.0) * 1000);
}

// Stops the watch `afterMs` from now and replies with what `detail` says then.
void finishAfter(const std::shared_ptr<Watch>& w, int afterMs, std::function<QString()> detail)
{
    // With the drive as context object, the timer is dropped if the drive is destroyed first.
    QTimer::singleShot(afterMs, w->drive, [w, detail = std::move(detail)] {
        // Stopped before detail() runs, so that building the reply is not part of the measured
        // span.
        const GapTally tally = w->gaps.stop();
        if (!w->drive)
            return;
        w->drive->reply(QStringLiteral("busy ") + w->what + QStringLiteral(": ") + detail() + QStringLiteral("; ")
                        + tally.summary() + QStringLiteral("; goal ")
                        + (tally.meetsGoal() ? QStringLiteral("met") : QStringLiteral("missed")) + tally.causes());
    });
}

// Adds a finished instance for each chosen task to one snapshot, hands that over, and counts after
// the wait how many of those tasks have left Executing.
void endRuns(TestDrive& drive, DriveBusy::Parts& parts, const QJsonObject& action)
{
    const int wanted = int(std::clamp(drive::number(action, "tasks").value_or(200), 1.0, 100000.0));
    std::vector<QUuid> atWork;
    // A copy, so the instances already in the current snapshot stay and the finished ones are
    // appended to them.
    SupervisorSnapshot snapshot = parts.snapshot();
    const QDateTime now = timeNow(parts.clock);
    for (const BacklogTask& task : parts.backlog.tasks()) {
        if (int(atWork.size()) >= wanted)
            break;
        // Both optional fields are dereferenced below, so a task lacking either is passed over and
        // does not count towards the wanted number.
        if (task.state != TaskState::Executing || !task.projectPath || !task.dispatchedAt)
            continue;
        SupervisorInstance instance;
        instance.projectPath = *task.projectPath;
        instance.slug = InstanceNames::instanceName(instance.projectPath);
        instance.doneResult = QStringLiteral("passed");
        instance.finishedAt = now;
        instance.startedAt = *task.dispatchedAt;
        // The size is read before the task is added, so the run IDs count up from drive-run-0.
        instance.runID = QStringLiteral("drive-run-%1").arg(atWork.size());
        snapshot.instances.push_back(std::move(instance));
        atWork.push_back(task.id);
    }
    if (atWork.empty()) {
        drive.reply(QStringLiteral("busy ending: no task at work"));
        return;
    }
    auto w = std::make_shared<Watch>();
    w->drive = &drive;
    w->what = QStringLiteral("ending");
    snapshot.takenAt = now;
    // Must come before setSnapshot, or the work done inside that call would escape the count.
    w->gaps.start();
    parts.setSnapshot(snapshot);
    // The callback outlives the caller's Parts, so it captures the store's address; the store
    // itself must live until the timer fires.
    BacklogStore* backlog = &parts.backlog;
    finishAfter(w, milliseconds(action, 5), [backlog, atWork] {
        int ended = 0;
        for (const QUuid& id : atWork) {
            // Looked up again by id, since the list may have changed during the wait. A task no
            // longer in the list is not counted as ended.
            const auto it = std::ranges::find(backlog->tasks(), id, &BacklogTask::id);
            ended += it != backlog->tasks().end() && it->state != TaskState::Executing ? 1 : 0;
        }
        return QString::number(ended) + QStringLiteral(" of ") + QString::number(atWork.size())
               + QStringLiteral(" tasks at work ended in one snapshot");
    });
}

// Processor time used by the calling thread, in milliseconds: 2 s and 500000 ns give 2000.5. Time
// spent waiting is not in it.
double threadMs()
{
    timespec at {};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at) != 0)
        return 0;
    return double(at.tv_sec) * 1e3 + double(at.tv_nsec) / 1e6;
}

// The grid's first showing: the main thread's own time from the navigation until the event
// loop first turns to wait after a product card was painted, and the time that took.
class FirstShowing final : public QObject {
public:
    // Takes the starting values of processor time and page faults, so it must be created on the
    // main thread right before the navigation it measures.
    explicit FirstShowing(QObject* parent)
        : QObject(parent)
        , m_fromCpu(threadMs())
        , m_fromFaults(pagesFromDisk())
    {
        m_clock.start();
        // On the application object, the filter sees the events of all the main thread's objects,
        // so cards that do not exist yet are covered too.
        qApp->installEventFilter(this);
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                // Waits of the loop before a card's paint are ignored, and so are those after the
                // first measurement.
                if (!m_painted || m_done)
                    return;
                m_done = true;
                m_cpuMs = threadMs() - m_fromCpu;
                m_faults = pagesFromDisk() - m_fromFaults;
                m_wallMs = double(m_clock.nsecsElapsed()) / 1e6;
                qApp->removeEventFilter(this);
            });
    }

    // "first showing: main thread 9.1 ms in 10.2 ms (goal under 16 ms: met); 0 pages read
    // from disk" (the pages of code or files the main thread waited for).
    [[nodiscard]] QString summary() const
    {
        // Set only once a card's paint was seen and the loop then turned to wait.
        if (!m_done)
            return QStringLiteral("first showing: no card painted");
        return QStringLiteral("first showing: main thread ") + QString::number(m_cpuMs, 'f', 1) + QStringLiteral(" ms in ")
               + QString::number(m_wallMs, 'f', 1) + QStringLiteral(" ms (goal under 16 ms: ")
               + (m_cpuMs < 16 ? QStringLiteral("met)") : QStringLiteral("missed)")) + QStringLiteral("; ")
               + QString::number(m_faults) + QStringLiteral(" pages read from disk");
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // Matches the exact class name, namespace included. The filter runs before the card
        // handles the paint, but the painting still counts, as the time is read only when the loop
        // next waits.
        if (!m_painted && event->type() == QEvent::Paint
            && qstrcmp(receiver->metaObject()->className(), "orvane::productgrid::ProductCard") == 0)
            m_painted = true;
        return false;
    }

private:
    // The main thread's page faults that read the disk so far.
    static long pagesFromDisk()
    {
        // RUSAGE_THREAD limits the figures to the calling thread; major faults are those that
        // needed disk input. A failed call gives 0.
        struct rusage usage {};
        return ::getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_majflt : 0;
    }

    QElapsedTimer m_clock;
    double m_fromCpu = 0;
    long m_fromFaults = 0;
    long m_faults = 0;
    double m_cpuMs = 0;
    double m_wallMs = 0;
    bool m_painted = false;
    bool m_done = false;
};

void showGrid(TestDrive& drive, DriveBusy::Parts& parts, const QJsonObject& action)
{
    auto w = std::make_shared<Watch>();
    w->drive = &drive;
    w->what = QStringLiteral("grid");
    w->gaps.start();
    // The drive is the parent and may delete the object first, hence the weak pointer. It is
    // created before showAllProducts, so that the navigation falls inside its measurement.
    QPointer<FirstShowing> first = new FirstShowing(&drive);
    parts.showAllProducts();
    const int ms = milliseconds(action, 9);
    const std::size_t tasks = parts.backlog.tasks().size();
    finishAfter(w, ms, [tasks, ms, first] {
        const QString shown = first ? first->summary() : QString();
        if (first)
            first->deleteLater();
        return QStringLiteral("the products grid shown for ") + drive::whole(ms / 1000.0) + QStringLiteral(" s over ")
               + QString::number(tasks) + QStringLiteral(" tasks; ") + shown;
    });
}

// The state carried from one event-loop turn to the next; each pending timer holds a reference
// that keeps it alive.
struct Arrivals {
    std::shared_ptr<Watch> watch;
    AutomationStore* automations = nullptr;
    std::vector<QUuid> automationIDs;
    Clock clock;
    int count = 0;
    int added = 0;
    int afterMs = 0;
};

// Adds one run and posts itself again until "count" runs are in, then hands over to finishAfter
// for the closing wait.
void arriveNext(const std::shared_ptr<Arrivals>& a)
{
    if (!a->watch->drive) {
        a->watch->gaps.stop();
        return;
    }
    if (a->added >= a->count) {
        const int count = a->count;
        const std::size_t automations = a->automationIDs.size();
        finishAfter(a->watch, a->afterMs, [count, automations] {
            return QString::number(count) + QStringLiteral(" runs arrived over ") + QString::number(automations)
                   + QStringLiteral(" automations");
        });
        return;
    }
    AutomationRun run;
    run.id = QUuid::createUuid();
    // Deals the runs out in turn: 500 runs over 3 automations give 167, 167 and 166. The list must
    // not be empty, which arriveRuns checks.
    run.automationID = a->automationIDs[std::size_t(a->added) % a->automationIDs.size()];
    run.occurrence = QStringLiteral("manual:") + run.id.toString(QUuid::WithoutBraces);
    run.createdAt = timeNow(a->clock);
    run.startedAt = run.createdAt;
    run.finishedAt = run.createdAt;
    run.state = AutomationRun::State::Finished;
    run.result = AutomationRun::Result::NoChange;
    run.summary = QStringLiteral("Checked the build; nothing to change.");
    a->automations->addRunOnce(run);
    ++a->added;
    // Going back to the event loop between runs lets other events in; a plain loop would hold the
    // main thread for the whole burst.
    QTimer::singleShot(0, a->watch->drive, [a] { arriveNext(a); });
}

void arriveRuns(TestDrive& drive, DriveBusy::Parts& parts, const QJsonObject& action)
{
    auto a = std::make_shared<Arrivals>();
    for (const Automation& automation : parts.automations.automations())
        a->automationIDs.push_back(automation.id);
    if (a->automationIDs.empty()) {
        drive.reply(QStringLiteral("busy runs: no automation"));
        return;
    }
    a->watch = std::make_shared<Watch>();
    a->watch->drive = &drive;
    a->watch->what = QStringLiteral("runs");
    a->automations = &parts.automations;
    a->clock = parts.clock;
    a->count = int(std::clamp(drive::number(action, "runs").value_or(500), 1.0, 100000.0));
    a->afterMs = milliseconds(action, 3);
    a->watch->gaps.start();
    // The first run is added within this call, so the count has to be running already.
    arriveNext(a);
}

} // namespace

// The handlers get a reference to this call's own copy of Parts, which ends with the call.
// Whatever a timer needs later must be copied out of it.
void DriveBusy::probe(TestDrive& drive, Parts parts, const QJsonObject& action)
{
    const QString what = drive::text(action, "while").value_or(QString());
    if (what == QStringLiteral("ending"))
        endRuns(drive, parts, action);
    else if (what == QStringLiteral("grid"))
        showGrid(drive, parts, action);
    else if (what == QStringLiteral("runs"))
        arriveRuns(drive, parts, action);
    else
        drive.reply(QStringLiteral("busy: while ending, grid or runs"));
}

} // namespace orvane
