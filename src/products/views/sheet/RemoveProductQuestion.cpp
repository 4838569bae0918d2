/*
 * Asks whether a product should be removed and carries out the answer. The constructor looks the
 * product up by id and builds the title, note and two buttons, or books its own closing when the
 * lookup finds nothing. Both buttons end in close(), which takes effect once thanks to m_closing;
 * only the remove path then goes on to ProductRemoval, using copies taken beforehand.
 */
#include "products/views/sheet/RemoveProductQuestion.h"

#include "core/ChatModel.h"
#include "kit/Buttons.h"
#include "model/common/UiText.h"
#include "persistence/ProductsStore.h"
#include "products/sheet/ProductRemoval.h"
#include "products/views/sheet/AddProductParts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

RemoveProductQuestion::RemoveProductQuestion(ChatModel& model, const QUuid& productID, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_productID(productID)
{
    using namespace sheetparts;
    setObjectName(QStringLiteral("removeProduct.question"));
    const auto product = model.products().product(productID);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    // The close waits for the event loop, since the caller does not hold this widget until the
    // constructor returns.
    if (!product) {
        // Gone before the question came up: nothing to ask.
        QTimer::singleShot(0, this, &RemoveProductQuestion::close);
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(parent))
        dialog->setWindowTitle(ProductRemoval::question(*product));
    auto* title = sheetLabel(ProductRemoval::question(*product), 14, QFont::DemiBold, sheettheme::primaryText(), this);
    title->setObjectName(QStringLiteral("removeProduct.title"));
    title->setWordWrap(true);
    column->addWidget(title);
    auto* message = wrappingLabel(ProductRemoval::note(model, *product), 11, sheettheme::captionText(), this);
    message->setObjectName(QStringLiteral("removeProduct.message"));
    column->addWidget(message);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancelButton = new kit::OrvaneButton(uiText("Cancel"), kit::ButtonRole::Quiet, this);
    cancelButton->setObjectName(QStringLiteral("removeProduct.cancel"));
    connect(cancelButton, &QAbstractButton::clicked, this, &RemoveProductQuestion::cancel);
    buttons->addWidget(cancelButton);
    auto* removeButton = new kit::OrvaneButton(uiText("Remove"), kit::ButtonRole::Danger, this);
    removeButton->setObjectName(QStringLiteral("removeProduct.remove"));
    connect(removeButton, &QAbstractButton::clicked, this, &RemoveProductQuestion::remove);
    buttons->addWidget(removeButton);
    column->addLayout(buttons);
}

QWidget* RemoveProductQuestion::make(ChatModel& model, const QString& key, QWidget* parent)
{
    return new RemoveProductQuestion(model, QUuid::fromString(key), parent);
}

void RemoveProductQuestion::remove()
{
    if (m_closing)
        return;
    // Copied to locals first: close() may lead to this widget's deletion, so no member may be read
    // after it.
    ChatModel& model = m_model;
    const QUuid id = m_productID;
    // The request is cleared first; the removal then runs on its own.
    close();
    ProductRemoval::remove(model, id);
}

void RemoveProductQuestion::cancel()
{
    close();
}

void RemoveProductQuestion::close()
{
    if (m_closing)
        return;
    // Set before reject(), so a call that comes back here while the dialog closes returns at once.
    m_closing = true;
    // window() is the enclosing window, or this widget itself when it stands alone; with no dialog
    // there, hiding is all there is to do.
    if (auto* dialog = qobject_cast<QDialog*>(window()); dialog && dialog != static_cast<QWidget*>(this))
        dialog->reject();
    else
        hide();
}

} // namespace orvane
