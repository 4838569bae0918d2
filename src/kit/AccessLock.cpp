/*
 * Draws a small padlock button and offers two access choices in a popup menu. A click on an entry
 * goes through choose, which puts the checks back to the stored state and then calls the callback;
 * the lock itself changes when setReadOnly is called. sync brings checks, tooltip, accessible name
 * and picture in line with m_readOnly, so a change of that flag has to be followed by it.
 */
#include "kit/AccessLock.h"

#include "kit/Theme.h"
#include "model/common/UiText.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace orvane::kit {

AccessLock::AccessLock(bool readOnly, Change change, QWidget* parent)
    : QToolButton(parent)
    , m_readOnly(readOnly)
    , m_change(std::move(change))
{
    setObjectName(QStringLiteral("kit.accessLock"));
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);

    auto* menu = new QMenu(this);
    menu->addSection(uiText("Access"));
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    m_canEdit = menu->addAction(uiText("Can edit"));
    m_askFirst = menu->addAction(uiText("Ask before editing"));
    for (QAction* action : {m_canEdit, m_askFirst}) {
        action->setCheckable(true);
        group->addAction(action);
    }
    // triggered fires for a user's choice but not for setChecked, so sync can move the checks
    // without calling choose again.
    connect(m_canEdit, &QAction::triggered, this, [this] { choose(ResourceAccess::Workspace); });
    connect(m_askFirst, &QAction::triggered, this, [this] { choose(ResourceAccess::Source); });
    setMenu(menu);
    connect(&Theme::shared(), &Theme::schemeChanged, this, [this] { update(); });
    sync();
}

void AccessLock::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    sync();
}

void AccessLock::choose(ResourceAccess access)
{
    // The menu's own check follows the stored state, not the click: the caller decides.
    sync();
    if (m_change)
        m_change(access);
}

void AccessLock::sync()
{
    m_canEdit->setChecked(!m_readOnly);
    m_askFirst->setChecked(m_readOnly);
    const QString tip = m_readOnly ? uiText("Ask before editing — click to change") : uiText("Can edit — click to change");
    setToolTip(tip);
    setAccessibleName(tip);
    update();
}

void AccessLock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_readOnly ? colors::attention().now() : colors::textFaint().now();
    // A padlock about 10.5 px high, centred: a body and a shackle, opened to the right when
    // editing is allowed.
    const QPointF c = QRectF(rect()).center();
    const QRectF body(c.x() - 4.5, c.y() - 0.5, 9, 6.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(body, 1.5, 1.5);
    QPen pen(color, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    // At 22 px wide the centre is x 11 and the body spans 6.5 to 15.5: closed, the shackle runs
    // from 8.3 to 13.7, centred; open, from 11 to 16.4, past the body's right edge.
    const qreal left = m_readOnly ? body.left() + 1.8 : body.left() + 4.5;
    const qreal width = 5.4;
    shackle.moveTo(left, body.top());
    shackle.lineTo(left, body.top() - 2);
    // The arc's box is centred 2 px above the body, so the arc starts where the line ended and
    // goes over the top to the right.
    shackle.arcTo(QRectF(left, body.top() - 4.7, width, 5.4), 180, -180);
    if (m_readOnly)
        shackle.lineTo(left + width, body.top());
    painter.drawPath(shackle);
}

} // namespace orvane::kit
