#pragma once

#include "products/sheet/ProductDetailsForm.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace orvane {

class ProductsStore;

namespace kit {
class OrvaneButton;
} // namespace kit

// The product details sheet: a product's name, one-line summary and brief. The content of
// the shell's sheet; it closes the dialog it sits in when it is done. Main thread only.
class ProductDetailsSheet final : public QWidget {
    Q_OBJECT
public:
    ProductDetailsSheet(ProductsStore& products, const QUuid& productID, QWidget* parent = nullptr);

    // The shell's maker: the key is the product id's text.
    [[nodiscard]] static QWidget* make(ProductsStore& products, const QString& key, QWidget* parent);

    // "Save": nothing while the name is blank; when the product is gone the sheet says so
    // and stays open with the edits.
    void save();

    static constexpr int kWidth = 480;
    static constexpr int kHeight = 430;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void close();

    ProductDetailsForm m_form;
    QLineEdit* m_name;
    QLineEdit* m_summary;
    QPlainTextEdit* m_brief;
    kit::OrvaneButton* m_save;
    QLabel* m_refusal;
    bool m_focused = false;
    bool m_closing = false;
};

} // namespace orvane
