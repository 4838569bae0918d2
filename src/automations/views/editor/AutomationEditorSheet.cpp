/*
 * Shows the form that creates or edits an automation, and the template gallery that can stand in
 * its place. m_editing holds the draft: controls write into it and call edited(), fill() copies it
 * back into the controls, and sync() redraws what depends on it. The draft is loaded on the first
 * show. Folder, repository and need checks run in the background, and generation counters tell a
 * wanted answer from a late one. Saving and cancelling both end in closeRequested, which the
 * functions at the end turn into closing the dialog.
 */
#include "automations/views/editor/AutomationEditorSheet.h"

#include "automations/catalogue/AutomationTemplate.h"
#include "automations/needs/AutomationNeedAccess.h"
#include "automations/needs/AutomationNeedDetection.h"
#include "automations/views/editor/AutomationNeedsSection.h"
#include "automations/views/editor/AutomationPipelineSection.h"
#include "automations/views/editor/AutomationWhenSection.h"
#include "automations/views/editor/AutomationWorkSection.h"
#include "automations/views/editor/EditorWidgets.h"
#include "automations/views/list/AutomationTemplateGrid.h"
#include "engine/process/Background.h"
#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/StatusMarks.h"
#include "kit/Theme.h"
#include "kit/Transitions.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "workcopies/CarriedFiles.h"
#include "workcopies/WorkCopyGit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

using namespace editorwidgets;

namespace {

using D = AutomationDraft;

// Each new change starts the wait again: changes at 0 and 200 ms lead to one check at 500 ms.
constexpr int kRepositoryWaitMs = 300;
// The wait before the needs are looked at, after their list changed or the application became
// active again.
constexpr int kNeedsWaitMs = 400;
constexpr int kFocusWaitMs = 350;

// What one background look at the chosen folder brings back. candidates stays empty for a folder
// outside a repository, because it is asked for only after topLevel() found one.
struct FolderFacts {
    bool repository = false;
    QStringList candidates;
};

} // namespace

// The caller keeps ownership of neighbours and services here, so both must live as long as the
// editor uses them.
AutomationEditor::AutomationEditor(AutomationEditorRequest request, AutomationEditorNeighbours& neighbours,
                                   EditorViewServices& services, QWidget* parent)
    : QWidget(parent)
    , m_editing(std::move(request), neighbours)
    , m_services(services)
    , m_repositoryTimer(new QTimer(this))
    , m_needsTimer(new QTimer(this))
    , m_focusTimer(new QTimer(this))
{
    build();
}

// Here the editor owns both. Members are initialised in the order the class declares them, so the
// two owning pointers have to be declared ahead of m_editing and m_services, which are set up from
// what they point to.
AutomationEditor::AutomationEditor(AutomationEditorRequest request, std::unique_ptr<AutomationEditorNeighbours> neighbours,
                                   std::unique_ptr<EditorViewServices> services, QWidget* parent)
    : QWidget(parent)
    , m_ownNeighbours(std::move(neighbours))
    , m_ownServices(std::move(services))
    , m_editing(std::move(request), *m_ownNeighbours)
    , m_services(*m_ownServices)
    , m_repositoryTimer(new QTimer(this))
    , m_needsTimer(new QTimer(this))
    , m_focusTimer(new QTimer(this))
{
    build();
}

AutomationEditor::~AutomationEditor() = default;

// No value means that the need has not been looked at yet, which is different from any state a
// check returned.
std::optional<NeedState> AutomationEditor::needState(const QString& id) const
{
    if (!m_needStates.contains(id))
        return std::nullopt;
    return m_needStates.value(id);
}

// True once no folder or need check is out and no timer is waiting. The counters go up when a
// check starts and down when its answer arrives, even an outdated one, so a dropped answer cannot
// keep this false for good.
bool AutomationEditor::settled() const
{
    return m_folderChecks == 0 && m_needChecks == 0 && !m_needsTimer->isActive() && !m_repositoryTimer->isActive()
        && !m_focusTimer->isActive();
}

