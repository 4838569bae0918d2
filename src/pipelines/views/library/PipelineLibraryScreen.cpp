/*
 * Shows the user's own and the built-in pipelines as two cards of rows and passes clicks on to the
 * library state. Control runs in a circle: buttons, menus and the shortcut call `m_state`, and its
 * `changed` signal runs `syncSheets` and then `refresh`, which read the state again. `refresh`
 * gives both row lists to `layRows`, which tells a lazy column which rows are new or different,
 * and the column calls back into `makeRow` when it wants a widget. Sheets and the delete question
 * open and close by comparing the state with what is already on screen. Reading begins with the
 * first show event, not in the constructor.
 */
#include "pipelines/views/library/PipelineLibraryScreen.h"

#include "pipelines/views/library/PipelineDeleteQuestion.h"

#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/LazyColumn.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/PlainLabel.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"
#include "pipelines/library/PipelineLibraryNeighbours.h"
#include "pipelines/views/library/PipelineLibraryScreenServices.h"
#include "pipelines/views/library/PipelineNameSheet.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kListWidth = 860;
// Name of the dynamic property that ties a widget to its pipeline. Rows carry it, and so does the
// delete question, where `syncDeleteQuestion` reads it back.
const char* const kRowID = "pipelineID";

// The good colours are the starting point, so a tag without a branch of its own below is drawn in
// them.
QWidget* tagMark(libraryrows::Tag tag, QWidget* parent)
{
    QFont font = kit::fonts::themeFont(9, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    const kit::ThemeColor* ink = &kit::colors::good();
    const kit::ThemeColor* tint = &kit::colors::goodWash();
    if (tag == libraryrows::Tag::Imported) {
        ink = &kit::colors::info();
        tint = &kit::colors::infoWash();
    } else if (tag == libraryrows::Tag::SwitchedOff) {
        ink = &kit::colors::attention();
        tint = &kit::colors::attentionWash();
    }
    auto* mark = new kit::CapsuleLabel(libraryrows::tagText(tag).toUpper(), font, QMargins(6, 0, 6, 0), *tint, *ink, parent);
    mark->setObjectName(QStringLiteral("pipelineTag"));
    mark->setFixedHeight(16);
    return mark;
}

QWidget* chipMark(const libraryrows::Chip& chip, QWidget* parent)
{
    auto* mark = new kit::CapsuleLabel(chip.text, kit::fonts::themeFont(9.5, QFont::Normal), QMargins(6, 0, 6, 0),
                                       chip.ok ? kit::colors::goodWash() : kit::colors::attentionWash(),
                                       chip.ok ? kit::colors::good() : kit::colors::attention(), parent);
    mark->setObjectName(QStringLiteral("pipelineChip"));
    mark->setFixedHeight(17);
    return mark;
}

} // namespace

// One titled card and the rows last given to it. The widgets belong to their Qt parents, not to
// this struct. `laid` must keep the same order as the keys in `column`, because the column asks
// for a row by its index.
struct PipelineLibraryScreen::Section {
    QWidget* box = nullptr;
    QLabel* title = nullptr;
    QVBoxLayout* card = nullptr;
    // The rows, made as they come near the view.
    kit::LazyColumn* column = nullptr;
    // What the rows are made from, with what could be done with them then.
    std::vector<LibraryRow> laid;
    // Empty before the first laying and after a language change. An empty optional equals no real
    // offers, so the next `layRows` makes all the section's rows anew.
    std::optional<libraryrows::MenuOffers> offers;
};

