#include "dispatch/presentation/AcceptancesInFlight.h"

#include <QPointer>

namespace orvane {

bool AcceptancesInFlight::run(const QUuid& taskID, const std::function<void(Finished)>& start)
{
    if (m_running.contains(taskID))
        return false;
    m_running.insert(taskID);
    const quint64 turn = ++m_nextTurn;
    m_turns.insert(taskID, turn);
    emit changed(taskID);
    QPointer<AcceptancesInFlight> self(this);
    start([self, taskID, turn] {
        if (!self || self->m_turns.value(taskID) != turn || !self->m_running.remove(taskID))
            return;
        self->m_turns.remove(taskID);
        emit self->changed(taskID);
    });
    return true;
}

} // namespace orvane
