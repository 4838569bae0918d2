/*
 * Shows one pipeline for editing: a header, a banner and, below them, a stack with a failure page,
 * a spinner and the editor itself. Header and banner buttons call the screen's state or its
 * neighbours; the resulting changes come back through the `changed` signals of the screen state
 * and the editing state, and the `sync` methods then copy the state into the widgets. Dialogs
 * follow the same path: the state says one is wanted, and a `sync` method opens or closes it. The
 * state is started by the first show, not by construction, and is destroyed after the views that
 * read it.
 */
#include "pipelines/views/editor/screen/PipelineEditorScreen.h"

#include "model/common/UiText.h"
#include "pipelines/editor/PipelineEditorBackend.h"
#include "pipelines/editor/screen/PipelineEditorScreenNeighbours.h"
#include "pipelines/views/editor/canvas/PipelineCanvas.h"
#include "pipelines/views/editor/canvas/PipelineCanvasServices.h"
#include "pipelines/views/editor/inspect/ChecksInspector.h"
#include "pipelines/views/editor/inspect/StepInspector.h"
#include "pipelines/views/editor/palette/ModulePalette.h"
#include "pipelines/views/editor/screen/PipelineEditorScreenServices.h"
#include "pipelines/views/library/PipelineDeleteQuestion.h"
#include "pipelines/views/library/PipelineNameSheet.h"
#include "kit/AccessibleName.h"
#include "kit/Buttons.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"

#include <QButtonGroup>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

using ScreenTab = PipelineEditorScreenState::Tab;
using ScreenMenuItem = PipelineEditorScreenState::MenuItem;

// The colours are statics inside functions, so each is made once, on its first use, and does not
// depend on the order in which files set up their globals.
const kit::ThemeColor& screenBackground()
{
    static const kit::ThemeColor color = kit::ThemeColor::adaptive(0xF6F6F7, 0x19191A);
    return color;
}
const kit::ThemeColor& inspectorPanel()
{
    static const kit::ThemeColor color = kit::ThemeColor::adaptive(0xE6E6E8, 0x272729);
    return color;
}
const kit::ThemeColor& editorHairline()
{
    static const kit::ThemeColor color = kit::ThemeColor::perAppearance(0x000000, 0.075, 0xFFFFFF, 0.075);
    return color;
}
const kit::ThemeColor& editorInk()
{
    static const kit::ThemeColor color = kit::ThemeColor::adaptive(0x202023, 0xF2F2F3);
    return color;
}
const kit::ThemeColor& editorSecondary()
{
    static const kit::ThemeColor color = kit::ThemeColor::adaptive(0x626268, 0xB5B5BB);
    return color;
}
const kit::ThemeColor& statusGrey()
{
    static const kit::ThemeColor color = kit::ThemeColor::adaptive(0x7C7C84, 0x7C7C83);
    return color;
}
const kit::ThemeColor& statusRed()
{
    static const kit::ThemeColor color = kit::ThemeColor::adaptive(0xA83B36, 0xEF7770);
    return color;
}

QFont screenFont(qreal pixels, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(qRound(pixels));
    if (pixels != qRound(pixels))
        font.setPointSizeF(pixels * 0.75);
    font.setWeight(weight);
    return font;
}

// A filled area that follows the scheme in force.
class EditorFill final : public QWidget {
public:
    EditorFill(kit::ThemeColor color, QWidget* parent)
        : QWidget(parent)
    {
        setColor(std::move(color));
    }
    // Automatic filling paints with the palette's Window role, so a new colour for that role
    // recolours the whole area. It can be called again at any time, as `syncBanner` does.
    void setColor(kit::ThemeColor color)
    {
        kit::ThemeInk::apply(this, {{QPalette::Window, std::move(color)}});
        setAutoFillBackground(true);
    }
};

// The property under which `syncMenu` stores an entry's item, so an action can be recognised
// without its translated text.
const char* const kMenuRole = "editorMenuItem";

} // namespace