// The state is built from `*m_neighbours`, so the class must declare the neighbours before it:
// members are initialised in declaration order, whatever this list says. The closing `refresh`
// draws the state as it is before any reading has started.
PipelineLibraryScreen::PipelineLibraryScreen(std::unique_ptr<PipelineLibraryNeighbours> neighbours,
                                             std::unique_ptr<PipelineLibraryScreenServices> services, QWidget* parent)
    : QWidget(parent)
    , m_neighbours(std::move(neighbours))
    , m_services(std::move(services))
    , m_state(std::make_unique<PipelineLibraryState>(*m_neighbours))
    , m_own(std::make_unique<Section>())
    , m_builtIn(std::make_unique<Section>())
{
    setObjectName(QStringLiteral("pipelineLibraryScreen"));
    setAutoFillBackground(true);
    kit::ThemeInk::apply(this, {{QPalette::Window, kit::colors::field()}});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader(column);
    column->addWidget(new kit::Hairline(kit::colors::line(), this));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pipelineLibraryScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With the bar always there, the width for the rows does not change when the list grows past
    // the view, so wrapped texts keep their line breaks.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(18, 18, 18, 18);
    auto* list = new QWidget(page);
    list->setMaximumWidth(kListWidth);
    auto* entries = new QVBoxLayout(list);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(18);
    // The list takes the width up to its maximum and the stretch after it takes the rest, which
    // keeps the list at the left. On a page 1200 wide, 1164 remain inside the margins: 860 for the
    // list and 304 empty.
    outer->addWidget(list, 1, Qt::AlignTop);
    outer->addStretch(0);

    m_failure = kit::plainLabel(QString(), 11, QFont::Normal, kit::colors::problem(), list);
    m_failure->setObjectName(QStringLiteral("pipelineLibrary.failure"));
    m_failure->setWordWrap(true);
    m_failure->setContentsMargins(6, 0, 6, 0);
    m_failure->hide();
    entries->addWidget(m_failure);
    m_unread = kit::plainLabel(QString(), 11, QFont::Normal, kit::colors::problem(), list);
    m_unread->setObjectName(QStringLiteral("pipelineLibrary.unread"));
    m_unread->setWordWrap(true);
    m_unread->setContentsMargins(6, 0, 6, 0);
    m_unread->hide();
    entries->addWidget(m_unread);

    for (Section* section : {m_own.get(), m_builtIn.get()}) {
        section->box = new QWidget(list);
        auto* box = new QVBoxLayout(section->box);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(6);
        auto* title = new kit::PanelTitle(QString(), nullptr, section->box);
        // `syncTexts` writes through this pointer without a check, so a PanelTitle must hold its
        // label as soon as it is constructed.
        section->title = title->findChild<QLabel*>();
        box->addWidget(title);
        auto* card = new kit::PanelCard(section->box);
        section->card = new QVBoxLayout(card->surface());
        section->card->setContentsMargins(0, 0, 0, 0);
        section->card->setSpacing(0);
        // The callback keeps the section's address, which holds because each Section is its own
        // heap object and not a value that could move. It reads `laid` when called, not when
        // created, so it sees the latest rows.
        section->column = new kit::LazyColumn(
            [this, section](qsizetype index, QWidget* parent) { return makeRow(section->laid[size_t(index)], parent); },
            kit::colors::line(), card->surface());
        section->card->addWidget(section->column);
        box->addWidget(card);
        entries->addWidget(section->box);
    }
    m_own->box->setObjectName(QStringLiteral("pipelineLibrary.yours"));
    m_builtIn->box->setObjectName(QStringLiteral("pipelineLibrary.builtIn"));
    entries->addStretch(1);
    scroll->setWidget(page);
    column->addWidget(scroll, 1);

    // The card of an empty "Yours".
    m_emptyOwn = new QWidget;
    m_emptyOwn->setObjectName(QStringLiteral("pipelineLibrary.nothingYours"));
    auto* empty = new QVBoxLayout(m_emptyOwn);
    empty->setContentsMargins(14, 14, 14, 14);
    empty->setSpacing(8);
    m_emptyTitle = kit::plainLabel(QString(), 13, QFont::Medium, kit::colors::textPrimary(), m_emptyOwn);
    m_emptyText = kit::plainLabel(QString(), 11, QFont::Normal, kit::colors::textTertiary(), m_emptyOwn);
    m_emptyText->setWordWrap(true);
    empty->addWidget(m_emptyTitle);
    empty->addWidget(m_emptyText);
    // Adding it to the layout makes it a child of the card's surface, which owns it from here on;
    // it was created without a parent.
    m_own->card->addWidget(m_emptyOwn);

    // Click handlers in this class call the state and leave the widgets alone, so this connection
    // is what makes their results visible.
    connect(m_state.get(), &PipelineLibraryState::changed, this, [this] {
        syncSheets();
        refresh();
    });
    // Labels and buttons were created with empty texts. They get their words by the same route
    // that a language change takes later.
    syncTexts();
    refresh();
}

