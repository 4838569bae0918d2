/*
 * Frames one report with a title bar, the document itself, an optional decision panel and, when a
 * review is attached, the actions for accepting the work. showDocument swaps between a Markdown
 * view and a web view, while showReview redraws what depends on the task that resolvedTask finds.
 * Decision checks and web exports finish later, and a generation counter for each lets a late
 * answer for an earlier report be dropped. A web export goes through settlePage, renderPdf and
 * savePdf in that order; a Markdown export is written in one call.
 */
#include "decisions/views/ReportDocumentView.h"

#include "base/BoundedFile.h"
#include "base/UserCharacters.h"
#include "base/WholeFileWrite.h"
#include "core/ToastMessage.h"
#include "decisions/DecisionDesk.h"
#include "decisions/DecisionFiles.h"
#include "decisions/DecisionNeighbours.h"
#include "decisions/ReportPage.h"
#include "decisions/views/DecisionPanel.h"
#include "decisions/views/ReportViewerServices.h"
#include "decisions/views/ReportWebView.h"
#include "engine/process/Background.h"
#include "kit/Buttons.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "prose/views/MarkdownProse.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QTextDocument>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

// Far more than any report an agent writes.
constexpr qint64 kMaxReportBytes = qint64(32) * 1024 * 1024;
// The settling script waits at most twice 8 s for pictures; past this the page is rendered
// as it stands.
constexpr std::chrono::seconds kSettleSpan{30};
constexpr std::chrono::milliseconds kSettlePoll{50};

// Its text is kept as it is: 17 lines, 725 bytes.
constexpr const char* kSettleLines[] = {
    "const root = document.scrollingElement || document.documentElement;",
    "const start = root.scrollTop;",
    "const pause = ms => new Promise(done => setTimeout(done, ms));",
    "const decodeAll = async () => {",
    "    const pictures = Array.from(document.images);",
    "    for (const p of pictures) p.loading = 'eager';",
    "    await Promise.race([Promise.all(pictures.map(p => p.decode().catch(() => null))), pause(8000)]);",
    "    return pictures.length;",
    "};",
    "await decodeAll();",
    "const step = Math.max(240, Math.floor(window.innerHeight * 0.8));",
    "for (let y = 0; y < root.scrollHeight; y += step) { root.scrollTop = y; await pause(16); }",
    "root.scrollTop = root.scrollHeight;",
    "await pause(16);",
    "const count = await decodeAll();",
    "root.scrollTop = start;",
    "return count;",
};

// A page that is A4 or, where the locale measures in inches, US Letter.
QPageLayout reportPageLayout()
{
    // The default locale decides: a US one gets Letter, a British one still gets A4. With 12 mm
    // margins an A4 page leaves 186 by 273 mm for the content.
    const bool letter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

// Plain text is forced because a QLabel otherwise guesses the format, and a report title
// containing tags would be rendered as rich text instead of shown as written.
QLabel* headerLabel(const QFont& font, const kit::ThemeColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    kit::ThemeInk::apply(label, {{QPalette::WindowText, color}});
    return label;
}

class ReportHeader final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kit::colors::sunkenField().now());
        // The rule is the last pixel row: at a height of 50 it is painted at y = 49, over the
        // fill. Colours are asked for on each paint, not stored.
        painter.fillRect(QRect(0, height() - 1, width(), 1), kit::colors::line().now());
    }
};

// Under the header while the resolved task may not be accepted: a warning wash with the
// header's rule below it.
class ReportReadinessBar final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kit::colors::attentionWash().now());
        painter.fillRect(QRect(0, height() - 1, width(), 1), kit::colors::line().now());
    }
};

class ReportWarningGlyph final : public QWidget {
public:
    explicit ReportWarningGlyph(QWidget* parent)
        : QWidget(parent)
    {
        // The 12 by 12 symbol is drawn 2 pixels down and so ends at y = 14, inside this fixed
        // height of 15.
        setFixedSize(13, 15);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        kit::paintSymbol(painter, kit::Symbol::ExclamationTriangleFill, QRectF(0, 2, 12, 12),
                         kit::colors::attention().now());
    }
};

