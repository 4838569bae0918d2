#pragma once

#include "chat/views/entries/MarkedText.h"

#include <QPointer>
#include <QTextDocument>
#include <QWidget>

#include <memory>
#include <optional>

namespace orvane {

// The user's text in its bubble, drawn by this widget from a document of its own until it is
// used: the pointer moving over it, a press, the focus, an accessibility client or a caller
// asking for `view()`. A `MarkedText` then takes its place in the bubble's layout, drawn the
// same, and the press or focus goes on to it. A text edit costs far more to make than its
// text costs to draw, and a long conversation builds rows that are never touched.
class BubbleText final : public QWidget {
    Q_OBJECT
    // Its text, as the text edit it stands for tells it.
    Q_PROPERTY(QString plainText READ text)
public:
    // The width and font the view is made with; it asks for its text's own width up to `width`.
    BubbleText(const QFont& font, int width, QWidget* parent);
    void setMarkedText(const QString& text, const QList<QTextLayout::FormatRange>& marks, const TextLook& look);
    // The text edit in this widget's place, made now if it was not.
    MarkedText* view();
    [[nodiscard]] bool hasView() const { return m_view != nullptr; }
    [[nodiscard]] const QString& text() const { return m_text; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fill();
    void forwardMouse(QMouseEvent* event);
    // The copy of the document that measures are laid out in, made on the first measure.
    QTextDocument& probe() const;

    QFont m_font;
    int m_width;
    QString m_text;
    QList<QTextLayout::FormatRange> m_marks;
    TextLook m_look;
    QTextDocument m_document;
    mutable std::unique_ptr<QTextDocument> m_probe;
    mutable QHash<int, int> m_heights;
    mutable std::optional<int> m_idealWidth;
    QPointer<MarkedText> m_view;
};

} // namespace orvane
