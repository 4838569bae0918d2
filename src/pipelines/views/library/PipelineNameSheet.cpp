/*
 * Builds a small naming form and wraps it in a window-modal dialog. The constructor creates the
 * widgets without captions, then `syncTexts`, `syncButton` and `restyle` fill in texts, button
 * state and colours. Each edit of the name re-checks the confirm button, while Return and a click
 * on confirm both go through `submit`, which emits `done` only if `namesheet::submission` yields a
 * value. The rules for names and wishes sit in the `namesheet` functions, so the form holds just
 * the request and its fields.
 */
#include "pipelines/views/library/PipelineNameSheet.h"

#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvane {

namespace {

QLabel* sheetText(qreal size, QFont::Weight weight, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // QLabel's default format guesses, and would render text that looks like markup as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(kit::fonts::themeFont(size, weight));
    return label;
}

void setInk(QWidget* widget, const kit::ThemeColor& color)
{
    kit::ThemeInk::applyText(widget, color);
}

} // namespace

PipelineNameSheet::PipelineNameSheet(NamingRequest request, QWidget* parent)
    : QWidget(parent)
    , m_request(std::move(request))
{
    setObjectName(QStringLiteral("pipelineNameSheet"));
    // A child widget does not paint its own background by default; without this the Window colour
    // set in `restyle` would not show.
    setAutoFillBackground(true);
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    m_title = sheetText(14, QFont::DemiBold, this);
    m_title->setObjectName(QStringLiteral("pipelineNameSheet.title"));
    column->addWidget(m_title);

    auto* nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(6);
    m_nameLabel = sheetText(10.5, QFont::Normal, this);
    nameColumn->addWidget(m_nameLabel);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("pipelineNameSheet.name"));
    // Set before `textChanged` is connected, because `syncButton` uses `m_confirm`, which is still
    // null here. The call at the end of the constructor covers this first text.
    m_name->setText(namesheet::initialName(m_request, pipelinelayout::ukrainian()));
    m_nameLabel->setBuddy(m_name);
    connect(m_name, &QLineEdit::textChanged, this, &PipelineNameSheet::syncButton);
    connect(m_name, &QLineEdit::returnPressed, this, &PipelineNameSheet::submit);
    nameColumn->addWidget(m_name);
    column->addLayout(nameColumn);

    // The wish label, field and hint are made together or not at all. The other methods rely on
    // that: a null `m_wishLabel` stands for all three being absent.
    if (m_request.asksWish()) {
        auto* wishColumn = new QVBoxLayout;
        wishColumn->setSpacing(6);
        m_wishLabel = sheetText(10.5, QFont::Normal, this);
        wishColumn->addWidget(m_wishLabel);
        auto* frame = new kit::Card(7, kit::colors::field(), kit::colors::line(), kit::Card::Shadow::No, this);
        auto* inside = new QVBoxLayout(frame->surface());
        inside->setContentsMargins(6, 6, 6, 6);
        m_wish = new QPlainTextEdit(frame->surface());
        m_wish->setObjectName(QStringLiteral("pipelineNameSheet.wish"));
        m_wish->setFrameShape(QFrame::NoFrame);
        // Tab moves on to the next control instead of typing a tab character, so the buttons can
        // be reached from the keyboard.
        m_wish->setTabChangesFocus(true);
        m_wish->setFont(kit::fonts::themeFont(13, QFont::Normal));
        // Both the viewport and the edit itself leave their background unpainted, so the card's
        // field colour shows behind the text.
        m_wish->viewport()->setAutoFillBackground(false);
        m_wish->setAutoFillBackground(false);
        // The text gets 72 pixels; with the layout's 6 above and 6 below, the inside of the card
        // comes to 84.
        m_wish->setFixedHeight(84 - 12);
        m_wishLabel->setBuddy(m_wish);
        inside->addWidget(m_wish);
        wishColumn->addWidget(frame);
        m_hint = sheetText(11, QFont::Normal, this);
        // The sheet is 400 wide with margins of 20 on both sides, which leaves 360 for the hint,
        // so it has to wrap.
        m_hint->setWordWrap(true);
        wishColumn->addWidget(m_hint);
        column->addLayout(wishColumn);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new kit::OrvaneButton(QString(), kit::ButtonRole::Secondary, this);
    m_cancel->setObjectName(QStringLiteral("pipelineNameSheet.cancel"));
    connect(m_cancel, &QAbstractButton::clicked, this, &PipelineNameSheet::cancelled);
    buttons->addWidget(m_cancel);
    m_confirm = new kit::OrvaneButton(QString(), kit::ButtonRole::Primary, this);
    m_confirm->setObjectName(QStringLiteral("pipelineNameSheet.confirm"));
    connect(m_confirm, &QAbstractButton::clicked, this, &PipelineNameSheet::submit);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);

    // Escape is the sheet's Cancel wherever the focus is inside it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Covers the sheet and its children, not the whole window. The shortcut takes the key before
    // the dialog's own Escape handling sees it, so the dialog stays open until a listener to
    // `cancelled` closes it.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &PipelineNameSheet::cancelled);

    // These come last because they touch widgets made all through the constructor, up to
    // `m_confirm`.
    syncTexts();
    syncButton();
    restyle();
}

