#include "model/product/ProductSheetMode.h"

#include "model/common/Json.h"

namespace orvane {

QString ProductSheetMode::id() const
{
    if (const auto* add = std::get_if<AddResource>(&mode))
        return QStringLiteral("resource-") + json::uuidText(add->productID);
    return QStringLiteral("new");
}

} // namespace orvane
