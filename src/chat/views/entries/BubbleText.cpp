#include "chat/views/entries/BubbleText.h"

#include "kit/MouseForward.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextCursor>

#include <cmath>
#include <memory>

namespace orvane {

BubbleText::BubbleText(const QFont& font, int width, QWidget* parent)
    : QWidget(parent)
    , m_font(font)
    , m_width(width)
{
    m_document.setUndoRedoEnabled(false);
    m_document.setDocumentMargin(0);
    setFont(font);
    m_document.setDefaultFont(this->font());
    // The pointer moving over the text makes the view; the mere entering does not, since Qt
    // also tells it when rows move under a pointer at rest.
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    // Tabbing reaches the text as it reaches the view, which then takes the focus.
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The look's colour is written into the text: a new scheme writes it again.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, [this] {
        if (!m_view)
            fill();
    });
}

void BubbleText::setMarkedText(const QString& text, const QList<QTextLayout::FormatRange>& marks, const TextLook& look)
{
    const bool changed = text != m_text || look != m_look || m_document.isEmpty();
    m_text = text;
    m_marks = marks;
    m_look = look;
    if (m_view || QAccessible::isActive()) {
        // A screen reader reads the view's text.
        view()->setMarkedText(m_text, m_marks, m_look);
        return;
    }
    if (changed) {
        fill();
        updateGeometry();
    }
    update();
}

void BubbleText::fill()
{
    // Afresh each time: the view made later from the same text starts afresh too.
    m_document.clear();
    m_document.setPlainText(m_text);
    applyTextLook(m_document, m_look);
    m_probe.reset();
    m_heights.clear();
    m_idealWidth.reset();
    update();
}

MarkedText* BubbleText::view()
{
    if (m_view)
        return m_view;
    m_view = new MarkedText(m_font, m_width, MarkedText::Fill::Text, parentWidget());
    m_view->setMarkedText(m_text, m_marks, m_look);
    if (QLayout* layout = parentWidget() ? parentWidget()->layout() : nullptr)
        delete layout->replaceWidget(this, m_view);
    m_view->setGeometry(geometry());
    // In this widget's place among its siblings: under what lies over the text.
    m_view->stackUnder(this);
    QWidget::setTabOrder(this, m_view);
    const bool focused = hasFocus();
    if (isVisibleTo(parentWidget()))
        m_view->show();
    hide();
    if (focused)
        m_view->setFocus(Qt::OtherFocusReason);
    m_document.clear();
    m_probe.reset();
    return m_view;
}

QTextDocument& BubbleText::probe() const
{
    // Measured on a copy, as the view measures, so both ask for the same size.
    if (!m_probe)
        m_probe.reset(m_document.clone());
    return *m_probe;
}

int BubbleText::heightForWidth(int width) const
{
    if (m_view)
        return m_view->heightForWidth(width);
    return keptTextHeight(m_heights, width, [this]() -> QTextDocument& { return probe(); });
}

QSize BubbleText::sizeHint() const
{
    if (m_view)
        return m_view->sizeHint();
    if (!m_idealWidth) {
        QTextDocument& measured = probe();
        measured.setTextWidth(m_width);
        m_idealWidth = int(std::ceil(measured.idealWidth()));
    }
    const int w = std::min(m_width, *m_idealWidth + 1);
    return {w, heightForWidth(w)};
}

void BubbleText::paintEvent(QPaintEvent* event)
{
    if (m_view)
        return;
    // As the text edit draws its document: laid out at the widget's width, the widget's
    // palette with no base, find's marks as its extra selections.
    if (m_document.textWidth() != width())
        m_document.setTextWidth(width());
    QPainter painter(this);
    const QRect clip = event->rect();
    painter.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Base, Qt::transparent);
    context.clip = clip;
    for (const QTextLayout::FormatRange& mark : std::as_const(m_marks)) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = QTextCursor(&m_document);
        selection.cursor.setPosition(mark.start);
        selection.cursor.setPosition(mark.start + mark.length, QTextCursor::KeepAnchor);
        selection.format = mark.format;
        context.selections.append(selection);
    }
    m_document.documentLayout()->draw(&painter, context);
}

void BubbleText::forwardMouse(QMouseEvent* event)
{
    QWidget* target = view()->viewport();
    // The view is a sibling, not a child: through the window both are in.
    kit::forwardMouse(event, target, target->mapFrom(window(), mapTo(window(), event->position())));
}

// A press can come before the view was made (the pointer never moved over the text): the
// press and what follows it until release go on to the view.
void BubbleText::mousePressEvent(QMouseEvent* event)
{
    forwardMouse(event);
}

void BubbleText::mouseMoveEvent(QMouseEvent* event)
{
    forwardMouse(event);
}

void BubbleText::mouseReleaseEvent(QMouseEvent* event)
{
    forwardMouse(event);
}

void BubbleText::mouseDoubleClickEvent(QMouseEvent* event)
{
    forwardMouse(event);
}

void BubbleText::contextMenuEvent(QContextMenuEvent* event)
{
    QWidget* target = view()->viewport();
    const QPoint local = target->mapFrom(window(), mapTo(window(), event->pos()));
    QContextMenuEvent forwarded(event->reason(), local, event->globalPos(), event->modifiers());
    QApplication::sendEvent(target, &forwarded);
}

void BubbleText::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    view()->setFocus(event->reason());
}

void BubbleText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (m_view)
        return;
    switch (event->type()) {
    case QEvent::FontChange:
        m_document.setDefaultFont(font());
        fill();
        updateGeometry();
        break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        m_probe.reset();
        m_heights.clear();
        m_idealWidth.reset();
        updateGeometry();
        break;
    default:
        break;
    }
}

} // namespace orvane
