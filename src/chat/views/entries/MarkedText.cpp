#include "chat/views/entries/MarkedText.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>
#include <memory>

namespace orvane {

MarkedText::MarkedText(const QFont& font, int width, Fill fill, QWidget* parent)
    : QTextEdit(parent)
    , m_width(width)
    , m_fill(fill)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    document()->setDocumentMargin(0);
    setFont(font);
    // The look's colour is written into the text: a new scheme writes it again.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, &MarkedText::applyLook);
    QSizePolicy policy(fill == Fill::Width ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Text and formats; a font or palette comes through changeEvent.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { forgetMeasures(); });
}

void MarkedText::setMarkedText(const QString& text, const QList<QTextLayout::FormatRange>& marks, const TextLook& look)
{
    if (text != m_text || look != m_look || document()->isEmpty()) {
        m_text = text;
        m_look = look;
        setPlainText(text);
        applyLook();
        updateGeometry();
    }
    QList<QTextEdit::ExtraSelection> selections;
    for (const QTextLayout::FormatRange& mark : marks) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(mark.start);
        selection.cursor.setPosition(mark.start + mark.length, QTextCursor::KeepAnchor);
        selection.format = mark.format;
        selections.append(selection);
    }
    setExtraSelections(selections);
}

QTextDocument& MarkedText::probe() const
{
    if (!m_probe) {
        m_probe.reset(document()->clone());
        ++m_layoutCopies;
    }
    return *m_probe;
}

void MarkedText::forgetMeasures() const
{
    m_probe.reset();
    m_heights.clear();
    m_idealWidth.reset();
}

void applyTextLook(QTextDocument& document, const TextLook& look)
{
    // Each part of a look is set, struck or not: new text takes on the formats the old text
    // ended in.
    if (look == TextLook{})
        return;
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setLineHeight(look.lineGap, QTextBlockFormat::LineDistanceHeight);
    all.mergeBlockFormat(block);
    QTextCharFormat chars;
    if (look.color)
        chars.setForeground(look.color->now());
    chars.setFontStrikeOut(look.strike == TextLook::Strike::Yes);
    all.mergeCharFormat(chars);
}

void MarkedText::applyLook()
{
    applyTextLook(*document(), m_look);
}

int keptTextHeight(QHash<int, int>& heights, int width, const std::function<QTextDocument&()>& probe)
{
    if (const auto found = heights.constFind(width); found != heights.cend())
        return *found;
    QTextDocument& measured = probe();
    measured.setTextWidth(width);
    const int height = int(std::ceil(measured.documentLayout()->documentSize().height()));
    heights.insert(width, height);
    return height;
}

int MarkedText::heightForWidth(int width) const
{
    return keptTextHeight(m_heights, width, [this]() -> QTextDocument& { return probe(); });
}

QSize MarkedText::sizeHint() const
{
    int w = m_width;
    if (m_fill == Fill::Text) {
        if (!m_idealWidth) {
            QTextDocument& measured = probe();
            measured.setTextWidth(m_width);
            m_idealWidth = int(std::ceil(measured.idealWidth()));
        }
        w = std::min(m_width, *m_idealWidth + 1);
    }
    return {w, heightForWidth(w)};
}

void MarkedText::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    if (height() != heightForWidth(width()))
        updateGeometry();
}

void MarkedText::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        forgetMeasures();
        updateGeometry();
        break;
    default:
        break;
    }
}

} // namespace orvane
