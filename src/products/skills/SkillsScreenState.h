#pragma once

#include "engine/files/SkillInventory.h"
#include "model/product/Product.h"
#include "model/snapshot/SkillUseInProject.h"
#include "products/skills/SkillLibrary.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class SkillsScreenNeighbours;

// The skills screen's state: the machine's inventory, the product in focus with its own use
// counts and the skills that fit its repository, the search, and the delete and update under
// way. A load lists quickly, then reads the counted inventory and the focus's uses together
// and applies the counted one only when both ended. Counting uses and reading the repository
// run off the main thread, and their results are applied only while the focus folder is still
// the one they were computed for. A delete or update that ends while a load runs has the
// inventory read again once that load ends, and that load's answers, asked before the change,
// are dropped. An answer that cannot be read never replaces a readable inventory; a load of
// which neither answer could be read is a failure the screen offers to retry. Nothing
// survives the state. Main thread only.
class SkillsScreenState final : public QObject {
    Q_OBJECT
public:
    enum class Aspect { Inventory, Loading, LoadFailed, Focus, Use, Fits, Query, Busy, Failure, PendingRemoval, Products };
    enum class Force { No, Yes };

    // `neighbours` outlives the state.
    explicit SkillsScreenState(SkillsScreenNeighbours& neighbours, QObject* parent = nullptr);

    [[nodiscard]] const SkillInventory& inventory() const { return m_inventory; }
    [[nodiscard]] bool loading() const { return m_loading; }
    // The last load ended with neither answer readable.
    [[nodiscard]] bool loadFailed() const { return m_loadFailed; }
    [[nodiscard]] const QString& query() const { return m_query; }
    [[nodiscard]] const std::optional<QString>& busySkill() const { return m_busySkill; }
    [[nodiscard]] const std::optional<QString>& failure() const { return m_failure; }
    [[nodiscard]] const std::optional<InstalledSkill>& pendingRemoval() const { return m_pendingRemoval; }
    [[nodiscard]] const std::optional<QUuid>& focusID() const { return m_focusID; }
    [[nodiscard]] const std::vector<SkillFit>& fits() const { return m_fits; }
    [[nodiscard]] const SkillUseInProject& useHere() const { return m_useHere; }

    // By name, ignoring case, in the user's locale; equal names keep their stored order.
    [[nodiscard]] std::vector<Product> products() const;
    [[nodiscard]] std::optional<Product> focusedProduct() const;
    // The focused product's main project's folder.
    [[nodiscard]] std::optional<QString> focusFolder() const;
    // The inventory narrowed to the focus folder, with the focus's own uses filled in.
    [[nodiscard]] SkillInventory effectiveInventory() const;

    // The screen came into view: the first load, and the focus's uses.
    void show();
    // Returns at once while a load runs, or when not forced and an inventory was read.
    void load(Force force);
    // The focus's use counts and suggestions, read again for its folder.
    void refreshFocusUse();
    // None is every project. A new focus reads its uses and suggestions again.
    void setFocus(const std::optional<QUuid>& productID);
    void setQuery(const QString& query);
    void clearFailure();

    void askRemoval(const InstalledSkill& skill);
    // "Keep", or the question dismissed.
    void keep();
    // "Delete": the question closes at once, then the skill is deleted.
    void confirmRemoval();
    void removeSkill(const InstalledSkill& skill);
    void updateSkill(const InstalledSkill& skill);
    // The products changed: the picker and the focus's folder may have.
    void productsChanged();

signals:
    void changed(SkillsScreenState::Aspect aspect);

private:
    enum class Action { Delete, Update };
    void run(Action action, const InstalledSkill& skill);
    void reloadAfterChange();
    void defaultFocus();
    void refreshFocusUse(std::function<void()> done);
    [[nodiscard]] std::optional<QUuid> actionProduct() const;

    SkillsScreenNeighbours& m_neighbours;
    SkillInventory m_inventory;
    bool m_loading = false;
    bool m_loadFailed = false;
    // Deletes and updates ended so far: a load's answers count only while none ended since it began.
    quint64 m_changes = 0;
    bool m_reloadPending = false;
    QString m_query;
    std::optional<QString> m_busySkill;
    std::optional<QString> m_failure;
    std::optional<InstalledSkill> m_pendingRemoval;
    std::optional<QUuid> m_focusID;
    std::vector<SkillFit> m_fits;
    SkillUseInProject m_useHere;
};

} // namespace orvane
