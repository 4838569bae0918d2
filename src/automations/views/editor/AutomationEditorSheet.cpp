#include "automations/views/editor/AutomationEditorSheet.h"

#include "automations/catalogue/AutomationTemplate.h"
#include "automations/draft/ModelEditorNeighbours.h"
#include "automations/needs/AutomationNeedDetection.h"
#include "automations/views/editor/AutomationPipelineSection.h"
#include "automations/views/editor/AutomationWhenSection.h"
#include "automations/views/editor/AutomationWorkSection.h"
#include "automations/views/editor/EditorWidgets.h"
#include "automations/views/list/AutomationTemplateGrid.h"
#include "engine/process/Background.h"
#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/Spinner.h"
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
#include <QDesktopServices>
#include <QDialog>
#include <QGuiApplication>
#include <QPainter>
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
#include <QUrl>
#include <QVBoxLayout>

namespace orvane {

using namespace editorwidgets;

namespace {

using D = AutomationDraft;

constexpr int kRepositoryWaitMs = 300;
constexpr int kNeedsWaitMs = 400;
constexpr int kFocusWaitMs = 350;

QString needTitle(const AutomationNeed& need)
{
    return std::visit(
        [](const auto& v) -> QString {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, AutomationNeed::Folder>)
                return uiText("The watched folder");
            else if constexpr (std::is_same_v<V, AutomationNeed::ReadFolder>)
                return uiText("A folder it reads");
            else if constexpr (std::is_same_v<V, AutomationNeed::Calendar>)
                return uiText("Calendar");
            else if constexpr (std::is_same_v<V, AutomationNeed::Mail>)
                return uiText("Letters in Mail");
            else if constexpr (std::is_same_v<V, AutomationNeed::Browser>)
                return uiText("Its own browser");
            else
                return uiText("Screen recording");
        },
        need.value);
}

kit::Symbol needSymbol(const AutomationNeed& need)
{
    if (std::holds_alternative<AutomationNeed::Browser>(need.value))
        return kit::Symbol::Globe;
    if (std::holds_alternative<AutomationNeed::Calendar>(need.value))
        return kit::Symbol::ClockArrows;
    if (std::holds_alternative<AutomationNeed::Mail>(need.value))
        return kit::Symbol::DocText;
    if (std::holds_alternative<AutomationNeed::Screen>(need.value))
        return kit::Symbol::CircleDotted;
    return kit::Symbol::Folder;
}

// A symbol drawn in the tertiary ink.
class NeedGlyph final : public QWidget {
public:
    NeedGlyph(kit::Symbol symbol, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
    {
        setFixedSize(18, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        kit::paintSymbol(p, m_symbol, QRectF(2.5, 2.5, 13, 13), kit::colors::textTertiary().now());
    }

private:
    kit::Symbol m_symbol;
};

struct FolderFacts {
    bool repository = false;
    QStringList candidates;
};

} // namespace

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

std::optional<NeedState> AutomationEditor::needState(const QString& id) const
{
    if (!m_needStates.contains(id))
        return std::nullopt;
    return m_needStates.value(id);
}

bool AutomationEditor::settled() const
{
    return m_folderChecks == 0 && m_needChecks == 0 && !m_needsTimer->isActive() && !m_repositoryTimer->isActive()
        && !m_focusTimer->isActive();
}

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
        if (state == Qt::ApplicationActive && m_editing.loaded())
            m_needsTimer->start();
    });
    connect(m_focusTimer, &QTimer::timeout, this, [this] {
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
    connect(m_when, &AutomationWhenSection::watchedRepositoryChanged, this, &AutomationEditor::checkRepositorySoon);
    sections->addWidget(titled(uiText("When"), m_when, inner));

    auto* what = new QWidget(inner);
    auto* whatColumn = column(what, 8);
    m_brief = new QPlainTextEdit(what);
    m_brief->setObjectName(QStringLiteral("editor.brief"));
    m_brief->setAccessibleName(uiText("What to do"));
    m_brief->setFont(kit::fonts::themeFont(13.5, QFont::Normal));
    m_brief->setMinimumHeight(130);
    m_brief->setTabChangesFocus(true);
    connect(m_brief, &QPlainTextEdit::textChanged, this, &AutomationEditor::briefEdited);
    whatColumn->addWidget(m_brief);
    whatColumn->addWidget(caption(uiText("Written the way you would ask in a chat. Each run gets this, what started it, "
                                         "and what earlier runs found — never the conversation of an earlier run."),
                                  what));
    sections->addWidget(titled(uiText("What to do"), what, inner));
    sections->addWidget(buildNeeds(inner));

    m_confirmFirst = new QCheckBox(uiText("Ask me before each run"), inner);
    m_confirmFirst->setObjectName(QStringLiteral("editor.confirmFirst"));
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
    connect(m_product, &QComboBox::activated, this, [this](int index) {
        const QUuid id = m_product->itemData(index).toUuid();
        m_editing.chooseProduct(id);
        fill();
        checkFolder();
        edited();
    });
    connect(m_folder, &QComboBox::activated, this, [this](int index) {
        const QUuid id = m_folder->itemData(index).toUuid();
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

QWidget* AutomationEditor::buildNeeds(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("editor.needs"));
    m_needsBox = box;
    auto* c = column(box, 8);
    c->addWidget(new kit::Eyebrow(uiText("What it will need"), kit::colors::textSecondary(), box));
    auto* card = new kit::Card(10, kit::colors::panel(), kit::colors::line(), kit::Card::Shadow::No, box);
    auto* cardInner = new QWidget(card);
    auto* cardColumn = column(cardInner, 0);
    card->setContent(cardInner);
    m_needRows = new QVBoxLayout;
    m_needRows->setSpacing(0);
    cardColumn->addLayout(m_needRows);
    auto* note = new QWidget(cardInner);
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(12, 10, 12, 10);
    noteRow->setSpacing(10);
    noteRow->addWidget(new NeedGlyph(kit::Symbol::MoonStars, note), 0, Qt::AlignTop);
    auto* noteText = column(new QWidget(note), 2);
    noteText->addWidget(plainLabel(uiText("Nobody approves anything while it runs"), 13, QFont::Medium,
                                   kit::colors::textPrimary(), noteText->parentWidget()));
    noteText->addWidget(caption(uiText("Claude's own permission questions are answered for it: its browser and the services "
                                       "you let it use are allowed, anything else is declined and listed in the run's "
                                       "report."),
                                noteText->parentWidget()));
    noteRow->addWidget(noteText->parentWidget(), 1);
    cardColumn->addWidget(note);
    c->addWidget(card);
    return box;
}

QWidget* AutomationEditor::buildFooter(QWidget* parent)
{
    m_footer = new QStackedWidget(parent);
    m_footer->setObjectName(QStringLiteral("editor.footer"));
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
        m_editing.useNewerBrief();
        fill();
        sync();
    });
    m_keepMine = new kit::OrvaneButton(uiText("Keep mine"), kit::ButtonRole::Primary, bar);
    m_keepMine->setObjectName(QStringLiteral("editor.keepMine"));
    connect(m_keepMine, &QAbstractButton::clicked, this, [this] {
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
    if (m_editing.loaded())
        return;
    m_editing.load();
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
    m_focusTimer->stop();
    const auto change = [this] {
        m_body->setCurrentWidget(m_gallery);
        m_templatesButton->hide();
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
    QWidget* target = m_when->fieldFor(field);
    if (!target)
        target = m_name;
    target->setFocus(Qt::OtherFocusReason);
}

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
    m_filling = true;
    const D& d = m_editing.draft();
    {
        const QSignalBlocker b1(m_name), b2(m_product), b3(m_folder), b4(m_brief), b5(m_confirmFirst), b6(m_baseBranch);
        m_name->setText(d.name);
        m_product->clear();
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
        if (m_brief->toPlainText() != d.brief)
            m_brief->setPlainText(d.brief);
        m_confirmFirst->setChecked(d.confirmFirst);
    }
    m_when->fill();
    m_work->fill();
    m_pipeline->refresh();
    m_filling = false;
    sync();
}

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
    m_saveButton->setEnabled(!problem);
}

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
    m_editing.draft().refreshAllowedTools();
    needsChanged();
    sync();
}

void AutomationEditor::save()
{
    switch (m_editing.save()) {
    case AutomationEditing::Save::Saved: emit closeRequested(); return;
    case AutomationEditing::Save::Refused:
    case AutomationEditing::Save::Conflict:
    case AutomationEditing::Save::Failed: sync(); return;
    }
}

void AutomationEditor::cancel()
{
    emit closeRequested();
}

// ---- background checks --------------------------------------------------------------

void AutomationEditor::checkFolder()
{
    const int generation = ++m_folderGeneration;
    m_editing.beginFolderCheck();
    QStringList folders;
    for (const Project& p : m_editing.productProjects())
        folders.append(p.path);
    AutomationTools::knownServersLater(folders, m_services.claudeSettingsFile(), this,
                                       [this, generation](const KnownToolServers& known) {
                                           if (generation != m_folderGeneration)
                                               return;
                                           m_editing.takeKnownTools(known);
                                           sync();
                                       });
    const std::optional<QUuid> project = m_editing.draft().projectID;
    const std::optional<QString> path = m_editing.projectPath();
    sync();
    if (!project || !path)
        return;
    ++m_folderChecks;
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
    m_editing.draft().watchedIsRepository.reset();
    ++m_repositoryGeneration;
    m_repositoryTimer->stop();
    const D& d = m_editing.draft();
    if (d.when != D::When::Watch || d.watchKind != D::WatchKind::Commits || draftTrimmed(d.repoPath).isEmpty())
        return;
    m_repositoryTimer->start();
}

void AutomationEditor::checkRepository()
{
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
    if (ids == m_needIDs && m_editing.loaded() && !m_needRows->isEmpty())
        return;
    // Another list of needs: the box eases to its new rows.
    const bool eased = ids != m_needIDs;
    m_needIDs = ids;
    if (eased)
        kit::animateHeight(m_needsBox, kit::Animation::standard(), [this] { rebuildNeedRows(); });
    else
        rebuildNeedRows();
    m_needsTimer->start();
}

void AutomationEditor::refreshNeeds()
{
    const int generation = ++m_needsGeneration;
    for (const AutomationNeed& need : currentNeeds()) {
        const QString id = need.id();
        if (const auto* folder = std::get_if<AutomationNeed::Folder>(&need.value); folder || std::get_if<AutomationNeed::ReadFolder>(&need.value)) {
            if (m_needStates.value(id, NeedState::CheckNow) == NeedState::Ready && m_needStates.contains(id))
                continue;
            const QString path = folder ? folder->path : std::get<AutomationNeed::ReadFolder>(need.value).path;
            ++m_needChecks;
            runInBackground(QThreadPool::globalInstance(), this, [path] { return EditorNeeds::listFolder(path); },
                            [this, generation, id](FolderListing listing) {
                                --m_needChecks;
                                if (generation != m_needsGeneration && m_needStates.contains(id))
                                    return;
                                m_needStates.insert(id, EditorNeeds::stateOf(listing));
                                rebuildNeedRows();
                                updateBlocking();
                            });
            continue;
        }
        NeedState state = NeedState::AtRunTime;
        if (std::holds_alternative<AutomationNeed::Browser>(need.value))
            state = m_services.chromeInstalled() ? NeedState::Ready : NeedState::Missing;
        else if (std::holds_alternative<AutomationNeed::Screen>(need.value))
            state = m_services.screenReady() ? NeedState::Ready : NeedState::AtRunTime;
        // Calendar and mail are read through what the run finds on this computer: asked then.
        m_needStates.insert(id, state);
    }
    rebuildNeedRows();
    updateBlocking();
}

void AutomationEditor::updateBlocking()
{
    const bool blocking = EditorNeeds::blocking(currentNeeds(), [this](const QString& id) { return needState(id); });
    if (blocking == m_editing.needsBlocking())
        return;
    m_editing.setNeedsBlocking(blocking);
    sync();
}

void AutomationEditor::rebuildNeedRows()
{
    clearLayout(m_needRows);
    QWidget* card = m_needRows->parentWidget();
    for (const AutomationNeed& need : currentNeeds()) {
        const QString id = need.id();
        auto* rowWidget = new QWidget(card);
        rowWidget->setObjectName(QStringLiteral("need:") + id);
        auto* outer = column(rowWidget, 0);
        auto* r = new QHBoxLayout;
        r->setContentsMargins(12, 10, 12, 10);
        r->setSpacing(10);
        r->addWidget(new NeedGlyph(needSymbol(need), rowWidget), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(plainLabel(needTitle(need), 13, QFont::Medium, kit::colors::textPrimary(), rowWidget));
        QString detail;
        if (const auto* f = std::get_if<AutomationNeed::Folder>(&need.value))
            detail = tildePath(f->path, m_services.homeFolder());
        else if (const auto* rf = std::get_if<AutomationNeed::ReadFolder>(&need.value))
            detail = tildePath(rf->path, m_services.homeFolder());
        else if (std::holds_alternative<AutomationNeed::Calendar>(need.value))
            detail = uiText("To know when a meeting ends.");
        else if (std::holds_alternative<AutomationNeed::Mail>(need.value))
            detail = uiText("To read new letters. Mail has to be open while it watches.");
        else if (std::holds_alternative<AutomationNeed::Browser>(need.value))
            detail = uiText("Chrome with no window and a profile of its own. It needs no permission and touches nothing of "
                            "yours.");
        else
            detail = uiText("For screenshots of apps on this Mac, taken by Orvane.");
        texts->addWidget(caption(detail, rowWidget));
        r->addLayout(texts, 1);
        r->addSpacing(8);
        const std::optional<NeedState> state = needState(id);
        QWidget* control = nullptr;
        if (!state) {
            control = new kit::Spinner(kit::Spinner::kSmall, rowWidget);
        } else {
            switch (*state) {
            case NeedState::Ready:
                control = new kit::StatePill(std::holds_alternative<AutomationNeed::Browser>(need.value) ? uiText("Ready")
                                                                                                         : uiText("Allowed"),
                                             kit::Symbol::Checkmark, kit::colors::good(), kit::colors::goodWash(), rowWidget);
                break;
            case NeedState::Blocked:
                control = new kit::StatePill(uiText("Refused"), kit::Symbol::XMark, kit::colors::attention(),
                                             kit::colors::attentionWash(), rowWidget);
                control->setToolTip(plainTip(uiText("This folder may not be read. Check its permissions, then open the "
                                                    "editor again.")));
                break;
            case NeedState::NotFound:
                control = new kit::StatePill(uiText("Not found"), kit::Symbol::ExclamationTriangleFill,
                                             kit::colors::attention(), kit::colors::attentionWash(), rowWidget);
                control->setToolTip(plainTip(uiText("There is no folder at this path. Check it for typing mistakes, or "
                                                    "connect the drive it is on.")));
                break;
            case NeedState::Missing: {
                auto* install = new kit::OrvaneButton(uiText("Install Chrome"), kit::ButtonRole::Secondary, rowWidget);
                connect(install, &QAbstractButton::clicked, this,
                        [] { QDesktopServices::openUrl(QUrl(QStringLiteral("https://www.google.com/chrome/"))); });
                control = install;
                break;
            }
            case NeedState::AtRunTime:
            case NeedState::AskNow:
            case NeedState::CheckNow:
                control = plainLabel(uiText("Checked when it runs"), 11, QFont::Normal, kit::colors::textTertiary(), rowWidget);
                break;
            }
        }
        control->setObjectName(QStringLiteral("needState"));
        r->addWidget(control, 0, Qt::AlignVCenter);
        outer->addLayout(r);
        outer->addWidget(new kit::Hairline(kit::colors::line(), rowWidget));
        m_needRows->addWidget(rowWidget);
    }
}

// ---- opening ------------------------------------------------------------------------

QDialog* openAutomationEditor(QWidget* window, AutomationEditorRequest request,
                              std::unique_ptr<AutomationEditorNeighbours> neighbours,
                              std::unique_ptr<EditorViewServices> services)
{
    auto* dialog = new QDialog(window);
    dialog->setObjectName(QStringLiteral("sheet:automationEditor"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(request.kind == AutomationEditorRequest::Kind::Edit ? uiText("Edit automation")
                                                                               : uiText("New automation"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* editor = new AutomationEditor(std::move(request), std::move(neighbours), std::move(services), dialog);
    layout->addWidget(editor);
    dialog->setMinimumSize(AutomationEditor::kMinimumWidth, AutomationEditor::kMinimumHeight);
    dialog->resize(AutomationEditor::kIdealWidth, AutomationEditor::kIdealHeight);
    QObject::connect(editor, &AutomationEditor::closeRequested, dialog, &QDialog::accept);
    dialog->open();
    return dialog;
}

QWidget* automationEditorContent(AppModel& model, const QString& key, QWidget* parent)
{
    auto* editor = new AutomationEditor(AutomationEditorRequest::fromKey(key).value_or(AutomationEditorRequest::newAutomation()),
                                        std::make_unique<ModelEditorNeighbours>(model),
                                        std::make_unique<DesktopEditorServices>(), parent);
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

QDialog* openAutomationEditor(QWidget* window, AppModel& model, std::optional<QUuid> automationID,
                              std::optional<QString> templateID)
{
    AutomationEditorRequest request = automationID ? AutomationEditorRequest::edit(*automationID)
                                                   : AutomationEditorRequest::newAutomation(std::nullopt, std::move(templateID));
    return openAutomationEditor(window, model, std::move(request));
}

QDialog* openAutomationEditor(QWidget* window, AppModel& model, AutomationEditorRequest request)
{
    return openAutomationEditor(window, std::move(request), std::make_unique<ModelEditorNeighbours>(model),
                                std::make_unique<DesktopEditorServices>());
}

} // namespace orvane
