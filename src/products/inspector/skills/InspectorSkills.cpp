/*
 * Reads the skill inventory in two passes and runs deletions and updates, each followed by a fresh
 * read. Answers arrive later, so a callback carries the counters it began with: the epoch, raised
 * by reset, and for loads also the generation, raised by reload. An answer from an older epoch is
 * dropped whole, while one from an older generation in the same epoch still gives back its place
 * among the loads in flight.
 */
#include "products/inspector/skills/InspectorSkills.h"

#include "products/inspector/ProductInspector.h"
#include "products/inspector/skills/InspectorSkillNeighbours.h"
#include "products/inspector/skills/SkillTexts.h"

namespace orvane {

InspectorSkills::InspectorSkills(ProductInspector& inspector, InspectorSkillNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_inspector(inspector)
    , m_neighbours(neighbours)
{
}

SkillInventory InspectorSkills::productSkills() const
{
    const auto product = m_inspector.routedProduct();
    return m_inventory.projectSkills(product ? m_neighbours.projectFoldersOf(product->id) : QStringList());
}

std::optional<QString> InspectorSkills::countText() const
{
    if (loading() || !m_inventory.loaded)
        return std::nullopt;
    const SkillInventory here = productSkills();
    return skilltexts::countText(qsizetype(here.skills.size()), qsizetype(here.unusedSkills().size()));
}

bool InspectorSkills::hasUnused() const
{
    return !productSkills().unusedSkills().empty();
}

void InspectorSkills::toggle()
{
    m_expanded = !m_expanded;
    emit changed(Aspect::Expanded);
    // Opening again reads nothing while an inventory is held; if no scan brought one, the next
    // opening asks again.
    if (m_expanded && !m_inventory.loaded && !loading())
        reload();
}

// A second reload during the first raises the count of loads from 1 to 2. The first then ends at
// its next answer without writing, and loading stays true until the second has ended as well.
void InspectorSkills::reload()
{
    const quint64 generation = ++m_loadGeneration;
    const quint64 epoch = m_epoch;
    ++m_loadsInFlight;
    emit changed(Aspect::Loading);
    m_neighbours.loadSkillInventory(EngineSkills::Scan::Fast, this, [this, generation, epoch](const SkillInventory& quick) {
        // The reset already set the count of loads to zero, so ending this one too would take it
        // to -1 or end a load begun since.
        if (epoch != m_epoch)
            return;
        if (generation != m_loadGeneration) {
            // A newer load took over: counting for this one would be thrown away.
            endLoad();
            return;
        }
        setInventory(quick);
        m_neighbours.loadSkillInventory(EngineSkills::Scan::Full, this, [this, generation, epoch](const SkillInventory& full) {
            if (epoch != m_epoch)
                return;
            // A counting that failed keeps the quick listing.
            if (generation == m_loadGeneration && full.loaded)
                setInventory(full);
            endLoad();
        });
    });
}

void InspectorSkills::endLoad()
{
    --m_loadsInFlight;
    emit changed(Aspect::Loading);
}

void InspectorSkills::setInventory(const SkillInventory& inventory)
{
    if (inventory == m_inventory)
        return;
    m_inventory = inventory;
    emit changed(Aspect::Inventory);
}

void InspectorSkills::askRemoval(const InstalledSkill& skill)
{
    m_pendingRemoval = skill;
    emit changed(Aspect::PendingRemoval);
}

void InspectorSkills::keep()
{
    if (!m_pendingRemoval)
        return;
    m_pendingRemoval.reset();
    emit changed(Aspect::PendingRemoval);
}

void InspectorSkills::confirmRemoval()
{
    if (!m_pendingRemoval)
        return;
    // Copied before the reset, which destroys the skill the question held.
    const InstalledSkill skill = *m_pendingRemoval;
    m_pendingRemoval.reset();
    emit changed(Aspect::PendingRemoval);
    run(Action::Delete, skill);
}

void InspectorSkills::update(const InstalledSkill& skill)
{
    run(Action::Update, skill);
}

void InspectorSkills::run(Action action, const InstalledSkill& skill)
{
    const QString id = skill.id();
    // Its buttons are gone while it is busy; a second action on it would race the first.
    if (m_busy.contains(id))
        return;
    m_busy.insert(id);
    emit changed(Aspect::Busy);
    if (m_failure) {
        m_failure.reset();
        emit changed(Aspect::Failure);
    }
    const auto product = m_inspector.routedProduct();
    const std::optional<QUuid> productID = product ? std::optional<QUuid>(product->id) : std::nullopt;
    const quint64 epoch = m_epoch;
    auto done = [this, id, epoch](const SkillActionResult& result) {
        // After a reset the same skill may be busy with a new action, which this late answer must
        // not mark as ended.
        if (epoch != m_epoch)
            return;
        m_busy.remove(id);
        emit changed(Aspect::Busy);
        if (!result.succeeded) {
            m_failure = result.message;
            emit changed(Aspect::Failure);
        }
        // A failed action reloads as well, and its message stays, since a reload does not touch
        // the failure.
        reload();
    };
    if (action == Action::Delete)
        m_neighbours.deleteSkill(skill, productID, this, std::move(done));
    else
        m_neighbours.updateSkill(skill, productID, this, std::move(done));
}

void InspectorSkills::reset()
{
    ++m_epoch;
    m_expanded = false;
    m_inventory = SkillInventory::empty();
    m_loadsInFlight = 0;
    m_busy.clear();
    m_failure.reset();
    m_pendingRemoval.reset();
    // The signals come after all fields are set, so a listener never sees a half-reset state.
    for (Aspect aspect : {Aspect::Expanded, Aspect::Inventory, Aspect::Loading, Aspect::Busy, Aspect::Failure,
                          Aspect::PendingRemoval})
        emit changed(aspect);
}

} // namespace orvane
