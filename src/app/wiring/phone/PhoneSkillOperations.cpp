#include "app/wiring/phone/PhoneSkillOperations.h"

#include "core/AppModel.h"
#include "engine/client/SupervisorClient.h"
#include "engine/client/ToolServers.h"
#include "phone/LinkContext.h"
#include "phone/LinkSkillNeighbours.h"
#include "phone/SkillsDTO.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/endpoint/LinkArguments.h"
#include "products/skills/SkillActions.h"

#include <QPointer>

namespace orvane::app::phone {
namespace {

// The desktop's skill actions and the engine's tool-server listing, for the phone. A child of
// the model, so the actions handed to phones go stale with it.
class PhoneSkillNeighbours final : public QObject, public LinkSkillNeighbours {
public:
    explicit PhoneSkillNeighbours(AppModel& model)
        : QObject(&model)
        , m_model(model)
        , m_actions(model)
    {
    }

    void loadSkillInventory(bool fast, QObject* context, std::function<void(const SkillInventory&)> done) override
    {
        m_actions.loadInventory(fast ? EngineSkills::Scan::Fast : EngineSkills::Scan::Full, context, std::move(done));
    }
    void mcpInventory(bool fast, QObject* context, std::function<void(const MCPInventory&)> done) override
    {
        m_model.client().toolServers().mcpInventory(fast ? ToolServers::Listing::Fast : ToolServers::Listing::Full,
                                                    context, std::move(done));
    }
    [[nodiscard]] QStringList projectFolders(const QUuid& productID) const override
    {
        return m_actions.projectFoldersOf(productID);
    }
    void updateSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                     std::function<void(const Outcome&)> done) override
    {
        m_actions.updateSkill(skill, productID, context, [done = std::move(done)](const SkillActionResult& result) {
            done({result.succeeded, result.message});
        });
    }
    void deleteSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                     std::function<void(const Outcome&)> done) override
    {
        m_actions.deleteSkill(skill, productID, context, [done = std::move(done)](const SkillActionResult& result) {
            done({result.succeeded, result.message});
        });
    }
    [[nodiscard]] QObject* lifetime() override { return this; }

private:
    AppModel& m_model;
    SkillActions m_actions;
};

} // namespace

void registerSkillOperations(AppModel& model, MobileLink& link)
{
    const QPointer<PhoneSkillNeighbours> neighbours(new PhoneSkillNeighbours(model));
    const auto listing = [neighbours](const std::optional<LinkJSON>& args, LinkSession& session,
                                      MobileLink::Answer answer) {
        // The model is gone only while the application closes.
        if (!neighbours) {
            answer(std::unexpected(LinkError{QStringLiteral("failed"), QStringLiteral("Orvane is starting.")}));
            return;
        }
        // An id that is no UUID lists every skill, and anything but a boolean asks for a fast listing.
        const LinkArguments arguments(args);
        LinkContext::skills(arguments.uuid("productID"), arguments.boolean("full").value_or(false), session, &session,
                            *neighbours, [answer = std::move(answer)](SkillsDTO listed) {
                                answer(QJsonValue(listed.toJson()));
                            });
    };
    link.setOperation(QStringLiteral("skills.get"), listing);
}

} // namespace orvane::app::phone
