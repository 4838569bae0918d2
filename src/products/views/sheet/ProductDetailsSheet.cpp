/*
 * Edits the name, one-line summary and brief of one product. The constructor fills the fields from
 * m_form, and each edit is written straight back into m_form, so the form holds the current text
 * at any time. save() asks the form to store it and closes the sheet on success, while close()
 * alone drops the edits without asking.
 */
#include "products/views/sheet/ProductDetailsSheet.h"

#include "kit/Buttons.h"
#include "kit/StatusMarks.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "products/views/sheet/AddProductParts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

using namespace sheetparts;

// Sets the font and lets the frame's fill show through the field. It has to run before the brief's
// line height is measured.
void detailsField(QWidget* field)
{
    field->setFont(kit::fonts::themeFont(13, QFont::Normal));
    QPalette p = field->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, sheettheme::primaryText().now());
    field->setPalette(p);
}

// Frames a one-line field and makes it the frame's child, which gives the parentless QLineEdit an
// owner. Margins of 1 above and below leave 34 of the fixed 36 pixels to the field.
QWidget* detailsLine(QLineEdit* field, QWidget* parent)
{
    auto* frame = new SheetBox(8, sheettheme::fieldFill(), sheettheme::fieldBorder(), parent);
    frame->setFixedHeight(36);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(10, 1, 10, 1);
    field->setParent(frame);
    field->setFrame(false);
    detailsField(field);
    box->addWidget(field);
    return frame;
}

// Starts a group with its heading. The layout comes back without a parent, so the caller has to
// add it to another layout, which then owns it.
QVBoxLayout* detailsGroup(const QString& title, QWidget* parent)
{
    auto* group = new QVBoxLayout;
    group->setSpacing(6);
    group->addWidget(new kit::Eyebrow(title, sheettheme::secondaryText(), parent));
    return group;
}

} // namespace