// Done in the body because both calls use `m_state`, which is gone once the members are destroyed.
// The name sheet is presented over `window()` and not over this widget, so it could otherwise stay
// open after the screen has gone.
PipelineLibraryScreen::~PipelineLibraryScreen()
{
    closeNameSheet();
    closeDeleteQuestion();
}

void PipelineLibraryScreen::buildHeader(QVBoxLayout* column)
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pipelineLibraryHeader"));
    auto* h = new QVBoxLayout(header);
    h->setContentsMargins(18, 16, 18, 12);
    h->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    m_title = kit::plainLabel(QString(), 24, QFont::DemiBold, kit::colors::textPrimary(), header);
    QFont title = kit::fonts::screenTitle();
    title.setLetterSpacing(QFont::AbsoluteSpacing, -0.72);
    m_title->setFont(title);
    titleRow->addWidget(m_title, 0, Qt::AlignBaseline);
    m_spinner = new kit::Spinner(kit::Spinner::kSmall, header);
    m_spinner->setObjectName(QStringLiteral("pipelineLibrary.loading"));
    titleRow->addWidget(m_spinner, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    titleRow->addSpacing(8);
    m_import = new kit::OrvaneButton(QString(), kit::ButtonRole::Secondary, header);
    m_import->setObjectName(QStringLiteral("pipelineLibrary.import"));
    // The state is a member and dies before the child widgets do. Qt drops a connection when its
    // receiver is destroyed, so a button that outlives the state calls nothing.
    connect(m_import, &QAbstractButton::clicked, m_state.get(), &PipelineLibraryState::importPipeline);
    titleRow->addWidget(m_import, 0, Qt::AlignVCenter);
    m_new = new kit::OrvaneButton(QString(), kit::ButtonRole::Primary, header);
    m_new->setObjectName(QStringLiteral("pipelineLibrary.new"));
    m_new->setSymbol(kit::Symbol::Plus);
    connect(m_new, &QAbstractButton::clicked, m_state.get(), &PipelineLibraryState::newPipeline);
    titleRow->addWidget(m_new, 0, Qt::AlignVCenter);
    h->addLayout(titleRow);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_N), this);
    // Works wherever the focus is in the window, but only while this screen is visible, because a
    // shortcut on a hidden widget does not fire.
    shortcut->setContext(Qt::WindowShortcut);
    // The shortcut belongs to the screen and not to the button, so hiding the button does not stop
    // it. The condition that hides the button has to be asked again here.
    connect(shortcut, &QShortcut::activated, m_state.get(), [this] {
        if (m_state->canCreate())
            m_state->newPipeline();
    });
    m_subtitle = kit::plainLabel(QString(), 11, QFont::Normal, kit::colors::textTertiary(), header);
    m_subtitle->setWordWrap(true);
    // Room for three lines and two spare pixels: with a line spacing of 15 that is 47. It is
    // measured from the label's own font, so a change of font must come before this line.
    m_subtitle->setMaximumHeight(3 * m_subtitle->fontMetrics().lineSpacing() + 2);
    h->addWidget(m_subtitle);
    column->addWidget(header);
}

