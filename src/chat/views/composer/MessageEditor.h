#pragma once

#include "chat/controls/ComposerAutocompleteKey.h"

#include <QPlainTextEdit>

#include <functional>

class QMimeData;

namespace orvane {

// The composer's text field: plain text, one line high at first, growing with its text up to
// a cap and then scrolling. Return sends; Shift+Return and Alt+Return break the line; Return,
// Tab, the arrows and Escape go to the slash-command menu first; a paste is offered to the
// composer first, so pasted files and images become attachments instead of text.
// Main thread only.
class MessageEditor final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MessageEditor(QWidget* parent = nullptr);

    std::function<void()> onSend = [] {};
    std::function<bool(ComposerAutocompleteKey)> onAutocompleteKey = [](ComposerAutocompleteKey) { return false; };
    std::function<bool(const QMimeData&)> onPaste = [](const QMimeData&) { return false; };

    // The composer's text; a different one replaces the field's, caret at its end.
    void setText(const QString& text);
    [[nodiscard]] QString text() const { return toPlainText(); }
    [[nodiscard]] int editorHeight() const { return m_height; }
    // Whether an input method is composing text now.
    [[nodiscard]] bool composing() const { return !m_preedit.isEmpty(); }
    // Takes the focus one event-loop turn later, after the current layout pass.
    void requestFocus();
    // Measures at once (also run after every change of the text).
    void measure();

signals:
    // Every change the user makes (not one made through setText).
    void textEdited(const QString& text);
    void heightChanged(int height);
    void focusChanged(bool focused);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleMeasure();
    void commitComposition();

    int m_height = EditorHeight::kMinimum;
    double m_lastWidth = 0;
    QString m_preedit;
    bool m_settingText = false;
};

} // namespace orvane
