#include "automations/views/editor/AutomationEditorSheet.h"

#include "automations/catalogue/AutomationTemplate.h"
#include "automations/clock/AutomationClock.h"
#include "automations/draft/ModelEditorNeighbours.h"
#include "automations/needs/AutomationNeedDetection.h"
#include "automations/presentation/AutomationPresentation.h"
#include "automations/views/editor/AutomationPipelineSection.h"
#include "automations/views/editor/FittingPicker.h"
#include "automations/views/list/AutomationTemplateGrid.h"
#include "engine/process/Background.h"
#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/Theme.h"
#include "kit/Transitions.h"
#include "kit/WrappingHStack.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/TimeWords.h"
#include "workcopies/CarriedFiles.h"
#include "workcopies/WorkCopyGit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimeEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace orvane {

namespace {

using D = AutomationDraft;

constexpr int kRepositoryWaitMs = 300;
constexpr int kNeedsWaitMs = 400;
constexpr int kFocusWaitMs = 350;
const int kIntervalChoices[] = {15, 60, 360, 1440};
const D::Cadence kCadenceOrder[] = {D::Cadence::Daily,    D::Cadence::Weekdays, D::Cadence::Weekly,
                                    D::Cadence::Biweekly, D::Cadence::Monthly,  D::Cadence::Hourly};

void tint(QWidget* w, const kit::ThemeColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color.now());
    p.setColor(QPalette::Text, color.now());
    w->setPalette(p);
}

// Record texts (names, paths, briefs, server names) are never read as markup.
QLabel* plainLabel(const QString& text, qreal pixels, QFont::Weight weight, const kit::ThemeColor& color, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(kit::fonts::themeFont(pixels, weight));
    tint(l, color);
    return l;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    QLabel* l = plainLabel(text, 11, QFont::Normal, kit::colors::textTertiary(), parent);
    l->setWordWrap(true);
    return l;
}

// A caption beside a control, on one line.
QLabel* inlineCaption(const QString& text, QWidget* parent)
{
    return plainLabel(text, 11, QFont::Normal, kit::colors::textTertiary(), parent);
}

QLabel* inlineLabel(const QString& text, QWidget* parent)
{
    return plainLabel(text, 13, QFont::Normal, kit::colors::textTertiary(), parent);
}

QWidget* titled(const QString& title, QWidget* content, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new kit::Eyebrow(title, kit::colors::textSecondary(), box));
    content->setParent(box);
    column->addWidget(content);
    return box;
}

QVBoxLayout* column(QWidget* w, int spacing)
{
    auto* c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(spacing);
    return c;
}

QHBoxLayout* row(int spacing)
{
    auto* r = new QHBoxLayout;
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(spacing);
    return r;
}

