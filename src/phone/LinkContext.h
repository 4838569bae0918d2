#pragma once

#include "model/chat/Chat.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "model/work/WorkItem.h"
#include "phone/ContextDTO.h"
#include "phone/LinkError.h"

#include <QObject>
#include <QUuid>

#include <expected>
#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class LinkSessionActions;
class LinkSkillNeighbours;
struct InstalledSkill;
struct SkillDTO;
struct SkillsDTO;

// What the phone's chat context asks of the application. The wiring implements it over the
// model; it lives as long as `lifetime()`. Main thread only.
class LinkContextNeighbours {
public:
    // A product's resource with the project it stands for and whether a live engine instance
    // works in that project.
    struct Resource {
        ProductResource resource;
        std::optional<Project> project;
        bool isLive = false;
    };

    virtual ~LinkContextNeighbours() = default;

    [[nodiscard]] virtual std::optional<Product> product(const QUuid& productID) const = 0;
    [[nodiscard]] virtual std::optional<Chat> chat(const QUuid& chatID) const = 0;
    // The project of the folder the chat works in, when one is known.
    [[nodiscard]] virtual std::optional<QUuid> chatFolderProject(const Product& product, const QUuid& chatID) const = 0;
    // The product's resources in their order.
    [[nodiscard]] virtual std::vector<Resource> resolvedResources(const Product& product) const = 0;
    [[nodiscard]] virtual std::optional<QString> currentBranch(const QUuid& projectID) const = 0;
    // Sets the resource's access; false when the product or the resource is gone.
    virtual bool setResourceAccess(const QUuid& productID, const QUuid& resourceID, ResourceAccess access) = 0;
    // Keeps a record that a phone changed a resource's access (who let agents edit what is
    // worth finding later on the Mac).
    virtual void recordAccessChange(const QUuid& productID, const QUuid& resourceID, ResourceAccess access) = 0;
    // Fills the rest of the context from the inspection of the product and the chat.
    virtual void completeContext(ContextDTO context, const QUuid& productID, const std::optional<QUuid>& chatID,
                                 std::function<void(ContextDTO)> done) = 0;
    // The object whose end makes every action handed to a phone stale (the model).
    [[nodiscard]] virtual QObject* lifetime() = 0;
};

// The product context the phone asks for: the product's resources, each with the action that
// switches its access, registered in the asking session. Main thread only.
class LinkContext final {
public:
    using Answer = std::function<void(std::expected<ContextDTO, LinkError>)>;

    // An unknown product answers {"not_found", "product"}; a chat that does not exist or is
    // another product's counts as none. `done` runs once, after the rest of the context is in.
    static void chatContext(const QUuid& productID, const std::optional<QUuid>& chatID, LinkSessionActions& session,
                            LinkContextNeighbours& neighbours, Answer done);

    // Newest first; items made at the same moment keep their order.
    static void sortWorkItems(std::vector<WorkItem>& items);

    // The agents' skills (only those installed in the product's folders when a product is
    // given) and every tool server, each skill with its actions registered in the asking
    // session. Nothing is answered once `asking` (the session's object) or the model is gone.
    static void skills(const std::optional<QUuid>& productID, bool full, LinkSessionActions& session, QObject* asking,
                       LinkSkillNeighbours& neighbours, std::function<void(SkillsDTO)> done);
    // One skill for the phone; its update and delete act on the skill as it was listed.
    [[nodiscard]] static SkillDTO skillRecord(const InstalledSkill& skill, const std::optional<QUuid>& productID,
                                              LinkSessionActions& session, LinkSkillNeighbours& neighbours);
};

} // namespace orvane
