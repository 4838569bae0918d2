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
    const auto now = neighbours.begin.now;
    m_begin = std::make_unique<RunBeginning>(store, std::move(neighbours.begin));
    m_decisions = std::make_unique<RunDecisions>(
        store, m_state, *m_begin, neighbours.steps,
        RunDecisions::Neighbours{
            .now = now,
            .prepare = [this](const QUuid& id) { startPreparing(id); },
            .sweep = [this] { m_tick->copySweepPass([] {}); },
        });
    if (!neighbours.tick.releaseRunCopy)
        neighbours.tick.releaseRunCopy = [this](const WorkCopy& copy, const CopyRelease& release,
                                                std::function<void()> done) {
            m_decisions->releaseRunCopy(copy, release, [done = std::move(done)](std::optional<QString>) { done(); });
        };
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
