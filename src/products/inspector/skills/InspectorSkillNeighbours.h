#pragma once

#include "engine/client/EngineSkills.h"
#include "engine/files/SkillInventory.h"
#include "products/skills/SkillActions.h"

#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

// What the inspector's skills section asks of the model: the inventory, the product's
// folders, and the two actions on a skill. Answers land on `context`'s thread, never once
// `context` is gone. Main thread only.
class InspectorSkillNeighbours {
public:
    virtual ~InspectorSkillNeighbours() = default;
    virtual void loadSkillInventory(EngineSkills::Scan scan, QObject* context,
                                    std::function<void(const SkillInventory&)> done) = 0;
    virtual void deleteSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                             std::function<void(const SkillActionResult&)> done) = 0;
    virtual void updateSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                             std::function<void(const SkillActionResult&)> done) = 0;
    [[nodiscard]] virtual QStringList projectFoldersOf(const QUuid& productID) const = 0;
};

// The model's own answers, through the skill actions.
class ModelInspectorSkillNeighbours final : public InspectorSkillNeighbours {
public:
    explicit ModelInspectorSkillNeighbours(ChatModel& model)
        : m_actions(model)
    {
    }
    void loadSkillInventory(EngineSkills::Scan scan, QObject* context,
                            std::function<void(const SkillInventory&)> done) override
    {
        m_actions.loadInventory(scan, context, std::move(done));
    }
    void deleteSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                     std::function<void(const SkillActionResult&)> done) override
    {
        m_actions.deleteSkill(skill, productID, context, std::move(done));
    }
    void updateSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                     std::function<void(const SkillActionResult&)> done) override
    {
        m_actions.updateSkill(skill, productID, context, std::move(done));
    }
    [[nodiscard]] QStringList projectFoldersOf(const QUuid& productID) const override
    {
        return m_actions.projectFoldersOf(productID);
    }

private:
    SkillActions m_actions;
};

} // namespace orvane