// Sets the words that do not depend on the state. Words inside rows are made by `makeRow`, and the
// failure text comes from `refresh`.
void PipelineLibraryScreen::syncTexts()
{
    m_title->setText(uiText("Pipelines"));
    m_import->setText(uiText("Import"));
    m_new->setText(uiText("New pipeline"));
    m_subtitle->setText(uiText("What a message goes through before and after the worker has it. The built-in ones cannot "
                               "be changed: duplicate one to make it yours."));
    m_own->title->setText(uiText("Yours"));
    m_builtIn->title->setText(uiText("Built in"));
    m_unread->setText(uiText("Could not read the library."));
    m_emptyTitle->setText(uiText("Nothing of your own yet."));
    m_emptyText->setText(uiText("Duplicate a built-in pipeline and change it, describe the one you need to the chat in its "
                                "editor, or import one somebody shared on GitHub."));
}

// Qt sends this at every show, so `start()` is called again whenever the screen comes back.
void PipelineLibraryScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_state->start();
}

// Forgetting the offers is what forces new rows. A language change alters neither the rows nor the
// offers, so `layRows` would otherwise find both equal, return early and leave the old words
// standing.
void PipelineLibraryScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        syncTexts();
        // The rows' words are made anew in the new language.
        m_own->offers.reset();
        m_builtIn->offers.reset();
        refresh();
    }
    QWidget::changeEvent(event);
}

// Brings the view in line with the state and can be called after any change, since `layRows`
// returns early when its section is unchanged.
void PipelineLibraryScreen::refresh()
{
    m_spinner->setVisible(m_state->loading());
    m_import->setVisible(m_services->offersImport());
    m_new->setVisible(m_state->canCreate());
    m_failure->setVisible(m_state->failure().has_value());
    m_failure->setText(m_state->failure().value_or(QString()));
    m_unread->setVisible(m_state->listingFailed());
    // Lives until the end of the function, so the laying of both sections falls within one batch.
    const kit::LazyColumn::Batch batch;
    layRows(*m_own, m_state->ownRows());
    // The state is asked instead of testing for an empty list, because a list can also be empty
    // when nothing has been read yet.
    m_emptyOwn->setVisible(m_state->knownToHaveNothingOfYourOwn());
    layRows(*m_builtIn, m_state->builtInRows());
}

// Compares the new rows with the old ones by id and gives the column the full order along with the
// ids to make again. With A, B, C laid and A, a changed B and D coming in, the keys are A, B, D
// and the stale ids B and D; A keeps its widget and C is no longer among the keys.
void PipelineLibraryScreen::layRows(Section& section, const std::vector<LibraryRow>& rows)
{
    // The same rows stay as they are: a change of a chat elsewhere must not close a row's open
    // menu, and a reload that changed one pipeline makes that one row anew, not the library.
    const libraryrows::MenuOffers offers = m_state->menuOffers(m_services->offersExport());
    if (section.offers == offers && section.laid == rows)
        return;
    // Must be worked out before the next line overwrites the old offers, or it would always be
    // true.
    const bool sameOffers = section.offers == offers;
    section.offers = offers;
    QHash<QString, size_t> before;
    // When the offers differ, `before` stays empty and each id below counts as unknown. All rows
    // become stale, as the menus were built from the old offers.
    if (sameOffers) {
        for (size_t i = 0; i < section.laid.size(); ++i)
            before.insert(section.laid[i].summary.id, i);
    }
    QStringList keys;
    keys.reserve(qsizetype(rows.size()));
    QSet<QString> stale;
    for (const LibraryRow& row : rows) {
        keys.append(row.summary.id);
        const auto known = before.constFind(row.summary.id);
        if (known == before.constEnd() || !(section.laid[*known] == row))
            stale.insert(row.summary.id);
    }
    // Has to come before `setKeys`: the column may ask for rows during that call, and `makeRow`
    // must then find the new rows at the new indexes.
    section.laid = rows;
    section.column->setKeys(keys, stale);
}

