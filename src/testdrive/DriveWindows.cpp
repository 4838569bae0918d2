/*
 * Looks up the application's live widgets and reads from them what a user would see. mainWindow
 * picks the window, threadScrollArea finds the chat's scroll area in it, and threadSummary,
 * isOnScreen and answerDrawing all start from that area and report failure when it is null.
 * Nothing is cached here: each call walks the widgets again, so a result holds just for the moment
 * it was taken. Geometry is compared in one shared space per method, global coordinates in
 * isOnScreen and the content widget's own in answerDrawing.
 */
#include "testdrive/DriveWindows.h"

#include "chat/views/entries/BlockViews.h"
#include "chat/views/entries/BubbleText.h"
#include "prose/views/MarkdownProse.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QGraphicsOpacityEffect>
#include <QImageWriter>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

namespace orvane {

// A name match ends the search at once, while the first visible window is only remembered, so it
// is returned after all top-level windows have been tried. Null when none is visible.
QWidget* DriveWindows::mainWindow()
{
    QWidget* firstVisible = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        const QString name = window->objectName();
        if (name == QStringLiteral("main") || name.startsWith(QStringLiteral("main-")))
            return window;
        if (!firstVisible)
            firstVisible = window;
    }
    return firstVisible;
}

QWidget* DriveWindows::shotWindow()
{
    // The main window with its sheets drawn over it, not a sheet alone.
    if (QWidget* main = mainWindow(); main && main->width() > 400)
        return main;
    // Reached when there is no main window or it is at most 400 wide; a window exactly 400 wide
    // does not qualify here either.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->width() > 400)
            return window;
    }
    return nullptr;
}

QWidget* DriveWindows::shownWindow(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && (window->objectName() == name || window->windowTitle() == name))
            return window;
    }
    return nullptr;
}

QScrollArea* DriveWindows::threadScrollArea()
{
    QWidget* window = mainWindow();
    if (!window)
        return nullptr;
    // By name: the tallest scroll area of a short chat is the sidebar or a code block.
    for (QScrollArea* area : window->findChildren<QScrollArea*>(QStringLiteral("thread"))) {
        if (area->isVisible())
            return area;
    }
    return nullptr;
}

QString DriveWindows::threadSummary()
{
    QScrollArea* area = threadScrollArea();
    if (!area || !area->widget())
        return QStringLiteral("no thread");
    const int content = area->widget()->height();
    const int viewport = area->viewport()->height();
    const int offset = area->verticalScrollBar()->value();
    // Content 2000, viewport 600 and offset 1300 leave 100 pt below the view. Content of 300 in
    // the same viewport would give -300, so the value stops at 0.
    const int fromEnd = std::max(0, content - (offset + viewport));
    return QStringLiteral("content %1 pt, viewport %2 pt, offset %3, %4 pt from the end")
        .arg(content)
        .arg(viewport)
        .arg(offset)
        .arg(fromEnd);
}

