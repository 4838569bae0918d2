#include "automations/views/list/AutomationsScreen.h"

#include "automations/views/detail/AutomationRunRow.h"

#include "automations/catalogue/AutomationTemplate.h"
#include "automations/views/list/AutomationAvailabilityNote.h"
#include "automations/views/list/AutomationRow.h"
#include "automations/views/list/AutomationTemplateGrid.h"
#include "automations/views/list/ListParts.h"
#include "automations/views/list/OpenAtLoginRow.h"
#include "automations/views/list/WaitingRunRow.h"
#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/Motion.h"
#include "kit/StatusMarks.h"
#include "kit/Theme.h"
#include "kit/Transitions.h"
#include "model/common/AppChannel.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/TimeWords.h"
#include "platform/OpenAtLogin.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSet>
#include <QStackedWidget>
#include <QTimeZone>
#include <QVBoxLayout>

namespace orvane {

namespace {

// The list's measures, which the lazy rows reckon their places by.
constexpr int kAutomationsListInset = 18;
constexpr int kAutomationsPanelSpacing = 18;
constexpr int kAutomationsTitleSpacing = 6;
constexpr int kAutomationsHairline = 1;

// The height a widget asks for. Polished first: a size asked of a widget before its style
// and fonts are set is kept by its layout and squeezes it once shown.
int automationsHeightOf(QWidget* widget)
{
    widget->ensurePolished();
    return widget->sizeHint().height();
}

// A column at most `width` wide, centred in what it is given.
QWidget* centred(QWidget* content, int width, QWidget* parent)
{
    auto* outer = new QWidget(parent);
    auto* row = new QHBoxLayout(outer);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(0);
    content->setParent(outer);
    content->setMaximumWidth(width);
    row->addWidget(content, 1);
    row->addStretch(0);
    return outer;
}

QWidget* titledCard(QWidget* title, QVBoxLayout*& card, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kAutomationsTitleSpacing);
    column->addWidget(title);
    auto* frame = new kit::Card(10, kit::colors::panel(), kit::colors::line(), kit::Card::Shadow::No, panel);
    card = new QVBoxLayout(frame->surface());
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    column->addWidget(frame);
    return panel;
}

void setTitleText(QWidget* panelTitle, const QString& text)
{
    if (auto* label = panelTitle->findChild<QLabel*>())
        label->setText(text);
}

// Hidden at once, deleted once the events under way are done (a row may be deleted by the
// refresh its own click caused).
void dropLater(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

// Lays the widgets into the card in order, a hairline above each but the first; the
// hairlines of rows no longer in the card go.
// The widgets of a layout's items from `from` on.
QList<QWidget*> automationPanelsIn(const QLayout* layout, int from)
{
    QList<QWidget*> widgets;
    for (int i = from; i < layout->count(); ++i)
        widgets.append(layout->itemAt(i)->widget());
    return widgets;
}

void layCard(QVBoxLayout* card, const QList<QWidget*>& rows, QHash<QWidget*, QPointer<kit::Hairline>>& lines)
{
    // The same rows in the same order: nothing to lay out again.
    QList<QWidget*> wanted;
    for (int i = 0; i < rows.size(); ++i) {
        const auto line = lines.constFind(rows[i]);
        if (i > 0) {
            if (line == lines.constEnd() || !*line)
                break;
            wanted.append(*line);
        }
        wanted.append(rows[i]);
    }
    if (wanted.size() == 2 * rows.size() - (rows.isEmpty() ? 0 : 1) && automationPanelsIn(card, 0) == wanted
        && lines.size() == rows.size()) {
        for (int i = 0; i < rows.size(); ++i)
            lines[rows[i]]->setVisible(i > 0);
        return;
    }
    while (card->count() > 0)
        delete card->takeAt(0);
    for (auto it = lines.begin(); it != lines.end();) {
        if (!rows.contains(it.key())) {
            dropLater(it.value());
            it = lines.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < rows.size(); ++i) {
        QPointer<kit::Hairline>& line = lines[rows[i]];
        if (!line)
            line = new kit::Hairline(kit::colors::line(), card->parentWidget());
        line->setVisible(i > 0);
        if (i > 0)
            card->addWidget(line);
        card->addWidget(rows[i]);
    }
}

} // namespace

struct AutomationsScreen::Panel {
    QWidget* box = nullptr;
    QWidget* title = nullptr;
    QVBoxLayout* card = nullptr;
    QString name;
    // The group's automations as last read, in order; only those near the view have rows.
    std::vector<Automation> automations;
    // What the card holds, per automation: its row, or null where room is kept for one, and
    // the room kept for each.
    QList<QWidget*> laid;
    int laidRoom = -1;
    QHash<QWidget*, QPointer<kit::Hairline>> lines;
};

AutomationsScreen::AutomationsScreen(AutomationScreenSources sources, AutomationsScreenNeighbours neighbours,
                                     QWidget* parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_n(std::move(neighbours))
    , m_words(std::make_unique<TimeWords>(QLocale::system(), QTimeZone::systemTimeZone(), m_sources.clock))
{
    setObjectName(QStringLiteral("automationsScreen"));
    setAutoFillBackground(true);
    if (!m_n.loginItem)
        m_n.loginItem = std::make_shared<platform::AutostartEntry>();
    m_list = std::make_unique<AutomationsList>(AutomationsList::Sources{
        .automations = m_sources.automations,
        .products = m_sources.products,
        .projects = m_sources.projects,
        .words = m_words.get(),
        .now = [clock = m_sources.clock] { return timeNow(clock); },
        .chatWantsAnswer = m_n.chatWantsAnswer,
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader(column);
    column->addWidget(new kit::Hairline(kit::colors::line(), this));

    m_pages = new QStackedWidget(this);
    m_scroll = new QScrollArea(this);
    auto* scroll = m_scroll;
    scroll->setObjectName(QStringLiteral("automationsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(m_pages);
    m_pages->setAutoFillBackground(false);
    // Rows are built as they come near the view: on a scroll, a new size of the view or of
    // what it shows.
    scroll->viewport()->installEventFilter(this);
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &AutomationsScreen::fillView);
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &AutomationsScreen::fillView);

    auto* listColumn = new QWidget;
    m_panels = new QVBoxLayout(listColumn);
    m_panels->setContentsMargins(0, 0, 0, 0);
    m_panels->setSpacing(kAutomationsPanelSpacing);
    m_waitingPanel = titledCard(new kit::PanelTitle(uiText("Waiting for you"), nullptr), m_waitingCard, listColumn);
    m_waitingPanel->setObjectName(QStringLiteral("automationsWaiting"));
    // Shown while a run waits.
    m_waitingPanel->hide();
    m_panels->addWidget(m_waitingPanel);
    m_listPage = new QWidget;
    auto* listOuter = new QVBoxLayout(m_listPage);
    listOuter->setContentsMargins(kAutomationsListInset, kAutomationsListInset, kAutomationsListInset,
                                  kAutomationsListInset);
    listOuter->addWidget(centred(listColumn, kListWidth, m_listPage));
    listOuter->addStretch(1);
    m_pages->addWidget(m_listPage);
    m_emptyPage = buildEmptyState();
    m_pages->addWidget(m_emptyPage);
    column->addWidget(scroll, 1);

    AutomationStore& store = *m_sources.automations;
    connect(&store, &AutomationStore::automationsChanged, this, &AutomationsScreen::refresh);
    connect(&store, &AutomationStore::runsChanged, this, &AutomationsScreen::refresh);
    // A run row's buttons follow its work copy.
    connect(&store, &AutomationStore::copiesChanged, this, &AutomationsScreen::syncWaiting);
    connect(m_sources.products, &ProductsStore::productsChanged, this, &AutomationsScreen::refresh);
    connect(m_sources.projects, &ProjectsStore::projectsChanged, this, &AutomationsScreen::refresh);
    if (m_sources.watchSettings)
        m_sources.watchSettings(this, [this] { refresh(); });
    // The theme's colours are read when set: a change of scheme sets them again. Qt tells
    // widgets of a new application palette by PaletteChange only where they hold none of their
    // own, and this screen and its rows hold theirs.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, [this] {
        restyle();
        refresh();
    });
    syncTexts();
    restyle();
    refresh();
}

void AutomationsScreen::restyle()
{
    QPalette canvas = palette();
    canvas.setColor(QPalette::Window, kit::colors::field().now());
    setPalette(canvas);
    QPalette ink = m_title->palette();
    ink.setColor(QPalette::WindowText, kit::colors::textPrimary().now());
    m_title->setPalette(ink);
    m_note->restyle();
}

AutomationsScreen::~AutomationsScreen()
{
    // The run rows act through the run operations held here: they go first.
    m_scroll->viewport()->removeEventFilter(this);
    disconnect(m_scroll->verticalScrollBar(), nullptr, this, nullptr);
    for (const QPointer<QWidget>& row : std::as_const(m_waitingRows))
        delete row.data();
    m_shownPanels.clear();
    qDeleteAll(m_productPanels);
}

void AutomationsScreen::buildHeader(QVBoxLayout* column)
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("automationsHeader"));
    auto* h = new QVBoxLayout(header);
    h->setContentsMargins(18, 16, 18, 12);
    h->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("automationsTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont title = kit::fonts::screenTitle();
    title.setLetterSpacing(QFont::AbsoluteSpacing, -0.72);
    m_title->setFont(title);
    titleRow->addWidget(m_title, 0, Qt::AlignBaseline);
    titleRow->addStretch(1);
    titleRow->addSpacing(8);
    m_headerNew = new kit::OrvaneButton(QString(), kit::ButtonRole::Primary, header);
    m_headerNew->setObjectName(QStringLiteral("automationsNew"));
    m_headerNew->setSymbol(kit::Symbol::Plus);
    connect(m_headerNew, &QAbstractButton::clicked, this, &AutomationsScreen::newAutomation);
    titleRow->addWidget(m_headerNew, 0, Qt::AlignVCenter);
    h->addLayout(titleRow);
    m_shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N), this);
    m_shortcut->setContext(Qt::WindowShortcut);
    connect(m_shortcut, &QShortcut::activated, this, [this] {
        if (!m_headerNew->isHidden())
            newAutomation();
    });
    m_note = new AutomationAvailabilityNote(header);
    h->addWidget(m_note);
    m_openAtLogin = new OpenAtLoginRow(m_n.loginItem, header);
    h->addWidget(m_openAtLogin);
    column->addWidget(header);
}

