/*
 * Takes the composer card's place when a chat is closed to messages. setClosure() is the single
 * entry: it stores the closure and derives the icon, the text and the button's visibility from it.
 * A click on the button reads the stored closure again and passes its automation to onRunNow,
 * which does nothing until the owner sets it.
 */
#include "chat/views/composer/ClosedComposer.h"

#include "kit/Buttons.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace orvane {

// The check mark of an ended run, or an hourglass while the block passes.
class ClosedComposer::Icon final : public QWidget {
public:
    explicit Icon(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(17, 17);
    }
    bool hourglass = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = kit::colors::textSecondary().now();
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (!hourglass) {
            kit::paintSymbol(p, kit::Symbol::CheckmarkCircleFill, box, ink);
            return;
        }
        // Both sides run in from the corners to a waist 2 pixels wide: in the 15 pixel box the top
        // spans x = 3 to 14 and the waist 7.5 to 9.5.
        QPainterPath glass;
        glass.moveTo(box.left() + 2, box.top());
        glass.lineTo(box.right() - 2, box.top());
        glass.lineTo(box.center().x() + 1, box.center().y());
        glass.lineTo(box.right() - 2, box.bottom());
        glass.lineTo(box.left() + 2, box.bottom());
        glass.lineTo(box.center().x() - 1, box.center().y());
        glass.closeSubpath();
        p.setPen(QPen(ink, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(glass);
    }
};

ClosedComposer::ClosedComposer(QWidget* parent)
    : QFrame(parent)
    , m_icon(new Icon(this))
    , m_message(new QLabel(this))
    , m_runNow(new kit::OrvaneButton(uiText("Run now"), kit::ButtonRole::Primary, this))
{
    setObjectName(QStringLiteral("composer.closed"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    // Markup in a message is shown as typed, not interpreted.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFont(kit::fonts::themeFont(13, QFont::Normal));
    kit::ThemeInk::apply(m_message, {{QPalette::WindowText, kit::colors::textSecondary()}});
    row->addWidget(m_message, 1, Qt::AlignVCenter);
    row->addWidget(m_runNow, 0, Qt::AlignVCenter);
    m_runNow->hide();
    // The closure is read at the click, not captured here, so the button starts the automation of
    // the latest setClosure().
    connect(m_runNow, &QAbstractButton::clicked, this, [this] {
        if (m_closure.startAgain)
            onRunNow(*m_closure.startAgain);
    });
}

void ClosedComposer::setClosure(const ChatClosure& closure)
{
    m_closure = closure;
    m_icon->hourglass = closure.passing;
    m_icon->update();
    m_message->setText(closure.message);
    // Set both ways on each call, since the same widget is reused for closures with and without an
    // automation.
    m_runNow->setVisible(closure.startAgain.has_value());
    setAccessibleName(closure.message);
}

void ClosedComposer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = kit::colors::raisedPanel().now();
    // Multiplied, not replaced, so a theme colour that is already translucent keeps its share.
    fill.setAlphaF(fill.alphaF() * 0.92);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    kit::strokeInside(p, QRectF(rect()), 14, kit::colors::line().now());
}

} // namespace orvane
