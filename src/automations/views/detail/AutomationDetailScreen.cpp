/*
 * Builds the screen of one automation and keeps it current: a header with its controls, a paused
 * banner when there is a reason, a summary card, the brief, and the runs with quiet ones folded
 * together. build() makes the lasting widgets once; after that, signals of the stores and the
 * neighbours lead to refreshHeader, refreshBlocks or refreshRuns, which read the automation again
 * by its id and cope with its being gone. Banner, summary and brief are thrown away and made anew,
 * while run rows and folds are reused by id. What the user does goes out through the store, the
 * neighbours or the edit callback.
 */
#include "automations/views/detail/AutomationDetailScreen.h"

#include "automations/clock/AutomationClock.h"
#include "automations/presentation/AutomationPresentation.h"
#include "automations/views/detail/AutomationRunRow.h"
#include "automations/views/detail/AutomationSummary.h"
#include "automations/views/detail/DetailLook.h"
#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/Motion.h"
#include "kit/StatusMarks.h"
#include "kit/Switch.h"
#include "kit/Transitions.h"
#include "kit/WrappingHStack.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/TimeWords.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QSpacerItem>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace orvane {

namespace detailviews {

// The chevron of the back button and of a fold, turned by `degrees` from pointing right.
class TurnedChevron final : public QWidget {
public:
    TurnedChevron(int size, kit::ThemeColor color, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_color(std::move(color))
    {
        setFixedSize(size, size);
        // Presses on the chevron reach the widget beneath it, so in a fold the whole row answers a
        // click, the chevron included.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setDegrees(qreal degrees)
    {
        m_degrees = degrees;
        update();
    }
    // Turns to `degrees` over the fold's 0.28 s while motion is on, at once otherwise.
    void turnTo(qreal degrees)
    {
        // qFuzzyCompare does not work when one value is 0, and 0 is the closed angle, so both
        // sides are raised by 1: a fold going from 0 to 90 compares 91 with 1. Fold::present calls
        // this at each laying of the runs, and a repeated target has to end here, or every refresh
        // would start another turn.
        if (qFuzzyCompare(1 + degrees, 1 + m_target))
            return;
        m_target = degrees;
        // A chevron that is not on screen yet, as in a fold just made, takes its angle without a
        // turn, so a fold that is already open appears with its chevron pointing down.
        if (!kit::Motion::shared().enabled() || !isVisible()) {
            setDegrees(degrees);
            return;
        }
        const kit::Animation fold = kit::Animation::reveal();
        auto* turn = new QVariantAnimation(this);
        turn->setStartValue(m_degrees);
        turn->setEndValue(degrees);
        turn->setDuration(fold.durationMs);
        turn->setEasingCurve(fold.curve);
        connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setDegrees(v.toReal()); });
        // The animation is a child of the chevron and deletes itself when it stops, so no field
        // holds it and it cannot call into a chevron that is gone.
        turn->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moving the origin to the centre and back makes the rotation turn the symbol in place;
        // without it the symbol would swing around the top left corner and out of the widget.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(m_degrees);
        p.translate(-width() / 2.0, -height() / 2.0);
        kit::paintSymbol(p, kit::Symbol::ChevronRight, QRectF(rect()), m_color.now());
    }

private:
    kit::ThemeColor m_color;
    qreal m_degrees = 0;
    // The angle the chevron is heading for, while m_degrees is the one drawn now. They differ only
    // during a turn, and turnTo compares with this one so that a refresh in mid-turn does not
    // begin it again.
    qreal m_target = 0;
};

} // namespace detailviews

namespace {

using detailviews::TurnedChevron;

// The icon-only back button: a chevron pointing left on the kit's icon button look.
class BackButton final : public QAbstractButton {
public:
    explicit BackButton(QWidget* parent = nullptr)
        : QAbstractButton(parent)
        , m_feedback(new kit::ButtonFeedback(this))
    {
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_feedback->hover() > 0) {
            QColor fill = kit::colors::hoverFill().now();
            // The fill's own alpha is scaled by the hover progress, so the background fades in and
            // out: at a progress of 0.5 it is drawn with half its usual alpha.
            fill.setAlphaF(fill.alphaF() * m_feedback->hover());
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(rect()), 6, 6);
        }
        // The origin stays at the centre here, and the glyph's square reaches from -5.5 to 5.5
        // around it, so the half turn reverses the chevron without moving it.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(180);
        const QRectF glyph(-5.5, -5.5, 11, 11);
        kit::paintSymbol(p, kit::Symbol::ChevronRight, glyph, kit::colors::textSecondary().now());
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    kit::ButtonFeedback* m_feedback;
};