QWidget* AutomationsScreen::makeInvite(QWidget* parent)
{
    return new kit::InviteState(kit::Symbol::ClockArrows, uiText("Nothing runs by itself yet"),
                                uiText("Describe a job once. Orvane runs it on a schedule, when something changes, or "
                                       "when something happens on this Mac — each run in its own copy of the folder, "
                                       "so nothing reaches your branch until you merge it."),
                                parent);
}

QWidget* AutomationsScreen::buildEmptyState()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("automationsEmpty"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 40, 24, 40);
    column->setSpacing(26);
    m_emptyColumn = column;
    m_invite = makeInvite(page);
    column->addWidget(m_invite);
    m_emptyNew = new kit::OrvaneButton(QString(), kit::ButtonRole::Primary, page);
    m_emptyNew->setObjectName(QStringLiteral("automationsEmptyNew"));
    m_emptyNew->setSymbol(kit::Symbol::Plus);
    connect(m_emptyNew, &QAbstractButton::clicked, this, &AutomationsScreen::newAutomation);
    column->addWidget(m_emptyNew, 0, Qt::AlignHCenter);
    auto* templates = new QWidget;
    auto* t = new QVBoxLayout(templates);
    t->setContentsMargins(0, 0, 0, 0);
    t->setSpacing(10);
    t->addWidget(new kit::PanelTitle(uiText("Or start from a template"), nullptr, templates));
    m_grid = new AutomationTemplateGrid([this](const AutomationTemplate& item) { startFromTemplate(item); }, templates);
    t->addWidget(m_grid);
    m_templates = centred(templates, kTemplatesWidth, page);
    m_templates->setObjectName(QStringLiteral("automationsTemplates"));
    column->addWidget(m_templates);
    column->addStretch(1);
    return page;
}