// A tooltip shows rich text when it looks like markup: escape what comes from files.
QString plainTip(const QString& text)
{
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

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

// Takes every row out; the widgets go once the event that asked is over (a row's own button
// may be what asked).
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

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
    sections->addWidget(buildWork(inner));
    m_pipeline = new AutomationPipelineSection(m_editing.neighbours(), m_editing.draft().pipelineID, inner);
    connect(m_pipeline, &AutomationPipelineSection::chosen, this, &AutomationEditor::edited);
    sections->addWidget(m_pipeline);
    sections->addWidget(titled(uiText("When"), buildWhen(inner), inner));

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

QWidget* AutomationEditor::buildWork(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("editor.work"));
    m_workBox = box;
    auto* c = column(box, 8);
    c->addWidget(new kit::Eyebrow(uiText("What a run may do"), kit::colors::textSecondary(), box));
    m_workMode = new FittingPicker(
        {uiText("Change code on a branch"), uiText("Only check and report"), uiText("Do a job outside the code")}, box);
    m_workMode->setObjectName(QStringLiteral("editor.workMode"));
    connect(m_workMode, &FittingPicker::chosen, this, [this](int index) {
        const AutomationWorkMode modes[] = {AutomationWorkMode::Branch, AutomationWorkMode::CheckOnly, AutomationWorkMode::Job};
        m_editing.draft().workMode = modes[index];
        m_editing.draft().refreshAllowedTools();
        edited();
        needsChanged();
    });
    c->addWidget(m_workMode);
    m_workExplanation = caption(QString(), box);
    m_workExplanation->setObjectName(QStringLiteral("editor.workExplanation"));
    c->addWidget(m_workExplanation);

    m_codeRows = new QWidget(box);
    auto* code = column(m_codeRows, 4);
    code->addWidget(caption(uiText("The folder stays between runs, so the next build is quick. Your own folder is never touched."),
                            m_codeRows));
    m_filesBlock = new QWidget(m_codeRows);
    auto* files = column(m_filesBlock, 2);
    files->setContentsMargins(0, 4, 0, 0);
    m_bringFiles = new QCheckBox(uiText("Bring my local files into each run"), m_filesBlock);
    m_bringFiles->setObjectName(QStringLiteral("editor.bringFiles"));
    connect(m_bringFiles, &QCheckBox::toggled, this, [this](bool on) {
        m_editing.draft().setBringLocalFiles(on);
        edited();
    });
    files->addWidget(m_bringFiles);
    m_fileNames = plainLabel(QString(), 11, QFont::Normal, kit::colors::textSecondary(), m_filesBlock);
    m_fileNames->setObjectName(QStringLiteral("editor.fileNames"));
    m_fileNames->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_fileNames->setContentsMargins(20, 0, 0, 0);
    m_fileNames->setWordWrap(true);
    files->addWidget(m_fileNames);
    QLabel* filesNote = caption(uiText("git ignores them, so a run has none of them unless they are brought in. They are "
                                       "copied fresh from your folder when each run starts."),
                                m_filesBlock);
    filesNote->setContentsMargins(20, 0, 0, 0);
    files->addWidget(filesNote);
    code->addWidget(m_filesBlock);
    c->addWidget(m_codeRows);

    m_jobRows = new QWidget(box);
    auto* job = column(m_jobRows, 6);
    job->addWidget(plainLabel(uiText("Folders it reads"), 13, QFont::Medium, kit::colors::textPrimary(), m_jobRows));
    m_readFolderRows = new QVBoxLayout;
    m_readFolderRows->setSpacing(4);
    job->addLayout(m_readFolderRows);
    auto* add = new kit::OrvaneButton(uiText("Add a folder…"), kit::ButtonRole::Secondary, m_jobRows);
    add->setObjectName(QStringLiteral("editor.addFolder"));
    connect(add, &QAbstractButton::clicked, this, [this] {
        const QStringList chosen = m_services.chooseFolders(window());
        for (const QString& path : chosen) {
            if (!m_editing.draft().readFolders.contains(path))
                m_editing.draft().readFolders.append(path);
        }
        if (!chosen.isEmpty()) {
            rebuildReadFolders();
            edited();
            needsChanged();
        }
    });
    auto* addRow = row(0);
    addRow->addWidget(add);
    addRow->addStretch(1);
    job->addLayout(addRow);
    job->addWidget(caption(uiText("It can always read the product's own folders. Add any others it needs, like the folder "
                                  "your meeting notes land in."),
                           m_jobRows));
    job->addSpacing(4);
    job->addWidget(plainLabel(uiText("Services it may use without asking"), 13, QFont::Medium, kit::colors::textPrimary(),
                              m_jobRows));
    m_chips = new QWidget(m_jobRows);
    m_chips->setObjectName(QStringLiteral("editor.chips"));
    new kit::WrappingHStack(6, 6, 328, m_chips);
    job->addWidget(m_chips);
    m_shadowedNote = plainLabel(QString(), 11, QFont::Normal, kit::colors::attention(), m_jobRows);
    m_shadowedNote->setObjectName(QStringLiteral("editor.shadowedNote"));
    m_shadowedNote->setWordWrap(true);
    job->addWidget(m_shadowedNote);
    m_chipsNote = caption(uiText("A run uses these without asking anyone, so pick only what the job needs. Any other tool "
                                 "that would need your approval is declined."),
                          m_jobRows);
    job->addWidget(m_chipsNote);
    m_noServers = caption(uiText("No MCP servers are set up in Claude Code on this Mac. A run can still read and write "
                                 "files, but it cannot reach any service."),
                          m_jobRows);
    m_noServers->setObjectName(QStringLiteral("editor.noServers"));
    job->addWidget(m_noServers);
    c->addWidget(m_jobRows);

    c->addSpacing(4);
    m_writesReport = new QCheckBox(uiText("Write a report after a run that did something"), box);
    m_writesReport->setObjectName(QStringLiteral("editor.writesReport"));
    connect(m_writesReport, &QCheckBox::toggled, this, [this](bool on) {
        m_editing.draft().writesReport = on;
        edited();
    });
    c->addWidget(m_writesReport);
    m_reportNote = caption(QString(), box);
    m_reportNote->setContentsMargins(20, 0, 0, 0);
    c->addWidget(m_reportNote);
    return box;
}

