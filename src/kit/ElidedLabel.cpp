#include "kit/ElidedLabel.h"

#include "kit/ThemeInk.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

#include <cmath>

namespace orvane::kit {

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent)
    : ElidedLabel(QString(), mode, parent)
{
}

ElidedLabel::ElidedLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent)
    : QLabel(parent)
    , m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}

void ElidedLabel::setText(const QString& text)
{
    QLabel::setText(text);
    syncTip();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    updateGeometry();
    update();
}

void ElidedLabel::setFullTextTip(FullTextTip tip)
{
    if (tip == m_tip)
        return;
    const bool wasAlways = m_tip == FullTextTip::Always;
    m_tip = tip;
    if (wasAlways)
        setToolTip(QString());
    syncTip();
}

void ElidedLabel::setColor(ThemeColor color)
{
    if (m_color == color)
        return;
    m_color = std::move(color);
    restyle();
}

QString ElidedLabel::plainTip(const QString& text)
{
    // Tooltips guess at markup; a text that looks like it is escaped and marked as rich.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

QRect ElidedLabel::textBox() const
{
    const int m = margin();
    return contentsRect().adjusted(m, m, -m, -m);
}

QString ElidedLabel::oneLine() const
{
    // A title with a line break still sits on one line.
    QString line = text();
    for (QChar& c : line) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return line;
}

QString ElidedLabel::shownText() const
{
    if (m_mode == Qt::ElideNone)
        return text();
    return fontMetrics().elidedText(oneLine(), m_mode, std::max(0, textBox().width()));
}

bool ElidedLabel::isCut() const
{
    return m_mode != Qt::ElideNone && shownText() != oneLine();
}

QSize ElidedLabel::sizeHint() const
{
    if (m_mode == Qt::ElideNone)
        return QLabel::sizeHint();
    const QMargins around = contentsMargins();
    const int extra = 2 * margin();
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(oneLine()))) + 1 + extra + around.left() + around.right(),
            fontMetrics().height() + extra + around.top() + around.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    if (m_mode == Qt::ElideNone)
        return QLabel::minimumSizeHint();
    // Room for the ellipsis alone: the layout may take the rest.
    const QMargins around = contentsMargins();
    const int extra = 2 * margin();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + extra + around.left() + around.right(),
            fontMetrics().height() + extra + around.top() + around.bottom()};
}

bool ElidedLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_tip == FullTextTip::WhenCut && toolTip().isEmpty() && isCut()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), plainTip(text()), this);
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        update();
    }
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    // A text that fits is the label's own to draw, with its selection and its lines.
    if (m_mode == Qt::ElideNone || shownText() == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    style()->drawItemText(&p, textBox(), int(align) | Qt::TextSingleLine, palette(), isEnabled(), shownText(),
                          foregroundRole());
}

void ElidedLabel::restyle()
{
    if (!m_color)
        return;
    ThemeInk::applyText(this, *m_color);
}

void ElidedLabel::syncTip()
{
    if (m_tip == FullTextTip::Always)
        setToolTip(plainTip(text()));
}

} // namespace orvane::kit