void AutomationsScreen::syncTexts()
{
    // The invitation takes its words when made: made again in the language of now.
    if (m_invite) {
        QWidget* old = m_invite;
        m_invite = makeInvite(m_emptyPage);
        // The old widget's layout item comes back to be deleted here.
        delete m_emptyColumn->replaceWidget(old, m_invite);
        old->hide();
        old->deleteLater();
    }
    m_title->setText(uiText("Automations"));
    m_headerNew->setText(uiText("New automation"));
    m_emptyNew->setText(uiText("New automation"));
    setTitleText(m_waitingPanel->findChild<kit::PanelTitle*>(), uiText("Waiting for you"));
    if (auto* templatesTitle = m_templates->findChild<kit::PanelTitle*>())
        setTitleText(templatesTitle, uiText("Or start from a template"));
    for (Panel* panel : std::as_const(m_productPanels)) {
        if (auto* plus = panel->title->findChild<QAbstractButton*>())
            plus->setToolTip(uiText("New automation for this product"));
    }
}

void AutomationsScreen::newAutomation()
{
    if (m_n.openEditor)
        m_n.openEditor({m_list->lastOpenedProductID(), std::nullopt});
}

void AutomationsScreen::newAutomationInProduct(const QUuid& productID)
{
    if (m_n.openEditor)
        m_n.openEditor({productID, std::nullopt});
}

