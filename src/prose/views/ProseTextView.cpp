/*
 * Shows one text segment in a text browser and keeps three things in step with it: the document
 * copy, the highlights and the anchor widgets. `setSegment` resets all three, `setMatches` then
 * draws the hits and measures their vertical offsets, and the offsets go out in a queued signal
 * once the anchors are moved. A resize measures again, since new line breaks move the hits. Sizes
 * come from the segment's own measurements, not from the document in the view.
 */
#include "prose/views/ProseTextView.h"

#include "prose/ProseTextSink.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include <cmath>

namespace orvane {

ProseTextView::ProseTextView(QWidget* parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("conversation.prose"));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    // Read-only text shows no caret; keyboard selection still works.
    setCursorWidth(0);
    // Without this the browser would follow a click itself and replace the shown document;
    // `anchorClicked` is still emitted, and the handler below passes the URL on.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    setMaximumWidth(kMaxWidth);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.isValid() && !url.isEmpty() && m_onLink)
            m_onLink(url);
    });
}

ProseTextView::~ProseTextView()
{
    // The document belongs to this view; detach it before the base class looks at it.
    setDocument(nullptr);
}

void ProseTextView::setSegment(std::shared_ptr<const ProseTextSegment> segment, ProseAppearance appearance)
{
    // The segment is compared by pointer, so a new segment with equal text still replaces the
    // document and drops the marks.
    if (segment == m_segment && appearance == m_appearance)
        return;
    m_segment = std::move(segment);
    m_appearance = appearance;
    m_marked.clear();
    m_reported.clear();
    std::unique_ptr<QTextDocument> next = m_segment ? m_segment->cloneDocument() : std::make_unique<QTextDocument>();
    // The new document goes in before `m_document` is reassigned, because that assignment deletes
    // the old one, which the editor would otherwise still point at.
    setDocument(next.get());
    m_document = std::move(next);
    setExtraSelections({});
    QTextCursor start(document());
    setTextCursor(start);
    placeAnchors();
    updateGeometry();
}

void ProseTextView::setMatches(const QList<ProseMatch>& matches)
{
    // `setSegment` empties `m_marked`, so after a new segment the same hits must be sent again,
    // and they are then not taken for a repeat.
    if (matches == m_marked)
        return;
    m_marked = matches;
    applyMarks();
    reportAnchors();
}

void ProseTextView::setAnchorPrefix(const std::optional<QString>& anchorID)
{
    if (anchorID == m_anchorPrefix)
        return;
    m_anchorPrefix = anchorID;
    placeAnchors();
    reportAnchors();
}

bool ProseTextView::wantsAnchors() const
{
    return m_anchorPrefix.has_value() && !m_marked.isEmpty();
}

void ProseTextView::applyMarks()
{
    // Highlights are extra selections: the shown document, and so copying, stays untouched.
    QList<QTextEdit::ExtraSelection> selections;
    const qsizetype length = m_segment ? m_segment->text().size() : 0;
    for (const ProseMatch& match : std::as_const(m_marked)) {
        // Hits that do not fit the text are skipped whole: with 10 units of text, start 8 and
        // length 5 would end at 13.
        if (match.start < 0 || match.length < 0 || match.start + match.length > length)
            continue;
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(int(match.start));
        selection.cursor.setPosition(int(match.start + match.length), QTextCursor::KeepAnchor);
        if (match.isActive) {
            selection.format.setBackground(ProseInk::link(m_appearance));
            selection.format.setForeground(ProseInk::matchText(m_appearance));
        } else {
            selection.format.setBackground(ProseInk::matchFill(m_appearance));
        }
        selections.append(selection);
    }
    setExtraSelections(selections);
    placeAnchors();
}

void ProseTextView::reportAnchors()
{
    if (!wantsAnchors() || width() <= 0 || !m_segment)
        return;
    QMap<int, int> offsets;
    const qsizetype length = m_segment->text().size();
    for (const ProseMatch& match : std::as_const(m_marked)) {
        QTextCursor cursor(document());
        // Unlike the drawing, measuring clamps a start that is out of range, so a hit past the end
        // gets the offset of the text's end.
        cursor.setPosition(int(std::clamp<qsizetype>(match.start, 0, length)));
        const QRect rect = cursorRect(cursor);
        // `cursorRect` is relative to the viewport; adding the scroll value gives a document
        // offset, so a top of -20 at scroll 50 becomes 30.
        const int offset = int(std::floor(qreal(rect.top() + verticalScrollBar()->value())));
        offsets.insert(match.occurrence, std::max(0, offset));
    }
    if (offsets == m_reported)
        return;
    // Stored before the queued call runs, so a second measurement in the same turn is compared
    // with these values. The queued call is dropped if the view is destroyed first.
    m_reported = offsets;
    // After the layout pass that measured them, as the conversation scrolls on its own turn.
    QMetaObject::invokeMethod(
        this,
        [this, offsets] {
            placeAnchors();
            emit anchorsReported(offsets);
        },
        Qt::QueuedConnection);
}