// Wraps `content` in a panel card with `inset` pixels on all four sides. The card is returned
// without a parent, so the caller has to put it into a layout, which then gives it one.
kit::PanelCard* card(QWidget* content, int inset)
{
    auto* c = new kit::PanelCard;
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(0);
    layout->addWidget(content);
    c->setContent(holder);
    return c;
}

// Makes one line of the summary: a mark, the text and an optional subtitle, and below them a
// button when the line has a fix that can be offered. The widget comes back without a parent.
// `neighbours` is held by reference in the button's handler and must outlive the widget; `context`
// ends the connection when it is destroyed.
QWidget* summaryLineWidget(const SummaryLine& line, AutomationDetailNeighbours& neighbours, QWidget* context)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QWidget* mark = nullptr;
    if (const auto symbol = detaillook::symbol(line.symbol))
        mark = new SymbolMark(*symbol, 16, 11, kit::colors::textFaint());
    else {
        // A line without a symbol gets an empty square of the same 16 pixels, so its text starts
        // in the same column as that of the other lines.
        mark = new QWidget;
        mark->setFixedSize(16, 16);
    }
    layout->addWidget(mark, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* text = new DetailLabel(13, QFont::Normal, detaillook::color(line.color));
    text->setObjectName(QStringLiteral("automationDetail.summaryLine"));
    text->setText(line.text);
    text->setWordWrap(true);
    texts->addWidget(text);
    if (line.subtitle) {
        auto* subtitle = new DetailLabel(11, QFont::Normal, kit::colors::textTertiary());
        subtitle->setObjectName(QStringLiteral("automationDetail.summarySubtitle"));
        // Cut in the middle, so both the beginning and the end of a long text stay readable; the
        // tooltip holds it whole. The cut is made once for 520 pixels and does not follow the
        // width of the window.
        subtitle->setText(subtitle->fontMetrics().elidedText(*line.subtitle, Qt::ElideMiddle, 520));
        subtitle->setPlainToolTip(*line.subtitle);
        subtitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(subtitle);
    }
    layout->addLayout(texts, 1);
    if (!line.fix)
        return row;
    const bool choosesFolder = line.fix->action == SummaryLine::Fix::Action::ChooseCalendarFolder;
    // Only the folder choice depends on an offer. When it is not offered the line is still shown,
    // just without its button; any other fix opens an address and always gets one.
    if (choosesFolder && !neighbours.offers(AutomationDetailNeighbours::Offer::ChooseCalendarFolder))
        return row;
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addWidget(row);
    auto* fixRow = new QHBoxLayout;
    // 24 is the mark's 16 pixels plus the spacing of 8, which puts the button under the text and
    // not under the mark.
    fixRow->setContentsMargins(24, 0, 0, 0);
    auto* fix = new kit::OrvaneButton(line.fix->title, kit::ButtonRole::Secondary);
    fix->setObjectName(QStringLiteral("automationDetail.watchFix"));
    // Copied out of the line because the click comes long after refreshBlocks has let its list of
    // lines go; a reference to the line would dangle by then.
    const QUrl url = line.fix->url;
    QObject::connect(fix, &QAbstractButton::clicked, context, [&neighbours, url, choosesFolder] {
        if (choosesFolder)
            neighbours.chooseCalendarFolder();
        else
            neighbours.openAddress(url);
    });
    fixRow->addWidget(fix);
    fixRow->addStretch(1);
    column->addLayout(fixRow);
    return block;
}

} // namespace