void AutomationsScreen::startFromTemplate(const AutomationTemplate& item)
{
    if (m_n.openEditor)
        m_n.openEditor({m_list->lastOpenedProductID(), item.id});
}

bool AutomationsScreen::showsEmptyState() const
{
    return m_pages->currentWidget() == m_emptyPage;
}

QWidget* AutomationsScreen::productPanel(const QUuid& productID) const
{
    const Panel* panel = m_productPanels.value(productID);
    return panel ? panel->box : nullptr;
}

QList<QUuid> AutomationsScreen::panelOrder() const
{
    QList<QUuid> order;
    for (int i = 0; i < m_panels->count(); ++i) {
        QWidget* w = m_panels->itemAt(i)->widget();
        if (!w || w->isHidden())
            continue;
        if (w == m_waitingPanel) {
            order.append(QUuid());
            continue;
        }
        for (auto it = m_productPanels.cbegin(); it != m_productPanels.cend(); ++it) {
            if (it.value()->box == w)
                order.append(it.key());
        }
    }
    return order;
}

void AutomationsScreen::refresh()
{
    const bool any = m_list->hasAutomations();
    const bool editor = bool(m_n.openEditor);
    m_headerNew->setVisible(any && editor);
    m_shortcut->setEnabled(any && editor);
    m_emptyNew->setVisible(editor);
    // A template with nothing to open it in would do nothing.
    m_templates->setVisible(editor);
    const bool battery = m_n.runningOnBattery && m_n.runningOnBattery();
    m_note->setLines(AutomationsList::noteLines(m_list->workIsNear(), battery, m_sources.keepAwakeWhileWorking && m_sources.keepAwakeWhileWorking()));
    const bool dev = m_n.developmentChannel.value_or(AppChannel::isDevChannel());
    m_openAtLogin->setVisible(AutomationsList::showsOpenAtLogin(any, dev));
    m_pages->setCurrentWidget(any ? m_listPage : m_emptyPage);
    syncWaiting();
    syncGroups();
}

void AutomationsScreen::syncWaiting()
{
    const std::vector<AutomationRun> runs = m_list->waitingRuns();
    QList<QUuid> order;
    for (const AutomationRun& run : runs)
        order.append(run.id);
    QWidget* card = m_waitingCard->parentWidget();
    const auto change = [&] {
        QHash<QUuid, QPointer<QWidget>> kept;
        QList<QWidget*> widgets;
        for (const AutomationRun& run : runs) {
            QPointer<QWidget> row = m_waitingRows.take(run.id);
            if (!row && m_n.runOperations)
                row = new AutomationRunRow(run, true, *m_sources.automations, *m_n.runOperations, *m_words, card);
            else if (auto* runRow = qobject_cast<AutomationRunRow*>(row.data()))
                runRow->setRun(run);
            if (!row) {
                row = new WaitingRunRow(run, *m_list, *m_sources.automations, [this](const QUuid& automationID) {
                    if (m_sources.showAutomation)
                        m_sources.showAutomation(automationID);
                }, card);
            } else if (auto* own = qobject_cast<WaitingRunRow*>(row.data())) {
                own->fill(run, *m_list, *m_sources.automations);
            }
            if (row->parentWidget() != card)
                row->setParent(card);
            row->show();
            kept.insert(run.id, row);
            widgets.append(row);
        }
        for (const QPointer<QWidget>& gone : std::as_const(m_waitingRows))
            dropLater(gone);
        m_waitingRows = kept;
        layCard(m_waitingCard, widgets, m_waitingLines);
    };
    if (order == m_waitingOrder) {
        change();
        return;
    }
    m_waitingOrder = order;
    // A change of the waiting runs eases over 0.25 s: the panel grows or shrinks to its new
    // rows, comes in growing from nothing, and fades out when the last run stops waiting.
    const kit::Animation gentle = kit::Animation::standard();
    if (runs.empty()) {
        // The picture that fades is taken of the panel as it was, its rows still in it.
        kit::setVisibleAnimated(m_waitingPanel, false, gentle);
        change();
        return;
    }
    if (m_waitingPanel->isHidden()) {
        change();
        kit::setVisibleAnimated(m_waitingPanel, true, gentle);
        kit::easeHeightFrom(m_waitingPanel, 0, true, gentle);
        return;
    }
    kit::animateHeight(m_waitingPanel, gentle, change);
}