// The canvas's "Add step" list: the module palette.
class PipelineEditorScreen::Picker final : public PipelineCanvasServices {
public:
    // The palette gets its own copy of the registry and does not depend on how long the caller's
    // pointer stays valid. The connection is bound to the palette, so `pick` and whatever it holds
    // are released together with it.
    QWidget* modulePicker(const PipelineRegistry* registry, std::function<void(const QString&)> pick, QWidget* parent) override
    {
        auto* palette = new ModulePalette(registry ? std::optional(*registry) : std::nullopt, parent);
        QObject::connect(palette, &ModulePalette::picked, palette, [pick = std::move(pick)](const QString& key) { pick(key); });
        return palette;
    }
};

// The neighbours are dereferenced here and the services in `buildEditor`, so neither may be null.
// The state is built on the neighbours, so they have to be in place before it and outlast it.
PipelineEditorScreen::PipelineEditorScreen(const QString& pipelineID, std::unique_ptr<PipelineEditorScreenNeighbours> neighbours,
                                           std::unique_ptr<PipelineEditorScreenServices> services, QWidget* parent)
    : QWidget(parent)
    , m_neighbours(std::move(neighbours))
    , m_services(std::move(services))
    , m_picker(std::make_unique<Picker>())
    , m_state(std::make_unique<PipelineEditorScreenState>(pipelineID, *m_neighbours))
{
    setObjectName(QStringLiteral("pipelineEditor"));
    kit::ThemeInk::apply(this, {{QPalette::Window, screenBackground()}});
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new kit::Hairline(editorHairline(), this));
    column->addWidget(buildBanner());
    m_main = new QStackedWidget(this);
    // The first page added becomes the current one; `syncMain`, run through `syncTexts` at the
    // end, picks the page that fits.
    m_main->addWidget(buildFailure());
    m_spinnerPage = new QWidget(m_main);
    auto* spinning = new QVBoxLayout(m_spinnerPage);
    spinning->addWidget(new kit::Spinner(kit::Spinner::kSmall, m_spinnerPage), 0, Qt::AlignCenter);
    m_main->addWidget(m_spinnerPage);
    m_main->addWidget(buildEditor());
    column->addWidget(m_main, 1);

    PipelineEditorState& editing = m_state->editing();
    connect(&editing, &PipelineEditorState::changed, this, [this](PipelineEditorState::Aspect aspect) {
        using Aspect = PipelineEditorState::Aspect;
        // The first five aspects can alter what the header, banner, menu or page choice shows.
        // Validation needs `syncTab` because the title of the checks tab comes from the state.
        switch (aspect) {
        case Aspect::Kind:
        case Aspect::Document:
        case Aspect::SaveState:
        case Aspect::History:
        case Aspect::LoadFailed:
            syncHeader();
            syncBanner();
            syncMain();
            syncMenu();
            break;
        case Aspect::Validation:
            syncTab();
            syncBanner();
            break;
        default: break;
        }
    });
    connect(m_state.get(), &PipelineEditorScreenState::changed, this, [this](PipelineEditorScreenState::Aspect aspect) {
        using Aspect = PipelineEditorScreenState::Aspect;
        switch (aspect) {
        case Aspect::Tab: syncTab(); break;
        case Aspect::Naming: syncNameSheet(); break;
        case Aspect::Sharing: syncSharing(); break;
        case Aspect::ConfirmDelete: syncDeleteQuestion(); break;
        case Aspect::Arming: syncBanner(); break;
        }
    });
    // What the menu offers follows the library and the settings while the screen shows.
    m_neighbours->followLibrary(this, [this] { syncMenu(); });
    // Has to come last: it fills in the texts left empty so far and runs sync methods that use the
    // header, banner, tabs and menu built above.
    syncTexts();
}