// A fold of quiet runs: a row that opens and closes it, and while open its runs' rows.
class AutomationDetailScreen::Fold final : public QWidget {
public:
    // The fold keeps no open state of its own: a click asks the screen to toggle this identity,
    // and the answer comes back through present(). That way the state outlives the fold when the
    // list is laid again. `screen` is held by reference, which works because the fold lives inside
    // the screen's widgets.
    Fold(QUuid identity, AutomationDetailScreen& screen)
        : m_button(new kit::RowButton(false, 0))
        , m_chevron(new TurnedChevron(9, kit::colors::textFaint()))
        , m_text(new DetailLabel(13, QFont::Normal, kit::colors::textTertiary()))
        , m_children(new QWidget)
        , m_childLayout(new QVBoxLayout(m_children))
    {
        setObjectName(QStringLiteral("automationDetail.fold"));
        m_button->setObjectName(QStringLiteral("automationDetail.foldRow"));
        m_text->setObjectName(QStringLiteral("automationDetail.foldText"));
        auto* row = new QHBoxLayout(m_button);
        row->setContentsMargins(12, 9, 12, 9);
        row->setSpacing(8);
        row->addWidget(m_chevron, 0, Qt::AlignVCenter);
        row->addWidget(m_text, 1);
        // The button draws and takes clicks; its height is its content's.
        m_button->setMinimumHeight(row->sizeHint().height());
        QObject::connect(m_button, &QAbstractButton::clicked, this, [&screen, identity] { screen.toggleFold(identity); });
        m_childLayout->setContentsMargins(14, 0, 0, 0);
        m_childLayout->setSpacing(0);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(m_button);
        column->addWidget(m_children);
        m_children->hide();
    }

    // Shows the summary, the direction of the chevron and the rows, and may be called again on the
    // same fold. Rows are handed over on each call, also while the fold is closed; they then stay
    // out of sight because their parent is hidden.
    void present(const QString& summary, bool open, const std::vector<AutomationRunRow*>& rows)
    {
        m_text->setText(summary);
        m_chevron->turnTo(open ? 90 : 0);
        // Deleting a layout item does not delete its widget. The rows therefore survive this and
        // can be added again below or have moved elsewhere, while the hairlines, which nothing
        // reuses, are deleted by hand.
        while (QLayoutItem* item = m_childLayout->takeAt(0))
            delete item;
        for (QWidget* rule : m_rules)
            delete rule;
        m_rules.clear();
        for (AutomationRunRow* row : rows) {
            auto* rule = new kit::Hairline(kit::colors::line());
            m_rules.push_back(rule);
            m_childLayout->addWidget(rule);
            m_childLayout->addWidget(row);
            // Qt hides a widget when it is given a new parent, so a row that has just come into
            // this fold has to be shown again. In a closed fold this only lifts the row's own
            // hidden flag.
            row->show();
        }
        m_children->setVisible(open);
    }

private:
    kit::RowButton* m_button;
    TurnedChevron* m_chevron;
    DetailLabel* m_text;
    QWidget* m_children;
    QVBoxLayout* m_childLayout;
    // The hairlines made by the last present(), remembered because taking them out of the layout
    // does not delete them.
    std::vector<QWidget*> m_rules;
};

AutomationDetailScreen::AutomationDetailScreen(AutomationScreenSources sources, const QUuid& automationID,
                                               std::unique_ptr<AutomationDetailNeighbours> neighbours, Options options,
                                               QWidget* parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_id(automationID)
    , m_neighbours(std::move(neighbours))
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("automationDetail"));
    // The widgets have to exist before the connections below, as the handlers write to them, and
    // before refresh(), which fills them for the first time.
    build();

    AutomationStore& store = *m_sources.automations;
    connect(&store, &AutomationStore::automationsChanged, this, [this] {
        refreshHeader();
        refreshBlocks();
    });
    connect(&store, &AutomationStore::runsChanged, this, [this](const AutomationRunChanges& changes) {
        // The signal covers the runs of all automations, so changes that do not touch this one are
        // dropped before the list is read and laid again.
        if (changes.automations.contains(m_id))
            refreshRuns();
    });
    connect(&store, &AutomationStore::copiesChanged, this, &AutomationDetailScreen::refreshRuns);
    // A run held back by the readiness checks, or let go, reads and offers otherwise.
    m_neighbours->whenHeldChange(this, [this] { refreshRuns(); });
    connect(m_sources.products, &ProductsStore::productsChanged, this, &AutomationDetailScreen::refreshBlocks);
    connect(m_sources.projects, &ProjectsStore::projectsChanged, this, &AutomationDetailScreen::refreshBlocks);
    refresh();
}