AutomationsScreen::Panel& AutomationsScreen::panelFor(const Product& product)
{
    Panel*& panel = m_productPanels[product.id];
    if (!panel) {
        panel = new Panel;
        auto* plus = new kit::IconButton(kit::Symbol::Plus, 20, 10, kit::colors::textSecondary());
        plus->setObjectName(QStringLiteral("automationsProductNew"));
        plus->setToolTip(uiText("New automation for this product"));
        const QUuid productID = product.id;
        connect(plus, &QAbstractButton::clicked, this, [this, productID] { newAutomationInProduct(productID); });
        panel->title = new kit::PanelTitle(product.name, plus);
        panel->box = titledCard(panel->title, panel->card, m_panels->parentWidget());
        panel->box->setObjectName(QStringLiteral("automationsProduct"));
        panel->name = product.name;
    }
    if (panel->name != product.name) {
        setTitleText(panel->title, product.name);
        panel->name = product.name;
    }
    if (auto* plus = panel->title->findChild<QAbstractButton*>())
        plus->setVisible(bool(m_n.openEditor));
    return *panel;
}

AutomationRow::Actions AutomationsScreen::rowActions()
{
    return AutomationRow::Actions{
        .open =
            [this](const QUuid& id) {
                if (m_sources.showAutomation)
                    m_sources.showAutomation(id);
            },
        .setEnabled = [this](const QUuid& id, bool on) { m_sources.automations->setEnabled(id, on); },
        .runNow = m_n.runNow,
    };
}

void AutomationsScreen::syncGroups()
{
    std::vector<AutomationsList::Group> groups = m_list->groups();
    QSet<QUuid> shownProducts;
    QSet<QUuid> shownRows;
    QList<QWidget*> boxes;
    QList<Panel*> shown;
    const AutomationPresentation words = AutomationPresentation::current();
    for (AutomationsList::Group& group : groups) {
        Panel& panel = panelFor(group.product);
        shownProducts.insert(group.product.id);
        QWidget* surface = panel.card->parentWidget();
        // Only the rows built are filled; the others read the store when they are built.
        for (const Automation& automation : group.automations) {
            shownRows.insert(automation.id);
            AutomationRow* row = m_rows.value(automation.id);
            if (!row)
                continue;
            row->fill(automation, *m_list, words);
            // An automation moved to another product takes its row along; laying the card shows it.
            if (row->parentWidget() != surface)
                row->setParent(surface);
        }
        panel.automations = std::move(group.automations);
        boxes.append(panel.box);
        shown.append(&panel);
    }
    m_shownPanels = shown;
    // Panels in group order after the waiting panel; laid out again only when that changed.
    if (automationPanelsIn(m_panels, 1) != boxes) {
        while (m_panels->count() > 1)
            delete m_panels->takeAt(1);
        for (QWidget* box : boxes)
            m_panels->addWidget(box);
    }
    for (QWidget* box : boxes)
        box->show();
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (!shownRows.contains(it.key()) || !it.value()) {
            dropLater(it.value());
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_productPanels.begin(); it != m_productPanels.end();) {
        if (!shownProducts.contains(it.key())) {
            dropLater(it.value()->box);
            delete it.value();
            it = m_productPanels.erase(it);
        } else {
            ++it;
        }
    }
    fillView();
    // Cards whose rows moved, came or went, even where nothing new was built.
    for (Panel* panel : std::as_const(m_shownPanels))
        layPanel(*panel);
}

