/*
 * Copies a product's three texts when the sheet opens, lets the sheet edit the public copies and,
 * on save, compares each with its starting copy to decide which store setters run.
 */
#include "products/sheet/ProductDetailsForm.h"

#include "persistence/ProductsStore.h"

namespace orvane {

ProductDetailsForm::ProductDetailsForm(ProductsStore& products, const QUuid& productID)
    : m_products(products)
    , m_productID(productID)
{
    if (const auto product = m_products.product(productID)) {
        m_exists = true;
        name = m_startName = product->name;
        summary = m_startSummary = product->summary;
        brief = m_startBrief = product->brief;
    }
}

bool ProductDetailsForm::canSave() const
{
    return !name.trimmed().isEmpty();
}

bool ProductDetailsForm::productGone() const
{
    // Asked of the store anew each time; `m_exists` tells only how things stood at opening.
    return !m_products.product(m_productID).has_value();
}

bool ProductDetailsForm::save()
{
    if (!canSave() || productGone())
        return false;
    // The comparison is exact: “Shop” turned into “Shop ” counts as an edit and reaches the store.
    if (name != m_startName)
        m_products.renameProduct(m_productID, name);
    if (summary != m_startSummary)
        m_products.setSummary(summary, m_productID);
    if (brief != m_startBrief)
        m_products.setBrief(brief, m_productID);
    return true;
}

} // namespace orvane