// Left to itself, the QWidget base would delete the child widgets only after the members, and so
// after m_neighbours was destroyed. Deleting the content in the body turns that order round; the
// buttons of the summary lines hold the neighbours by reference too.
AutomationDetailScreen::~AutomationDetailScreen()
{
    // Rows and folds refer to the neighbours: they go first.
    delete m_content;
}

const TimeWords& AutomationDetailScreen::words() const
{
    return m_options.words ? *m_options.words : TimeWords::shared();
}

void AutomationDetailScreen::build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_content = new QWidget;
    root->addWidget(m_content);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header band.
    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("automationDetail.header"));
    // The screen watches the header's resizes through eventFilter, which passes the width on to
    // setHeaderWidth.
    m_header->installEventFilter(this);
    m_header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Kept as a field because setHeaderWidth changes its direction: side by side on a wide header,
    // title above controls on a narrow one.
    m_band = new QBoxLayout(QBoxLayout::LeftToRight, m_header);
    m_band->setContentsMargins(18, 14, 18, 14);
    m_band->setSpacing(10);

    auto* title = new QWidget;
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(10);
    auto* back = new BackButton;
    back->setObjectName(QStringLiteral("automationDetail.back"));
    back->setToolTip(uiText("All automations"));
    back->setAccessibleName(uiText("All automations"));
    connect(back, &QAbstractButton::clicked, this, [this] { m_neighbours->showAutomations(); });
    titleRow->addWidget(back, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_name = new DetailLabel(24, QFont::DemiBold, kit::colors::textPrimary());
    m_name->setObjectName(QStringLiteral("automationDetail.name"));
    QFont nameFont = m_name->font();
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.72);
    m_name->setFont(nameFont);
    m_trigger = new DetailLabel(11, QFont::Normal, kit::colors::textTertiary());
    m_trigger->setObjectName(QStringLiteral("automationDetail.trigger"));
    names->addWidget(m_name);
    names->addWidget(m_trigger);
    titleRow->addLayout(names, 1);

    auto* controls = new QWidget;
    auto* flow = new kit::WrappingHStack(10, 8, 4000, controls);
    m_switch = new kit::Switch;
    m_switch->setObjectName(QStringLiteral("automationDetail.switch"));
    m_switch->setFont(kit::fonts::themeFont(11.5, QFont::Medium));
    // Reports only toggles by the user or by a click in code; refreshHeader blocks the signal
    // while it copies the stored state into the switch.
    connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) { m_sources.automations->setEnabled(m_id, on); });
    m_runNow = new kit::OrvaneButton(uiText("Run now"), kit::ButtonRole::Primary);
    m_runNow->setObjectName(QStringLiteral("automationDetail.runNow"));
    connect(m_runNow, &QAbstractButton::clicked, this, [this] { m_neighbours->runAutomationNow(m_id); });
    m_edit = new kit::OrvaneButton(uiText("Edit"), kit::ButtonRole::Secondary);
    m_edit->setObjectName(QStringLiteral("automationDetail.edit"));
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        if (m_options.edit)
            m_options.edit(m_id);
    });
    m_more = new QToolButton;
    m_more->setObjectName(QStringLiteral("automationDetail.more"));
    m_more->setText(QStringLiteral("\u2026"));
    m_more->setAutoRaise(true);
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    m_more->setToolTip(uiText("More actions"));
    m_more->setAccessibleName(uiText("More actions"));
    auto* menu = new QMenu(m_more);
    QAction* remove = menu->addAction(uiText("Delete automation…"));
    remove->setObjectName(QStringLiteral("automationDetail.delete"));
    connect(remove, &QAction::triggered, this, &AutomationDetailScreen::askDelete);
    m_more->setMenu(menu);
    for (QWidget* w : {static_cast<QWidget*>(m_switch), static_cast<QWidget*>(m_runNow), static_cast<QWidget*>(m_edit),
                       static_cast<QWidget*>(m_more)})
        flow->addWidget(w);

    m_band->addWidget(title, 1);
    m_bandSpace = new QSpacerItem(8, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_band->addSpacerItem(m_bandSpace);
    m_band->addWidget(controls, 0, Qt::AlignVCenter);

    m_runShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), this);
    m_runShortcut->setContext(Qt::WindowShortcut);
    // The shortcut clicks the button instead of calling the neighbour, so there is one path for
    // both. refreshHeader switches the shortcut off while the button is hidden, since click()
    // works on a hidden button as well.
    connect(m_runShortcut, &QShortcut::activated, m_runNow, &QAbstractButton::click);
    m_editShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    m_editShortcut->setContext(Qt::WindowShortcut);
    connect(m_editShortcut, &QShortcut::activated, m_edit, &QAbstractButton::click);

    column->addWidget(m_header);
    column->addWidget(new kit::Hairline(kit::colors::line()));

    // The scrolled column, at most 840 wide and centred.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("automationDetail.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* blocks = new QWidget;
    blocks->setMaximumWidth(kColumnWidth);
    // The stretches on both sides have factor 0 and the column has 1, so the column takes the
    // width first; only what is left beyond its maximum goes to the sides, in equal parts.
    centre->addStretch(0);
    centre->addWidget(blocks, 1);
    centre->addStretch(0);
    m_blocks = new QVBoxLayout(blocks);
    m_blocks->setContentsMargins(18, 18, 18, 18);
    m_blocks->setSpacing(18);
    // QScrollArea::setWidget turns the page's autoFillBackground on, which is why it is turned off
    // once more after this call; the earlier setting alone would be lost.
    scroll->setWidget(page);
    // The screen paints the canvas; the scroll area's own fills would hide it.
    page->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    // The runs block.
    auto* runsBlock = new QWidget;
    runsBlock->setObjectName(QStringLiteral("automationDetail.runsBlock"));
    m_runsBlock = runsBlock;
    auto* runsColumn = new QVBoxLayout(runsBlock);
    runsColumn->setContentsMargins(0, 0, 0, 0);
    runsColumn->setSpacing(6);
    runsColumn->addWidget(new kit::PanelTitle(uiText("Runs")));
    m_noRuns = new DetailLabel(13, QFont::Normal, kit::colors::textTertiary());
    m_noRuns->setObjectName(QStringLiteral("automationDetail.noRuns"));
    m_noRuns->setText(uiText("No runs yet. Run now to see the first one."));
    m_noRuns->setWordWrap(true);
    auto* noRunsCard = card(m_noRuns, 14);
    runsColumn->addWidget(noRunsCard);
    // The card around the label is what has to be shown or hidden, so the label carries a pointer
    // to it. layRuns reads this property without a null check: it must stay set, and to a widget.
    m_noRuns->setProperty("card", QVariant::fromValue<QObject*>(noRunsCard));
    auto* list = new QWidget;
    m_runsColumn = new QVBoxLayout(list);
    m_runsColumn->setContentsMargins(0, 0, 0, 0);
    m_runsColumn->setSpacing(0);
    auto* runsCard = new kit::PanelCard;
    runsCard->setObjectName(QStringLiteral("automationDetail.runs"));
    runsCard->setContent(list);
    m_runsCard = runsCard;
    runsColumn->addWidget(runsCard);
    // The runs block and the stretch after it stay for good. refreshBlocks inserts the other
    // blocks by index in front of them.
    m_blocks->addWidget(runsBlock);
    m_blocks->addStretch(1);
}