// Builds both pages before the draft is loaded; the controls get their values when showEvent()
// calls fill(). The title and the save button's label are set once on the way, so editing() must
// already be right before load().
void AutomationEditor::build()
{
    setObjectName(QStringLiteral("automationEditor"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    setAutoFillBackground(true);
    QPalette canvas = palette();
    canvas.setColor(QPalette::Window, kit::colors::windowBase().now());
    setPalette(canvas);
    for (QTimer* t : {m_repositoryTimer, m_needsTimer, m_focusTimer})
        t->setSingleShot(true);
    m_repositoryTimer->setInterval(kRepositoryWaitMs);
    m_needsTimer->setInterval(kNeedsWaitMs);
    m_focusTimer->setInterval(kFocusWaitMs);
    connect(m_repositoryTimer, &QTimer::timeout, this, &AutomationEditor::checkRepository);
    connect(m_needsTimer, &QTimer::timeout, this, &AutomationEditor::refreshNeeds);
    // Back from the file manager or a terminal: what was refused or missing is looked at again.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Before the first show no draft is loaded, so there are no needs to look at.
        if (state == Qt::ApplicationActive && m_editing.loaded())
            m_needsTimer->start();
    });
    connect(m_focusTimer, &QTimer::timeout, this, [this] {
        // The gallery may have come back during the wait, and a field behind it must not take the
        // focus.
        if (m_body->currentWidget() == m_form)
            focusField(m_editing.focusWhenShown());
    });

    auto* outer = column(this, 0);
    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(18, 14, 18, 14);
    m_title = plainLabel(m_editing.editing() ? uiText("Edit automation") : uiText("New automation"), 14, QFont::DemiBold,
                         kit::colors::textPrimary(), header);
    m_title->setObjectName(QStringLiteral("editor.title"));
    headerRow->addWidget(m_title);
    headerRow->addStretch(1);
    auto* templates = new kit::OrvaneButton(uiText("Templates"), kit::ButtonRole::Quiet, header);
    templates->setObjectName(QStringLiteral("editor.templates"));
    connect(templates, &QAbstractButton::clicked, this, [this] {
        // The state changes first, because showGallery() reads galleryOverForm() to choose between
        // the Back and Cancel buttons.
        m_editing.showTemplates();
        showGallery(Switch::Eased);
    });
    m_templatesButton = templates;
    headerRow->addWidget(templates);
    outer->addWidget(header);
    outer->addWidget(new kit::Hairline(kit::colors::line(), this));

    m_body = new QStackedWidget(this);
    m_gallery = buildGallery();
    m_form = buildForm();
    m_body->addWidget(m_gallery);
    m_body->addWidget(m_form);
    outer->addWidget(m_body, 1);
}

// Back and Cancel are both built here, and showGallery() decides on each visit which of them is
// visible. Return in the gallery clicks "Start from scratch" through keyPressEvent().
QWidget* AutomationEditor::buildGallery()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("editor.gallery"));
    auto* c = column(page, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(scroll);
    auto* cards = column(inner, 10);
    cards->setContentsMargins(18, 18, 18, 18);
    // The same cards as the automations screen's templates.
    cards->addWidget(new AutomationTemplateGrid(
        [this](const AutomationTemplate& chosen) {
            // The choice goes into the draft, fill() brings the draft to the controls, and only
            // then does the form come up, so it does not appear with the earlier values.
            m_editing.chooseTemplate(chosen);
            fill();
            showForm(Switch::Eased);
        },
        inner));
    cards->addStretch(1);
    scroll->setWidget(inner);
    c->addWidget(scroll, 1);
    c->addWidget(new kit::Hairline(kit::colors::line(), page));

    auto* foot = new QWidget(page);
    auto* footRow = new QHBoxLayout(foot);
    footRow->setContentsMargins(18, 12, 18, 12);
    footRow->setSpacing(10);
    QLabel* note = plainLabel(uiText("Every template can be changed once it is chosen."), 11, QFont::Normal,
                              kit::colors::textSecondary(), foot);
    note->setWordWrap(true);
    footRow->addWidget(note, 1);
    footRow->addSpacing(8);
    m_galleryBack = new kit::OrvaneButton(uiText("Back to the form"), kit::ButtonRole::Quiet, foot);
    m_galleryBack->setObjectName(QStringLiteral("editor.backToForm"));
    connect(m_galleryBack, &QAbstractButton::clicked, this, [this] {
        // Unlike the other two ways to the form, this one skips fill(), so the controls stay as
        // the user left them.
        m_editing.backToForm();
        showForm(Switch::Eased);
    });
    m_galleryCancel = new kit::OrvaneButton(uiText("Cancel"), kit::ButtonRole::Quiet, foot);
    m_galleryCancel->setObjectName(QStringLiteral("editor.galleryCancel"));
    connect(m_galleryCancel, &QAbstractButton::clicked, this, &AutomationEditor::cancel);
    m_fromScratch = new kit::OrvaneButton(uiText("Start from scratch"), kit::ButtonRole::Secondary, foot);
    m_fromScratch->setObjectName(QStringLiteral("editor.fromScratch"));
    connect(m_fromScratch, &QAbstractButton::clicked, this, [this] {
        m_editing.startFromScratch();
        fill();
        showForm(Switch::Eased);
    });
    footRow->addWidget(m_galleryBack);
    footRow->addWidget(m_galleryCancel);
    footRow->addWidget(m_fromScratch);
    c->addWidget(foot);
    return page;
}

