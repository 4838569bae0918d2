/*
 * Builds and runs the sheet that gathers folders for a product and commits them. User input flows
 * one way into AddProductForm: typed text, dropped or chosen folders, and answers to questions.
 * The form's changed() signal then runs sync(), which redraws the widgets from the form's state.
 * Draft and question rows are kept in hashes by id and reused between runs, while expansion and
 * left-out notes are appended with the help of two counters. A commit that is not refused and the
 * cancelling controls all end in close(), which takes effect once per sheet.
 */
#include "products/views/sheet/AddProductSheet.h"

#include "kit/ThemeInk.h"
#include "products/views/sheet/AddProductParts.h"
#include "products/views/sheet/FolderDialog.h"

#include "agents/workers/WorkspaceScan.h"
#include "base/FilePaths.h"
#include "kit/Buttons.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"
#include "products/sheet/AddProductForm.h"
#include "products/sheet/ModelAddProductNeighbours.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QTextBlock>
#include <QTreeView>
#include <QVBoxLayout>

namespace orvane {

namespace {

// The open panel for several folders.
class DialogFolderChooser final : public FolderChooser {
public:
    // Blocks in exec() until the user is done. Anything but Accepted gives an empty list, which is
    // how the caller sees a cancel.
    QStringList chooseFolders(QWidget* parent) override
    {
        FolderDialog dialog(parent);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles();
    }
};

} // namespace

namespace {

using namespace sheetparts;

// Builds the note that tells how one container folder was split into several repositories. The
// parent owns the returned widget; placing it in a layout and showing it is left to the caller,
// here sync().
QWidget* expansionNote(const FolderExpansion& expansion, QWidget* parent)
{
    auto* note = new QWidget(parent);
    note->setObjectName(QStringLiteral("addProduct.expansion"));
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SheetGlyph(SheetGlyphKind::Stack, 12, 10, sheettheme::secondaryText(), note), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The count is passed twice on purpose: translate() uses it to pick the plural form, but Qt
    // fills in only its own %n marker, so fillPlaceholders() puts the number where %lld stands.
    const QString count = fillPlaceholders(QCoreApplication::translate("orvane", "%lld repositories", nullptr, expansion.count),
                                           {QString::number(expansion.count)});
    auto* line = wrappingLabel(uiText("%1$@ holds %2$@ — connected each one on its own.",
                                      {FilePaths::lastComponent(expansion.container), count}),
                               9.5, sheettheme::captionText(), note);
    line->setObjectName(QStringLiteral("addProduct.expansionText"));
    texts->addWidget(line);
    // An expansion that is not complete still gets its count line; the warning below it says that
    // the number may be too low.
    if (!expansion.complete) {
        auto* warning = wrappingLabel(uiText("Could not look through all of it, so there may be more. Add the rest by hand."),
                                      9.5, sheettheme::warningText(), note);
        warning->setObjectName(QStringLiteral("addProduct.expansionWarning"));
        texts->addWidget(warning);
    }
    row->addLayout(texts, 1);
    return note;
}

// Wraps a field in the rounded box that draws its fill and border. The frame takes the field as
// its child, so a field created without a parent is owned from here on. The padding is the same on
// all four sides.
QWidget* fieldFrame(QWidget* field, QWidget* parent, int padding)
{
    auto* frame = new SheetBox(8, sheettheme::fieldFill(), sheettheme::fieldBorder(), parent);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(padding, padding == 0 ? 0 : padding, padding, padding);
    field->setParent(frame);
    box->addWidget(field);
    return frame;
}

// Strips a field down to text on the frame's fill. Call it before measuring the field, because it
// also sets the font that line heights are taken from.
void plainField(QWidget* field)
{
    field->setFont(kit::fonts::themeFont(13, QFont::Normal));
    QPalette p = field->palette();
    // A transparent base lets the fill of the surrounding SheetBox show through instead of the
    // field painting its own rectangle.
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, sheettheme::primaryText().now());
    field->setPalette(p);
}

} // namespace