void AutomationDetailScreen::refresh()
{
    refreshHeader();
    refreshBlocks();
    refreshRuns();
}

void AutomationDetailScreen::refreshHeader()
{
    const std::optional<Automation> automation = m_sources.automations->automation(m_id);
    // An automation that is no longer stored leaves an empty canvas: everything is in m_content,
    // and the widgets keep their last texts unseen.
    m_content->setVisible(automation.has_value());
    if (!automation)
        return;
    m_name->setText(automation->name);
    m_trigger->setText(AutomationPresentation::current().triggerText(automation->trigger));
    {
        // Without the blocker, setChecked would emit toggled and write the state just read back to
        // the store, from inside the store's own change signal.
        const QSignalBlocker quiet(m_switch);
        m_switch->setChecked(automation->enabled);
    }
    m_switch->setText(automation->enabled ? uiText("On") : uiText("Off"));
    m_switch->updateGeometry();
    m_runNow->setVisible(m_neighbours->offers(AutomationDetailNeighbours::Offer::RunNow));
    m_edit->setVisible(bool(m_options.edit));
    m_more->setVisible(m_neighbours->offers(AutomationDetailNeighbours::Offer::DeleteAutomation));
    // isVisibleTo asks whether the button would show if the screen did. isVisible would be false
    // during the first refresh, made in the constructor before the screen is shown, and would
    // leave the shortcuts disabled.
    m_runShortcut->setEnabled(m_runNow->isVisibleTo(this));
    m_editShortcut->setEnabled(m_edit->isVisibleTo(this));
}