// Makes the widget for one row, with its texts and menu fixed at this moment. Nothing here updates
// them afterwards; a difference shows when `layRows` marks the row stale and the column asks for
// it again. The call may come long after the laying, when the row nears the view.
QWidget* PipelineLibraryScreen::makeRow(const LibraryRow& row, QWidget* parent)
{
    const PipelineSummary& summary = row.summary;
    const bool ukrainian = pipelinelayout::ukrainian();
    auto* shown = new QWidget(parent);
    shown->setObjectName(QStringLiteral("pipelineRow"));
    shown->setProperty(kRowID, summary.id);
    auto* line = new QHBoxLayout(shown);
    line->setContentsMargins(14, 12, 14, 12);
    line->setSpacing(12);

    auto* open = new kit::RowButton(false, 7, shown);
    open->setObjectName(QStringLiteral("pipelineRow.open"));
    const bool canOpen = m_state->canOpen();
    // Without an editor the row is no button: there is nowhere to open it.
    open->setAttribute(Qt::WA_TransparentForMouseEvents, !canOpen);
    open->setFocusPolicy(canOpen ? Qt::StrongFocus : Qt::NoFocus);
    // `row` refers into `laid`, which the next laying replaces, so the handlers must not hold on
    // to it. They capture copies: the id here, and the whole summary in the menu below, where
    // capturing a reference by value copies the object.
    const QString id = summary.id;
    connect(open, &QAbstractButton::clicked, m_state.get(), [state = m_state.get(), id] { state->open(id); });
    auto* label = new QVBoxLayout(open);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(5);

    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(7);
    auto* name = kit::plainLabel(pipelinelayout::displayName(summary, ukrainian), 13, QFont::Medium, kit::colors::textPrimary(), open);
    name->setObjectName(QStringLiteral("pipelineRow.name"));
    nameLine->addWidget(name);
    for (const libraryrows::Tag tag : libraryrows::tags(summary, row.isDefault))
        nameLine->addWidget(tagMark(tag, open), 0, Qt::AlignVCenter);
    nameLine->addStretch(1);
    label->addLayout(nameLine);

    if (const std::optional<QString> description = libraryrows::displayDescription(summary, ukrainian)) {
        auto* text = kit::plainLabel(*description, 11, QFont::Normal, kit::colors::textSecondary(), open);
        text->setObjectName(QStringLiteral("pipelineRow.description"));
        text->setWordWrap(true);
        // At most two lines and one spare pixel: a line spacing of 15 gives 31. A longer
        // description is cut off there, so one pipeline cannot make its row very tall.
        text->setMaximumHeight(2 * text->fontMetrics().lineSpacing() + 1);
        label->addWidget(text);
    }
    const std::vector<libraryrows::Chip> chips = libraryrows::chips(summary, ukrainian);
    if (!chips.empty()) {
        auto* chipLine = new QHBoxLayout;
        chipLine->setSpacing(6);
        for (const libraryrows::Chip& chip : chips)
            chipLine->addWidget(chipMark(chip, open));
        chipLine->addStretch(1);
        label->addLayout(chipLine);
    }
    const libraryrows::StatusLine status = libraryrows::statusLine(summary, row.uses);
    auto* statusLabel = kit::plainLabel(status.text, 9.5, QFont::Normal,
                                  status.danger ? kit::colors::problem() : kit::colors::textTertiary(), open);
    statusLabel->setObjectName(QStringLiteral("pipelineRow.status"));
    statusLabel->setProperty("danger", status.danger);
    label->addWidget(statusLabel);
    // Inside a button a label would take the button's text colour; these keep their own.
    for (QLabel* child : open->findChildren<QLabel*>()) {
        child->setForegroundRole(QPalette::WindowText);
        // Lets clicks on the words through to the button beneath. The search covers the labels
        // that exist now, so a label added to `open` after this loop would miss both settings.
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    line->addWidget(open, 1, Qt::AlignTop);

    auto* more = new kit::IconButton(kit::Symbol::Ellipsis, 22, 13, kit::colors::textSecondary(), shown);
    more->setObjectName(QStringLiteral("pipelineRow.more"));
    more->setToolTip(uiText("More"));
    // A child of the row's button, so it is deleted with the row. An open menu therefore survives
    // only as long as its row is kept.
    auto* menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("pipelineRow.menu"));
    const libraryrows::MenuOffers offers = m_state->menuOffers(m_services->offersExport());
    for (const libraryrows::MenuItem item : libraryrows::menuItems(summary, row.isDefault, offers)) {
        if (item == libraryrows::MenuItem::Delete)
            menu->addSeparator();
        QAction* action = menu->addAction(libraryrows::menuText(item));
        PipelineLibraryState* state = m_state.get();
        // The handlers have the state as their context and end with it, which makes the raw
        // `state` pointer in them sound.
        switch (item) {
        case libraryrows::MenuItem::Open:
            connect(action, &QAction::triggered, state, [state, id] { state->open(id); });
            break;
        case libraryrows::MenuItem::MakeCopy:
            connect(action, &QAction::triggered, state, [state, summary] { state->duplicate(summary); });
            break;
        case libraryrows::MenuItem::UseForNewChats:
            connect(action, &QAction::triggered, state, [state, id] { state->useForNewChats(id); });
            break;
        case libraryrows::MenuItem::Share:
            connect(action, &QAction::triggered, state, [state, summary] { state->exportPipeline(summary); });
            break;
        case libraryrows::MenuItem::Delete:
            // Nothing is deleted yet. This leaves a pending request in the state, which
            // `syncDeleteQuestion` turns into a question, and `confirmDelete` follows from its
            // answer.
            connect(action, &QAction::triggered, state, [state, summary] { state->askDelete(summary); });
            break;
        }
    }
    more->setVisible(!menu->isEmpty());
    // `popup` returns at once, where `exec` would hold the handler until the menu closed. The
    // point is the button's lower left corner, so the menu opens beneath it.
    connect(more, &QAbstractButton::clicked, menu, [more, menu] { menu->popup(more->mapToGlobal(QPoint(0, more->height()))); });
    line->addWidget(more, 0, Qt::AlignTop);
    return shown;
}