PipelineEditorScreen::~PipelineEditorScreen()
{
    // The dialogs are cut off from the state first, so a name dialog that finishes while the
    // screen is coming down does not cancel a naming on it.
    if (m_nameDialog)
        m_nameDialog->disconnect(m_state.get());
    if (m_deleteQuestion)
        m_deleteQuestion->disconnect(m_state.get());
    // The views read the editing state and the canvas the picker: they go first.
    delete m_main;
    m_main = nullptr;
    // The neighbours still exist here, as members go only after this body. The header and banner
    // widgets go later still, with the base class, and their direct connections to the state end
    // when it does.
    m_state.reset();
}

// Makes both the editable name and the plain one, and both the undo pair and the duplicate button;
// `syncHeader` shows the ones that fit a read-only or an editable pipeline. Button texts and
// tooltips stay empty until `syncTexts`.
QWidget* PipelineEditorScreen::buildHeader()
{
    auto* header = new QWidget(this);
    header->setFixedHeight(56);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(10);

    m_back = new kit::IconButton(kit::Symbol::ChevronLeft, 26, 12, editorSecondary(), header);
    connect(m_back, &QAbstractButton::clicked, this, [this] { m_neighbours->showLibrary(); });
    row->addWidget(m_back);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_nameField = new QLineEdit(header);
    m_nameField->setObjectName(QStringLiteral("pipelineEditor.name"));
    m_nameField->setAccessibleName(uiText("Name"));
    m_nameField->setFrame(false);
    m_nameField->setMaximumWidth(360);
    m_nameField->setFont(screenFont(14, QFont::DemiBold));
    kit::ThemeInk::applyText(m_nameField, editorInk());
    // `textEdited` fires only for the user's typing. With `textChanged`, the title that
    // `syncHeader` writes into the field would come back as a rename.
    connect(m_nameField, &QLineEdit::textEdited, m_state.get(), &PipelineEditorScreenState::rename);
    m_nameLabel = new QLabel(header);
    // A name is shown as written, even if it looks like markup.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setFont(screenFont(14, QFont::DemiBold));
    kit::ThemeInk::applyText(m_nameLabel, editorInk());
    m_status = new QLabel(header);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(screenFont(9.5, QFont::Normal));
    titles->addWidget(m_nameField);
    titles->addWidget(m_nameLabel);
    titles->addWidget(m_status);
    row->addLayout(titles);
    row->addSpacing(8);
    row->addStretch(1);

    m_undo = new kit::IconButton(kit::Symbol::ArrowUturnBackward, 28, 12, editorSecondary(), header);
    connect(m_undo, &QAbstractButton::clicked, m_state.get(), &PipelineEditorScreenState::undo);
    m_redo = new kit::IconButton(kit::Symbol::ArrowUturnForward, 28, 12, editorSecondary(), header);
    connect(m_redo, &QAbstractButton::clicked, m_state.get(), &PipelineEditorScreenState::redo);
    m_duplicate = new kit::OrvaneButton(QString(), kit::ButtonRole::Primary, header);
    m_duplicate->setSymbol(kit::Symbol::PlusSquareOnSquare);
    connect(m_duplicate, &QAbstractButton::clicked, m_state.get(), &PipelineEditorScreenState::askCopy);
    row->addWidget(m_undo);
    row->addWidget(m_redo);
    row->addWidget(m_duplicate);

    m_more = new kit::IconButton(kit::Symbol::Ellipsis, 28, 12, editorSecondary(), header);
    m_menu = new QMenu(m_more);
    // The entries are rebuilt just before opening, so they match the state at the click. The
    // rebuild may leave none, and then nothing opens. The menu hangs from the button's lower left
    // corner.
    connect(m_more, &QAbstractButton::clicked, this, [this] {
        syncMenu();
        if (!m_menu->isEmpty())
            m_menu->popup(m_more->mapToGlobal(QPoint(0, m_more->height())));
    });
    row->addWidget(m_more);
    return header;
}