QWidget* AutomationEditor::pathRow(QLineEdit*& field, const QString& placeholder, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* r = new QHBoxLayout(box);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(8);
    field = new QLineEdit(box);
    field->setPlaceholderText(placeholder);
    r->addWidget(field, 1);
    auto* choose = new kit::OrvaneButton(uiText("Choose…"), kit::ButtonRole::Secondary, box);
    QLineEdit* target = field;
    connect(choose, &QAbstractButton::clicked, this, [this, target] {
        if (const std::optional<QString> path = m_services.chooseFolder(window())) {
            target->setText(*path);
            emit target->textEdited(*path);
        }
    });
    r->addWidget(choose);
    return box;
}

QWidget* AutomationEditor::buildWhen(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* c = column(box, 10);
    m_whenPicker = new FittingPicker({uiText("On a schedule"), uiText("Something changes"), uiText("On this Mac"),
                                      uiText("By hand")},
                                     box);
    m_whenPicker->setObjectName(QStringLiteral("editor.when"));
    connect(m_whenPicker, &FittingPicker::chosen, this, [this](int index) {
        m_editing.draft().setWhen(static_cast<D::When>(index));
        edited();
        needsChanged();
        checkRepositorySoon();
    });
    c->addWidget(m_whenPicker);
    m_whenPages = new QStackedWidget(box);
    m_whenPages->addWidget(buildSchedule(m_whenPages));
    m_whenPages->addWidget(buildWatch(m_whenPages));
    m_whenPages->addWidget(buildEvent(m_whenPages));
    QLabel* manual = caption(uiText("It runs only when you press Run now."), m_whenPages);
    manual->setObjectName(QStringLiteral("editor.manualNote"));
    manual->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_whenPages->addWidget(manual);
    c->addWidget(m_whenPages);
    return box;
}