// Looks through your own rows first, then the built-in ones. Null can also mean a pipeline that is
// listed but whose row has not been made, as rows are made late.
QWidget* PipelineLibraryScreen::row(const QString& pipelineID) const
{
    for (const Section* section : {m_own.get(), m_builtIn.get()}) {
        if (QWidget* shown = section->column->row(pipelineID))
            return shown;
    }
    return nullptr;
}

QStringList PipelineLibraryScreen::shownIDs(bool own) const
{
    return (own ? m_own : m_builtIn)->column->keys();
}

kit::LazyColumn* PipelineLibraryScreen::rowColumn(bool own) const
{
    return (own ? m_own : m_builtIn)->column;
}

QMenu* PipelineLibraryScreen::rowMenu(const QString& pipelineID) const
{
    QWidget* shown = row(pipelineID);
    return shown ? shown->findChild<QMenu*>(QStringLiteral("pipelineRow.menu")) : nullptr;
}

PipelineNameSheet* PipelineLibraryScreen::nameSheet() const
{
    return m_nameDialog ? m_nameDialog->findChild<PipelineNameSheet*>() : nullptr;
}

// Opens what the state asks for and is not on screen yet. `changed` can come many times while a
// sheet is open, so a flag marks it as presented. For an import: `importing()` turns true, the
// sheet is presented and the flag set; later changes pass by; when the sheet ends, `closeImport`
// ends the request and the flag is cleared for the next one.
void PipelineLibraryScreen::syncSheets()
{
    syncNameSheet();
    syncDeleteQuestion();
    if (m_state->importing() && !m_importShown) {
        // With no sheet to present, nobody would ever report its end, so the request is withdrawn
        // here.
        if (!m_services->offersImport()) {
            m_state->closeImport();
            return;
        }
        // Set before presenting, so that a change arriving during the call does not bring up a
        // second sheet.
        m_importShown = true;
        // The sheet belongs to the window and may end after this screen has gone; the QPointer is
        // then null and the call does nothing.
        m_services->presentImport(window(), [state = QPointer(m_state.get())] {
            if (state)
                state->closeImport();
        });
    } else if (!m_state->importing()) {
        m_importShown = false;
    }
    if (m_state->exporting() && !m_exportShown) {
        if (!m_services->offersExport()) {
            m_state->closeExport();
            return;
        }
        m_exportShown = true;
        m_services->presentExport(window(), *m_state->exporting(), [state = QPointer(m_state.get())] {
            if (state)
                state->closeExport();
        });
    } else if (!m_state->exporting()) {
        m_exportShown = false;
    }
}