// Brings the lazily made text views into being first, then searches three kinds of widget: text
// views, labels and steps. The order matters, as the search through QTextEdit children finds just
// the views that exist by then. An empty text is turned away early because every string contains
// it.
bool DriveWindows::isOnScreen(const QString& text)
{
    QScrollArea* area = threadScrollArea();
    if (!area || !area->widget() || text.isEmpty())
        return false;
    const QRect visible(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
    // Prose and bubbles are drawn until their text is used: asking for their views makes the text
    // views looked in. Only those in view: views made for every row would undo the drawn rows' saving.
    for (MarkdownProse* prose : area->widget()->findChildren<MarkdownProse*>()) {
        if (prose->isVisible() && QRect(prose->mapToGlobal(QPoint(0, 0)), prose->size()).intersects(visible))
            (void)prose->parts();
    }
    for (BubbleText* bubble : area->widget()->findChildren<BubbleText*>()) {
        if (bubble->isVisible() && QRect(bubble->mapToGlobal(QPoint(0, 0)), bubble->size()).intersects(visible))
            (void)bubble->view();
    }
    for (QTextEdit* view : area->widget()->findChildren<QTextEdit*>()) {
        if (!view->isVisible())
            continue;
        QTextDocument* document = view->document();
        const QTextCursor found = document->find(text, 0, QTextDocument::FindCaseSensitively);
        if (found.isNull())
            continue;
        // The cursor find returns sits at the end of the match. A second one is set to its start,
        // so a match counts by where it begins, not by the whole view, which may be far taller
        // than the viewport.
        QTextCursor start(document);
        start.setPosition(found.selectionStart());
        const QRect at = view->cursorRect(start);
        // cursorRect answers in the coordinates of the view's viewport, so the mapping goes
        // through that viewport and not the view itself.
        const QRect global(view->viewport()->mapToGlobal(at.topLeft()), at.size());
        if (global.intersects(visible))
            return true;
    }
    for (QLabel* label : area->widget()->findChildren<QLabel*>()) {
        if (!label->isVisible() || !label->text().contains(text))
            continue;
        const QRect global(label->mapToGlobal(QPoint(0, 0)), label->size());
        if (global.intersects(visible))
            return true;
    }
    // A step draws its words itself.
    for (ActivityBlock* step : area->widget()->findChildren<ActivityBlock*>()) {
        QWidget* words = step->wordsView();
        // Phrase and object are separate strings, so they are also tried joined by a space: a text
        // that runs from one into the other is in neither alone.
        if (!words->isVisible()
            || !(step->phraseText().contains(text) || step->objectText().contains(text)
                 || (step->phraseText() + u' ' + step->objectText()).contains(text)))
            continue;
        if (QRect(words->mapToGlobal(QPoint(0, 0)), words->size()).intersects(visible))
            return true;
    }
    return false;
}

// The walk stops before the ancestor, whose own effect and hidden state do not count. Nested
// effects multiply: 0.5 inside 0.08 gives 0.04, which answerDrawing takes as see-through. A
// disabled effect is passed over, since it changes nothing on screen.
double DriveWindows::effectiveOpacity(const QWidget* widget, const QWidget* ancestor)
{
    double opacity = 1;
    for (const QWidget* at = widget; at && at != ancestor; at = at->parentWidget()) {
        if (at->isHidden())
            return 0;
        if (const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(at->graphicsEffect()); effect && effect->isEnabled())
            opacity *= effect->opacity();
    }
    return opacity;
}

DriveWindows::AnswerDrawing DriveWindows::answerDrawing()
{
    AnswerDrawing drawing;
    QScrollArea* area = threadScrollArea();
    QWidget* document = area ? area->widget() : nullptr;
    if (!document) {
        drawing.text = QStringLiteral("no thread");
        return drawing;
    }
    // The scroll area moves its content widget up as it scrolls, so the widget's negated position
    // is the visible part's corner: y of -300 means the view starts at 300.
    const QRect visible(-document->x(), -document->y(), area->viewport()->width(), area->viewport()->height());
    const int height = document->height();
    // The room the area keeps around its viewport (its margins are not public).
    const QRect room = area->contentsRect();
    const QRect port = area->viewport()->geometry();
    const QMargins insets(0, port.top() - room.top(), 0, room.bottom() - port.bottom());
    // Two points of slack are allowed beyond the insets at either end. With content 1000, viewport
    // 600 and a bottom inset of 20, a top of 422 still passes and 423 does not. The lower edge is
    // top plus height because QRect::bottom() is one less.
    drawing.pastTheEnd = visible.top() < -2 - insets.top() || visible.top() + visible.height() > height + insets.bottom() + 2;
    int built = 0, inView = 0, undrawn = 0, seeThrough = 0;
    for (MarkdownProse* prose : document->findChildren<MarkdownProse*>()) {
        if (!prose->isVisible())
            continue;
        ++built;
        const QRect bounds(prose->mapTo(document, QPoint(0, 0)), prose->size());
        if (!bounds.intersects(visible))
            continue;
        ++inView;
        // An answer without text has nothing to paint and is not held against the drawing.
        if (prose->hasText() && prose->paintsSinceShown() == 0)
            ++undrawn;
        if (effectiveOpacity(prose, document) < 0.05)
            ++seeThrough;
    }
    // Content that fits in the viewport may hold no answer at all, so an empty view counts only
    // when there is more to scroll to. One undrawn answer is enough to set its flag, but
    // see-through needs every answer in view, and at least one, or 0 == 0 would set it.
    drawing.noAnswerInView = inView == 0 && height > visible.height();
    drawing.answerNotDrawn = undrawn > 0;
    drawing.allSeeThrough = inView > 0 && seeThrough == inView;
    drawing.text = QStringLiteral("content %1 pt, visible %2…%3 (insets %4/%5), %6 answer view(s) built, %7 in view, "
                                  "%8 of them undrawn, %9 see-through")
                       .arg(height)
                       .arg(visible.top())
                       .arg(visible.top() + visible.height())
                       .arg(insets.top())
                       .arg(insets.bottom())
                       .arg(built)
                       .arg(inView)
                       .arg(undrawn)
                       .arg(seeThrough);
    return drawing;
}

QByteArray DriveWindows::png(const QImage& image)
{
    // Empty bytes stand for both a null image and a failed write, so a caller has one case to
    // test.
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return {};
    return bytes;
}

} // namespace orvane
