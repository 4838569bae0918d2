#pragma once

#include "engine/files/SkillInventory.h"
#include "products/skills/SkillActions.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

class InspectorSkillNeighbours;
class ProductInspector;

// The skills section's state: whether it is open, the machine-wide inventory last read, the
// loads and the actions under way, the last failure and the skill the removal question is
// about. Nothing is read before the section is first opened; a load lists the skills quickly,
// then counts their uses. Only the newest load writes the inventory, so an older one ending
// late never brings back a skill deleted meanwhile; the section is loading while any load
// runs; each skill under an action is busy on its own until that action ends. Main thread.
class InspectorSkills final : public QObject {
    Q_OBJECT
public:
    enum class Aspect { Expanded, Inventory, Loading, Busy, Failure, PendingRemoval };

    // `neighbours` outlives the state.
    InspectorSkills(ProductInspector& inspector, InspectorSkillNeighbours& neighbours, QObject* parent = nullptr);

    [[nodiscard]] bool expanded() const { return m_expanded; }
    [[nodiscard]] const SkillInventory& inventory() const { return m_inventory; }
    [[nodiscard]] bool loading() const { return m_loadsInFlight > 0; }
    [[nodiscard]] int loadsInFlight() const { return m_loadsInFlight; }
    [[nodiscard]] const QSet<QString>& busySkills() const { return m_busy; }
    [[nodiscard]] const std::optional<QString>& failure() const { return m_failure; }
    [[nodiscard]] const std::optional<InstalledSkill>& pendingRemoval() const { return m_pendingRemoval; }

    // The project skills of the routed product's folders; none without a routed product.
    [[nodiscard]] SkillInventory productSkills() const;
    // The header's count, once an inventory was read; none while loading.
    [[nodiscard]] std::optional<QString> countText() const;
    // Some of the product's skills were never used (known only once counted).
    [[nodiscard]] bool hasUnused() const;

    // Opens or closes the section; the first opening loads.
    void toggle();
    // The quick listing, then the counted one.
    void reload();
    // The removal question is about this skill now.
    void askRemoval(const InstalledSkill& skill);
    // The question was answered "Keep" or dismissed.
    void keep();
    // The question was answered "Delete": deletes the skill it was about, then reloads.
    void confirmRemoval();
    // Updates the skill from its source, then reloads.
    void update(const InstalledSkill& skill);
    // Back to the state of a section never opened; what is under way no longer writes.
    void reset();

signals:
    void changed(InspectorSkills::Aspect aspect);

private:
    enum class Action { Delete, Update };
    void run(Action action, const InstalledSkill& skill);
    void setInventory(const SkillInventory& inventory);
    void endLoad();

    ProductInspector& m_inspector;
    InspectorSkillNeighbours& m_neighbours;
    bool m_expanded = false;
    SkillInventory m_inventory;
    int m_loadsInFlight = 0;
    quint64 m_loadGeneration = 0;
    // A reset starts a new epoch: nothing begun before it writes.
    quint64 m_epoch = 0;
    QSet<QString> m_busy;
    std::optional<QString> m_failure;
    std::optional<InstalledSkill> m_pendingRemoval;
};

} // namespace orvane
