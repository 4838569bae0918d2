#pragma once

#include "inspector/InspectorTestSupport.h"

#include "products/inspector/skills/InspectorSkillNeighbours.h"

#include <QPointer>

#include <deque>

namespace orvane::test {

// Listings and actions that answer only when the test says so; answers for a context that is
// gone are dropped, as the engine client's are. The product's folders are the model's.
class ScriptedSkillNeighbours final : public InspectorSkillNeighbours {
public:
    struct Listing {
        EngineSkills::Scan scan;
        QPointer<QObject> context;
        std::function<void(const SkillInventory&)> done;
    };
    struct Action {
        QString kind; // "delete" or "update"
        InstalledSkill skill;
        std::optional<QUuid> productID;
        QPointer<QObject> context;
        std::function<void(const SkillActionResult&)> done;
    };

    explicit ScriptedSkillNeighbours(AppModel& model)
        : actions(model)
    {
    }
    void loadSkillInventory(EngineSkills::Scan scan, QObject* context, std::function<void(const SkillInventory&)> done) override
    {
        listings.push_back({scan, context, std::move(done)});
    }
    void deleteSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                     std::function<void(const SkillActionResult&)> done) override
    {
        asked.push_back({QStringLiteral("delete"), skill, productID, context, std::move(done)});
    }
    void updateSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                     std::function<void(const SkillActionResult&)> done) override
    {
        asked.push_back({QStringLiteral("update"), skill, productID, context, std::move(done)});
    }
    [[nodiscard]] QStringList projectFoldersOf(const QUuid& productID) const override
    {
        return actions.projectFoldersOf(productID);
    }

    // Answers the oldest listing still waiting (or the one at `position`), which must be of
    // that kind.
    void answerListing(EngineSkills::Scan scan, const SkillInventory& inventory, size_t position = 0)
    {
        ASSERT_LT(position, listings.size());
        Listing next = std::move(listings[position]);
        listings.erase(listings.begin() + std::ptrdiff_t(position));
        ASSERT_EQ(next.scan, scan);
        if (next.context)
            next.done(inventory);
    }
    // Answers the action on the skill of that name; false when none waits.
    bool answerAction(const QString& name, const SkillActionResult& result)
    {
        for (auto it = asked.begin(); it != asked.end(); ++it) {
            if (it->skill.name != name)
                continue;
            Action a = std::move(*it);
            asked.erase(it);
            if (a.context)
                a.done(result);
            return true;
        }
        return false;
    }

    SkillActions actions;
    std::deque<Listing> listings;
    std::deque<Action> asked;
};

inline InstalledSkill projectSkill(const QString& name, const QString& folder, qint64 uses = 0, std::optional<QString> source = {})
{
    InstalledSkill s;
    s.name = name;
    s.scope = InstalledSkill::Scope::Project;
    s.path = folder + QStringLiteral("/.claude/skills/") + name;
    s.projectPath = folder;
    s.uses = uses;
    s.source = std::move(source);
    s.description = QStringLiteral("Does ") + name;
    return s;
}

inline SkillInventory inventoryOf(std::vector<InstalledSkill> skills, bool counted, qint64 transcripts = 12)
{
    SkillInventory inventory;
    inventory.skills = std::move(skills);
    inventory.counted = counted;
    inventory.loaded = true;
    inventory.transcriptsScanned = counted ? transcripts : 0;
    return inventory;
}

} // namespace orvane::test