// The controls built here write their part of the draft and then call edited(). The work and when
// sections also report needsChanged, kept apart from edited because it can lead to new checks on
// the disk.
QWidget* AutomationEditor::buildForm()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("editor.form"));
    auto* c = column(page, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("editor.formScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(scroll);
    auto* sections = column(inner, 20);
    sections->setContentsMargins(18, 18, 18, 18);

    m_name = new QLineEdit(inner);
    m_name->setObjectName(QStringLiteral("editor.name"));
    // Each field is called what its heading says.
    m_name->setAccessibleName(uiText("Name"));
    m_name->setPlaceholderText(uiText("What to call it"));
    // textEdited comes only from the user's typing, so the setText() in fill() does not write back
    // into the draft.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().name = text;
        edited();
    });
    sections->addWidget(titled(uiText("Name"), m_name, inner));
    sections->addWidget(titled(uiText("Where"), buildWhere(inner), inner));
    m_work = new AutomationWorkSection(m_editing, m_services, inner);
    connect(m_work, &AutomationWorkSection::edited, this, &AutomationEditor::edited);
    connect(m_work, &AutomationWorkSection::needsChanged, this, &AutomationEditor::needsChanged);
    sections->addWidget(m_work);
    m_pipeline = new AutomationPipelineSection(m_editing.neighbours(), m_editing.draft().pipelineID, inner);
    connect(m_pipeline, &AutomationPipelineSection::chosen, this, &AutomationEditor::edited);
    sections->addWidget(m_pipeline);
    m_when = new AutomationWhenSection(m_editing, m_services, inner);
    connect(m_when, &AutomationWhenSection::edited, this, &AutomationEditor::edited);
    connect(m_when, &AutomationWhenSection::needsChanged, this, &AutomationEditor::needsChanged);
    // The path can change with every key, so this goes through the delayed check and not straight
    // to checkRepository().
    connect(m_when, &AutomationWhenSection::watchedRepositoryChanged, this, &AutomationEditor::checkRepositorySoon);
    sections->addWidget(titled(uiText("When"), m_when, inner));

    auto* what = new QWidget(inner);
    auto* whatColumn = column(what, 8);
    m_brief = new QPlainTextEdit(what);
    m_brief->setObjectName(QStringLiteral("editor.brief"));
    m_brief->setAccessibleName(uiText("What to do"));
    m_brief->setFont(kit::fonts::themeFont(13.5, QFont::Normal));
    m_brief->setMinimumHeight(130);
    // Tab moves on to the next field and types no tab character, which keeps the form usable from
    // the keyboard.
    m_brief->setTabChangesFocus(true);
    // textChanged also fires for text set by code, which is why fill() blocks it and briefEdited()
    // looks at m_filling.
    connect(m_brief, &QPlainTextEdit::textChanged, this, &AutomationEditor::briefEdited);
    whatColumn->addWidget(m_brief);
    whatColumn->addWidget(caption(uiText("Written the way you would ask in a chat. Each run gets this, what started it, "
                                         "and what earlier runs found — never the conversation of an earlier run."),
                                  what));
    sections->addWidget(titled(uiText("What to do"), what, inner));
    m_needs = new AutomationNeedsSection(m_services, inner);
    sections->addWidget(m_needs);

    m_confirmFirst = new QCheckBox(uiText("Ask me before each run"), inner);
    m_confirmFirst->setObjectName(QStringLiteral("editor.confirmFirst"));
    // toggled also follows a setChecked() that changes the value, so this box needs the blocker in
    // fill() too.
    connect(m_confirmFirst, &QCheckBox::toggled, this, [this](bool on) {
        m_editing.draft().confirmFirst = on;
        edited();
    });
    sections->addWidget(m_confirmFirst);
    sections->addStretch(1);
    scroll->setWidget(inner);
    c->addWidget(scroll, 1);
    c->addWidget(new kit::Hairline(kit::colors::line(), page));
    c->addWidget(buildFooter(page));
    return page;
}

