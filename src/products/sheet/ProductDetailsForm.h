#pragma once

#include <QString>
#include <QUuid>

namespace orvane {

class ProductsStore;

// The product details sheet's edits of a product's name, one-line summary and brief. Save
// writes only what the user changed since the sheet opened, so a brief the foreman or the
// phone wrote meanwhile is not put back to the old text. Main thread only.
class ProductDetailsForm final {
public:
    ProductDetailsForm(ProductsStore& products, const QUuid& productID);

    [[nodiscard]] bool exists() const { return m_exists; }
    [[nodiscard]] const QUuid& productID() const { return m_productID; }
    QString name;
    QString summary;
    QString brief;

    // A blank name cannot be saved.
    [[nodiscard]] bool canSave() const;
    // Whether the product left the store since the sheet opened (removed elsewhere).
    [[nodiscard]] bool productGone() const;
    // The name trimmed by the store; summary and brief exactly as typed. False, writing
    // nothing, when the name is blank or the product is gone; the edits stay for another try.
    bool save();
    // The product's name when the sheet opened.
    [[nodiscard]] const QString& startName() const { return m_startName; }

private:
    ProductsStore& m_products;
    QUuid m_productID;
    bool m_exists = false;
    QString m_startName;
    QString m_startSummary;
    QString m_startBrief;
};

} // namespace orvane
