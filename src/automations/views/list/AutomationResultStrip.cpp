/*
 * Draws a row of dots and shows a tooltip for the one under the pointer. setDots stores the dots
 * and asks for only the updates a change needs. Painting, hit testing and the tooltip's area all
 * take their positions from dotRect, so they stay aligned.
 */
#include "automations/views/list/AutomationResultStrip.h"

#include "automations/views/list/ListParts.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace orvane {

AutomationResultStrip::AutomationResultStrip(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("automationResultStrip"));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setAccessibleName(uiText("Recent runs, newest first"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AutomationResultStrip::setDots(std::vector<AutomationsList::Dot> dots, const QString& spokenValue)
{
    // Every row's strip is set at each refresh: only a change asks for a layout or a paint.
    if (accessibleDescription() != spokenValue)
        setAccessibleDescription(spokenValue);
    // Checked after the description, which can change while the dots stay equal.
    if (dots == m_dots)
        return;
    // Taken before the move replaces m_dots. The size depends only on the count, so a change of
    // tint or tooltip needs just a repaint.
    const bool resized = dots.size() != m_dots.size();
    m_dots = std::move(dots);
    if (resized)
        updateGeometry();
    update();
}

QSize AutomationResultStrip::sizeHint() const
{
    const int n = int(m_dots.size());
    // There is one gap fewer than dots: 3 dots take 3 kDot and 2 kSpacing. Zero is handled apart,
    // or the width would be minus one gap.
    return {n == 0 ? 0 : n * kDot + (n - 1) * kSpacing, kHeight};
}

QRect AutomationResultStrip::dotRect(size_t index) const
{
    return {int(index) * (kDot + kSpacing), (height() - kDot) / 2, kDot, kDot};
}

std::optional<size_t> AutomationResultStrip::dotAt(const QPoint& point) const
{
    for (size_t i = 0; i < m_dots.size(); ++i) {
        // Reaches two pixels further above and below for easier aim, but not sideways, so a point
        // between two dots finds none.
        if (dotRect(i).adjusted(0, -2, 0, 2).contains(point))
            return i;
    }
    return std::nullopt;
}

bool AutomationResultStrip::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const auto index = dotAt(help->pos()))
            QToolTip::showText(help->globalPos(), automationlist::plainToolTip(m_dots[*index].tooltip), this, dotRect(*index));
        else
            QToolTip::hideText();
        // Handled even between dots, so the event doesn't pass to a parent that could show its own
        // tip.
        return true;
    }
    return QWidget::event(event);
}

void AutomationResultStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (size_t i = 0; i < m_dots.size(); ++i) {
        const QRectF frame = dotRect(i);
        const bool quiet = m_dots[i].quiet;
        // A quiet dot changes only its diameter; its frame keeps the full kDot, so the spacing
        // stays even.
        const qreal d = quiet ? kQuietDot : kDot;
        p.setBrush(quiet ? kit::colors::track().now() : automationlist::themeColor(m_dots[i].tint).now());
        p.drawEllipse(QRectF(frame.center().x() - d / 2 + 0.5, frame.center().y() - d / 2 + 0.5, d, d));
    }
}

} // namespace orvane
