/*
 * Brings back stalled engine instances in passes driven by snapshot refreshes. A pass picks the
 * stalled instances, records an attempt for each one that is due in the model's revivals, and only
 * then sends the commands. When a command ends, its result is written to the same table and a
 * refresh is asked for, which leads to the next pass.
 */
#include "products/EngineRevivals.h"

#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "model/product/AppEvent.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/EventLog.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <vector>

namespace orvane {

QString EngineRevivalNeighbours::forLog(const QString& output) const
{
    return QStringLiteral("<%1 characters of engine output withheld>").arg(output.size());
}

EngineRevivals::EngineRevivals(ChatModel& model, EngineRevivalNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_neighbours(neighbours)
{
}

bool EngineRevivals::isStalled(const SupervisorInstance& instance, const QDateTime& now)
{
    if (instance.watchdogAlive || !instance.owesWork || instance.doneResult || instance.directorStopped)
        return false;
    // The grace gives a fresh instance time to bring its watchdog up: started 45 s ago it is left
    // alone, at 60 s it counts as stalled.
    return !instance.startedAt || instance.startedAt->secsTo(now) >= kStartGrace.count();
}

void EngineRevivals::reviveStalledInstances(const SupervisorSnapshot& snapshot, const QDateTime& now)
{
    // These pointers lead into the snapshot and are used only within this pass.
    std::vector<const SupervisorInstance*> stalled;
    QSet<QString> stalledSlugs;
    for (const SupervisorInstance& instance : snapshot.instances) {
        if (isStalled(instance, now)) {
            stalled.push_back(&instance);
            stalledSlugs.insert(instance.slug);
        }
    }

    QHash<QString, Attempt> revivals = m_model.revivals();
    // Settled entries go; one in flight stays whatever the snapshot says.
    for (auto it = revivals.begin(); it != revivals.end();) {
        // Dropping the entry forgets its tries and any refusal, so an instance that recovers and
        // stalls again later gets three new attempts.
        if (!stalledSlugs.contains(it.key()) && !it->inFlight)
            it = revivals.erase(it);
        else
            ++it;
    }

    struct Start {
        QString slug;
        QString projectPath;
    };
    // Slug and path are copied because the answers arrive after the snapshot may be gone.
    std::vector<Start> starts;
    for (const SupervisorInstance* instance : stalled) {
        Attempt attempt = revivals.value(instance->slug);
        if (attempt.inFlight || attempt.refused || attempt.tries >= kMaxTries)
            continue;
        // Spaced from the start of the previous attempt, not its end.
        if (attempt.last && attempt.last->secsTo(now) < kSpacing.count())
            continue;
        attempt.inFlight = true;
        attempt.tries += 1;
        attempt.last = now;
        revivals.insert(instance->slug, attempt);
        qCInfo(lcLifecycle).noquote() << QStringLiteral("reviving %1: its watchdog is gone and it still owes work (try %2)")
                                             .arg(instance->slug)
                                             .arg(attempt.tries);
        starts.push_back({instance->slug, instance->projectPath});
    }
    // Stored before any command starts, so an early answer or another pass already finds these
    // attempts in flight.
    m_model.setRevivals(std::move(revivals));

    for (const Start& start : starts) {
        m_neighbours.reviveWorker(start.projectPath, this, [this, start](const CommandResult& result) {
            attemptEnded(start.slug, start.projectPath, result);
        });
    }
}

void EngineRevivals::attemptEnded(const QString& slug, const QString& projectPath, const CommandResult& result)
{
    // Read afresh, since other attempts may have changed the table while this command ran.
    QHash<QString, Attempt> revivals = m_model.revivals();
    const auto entry = revivals.find(slug);
    // The entry may be missing, in which case the result is still logged but nothing is recorded.
    if (entry != revivals.end())
        entry->inFlight = false;

    // A refusal bars further attempts for this stall, while any other failure leaves the remaining
    // tries open.
    if (result.exitCode == kRefused) {
        if (entry != revivals.end())
            entry->refused = true;
        qCInfo(lcLifecycle).noquote() << QStringLiteral("revival of %1 refused: %2")
                                             .arg(slug, m_neighbours.forLog(result.stdout.left(200)));
    } else if (result.exitCode != 0) {
        qCWarning(lcLifecycle).noquote() << QStringLiteral("revival of %1 failed (%2): %3")
                                                .arg(slug)
                                                .arg(result.exitCode)
                                                .arg(m_neighbours.forLog(result.stdout.left(300)));
    }
    m_model.setRevivals(std::move(revivals));

    // Success does not reset the tries; the entry goes once a pass finds the instance no longer
    // stalled.
    if (result.exitCode == 0) {
        // Cleaning the path drops a trailing slash, which would leave the name empty:
        // "/work/site/" gives "site".
        const QString folder = QFileInfo(QDir::cleanPath(projectPath)).fileName();
        AppEvent event;
        event.id = QUuid::createUuid();
        event.at = m_model.now();
        event.kind = AppEvent::Kind::TaskDispatched;
        event.origin = AppEvent::Origin::Director;
        event.severity = AppEvent::Severity::Info;
        event.title = uiText("Corvathane for «%@» stopped unexpectedly and was brought back", {folder});
        event.projectName = folder;
        m_model.events().append(event);
    }
    // The refresh runs the pass again, now with this attempt no longer in flight.
    m_neighbours.refresh({});
}

// While the third attempt is in flight the answer is still false, because it may yet succeed. An
// unknown slug gives false too.
bool EngineRevivals::revivalGaveUp(const QString& slug) const
{
    const auto attempt = m_model.revivals().constFind(slug);
    if (attempt == m_model.revivals().constEnd() || attempt->inFlight)
        return false;
    return attempt->refused || attempt->tries >= kMaxTries;
}

} // namespace orvane
