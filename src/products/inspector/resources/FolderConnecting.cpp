/*
 * Replaces a workspace folder's resource in a product with one resource per listed repository,
 * then moves the chats that worked in the folder. connect() registers the projects and adds their
 * resources first, removes the folder's resource next and rebinds chats last. The product it
 * checks against is the one fetched at the start, while rebindChatsAfterSplit() reads the stores
 * afresh and so sees the product after those changes. A toast ends the run.
 */
#include "products/inspector/resources/FolderConnecting.h"

#include "agents/workers/WorkspaceScan.h"
#include "core/AppModel.h"
#include "model/chat/ChatSessionBinding.h"
#include "model/common/TextFormat.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/sheet/AddProductNeighbours.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <limits>

namespace orvane {

namespace {

QString connectedText(qsizetype n)
{
    // Clamped only to choose the plural form, which translate() takes as an int; the number in the
    // text is the full count.
    const int plural = int(std::min<qsizetype>(n, std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", QT_TRANSLATE_NOOP("orvane", "Connected %lld repositories"),
                                                        nullptr, plural),
                            {QString::number(n)});
}

} // namespace

bool FolderConnecting::connect(AppModel& model, AddProductNeighbours& neighbours, const FolderConnection& scan,
                               const QUuid& resourceID, const QUuid& productID)
{
    const std::optional<Product> product = model.products().product(productID);
    // Together with the resource check below, this precedes the first write, so a false result
    // leaves the stores as they were.
    if (!product || !scan.container)
        return false;
    const auto folder = std::find_if(product->resources.begin(), product->resources.end(),
                                     [&](const ProductResource& r) { return r.id == resourceID; });
    if (folder == product->resources.end())
        return false;
    // Its access passes to each new resource, and its projectID, if it has one, tells which chats
    // to rebind.
    const ProductResource container = *folder;

    std::optional<QUuid> firstConnected;
    for (const ConnectableFolder& repository : scan.folders) {
        // The returned project supplies the id and kind used below, and the neighbours are
        // refreshed for it even when the product already holds it.
        const Project project = model.projects().addProject(repository.path);
        neighbours.refreshProject(project);
        // Taken before the held check, so a repository the product already had can still be the
        // one the chats move to.
        if (!firstConnected)
            firstConnected = project.id;
        const bool held = std::any_of(product->resources.begin(), product->resources.end(),
                                      [&](const ProductResource& r) { return r.projectID == project.id; });
        // Skips only the new resource. With three listed repositories, one of them already held,
        // two resources are added and the toast still says 3.
        if (held)
            continue;
        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.name = repository.name;
        // A project of unknown kind is listed as a plain folder; any other kind counts as a
        // repository.
        resource.kind = project.kind == ProjectKind::Unknown ? ResourceKind::Folder : ResourceKind::Repository;
        resource.access = container.access;
        resource.projectID = project.id;
        model.products().addResource(resource, productID);
    }
    // The folder goes after its replacements are in, so the product is not left without both in
    // between.
    model.products().removeResource(resourceID, productID);
    // A folder resource without a project has no project id to match chats by, so no chat is
    // rebound.
    if (container.projectID)
        rebindChatsAfterSplit(model, productID, *container.projectID, firstConnected);

    ToastMessage toast;
    toast.kind = ToastMessage::Kind::Success;
    toast.text = connectedText(static_cast<qsizetype>(scan.folders.size()));
    model.postToast(toast);
    return true;
}

void FolderConnecting::rebindChatsAfterSplit(AppModel& model, const QUuid& productID, const QUuid& oldProjectID,
                                             const std::optional<QUuid>& firstConnected)
{
    std::optional<Project> target;
    if (firstConnected)
        target = model.projects().project(*firstConnected);
    // Reached when nothing was connected or the first connected project is no longer in the store.
    if (!target) {
        if (const auto product = model.products().product(productID))
            if (const auto main = product->primaryProjectID())
                target = model.projects().project(*main);
    }
    const std::optional<Project> old = model.projects().project(oldProjectID);
    // Canonical once here and per chat below, so two spellings of the same folder compare equal.
    const QString oldFolder = old ? CanonicalPaths::canonicalPath(old->path) : QString();
    for (const Chat& chat : model.conversations().chats()) {
        // A chat without a session has no binding to move.
        if (chat.productID != productID || chat.archived || !chat.session)
            continue;
        // The id is tried first; the folder comparison catches chats bound to the same place under
        // another id. It is skipped when the old project is gone, since oldFolder is then empty
        // and could match a path that canonicalises to nothing.
        const bool inOldFolder = chat.session->primaryProjectID == oldProjectID
                                 || (old && CanonicalPaths::canonicalPath(chat.session->projectPath) == oldFolder);
        // The store has no way to drop a binding yet: without a target the chat keeps its own.
        if (!inOldFolder || !target)
            continue;
        // Starts from an empty binding rather than a copy of the old one, so only the target's id,
        // its path and the start time are set.
        ChatSessionBinding fresh;
        fresh.primaryProjectID = target->id;
        fresh.projectPath = target->path;
        fresh.startedAt = QDateTime::currentDateTimeUtc();
        model.conversations().setSession(fresh, chat.id);
    }
}

} // namespace orvane
