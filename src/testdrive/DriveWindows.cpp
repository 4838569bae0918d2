#include "testdrive/DriveWindows.h"

#include "prose/views/MarkdownProse.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

namespace orvane {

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
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->width() > 400)
            return window;
    }
    return nullptr;
}

QScrollArea* DriveWindows::threadScrollArea()
{
    QWidget* window = mainWindow();
    if (!window)
        return nullptr;
    QScrollArea* best = nullptr;
    int bestHeight = -1;
    for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
        const int height = area->widget() ? area->widget()->height() : 0;
        if (!best || height > bestHeight) {
            best = area;
            bestHeight = height;
        }
    }
    return best;
}

QString DriveWindows::threadSummary()
{
    QScrollArea* area = threadScrollArea();
    if (!area || !area->widget())
        return QStringLiteral("no thread");
    const int content = area->widget()->height();
    const int viewport = area->viewport()->height();
    const int offset = area->verticalScrollBar()->value();
    const int fromEnd = std::max(0, content - (offset + viewport));
    return QStringLiteral("content %1 pt, viewport %2 pt, offset %3, %4 pt from the end")
        .arg(content)
        .arg(viewport)
        .arg(offset)
        .arg(fromEnd);
}

bool DriveWindows::isOnScreen(const QString& text)
{
    QScrollArea* area = threadScrollArea();
    if (!area || !area->widget() || text.isEmpty())
        return false;
    const QRect visible(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
    // Prose is drawn until its text is used: asking for its parts makes the text views looked in.
    // Only prose in view: views made for every row would undo the drawn rows' saving.
    for (MarkdownProse* prose : area->widget()->findChildren<MarkdownProse*>()) {
        if (prose->isVisible() && QRect(prose->mapToGlobal(QPoint(0, 0)), prose->size()).intersects(visible))
            (void)prose->parts();
    }
    for (QTextEdit* view : area->widget()->findChildren<QTextEdit*>()) {
        if (!view->isVisible())
            continue;
        QTextDocument* document = view->document();
        const QTextCursor found = document->find(text, 0, QTextDocument::FindCaseSensitively);
        if (found.isNull())
            continue;
        QTextCursor start(document);
        start.setPosition(found.selectionStart());
        const QRect at = view->cursorRect(start);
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
    return false;
}

QByteArray DriveWindows::png(const QImage& image)
{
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
