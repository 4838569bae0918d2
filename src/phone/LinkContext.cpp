#include "phone/LinkContext.h"

#include "model/common/UiText.h"
#include "phone/LinkSessionActions.h"

#include <QPointer>

#include <algorithm>

namespace orvane {

namespace {

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString kindWord(ResourceKind kind)
{
    switch (kind) {
    case ResourceKind::Repository: return QStringLiteral("repository");
    case ResourceKind::Folder: return QStringLiteral("folder");
    case ResourceKind::Website: return QStringLiteral("website");
    case ResourceKind::Integration: return QStringLiteral("integration");
    }
    return {};
}

QString kindLabel(ResourceKind kind)
{
    switch (kind) {
    case ResourceKind::Repository: return uiText("Code");
    case ResourceKind::Folder: return uiText("Folder");
    case ResourceKind::Website: return uiText("Website");
    case ResourceKind::Integration: return uiText("Integration");
    }
    return {};
}

QString accessWord(ResourceAccess access)
{
    return access == ResourceAccess::Workspace ? QStringLiteral("workspace") : QStringLiteral("source");
}

QString accessLabel(ResourceAccess access)
{
    return access == ResourceAccess::Workspace ? uiText("Can edit") : uiText("Ask before editing");
}

// The action that switches the resource to the other access, entered in the session.
ActionDTO accessAction(const QUuid& productID, const ProductResource& resource, LinkSessionActions& session,
                       LinkContextNeighbours& neighbours)
{
    const ResourceAccess next =
        resource.access == ResourceAccess::Source ? ResourceAccess::Workspace : ResourceAccess::Source;
    ActionDTO action;
    action.id = QStringLiteral("access:") + uuidText(resource.id) + QLatin1Char(':') + accessWord(next);
    action.label = accessLabel(next);
    action.style = QStringLiteral("secondary");
    action.kind = QStringLiteral("invoke");
    // Letting agents edit without asking is the one switch a stray tap must not make.
    if (next == ResourceAccess::Workspace)
        action.confirm = uiText("Let agents edit “%@” without asking first?", {resource.name});
    // The phone may invoke it long after: by then the model, the product or the resource may
    // be gone, and the answer says it was handled here.
    QPointer<QObject> alive(neighbours.lifetime());
    LinkContextNeighbours* n = &neighbours;
    const QUuid resourceID = resource.id;
    session.setExtraAction(action.id, [alive, n, productID, resourceID, next](std::optional<QJsonValue>,
                                                                             LinkSessionActions::Answer answer) {
        if (!alive || !n->setResourceAccess(productID, resourceID, next)) {
            answer(LinkError{QStringLiteral("stale"), uiText("This was already handled on your computer.")});
            return;
        }
        n->recordAccessChange(productID, resourceID, next);
        answer(std::nullopt);
    });
    return action;
}

} // namespace

void LinkContext::chatContext(const QUuid& productID, const std::optional<QUuid>& chatID,
                              LinkSessionActions& session, LinkContextNeighbours& neighbours, Answer done)
{
    const std::optional<Product> product = neighbours.product(productID);
    if (!product) {
        done(std::unexpected(LinkError{QStringLiteral("not_found"), QStringLiteral("product")}));
        return;
    }
    std::optional<Chat> chat = chatID ? neighbours.chat(*chatID) : std::nullopt;
    if (chat && chat->productID != productID)
        chat.reset();
    std::optional<QUuid> mainProject = chat ? neighbours.chatFolderProject(*product, chat->id) : std::nullopt;
    if (!mainProject)
        mainProject = product->primaryProjectID();

    ContextDTO context;
    context.productID = uuidText(productID);
    for (const LinkContextNeighbours::Resource& resolved : neighbours.resolvedResources(*product)) {
        const ProductResource& r = resolved.resource;
        ResourceDTO shown;
        shown.id = uuidText(r.id);
        shown.name = r.name;
        shown.kind = kindWord(r.kind);
        shown.kindLabel = kindLabel(r.kind);
        shown.access = accessWord(r.access);
        shown.accessLabel = accessLabel(r.access);
        shown.url = r.urlString;
        shown.live = resolved.isLive;
        if (resolved.project) {
            shown.path = resolved.project->path;
            shown.branch = neighbours.currentBranch(resolved.project->id);
            shown.primary = mainProject && *mainProject == resolved.project->id;
            shown.actions.push_back(accessAction(productID, r, session, neighbours));
        }
        context.resources.push_back(std::move(shown));
    }
    neighbours.completeContext(std::move(context), productID, chat ? std::optional<QUuid>(chat->id) : std::nullopt,
                               [done = std::move(done)](ContextDTO filled) { done(std::move(filled)); });
}

void LinkContext::sortWorkItems(std::vector<WorkItem>& items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const WorkItem& a, const WorkItem& b) { return a.createdAt > b.createdAt; });
}

} // namespace orvane
