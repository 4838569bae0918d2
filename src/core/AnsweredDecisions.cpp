#include "core/AnsweredDecisions.h"

#include "core/AppModel.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/DecisionKey.h"

namespace orvane {

AnsweredDecisions::AnsweredDecisions(AppModel& model)
    : m_model(model)
{
}

void AnsweredDecisions::markAnswered(const QString& decisionID)
{
    const QDateTime now = m_model.now();
    m_model.editAnsweredCodexRequests([&](QHash<QString, QDateTime>& marks) { marks.insert(decisionID, now); });
}

void AnsweredDecisions::unmark(const QString& decisionID)
{
    m_model.editAnsweredCodexRequests([&](QHash<QString, QDateTime>& marks) { marks.remove(decisionID); });
}

SupervisorSnapshot AnsweredDecisions::hideAnswered(SupervisorSnapshot snapshot)
{
    if (m_model.answeredCodexRequests().isEmpty())
        return snapshot;
    const QDateTime now = m_model.now();
    QHash<QString, QDateTime> kept;
    for (auto it = m_model.answeredCodexRequests().cbegin(); it != m_model.answeredCodexRequests().cend(); ++it) {
        if (it.value().secsTo(now) < kHideFor.count())
            kept.insert(it.key(), it.value());
    }
    m_model.setAnsweredCodexRequests(kept);
    for (SupervisorInstance& instance : snapshot.instances) {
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
    m_model.client().perform(
        &m_model, [engineStateDir] { return DecisionKey::shared().publish(engineStateDir); }, [](bool) {});
}

} // namespace orvane
