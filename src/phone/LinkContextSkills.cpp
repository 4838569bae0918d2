/*
 * Builds the phone's skills listing in two asynchronous steps: the skill inventory is loaded
 * first, the tool servers second, and one finished answer is handed over after both. Turning a
 * skill into a record also enters its update and delete handlers in the phone session, so a listed
 * button can be invoked as soon as the listing is built. The listing and the handlers reach the
 * application through a plain pointer, paired with a QPointer to its lifetime object that has to
 * be tested before the pointer is used.
 */
#include "phone/LinkContext.h"

#include "base/FilePaths.h"
#include "model/common/RawEnum.h"
#include "model/common/UiText.h"
#include "phone/LinkSessionActions.h"
#include "phone/LinkSkillNeighbours.h"
#include "phone/SkillsDTO.h"

#include <QPointer>

#include <memory>

namespace orvane {

namespace {

// The key in base64url without padding: two keys never give one token, and the token holds
// nothing the phone could mistake for a separator.
QString skillToken(const InstalledSkill& skill)
{
    // Encoding also hides separators inside the id itself: "global:x" becomes "Z2xvYmFsOng", with
    // no colon left in it.
    return QString::fromLatin1(
        skill.id().toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Tries the variant's alternatives in turn and falls back to "unknown" for a scope that is none of
// the three. A project at "/work/shop" gives "project:shop", so two projects whose folders share a
// name read the same on the phone.
QString serverScopeWord(const MCPServer::Scope& scope)
{
    if (const auto* project = std::get_if<MCPServer::Project>(&scope))
        // The folder's name only: the rest of the path says nothing the phone needs.
        return QStringLiteral("project:") + FilePaths::lastComponent(project->path);
    if (std::holds_alternative<MCPServer::Account>(scope))
        return QStringLiteral("account");
    if (std::holds_alternative<MCPServer::User>(scope))
        return QStringLiteral("user");
    return QStringLiteral("unknown");
}

ServerDTO serverRecord(const MCPServer& server)
{
    ServerDTO record;
    record.name = server.name;
    record.target = server.target;
    record.health = enumRaw(server.health);
    record.transport = server.transport;
    record.scope = serverScopeWord(server.scope);
    record.description = server.description;
    record.uses = server.uses;
    record.lastUsed = server.lastUsed;
    return record;
}

enum class SkillChange { Update, Delete };

// Builds the button and, as a side effect, enters its handler in the session under the same id.
// The id depends only on the change and the skill's key, so listing a skill again in one session
// replaces the earlier handler and its captured copy of the skill.
ActionDTO skillAction(SkillChange change, const InstalledSkill& skill, const std::optional<QUuid>& productID,
                      LinkSessionActions& session, LinkSkillNeighbours& neighbours)
{
    const bool deleting = change == SkillChange::Delete;
    ActionDTO action;
    // For the key "global:x" the delete button gets the id "skill.remove:Z2xvYmFsOng". The prefix
    // keeps the two actions of one skill apart in the session's table.
    action.id = (deleting ? QStringLiteral("skill.remove:") : QStringLiteral("skill.update:")) + skillToken(skill);
    action.label = deleting ? uiText("Delete") : uiText("Update");
    action.style = deleting ? QStringLiteral("destructive") : QStringLiteral("secondary");
    action.kind = QStringLiteral("invoke");
    if (deleting)
        action.confirm =
            uiText("It is deleted from disk. Installing it again goes through the audit like any new skill.");
    // The skill as it was listed: the desktop's operation decides whether it still applies.
    QPointer<QObject> alive(neighbours.lifetime());
    LinkSkillNeighbours* n = &neighbours;
    // The handler runs long after this call returns, so it holds the skill and the product by
    // value; references to the parameters would dangle by then.
    session.setExtraAction(action.id, [alive, n, change, skill, productID](std::optional<QJsonValue>,
                                                                           LinkSessionActions::Answer answer) {
        // This test has to come before n is touched, since n is a plain pointer that is valid only
        // while the lifetime object exists.
        if (!alive) {
            answer(LinkError{QStringLiteral("stale"), uiText("This was already handled on your computer.")});
            return;
        }
        // Translates the desktop's outcome into the session's answer, where an empty optional
        // means success. The desktop's own message is passed on for the phone to show.
        auto told = [answer = std::move(answer)](const LinkSkillNeighbours::Outcome& outcome) {
            if (outcome.succeeded)
                answer(std::nullopt);
            else
                answer(LinkError{QStringLiteral("failed"), outcome.message});
        };
        if (change == SkillChange::Delete)
            n->deleteSkill(skill, productID, alive, std::move(told));
        else
            n->updateSkill(skill, productID, alive, std::move(told));
    });
    return action;
}

} // namespace

// Calling this changes the session: the actions put in the record are live from here on. A skill
// without a project source gets no update, and a plugin's skill gets no delete, so the list of
// actions may be empty.
SkillDTO LinkContext::skillRecord(const InstalledSkill& skill, const std::optional<QUuid>& productID,
                                  LinkSessionActions& session, LinkSkillNeighbours& neighbours)
{
    SkillDTO record;
    record.id = skill.id();
    record.name = skill.name;
    record.scope = enumRaw(skill.scope);
    record.description = skill.description;
    record.uses = skill.uses;
    record.usesHere = skill.usesHere;
    record.lastUsed = skill.lastUsed;
    record.source = skill.source;
    if (skill.hasProjectSource())
        record.actions.append(skillAction(SkillChange::Update, skill, productID, session, neighbours));
    // A plugin's skills come and go with the plugin.
    if (skill.scope != InstalledSkill::Scope::Plugin)
        record.actions.append(skillAction(SkillChange::Delete, skill, productID, session, neighbours));
    return record;
}

// Calls done once both inventories are in, and not at all if the application's model has gone
// before then. The session is kept as a plain pointer without a check of its own, so `asking` must
// not outlive it.
void LinkContext::skills(const std::optional<QUuid>& productID, bool full, LinkSessionActions& session,
                         QObject* asking, LinkSkillNeighbours& neighbours, std::function<void(SkillsDTO)> done)
{
    // Both inventories take a while; the phone may have gone, and the application may be
    // closing, by the time they come in.
    QPointer<QObject> alive(neighbours.lifetime());
    LinkSkillNeighbours* n = &neighbours;
    LinkSessionActions* s = &session;
    const bool fast = !full;
    // The lambda is mutable so that done can be moved on into the second callback.
    neighbours.loadSkillInventory(fast, asking, [alive, n, s, asking, fast, productID,
                                                 done = std::move(done)](const SkillInventory& inventory) mutable {
        if (!alive)
            return;
        // The inventory arrives by reference and is needed again in the second callback, so a copy
        // is kept on the heap. With a product it is narrowed to the skills of that product's
        // project folders.
        auto listed = std::make_shared<SkillInventory>(
            productID ? inventory.projectSkills(n->projectFolders(*productID)) : inventory);
        // Started only after the skills are in, so the two loads run one after the other.
        n->mcpInventory(fast, asking, [alive, n, s, productID, listed,
                                       done = std::move(done)](const MCPInventory& tools) {
            if (!alive)
                return;
            SkillsDTO answer;
            answer.counted = listed->counted;
            answer.transcripts = listed->transcriptsScanned;
            for (const InstalledSkill& skill : listed->skills)
                answer.skills.append(skillRecord(skill, productID, *s, *n));
            // Servers are listed whole; the product narrows the skills alone.
            for (const MCPServer& server : tools.servers)
                answer.servers.append(serverRecord(server));
            done(std::move(answer));
        });
    });
}

} // namespace orvane