// m_form is set up first, since the body reads its values into the fields. The three fields start
// without a parent and get one when they are framed.
ProductDetailsSheet::ProductDetailsSheet(ProductsStore& products, const QUuid& productID, QWidget* parent)
    : QWidget(parent)
    , m_form(products, productID)
    , m_name(new QLineEdit)
    , m_summary(new QLineEdit)
    , m_brief(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("productDetails.sheet"));
    setFixedSize(kWidth, kHeight);
    kit::ThemeInk::apply(this, {{QPalette::Window, sheettheme::surface()}});
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new SheetBox(0, sheettheme::headerBand(), std::nullopt, this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 13, 16, 13);
    headerRow->addWidget(sheetLabel(uiText("Product details"), 14, QFont::DemiBold, sheettheme::primaryText(), header));
    headerRow->addStretch(1);
    auto* closeButton = new kit::IconButton(kit::Symbol::XMark, 30, 15, sheettheme::strongSecondary(), header);
    closeButton->setObjectName(QStringLiteral("productDetails.close"));
    closeButton->setAccessibleName(uiText("Close"));
    connect(closeButton, &QAbstractButton::clicked, this, &ProductDetailsSheet::close);
    headerRow->addWidget(closeButton);
    column->addWidget(header);
    column->addWidget(new kit::Hairline(sheettheme::divider(), this));

    auto* fields = new QVBoxLayout;
    fields->setContentsMargins(18, 18, 18, 18);
    fields->setSpacing(16);
    QVBoxLayout* nameGroup = detailsGroup(uiText("Name"), this);
    m_name->setObjectName(QStringLiteral("productDetails.name"));
    // Each field is called what its heading says; the example stays its placeholder.
    m_name->setAccessibleName(uiText("Name"));
    m_name->setPlaceholderText(uiText("For example, %@", {uiText("Field Notes")}));
    m_name->setText(m_form.name);
    // Uses m_save, which is created further down. That works because textEdited answers to typing,
    // not to setText(), and nobody can type before the constructor ends. The button is
    // reconsidered on name edits alone, so a canSave() that depended on another field would need
    // the same call there.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_form.name = text;
        m_save->setEnabled(m_form.canSave());
    });
    nameGroup->addWidget(detailsLine(m_name, this));
    fields->addLayout(nameGroup);

    QVBoxLayout* summaryGroup = detailsGroup(uiText("One line"), this);
    m_summary->setObjectName(QStringLiteral("productDetails.summary"));
    m_summary->setAccessibleName(uiText("One line"));
    m_summary->setPlaceholderText(uiText("For example, %@", {uiText("A notebook for walks at night")}));
    m_summary->setText(m_form.summary);
    connect(m_summary, &QLineEdit::textEdited, this, [this](const QString& text) { m_form.summary = text; });
    summaryGroup->addWidget(detailsLine(m_summary, this));
    fields->addLayout(summaryGroup);

    QVBoxLayout* briefGroup = detailsGroup(uiText("What Orvane should know"), this);
    m_brief->setAccessibleName(uiText("What Orvane should know"));
    m_brief->setObjectName(QStringLiteral("productDetails.brief"));
    m_brief->setFrameShape(QFrame::NoFrame);
    m_brief->setTabChangesFocus(true);
    m_brief->setPlaceholderText(uiText("Goals, audience, constraints — anything that stays true"));
    m_brief->document()->setDocumentMargin(0);
    detailsField(m_brief);
    // Loaded before textChanged is connected, so filling the field does not count as an edit.
    m_brief->setPlainText(m_form.brief);
    const int line = m_brief->fontMetrics().lineSpacing();
    const auto fit = [this, line] {
        // The document height of a QPlainTextEdit is counted in lines. With a line spacing of 16,
        // an empty brief is raised to 3 lines and gets 3 * 16 + 4 = 52 pixels, and twelve lines
        // are cut to 8 and get 132.
        const int lines = std::clamp(static_cast<int>(m_brief->document()->size().height()), 3, 8);
        m_brief->setFixedHeight(lines * line + 4);
    };
    connect(m_brief, &QPlainTextEdit::textChanged, this, [this, fit] {
        m_form.brief = m_brief->toPlainText();
        fit();
    });
    // Fits the height to the text loaded above, for which the handler did not run.
    fit();
    auto* briefFrame = new SheetBox(8, sheettheme::fieldFill(), sheettheme::fieldBorder(), this);
    auto* briefBox = new QVBoxLayout(briefFrame);
    briefBox->setContentsMargins(10, 10, 10, 10);
    m_brief->setParent(briefFrame);
    briefBox->addWidget(m_brief);
    briefGroup->addWidget(briefFrame);
    briefGroup->addWidget(sheetLabel(uiText("The Foreman reads this before starting a task."), 9.5, QFont::Normal,
                                     sheettheme::secondaryText(), this));
    fields->addLayout(briefGroup);
    column->addLayout(fields);
    column->addStretch(1);
    m_refusal = wrappingLabel(QString(), 11, sheettheme::warningText(), this);
    m_refusal->setObjectName(QStringLiteral("productDetails.refusal"));
    m_refusal->setContentsMargins(18, 0, 18, 10);
    // Takes no room until save() has something to report.
    m_refusal->hide();
    column->addWidget(m_refusal);
    column->addWidget(new kit::Hairline(sheettheme::divider(), this));

    auto* footer = new QWidget(this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 12, 16, 12);
    footerRow->setSpacing(8);
    footerRow->addStretch(1);
    auto* cancel = new kit::OrvaneButton(uiText("Cancel"), kit::ButtonRole::Quiet, footer);
    cancel->setObjectName(QStringLiteral("productDetails.cancel"));
    connect(cancel, &QAbstractButton::clicked, this, &ProductDetailsSheet::close);
    footerRow->addWidget(cancel);
    m_save = new kit::OrvaneButton(uiText("Save"), kit::ButtonRole::Primary, footer);
    m_save->setObjectName(QStringLiteral("productDetails.save"));
    // Sets the starting state, as the name handler has not run yet.
    m_save->setEnabled(m_form.canSave());
    connect(m_save, &QAbstractButton::clicked, this, &ProductDetailsSheet::save);
    footerRow->addWidget(m_save);
    column->addWidget(footer);

    // Return and the keypad's Enter are different keys to Qt. The shortcuts reach save() even
    // while the button is disabled, so the final word there is with m_form.save().
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &ProductDetailsSheet::save);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &ProductDetailsSheet::close);
}

// A key that is not a valid UUID becomes a null id and is passed on as such.
QWidget* ProductDetailsSheet::make(ProductsStore& products, const QString& key, QWidget* parent)
{
    return new ProductDetailsSheet(products, QUuid::fromString(key), parent);
}

// Focuses the name on the first show only, so showing the sheet again does not pull the cursor out
// of another field.
void ProductDetailsSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_focused) {
        m_focused = true;
        m_name->setFocus(Qt::OtherFocusReason);
    }
}

void ProductDetailsSheet::save()
{
    if (m_closing)
        return;
    // Checked first so that a product removed while the sheet was open gets its own message. The
    // sheet stays open, and the typed text can still be copied out.
    if (m_form.productGone()) {
        m_refusal->setText(uiText("“%@” is no longer there, so nothing was saved.", {m_form.startName()}));
        m_refusal->show();
        return;
    }
    // When the form does not save, the sheet stays open with the edits in place.
    if (!m_form.save())
        return;
    close();
}

// Shared by the close button, Cancel, Escape and a successful save. m_closing is not reset, so
// later calls to save() or close() do nothing.
void ProductDetailsSheet::close()
{
    if (m_closing)
        return;
    m_closing = true;
    // Dismisses the dialog around the sheet, or hides the sheet when it sits in no dialog. The
    // result is a rejection after a save as well, so it does not show whether anything was stored.
    if (auto* dialog = qobject_cast<QDialog*>(window()); dialog && dialog != static_cast<QWidget*>(this))
        dialog->reject();
    else
        hide();
}

} // namespace orvane
