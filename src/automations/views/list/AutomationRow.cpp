/*
 * Shows one automation as a row and passes its clicks on with the automation's id. The constructor
 * builds the switch, the summary button and the run now button once, then calls fill(), which is
 * the way new data reaches the widgets. fill() keeps the full name and trigger text in members,
 * and elide() cuts them to the width each label has, again whenever one of those labels is
 * resized. Clicks change nothing in the texts by themselves: they go to the callbacks, and the row
 * shows the outcome at the next fill(). Hovering drives two things apart from the data: the wash
 * behind the row and the opacity of run now.
 */
#include "automations/views/list/AutomationRow.h"

#include "automations/views/list/AutomationResultStrip.h"
#include "automations/views/list/ListParts.h"
#include "kit/Motion.h"
#include "kit/Switch.h"
#include "kit/Theme.h"
#include "kit/Transitions.h"
#include "model/common/UiText.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr qreal kRunNowRestingOpacity = 0.55;

// The summary: a plain button whose whole rectangle, gaps included, takes clicks.
class SummaryButton final : public QAbstractButton {
public:
    explicit SummaryButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Reached with the Tab key, while a mouse click leaves the focus where it was.
        setFocusPolicy(Qt::TabFocus);
    }
    // Without a layout the invalid size makes no demand on the row's own layout.
    [[nodiscard]] QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    [[nodiscard]] QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    // QAbstractButton leaves this pure virtual, so it must be defined. It stays empty because the
    // child labels, the strip and the row's wash make up all that is seen.
    void paintEvent(QPaintEvent*) override {}
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// The ignored horizontal policy keeps a long text from asking for width, so a name can neither
// widen the row nor push the status aside. Plain text format shows markup typed into a name as it
// stands, and mouse transparency lets a press on the words reach the summary button.
QLabel* rowLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // One line, cut at the end by the row.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

void setInk(QLabel* label, const kit::ThemeColor& color)
{
    // Setting an equal palette still restyles the label: a refresh of every row pays for it.
    const QColor ink = color.now();
    // All three must hold to skip the work. The last test matters for a label that merely inherits
    // the right colour: it still needs a palette of its own, or a later change of the parent's
    // palette would recolour it.
    if (label->foregroundRole() == QPalette::WindowText && label->palette().color(QPalette::WindowText) == ink
        && label->testAttribute(Qt::WA_SetPalette))
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ink);
    label->setPalette(palette);
    // Inside a button a label would draw in the button's text colour.
    label->setForegroundRole(QPalette::WindowText);
}

} // namespace

// Members are initialised in the order the header declares them: m_summary has to come before the
// labels and the strip that take it as parent, and m_runNow before its opacity effect.
AutomationRow::AutomationRow(const Automation& automation, const AutomationsList& list, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_id(automation.id)
    , m_actions(std::move(actions))
    , m_hover(new kit::EasedValue(0, this))
    , m_switch(new kit::Switch(this))
    , m_summary(new SummaryButton(this))
    , m_name(rowLabel(kit::fonts::rowTitle(), m_summary))
    , m_trigger(rowLabel(kit::fonts::captionText(), m_summary))
    , m_status(new QLabel(m_summary))
    , m_strip(new AutomationResultStrip(m_summary))
    , m_runNow(new automationlist::RunNowButton(this))
    , m_runNowOpacity(new QGraphicsOpacityEffect(m_runNow))
{
    setObjectName(QStringLiteral("automationRow"));
    setAttribute(Qt::WA_Hover);
    m_switch->setObjectName(QStringLiteral("automationSwitch"));
    m_summary->setObjectName(QStringLiteral("automationSummary"));
    m_runNow->setObjectName(QStringLiteral("automationRunNow"));
    m_status->setObjectName(QStringLiteral("automationStatus"));
    // Each step of the easing repaints the row, and paintEvent() reads the value reached.
    connect(m_hover, &kit::EasedValue::valueChanged, this, qOverload<>(&QWidget::update));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);

    auto* summaryRow = new QHBoxLayout(m_summary);
    summaryRow->setContentsMargins(0, 0, 0, 0);
    summaryRow->setSpacing(12);
    auto* leading = new QVBoxLayout;
    leading->setSpacing(3);
    leading->addWidget(m_name);
    leading->addWidget(m_trigger);
    // The stretch gives the name and trigger all the spare width, while the status and strip keep
    // the width they ask for.
    summaryRow->addLayout(leading, 1);
    summaryRow->addSpacing(8);
    auto* trailing = new QVBoxLayout;
    trailing->setSpacing(4);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont statusFont = kit::fonts::metaText();
    m_status->setFont(statusFont);
    trailing->addWidget(m_status, 0, Qt::AlignRight);
    trailing->addWidget(m_strip, 0, Qt::AlignRight);
    summaryRow->addLayout(trailing);
    row->addWidget(m_summary, 1);

    m_runNow->setGraphicsEffect(m_runNowOpacity);
    m_runNowOpacity->setOpacity(kRunNowRestingOpacity);
    // Decided once, here: fill() does not look at the callback again.
    m_runNow->setVisible(bool(m_actions.runNow));
    row->addWidget(m_runNow, 0, Qt::AlignVCenter);

    // Qt emits clicked when the button is activated, not when code calls setChecked(), so this
    // handler answers the user's change of the switch.
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool on) {
        // The store says what it is after the change; the refresh shows that.
        if (m_actions.setEnabled)
            m_actions.setEnabled(m_id, on);
    });
    connect(m_summary, &QAbstractButton::clicked, this, [this] {
        if (m_actions.open)
            m_actions.open(m_id);
    });
    connect(m_runNow, &QAbstractButton::clicked, this, [this] {
        if (m_actions.runNow)
            m_actions.runNow(m_id);
    });
    // The row learns of the labels' new widths through this filter, as the labels are sized by the
    // summary's layout and not by the row itself.
    m_name->installEventFilter(this);
    m_trigger->installEventFilter(this);
    fill(automation, list);
}