using namespace sheetparts;

// The neighbours must not be null, since the form is built on a reference to them; m_neighbours is
// declared before m_form in the class, so it is already set at that point. The chooser may be
// null, and then the folder dialog of this file is used. The form is a QObject child of the sheet.
AddProductSheet::AddProductSheet(ChatModel& model, std::unique_ptr<AddProductNeighbours> neighbours, ProductSheetMode mode,
                                 std::unique_ptr<FolderChooser> chooser, QWidget* parent)
    : QWidget(parent)
    , m_neighbours(std::move(neighbours))
    , m_chooser(chooser ? std::move(chooser) : std::make_unique<DialogFolderChooser>())
    , m_form(new AddProductForm(model, *m_neighbours, std::move(mode), this))
{
    setObjectName(QStringLiteral("addProduct.sheet"));
    setFixedSize(kWidth, kHeight);
    kit::ThemeInk::apply(this, {{QPalette::Window, sheettheme::surface()}});
    setAutoFillBackground(true);
    // Decides the layout once, for the life of the sheet. When it is false, m_name and m_brief
    // stay null, so code outside this constructor has to test them before use, as showEvent() and
    // sync() do with m_name.
    const bool newProduct = m_form->makesNewProduct();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new SheetBox(0, sheettheme::headerBand(), std::nullopt, this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 13, 16, 13);
    m_title = sheetLabel(m_form->title(), 14, QFont::DemiBold, sheettheme::primaryText(), header);
    m_title->setObjectName(QStringLiteral("addProduct.title"));
    headerRow->addWidget(m_title);
    headerRow->addStretch(1);
    m_close = new kit::IconButton(kit::Symbol::XMark, 30, 15, sheettheme::strongSecondary(), header);
    m_close->setObjectName(QStringLiteral("addProduct.close"));
    m_close->setAccessibleName(uiText("Close"));
    connect(m_close, &QAbstractButton::clicked, this, &AddProductSheet::close);
    headerRow->addWidget(m_close);
    column->addWidget(header);
    column->addWidget(new kit::Hairline(sheettheme::divider(), this));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The sheet's fields take the keyboard in turn; the frame around them says nothing and is
    // no stop of Tab (the fields scroll into sight as they take the focus).
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto* sections = new QVBoxLayout(body);
    sections->setContentsMargins(18, 18, 18, 18);
    sections->setSpacing(16);

    if (newProduct) {
        auto* nameSection = new QVBoxLayout;
        nameSection->setSpacing(6);
        nameSection->addWidget(new kit::Eyebrow(uiText("Name"), sheettheme::secondaryText(), body));
        m_name = new QLineEdit;
        m_name->setObjectName(QStringLiteral("addProduct.name"));
        // Called what its heading says; the example stays its placeholder.
        m_name->setAccessibleName(uiText("Name"));
        m_name->setFrame(false);
        m_name->setPlaceholderText(uiText("For example, %@", {uiText("Field Notes")}));
        plainField(m_name);
        m_name->setFixedHeight(34);
        // textEdited fires for the user's typing but not for setText(), so when sync() writes the
        // form's name into the field, it does not come back here as another edit.
        connect(m_name, &QLineEdit::textEdited, m_form, &AddProductForm::setName);
        QWidget* nameFrame = fieldFrame(m_name, body, 0);
        // Replaces the zero margins fieldFrame() was asked for. The heights have to add up: 1
        // above, 34 for the field and 1 below make the frame's fixed 36.
        nameFrame->layout()->setContentsMargins(10, 1, 10, 1);
        nameFrame->setFixedHeight(36);
        nameSection->addWidget(nameFrame);
        sections->addLayout(nameSection);

        auto* briefSection = new QVBoxLayout;
        briefSection->setSpacing(6);
        briefSection->addWidget(new kit::Eyebrow(uiText("What is it for"), sheettheme::secondaryText(), body));
        m_brief = new QPlainTextEdit;
        m_brief->setObjectName(QStringLiteral("addProduct.brief"));
        m_brief->setAccessibleName(uiText("What is it for"));
        m_brief->setFrameShape(QFrame::NoFrame);
        // Without this, Tab would insert a tab character and the keyboard could not leave the
        // field that way.
        m_brief->setTabChangesFocus(true);
        m_brief->setPlaceholderText(uiText("Goals, audience, anything Orvane should know before it starts"));
        m_brief->document()->setDocumentMargin(0);
        plainField(m_brief);
        m_brief->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Measured after plainField() has set the font; taken earlier, it would be the line height
        // of the default font.
        const int line = m_brief->fontMetrics().lineSpacing();
        const auto fit = [this, line] {
            // The layout of a QPlainTextEdit reports its document height in lines, not pixels, so
            // the value can be clamped as a line count. With a line spacing of 16, an empty brief
            // counts as 2 lines and gets 2 * 16 + 4 = 36 pixels, and nine lines count as 5 and get
            // 84; beyond that the field scrolls.
            const int lines = std::clamp(static_cast<int>(m_brief->document()->size().height()), 2, 5);
            m_brief->setFixedHeight(lines * line + 4);
        };
        // The brief goes one way, from field to form. sync() does not write it back, so this
        // handler is not set off again by the change it causes.
        connect(m_brief, &QPlainTextEdit::textChanged, this, [this, fit] {
            m_form->setBrief(m_brief->toPlainText());
            fit();
        });
        // Sets the starting height, as textChanged has not fired yet.
        fit();
        briefSection->addWidget(fieldFrame(m_brief, body, 10));
        briefSection->addWidget(sheetLabel(uiText("Sent at the start of every conversation about this product."), 9.5,
                                           QFont::Normal, sheettheme::secondaryText(), body));
        sections->addLayout(briefSection);
    }

    auto* resources = new QVBoxLayout;
    resources->setSpacing(6);
    resources->addWidget(new kit::Eyebrow(uiText("What it is made of"), sheettheme::secondaryText(), body));
    m_draftList = new SheetBox(10, sheettheme::listFill(), sheettheme::divider(), body);
    m_draftList->setObjectName(QStringLiteral("addProduct.drafts"));
    m_draftRows = new QVBoxLayout(m_draftList);
    m_draftRows->setContentsMargins(0, 0, 0, 0);
    m_draftRows->setSpacing(0);
    resources->addWidget(m_draftList);
    m_dropZone = new AddProductDropZone(body);
    connect(m_dropZone, &AddProductDropZone::dropped, this, &AddProductSheet::takeDroppedUrls);
    // Queued, so the drop zone's click handling returns before the folder dialog opens and starts
    // an event loop of its own.
    connect(m_dropZone, &AddProductDropZone::chooseClicked, this, &AddProductSheet::chooseFolders, Qt::QueuedConnection);
    resources->addWidget(m_dropZone);
    m_scanningRow = new QWidget(body);
    m_scanningRow->setObjectName(QStringLiteral("addProduct.scanning"));
    auto* scanning = new QHBoxLayout(m_scanningRow);
    scanning->setContentsMargins(0, 2, 0, 0);
    scanning->setSpacing(6);
    scanning->addStretch(1);
    scanning->addWidget(new kit::Spinner(kit::Spinner::kMini, m_scanningRow));
    scanning->addWidget(sheetLabel(uiText("Looking at what is inside the folder…"), 9.5, QFont::Normal,
                                   sheettheme::secondaryText(), m_scanningRow));
    scanning->addStretch(1);
    resources->addWidget(m_scanningRow);
    m_questionRows = new QVBoxLayout;
    m_questionRows->setSpacing(6);
    resources->addLayout(m_questionRows);
    m_expansionNotes = new QVBoxLayout;
    m_expansionNotes->setSpacing(6);
    resources->addLayout(m_expansionNotes);
    m_leftOutNotes = new QVBoxLayout;
    m_leftOutNotes->setSpacing(4);
    resources->addLayout(m_leftOutNotes);
    sections->addLayout(resources);
    sections->addStretch(1);
    // Handed over with its layout already in place, as QScrollArea requires. Rows and notes that
    // arrive later go into the layouts nested in this body.
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    m_refusal = wrappingLabel(QString(), 11, sheettheme::warningText(), this);
    m_refusal->setObjectName(QStringLiteral("addProduct.refusal"));
    m_refusal->setContentsMargins(16, 8, 16, 8);
    column->addWidget(m_refusal);
    column->addWidget(new kit::Hairline(sheettheme::divider(), this));

    auto* footer = new QWidget(this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 12, 16, 12);
    footerRow->setSpacing(8);
    if (newProduct) {
        // The note takes the free width and so pushes the buttons to the right; without a note,
        // the stretch added further down does the same.
        auto* note = wrappingLabel(uiText("Connected folders can be changed by default. Mark anything shared as read-only."),
                                   9.5, sheettheme::secondaryText(), footer);
        note->setObjectName(QStringLiteral("addProduct.footerNote"));
        footerRow->addWidget(note, 1);
    }
    footerRow->addSpacing(8);
    if (!newProduct)
        footerRow->addStretch(1);
    m_cancel = new kit::OrvaneButton(uiText("Cancel"), kit::ButtonRole::Quiet, footer);
    m_cancel->setObjectName(QStringLiteral("addProduct.cancel"));
    connect(m_cancel, &QAbstractButton::clicked, this, &AddProductSheet::close);
    footerRow->addWidget(m_cancel);
    m_commit = new kit::OrvaneButton(newProduct ? uiText("Create product") : uiText("Add"), kit::ButtonRole::Primary, footer);
    m_commit->setObjectName(QStringLiteral("addProduct.commit"));
    connect(m_commit, &QAbstractButton::clicked, this, &AddProductSheet::add);
    footerRow->addWidget(m_commit);
    column->addWidget(footer);

    // Qt tells the main Return key from Enter on the keypad, so each needs its own shortcut. A
    // disabled commit button does not hold these back, which is why add() tests canAdd() itself.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        // Fires while the focus is on the sheet or a widget inside it, and leaves the same keys
        // free elsewhere in the window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &AddProductSheet::add);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &AddProductSheet::close);

    connect(m_form, &AddProductForm::changed, this, &AddProductSheet::sync);
    // The form has not signalled anything yet, so the first state is drawn by hand. All widgets
    // that sync() touches must exist by now.
    sync();
}

