#pragma once

#include "engine/client/EngineSkills.h"
#include "engine/files/SkillInventory.h"
#include "model/product/Product.h"
#include "model/snapshot/SkillUseInProject.h"
#include "products/skills/SkillActions.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace orvane {

// What the skills screen asks of the model: the products and their main folders, the product
// the window shows, the machine's inventory, the two actions on a skill and the use count of
// one folder's sessions. Answers land on `context`'s thread, never once `context` is gone.
// Main thread only.
class SkillsScreenNeighbours {
public:
    virtual ~SkillsScreenNeighbours() = default;
    // In stored order.
    [[nodiscard]] virtual std::vector<Product> products() const = 0;
    // The folder of a registered project; none for an unknown one.
    [[nodiscard]] virtual std::optional<QString> projectPath(const QUuid& projectID) const = 0;
    // The product of the window's route, when the route is a product's.
    [[nodiscard]] virtual std::optional<QUuid> routedProduct() const = 0;
    virtual void loadSkillInventory(EngineSkills::Scan scan, QObject* context,
                                    std::function<void(const SkillInventory&)> done) = 0;
    virtual void deleteSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                             std::function<void(const SkillActionResult&)> done) = 0;
    virtual void updateSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                             std::function<void(const SkillActionResult&)> done) = 0;
    // What counts the Skill calls in a folder's own transcripts: it blocks, keeps nothing of
    // the neighbours and may run on any thread after they are gone.
    using UseCounter = std::function<SkillUseInProject(const QString& folder)>;
    [[nodiscard]] virtual UseCounter useCounter() const = 0;
};

} // namespace orvane