// Leaves the sheet alone when it already serves the current request, replaces it when the request
// is another one, and closes it when there is none.
void PipelineLibraryScreen::syncNameSheet()
{
    const std::optional<NamingRequest>& naming = m_state->naming();
    // Without this check each unrelated change of the state would open the sheet afresh and lose
    // what had been typed.
    if (naming && m_nameDialog && m_nameKey == naming->id())
        return;
    closeNameSheet();
    if (!naming)
        return;
    m_nameKey = naming->id();
    m_nameDialog = presentNameSheet(window(), *naming);
    auto* sheet = m_nameDialog->findChild<PipelineNameSheet*>();
    PipelineLibraryState* state = m_state.get();
    connect(sheet, &PipelineNameSheet::done, state, &PipelineLibraryState::finishNaming);
    connect(sheet, &PipelineNameSheet::cancelled, state, &PipelineLibraryState::cancelNaming);
    // The window's own closing of the sheet is a Cancel too.
    connect(m_nameDialog.data(), &QDialog::finished, state, &PipelineLibraryState::cancelNaming);
}

void PipelineLibraryScreen::closeNameSheet()
{
    QDialog* dialog = m_nameDialog;
    // Cleared before closing, so that a call coming back here during `close()` finds no sheet to
    // close.
    m_nameDialog = nullptr;
    m_nameKey.clear();
    if (!dialog)
        return;
    // Must come before `close()`, which ends in `finished` and so in `cancelNaming`. When one
    // request replaces another, that late Cancel would strike the new one.
    dialog->disconnect(m_state.get());
    if (auto* sheet = dialog->findChild<PipelineNameSheet*>())
        sheet->disconnect(m_state.get());
    dialog->close();
}

void PipelineLibraryScreen::syncDeleteQuestion()
{
    const std::optional<PipelineSummary>& pending = m_state->pendingDelete();
    // The id stored on the box tells whether the open question is about the same pipeline. If it
    // is, the box stays as it is through other changes.
    if (pending && m_deleteQuestion && m_deleteQuestion->property(kRowID).toString() == pending->id)
        return;
    closeDeleteQuestion();
    if (!pending)
        return;
    const QString question = uiText("Delete “%@”?", {pipelinelayout::displayName(*pending, pipelinelayout::ukrainian())});
    QPointer<PipelineLibraryState> state(m_state.get());
    QMessageBox* box = askPipelineDeletion(this, question, QStringLiteral("pipelineLibrary"), [state](bool remove) {
        if (!state)
            return;
        // Both answers go to the state. If Keep were not passed on, the request would stay pending
        // after the box had gone, and the next change would ask the same question again.
        if (remove)
            state->confirmDelete();
        else
            state->keepPipeline();
    });
    box->setProperty(kRowID, pending->id);
    m_deleteQuestion = box;
}

void PipelineLibraryScreen::closeDeleteQuestion()
{
    QMessageBox* box = m_deleteQuestion;
    m_deleteQuestion = nullptr;
    if (!box)
        return;
    box->disconnect(m_state.get());
    box->close();
}

} // namespace orvane