// Defined here because the header only forward-declares AddProductNeighbours, and unique_ptr needs
// the complete type to delete it.
AddProductSheet::~AddProductSheet() = default;

// A key that does not name a mode falls back to a new product. The null chooser selects the folder
// dialog.
QWidget* AddProductSheet::make(ChatModel& model, const QString& key, QWidget* parent)
{
    const ProductSheetMode mode = AddProductForm::modeFromKey(key).value_or(ProductSheetMode::newProduct());
    return new AddProductSheet(model, std::make_unique<ModelAddProductNeighbours>(model), mode, nullptr, parent);
}

// Puts the cursor in the name field the first time the sheet is shown. Later shows leave the focus
// where the user had it, and a sheet without a name field does nothing here.
void AddProductSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_focused && m_name) {
        m_focused = true;
        m_name->setFocus(Qt::OtherFocusReason);
    }
}

void AddProductSheet::takeDroppedUrls(const QList<QUrl>& urls)
{
    m_form->takeDropped(urls);
}

void AddProductSheet::chooseFolders()
{
    // The chooser may run an event loop in which the sheet is deleted. The QPointer turns null in
    // that case, and the form, a child of the sheet, is not touched. A cancelled choice still
    // reaches the form, as an empty list.
    QPointer<AddProductSheet> self(this);
    const QStringList chosen = m_chooser->chooseFolders(this);
    if (self)
        m_form->takeChosen(chosen);
}

