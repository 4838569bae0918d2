/*
 * Turns keys, input-method text and pastes into edits of a plain text field, and fits the field's
 * height to its content. A Return is offered to the autocomplete handler first, then ends a
 * composition, breaks the line or sends. An edit reaches the textChanged handler, which reports it
 * through textEdited unless setText() is at work, and then measures. A new width leads to another
 * measurement one event-loop turn later.
 */
#include "chat/views/composer/MessageEditor.h"

#include "kit/Theme.h"
#include "model/common/UiText.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

namespace orvane {

MessageEditor::MessageEditor(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("composer.editor"));
    setAccessibleName(uiText("Message Corvathane…"));
    setFrameShape(QFrame::NoFrame);
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    setTabChangesFocus(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(kit::fonts::themeFont(13.5, QFont::Normal));
    document()->setDocumentMargin(0);
    setViewportMargins(0, EditorHeight::kVerticalInset, 0, EditorHeight::kVerticalInset);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(m_height);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText() emits textChanged before it returns, so the flag keeps text set by the
        // program from coming back as a user's edit. The height is measured in both cases.
        if (!m_settingText)
            emit textEdited(toPlainText());
        measure();
    });
}

void MessageEditor::setText(const QString& text)
{
    // Setting equal text again would move the caret to the end and drop the undo history.
    if (text == toPlainText())
        return;
    m_settingText = true;
    setPlainText(text);
    m_settingText = false;
    QTextCursor end = textCursor();
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    ensureCursorVisible();
    scheduleMeasure();
}

void MessageEditor::requestFocus()
{
    QTimer::singleShot(0, this, [this] {
        if (!hasFocus())
            setFocus(Qt::OtherFocusReason);
    });
}

void MessageEditor::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool lineBreak = event->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::AltModifier);
    const auto menuKey = ComposerKeys::forKey(key,
                                              lineBreak ? ComposerKeys::LineBreakModifier::Held
                                                        : ComposerKeys::LineBreakModifier::Up,
                                              composing() ? ComposerKeys::Composition::Composing
                                                          : ComposerKeys::Composition::None);
    // A true answer means the menu used the key. On false a Return goes on to the code below, and
    // other keys to the base class.
    if (menuKey && onAutocompleteKey(*menuKey)) {
        event->accept();
        return;
    }
    if (ComposerKeys::isReturn(key)) {
        event->accept();
        // While text is being composed, Return accepts that text and does not send; once the
        // composition is over, the next Return can send.
        if (composing()) {
            commitComposition();
        } else if (lineBreak) {
            textCursor().insertBlock();
            ensureCursorVisible();
        } else {
            onSend();
        }
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MessageEditor::commitComposition()
{
    // An event with a commit string and no preedit inserts the composed text and empties
    // m_preedit. The reset then makes the input method drop its own composition, which it could
    // otherwise commit a second time.
    QInputMethodEvent commit;
    commit.setCommitString(m_preedit);
    inputMethodEvent(&commit);
    if (QInputMethod* method = QGuiApplication::inputMethod())
        method->reset();
}

void MessageEditor::inputMethodEvent(QInputMethodEvent* event)
{
    // Stored before the base call, whose text changes may run handlers that ask composing().
    m_preedit = event->preeditString();
    QPlainTextEdit::inputMethodEvent(event);
}

bool MessageEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return source && (source->hasUrls() || source->hasImage() || source->hasFormat(QStringLiteral("image/png")) ||
                      QPlainTextEdit::canInsertFromMimeData(source));
}

void MessageEditor::insertFromMimeData(const QMimeData* source)
{
    if (!source || onPaste(*source))
        return;
    // Styled text comes in as its plain text.
    if (source->hasText())
        textCursor().insertText(source->text());
}

void MessageEditor::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    emit focusChanged(true);
}

void MessageEditor::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    emit focusChanged(false);
}

void MessageEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const double width = viewport()->width();
    // measure() itself changes the height, and that resize must not start another round. A new
    // width matters because it rewraps the lines.
    if (EditorHeight::moved(m_lastWidth, width)) {
        m_lastWidth = width;
        scheduleMeasure();
    }
}

void MessageEditor::scheduleMeasure()
{
    QTimer::singleShot(0, this, [this] { measure(); });
}

void MessageEditor::measure()
{
    // The plain layout counts lines in its document size; the blocks' rectangles are pixels.
    double used = 0;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    // A paragraph wrapped onto three lines is one block three lines tall, so wrapping is counted.
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        used += layout->blockBoundingRect(b).height();
    const EditorHeight::Fit fit = EditorHeight::fit(used);
    setVerticalScrollBarPolicy(fit.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (EditorHeight::moved(m_height, fit.height)) {
        m_height = fit.height;
        setFixedHeight(m_height);
        emit heightChanged(m_height);
    }
}

} // namespace orvane