// Keeps one widget for each mark and reuses those already there, changing only names and
// positions. A hit not measured yet sits at the top until `reportAnchors` has its offset.
void ProseTextView::placeAnchors()
{
    const qsizetype wanted = wantsAnchors() ? m_marked.size() : 0;
    while (m_anchors.size() > wanted)
        delete m_anchors.takeLast();
    while (m_anchors.size() < wanted) {
        auto* anchor = new QWidget(this);
        anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
        anchor->setAttribute(Qt::WA_NoSystemBackground);
        anchor->setFocusPolicy(Qt::NoFocus);
        anchor->setAccessibleName(QString());
        anchor->resize(1, 1);
        anchor->show();
        m_anchors.append(anchor);
    }
    for (qsizetype i = 0; i < wanted; ++i) {
        const ProseMatch& match = m_marked.at(i);
        m_anchors[i]->setObjectName(ProseMatches::anchorName(*m_anchorPrefix, match.occurrence));
        m_anchors[i]->move(0, m_reported.value(match.occurrence, 0));
    }
}

QSize ProseTextView::measuredSize(std::optional<int> proposedWidth) const
{
    return measuredSize(m_segment.get(), proposedWidth);
}

QSize ProseTextView::measuredSize(const ProseTextSegment* segment, std::optional<int> proposedWidth)
{
    if (proposedWidth) {
        const int w = std::clamp(*proposedWidth, 0, kMaxWidth);
        if (!segment)
            return {w, 0};
        // A proposal of 40 returns width 40 with the height measured at 60; one of 900 becomes 680
        // for both.
        return {w, int(std::ceil(segment->height(std::max(w, kMinMeasureWidth))))};
    }
    if (!segment)
        return {kMaxWidth, 0};
    const int h = int(std::ceil(segment->height(kMaxWidth)));
    // Rounded up, as a width even slightly below the ideal one could wrap a line that `h` did not
    // count.
    const int used = std::min(kMaxWidth, int(std::ceil(segment->idealWidth(kMaxWidth))));
    return {used, h};
}

int ProseTextView::heightForWidth(int width) const
{
    return measuredSize(width).height();
}

QSize ProseTextView::sizeHint() const
{
    return measuredSize(std::nullopt);
}

QSize ProseTextView::minimumSizeHint() const
{
    return {0, 0};
}

QMimeData* ProseTextView::createMimeDataFromSelection() const
{
    // The base class's data fills its plain text lazily from the document, so its flavours
    // are copied into data of our own and only the plain text is written from the markers.
    std::unique_ptr<QMimeData> base(QTextBrowser::createMimeDataFromSelection());
    const QTextCursor cursor = textCursor();
    // Ownership passes to the caller on each return. Without a selection, or with no copy text for
    // it, the base data goes out unchanged.
    if (!m_segment || !cursor.hasSelection())
        return base.release();
    const QString text = m_segment->copyText(cursor.selectionStart(), cursor.selectionEnd());
    if (text.isEmpty())
        return base.release();
    auto* data = new QMimeData;
    if (base) {
        for (const QString& format : base->formats()) {
            if (format.startsWith(u"text/plain"))
                continue;
            QByteArray bytes = base->data(format);
            // The breaks put into long words are for layout only; rich text leaves them out too.
            if (m_segment->holdsBreaks() && format == u"text/html")
                bytes = QString::fromUtf8(bytes).remove(QChar(ProseTextSink::kBreak)).toUtf8();
            data->setData(format, bytes);
        }
    }
    data->setText(text);
    return data;
}

void ProseTextView::focusOutEvent(QFocusEvent* event)
{
    QTextBrowser::focusOutEvent(event);
    // The context menu takes the focus too, and its "Copy" needs the selection.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        cursor.setPosition(cursor.selectionStart());
        setTextCursor(cursor);
    }
}

void ProseTextView::resizeEvent(QResizeEvent* event)
{
    // The base class lays the text out at the new width first, so the offsets are measured on the
    // new lines.
    QTextBrowser::resizeEvent(event);
    reportAnchors();
}

void ProseTextView::paintEvent(QPaintEvent* event)
{
    {
        // Code fills, quote bars and rules lie below the text.
        QPainter painter(viewport());
        painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        ProseInk::paintDecorations(painter, *document(), m_appearance);
    }
    // The painter above has to be gone by now: the base class opens its own on the viewport, and
    // only one may be active on it at a time.
    QTextBrowser::paintEvent(event);
}

QVariant ProseTextView::loadResource(int, const QUrl&)
{
    // Pictures come with the document; nothing is ever read from a path a text names.
    return {};
}

} // namespace orvane