// Reached from the button, the shortcuts and outside callers, so it checks for itself whether
// adding is possible. A refused commit leaves the sheet open with its contents, and sync() shows
// the form's refusal text.
void AddProductSheet::add()
{
    if (m_closing || !m_form->canAdd())
        return;
    const AddProductForm::Outcome outcome = m_form->commit();
    if (outcome.kind != AddProductForm::Outcome::Kind::Refused)
        close();
}

void AddProductSheet::close()
{
    if (m_closing)
        return;
    // Set before finished() is emitted, so a listener or a second click that leads back here
    // returns at once. It is never reset, so a closed sheet cannot commit or close again.
    m_closing = true;
    emit finished();
    // Inside a dialog, the dialog is dismissed as a whole. reject() is used after a successful
    // commit too, so the dialog's result does not tell adding from cancelling.
    if (auto* dialog = qobject_cast<QDialog*>(window()); dialog && dialog != static_cast<QWidget*>(this))
        dialog->reject();
    else
        hide();
}

// Brings the widgets in line with the form. It runs after each changed() signal, so it has to be
// cheap to repeat and must leave alone what is already right.
void AddProductSheet::sync()
{
    // While the user types, field and form already agree and setText() is skipped; calling it
    // anyway would move the cursor to the end of the text.
    if (m_name && m_name->text() != m_form->name())
        m_name->setText(m_form->name());
    syncDrafts();
    syncQuestions();
    m_scanningRow->setVisible(m_form->scanning() > 0);
    const auto& expansions = m_form->expansions();
    // Builds notes just for entries not shown before: with two on screen and three in the form,
    // only index 2 is built. Earlier notes are neither updated nor removed, so this relies on the
    // form appending to the list and not reordering it.
    for (; m_shownExpansions < static_cast<int>(expansions.size()); ++m_shownExpansions) {
        // The drop zone's parent is the scrolled body, which is not kept in a member of its own.
        QWidget* note = expansionNote(expansions[static_cast<size_t>(m_shownExpansions)], m_dropZone->parentWidget());
        m_expansionNotes->addWidget(note);
        // A child added to a parent that is already visible has to be shown explicitly.
        note->show();
    }
    const QStringList& notes = m_form->notes();
    // Works like the expansions above, with its own counter and the same reliance on a list that
    // only grows.
    for (; m_shownNotes < notes.size(); ++m_shownNotes) {
        auto* note = wrappingLabel(notes[m_shownNotes], 9.5, sheettheme::warningText(), m_dropZone->parentWidget());
        note->setObjectName(QStringLiteral("addProduct.note"));
        m_leftOutNotes->addWidget(note);
        note->show();
    }
    m_refusal->setText(m_form->refusal());
    m_refusal->setVisible(!m_form->refusal().isEmpty());
    m_commit->setEnabled(m_form->canAdd());
}

