/*
 * Remembers when each decision was answered and strips those decisions from incoming snapshots
 * until the mark is 180 seconds old. Marks expire only when hideAnswered runs, and marksChanged
 * reports each one set, removed or expired.
 */
#include "core/AnsweredDecisions.h"

#include "core/AppModel.h"
#include "engine/client/ClientCore.h"
#include "engine/files/DecisionKey.h"

#include <QStringList>

namespace orvane {

AnsweredDecisions::AnsweredDecisions(AppModel& model, const ClientCore& client)
    : m_model(model)
    , m_client(client)
{
}

void AnsweredDecisions::markAnswered(const QString& decisionID)
{
    const QDateTime now = m_model.now();
    m_marks.insert(decisionID, now);
    emit marksChanged(decisionID);
}

void AnsweredDecisions::unmark(const QString& decisionID)
{
    m_marks.remove(decisionID);
    emit marksChanged(decisionID);
}

SupervisorSnapshot AnsweredDecisions::hideAnswered(SupervisorSnapshot snapshot)
{
    if (m_marks.isEmpty())
        return snapshot;
    const QDateTime now = m_model.now();
    QHash<QString, QDateTime> kept;
    QStringList dropped;
    for (auto it = m_marks.cbegin(); it != m_marks.cend(); ++it) {
        // A mark 179 seconds old still hides its decision; at 180 it is dropped.
        if (it.value().secsTo(now) < kHideFor.count())
            kept.insert(it.key(), it.value());
        else
            dropped.append(it.key());
    }
    // Stored before the signals go out, so a slot reading marks() no longer finds the expired
    // ones.
    m_marks = kept;
    for (const QString& id : std::as_const(dropped))
        emit marksChanged(id);
    for (SupervisorInstance& instance : snapshot.instances) {
        // Checks the local copy, which stays the same even if a slot called above changes m_marks.
        if (instance.codexDecision && kept.contains(instance.codexDecision->id)) {
            instance.codexDecision.reset();
            instance.pendingQuestion.reset();
        }
    }
    return snapshot;
}

void AnsweredDecisions::publishKey(const QString& engineStateDir) const
{
    // On the engine client's executor, after any settings files queued before it.
    m_client.perform(
        &m_model, [engineStateDir] { return DecisionKey::shared().publish(engineStateDir); }, [](bool) {});
}

} // namespace orvane