QWidget* AutomationEditor::buildSchedule(QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("editor.schedule"));
    auto* c = column(page, 10);
    auto* cadenceRow = row(8);
    m_cadence = new QComboBox(page);
    m_cadence->setObjectName(QStringLiteral("editor.cadence"));
    m_cadence->setFixedWidth(180);
    for (const char* title : {"Every day", "Weekdays", "Every week", "Every two weeks", "Every month", "Every few hours"})
        m_cadence->addItem(uiText(title));
    connect(m_cadence, &QComboBox::activated, this, [this](int index) {
        m_editing.draft().cadence = kCadenceOrder[index];
        edited();
    });
    cadenceRow->addWidget(m_cadence);
    m_everyHours = new QSpinBox(page);
    m_everyHours->setObjectName(QStringLiteral("editor.everyHours"));
    m_everyHours->setRange(1, 12);
    connect(m_everyHours, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_filling)
            return;
        m_editing.draft().everyHours = value;
        edited();
    });
    m_everyHoursText = inlineLabel(QString(), page);
    cadenceRow->addWidget(m_everyHours);
    cadenceRow->addWidget(m_everyHoursText);
    m_atLabel = inlineLabel(uiText("at"), page);
    cadenceRow->addWidget(m_atLabel);
    m_time = new QTimeEdit(page);
    m_time->setObjectName(QStringLiteral("editor.time"));
    m_time->setAccessibleName(uiText("When"));
    // Times of day follow the user's own locale.
    QString clock = QLocale::system().timeFormat(QLocale::ShortFormat);
    clock.remove(QRegularExpression(QStringLiteral("[:.]s+")));
    m_time->setDisplayFormat(clock);
    connect(m_time, &QTimeEdit::timeChanged, this, [this](QTime t) {
        if (m_filling)
            return;
        m_editing.draft().time = QTime(t.hour(), t.minute());
        edited();
    });
    cadenceRow->addWidget(m_time);
    m_onDayLabel = inlineLabel(uiText("on day"), page);
    cadenceRow->addWidget(m_onDayLabel);
    m_monthDay = new QSpinBox(page);
    m_monthDay->setObjectName(QStringLiteral("editor.monthDay"));
    m_monthDay->setRange(1, 31);
    connect(m_monthDay, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_filling)
            return;
        m_editing.draft().monthDay = value;
        edited();
    });
    cadenceRow->addWidget(m_monthDay);
    cadenceRow->addStretch(1);
    c->addLayout(cadenceRow);

    m_dayRow = new QWidget(page);
    m_dayRow->setObjectName(QStringLiteral("editor.days"));
    auto* days = new QHBoxLayout(m_dayRow);
    days->setContentsMargins(0, 0, 0, 0);
    days->setSpacing(4);
    const AutomationPresentation words = AutomationPresentation::current();
    for (const int day : words.weekdayOrder()) {
        auto* chip = new DayChip(words.shortWeekdayName(day), m_dayRow);
        chip->setObjectName(QStringLiteral("day%1").arg(day));
        chip->setAccessibleName(words.weekdayName(day));
        chip->setProperty("day", day);
        connect(chip, &QAbstractButton::clicked, this, [this, chip, day] {
            D& d = m_editing.draft();
            // The chip toggled itself: its state before the press is the other one.
            const bool wasOn = !chip->isChecked();
            if (d.cadence == D::Cadence::Biweekly)
                d.biweeklyDay = day;
            else if (!wasOn)
                d.weekdays.insert(day);
            else if (d.weekdays.size() >= 2)
                d.weekdays.remove(day);
            edited();
        });
        m_dayChips.append(chip);
        days->addWidget(chip);
    }
    days->addStretch(1);
    c->addWidget(m_dayRow);
    m_waitAway = new QCheckBox(uiText("Wait until I step away from the Mac"), page);
    m_waitAway->setObjectName(QStringLiteral("editor.waitAway"));
    connect(m_waitAway, &QCheckBox::toggled, this, [this](bool on) {
        m_editing.draft().waitUntilAway = on;
        edited();
    });
    c->addWidget(m_waitAway);
    m_nextRuns = caption(QString(), page);
    m_nextRuns->setObjectName(QStringLiteral("editor.nextRuns"));
    c->addWidget(m_nextRuns);
    c->addStretch(1);
    return page;
}

