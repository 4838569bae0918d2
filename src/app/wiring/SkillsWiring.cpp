/*
 * Connects the skills screen to the application model. The function given to the surface factory
 * builds a screen over a neighbours object that reads products, project paths and the route afresh
 * at each call, and hands loading, deleting and updating to the skill actions. Changes in the
 * product and project stores are passed to the screen's state, so it hears of them without asking.
 */
#include "app/wiring/SkillsWiring.h"

#include "agents/catalogue/SkillUseCounter.h"
#include "app/root/SurfaceFactory.h"
#include "core/AppModel.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/skills/SkillActions.h"
#include "products/skills/SkillsScreenNeighbours.h"
#include "products/skills/SkillsScreenState.h"
#include "products/views/skills/SkillsScreen.h"

#include <QPointer>

namespace orvane::app {

namespace {

// The model is held weakly: once it is gone, the reads of products, paths and the route answer
// with an empty list or nullopt.
class ModelSkillsScreenNeighbours final : public SkillsScreenNeighbours {
public:
    explicit ModelSkillsScreenNeighbours(AppModel& model)
        : m_model(&model)
        , m_actions(model)
    {
    }
    [[nodiscard]] std::vector<Product> products() const override
    {
        return m_model ? m_model->products().products() : std::vector<Product>{};
    }
    [[nodiscard]] std::optional<QString> projectPath(const QUuid& projectID) const override
    {
        if (!m_model)
            return std::nullopt;
        const std::optional<Project> project = m_model->projects().project(projectID);
        // A project with an empty path is told as having none, just like an unknown project, so a
        // caller that gets a value gets a non-empty path.
        if (!project || project->path.isEmpty())
            return std::nullopt;
        return project->path;
    }
    [[nodiscard]] std::optional<QUuid> routedProduct() const override
    {
        // The route's id is taken for a product's only on a product route; on another kind of
        // route there is no routed product.
        if (!m_model || m_model->route().kind != Route::Kind::Product)
            return std::nullopt;
        return m_model->route().id;
    }
    void loadSkillInventory(EngineSkills::Scan scan, QObject* context, std::function<void(const SkillInventory&)> done) override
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
    [[nodiscard]] UseCounter useCounter() const override
    {
        // The function captures nothing, so it does not depend on the lifetime of this object.
        return [](const QString& folder) { return SkillUseCounter::count(folder); };
    }

private:
    QPointer<AppModel> m_model;
    SkillActions m_actions;
};

} // namespace

void registerSkillsScreen(SurfaceFactory& factory)
{
    factory.setScreen(DetailScreen::Skills, [](AppModel& model, const DetailChoice&, QWidget* parent) -> QWidget* {
        // The screen takes ownership of its neighbours, so each screen made here has its own.
        auto* screen = new SkillsScreen(std::make_unique<ModelSkillsScreenNeighbours>(model), parent);
        SkillsScreenState* state = &screen->state();
        QObject::connect(&model.products(), &ProductsStore::productsChanged, state, &SkillsScreenState::productsChanged);
        // A project change goes to the same slot as a product change, since projectPath answers
        // from the project store.
        QObject::connect(&model.projects(), &ProjectsStore::projectsChanged, state, &SkillsScreenState::productsChanged);
        return screen;
    });
}

} // namespace orvane::app
