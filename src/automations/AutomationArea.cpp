#include "automations/AutomationArea.h"

#include "automations/watches/WatchTick.h"

#include <QPointer>
#include <QTimer>

namespace orvane {

AutomationArea::AutomationArea(AutomationStore& store, Neighbours neighbours, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    neighbours.begin.prepare = [this](const QUuid& id) { startPreparing(id); };
    neighbours.tick.prepare = [this](const QUuid& id) { startPreparing(id); };
    m_begin = std::make_unique<RunBeginning>(store, std::move(neighbours.begin));
    if (neighbours.watches)
        m_watches = neighbours.watches(*m_begin);
    m_tick = std::make_unique<AutomationTick>(store, m_state, std::move(neighbours.steps), *m_begin, m_watches.get(),
                                              std::move(neighbours.tick));
}

AutomationArea::~AutomationArea() = default;

void AutomationArea::startPreparing(const QUuid& runID)
{
    // A task of its own, after the begin that recorded the run has returned.
    QTimer::singleShot(0, this, [this, runID] {
        if (m_prepare)
            m_prepare(runID);
    });
}

} // namespace orvane
