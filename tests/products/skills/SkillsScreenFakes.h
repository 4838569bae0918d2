/*
 * Stands in for what the skills screen asks of the rest of the application, so that a test decides
 * when each answer comes. Listing, delete and update requests are queued with their callbacks,
 * which run when the test calls answer or answerAction, oldest first. Use counts take another
 * path: the counter handed out blocks its calling thread in GatedCounts while the folder is held,
 * unless the test supplies its own counter. The queues have no lock and belong to one thread,
 * whereas the gated counts are guarded by a mutex. The free functions build products, skills and
 * inventories to feed in.
 */
#pragma once

#include "products/skills/SkillsScreenNeighbours.h"
#include "support/TestSupport.h"

#include <QPointer>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

namespace orvane::test {

// A product of one workspace repository (none when `projectID` is null).
inline Product skillsProduct(const QString& name, const QUuid& projectID, std::optional<QDateTime> lastOpened = std::nullopt)
{
    Product p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.lastOpenedAt = lastOpened;
    if (!projectID.isNull()) {
        ProductResource r;
        r.id = QUuid::createUuid();
        r.projectID = projectID;
        p.resources.push_back(r);
    }
    return p;
}

inline InstalledSkill installedSkill(const QString& name, InstalledSkill::Scope scope, qint64 uses = 0,
                                     const QString& projectPath = {})
{
    InstalledSkill s;
    s.name = name;
    s.scope = scope;
    s.uses = uses;
    s.projectPath = projectPath;
    // Nothing is created on disk. A project path of /p gives /p/.claude/skills/name, so skills of
    // the same name in two projects keep different paths.
    s.path = projectPath + QStringLiteral("/.claude/skills/") + name;
    return s;
}

// The uses of each folder, handed out only once the test opens that folder's gate.
class GatedCounts {
public:
    void set(const QString& folder, const SkillUseInProject& use)
    {
        std::lock_guard lock(m_mutex);
        m_uses[folder] = use;
    }
    // Hold a folder before its count is asked for; a call that has already passed the wait is not
    // stopped.
    void hold(const QString& folder)
    {
        std::lock_guard lock(m_mutex);
        m_held.insert(folder);
    }
    void release(const QString& folder)
    {
        {
            std::lock_guard lock(m_mutex);
            m_held.erase(folder);
        }
        // All folders share one condition variable, so every waiter is woken and checks its own
        // folder again. Waking a single one could pick a thread whose folder is still held.
        m_changed.notify_all();
    }
    [[nodiscard]] int asked(const QString& folder) const
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_asked.find(folder);
        return it == m_asked.end() ? 0 : it->second;
    }
    SkillUseInProject count(const QString& folder)
    {
        std::unique_lock lock(m_mutex);
        // Counted before the wait, so a test can see through asked that a count has begun while it
        // is still held.
        ++m_asked[folder];
        // The wait gives up the mutex while it blocks, which lets set, release and asked run
        // meanwhile. The uses are looked up afterwards, so a value set during the hold is the one
        // returned. A folder that is never released blocks its caller for good.
        m_changed.wait(lock, [&] { return !m_held.contains(folder); });
        const auto it = m_uses.find(folder);
        return it == m_uses.end() ? SkillUseInProject{{}, {}, 0, true} : it->second;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<QString, SkillUseInProject> m_uses;
    std::map<QString, int> m_asked;
    std::set<QString> m_held;
};

// Listings and actions answered only when the test says so.
class FakeSkillsNeighbours final : public SkillsScreenNeighbours {
public:
    struct Listing {
        EngineSkills::Scan scan;
        QPointer<QObject> context;
        std::function<void(const SkillInventory&)> done;
    };
    struct Action {
        QString kind;
        InstalledSkill skill;
        std::optional<QUuid> productID;
        QPointer<QObject> context;
        std::function<void(const SkillActionResult&)> done;
    };

    [[nodiscard]] std::vector<Product> products() const override { return productList; }
    [[nodiscard]] std::optional<QString> projectPath(const QUuid& projectID) const override
    {
        const auto it = paths.find(projectID);
        return it == paths.end() ? std::nullopt : std::optional(it->second);
    }
    [[nodiscard]] std::optional<QUuid> routedProduct() const override { return routed; }
    void loadSkillInventory(EngineSkills::Scan scan, QObject* context, std::function<void(const SkillInventory&)> done) override
    {
        listings.push_back({scan, context, std::move(done)});
    }
    void deleteSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                     std::function<void(const SkillActionResult&)> done) override
    {
        // Deletes and updates share one queue, so their order relative to each other is kept and
        // the kind tells them apart.
        actions.push_back({QStringLiteral("delete"), skill, productID, context, std::move(done)});
    }
    void updateSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                     std::function<void(const SkillActionResult&)> done) override
    {
        actions.push_back({QStringLiteral("update"), skill, productID, context, std::move(done)});
    }
    [[nodiscard]] UseCounter useCounter() const override
    {
        if (counter)
            return counter;
        // The function holds its own share of the counts, so a count still running on another
        // thread does not depend on this object staying alive.
        return [counts = counts](const QString& folder) { return counts->count(folder); };
    }

    // A project folder for a new project id.
    QUuid addProject(const QString& path)
    {
        const QUuid id = QUuid::createUuid();
        paths[id] = path;
        return id;
    }
    void answer(EngineSkills::Scan scan, const SkillInventory& inventory)
    {
        ASSERT_FALSE(listings.empty());
        Listing next = std::move(listings.front());
        // Taken off the queue before the callback runs, because the callback may ask for another
        // listing and append to the same queue.
        listings.pop_front();
        ASSERT_EQ(next.scan, scan);
        // The pointer turns null once the context is destroyed; the answer is then dropped, as its
        // callback may refer to that object.
        if (next.context)
            next.done(inventory);
    }
    void answerAction(const SkillActionResult& result)
    {
        ASSERT_FALSE(actions.empty());
        Action next = std::move(actions.front());
        actions.pop_front();
        if (next.context)
            next.done(result);
    }

    std::vector<Product> productList;
    std::map<QUuid, QString> paths;
    std::optional<QUuid> routed;
    std::deque<Listing> listings;
    std::deque<Action> actions;
    std::shared_ptr<GatedCounts> counts = std::make_shared<GatedCounts>();
    // In place of the gated counts when set.
    UseCounter counter;
};

// A loaded inventory of these skills, counted.
inline SkillInventory inventoryOf(std::vector<InstalledSkill> skills, bool counted = true, qint64 scanned = 3)
{
    SkillInventory inv;
    inv.skills = std::move(skills);
    inv.counted = counted;
    inv.loaded = true;
    // An inventory that is not counted reports zero transcripts, whatever number was passed.
    inv.transcriptsScanned = counted ? scanned : 0;
    return inv;
}

} // namespace orvane::test