// All three buttons are made here, and `syncBanner` shows either the conflict pair or the switch.
// The colour given is only a start, since `syncBanner` sets it again before relying on it. While
// hidden, the banner takes no height in the column.
QWidget* PipelineEditorScreen::buildBanner()
{
    m_banner = new EditorFill(kit::ThemeColor::perAppearance(0x8A4E12, 0.09, 0xE8A45D, 0.13), this);
    auto* row = new QHBoxLayout(m_banner);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(10);
    m_bannerText = new QLabel(m_banner);
    m_bannerText->setTextFormat(Qt::PlainText);
    m_bannerText->setWordWrap(true);
    m_bannerText->setFont(screenFont(11, QFont::Normal));
    row->addWidget(m_bannerText, 1);
    row->addSpacing(8);
    m_takeTheirs = new kit::OrvaneButton(QString(), kit::ButtonRole::Secondary, m_banner);
    m_keepMine = new kit::OrvaneButton(QString(), kit::ButtonRole::Primary, m_banner);
    m_switchOn = new kit::OrvaneButton(QString(), kit::ButtonRole::Primary, m_banner);
    connect(m_takeTheirs, &QAbstractButton::clicked, m_state.get(), &PipelineEditorScreenState::takeTheirs);
    connect(m_keepMine, &QAbstractButton::clicked, m_state.get(), &PipelineEditorScreenState::keepMine);
    connect(m_switchOn, &QAbstractButton::clicked, m_state.get(), &PipelineEditorScreenState::switchOn);
    row->addWidget(m_takeTheirs);
    row->addWidget(m_keepMine);
    row->addWidget(m_switchOn);
    m_banner->hide();
    return m_banner;
}

// The equal stretches above and below keep the text and button in the middle of the page.
QWidget* PipelineEditorScreen::buildFailure()
{
    m_failure = new QWidget(this);
    auto* column = new QVBoxLayout(m_failure);
    column->setSpacing(10);
    column->addStretch(1);
    m_failureText = new QLabel(m_failure);
    m_failureText->setFont(screenFont(13, QFont::Medium));
    kit::ThemeInk::applyText(m_failureText, editorInk());
    column->addWidget(m_failureText, 0, Qt::AlignHCenter);
    m_failureBack = new kit::OrvaneButton(QString(), kit::ButtonRole::Secondary, m_failure);
    connect(m_failureBack, &QAbstractButton::clicked, this, [this] { m_neighbours->showLibrary(); });
    column->addWidget(m_failureBack, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return m_failure;
}

QWidget* PipelineEditorScreen::buildEditor()
{
    PipelineEditorState& editing = m_state->editing();
    m_editor = new QWidget(this);
    auto* row = new QHBoxLayout(m_editor);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const PipelineRegistry* registry = m_neighbours->editorBackend().pipelineRegistry();
    // The canvas gets a copy of the registry as it is now, or none, but holds the editing state
    // and the picker by reference, which ties the order of the destructor to it.
    m_canvas = new PipelineCanvas(editing, registry ? std::optional(*registry) : std::nullopt, *m_picker, m_editor);
    row->addWidget(m_canvas, 1);
    auto* divider = new EditorFill(editorHairline(), m_editor);
    divider->setFixedWidth(1);
    row->addWidget(divider);

    auto* pane = new EditorFill(inspectorPanel(), m_editor);
    // The pane keeps its width and the canvas takes the rest: a screen 1200 wide leaves the canvas
    // 1200 - 330 - 1 = 869 pixels.
    pane->setFixedWidth(330);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* segments = new QHBoxLayout;
    segments->setContentsMargins(10, 10, 10, 10);
    segments->setSpacing(2);
    m_tabGroup = new QButtonGroup(pane);
    m_tabGroup->setExclusive(true);
    for (const ScreenTab tab : {ScreenTab::Step, ScreenTab::Checks, ScreenTab::Chat}) {
        // The kit's segments, as the settings' pickers: the chosen one raised.
        auto* segment = new kit::OrvaneButton(QString(), kit::ButtonRole::Quiet, pane);
        segment->setObjectName(QStringLiteral("pipelineEditor.tab"));
        segment->setCheckable(true);
        kit::hearAsTab(segment);
        // The tab's value is the button's id, so a click can be turned back into a tab and
        // `tabButton` can find the button.
        m_tabGroup->addButton(segment, static_cast<int>(tab));
        segments->addWidget(segment, 1);
    }
    // `idClicked` comes only from a click, so the `setChecked` in `syncTab` does not call `setTab`
    // again.
    connect(m_tabGroup, &QButtonGroup::idClicked, m_state.get(),
            [this](int id) { m_state->setTab(static_cast<ScreenTab>(id)); });
    column->addLayout(segments);
    column->addWidget(new kit::Hairline(editorHairline(), pane));

    m_tabs = new QStackedWidget(pane);
    const auto scrolled = [this](QWidget* inside) {
        auto* scroll = new QScrollArea(m_tabs);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The bar's room is taken from the start, so text does not wrap anew when the content
        // grows past the height of the pane.
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        inside->setContentsMargins(13, 13, 13, 13);
        scroll->setWidget(inside);
        scroll->viewport()->setAutoFillBackground(false);
        return scroll;
    };
    // The pages have to stand in the order of the tabs' values, because `syncTab` uses the value
    // as the page index.
    m_tabs->addWidget(scrolled(new StepInspector(editing)));
    m_tabs->addWidget(scrolled(new ChecksInspector(editing)));
    QWidget* chat = m_services->chatPanel(editing, m_tabs);
    // Without a chat panel an empty page takes its place, so the chat tab still has a page to
    // show.
    m_tabs->addWidget(chat ? chat : new QWidget(m_tabs));
    column->addWidget(m_tabs, 1);
    row->addWidget(pane);
    return m_editor;
}

// Gives null until `buildEditor` has filled the group, so it can be used only after that.
QAbstractButton* PipelineEditorScreen::tabButton(ScreenTab tab) const
{
    return m_tabGroup->button(static_cast<int>(tab));
}

// A widget is shown again each time it comes back from being hidden, but the state must start
// once. The flag is set before `start`, so a show event arriving during that call does not start
// it twice.
void PipelineEditorScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    m_state->start();
}

void PipelineEditorScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        syncTexts();
    QWidget::changeEvent(event);
}

// Sets the fixed texts in the current language and then runs the sync methods, whose texts depend
// on the state. The checks tab is left out of the list here because `syncTab` sets its title. It
// runs at construction and on each change of language.
void PipelineEditorScreen::syncTexts()
{
    m_back->setToolTip(uiText("All pipelines"));
    m_nameField->setPlaceholderText(uiText("Name"));
    m_undo->setToolTip(uiText("Undo (Ctrl+Z)"));
    m_redo->setToolTip(uiText("Redo (Shift+Ctrl+Z)"));
    m_duplicate->setText(uiText("Duplicate to change it"));
    m_more->setToolTip(uiText("More"));
    m_takeTheirs->setText(uiText("Take theirs"));
    m_keepMine->setText(uiText("Keep mine"));
    m_switchOn->setText(uiText("Switch it on"));
    m_failureText->setText(uiText("This pipeline could not be read."));
    m_failureBack->setText(uiText("Back to pipelines"));
    tabButton(ScreenTab::Step)->setText(uiText("Step"));
    tabButton(ScreenTab::Chat)->setText(uiText("Chat"));
    syncHeader();
    syncBanner();
    syncMain();
    syncTab();
    syncMenu();
}

void PipelineEditorScreen::syncHeader()
{
    const bool readOnly = m_state->isReadOnly();
    PipelineEditorState& editing = m_state->editing();
    m_nameField->setVisible(!readOnly);
    m_nameLabel->setVisible(readOnly);
    const QString title = m_state->title();
    // Writing to the field moves the cursor to its end. Someone typing in the middle of a name
    // causes a rename and so a call of this method; as the field already holds the same title, it
    // is left alone and the cursor stays.
    if (readOnly)
        m_nameLabel->setText(title);
    else if (m_nameField->text() != title)
        m_nameField->setText(title);
    m_status->setText(m_state->statusText());
    kit::ThemeInk::applyText(m_status, m_state->statusAlarms() ? statusRed() : statusGrey());
    m_undo->setVisible(!readOnly);
    m_redo->setVisible(!readOnly);
    m_undo->setEnabled(editing.canUndo());
    m_redo->setEnabled(editing.canRedo());
    m_duplicate->setVisible(readOnly);
}