// Takes the current words itself, for a single row; a refresh of many rows can fetch them once and
// use the other overload.
void AutomationRow::fill(const Automation& automation, const AutomationsList& list)
{
    fill(automation, list, AutomationPresentation::current());
}

// The automation must be the one the row was built for: m_id is not touched here, so clicks would
// go on naming the old one.
void AutomationRow::fill(const Automation& automation, const AutomationsList& list, const AutomationPresentation& words)
{
    // Each setter tells the widget even of an equal value; every row is filled at each refresh.
    const auto setTip = [](QWidget* w, const QString& tip) {
        if (w->toolTip() != tip)
            w->setToolTip(tip);
    };
    const auto setName = [](QWidget* w, const QString& name) {
        if (w->accessibleName() != name)
            w->setAccessibleName(name);
    };
    m_switch->showValue(automation.enabled);
    setName(m_switch, automation.name);
    setTip(m_switch, automation.enabled ? uiText("Switch off — the run going now, if any, finishes") : uiText("Switch on"));
    setTip(m_runNow, uiText("Run now"));
    setName(m_runNow, uiText("Run now"));
    // The labels may hold cut texts, so the full ones are kept here. Both must be set before
    // elide() below, which reads them.
    m_fullName = automation.name;
    m_fullTrigger = list.triggerLine(automation, words);
    setInk(m_name, automation.enabled ? kit::colors::textPrimary() : kit::colors::textTertiary());
    setInk(m_trigger, kit::colors::textTertiary());
    m_status->setText(list.statusText(automation));
    setInk(m_status, AutomationsList::statusIsAmber(automation) ? kit::colors::attention() : kit::colors::textTertiary());
    // One strip() call yields the dots and the spoken value from the same runs, so the two cannot
    // disagree.
    AutomationsList::Strip strip = list.strip(list.stripRuns(automation));
    m_strip->setDots(std::move(strip.dots), strip.spokenValue);
    setName(m_summary, m_fullName);
    elide();
}

qreal AutomationRow::runNowOpacity() const
{
    return m_runNowOpacity->opacity();
}

// Runs after each fill() and each resize of the two labels. It always cuts from the full text,
// never from what the label shows, so a row that grows wider gets its words back.
void AutomationRow::elide()
{
    // Shaping the text is what costs: only a new text, width or font is elided again.
    const auto elided = [](QLabel* label, const QString& full, ElidedText& last) {
        const int width = label->width();
        // With no width there is nothing to cut to: the full text goes in and the remembered
        // elision stays as it was.
        if (width <= 0)
            return full;
        // The remembered width starts at -1, which no positive width equals, so the first pass
        // always elides, even for an empty text.
        if (last.full != full || last.width != width || last.font != label->font()) {
            last.full = full;
            last.width = width;
            last.font = label->font();
            last.shown = label->fontMetrics().elidedText(full, Qt::ElideRight, width);
        }
        return last.shown;
    };
    m_name->setText(elided(m_name, m_fullName, m_elidedName));
    m_trigger->setText(elided(m_trigger, m_fullTrigger, m_elidedTrigger));
    m_name->setToolTip(m_name->text() == m_fullName ? QString() : automationlist::plainToolTip(m_fullName));
    m_trigger->setToolTip(m_trigger->text() == m_fullTrigger ? QString() : automationlist::plainToolTip(m_fullTrigger));
}

// The filter sees the resize before the label does, but the label's width is already the new one.
// The event is passed on, so the label still handles it.
bool AutomationRow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == m_name || watched == m_trigger))
        elide();
    return QWidget::eventFilter(watched, event);
}

// The wash eases in, whereas run now turns fully opaque at once. Moving on to a child of the row
// is no leave in Qt, so both last while the pointer is over the switch or a button.
void AutomationRow::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    m_hover->animateTo(1, kit::Animation::quick());
    m_runNowOpacity->setOpacity(1);
    QWidget::enterEvent(event);
}

void AutomationRow::leaveEvent(QEvent* event)
{
    m_hovering = false;
    m_hover->animateTo(0, kit::Animation::quick());
    m_runNowOpacity->setOpacity(kRunNowRestingOpacity);
    QWidget::leaveEvent(event);
}

void AutomationRow::paintEvent(QPaintEvent*)
{
    const qreal h = m_hover->value();
    if (h <= 0)
        return;
    QPainter p(this);
    QColor wash = kit::colors::hoverFill().now();
    // The wash fades through its own alpha: at a hover value of 0.5 a fill with alpha 0.2 is drawn
    // with 0.1.
    wash.setAlphaF(wash.alphaF() * h);
    p.fillRect(rect(), wash);
}

} // namespace orvane
