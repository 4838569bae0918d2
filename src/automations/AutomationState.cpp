/*
 * Keeps one set of ids per kind of mark, and beside it a token for each entry that tells which
 * operation made it. BusyMark enters through the token and leaves with it. Signals go out only
 * after a real change.
 */
#include "automations/AutomationState.h"

namespace orvane {

const QSet<QUuid>& AutomationState::set(Mark mark) const
{
    switch (mark) {
    case Mark::Preparing: return m_preparing;
    case Mark::CopyOperation: return m_copyOperations;
    case Mark::MergingHanded: return m_mergingHanded;
    case Mark::ChatCopyMaking: return m_chatCopyMaking;
    case Mark::HeldForReadiness: return m_heldForReadiness;
    }
    // Reached only by a value outside the enum.
    return m_preparing;
}

QSet<QUuid>& AutomationState::set(Mark mark)
{
    return const_cast<QSet<QUuid>&>(std::as_const(*this).set(mark));
}

bool AutomationState::enterBusyMark(Mark mark, const QUuid& id)
{
    return enterBusyMarkToken(mark, id) != 0;
}

// Zero means already marked; real tokens start at 1.
quint64 AutomationState::enterBusyMarkToken(Mark mark, const QUuid& id)
{
    QSet<QUuid>& marks = set(mark);
    if (marks.contains(id))
        return 0;
    marks.insert(id);
    const quint64 token = m_nextToken++;
    m_tokens.insert({int(mark), id}, token);
    emit busyMarksChanged(mark);
    return token;
}

// Clears the mark whoever entered it.
void AutomationState::removeBusyMark(Mark mark, const QUuid& id)
{
    m_tokens.remove({int(mark), id});
    if (set(mark).remove(id))
        emit busyMarksChanged(mark);
}

void AutomationState::removeBusyMark(Mark mark, const QUuid& id, quint64 token)
{
    // If a handle holds token 1 and the mark was since removed and entered again as 2, the
    // handle's leave does nothing.
    if (m_tokens.value({int(mark), id}) == token)
        removeBusyMark(mark, id);
}

bool AutomationState::startSweeping()
{
    if (m_sweeping)
        return false;
    m_sweeping = true;
    emit sweepingCopiesChanged();
    return true;
}

void AutomationState::endSweeping()
{
    if (!m_sweeping)
        return;
    m_sweeping = false;
    emit sweepingCopiesChanged();
}

void AutomationState::setLastCopySweep(const QDateTime& at)
{
    if (m_lastSweep == at)
        return;
    m_lastSweep = at;
    emit lastCopySweepChanged();
}

BusyMark::BusyMark(AutomationState& state, AutomationState::Mark mark, const QUuid& id)
    : m_state(&state)
    , m_mark(mark)
    , m_id(id)
    , m_token(state.enterBusyMarkToken(mark, id))
{
}

BusyMark::~BusyMark()
{
    release();
}

void BusyMark::release()
{
    // The state may be destroyed before the handle, which empties the QPointer.
    if (m_token != 0 && m_state)
        m_state->removeBusyMark(m_mark, m_id, m_token);
    m_token = 0;
}

} // namespace orvane