// Matches the question rows to the form's open questions in two passes: rows whose question is
// gone are deleted first, then rows for new ids are appended.
void AddProductSheet::syncQuestions()
{
    QSet<QUuid> asked;
    for (const BelongingsQuestion& question : m_form->questions())
        asked.insert(question.id);
    for (auto it = m_questionsByID.begin(); it != m_questionsByID.end();) {
        if (!asked.contains(it.key())) {
            // Deleting the widget also takes it out of m_questionRows. erase() returns the next
            // entry, so the iterator is advanced in the other branch alone.
            delete it.value();
            it = m_questionsByID.erase(it);
        } else {
            ++it;
        }
    }
    for (const BelongingsQuestion& question : m_form->questions()) {
        // A known question keeps its row as it was built; a changed text under the same id would
        // not show up.
        if (m_questionsByID.contains(question.id))
            continue;
        auto* row = new SheetBox(8, sheettheme::fieldFill(), sheettheme::fieldBorder(), m_dropZone->parentWidget());
        row->setObjectName(QStringLiteral("addProduct.question"));
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(10, 8, 10, 8);
        column->setSpacing(6);
        auto* text = wrappingLabel(question.text, 11, sheettheme::primaryText(), row);
        text->setObjectName(QStringLiteral("addProduct.questionText"));
        column->addWidget(text);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(6);
        auto* look = new kit::OrvaneButton(uiText("Look through it"), kit::ButtonRole::Secondary, row);
        look->setObjectName(QStringLiteral("addProduct.lookThrough"));
        auto* leave = new kit::OrvaneButton(uiText("Leave it out"), kit::ButtonRole::Quiet, row);
        leave->setObjectName(QStringLiteral("addProduct.leaveOut"));
        // Copied, because the handlers below run long after the loop's reference to the question
        // is gone.
        const QUuid id = question.id;
        // Queued, because an answer can remove the question, and sync() would then delete this
        // very button while its click is still being handled.
        connect(look, &QAbstractButton::clicked, m_form, [form = m_form, id] { form->lookThrough(id); }, Qt::QueuedConnection);
        connect(leave, &QAbstractButton::clicked, m_form, [form = m_form, id] { form->leaveOut(id); }, Qt::QueuedConnection);
        buttons->addWidget(look);
        buttons->addWidget(leave);
        buttons->addStretch(1);
        column->addLayout(buttons);
        m_questionRows->addWidget(row);
        row->show();
        m_questionsByID.insert(id, row);
    }
}