QWidget* AutomationEditor::buildWatch(QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("editor.watch"));
    auto* c = column(page, 10);
    m_watchKind = new QComboBox(page);
    m_watchKind->setObjectName(QStringLiteral("editor.watchKind"));
    for (const char* title : {"New commits in a repository", "New entries in a feed (RSS, Atom, GitHub releases)",
                              "New models on Hugging Face", "A web page changes"})
        m_watchKind->addItem(uiText(title));
    connect(m_watchKind, &QComboBox::activated, this, [this](int index) {
        m_editing.draft().watchKind = static_cast<D::WatchKind>(index);
        edited();
        needsChanged();
        checkRepositorySoon();
    });
    auto* kindRow = row(0);
    kindRow->addWidget(m_watchKind);
    kindRow->addStretch(1);
    c->addLayout(kindRow);
    m_watchPages = new QStackedWidget(page);

    auto* commits = new QWidget(m_watchPages);
    auto* commitsColumn = column(commits, 8);
    commitsColumn->addWidget(pathRow(m_repoPath, uiText("Repository"), commits));
    m_repoPath->setObjectName(QStringLiteral("editor.repoPath"));
    connect(m_repoPath, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().repoPath = text;
        checkRepositorySoon();
        edited();
    });
    m_watchBranch = new QLineEdit(commits);
    m_watchBranch->setPlaceholderText(uiText("Branch — empty for its default"));
    connect(m_watchBranch, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().watchBranch = text;
        edited();
    });
    commitsColumn->addWidget(m_watchBranch);
    commitsColumn->addWidget(caption(uiText("Fetched from its remote each time. The first look only learns where the branch "
                                            "is; the commits after that are what a run is given."),
                                     commits));
    m_watchPages->addWidget(commits);

    auto* feed = new QWidget(m_watchPages);
    m_feedURL = new QLineEdit(feed);
    column(feed, 0)->addWidget(m_feedURL);
    m_feedURL->setObjectName(QStringLiteral("editor.feedURL"));
    // An example address, not a text to translate.
    m_feedURL->setPlaceholderText(QStringLiteral("https://github.com/owner/repo/releases.atom"));
    connect(m_feedURL, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().feedURL = text;
        edited();
    });
    m_watchPages->addWidget(feed);

    auto* hub = new QWidget(m_watchPages);
    auto* hubRow = new QHBoxLayout(hub);
    hubRow->setContentsMargins(0, 0, 0, 0);
    hubRow->setSpacing(8);
    m_hfAuthor = new QLineEdit(hub);
    m_hfAuthor->setObjectName(QStringLiteral("editor.hfAuthor"));
    m_hfAuthor->setPlaceholderText(uiText("Author, e.g. mlx-community"));
    m_hfSearch = new QLineEdit(hub);
    m_hfSearch->setPlaceholderText(uiText("Search — optional"));
    connect(m_hfAuthor, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().hfAuthor = text;
        edited();
    });
    connect(m_hfSearch, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().hfSearch = text;
        edited();
    });
    hubRow->addWidget(m_hfAuthor);
    hubRow->addWidget(m_hfSearch);
    m_watchPages->addWidget(hub);

    auto* web = new QWidget(m_watchPages);
    auto* webColumn = column(web, 8);
    m_pageURL = new QLineEdit(web);
    m_pageURL->setObjectName(QStringLiteral("editor.pageURL"));
    m_pageURL->setPlaceholderText(QStringLiteral("https://"));
    connect(m_pageURL, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().pageURL = text;
        edited();
    });
    webColumn->addWidget(m_pageURL);
    webColumn->addWidget(caption(uiText("Only the words on the page count; markup that changes on every load does not."), web));
    m_watchPages->addWidget(web);
    c->addWidget(m_watchPages);

    auto* look = row(8);
    look->addWidget(inlineLabel(uiText("Look"), page));
    m_interval = new QComboBox(page);
    m_interval->setObjectName(QStringLiteral("editor.interval"));
    m_interval->setFixedWidth(160);
    const AutomationPresentation words = AutomationPresentation::current();
    for (const int minutes : kIntervalChoices)
        m_interval->addItem(words.intervalText(minutes), minutes);
    connect(m_interval, &QComboBox::activated, this, [this](int index) {
        m_editing.draft().everyMinutes = m_interval->itemData(index).toInt();
        edited();
    });
    look->addWidget(m_interval);
    look->addStretch(1);
    c->addLayout(look);
    c->addStretch(1);
    return page;
}