// Deletes the banner, summary and brief and builds them again from the stored automation. The
// order on the page is banner, summary, brief, then runs.
void AutomationDetailScreen::refreshBlocks()
{
    const std::optional<Automation> automation = m_sources.automations->automation(m_id);
    for (QWidget* block : {m_banner, m_summary, m_brief})
        delete block;
    // Cleared before the early return, so that a later refresh does not delete the same widgets
    // twice. Deleting a null pointer does nothing, which covers the first call and a missing
    // banner.
    m_banner = m_summary = m_brief = nullptr;
    if (!automation)
        return;

    // The paused banner, only for an automation paused with a reason.
    if (!automation->enabled && automation->pausedReason) {
        auto* banner = new kit::Card(10, kit::colors::attentionWash(), kit::colors::attentionWash(), kit::Card::Shadow::No);
        banner->setObjectName(QStringLiteral("automationDetail.paused"));
        auto* inside = new QWidget;
        banner->setContent(inside);
        auto* row = new QHBoxLayout(inside);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(8);
        row->addWidget(new SymbolMark(kit::Symbol::InfoCircleFill, 18, 13, kit::colors::attention()), 0, Qt::AlignTop);
        auto* reason = new DetailLabel(13, QFont::Normal, kit::colors::textSecondary());
        reason->setObjectName(QStringLiteral("automationDetail.pausedReason"));
        reason->setText(*automation->pausedReason);
        reason->setWordWrap(true);
        row->addWidget(reason, 1);
        auto* on = new kit::OrvaneButton(uiText("Switch back on"), kit::ButtonRole::Secondary);
        on->setObjectName(QStringLiteral("automationDetail.switchBackOn"));
        connect(on, &QAbstractButton::clicked, this, [this] { m_sources.automations->switchOn(m_id); });
        row->addWidget(on, 0, Qt::AlignTop);
        m_banner = banner;
        m_blocks->insertWidget(0, banner);
    }

    // The summary card.
    AutomationSummary::Inputs inputs;
    inputs.product = m_sources.products->product(automation->productID);
    inputs.project = m_sources.projects->project(automation->projectID);
    inputs.next = AutomationClock::nextOccurrence(*automation, AutomationSummary::kNextShown, m_sources.now());
    inputs.home = QDir::homePath();
    auto* lines = new QWidget;
    auto* linesColumn = new QVBoxLayout(lines);
    linesColumn->setContentsMargins(0, 0, 0, 0);
    linesColumn->setSpacing(9);
    for (const SummaryLine& line : AutomationSummary::settingsSummary(*automation, inputs, words(), QLocale()))
        linesColumn->addWidget(summaryLineWidget(line, *m_neighbours, this));
    m_summary = card(lines, 14);
    m_summary->setObjectName(QStringLiteral("automationDetail.summary"));
    // The indexes count the banner: with one, the summary goes to 1 and the brief to 2; without
    // one they go to 0 and 1. The summary must be inserted before the brief for these to hold.
    m_blocks->insertWidget(m_banner ? 1 : 0, m_summary);

    // "What it does".
    auto* brief = new QWidget;
    auto* briefColumn = new QVBoxLayout(brief);
    briefColumn->setContentsMargins(0, 0, 0, 0);
    briefColumn->setSpacing(6);
    DetailLabel* version = nullptr;
    // `version` stays null when there is no version text, and the title below is then made without
    // that label.
    if (const std::optional<QString> text = AutomationSummary::versionText(automation->briefRevision)) {
        version = new DetailLabel(10.5, QFont::Normal, kit::colors::textFaint());
        version->setObjectName(QStringLiteral("automationDetail.version"));
        version->setText(*text);
    }
    briefColumn->addWidget(new kit::PanelTitle(uiText("What it does"), version));
    auto* text = new DetailLabel(13.5, QFont::Normal, kit::colors::textPrimary());
    text->setObjectName(QStringLiteral("automationDetail.brief"));
    text->setText(automation->brief);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    briefColumn->addWidget(card(text, 14));
    m_brief = brief;
    m_blocks->insertWidget(m_banner ? 2 : 1, brief);
}