// The action symbols the kit can draw; the others show their title alone.
std::optional<kit::Symbol> reportActionSymbol(const QString& name)
{
    static const std::pair<const char*, kit::Symbol> kKnown[] = {
        {"folder", kit::Symbol::Folder},
        {"checkmark", kit::Symbol::Checkmark},
        {"exclamationmark.triangle", kit::Symbol::ExclamationTriangleFill},
        {"doc.text", kit::Symbol::DocText},
        {"arrow.clockwise", kit::Symbol::ArrowClockwise},
    };
    for (const auto& [known, symbol] : kKnown) {
        if (name == QLatin1String(known))
            return symbol;
    }
    // An unknown name is no error: the button gets no symbol and keeps its title.
    return std::nullopt;
}

} // namespace

// Builds the fixed frame once; later changes of report or review refill it through showDocument
// and showReview. Both run at the end because they use the labels, buttons and row layout made
// above them. A null services pointer is replaced by a default ReportViewerServices, so the rest
// of the class uses m_services without a check.
ReportDocumentView::ReportDocumentView(DecisionDesk& desk, ReportViewer viewer, std::unique_ptr<ReportViewerServices> services,
                                       QWidget* parent)
    : QWidget(parent)
    , m_desk(desk)
    , m_viewer(std::move(viewer))
    , m_services(services ? std::move(services) : std::make_unique<ReportViewerServices>())
    , m_row(new QWidget(this))
{
    setObjectName(QStringLiteral("decisions.viewer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new ReportHeader(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 11, 16, 12);
    headerRow->setSpacing(10);
    m_close = new kit::IconButton(kit::Symbol::XMark, 30, 15, kit::colors::textSecondary(), header);
    m_close->setToolTip(uiText("Close"));
    connect(m_close, &QAbstractButton::clicked, this, &ReportDocumentView::closeViewer);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape closes the viewer when the focus is in this widget or one of its children, so it does
    // not take the key from the rest of the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &ReportDocumentView::closeViewer);
    headerRow->addWidget(m_close);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    m_kicker = new kit::Eyebrow(QString(), kit::colors::textFaint(), header);
    titles->addWidget(m_kicker);
    QFont titleFont = kit::fonts::themeFont(14, QFont::DemiBold);
    m_title = headerLabel(titleFont, kit::colors::textPrimary(), header);
    // Heard by the title it shows.
    m_title->setObjectName(QStringLiteral("report-title"));
    titles->addWidget(m_title);
    headerRow->addLayout(titles, 1);
    m_pdf = new kit::OrvaneButton(uiText("Save as PDF"), kit::ButtonRole::Quiet, header);
    m_pdf->setObjectName(QStringLiteral("report.pdf"));
    connect(m_pdf, &QAbstractButton::clicked, this, &ReportDocumentView::exportPdf);
    headerRow->addWidget(m_pdf);
    auto* reveal = new kit::IconButton(kit::Symbol::Folder, 30, 15, kit::colors::textSecondary(), header);
    reveal->setToolTip(uiText("Reveal the report folder"));
    // The path is read from m_viewer at the click, not captured here, so after setViewer the same
    // button acts on the new report.
    connect(reveal, &QAbstractButton::clicked, this, [this] { m_services->revealFolderOf(m_viewer.htmlURL.toLocalFile()); });
    headerRow->addWidget(reveal);
    auto* open = new kit::IconButton(kit::Symbol::Globe, 30, 15, kit::colors::textSecondary(), header);
    open->setToolTip(uiText("Open in a browser"));
    connect(open, &QAbstractButton::clicked, this, [this] { m_services->openWithDefaultApp(m_viewer.htmlURL.toLocalFile()); });
    headerRow->addWidget(open);
    m_parts = new QToolButton(header);
    m_parts->setObjectName(QStringLiteral("report.parts"));
    m_parts->setAutoRaise(true);
    m_parts->setPopupMode(QToolButton::InstantPopup);
    m_parts->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_parts->setFont(kit::fonts::themeFont(12, QFont::Medium));
    m_parts->setMenu(new QMenu(m_parts));
    headerRow->addWidget(m_parts);
    m_actionsRow = new QWidget(header);
    m_actionsLayout = new QHBoxLayout(m_actionsRow);
    m_actionsLayout->setContentsMargins(0, 0, 0, 0);
    m_actionsLayout->setSpacing(10);
    headerRow->addWidget(m_actionsRow);
    column->addWidget(header);

    m_readiness = new ReportReadinessBar(this);
    m_readiness->setObjectName(QStringLiteral("report.readiness"));
    auto* bar = new QHBoxLayout(m_readiness);
    bar->setContentsMargins(20, 11, 20, 12);
    bar->setSpacing(9);
    bar->addWidget(new ReportWarningGlyph(m_readiness), 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    QLabel* notReady = headerLabel(kit::fonts::themeFont(11.5, QFont::DemiBold), kit::colors::attention(), m_readiness);
    notReady->setText(uiText("Not ready to accept"));
    words->addWidget(notReady);
    m_blockerLabel = headerLabel(kit::fonts::themeFont(11, QFont::Normal), kit::colors::textSecondary(), m_readiness);
    m_blockerLabel->setWordWrap(true);
    words->addWidget(m_blockerLabel);
    bar->addLayout(words, 1);
    bar->addSpacing(8);
    m_checks = new kit::OrvaneButton(uiText("Run the checks"), kit::ButtonRole::Secondary, m_readiness);
    connect(m_checks, &QAbstractButton::clicked, this, [this] {
        // The task is resolved at the click, since the picked part or the review may have changed
        // since the button was made.
        if (const auto task = resolvedTask(); task && m_review)
            m_review->verifyTask(*task);
    });
    bar->addWidget(m_checks, 0, Qt::AlignTop);
    column->addWidget(m_readiness);

    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addWidget(m_row, 1);
    showDocument();
    showReview();
}

// Defaulted here, where ReportViewerServices is a complete type, as the owning unique_ptr needs in
// order to delete it.
ReportDocumentView::~ReportDocumentView() = default;

void ReportDocumentView::setViewer(ReportViewer viewer)
{
    // Setting an equal viewer again must not reload the document, cancel an export under way or
    // drop the picked part.
    if (viewer == m_viewer)
        return;
    m_viewer = std::move(viewer);
    // Another report is another review: what the last one loaded or picked says nothing of it.
    forgetReview();
    showDocument();
    showReview();
}

void ReportDocumentView::setReview(ReportReview* review)
{
    if (review == m_review)
        return;
    // Drops every connection from the old review to this view, the lambda on destroyed included;
    // otherwise the end of the old review would clear the pointer to the new one.
    if (m_review)
        disconnect(&m_review->changes(), nullptr, this, nullptr);
    forgetReview();
    m_review = review;
    if (m_review) {
        connect(&m_review->changes(), &ReportReviewChanges::tasksChanged, this, &ReportDocumentView::showReview);
        connect(&m_review->changes(), &ReportReviewChanges::verifyingChanged, this, &ReportDocumentView::followVerification);
        // A task side that goes first is half gone by now: nothing more is asked of it.
        connect(&m_review->changes(), &QObject::destroyed, this, [this] {
            // Cleared first, so that showReview finds no review, resolves no task and hides the
            // parts, the actions and the warning without calling into the object being destroyed.
            m_review = nullptr;
            forgetReview();
            showReview();
        });
    }
    showReview();
}

// Verification of other tasks is ignored. While this task's checks run, only the bar is refreshed,
// which disables the button; once they have ended, startPass is called directly, because
// showReview would see an unchanged task id and start nothing.
void ReportDocumentView::followVerification(const QUuid& taskID)
{
    const auto task = resolvedTask();
    if (!task || task->id != taskID || !m_review)
        return;
    showReadiness(task);
    // The checks ended (or left new evidence): what they found may change the sentence and
    // with it whether the work may be accepted from here.
    if (!m_review->isVerifying(taskID))
        startPass(task);
}

// Returns the review state to "nothing loaded, nothing picked". With m_passed false the next
// showReview starts a pass even if the task id is the same as before.
void ReportDocumentView::forgetReview()
{
    m_pass.reset();
    m_passed = false;
    m_passKey.reset();
    m_package.reset();
    m_blocker.reset();
    m_partID.reset();
}

std::vector<BacklogTask> ReportDocumentView::parts() const
{
    if (!m_review || !m_viewer.itemID)
        return {};
    return m_review->deliveredParts(*m_viewer.itemID);
}

// Finds the task that the actions and the warning are about. A task named by the viewer wins, then
// the picked part, then a sole delivered part. With two or more parts and no pick there is none,
// and a picked part that is no longer delivered also gives none rather than falling back to a
// different part the user did not choose.
std::optional<BacklogTask> ReportDocumentView::resolvedTask() const
{
    if (!m_review)
        return std::nullopt;
    if (m_viewer.taskID)
        return m_review->task(*m_viewer.taskID);
    const std::vector<BacklogTask> all = parts();
    if (m_partID) {
        const auto picked = std::find_if(all.begin(), all.end(), [&](const BacklogTask& part) { return part.id == *m_partID; });
        return picked == all.end() ? std::nullopt : std::optional<BacklogTask>(*picked);
    }
    if (all.size() == 1)
        return all.front();
    return std::nullopt;
}

void ReportDocumentView::pickPart(const QUuid& partID)
{
    if (m_partID == partID)
        return;
    m_partID = partID;
    showReview();
}

// Redraws the task-dependent widgets and starts a pass when none was made yet or the resolved task
// differs from the one last passed. Example: with three parts and no pick the key is empty and one
// empty pass is recorded; picking a part changes the key to its id, and a load starts. Without a
// review no pass is started.
void ReportDocumentView::showReview()
{
    const std::optional<BacklogTask> task = resolvedTask();
    showParts(parts(), task);
    showActions(task);
    showReadiness(task);
    const std::optional<QUuid> key = task ? std::optional<QUuid>(task->id) : std::nullopt;
    if (m_review && (!m_passed || key != m_passKey))
        startPass(task);
}

void ReportDocumentView::startPass(const std::optional<BacklogTask>& task)
{
    // Recorded before the load, because its callback calls showReview again: with the key already
    // matching, that call redraws and stops, where an old key would start pass after pass.
    m_passed = true;
    m_passKey = task ? std::optional<QUuid>(task->id) : std::nullopt;
    // The pass of the task shown before is not wanted any more.
    m_pass.reset();
    if (!task)
        return;
    m_pass = std::make_unique<QObject>();
    // The task is captured by value, so the hint is weighed for the task that was loaded, whatever
    // is resolved by the time the package arrives. The package may be missing and is handed on as
    // such.
    m_review->loadReviewPackage(*task, m_pass.get(), [this, loaded = *task](std::optional<ReviewPackage> package) {
        m_package = std::move(package);
        // The only place the sentence is weighed; a verification that ends starts a pass.
        m_blocker = m_review->mergeHint(loaded, m_package);
        showReview();
    });
}

void ReportDocumentView::showParts(const std::vector<BacklogTask>& all, const std::optional<BacklogTask>& task)
{
    // A sole part is resolved without asking, so the menu appears from two parts on. A non-empty
    // list also implies a review, since parts returns nothing without one; that is why m_review is
    // used unchecked below.
    const bool shown = m_viewer.itemID && all.size() >= 2;
    m_parts->setVisible(shown);
    if (!shown)
        return;
    const QUuid item = *m_viewer.itemID;
    m_parts->setText(task ? uiText("Part: %@", {m_review->partLabel(*task, item)}) : uiText("Pick a part"));
    QMenu* menu = m_parts->menu();
    QList<QPair<QUuid, QString>> entries;
    for (const BacklogTask& part : all) {
        QString label = m_review->partLabel(part, item);
        if (part.state == TaskState::Merged)
            label += QStringLiteral(" · ") + uiText("accepted");
        entries.append({part.id, label});
    }
    // The menu itself serves as the record of what was built: each action carries the part's id as
    // data and its label as text. A part that becomes accepted changes its label, so the
    // comparison sees it and the menu is rebuilt.
    QList<QPair<QUuid, QString>> present;
    for (const QAction* action : menu->actions())
        present.append({action->data().toUuid(), action->text()});
    // Rebuilt only when the parts changed: a pick comes from inside the menu's own action.
    if (present == entries)
        return;
    menu->clear();
    for (const auto& [id, label] : entries) {
        QAction* action = menu->addAction(label);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { pickPart(id); });
    }
}

// Fills the row of action buttons from what the review offers for the task, the loaded package and
// the blocking sentence. Without a review or task the list is empty and the row is hidden.
void ReportDocumentView::showActions(const std::optional<BacklogTask>& task)
{
    std::vector<ReviewActionItem> actions;
    if (m_review && task)
        actions = m_review->reviewActions(*task, m_package, m_blocker);
    m_actionsRow->setVisible(!actions.empty());
    // An unchanged list keeps its buttons, so the frequent calls from showReview do not replace a
    // button under the pointer.
    if (actions == m_actions)
        return;
    // Later: the press that changed the list may come from one of these buttons.
    for (kit::OrvaneButton* button : std::as_const(m_actionButtons)) {
        // Hidden at once, because deleteLater leaves the old buttons alive until the event loop
        // runs and they would stand beside the new ones.
        button->hide();
        button->deleteLater();
    }
    m_actionButtons.clear();
    m_actions = std::move(actions);
    for (const ReviewActionItem& action : m_actions) {
        const kit::ButtonRole role =
            action.emphasis == ReviewActionItem::Emphasis::Primary ? kit::ButtonRole::Primary : kit::ButtonRole::Secondary;
        auto* button = new kit::OrvaneButton(action.title, role, m_actionsRow);
        button->setObjectName(QStringLiteral("report.action.") + action.id);
        button->setSymbol(reportActionSymbol(action.symbol));
        button->setEnabled(!action.disabledReason);
        // A reason disables the button and becomes its tooltip; without one the tooltip repeats
        // the title.
        button->setToolTip(action.disabledReason.value_or(action.title));
        // The action is captured by value, so the handler does not depend on m_actions, which the
        // next change of the list replaces.
        connect(button, &QAbstractButton::clicked, this, [this, action] { performAction(action); });
        m_actionsLayout->addWidget(button);
        m_actionButtons.append(button);
    }
}

void ReportDocumentView::showReadiness(const std::optional<BacklogTask>& task)
{
    m_blockerLabel->setText(m_blocker.value_or(QString()));
    // A missing sentence and an empty one both mean that nothing blocks, and the bar stays hidden.
    // The button inside it follows the task and its running checks separately.
    m_readiness->setVisible(m_blocker && !m_blocker->isEmpty());
    m_checks->setVisible(task.has_value());
    m_checks->setEnabled(task && m_review && !m_review->isVerifying(task->id));
}

void ReportDocumentView::performAction(const ReviewActionItem& action)
{
    // The task is resolved afresh instead of being stored with the button; if it or the review is
    // gone, the press does nothing.
    const auto task = resolvedTask();
    if (!m_review || !task)
        return;
    m_review->performReviewAction(*task, m_package, m_blocker, action.id);
    // Accepting is what the viewer was opened for; anything else keeps it open.
    if (action.emphasis == ReviewActionItem::Emphasis::Primary)
        closeViewer();
}

// Judged by the file's suffix alone, in either case: "notes.MD" is Markdown, "notes.html" goes to
// the web view.
bool ReportDocumentView::isMarkdown() const
{
    const QString suffix = QFileInfo(m_viewer.htmlURL.toLocalFile()).suffix().toLower();
    return suffix == QLatin1String("md") || suffix == QLatin1String("markdown");
}

// Shows the file of the current viewer. At most one of the two document views exists at a time:
// the other is deleted and its pointers are cleared, and exportPdf and setExporting rely on that
// when they test m_prose and m_web to learn which kind is shown.
void ReportDocumentView::showDocument()
{
    const QString path = m_viewer.htmlURL.toLocalFile();
    // An export under way was for the page shown before.
    ++m_exportGeneration;
    m_exporting = false;
    m_title->setText(m_viewer.title);
    m_pdf->setVisible(!m_viewer.isVideo);

    // The cast holds because the constructor gives m_row a QHBoxLayout before the first call.
    auto* row = static_cast<QHBoxLayout*>(m_row->layout());
    if (isMarkdown()) {
        delete m_web;
        m_web = nullptr;
        // Must be cleared along with the view: a web view created later has yet to emit made, and
        // the export button has to stay disabled until it does.
        m_webMade = false;
        if (!m_proseScroll) {
            m_proseScroll = new QScrollArea(m_row);
            m_proseScroll->setWidgetResizable(true);
            m_proseScroll->setFrameShape(QFrame::NoFrame);
            m_prose = new MarkdownProse;
            m_proseScroll->setWidget(m_prose);
            // Inserted at index 0, so the document stays to the left of a decision panel that is
            // already in the row.
            row->insertWidget(0, m_proseScroll, 1);
        }
        // A file that cannot be read shows as an empty page, without a notice.
        const QString text = QString::fromUtf8(BoundedFile::read(path, kMaxReportBytes).value_or(QByteArray()));
        m_prose->setContent(text, {QFileInfo(path).absolutePath()});
    } else {
        delete m_proseScroll;
        m_proseScroll = nullptr;
        // The scroll area owns the prose widget and has just deleted it, so the pointer is cleared
        // and not deleted again.
        m_prose = nullptr;
        if (!m_web) {
            m_web = new ReportWebView(*m_services, m_row);
            row->insertWidget(0, m_web, 1);
            connect(m_web, &ReportWebView::made, this, [this] {
                m_webMade = true;
                // Passes the current state back in so that the button's enabled state is worked
                // out again now that the page exists.
                setExporting(m_exporting);
            });
        }
        m_web->showReport(m_viewer.htmlURL);
    }
    setExporting(m_exporting);
    checkDecisions();
}

// Asks in the background whether the report comes with a valid set of decisions. If report A's
// answer arrives after B was opened, it carries generation 1 while the counter stands at 2, and it
// is dropped.
void ReportDocumentView::checkDecisions()
{
    const int generation = ++m_decisionsGeneration;
    // Until the file is read the report asks nothing; an answer for an earlier report is
    // not this one's.
    m_asksToDecide = false;
    m_decisionsPending = true;
    showDecisions();
    // The job works on its own copy of the path and touches no member of the view; the members are
    // changed in the second function.
    runInBackground(
        nullptr, this, [path = m_viewer.htmlURL.toLocalFile()] { return DecisionFiles::setOf(path).has_value(); },
        [this, generation](bool valid) {
            if (generation != m_decisionsGeneration)
                return;
            m_decisionsPending = false;
            m_asksToDecide = valid;
            showDecisions();
        });
}

// Brings the kicker and the panel in line with m_asksToDecide. It runs once when a check starts,
// which removes an earlier report's panel, and again with the answer, which may add a new one. A
// video gets no panel even if decisions were found.
void ReportDocumentView::showDecisions()
{
    m_kicker->setText(kicker());
    const QString path = m_viewer.htmlURL.toLocalFile();
    auto* row = static_cast<QHBoxLayout*>(m_row->layout());
    const bool wantsPanel = m_asksToDecide && !m_viewer.isVideo;
    if (wantsPanel && !m_panel) {
        m_panel = new DecisionPanel(m_desk, path, m_row);
        row->addWidget(m_panel);
    } else if (wantsPanel) {
        m_panel->setReportPath(path);
    } else if (m_panel) {
        delete m_panel;
        m_panel = nullptr;
    }
}

// The first match wins, so a report with open questions says so even when it belongs to an item or
// is a video.
QString ReportDocumentView::kicker() const
{
    if (m_asksToDecide)
        return uiText("Questions for you");
    if (m_viewer.itemID)
        return uiText("One task · one report");
    if (m_viewer.isVideo)
        return uiText("Recorded result");
    return uiText("Result");
}

// Makes a file name from the title: " Plan a/b " becomes "Plan a-b.pdf". The slash is replaced
// because it would read as a folder, and the cut to 80 comes before the suffix is added, so a long
// title cannot lose its ".pdf".
QString ReportDocumentView::pdfName(const QString& title)
{
    QString name = title.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (name.isEmpty())
        name = QStringLiteral("report");
    return UserCharacters::head(name, 80) + QStringLiteral(".pdf");
}

// Joins the lines into a function body; its await and return are valid only inside the async
// function that settlePage wraps around it. It decodes the pictures, scrolls through the page so
// that content loaded on scrolling appears, decodes again and restores the position. With a window
// 900 high the step is 720, so a page 7200 high takes ten steps of 16 ms.
QString ReportDocumentView::settleScript()
{
    QStringList lines;
    for (const char* line : kSettleLines)
        lines << QString::fromLatin1(line);
    return lines.join(QLatin1Char('\n'));
}

bool ReportDocumentView::writeMarkdownPdf(const QString& path) const
{
    const QString text = QString::fromUtf8(BoundedFile::read(m_viewer.htmlURL.toLocalFile(), kMaxReportBytes).value_or(QByteArray()));
    QTextDocument document;
    document.setHtml(ReportPage::fromMarkdown(m_viewer.title, text));
    // QPdfWriter's constructor reports no failure, so the path is opened for writing first. This
    // already empties an existing file.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    QPdfWriter writer(path);
    writer.setTitle(m_viewer.title);
    writer.setPageLayout(reportPageLayout());
    document.print(&writer);
    // Printing returns no result either; a file with content is taken as success.
    return QFileInfo(path).size() > 0;
}

// Sets the button's text and enabled state together. It is enabled when no export runs and there
// is something to export: prose at once, a web page after it has been made.
void ReportDocumentView::setExporting(bool exporting)
{
    m_exporting = exporting;
    m_pdf->setText(exporting ? uiText("Exporting…") : uiText("Save as PDF"));
    m_pdf->setEnabled(!exporting && (m_prose || (m_web && m_webMade)));
}

// Markdown asks for the path first and writes straight to it. A web page is rendered first, and
// the path is asked for in savePdf once there are bytes to save.
void ReportDocumentView::exportPdf()
{
    if (m_viewer.isVideo || m_exporting)
        return;
    if (m_prose) {
        // A Markdown report has no web page: the prose is rendered as the page it makes.
        const auto path = m_services->choosePdfPath(this, pdfName(m_viewer.title));
        if (!path)
            return;
        if (writeMarkdownPdf(*path))
            postNotice(uiText("Saved the PDF"), ToastMessage::Kind::Success);
        else
            postNotice(uiText("Could not save the PDF"), ToastMessage::Kind::Error);
        return;
    }
    if (!m_web || !m_webMade)
        return;
    setExporting(true);
    m_settled.reset();
    // The new generation marks this export; showDocument raises the counter again, which silently
    // ends every later step of it.
    settlePage(++m_exportGeneration);
}

// Runs the settling script and polls for its result every 50 ms until it arrives or 30 s have
// passed, then calls renderPdf. View and generation are checked after each asynchronous answer,
// since the view may be gone or show another report by then. The result is wrapped in an object so
// that a count of 0, for a page without pictures, is told apart from "not finished"; the first
// script line clears what an earlier export left.
void ReportDocumentView::settlePage(int generation)
{
    // The script is the body of an async function; the result is left where a second call
    // can read it, since a promise does not come back through the call itself. It runs in a
    // world of its own, so the page's scripts neither see nor change it.
    const QString wrapped = QStringLiteral("window.__orvaneSettled = undefined;\n(async () => {\n") + settleScript()
                            + QStringLiteral("\n})().then(n => { window.__orvaneSettled = { count: n }; },"
                                             " () => { window.__orvaneSettled = { count: -1 }; });\ntrue");
    QWebEnginePage* page = m_web->page();
    auto deadline = std::make_shared<QDeadlineTimer>(kSettleSpan);
    auto poll = std::make_shared<std::function<void()>>();
    const QPointer<ReportDocumentView> self(this);
    // The poll holds itself only weakly: each pending answer or timer holds it, so it goes
    // with the last of them.
    *poll = [self, generation, deadline, weakPoll = std::weak_ptr<std::function<void()>>(poll)] {
        const auto held = weakPoll.lock();
        if (!held || !self || generation != self->m_exportGeneration || !self->m_web)
            return;
        self->m_web->page()->runJavaScript(
            QStringLiteral("window.__orvaneSettled ? window.__orvaneSettled.count : null"), QWebEngineScript::ApplicationWorld,
            [self, generation, deadline, held](const QVariant& count) {
                if (!self || generation != self->m_exportGeneration)
                    return;
                if (count.isValid() && !count.isNull()) {
                    const int n = count.toInt();
                    // A failed script reports -1: m_settled stays empty, but the page is still
                    // rendered.
                    if (n >= 0)
                        self->m_settled = n;
                    self->renderPdf(generation);
                    return;
                }
                // Whatever became of the script, the page is rendered as it stands.
                if (deadline->hasExpired()) {
                    self->renderPdf(generation);
                    return;
                }
                // With the view as context, the timer does not fire once the view is destroyed.
                QTimer::singleShot(kSettlePoll, self.data(), [held] { (*held)(); });
            });
    };
    page->runJavaScript(wrapped, QWebEngineScript::ApplicationWorld, [self, generation, poll](const QVariant& started) {
        if (!self || generation != self->m_exportGeneration)
            return;
        // The script ends in the value true, so another answer means that it did not start, and
        // polling would wait out the full 30 s for nothing.
        if (!started.toBool()) {
            self->renderPdf(generation);
            return;
        }
        (*poll)();
    });
}

// Prints the page as it stands now. The answer comes later and is checked like the others; for an
// outdated export nothing needs resetting, because showDocument has already cleared the exporting
// state.
void ReportDocumentView::renderPdf(int generation)
{
    if (!m_web || generation != m_exportGeneration)
        return;
    const QPointer<ReportDocumentView> self(this);
    m_web->page()->printToPdf(
        [self, generation](const QByteArray& pdf) {
            if (!self || generation != self->m_exportGeneration)
                return;
            // Done before the outcome is looked at, so the button is usable again on failure and
            // on a cancelled file choice as well.
            self->setExporting(false);
            if (pdf.isEmpty()) {
                self->postNotice(uiText("Could not render the PDF"), ToastMessage::Kind::Error);
                return;
            }
            self->savePdf(pdf);
        },
        reportPageLayout());
}

// Cancelling the choice discards the rendered bytes without a notice.
void ReportDocumentView::savePdf(const QByteArray& pdf)
{
    const auto path = m_services->choosePdfPath(this, pdfName(m_viewer.title));
    if (!path)
        return;
    // The write returns something that tests true on failure, hence the negation in the success
    // branch.
    if (!WholeFileWrite::writeFile(*path, pdf, WholeFileWrite::Mode::Kept))
        postNotice(uiText("Saved the PDF"), ToastMessage::Kind::Success);
    else
        postNotice(uiText("Could not save the PDF"), ToastMessage::Kind::Error);
}

void ReportDocumentView::postNotice(const QString& text, ToastMessage::Kind kind)
{
    ToastMessage toast;
    toast.text = text;
    toast.kind = kind;
    m_desk.neighbours().postToast(std::move(toast));
}

// Closing is asked of the desk's neighbours; the view does not hide or delete itself.
void ReportDocumentView::closeViewer()
{
    m_desk.neighbours().closeReport();
}

void ReportDocumentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kit::colors::field().now());
}

} // namespace orvane
