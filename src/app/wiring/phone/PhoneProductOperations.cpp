/*
 * Handles the phone's requests to rename, pin, remove and add products. Each handler checks its
 * arguments first, then looks up what they name, and changes the stores only after that, so a
 * refused request leaves them untouched. A successful change is published to the phone sessions
 * before the request is answered, and every path answers exactly once. Adding has two forms, by
 * name alone or for a folder, and both report an existing match as a duplicate instead of creating
 * a second product.
 */
#include "app/wiring/phone/PhoneProductOperations.h"

#include "core/AppModel.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/Persistence.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "phonelink/LinkEnvelope.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/endpoint/LinkArguments.h"
#include "phonelink/endpoint/LinkProductChecks.h"
#include "phonelink/endpoint/LinkRefusals.h"
#include "phonelink/endpoint/LinkReplies.h"
#include "products/ProjectFacts.h"
#include "products/sheet/ModelAddProductNeighbours.h"
#include "products/sheet/ProductRemoval.h"

#include <QDir>
#include <QFileInfo>

namespace orvane::app::phone {
namespace {

using Answer = MobileLink::Answer;
using Args = std::optional<LinkJSON>;

// Ids go to the phone in upper case without braces, whereas QUuid writes lower case by itself.
QString phoneProductID(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

void refuseProduct(const Answer& answer, LinkError error)
{
    answer(std::unexpected(std::move(error)));
}

void answerProduct(const Answer& answer, const Product& product, bool duplicate)
{
    answer(QJsonValue(ProductAddedDTO{phoneProductID(product.id), product.name, duplicate}.toJson()));
}

// Returns a copy of the first product whose name counts as the same under
// LinkProductChecks::sameName, so both ways of adding share one idea of a taken name.
std::optional<Product> productNamed(const ProductsStore& products, const QString& name)
{
    for (const Product& product : products.products()) {
        if (LinkProductChecks::sameName(product.name, name))
            return product;
    }
    return std::nullopt;
}

// Folders inside the home folder a phone may never hand to agents: the application's own
// state, the engine's, and the agents' settings.
QStringList phonePrivateFolders(const AppModel& model)
{
    return {Persistence::stateFolder(), model.settings().stateDirURL().toLocalFile(),
            QDir(QDir::homePath()).filePath(QStringLiteral(".claude")),
            QDir(QDir::homePath()).filePath(QStringLiteral(".codex"))};
}

void renameProduct(AppModel& model, MobileLink& link, const Args& args, const Answer& answer)
{
    const LinkArguments arguments(args);
    const auto productID = arguments.uuid("productID");
    const auto text = arguments.text("name");
    if (!productID || !text)
        return refuseProduct(answer, LinkRefusals::badRequest(QStringLiteral("productID, name")));
    // The checked form of the name is what gets stored, not the raw text; a name that fails the
    // check is refused before the product is looked up.
    const auto name = LinkProductChecks::name(*text);
    if (!name)
        return refuseProduct(answer, LinkRefusals::badRequest(QStringLiteral("name")));
    if (!model.products().product(*productID))
        return refuseProduct(answer, LinkRefusals::notFound(QStringLiteral("product")));
    model.products().renameProduct(*productID, *name);
    link.publishAll();
    answer(QJsonValue(LinkEnvelope::empty()));
}

void pinProduct(AppModel& model, MobileLink& link, const Args& args, const Answer& answer)
{
    const LinkArguments arguments(args);
    const auto productID = arguments.uuid("productID");
    const auto pinned = arguments.boolean("pinned");
    if (!productID || !pinned)
        return refuseProduct(answer, LinkRefusals::badRequest(QStringLiteral("productID, pinned")));
    const auto product = model.products().product(*productID);
    if (!product)
        return refuseProduct(answer, LinkRefusals::notFound(QStringLiteral("product")));
    // The store call flips the flag, so it runs only when the wanted state differs. A repeated
    // request with pinned true therefore leaves a pinned product pinned instead of unpinning it.
    if (product->pinned != *pinned)
        model.products().togglePinned(*productID);
    link.publishAll();
    answer(QJsonValue(LinkEnvelope::empty()));
}

void removeProduct(AppModel& model, MobileLink& link, const Args& args, const Answer& answer)
{
    const auto productID = LinkArguments(args).uuid("productID");
    if (!productID)
        return refuseProduct(answer, LinkRefusals::badRequest(QStringLiteral("productID")));
    if (!model.products().product(*productID))
        return refuseProduct(answer, LinkRefusals::notFound(QStringLiteral("product")));
    // The desktop's removal: the product moves to the removed list and can be put back.
    ProductRemoval::remove(model, *productID);
    link.publishAll();
    answer(QJsonValue(LinkEnvelope::empty()));
}

void addProductForFolder(AppModel& model, MobileLink& link, const LinkArguments& arguments, const Answer& answer)
{
    const auto nameText = arguments.text("name");
    const auto name = nameText ? LinkProductChecks::name(*nameText) : std::nullopt;
    const auto path = arguments.text("path");
    // A relative path is refused here, before anything is resolved, so the result can't depend on
    // the process's working directory.
    if (!name || !path || !path->startsWith(QLatin1Char('/')))
        return refuseProduct(answer, LinkRefusals::badRequest(QStringLiteral("name, path")));
    const auto resolved = LinkProductChecks::homeFolderPath(*path, QDir::homePath(), phonePrivateFolders(model));
    if (!resolved)
        return refuseProduct(answer, LinkRefusals::folderOutsideHome());
    // Stored project paths are put through the same function below, so two spellings of one folder
    // compare equal.
    const QString canonical = CanonicalPaths::canonicalPath(*resolved);

    ProductsStore& products = model.products();
    ProjectsStore& projects = model.projects();
    // The folder is matched before the name. If it already belongs to product A and the phone asks
    // for it under the name B, the answer is A, marked as a duplicate, and nothing is created or
    // published. Resources without a project have no path to compare and are skipped.
    for (const Product& product : products.products()) {
        for (const ProductResource& resource : product.resources) {
            if (!resource.projectID)
                continue;
            const auto project = projects.project(*resource.projectID);
            if (project && CanonicalPaths::canonicalPath(project->path) == canonical)
                return answerProduct(answer, product, true);
        }
    }
    // A product of this name that has no resources yet takes the folder in; one that already has
    // some keeps them, and the request is refused as name taken. This must come before addProject,
    // or a refusal would leave a project behind.
    std::optional<Product> extended = productNamed(products, *name);
    if (extended && !extended->resources.empty())
        return refuseProduct(answer, LinkRefusals::nameTaken());

    const Project project = projects.addProject(canonical);
    ModelAddProductNeighbours neighbours(model);
    neighbours.refreshProject(project);
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = QFileInfo(canonical).fileName();
    // A folder whose project kind can't be detected is still accepted, as a plain folder resource.
    resource.kind = ProjectFacts::detectKind(canonical).first == ProjectKind::Unknown ? ResourceKind::Folder
                                                                                      : ResourceKind::Repository;
    resource.access = ResourceAccess::Workspace;
    resource.projectID = project.id;

    Product product;
    if (extended) {
        products.addResource(resource, extended->id);
        // The copy in extended was taken before the resource was added, so the product is read
        // again and the copy serves only if that lookup finds nothing.
        product = products.product(extended->id).value_or(*extended);
    } else {
        // A missing brief becomes empty text. Trimming comes before cutting, so leading blanks
        // don't use up the limit; a product that was extended keeps its own details, as the brief
        // is read only here.
        const QString brief = arguments.text("brief").value_or(QString()).trimmed().left(LinkProductChecks::kBriefLimit);
        product = products.createProduct(*name, {resource}, brief);
    }
    ProductRemoval::restoreRemovedChats(model, product);
    link.publishAll();
    answerProduct(answer, product, false);
}

void addProduct(AppModel& model, MobileLink& link, const Args& args, const Answer& answer)
{
    const LinkArguments arguments(args);
    // Any "path" member, whatever its kind, makes it a product for a folder.
    if (arguments.value("path"))
        return addProductForFolder(model, link, arguments, answer);
    const auto text = arguments.text("name");
    const auto name = text ? LinkProductChecks::name(*text) : std::nullopt;
    if (!name)
        return refuseProduct(answer, LinkRefusals::badRequest(QStringLiteral("name")));
    // Repeating an add by name is harmless: the second request gets the existing product's id and
    // stored name, with the duplicate flag set.
    if (const auto existing = productNamed(model.products(), *name))
        return answerProduct(answer, *existing, true);
    const Product product = model.products().createProduct(*name, {}, QString());
    ProductRemoval::restoreRemovedChats(model, product);
    link.publishAll();
    answerProduct(answer, product, false);
}

} // namespace

void registerProductOperations(AppModel& model, MobileLink& link)
{
    AppModel* shared = &model;
    MobileLink* endpoint = &link;
    // This helper captures by reference because it is used only during registration. The handlers
    // it stores run later, so they hold the two pointers and the function by value; the model and
    // the endpoint must outlive them.
    const auto add = [&](const char* op, void (*run)(AppModel&, MobileLink&, const Args&, const Answer&)) {
        link.setOperation(QString::fromLatin1(op), [shared, endpoint, run](const Args& args, LinkSession&, Answer answer) {
            run(*shared, *endpoint, args, answer);
        });
    };
    add("product.rename", &renameProduct);
    add("product.pin", &pinProduct);
    add("product.remove", &removeProduct);
    add("product.add", &addProduct);
}

} // namespace orvane::app::phone