QWidget* AutomationEditor::buildWhere(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* c = column(box, 8);
    auto* pickers = row(14);
    auto* productRow = row(6);
    productRow->addWidget(inlineCaption(uiText("Product"), box));
    m_product = new QComboBox(box);
    m_product->setObjectName(QStringLiteral("editor.product"));
    m_product->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    productRow->addWidget(m_product);
    auto* folderRow = row(6);
    folderRow->addWidget(inlineCaption(uiText("Folder"), box));
    m_folder = new QComboBox(box);
    m_folder->setObjectName(QStringLiteral("editor.folder"));
    m_folder->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    folderRow->addWidget(m_folder);
    pickers->addLayout(productRow);
    pickers->addLayout(folderRow);
    pickers->addStretch(1);
    c->addLayout(pickers);
    // activated comes only from the user's own choice, so filling the lists in fill() does not set
    // off another round. The whole form is filled again because the folder list follows the
    // product.
    connect(m_product, &QComboBox::activated, this, [this](int index) {
        const QUuid id = m_product->itemData(index).toUuid();
        m_editing.chooseProduct(id);
        fill();
        checkFolder();
        edited();
    });
    connect(m_folder, &QComboBox::activated, this, [this](int index) {
        const QUuid id = m_folder->itemData(index).toUuid();
        // Picking the same folder again must not discard what is known about it and start another
        // check.
        if (m_editing.draft().projectID == id)
            return;
        m_editing.draft().projectID = id;
        checkFolder();
        edited();
    });

    m_branchRow = new QWidget(box);
    auto* branch = new QHBoxLayout(m_branchRow);
    branch->setContentsMargins(0, 0, 0, 0);
    branch->setSpacing(8);
    branch->addWidget(inlineCaption(uiText("Start each run from branch"), m_branchRow));
    m_baseBranch = new QLineEdit(m_branchRow);
    m_baseBranch->setObjectName(QStringLiteral("editor.baseBranch"));
    m_baseBranch->setAccessibleName(uiText("Start each run from branch"));
    m_baseBranch->setPlaceholderText(uiText("default branch"));
    m_baseBranch->setFixedWidth(180);
    connect(m_baseBranch, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().baseBranch = text;
        edited();
    });
    branch->addWidget(m_baseBranch);
    branch->addStretch(1);
    c->addWidget(m_branchRow);
    return box;
}