// Brings the draft rows into the form's order. Rows are reused by id, so a row's widget survives
// changes to the other drafts.
void AddProductSheet::syncDrafts()
{
    const auto& drafts = m_form->drafts();
    QSet<QUuid> present;
    for (const DraftResource& draft : drafts)
        present.insert(draft.id);
    for (auto it = m_rowsByID.begin(); it != m_rowsByID.end();) {
        if (!present.contains(it.key())) {
            // Goes before the layout is emptied below; deleting a row also removes its layout
            // item, so no item is left pointing at a deleted widget.
            delete it.value();
            it = m_rowsByID.erase(it);
        } else {
            ++it;
        }
    }
    // Rows stay alive per draft; only the hairlines between them are laid out again.
    while (QLayoutItem* item = m_draftRows->takeAt(0)) {
        // takeAt() hands over the layout item, not the widget. Separators are recognised by their
        // object name and deleted; draft rows remain children of m_draftList and are placed again
        // below.
        if (item->widget() && item->widget()->objectName() == QLatin1String("addProduct.rowLine"))
            delete item->widget();
        delete item;
    }
    bool first = true;
    for (const DraftResource& draft : drafts) {
        // operator[] inserts a null pointer for an unknown id, so a null row means a new draft,
        // and assigning through the reference stores the new row in the hash.
        AddProductDraftRow*& row = m_rowsByID[draft.id];
        if (!row) {
            row = new AddProductDraftRow(draft, m_draftList);
            // Queued for the same reason as the question buttons: removing the draft leads back
            // here, where the row that sent the signal is deleted.
            connect(row, &AddProductDraftRow::removeClicked, m_form, &AddProductForm::removeDraft, Qt::QueuedConnection);
            connect(row, &AddProductDraftRow::accessChosen, m_form, &AddProductForm::setAccess);
        } else {
            row->display(draft);
        }
        // A line goes before each row but the first, so three drafts give row, line, row, line,
        // row.
        if (!first) {
            auto* line = new kit::Hairline(sheettheme::divider(), m_draftList);
            line->setObjectName(QStringLiteral("addProduct.rowLine"));
            m_draftRows->addWidget(line);
            line->show();
        }
        first = false;
        m_draftRows->addWidget(row);
        row->show();
    }
    // Hidden when there are no drafts, as an empty box would still draw its frame.
    m_draftList->setVisible(!drafts.empty());
}

} // namespace orvane

