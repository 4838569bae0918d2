/*
 * Loads a card's values in two asynchronous steps, the manifest with the evidence and then the
 * review package, and emits changed() when a step alters them. Each run takes a new generation
 * number, and a callback whose number is no longer current returns without touching anything.
 */
#include "dispatch/cards/TaskCardLoad.h"

#include "dispatch/cards/CardNeighbours.h"

namespace orvane {

TaskCardLoad::TaskCardLoad(CardLoadNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_neighbours(neighbours)
{
}

void TaskCardLoad::start(const BacklogTask& task)
{
    run(task);
}

void TaskCardLoad::follow(const BacklogTask& task)
{
    // The key survives stop(), so after a stop the same id and state load again only through
    // start().
    if (m_key && *m_key == Key{task.id, task.state})
        return;
    run(task);
}

void TaskCardLoad::stop()
{
    ++m_generation;
    m_loading = false;
}

void TaskCardLoad::run(const BacklogTask& task)
{
    const quint64 generation = ++m_generation;
    m_key = Key{task.id, task.state};
    m_loading = true;
    m_neighbours.loadTaskReportManifest(task, this, [this, generation, task](std::optional<ReportManifest> manifest) {
        if (!current(generation))
            return;
        // Starts from the present values, so the earlier disposition and reason stay shown until
        // the package arrives.
        TaskCardLoaded next = m_loaded;
        next.manifest = std::move(manifest);
        next.evidence = m_neighbours.verifiedEvidence(task.id);
        if (!TaskCardFacts::readsReview(task)) {
            next.disposition.reset();
            next.whyStopped.reset();
            // Cleared before set(), so a slot on changed() already sees loading() as false.
            m_loading = false;
            set(next);
            return;
        }
        set(next);
        m_neighbours.loadReviewPackage(task, this, [this, generation, task](std::optional<ReviewPackage> package) {
            if (!current(generation))
                return;
            TaskCardLoaded after = m_loaded;
            after.disposition = package ? package->disposition : std::nullopt;
            // The instance as it stands once the package is in.
            after.whyStopped = TaskCardFacts::whyStoppedText(package, m_neighbours.taskInstance(task));
            m_loading = false;
            set(after);
        });
    });
}

void TaskCardLoad::set(const TaskCardLoaded& next)
{
    // Equal values emit nothing, so a load can end without a signal.
    if (next == m_loaded)
        return;
    m_loaded = next;
    emit changed();
}

} // namespace orvane