bool AutomationsScreen::buildNearView()
{
    if (m_pages->currentWidget() != m_listPage)
        return false;
    const int top = m_scroll->verticalScrollBar()->value();
    const int height = m_scroll->viewport()->height();
    const int ahead = std::max(height, kBuildAhead);
    const int bandTop = top - ahead;
    const int bandBottom = top + height + ahead;
    // Places are reckoned from the list's measures rather than read from the widgets: rows
    // new to a card have no place until its layout has run.
    int y = kAutomationsListInset;
    if (!m_waitingPanel->isHidden())
        y += automationsHeightOf(m_waitingPanel) + kAutomationsPanelSpacing;
    bool built = false;
    int grewAbove = 0;
    const AutomationRow::Actions actions = rowActions();
    for (Panel* panel : std::as_const(m_shownPanels)) {
        if (y >= bandBottom)
            break;
        y += automationsHeightOf(panel->title) + kAutomationsTitleSpacing;
        for (std::size_t i = 0; i < panel->automations.size() && y < bandBottom; ++i) {
            if (i > 0)
                y += kAutomationsHairline;
            const Automation& automation = panel->automations[i];
            if (AutomationRow* row = m_rows.value(automation.id)) {
                y += automationsHeightOf(row);
                continue;
            }
            const int guess = m_rowRoom;
            if (y + guess <= bandTop) {
                y += guess;
                continue;
            }
            auto* row = new AutomationRow(automation, *m_list, actions, panel->card->parentWidget());
            m_rows.insert(automation.id, row);
            built = true;
            const int h = automationsHeightOf(row);
            // A row above the view that turns out taller or shorter than its room moves what
            // is shown: the view follows it.
            if (y + guess <= top)
                grewAbove += h - guess;
            m_rowRoom = h;
            y += h;
        }
        y += kAutomationsPanelSpacing;
    }
    if (grewAbove != 0) {
        for (Panel* panel : std::as_const(m_shownPanels))
            layPanel(*panel);
        // The new heights reach the scroll range only through the layouts' posted requests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QScrollBar* bar = m_scroll->verticalScrollBar();
        bar->setValue(bar->value() + grewAbove);
    }
    return built;
}

void AutomationsScreen::fillView()
{
    // Laying rows out and following them may scroll, which asks again.
    if (m_filling)
        return;
    m_filling = true;
    if (buildNearView()) {
        for (Panel* panel : std::as_const(m_shownPanels))
            layPanel(*panel);
    }
    m_filling = false;
}

void AutomationsScreen::layPanel(Panel& panel)
{
    QList<QWidget*> rows;
    rows.reserve(qsizetype(panel.automations.size()));
    for (const Automation& automation : panel.automations)
        rows.append(m_rows.value(automation.id).data());
    // The same rows in the same places: nothing to lay out again.
    if (rows == panel.laid && panel.laidRoom == m_rowRoom)
        return;
    QVBoxLayout* card = panel.card;
    QWidget* surface = card->parentWidget();
    while (card->count() > 0)
        delete card->takeAt(0);
    for (auto it = panel.lines.begin(); it != panel.lines.end();) {
        if (!it.key() || !rows.contains(it.key())) {
            dropLater(it.value());
            it = panel.lines.erase(it);
        } else {
            ++it;
        }
    }
    // Rows not built yet take their room together, their hairlines in it.
    int room = 0;
    for (int i = 0; i < rows.size(); ++i) {
        QWidget* row = rows[i];
        if (!row) {
            room += m_rowRoom + (i > 0 ? kAutomationsHairline : 0);
            continue;
        }
        if (room > 0) {
            card->addSpacing(room);
            room = 0;
        }
        QPointer<kit::Hairline>& line = panel.lines[row];
        if (!line)
            line = new kit::Hairline(kit::colors::line(), surface);
        line->setVisible(i > 0);
        if (i > 0)
            card->addWidget(line);
        card->addWidget(row);
        // Shown now, not on the layout's later turn: a row built while scrolling is drawn in
        // the frame that scrolls it in.
        if (row->isHidden())
            row->show();
    }
    if (room > 0)
        card->addSpacing(room);
    panel.laid = rows;
    panel.laidRoom = m_rowRoom;
    // A widget not shown yet passes no change of its size up, yet the layouts above may have
    // measured it already: they measure again.
    if (!surface->isVisible()) {
        for (QWidget* w = surface; w && w != m_pages; w = w->parentWidget()) {
            w->updateGeometry();
            if (QLayout* layout = w->layout())
                layout->invalidate();
        }
    }
}

bool AutomationsScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fillView();
    return QWidget::eventFilter(watched, event);
}

void AutomationsScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        syncTexts();
        refresh();
    }
    QWidget::changeEvent(event);
}

} // namespace orvane
