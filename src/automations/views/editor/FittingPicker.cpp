/*
 * Implements a picker that swaps between segments and a menu, and a chip that fades between two
 * looks. In the picker, user input from either control goes through choose, which updates both
 * through setCurrent and then reports a change. Each resize runs fit, which decides which control
 * shows. In the chip, a change of the checked state moves an eased value, and that value drives
 * the repaints.
 */
#include "automations/views/editor/FittingPicker.h"

#include "kit/Theme.h"
#include "kit/Transitions.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>

namespace orvane {

FittingPicker::FittingPicker(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
    , m_segments(new QWidget(this))
    , m_group(new QButtonGroup(this))
    , m_menu(new QComboBox(this))
{
    auto* row = new QHBoxLayout(m_segments);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* segment = new QPushButton(titles[i], m_segments);
        segment->setObjectName(QStringLiteral("segment%1").arg(i));
        segment->setCheckable(true);
        segment->setFocusPolicy(Qt::TabFocus);
        // The button id equals the item's position in the menu, so both controls hand choose the
        // same index.
        m_group->addButton(segment, i);
        row->addWidget(segment);
        m_menu->addItem(titles[i]);
    }
    m_group->setExclusive(true);
    // The chosen segment in the brand's lime, as the day chips.
    m_segments->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 10px; }"
                                             "QPushButton:checked { background: %1; color: %2; border: 1px solid %1; }")
                                  .arg(kit::colors::brandLime().now().name(), kit::colors::brandField().now().name()));
    // Agrees with the initial m_current of 0; an empty title list has no button to check.
    if (auto* first = m_group->button(0))
        first->setChecked(true);
    m_menu->setObjectName(QStringLiteral("menu"));
    m_segments->setObjectName(QStringLiteral("segments"));
    // Both signals come from user action only, so the updates made by setCurrent don't lead back
    // into choose.
    connect(m_group, &QButtonGroup::idClicked, this, &FittingPicker::choose);
    connect(m_menu, &QComboBox::activated, this, &FittingPicker::choose);
    m_menu->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FittingPicker::setCurrent(int index)
{
    if (index < 0 || index >= m_menu->count())
        return;
    m_current = index;
    if (auto* b = m_group->button(index))
        b->setChecked(true);
    m_menu->setCurrentIndex(index);
}

void FittingPicker::choose(int index)
{
    // Compared before setCurrent overwrites m_current. Picking the current choice again emits
    // nothing.
    const bool changed = index != m_current;
    setCurrent(index);
    if (changed)
        emit chosen(index);
}

bool FittingPicker::segmented() const
{
    // Reads the widget's own hidden flag, not isVisible, so the answer also holds before the
    // window is shown.
    return !m_segments->isHidden();
}

int FittingPicker::segmentsWidth() const
{
    return m_segments->sizeHint().width();
}

QSize FittingPicker::sizeHint() const
{
    // Asks for the segments' width even while the menu shows, so a layout with room to spare
    // brings the segments back.
    return {segmentsWidth(), std::max(m_segments->sizeHint().height(), m_menu->sizeHint().height())};
}

QSize FittingPicker::minimumSizeHint() const
{
    // The narrower limit of the menu lets a layout shrink the picker below the segments' width,
    // which is what makes fit switch.
    return {m_menu->minimumSizeHint().width(), sizeHint().height()};
}

void FittingPicker::fit(int width)
{
    // An exact fit counts: segments 240 wide show at width 240 and give way to the menu at 239.
    const bool fits = segmentsWidth() <= width;
    m_segments->setVisible(fits);
    m_menu->setVisible(!fits);
    const QSize own = fits ? m_segments->sizeHint() : m_menu->sizeHint();
    QWidget* shown = fits ? m_segments : m_menu;
    // Placed by hand, as no layout holds the two controls: centred vertically, so 28 high in 32
    // starts at y 2, and never wider than the picker.
    shown->setGeometry(0, (height() - own.height()) / 2, std::min(own.width(), width), own.height());
}

void FittingPicker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit(event->size().width());
}

namespace {

QColor chipBlend(const QColor& from, const QColor& to, qreal t)
{
    // Linear per channel: from 0.2 to 0.6 at t 0.25 gives 0.3.
    const auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                            mix(from.alphaF(), to.alphaF()));
}

} // namespace

DayChip::DayChip(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
    , m_on(new kit::EasedValue(0, this))
{
    setText(text);
    setCheckable(true);
    setFont(kit::fonts::themeFont(11.5, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    connect(m_on, &kit::EasedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

void DayChip::checkStateSet()
{
    QAbstractButton::checkStateSet();
    const qreal target = isChecked() ? 1 : 0;
    // qFuzzyCompare is unreliable near zero, so both sides are raised by 1. Comparing with the
    // target, not the current value, leaves a running animation alone when its goal is unchanged.
    if (qFuzzyCompare(1 + target, 1 + m_on->target()))
        return;
    // Not yet on screen: drawn as it is from the first paint.
    if (isVisible())
        m_on->animateTo(target, kit::Animation::quick());
    else
        m_on->jumpTo(target);
}

QSize DayChip::sizeHint() const
{
    // Adds 18 for the sides, with a floor of 34: text 10 wide gives 34, text 30 wide gives 48.
    const int wide = fontMetrics().horizontalAdvance(text()) + 18;
    return {std::max(34, wide), 24};
}

void DayChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        p.setOpacity(0.8);
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    const qreal on = std::clamp(m_on->value(), 0.0, 1.0);
    p.fillPath(shape, chipBlend(kit::colors::neutralWash().now(), kit::colors::brandLime().now(), on));
    if (on < 1) {
        QColor rule = kit::colors::line().now();
        // The outline fades out as the fill comes in: at 0.25 on, it keeps three quarters of its
        // alpha.
        rule.setAlphaF(rule.alphaF() * float(1 - on));
        p.setPen(QPen(rule, 1));
        p.drawPath(shape);
    }
    if (hasFocus()) {
        p.setPen(QPen(kit::colors::accentLine().now(), 1.5));
        p.drawPath(shape);
    }
    p.setPen(chipBlend(kit::colors::textSecondary().now(), kit::colors::brandField().now(), on));
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace orvane
