/*
 * Takes a product out of the store with a notice that can undo it, and hands the chats and
 * automations of removed products to a product that shares a project with them. Both paths meet in
 * the store's removed list: `remove` adds to it, then either the undo takes the product back or
 * `restoreRemovedChats` empties its entry.
 */
#include "products/sheet/ProductRemoval.h"

#include "core/ChatModel.h"
#include "model/common/UiText.h"
#include "persistence/ProductsStore.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "products/ProductLookups.h"

#include <QPointer>
#include <QSet>

namespace orvane {

QString ProductRemoval::question(const Product& product)
{
    return uiText("Remove “%@”?", {product.name});
}

QString ProductRemoval::note(const ChatModel& model, const Product& product)
{
    QString text = uiText("Its chats leave the list. Undo brings them back, and so does adding the same folder again.");
    if (ProductLookups(model).workingInstance(product))
        text += QStringLiteral("\n\n") + uiText("A task is working in it right now. It keeps working; bring the product back to see it.");
    return text;
}

void ProductRemoval::remove(ChatModel& model, const QUuid& productID)
{
    // Held as a value, so the name is still there for the notice after the removal.
    const auto product = model.products().product(productID);
    if (!product)
        return;
    const bool shown = model.route() == Route::product(productID);
    model.products().removeProduct(productID, model.now());
    if (shown) {
        // Read after the removal, so the product just removed cannot be picked as the next page.
        const std::vector<Product> left = model.products().orderedProducts();
        model.setRoute(left.empty() ? Route::of(Route::Kind::Products) : Route::product(left.front().id));
    }
    ToastMessage toast;
    toast.kind = ToastMessage::Kind::Success;
    toast.text = uiText("Removed %@", {product->name});
    ToastAction undo;
    undo.title = uiText("Undo");
    undo.primary = true;
    // The notice may outlast the model, so the undo keeps a weak pointer and the id alone.
    ChatModelPointer weak(&model);
    undo.perform = [weak, productID] {
        if (!weak)
            return;
        // A second press, or one after the removal was forgotten, finds nothing.
        if (weak->products().restoreProduct(productID))
            weak->setRoute(Route::product(productID));
    };
    toast.actions.append(undo);
    model.postToast(std::move(toast));
}

int ProductRemoval::restoreRemovedChats(ChatModel& model, const Product& product)
{
    QSet<QUuid> projectIDs;
    for (const QUuid& id : product.projectIDs())
        projectIDs.insert(id);
    if (projectIDs.isEmpty())
        return 0;
    // Counts chats only: two removed products with 3 and 2 chats give 5, however many automations
    // came along.
    int moved = 0;
    for (const Product& removed : model.products().removedProductsUsing(projectIDs)) {
        // Without this check a product that is itself on the removed list would be moved onto
        // itself and lose its entry.
        if (removed.id == product.id)
            continue;
        moved += model.conversations().moveChats(removed.id, product.id);
        for (const Automation& automation : model.automations().automationsOfProduct(removed.id))
            model.automations().updateAutomation(automation.id, [&product](Automation& a) { a.productID = product.id; });
        // Comes last, once chats and automations point at `product`; from here the removed product
        // can no longer be restored.
        model.products().forgetRemoved(removed.id);
    }
    return moved;
}

} // namespace orvane