// The order in which the two pages are added matters: sync() picks them by index, 0 for the normal
// footer and 1 for the bar that asks which brief to keep.
QWidget* AutomationEditor::buildFooter(QWidget* parent)
{
    m_footer = new QStackedWidget(parent);
    m_footer->setObjectName(QStringLiteral("editor.footer"));
    // The fixed height leaves all spare room to the scroll area above.
    m_footer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* foot = new QWidget(m_footer);
    auto* footRow = new QHBoxLayout(foot);
    footRow->setContentsMargins(18, 12, 18, 12);
    footRow->setSpacing(10);
    m_message = plainLabel(QString(), 11, QFont::Normal, kit::colors::textSecondary(), foot);
    m_message->setObjectName(QStringLiteral("editor.message"));
    m_message->setWordWrap(true);
    footRow->addWidget(m_message, 1);
    footRow->addSpacing(8);
    m_cancel = new kit::OrvaneButton(uiText("Cancel"), kit::ButtonRole::Quiet, foot);
    m_cancel->setObjectName(QStringLiteral("editor.cancel"));
    connect(m_cancel, &QAbstractButton::clicked, this, &AutomationEditor::cancel);
    m_saveButton = new kit::OrvaneButton(m_editing.editing() ? uiText("Save") : uiText("Create"), kit::ButtonRole::Primary, foot);
    m_saveButton->setObjectName(QStringLiteral("editor.save"));
    connect(m_saveButton, &QAbstractButton::clicked, this, &AutomationEditor::save);
    footRow->addWidget(m_cancel);
    footRow->addWidget(m_saveButton);
    m_footer->addWidget(foot);

    auto* bar = new QWidget(m_footer);
    bar->setObjectName(QStringLiteral("editor.conflictBar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(18, 12, 18, 12);
    barRow->setSpacing(10);
    QLabel* changed = plainLabel(uiText("The brief was changed while this form was open."), 11, QFont::Normal,
                                 kit::colors::attention(), bar);
    changed->setWordWrap(true);
    barRow->addWidget(changed, 1);
    barRow->addSpacing(8);
    m_useNewer = new kit::OrvaneButton(uiText("Use the new brief"), kit::ButtonRole::Secondary, bar);
    m_useNewer->setObjectName(QStringLiteral("editor.useNewer"));
    connect(m_useNewer, &QAbstractButton::clicked, this, [this] {
        // The newer brief has to pass through fill(), since sync() does not set the brief's text.
        m_editing.useNewerBrief();
        fill();
        sync();
    });
    m_keepMine = new kit::OrvaneButton(uiText("Keep mine"), kit::ButtonRole::Primary, bar);
    m_keepMine->setObjectName(QStringLiteral("editor.keepMine"));
    connect(m_keepMine, &QAbstractButton::clicked, this, [this] {
        // keepMyBrief() answers as a save does: Saved closes the editor, and any other outcome
        // leaves it open for sync() to show.
        if (m_editing.keepMyBrief() == AutomationEditing::Save::Saved)
            emit closeRequested();
        else
            sync();
    });
    barRow->addWidget(m_useNewer);
    barRow->addWidget(m_keepMine);
    m_footer->addWidget(bar);
    return m_footer;
}

// ---- showing ------------------------------------------------------------------------

void AutomationEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget can be shown again after it was hidden, and loading a second time would put the
    // user's unsaved edits at risk.
    if (m_editing.loaded())
        return;
    m_editing.load();
    // The controls and the checks below all read the draft, so they have to follow load().
    fill();
    checkFolder();
    checkRepositorySoon();
    needsChanged();
    if (m_editing.choosingTemplate())
        showGallery(Switch::AtOnce);
    else
        showForm(Switch::AtOnce);
}

void AutomationEditor::showForm(Switch how)
{
    // Run inside the cross fade or at once. sync() comes after the page switch because it shows
    // the Templates button only while the form is the current page.
    const auto change = [this] {
        m_body->setCurrentWidget(m_form);
        m_templatesButton->setVisible(!m_editing.editing());
        sync();
    };
    if (how == Switch::Eased)
        kit::crossFade(m_body, kit::Animation::standard(), change);
    else
        change();
    focusSoon();
}

void AutomationEditor::showGallery(Switch how)
{
    // Drops a focus change that is still waiting for the form.
    m_focusTimer->stop();
    const auto change = [this] {
        m_body->setCurrentWidget(m_gallery);
        m_templatesButton->hide();
        // Exactly one of the two shows: Back when there is a form to return to, Cancel when
        // leaving the gallery without a choice means leaving the editor.
        m_galleryBack->setVisible(m_editing.galleryOverForm());
        m_galleryCancel->setVisible(!m_editing.galleryOverForm());
    };
    if (how == Switch::Eased)
        kit::crossFade(m_body, kit::Animation::standard(), change);
    else
        change();
}

void AutomationEditor::focusSoon()
{
    m_focusTimer->start();
}

void AutomationEditor::focusField(D::Field field)
{
    // The when section is asked for the field's control; where it has none, the focus goes to the
    // name.
    QWidget* target = m_when->fieldFor(field);
    if (!target)
        target = m_name;
    target->setFocus(Qt::OtherFocusReason);
}

// Gets only the keys that the focused child left alone, so Return inside the brief starts a new
// line and does not save. Accepting the event keeps it from the surrounding QDialog, which handles
// Return and Escape in its own way.
void AutomationEditor::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        if (m_body->currentWidget() == m_gallery)
            m_fromScratch->click();
        else if (!m_editing.newerBrief() && m_saveButton->isEnabled())
            save();
        event->accept();
        return;
    }
    // With a form behind the gallery, Escape goes back one step. In the other cases it falls to
    // the test below and closes the editor.
    if (event->key() == Qt::Key_Escape && m_body->currentWidget() == m_gallery && m_editing.galleryOverForm()) {
        m_galleryBack->click();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cancel();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- the draft into the controls ----------------------------------------------------

void AutomationEditor::fill()
{
    // Two guards work together. The blockers silence the plain controls, and m_filling makes
    // edited() ignore what the sections report while they fill, so that a half-filled form is
    // neither written into the draft nor redrawn from it.
    m_filling = true;
    const D& d = m_editing.draft();
    {
        const QSignalBlocker b1(m_name), b2(m_product), b3(m_folder), b4(m_brief), b5(m_confirmFirst), b6(m_baseBranch);
        m_name->setText(d.name);
        m_product->clear();
        // Starts at -1, which leaves the box without a choice when the draft's product is not
        // listed; otherwise Qt would select the first item added. If the second product matches,
        // the count is 2 after adding it and the index becomes 1.
        int productIndex = -1;
        for (const Product& p : m_editing.products()) {
            m_product->addItem(p.name, p.id);
            if (d.productID == p.id)
                productIndex = m_product->count() - 1;
        }
        m_product->setCurrentIndex(productIndex);
        m_folder->clear();
        int folderIndex = -1;
        for (const Project& p : m_editing.productProjects()) {
            m_folder->addItem(p.name, p.id);
            if (d.projectID == p.id)
                folderIndex = m_folder->count() - 1;
        }
        m_folder->setCurrentIndex(folderIndex);
        m_baseBranch->setText(d.baseBranch);
        // Setting the same text again would move the cursor to the start and clear the undo
        // history.
        if (m_brief->toPlainText() != d.brief)
            m_brief->setPlainText(d.brief);
        m_confirmFirst->setChecked(d.confirmFirst);
    }
    m_when->fill();
    m_work->fill();
    m_pipeline->refresh();
    m_filling = false;
    // One redraw at the end stands for all those held back above.
    sync();
}

// Redraws what depends on the draft: visible rows, footer page, message and save button. It leaves
// the name and the brief alone, so it can run after each key without disturbing the cursor.
void AutomationEditor::sync()
{
    const D& d = m_editing.draft();
    m_templatesButton->setVisible(!m_editing.editing() && m_body->currentWidget() == m_form);

    // Where and what a run may do.
    m_branchRow->setVisible(d.workMode != AutomationWorkMode::Job);
    m_work->sync();
    m_when->sync();

    // The footer, or the bar while a newer brief waits.
    m_footer->setCurrentIndex(m_editing.newerBrief() ? 1 : 0);
    const std::optional<QString> problem = m_editing.problem();
    // There is room for one message, so a failed save comes before a problem in the draft, and the
    // plain note on the work mode shows only when there is neither.
    if (m_editing.saveFailed()) {
        m_message->setText(uiText("Could not save. Your changes are still here — try again."));
        tint(m_message, kit::colors::attention());
    } else if (problem) {
        m_message->setText(*problem);
        tint(m_message, kit::colors::attention());
    } else {
        m_message->setText(AutomationEditing::workModeNote(d.workMode));
        tint(m_message, kit::colors::textSecondary());
    }
    // After a failed save the button stays on as long as the draft has no problem, so the user can
    // try again.
    m_saveButton->setEnabled(!problem);
}

// The shared last step of an edit. The caller has already put the new value into the draft, so a
// redraw is all that is left.
void AutomationEditor::edited()
{
    if (m_filling)
        return;
    sync();
}

void AutomationEditor::briefEdited()
{
    if (m_filling)
        return;
    m_editing.draft().brief = m_brief->toPlainText();
    // The allowed tools are refreshed and the needs detected from the new text before sync()
    // redraws, so the brief has to be stored first.
    m_editing.draft().refreshAllowedTools();
    needsChanged();
    sync();
}

void AutomationEditor::save()
{
    // Only Saved closes the editor. After the other results it stays open and sync() shows why:
    // the problem, the bar about a newer brief, or the failure message.
    switch (m_editing.save()) {
    case AutomationEditing::Save::Saved: emit closeRequested(); return;
    case AutomationEditing::Save::Refused:
    case AutomationEditing::Save::Conflict:
    case AutomationEditing::Save::Failed: sync(); return;
    }
}

// Leaves without saving and without asking, also when the draft was changed.
void AutomationEditor::cancel()
{
    emit closeRequested();
}

// ---- background checks --------------------------------------------------------------

void AutomationEditor::checkFolder()
{
    // Makes the answers to earlier calls outdated. If folder A is checked as generation 4 and the
    // user then picks B as generation 5, A's late answer still lowers m_folderChecks but changes
    // nothing else.
    const int generation = ++m_folderGeneration;
    m_editing.beginFolderCheck();
    QStringList folders;
    for (const Project& p : m_editing.productProjects())
        folders.append(p.path);
    // Looks through all the product's folders and not just the chosen one, and starts even when no
    // folder is chosen, which is why it stands before the return below.
    AutomationTools::knownServersLater(folders, m_services.claudeSettingsFile(), this,
                                       [this, generation](const KnownToolServers& known) {
                                           if (generation != m_folderGeneration)
                                               return;
                                           m_editing.takeKnownTools(known);
                                           sync();
                                       });
    const std::optional<QUuid> project = m_editing.draft().projectID;
    const std::optional<QString> path = m_editing.projectPath();
    // Shows the state in which beginFolderCheck() left the draft, without waiting for the answer.
    sync();
    // Has to come before the counter is raised, because no answer would follow to lower it again.
    if (!project || !path)
        return;
    ++m_folderChecks;
    // The worker takes the path by value, so it does not touch the draft, which the user may
    // change in the meantime.
    runInBackground(QThreadPool::globalInstance(), this,
                    [folder = *path] {
                        FolderFacts facts;
                        facts.repository = WorkCopies::topLevel(folder).has_value();
                        if (facts.repository)
                            facts.candidates = WorkCopies::localFileCandidates(folder);
                        return facts;
                    },
                    [this, generation, id = *project](const FolderFacts& facts) {
                        --m_folderChecks;
                        if (generation != m_folderGeneration)
                            return;
                        if (m_editing.finishFolderCheck(id, facts.repository, facts.candidates))
                            sync();
                    });
}

void AutomationEditor::checkRepositorySoon()
{
    // The earlier verdict belonged to the earlier settings, so it goes at once and not only when a
    // new answer arrives. The new generation also shuts out a check that is already running.
    m_editing.draft().watchedIsRepository.reset();
    ++m_repositoryGeneration;
    m_repositoryTimer->stop();
    const D& d = m_editing.draft();
    // Only a watch on commits needs a repository here. In the other cases, and with a blank path,
    // the verdict stays unset and no check starts.
    if (d.when != D::When::Watch || d.watchKind != D::WatchKind::Commits || draftTrimmed(d.repoPath).isEmpty())
        return;
    m_repositoryTimer->start();
}

void AutomationEditor::checkRepository()
{
    // Takes a generation of its own, so of two checks that overlap only the later one is heard.
    const int generation = ++m_repositoryGeneration;
    const QString path = draftTrimmed(m_editing.draft().repoPath);
    if (path.isEmpty())
        return;
    runInBackground(QThreadPool::globalInstance(), this, [path] { return WorkCopies::topLevel(path).has_value(); },
                    [this, generation, path](bool found) {
                        if (generation != m_repositoryGeneration)
                            return;
                        if (m_editing.finishWatchedCheck(path, found))
                            sync();
                    });
}

// Works the needs out from the draft on each call and keeps nothing, so callers see the latest
// edit. Read folders count only in the Job mode; folders still in the draft after a switch to
// another mode add no needs.
std::vector<AutomationNeed> AutomationEditor::currentNeeds() const
{
    const D& d = m_editing.draft();
    const QStringList reads = d.workMode == AutomationWorkMode::Job ? d.readFolders : QStringList();
    return AutomationNeedDetection::detect(d.trigger(), d.brief, reads, m_services.homeFolder());
}

void AutomationEditor::needsChanged()
{
    QStringList ids;
    for (const AutomationNeed& need : currentNeeds())
        ids.append(need.id());
    // Blocking follows the list at once; the checks wait until the typing settles.
    updateBlocking();
    // With the same needs in the same order, rows and timer are left alone, so typing that changes
    // no need costs no new look at the disk. A section that is still empty goes on and gets its
    // rows.
    if (ids == m_needIDs && m_editing.loaded() && !m_needs->empty())
        return;
    // Another list of needs: the box eases to its new rows.
    const bool eased = ids != m_needIDs;
    m_needIDs = ids;
    if (eased)
        kit::animateHeight(m_needs, kit::Animation::standard(), [this] { rebuildNeedRows(); });
    else
        rebuildNeedRows();
    // Starting a timer that is already running begins its wait again: list changes at 0 and 300 ms
    // lead to one look at 700 ms.
    m_needsTimer->start();
}

// Stores a state for the current needs under their ids. Folders are looked at in the background
// and answer later; the others are settled within the loop, so the rows drawn at the end already
// show them.
void AutomationEditor::refreshNeeds()
{
    const int generation = ++m_needsGeneration;
    const NeedMachine machine = m_services.needMachine();
    for (const AutomationNeed& need : currentNeeds()) {
        const QString id = need.id();
        if (std::holds_alternative<AutomationNeed::Folder>(need.value) || std::holds_alternative<AutomationNeed::ReadFolder>(need.value)) {
            // A folder found Ready is not looked at again, while one in another state is. CheckNow
            // stands in for an id without a state, so a new folder is not skipped.
            if (m_needStates.value(id, NeedState::CheckNow) == NeedState::Ready && m_needStates.contains(id))
                continue;
            ++m_needChecks;
            runInBackground(QThreadPool::globalInstance(), this,
                            [need, machine] { return AutomationNeedAccess::currentState(need, machine); },
                            [this, generation, id](NeedState state) {
                                --m_needChecks;
                                // An outdated answer is still better than none. If a second pass
                                // starts before the first has answered, the first answer is stored
                                // when the id has no state yet and the second later replaces it;
                                // if the second arrives first, the older one is dropped.
                                if (generation != m_needsGeneration && m_needStates.contains(id))
                                    return;
                                m_needStates.insert(id, state);
                                rebuildNeedRows();
                                updateBlocking();
                            });
            continue;
        }
        // Nothing but the folders touches the disk.
        m_needStates.insert(id, AutomationNeedAccess::currentState(need, machine));
    }
    rebuildNeedRows();
    updateBlocking();
}

// Redraws only when the result changes, so it can be called after each check and each edit at
// little cost.
void AutomationEditor::updateBlocking()
{
    const bool blocking = EditorNeeds::blocking(currentNeeds(), [this](const QString& id) { return needState(id); });
    if (blocking == m_editing.needsBlocking())
        return;
    m_editing.setNeedsBlocking(blocking);
    sync();
}

// Draws from the needs as they are now, so a state that arrives for a need no longer listed is
// kept but not shown.
void AutomationEditor::rebuildNeedRows()
{
    m_needs->showNeeds(currentNeeds(), m_needStates);
}

// ---- opening ------------------------------------------------------------------------

QDialog* openAutomationEditor(QWidget* window, AutomationEditorRequest request,
                              std::unique_ptr<AutomationEditorNeighbours> neighbours,
                              std::unique_ptr<EditorViewServices> services)
{
    // The dialog opens without blocking and deletes itself when it closes, so the caller must not
    // use the returned pointer after that.
    auto* dialog = new QDialog(window);
    dialog->setObjectName(QStringLiteral("sheet:automationEditor"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The kind has to be read here, before the request is moved into the editor below.
    dialog->setWindowTitle(request.kind == AutomationEditorRequest::Kind::Edit ? uiText("Edit automation")
                                                                               : uiText("New automation"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* editor = new AutomationEditor(std::move(request), std::move(neighbours), std::move(services), dialog);
    layout->addWidget(editor);
    dialog->setMinimumSize(AutomationEditor::kMinimumWidth, AutomationEditor::kMinimumHeight);
    dialog->resize(AutomationEditor::kIdealWidth, AutomationEditor::kIdealHeight);
    // Cancelling arrives here as well, so an accepted dialog does not mean that anything was
    // saved.
    QObject::connect(editor, &AutomationEditor::closeRequested, dialog, &QDialog::accept);
    dialog->open();
    return dialog;
}

// Builds the editor for a place that brings its own dialog. A key that fromKey() gives no request
// for opens as a new automation.
QWidget* automationEditorContent(const QString& key, std::unique_ptr<AutomationEditorNeighbours> neighbours,
                                 QWidget* parent)
{
    auto* editor = new AutomationEditor(AutomationEditorRequest::fromKey(key).value_or(AutomationEditorRequest::newAutomation()),
                                        std::move(neighbours),
                                        std::make_unique<DesktopEditorServices>(), parent);
    // The dialog is looked for when the signal comes and not while building, so the editor may be
    // put into it later. The nearest one above is closed; without any, nothing happens.
    QObject::connect(editor, &AutomationEditor::closeRequested, editor, [editor] {
        for (QWidget* w = editor->parentWidget(); w; w = w->parentWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(w)) {
                dialog->accept();
                return;
            }
        }
    });
    return editor;
}

} // namespace orvane