// Sets captions and accessible names only, so it can run again on a language change without losing
// what the user has typed.
void PipelineNameSheet::syncTexts()
{
    const bool fresh = m_request.kind == NamingRequest::Kind::New;
    m_title->setText(fresh ? uiText("New pipeline") : uiText("Duplicate pipeline"));
    m_nameLabel->setText(uiText("Name"));
    m_name->setAccessibleName(uiText("Name"));
    if (m_wishLabel) {
        m_wishLabel->setText(uiText("What should it do? (optional)"));
        m_wish->setAccessibleName(uiText("What should it do? (optional)"));
        m_hint->setText(uiText("Describe it in your own words and Orvane builds the steps. Leave it empty to start from "
                               "the chat message alone."));
    }
    m_cancel->setText(uiText("Cancel"));
    m_confirm->setText(fresh ? uiText("Create") : uiText("Duplicate"));
}

void PipelineNameSheet::syncButton()
{
    // Judges the raw text of the field, untrimmed; what counts as a usable name is left to
    // `canSubmit`.
    m_confirm->setEnabled(namesheet::canSubmit(m_name->text()));
}

void PipelineNameSheet::restyle()
{
    kit::ThemeInk::apply(this, {{QPalette::Window, kit::colors::raisedPanel()}});
    setInk(m_title, kit::colors::textPrimary());
    setInk(m_nameLabel, kit::colors::textTertiary());
    if (m_wishLabel) {
        setInk(m_wishLabel, kit::colors::textTertiary());
        setInk(m_hint, kit::colors::textTertiary());
    }
}

// Return in the name field arrives here even while the confirm button is disabled, so the input is
// checked again. With no submission nothing is emitted and the sheet stays as it is. A request
// without a wish field passes an empty wish.
void PipelineNameSheet::submit()
{
    if (const std::optional<namesheet::Submission> handed =
            namesheet::submission(m_request, m_name->text(), m_wish ? m_wish->toPlainText() : QString()))
        emit done(handed->name, handed->wish);
}

void PipelineNameSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // This focus reason does not select the text as tabbing into the field would, so typing does
    // not replace a suggested name.
    m_name->setFocus(Qt::OtherFocusReason);
}

void PipelineNameSheet::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        syncTexts();
    QWidget::changeEvent(event);
}

// Returns while the dialog is still showing, since `open` does not wait for an answer. The sheet's
// signals are not connected here: the caller finds the sheet among the dialog's children, connects
// to it and closes the dialog. Closing deletes both, so a pointer kept beyond that must be a
// guarded one such as QPointer.
QDialog* presentNameSheet(QWidget* window, const NamingRequest& request)
{
    auto* dialog = new QDialog(window);
    dialog->setObjectName(QStringLiteral("sheet:pipelineName"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    // The sheet brings its own margins of 20, so the dialog adds none.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* sheet = new PipelineNameSheet(request, dialog);
    layout->addWidget(sheet);
    dialog->setWindowTitle(request.kind == NamingRequest::Kind::New ? uiText("New pipeline") : uiText("Duplicate pipeline"));
    dialog->open();
    return dialog;
}

} // namespace orvane