void AutomationDetailScreen::refreshRuns()
{
    AutomationStore& store = *m_sources.automations;
    // For an automation that is gone the list is empty, so layRuns drops all its rows and folds.
    const std::vector<AutomationRun> runs = store.automation(m_id) ? store.runs(m_id) : std::vector<AutomationRun>{};
    // The list eases to its new height when its runs change, not when a run only changes state.
    QList<QUuid> key;
    for (const AutomationRun& run : runs)
        key.append(run.id);
    // The key is the run ids in their order. If run B of A, B, C finishes, the key is equal and
    // the rows are updated in place; if D joins, it differs and the height is animated. Two empty
    // lists are equal as well, but are still laid, which sets the card for no runs.
    if (key == m_runsKey) {
        layRuns(runs);
        return;
    }
    m_runsKey = key;
    // The function passed here refers to the local `runs`, so it relies on being called before
    // animateHeight returns.
    kit::animateHeight(m_runsBlock, kit::Animation::standard(), [&] { layRuns(runs); });
}

// Lays the list anew while keeping the widgets of runs that are still there. Each row or fold in
// use is taken out of the old hash into a new one; what remains in the old hash is no longer
// listed. With old rows A, B, C and runs B, C, D, the rows B and C are reused, D is created and A
// goes.
void AutomationDetailScreen::layRuns(const std::vector<AutomationRun>& runs)
{
    AutomationStore& store = *m_sources.automations;
    m_lines = DetailScreenRules::lines(runs);

    static_cast<QWidget*>(m_noRuns->property("card").value<QObject*>())->setVisible(runs.empty());
    m_runsCard->setVisible(!runs.empty());

    // This empties the layout but leaves rows and folds alive as children of the list, ready to be
    // added again in their new order.
    while (QLayoutItem* item = m_runsColumn->takeAt(0))
        delete item;
    for (QWidget* rule : m_rules)
        delete rule;
    m_rules.clear();

    QHash<QUuid, AutomationRunRow*> rows;
    QHash<QUuid, Fold*> folds;
    const auto rowFor = [&](const AutomationRun& run) {
        // take() gives null for a run without a row. For one that has a row it also removes the
        // entry, which is what marks the row as still in use.
        AutomationRunRow* row = m_rows.take(run.id);
        if (row)
            row->setRun(run);
        else
            row = new AutomationRunRow(run, false, store, *m_neighbours, words());
        rows.insert(run.id, row);
        return row;
    };
    bool first = true;
    for (const DetailLine& line : m_lines) {
        if (!first) {
            auto* rule = new kit::Hairline(kit::colors::line());
            m_rules.push_back(rule);
            m_runsColumn->addWidget(rule);
        }
        first = false;
        if (line.kind == DetailLine::Kind::Run) {
            // Relies on a line of kind Run holding at least one run.
            AutomationRunRow* row = rowFor(line.runs.front());
            m_runsColumn->addWidget(row);
            row->show();
            continue;
        }
        const QUuid identity = line.identity();
        // Reusing the fold also matters for the click that opens it: toggleFold gets here from
        // inside the signal of the fold's own button, so that button must not be deleted now.
        Fold* fold = m_folds.take(identity);
        if (!fold)
            fold = new Fold(identity, *this);
        folds.insert(identity, fold);
        std::vector<AutomationRunRow*> children;
        for (const AutomationRun& run : line.runs)
            children.push_back(rowFor(run));
        m_runsColumn->addWidget(fold);
        // Adding a row to the fold's layout also moves it there from the list or from another
        // fold, so a run that becomes quiet keeps its row.
        fold->present(DetailScreenRules::quietSummary(line.runs, words(), QLocale()), m_expandedQuiet.contains(identity),
                   children);
        fold->setVisible(true);
    }
    // What is no longer listed goes once the present event is over (a row's own press may
    // have changed the store).
    for (AutomationRunRow* gone : std::as_const(m_rows)) {
        gone->hide();
        // Taken out of its parent first, so that a row inside a fold that goes as well is deleted
        // on its own and not by that fold.
        gone->setParent(nullptr);
        gone->deleteLater();
    }
    // Rows still in use have been moved out of these folds by the loop above, so deleting a fold
    // does not take a listed row with it.
    for (Fold* gone : std::as_const(m_folds)) {
        gone->hide();
        gone->deleteLater();
    }
    m_rows = rows;
    m_folds = folds;
}