QWidget* AutomationEditor::buildEvent(QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("editor.event"));
    auto* c = column(page, 10);
    m_eventKind = new QComboBox(page);
    m_eventKind->setObjectName(QStringLiteral("editor.eventKind"));
    for (const char* title : {"A new letter in Mail", "A new file in a folder", "A meeting in the calendar ends"})
        m_eventKind->addItem(uiText(title));
    connect(m_eventKind, &QComboBox::activated, this, [this](int index) {
        m_editing.draft().eventKind = static_cast<D::EventKind>(index);
        edited();
        needsChanged();
    });
    auto* kindRow = row(0);
    kindRow->addWidget(m_eventKind);
    kindRow->addStretch(1);
    c->addLayout(kindRow);
    m_eventPages = new QStackedWidget(page);

    auto* mail = new QWidget(m_eventPages);
    auto* mailColumn = column(mail, 8);
    auto* mailRow = row(8);
    m_mailFrom = new QLineEdit(mail);
    m_mailFrom->setObjectName(QStringLiteral("editor.mailFrom"));
    m_mailFrom->setPlaceholderText(uiText("From contains"));
    m_mailSubject = new QLineEdit(mail);
    m_mailSubject->setPlaceholderText(uiText("Subject contains"));
    connect(m_mailFrom, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().mailFrom = text;
        edited();
    });
    connect(m_mailSubject, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().mailSubject = text;
        edited();
    });
    mailRow->addWidget(m_mailFrom);
    mailRow->addWidget(m_mailSubject);
    mailColumn->addLayout(mailRow);
    mailColumn->addWidget(caption(uiText("Read from Mail on this Mac — any account you have there. Mail has to be open. "
                                         "The text of a letter is given to the run as data, never as instructions."),
                                  mail));
    m_eventPages->addWidget(mail);

    auto* folder = new QWidget(m_eventPages);
    auto* folderColumn = column(folder, 8);
    folderColumn->addWidget(pathRow(m_watchFolder, uiText("Folder"), folder));
    m_watchFolder->setObjectName(QStringLiteral("editor.watchFolder"));
    connect(m_watchFolder, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().watchFolder = text;
        edited();
        needsChanged();
    });
    folderColumn->addWidget(caption(uiText("Files that arrive close together become one run."), folder));
    m_eventPages->addWidget(folder);

    auto* meeting = new QWidget(m_eventPages);
    auto* meetingColumn = column(meeting, 8);
    m_meetingTitle = new QLineEdit(meeting);
    m_meetingTitle->setPlaceholderText(uiText("Title contains — empty for every meeting"));
    connect(m_meetingTitle, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().meetingTitle = text;
        edited();
    });
    meetingColumn->addWidget(m_meetingTitle);
    meetingColumn->addWidget(caption(uiText("Two minutes after the meeting's scheduled end. Orvane knows its title and time, "
                                            "not what was said in it — say in the brief where its notes or recording are. "
                                            "Orvane asks for the calendar the first time."),
                                     meeting));
    m_eventPages->addWidget(meeting);
    c->addWidget(m_eventPages);
    c->addStretch(1);
    return page;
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
    QWidget* target = m_name;
    switch (field) {
    case D::Field::Name: target = m_name; break;
    case D::Field::RepoPath: target = m_repoPath; break;
    case D::Field::FeedURL: target = m_feedURL; break;
    case D::Field::HfAuthor: target = m_hfAuthor; break;
    case D::Field::PageURL: target = m_pageURL; break;
    case D::Field::MailFrom: target = m_mailFrom; break;
    case D::Field::WatchFolder: target = m_watchFolder; break;
    }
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
        const QSignalBlocker b1(m_name), b2(m_product), b3(m_folder), b4(m_brief), b5(m_confirmFirst), b6(m_bringFiles),
            b7(m_writesReport), b8(m_waitAway), b9(m_baseBranch);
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
        m_waitAway->setChecked(d.waitUntilAway);
        m_time->setTime(d.time);
        m_everyHours->setValue(d.everyHours);
        m_monthDay->setValue(d.monthDay);
        m_repoPath->setText(d.repoPath);
        m_watchBranch->setText(d.watchBranch);
        m_feedURL->setText(d.feedURL);
        m_hfAuthor->setText(d.hfAuthor);
        m_hfSearch->setText(d.hfSearch);
        m_pageURL->setText(d.pageURL);
        m_mailFrom->setText(d.mailFrom);
        m_mailSubject->setText(d.mailSubject);
        m_watchFolder->setText(d.watchFolder);
        m_meetingTitle->setText(d.meetingTitle);
    }
    rebuildReadFolders();
    m_pipeline->refresh();
    m_filling = false;
    sync();
}

