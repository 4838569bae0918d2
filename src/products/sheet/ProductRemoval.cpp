#include "products/sheet/ProductRemoval.h"

#include "core/AppModel.h"
#include "model/common/UiText.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QPointer>

namespace orvane {

QString ProductRemoval::question(const Product& product)
{
    return uiText("Remove “%@”?", {product.name});
}

QString ProductRemoval::note(const AppModel& model, const Product& product)
{
    QString text = uiText("Its chats leave the list. Undo brings them back, and so does adding the same folder again.");
    const auto& live = model.projects().live();
    for (const QUuid& id : product.projectIDs()) {
        const auto it = live.constFind(id);
        if (it != live.constEnd() && it->supervised) {
            text += QStringLiteral("\n\n") + uiText("A task is working in it right now. It keeps working; bring the product back to see it.");
            break;
        }
    }
    return text;
}

void ProductRemoval::remove(AppModel& model, const QUuid& productID)
{
    const auto product = model.products().product(productID);
    if (!product)
        return;
    const bool shown = model.route() == Route::product(productID);
    model.products().removeProduct(productID, model.now());
    if (shown) {
        const std::vector<Product> left = model.products().orderedProducts();
        model.setRoute(left.empty() ? Route::of(Route::Kind::Products) : Route::product(left.front().id));
    }
    ToastMessage toast;
    toast.kind = ToastMessage::Kind::Success;
    toast.text = uiText("Removed %@", {product->name});
    ToastAction undo;
    undo.title = uiText("Undo");
    undo.primary = true;
    QPointer<AppModel> weak(&model);
    undo.perform = [weak, productID] {
        if (!weak)
            return;
        weak->products().restoreProduct(productID);
        if (weak->products().product(productID))
            weak->setRoute(Route::product(productID));
    };
    toast.actions.append(undo);
    model.postToast(std::move(toast));
}

} // namespace orvane