// Shows one of two faces: a conflict offers the choice between the two versions, and any other
// kind offers the switch. Without a banner the old text and colours stay as they are, out of
// sight, until the next one replaces them.
void PipelineEditorScreen::syncBanner()
{
    const std::optional<PipelineEditorScreenState::Banner> banner = m_state->banner();
    m_banner->setVisible(banner.has_value());
    if (!banner)
        return;
    const bool conflict = banner->kind == PipelineEditorScreenState::Banner::Kind::Conflict;
    // The cast holds because `buildBanner` makes this widget an `EditorFill`.
    static_cast<EditorFill*>(m_banner)->setColor(conflict ? kit::ThemeColor::perAppearance(0x8A4E12, 0.09, 0xE8A45D, 0.13)
                                                          : kit::ThemeColor::perAppearance(0x3475BB, 0.09, 0x70A9F4, 0.12));
    kit::ThemeInk::applyText(m_bannerText, conflict ? kit::ThemeColor::adaptive(0x8A4E12, 0xE8A45D)
                                                    : kit::ThemeColor::adaptive(0x3475BB, 0x70A9F4));
    m_bannerText->setText(banner->text);
    m_takeTheirs->setVisible(conflict);
    m_keepMine->setVisible(conflict);
    m_switchOn->setVisible(!conflict);
    m_switchOn->setEnabled(m_state->canSwitchOn());
}

// A failed load is asked about first and wins even if a document is there. No document and no
// failure means there is nothing to edit yet, so the spinner shows.
void PipelineEditorScreen::syncMain()
{
    PipelineEditorState& editing = m_state->editing();
    if (editing.loadFailed())
        m_main->setCurrentWidget(m_failure);
    else if (!editing.doc())
        m_main->setCurrentWidget(m_spinnerPage);
    else
        m_main->setCurrentWidget(m_editor);
}

void PipelineEditorScreen::syncTab()
{
    tabButton(ScreenTab::Checks)->setText(m_state->checksTabTitle());
    // The group is exclusive, so checking this button unchecks the previous one. That has to
    // happen before the loop, which gives each button its look from its checked state.
    tabButton(m_state->tab())->setChecked(true);
    for (QAbstractButton* button : m_tabGroup->buttons()) {
        // The cast relies on `buildEditor` putting nothing but `OrvaneButton`s into the group.
        auto* segment = static_cast<kit::OrvaneButton*>(button);
        segment->setRole(segment->isChecked() ? kit::ButtonRole::Secondary : kit::ButtonRole::Quiet);
    }
    m_tabs->setCurrentIndex(static_cast<int>(m_state->tab()));
}

// Builds the entries anew each time, as both the items offered and the language may have changed.
void PipelineEditorScreen::syncMenu()
{
    m_menu->clear();
    for (const ScreenMenuItem item : m_state->menuItems()) {
        QString text;
        switch (item) {
        case ScreenMenuItem::UseForNewChats: text = uiText("Use for new chats"); break;
        case ScreenMenuItem::MakeCopy: text = uiText("Make a copy…"); break;
        case ScreenMenuItem::Share:
            // Skips the item before an action is made for it, so no empty entry is left in the
            // menu.
            if (!m_services->offersExport())
                continue;
            text = uiText("Share…");
            break;
        case ScreenMenuItem::Delete:
            m_menu->addSeparator();
            text = uiText("Delete pipeline…");
            break;
        }
        QAction* action = m_menu->addAction(text);
        action->setProperty(kMenuRole, static_cast<int>(item));
        connect(action, &QAction::triggered, m_state.get(), [this, item] { m_state->activate(item); });
    }
    // With no entry left the button goes too, as it would open nothing.
    m_more->setVisible(!m_menu->isEmpty());
}