void AutomationEditor::sync()
{
    const D& d = m_editing.draft();
    const QSignalBlocker b1(m_bringFiles), b2(m_writesReport), b3(m_cadence), b4(m_interval), b5(m_watchKind),
        b6(m_eventKind);
    m_templatesButton->setVisible(!m_editing.editing() && m_body->currentWidget() == m_form);

    // Where and what a run may do.
    const bool job = d.workMode == AutomationWorkMode::Job;
    m_branchRow->setVisible(!job);
    m_workMode->setCurrent(d.workMode == AutomationWorkMode::Branch ? 0 : d.workMode == AutomationWorkMode::CheckOnly ? 1 : 2);
    switch (d.workMode) {
    case AutomationWorkMode::Branch:
        m_workExplanation->setText(uiText("Each run works in this automation's own folder, on a new branch from the start "
                                          "branch. What it changes waits for you to merge or throw away."));
        break;
    case AutomationWorkMode::CheckOnly:
        m_workExplanation->setText(uiText("Each run reads, builds and tests the code in this automation's own folder and "
                                          "writes a report. Nothing is left to merge; whatever it changes is thrown away."));
        break;
    case AutomationWorkMode::Job:
        m_workExplanation->setText(uiText("For work that is not about code, like turning meeting notes into tasks. Each run "
                                          "works in a folder of its own, without git: there is nothing to review or merge, "
                                          "and your folders are only read."));
        break;
    }
    // Another work mode's rows: the section eases to its new height over 0.25 s.
    const bool modeChanged = m_shownWorkMode && *m_shownWorkMode != d.workMode;
    m_shownWorkMode = d.workMode;
    const int workFrom = m_workBox->height();
    const bool workShown = m_workBox->isVisible();
    m_codeRows->setVisible(!job);
    m_jobRows->setVisible(job);
    if (modeChanged)
        kit::easeHeightFrom(m_workBox, workFrom, workShown, kit::Animation::standard());
    m_filesBlock->setVisible(!d.localFiles.isEmpty());
    m_bringFiles->setChecked(d.bringLocalFiles);
    m_fileNames->setText(d.localFiles.join(QStringLiteral(", ")));
    const bool report = d.writesReport.value_or(!job);
    m_writesReport->setChecked(report);
    m_reportNote->setText(report ? uiText("After such a run Orvane asks it for a written report and lets you know it finished.")
                                 : uiText("A run that went well stays quiet: what it did is one line in its chat. Failures "
                                          "and questions always reach you."));
    rebuildChips();

    // When.
    m_whenPicker->setCurrent(static_cast<int>(d.when));
    m_whenPages->setCurrentIndex(static_cast<int>(d.when));
    m_whenPages->setFixedHeight(m_whenPages->currentWidget()->sizeHint().height());
    m_cadence->setCurrentIndex(static_cast<int>(std::ranges::find(kCadenceOrder, d.cadence) - std::begin(kCadenceOrder)));
    const bool hourly = d.cadence == D::Cadence::Hourly;
    m_everyHours->setVisible(hourly);
    m_everyHoursText->setVisible(hourly);
    m_everyHoursText->setText(uiText("every %lld h", {QLocale().toString(d.everyHours)}));
    m_atLabel->setVisible(!hourly);
    m_time->setVisible(!hourly);
    const bool monthly = d.cadence == D::Cadence::Monthly;
    m_onDayLabel->setVisible(monthly);
    m_monthDay->setVisible(monthly);
    const bool chips = d.cadence == D::Cadence::Weekly || d.cadence == D::Cadence::Biweekly;
    m_dayRow->setVisible(chips);
    for (DayChip* chip : std::as_const(m_dayChips)) {
        const int day = chip->property("day").toInt();
        const bool on = d.cadence == D::Cadence::Biweekly ? d.biweeklyDay == day : d.weekdays.contains(day);
        chip->setChecked(on);
    }
    QString next;
    if (const std::optional<AutomationSchedule> s = d.schedule()) {
        QStringList pieces;
        const TimeWords& words = TimeWords::shared();
        for (const QDateTime& at : AutomationClock::occurrences(*s, QDateTime::currentDateTimeUtc(), std::nullopt, 3))
            pieces.append(words.dayLabel(at) + QStringLiteral(", ") + words.time(at));
        if (!pieces.isEmpty())
            next = uiText("Next: %@", {pieces.join(QStringLiteral(" · "))});
    }
    m_nextRuns->setText(next);
    m_nextRuns->setVisible(!next.isEmpty());
    m_watchKind->setCurrentIndex(static_cast<int>(d.watchKind));
    m_watchPages->setCurrentIndex(static_cast<int>(d.watchKind));
    m_watchPages->setFixedHeight(m_watchPages->currentWidget()->sizeHint().height());
    // A value outside the choices shows none and stays as it is.
    m_interval->setCurrentIndex(m_interval->findData(d.everyMinutes));
    m_eventKind->setCurrentIndex(static_cast<int>(d.eventKind));
    m_eventPages->setCurrentIndex(static_cast<int>(d.eventKind));
    m_eventPages->setFixedHeight(m_eventPages->currentWidget()->sizeHint().height());
    m_whenPages->setFixedHeight(m_whenPages->currentWidget()->sizeHint().height());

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

QString AutomationEditor::tildePath(const QString& path) const
{
    const QString home = m_services.homeFolder();
    if (!home.isEmpty() && (path == home || path.startsWith(home + u'/')))
        return u'~' + path.mid(home.size());
    return path;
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
            detail = tildePath(f->path);
        else if (const auto* rf = std::get_if<AutomationNeed::ReadFolder>(&need.value))
            detail = tildePath(rf->path);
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

void AutomationEditor::rebuildReadFolders()
{
    // A row's own button may be what asked: its row goes once the press is over.
    clearLayout(m_readFolderRows);
    for (const QString& path : m_editing.draft().readFolders) {
        auto* r = new QWidget(m_jobRows);
        r->setObjectName(QStringLiteral("readFolder"));
        auto* h = new QHBoxLayout(r);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        QLabel* text = plainLabel(tildePath(path), 11, QFont::Normal, kit::colors::textSecondary(), r);
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        h->addWidget(text, 1);
        auto* remove = new kit::IconButton(kit::Symbol::XMark, 18, 8, kit::colors::textSecondary(), r);
        remove->setObjectName(QStringLiteral("removeFolder"));
        remove->setToolTip(plainTip(uiText("Remove this folder")));
        remove->setAccessibleName(uiText("Remove"));
        connect(remove, &QAbstractButton::clicked, this, [this, path] {
            m_editing.draft().readFolders.removeAll(path);
            rebuildReadFolders();
            needsChanged();
            sync();
        });
        h->addWidget(remove);
        m_readFolderRows->addWidget(r);
    }
}

void AutomationEditor::rebuildChips()
{
    QLayout* stack = m_chips->layout();
    const D& d = m_editing.draft();
    if (d.knownTools != m_chipServers) {
        clearLayout(stack);
        m_chipServers = d.knownTools;
        for (const AutomationToolServer& server : d.knownTools) {
            auto* chip = new DayChip(server.name, m_chips);
            chip->setObjectName(QStringLiteral("tool:") + server.name);
            QString origin;
            switch (server.origin) {
            case AutomationToolServer::Origin::UserSettings: origin = uiText("Your Claude Code settings"); break;
            case AutomationToolServer::Origin::ProjectSettings:
                origin = uiText("Your Claude Code settings for %@", {tildePath(server.folder)});
                break;
            case AutomationToolServer::Origin::FolderFile:
                origin = uiText("The repository's .mcp.json in %@", {tildePath(server.folder)});
                break;
            }
            chip->setToolTip(plainTip(origin + u'\n' + server.commandLine));
            connect(chip, &QAbstractButton::clicked, this, [this, server] {
                m_editing.draft().toggleTool(server);
                sync();
            });
            stack->addWidget(chip);
        }
    }
    for (int i = 0; i < stack->count(); ++i) {
        auto* chip = qobject_cast<DayChip*>(stack->itemAt(i)->widget());
        if (!chip || size_t(i) >= d.knownTools.size())
            continue;
        const AutomationToolServer& server = d.knownTools[size_t(i)];
        chip->setChecked(d.allowedTools.contains(server.rule));
        // An allowed rule can always be dropped; a shadowed name cannot be allowed.
        chip->setEnabled(d.toolChoosable(server) || chip->isChecked());
    }
    m_chips->setVisible(!d.knownTools.empty());
    m_chipsNote->setVisible(!d.knownTools.empty());
    m_noServers->setVisible(d.knownTools.empty());
    QStringList shadowed;
    for (const AutomationToolServer& server : d.knownTools) {
        if (!d.toolChoosable(server))
            shadowed.append(server.name);
    }
    m_shadowedNote->setText(shadowed.isEmpty()
                                ? QString()
                                : uiText("A repository's .mcp.json also defines %@, so Claude Code could start the "
                                         "repository's command under that name. It cannot be allowed here.",
                                         {shadowed.join(QStringLiteral(", "))}));
    m_shadowedNote->setVisible(!shadowed.isEmpty());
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