// remove() returns false when the identity was not in the set, so one call both closes an open
// fold and detects a closed one. The set belongs to the screen, and layRuns reads it when it
// presents the fold.
void AutomationDetailScreen::toggleFold(const QUuid& identity)
{
    if (!m_expandedQuiet.remove(identity))
        m_expandedQuiet.insert(identity);
    // With the same runs as before, refreshRuns finds an equal key and lays the list directly, so
    // only this animation runs, with the reveal timing that the chevron uses too.
    kit::animateHeight(m_runsBlock, kit::Animation::reveal(), [this] { refreshRuns(); });
}

void AutomationDetailScreen::setHeaderWidth(int width)
{
    const bool wasNarrow = headerIsNarrow();
    m_headerWidth = width;
    const bool narrow = headerIsNarrow();
    // Only a change between wide and narrow touches the layout. Turning the band changes the
    // header's height and brings another resize event; its width falls on the same side, so it
    // ends here.
    if (narrow == wasNarrow)
        return;
    m_band->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // A spacer changed after it was added takes effect only once its layout is invalidated, which
    // is done below. In the narrow form it has no width.
    m_bandSpace->changeSize(narrow ? 0 : 8, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_band->invalidate();
    m_header->updateGeometry();
}

bool AutomationDetailScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header && event->type() == QEvent::Resize)
        setHeaderWidth(static_cast<QResizeEvent*>(event)->size().width());
    // The resize is only observed: the base class's answer lets the header go on to handle the
    // event itself.
    return QWidget::eventFilter(watched, event);
}

void AutomationDetailScreen::paintEvent(QPaintEvent*)
{
    // The canvas of the scheme in force at each paint.
    QPainter(this).fillRect(rect(), kit::colors::windowBase().now());
}

void AutomationDetailScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored.
    // Only a show by the application counts as opening the screen and marks the failures seen.
    if (!event->spontaneous())
        markFailuresSeen();
}

void AutomationDetailScreen::markFailuresSeen()
{
    AutomationStore& store = *m_sources.automations;
    if (!store.automation(m_id))
        return;
    // The ids are worked out once, before the first mark, so changes that marking makes to the
    // store do not alter the list being walked.
    for (const QUuid& id : DetailScreenRules::failedRunsToMarkSeen(store.runs(m_id)))
        store.markRunSeen(id);
}

QMessageBox* AutomationDetailScreen::deleteQuestion() const
{
    return m_deleteQuestion;
}

void AutomationDetailScreen::askDelete()
{
    const std::optional<Automation> automation = m_sources.automations->automation(m_id);
    // The offer is checked again here, and a question that is already open prevents a second one.
    if (!automation || m_deleteQuestion || !m_neighbours->offers(AutomationDetailNeighbours::Offer::DeleteAutomation))
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, DetailScreenRules::deleteTitle(automation->name),
                                uiText("It stops running. The conversations of its runs stay in the product's archive."),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("automationDetail.deleteQuestion"));
    // The title contains the automation's name, which is free text; as plain text, any markup in
    // it is shown as typed.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* remove = box->addButton(uiText("Delete"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("automationDetail.deleteConfirm"));
    QPushButton* keep = box->addButton(uiText("Keep"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("automationDetail.deleteKeep"));
    // Keep is both the default and the escape button, so Return and Escape leave the automation
    // alone; deleting takes a deliberate choice of the other button.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    connect(remove, &QAbstractButton::clicked, this, [this] {
        // A returned text is a refusal and is shown as a notice. None means there is nothing to
        // report, and the screen itself empties when refreshHeader no longer finds the automation.
        if (const std::optional<QString> refusal = m_neighbours->deleteAutomation(m_id)) {
            ToastMessage toast;
            toast.text = *refusal;
            toast.kind = ToastMessage::Kind::Info;
            m_neighbours->postToast(std::move(toast));
        }
    });
    m_deleteQuestion = box;
    // open() returns at once and the box blocks only its window, so the answer arrives later
    // through the connection above. The box deletes itself when it closes.
    box->open();
}

} // namespace orvane
