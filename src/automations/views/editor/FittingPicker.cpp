#include "automations/views/editor/FittingPicker.h"

#include "kit/Theme.h"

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
        m_group->addButton(segment, i);
        row->addWidget(segment);
        m_menu->addItem(titles[i]);
    }
    m_group->setExclusive(true);
    // The chosen segment in the brand's lime, as the day chips.
    m_segments->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 10px; }"
                                             "QPushButton:checked { background: %1; color: %2; border: 1px solid %1; }")
                                  .arg(kit::colors::brandLime().now().name(), kit::colors::brandField().now().name()));
    if (auto* first = m_group->button(0))
        first->setChecked(true);
    m_menu->setObjectName(QStringLiteral("menu"));
    m_segments->setObjectName(QStringLiteral("segments"));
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
    const bool changed = index != m_current;
    setCurrent(index);
    if (changed)
        emit chosen(index);
}

bool FittingPicker::segmented() const
{
    return !m_segments->isHidden();
}

int FittingPicker::segmentsWidth() const
{
    return m_segments->sizeHint().width();
}

QSize FittingPicker::sizeHint() const
{
    return {segmentsWidth(), std::max(m_segments->sizeHint().height(), m_menu->sizeHint().height())};
}

QSize FittingPicker::minimumSizeHint() const
{
    return {m_menu->minimumSizeHint().width(), sizeHint().height()};
}

void FittingPicker::fit(int width)
{
    const bool fits = segmentsWidth() <= width;
    m_segments->setVisible(fits);
    m_menu->setVisible(!fits);
    const QSize own = fits ? m_segments->sizeHint() : m_menu->sizeHint();
    QWidget* shown = fits ? m_segments : m_menu;
    shown->setGeometry(0, (height() - own.height()) / 2, std::min(own.width(), width), own.height());
}

void FittingPicker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit(event->size().width());
}

DayChip::DayChip(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    setFont(kit::fonts::themeFont(11.5, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
}

QSize DayChip::sizeHint() const
{
    const int wide = fontMetrics().horizontalAdvance(text()) + 18;
    return {std::max(34, wide), 24};
}

void DayChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        p.setOpacity(0.8);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    const bool on = isChecked();
    p.fillPath(shape, on ? kit::colors::brandLime().now() : kit::colors::neutralWash().now());
    if (!on) {
        p.setPen(QPen(kit::colors::line().now(), 1));
        p.drawPath(shape);
    }
    if (hasFocus()) {
        p.setPen(QPen(kit::colors::accentLine().now(), 1.5));
        p.drawPath(shape);
    }
    p.setPen(on ? kit::colors::brandField().now() : kit::colors::textSecondary().now());
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace orvane