PipelineNameSheet* PipelineEditorScreen::nameSheet() const
{
    return m_nameDialog ? m_nameDialog->findChild<PipelineNameSheet*>() : nullptr;
}

// Brings the dialog in line with the state's naming request. A request without a dialog opens one,
// a dialog without a request is closed, and if both or neither are there nothing happens, so a
// repeated signal does not open a second sheet.
void PipelineEditorScreen::syncNameSheet()
{
    const std::optional<NamingRequest>& naming = m_state->naming();
    if (naming && m_nameDialog)
        return;
    if (!naming) {
        if (QDialog* dialog = m_nameDialog) {
            // The pointer is cleared before the dialog closes, so a call of this method during the
            // closing finds nothing left to do.
            m_nameDialog = nullptr;
            // Closing a dialog emits `finished`, which is connected to `cancelNaming`. The
            // connections are cut first, so a naming that has already ended is not cancelled on
            // top.
            dialog->disconnect(m_state.get());
            if (auto* sheet = dialog->findChild<PipelineNameSheet*>())
                sheet->disconnect(m_state.get());
            dialog->close();
        }
        return;
    }
    m_nameDialog = presentNameSheet(window(), *naming);
    auto* sheet = m_nameDialog->findChild<PipelineNameSheet*>();
    PipelineEditorScreenState* state = m_state.get();
    // The state is also the connection's context, so the raw pointer in the handler is not used
    // after the state is gone.
    connect(sheet, &PipelineNameSheet::done, state, [state](const QString& name, const QString&) { state->finishNaming(name); });
    connect(sheet, &PipelineNameSheet::cancelled, state, &PipelineEditorScreenState::cancelNaming);
    // The window's own closing of the sheet is a Cancel too.
    connect(m_nameDialog.data(), &QDialog::finished, state, &PipelineEditorScreenState::cancelNaming);
}

// Presents the export once for each time sharing begins: the flag stops a repeated signal from
// presenting it again and is cleared when sharing ends.
void PipelineEditorScreen::syncSharing()
{
    if (!m_state->sharing()) {
        m_exportShown = false;
        return;
    }
    if (m_exportShown)
        return;
    const std::optional<PipelineSummary> row = m_neighbours->pipelineSummary(m_state->pipelineID());
    // With no summary for this pipeline or no export on offer there is nothing to present. Sharing
    // is closed at once, or the state would go on waiting for a panel that does not exist.
    if (!row || !m_services->offersExport()) {
        m_state->closeSharing();
        return;
    }
    // Set before presenting: if the export finishes during the call, the flag is cleared by the
    // closing and must not be set again afterwards.
    m_exportShown = true;
    // The export may finish after this screen is gone, so its callback holds a guarded pointer and
    // then does nothing.
    m_services->presentExport(window(), *row, [state = QPointer(m_state.get())] {
        if (state)
            state->closeSharing();
    });
}

// Works as `syncNameSheet` does: the state decides whether the question is open, and this opens or
// closes the box to match. The pointer is cleared and the connections are cut before the box
// closes, so closing it from here is kept apart from an answer by the user.
void PipelineEditorScreen::syncDeleteQuestion()
{
    if (!m_state->confirmingDelete()) {
        if (QMessageBox* box = m_deleteQuestion) {
            m_deleteQuestion = nullptr;
            box->disconnect(m_state.get());
            box->close();
        }
        return;
    }
    if (m_deleteQuestion)
        return;
    const QString question = m_state->deleteQuestion();
    QPointer<PipelineEditorScreenState> state(m_state.get());
    // The answer goes back to the state, true to delete and false to keep. The guarded pointer
    // covers an answer that comes after the state has gone.
    m_deleteQuestion = askPipelineDeletion(this, question, QStringLiteral("pipelineEditor"), [state](bool remove) {
        if (!state)
            return;
        if (remove)
            state->confirmDelete();
        else
            state->keepPipeline();
    });
}

} // namespace orvane
