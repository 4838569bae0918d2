#pragma once

#include <QString>
#include <QUuid>

#include <variant>

namespace orvane {

// Which product sheet is open (never stored; no mode means no sheet).
struct ProductSheetMode {
    // Adds resources to an existing product.
    struct AddResource {
        QUuid productID;
        bool operator==(const AddResource&) const = default;
    };
    // Creates a new product.
    struct NewProduct {
        bool operator==(const NewProduct&) const = default;
    };

    std::variant<AddResource, NewProduct> mode;

    [[nodiscard]] static ProductSheetMode addResource(const QUuid& productID) { return {AddResource{productID}}; }
    [[nodiscard]] static ProductSheetMode newProduct() { return {NewProduct{}}; }

    // "new", or "resource-" followed by the product id's canonical text.
    [[nodiscard]] QString id() const;

    bool operator==(const ProductSheetMode&) const = default;
};

} // namespace orvane
