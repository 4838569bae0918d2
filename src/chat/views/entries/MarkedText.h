#pragma once

#include "kit/Theme.h"

#include <QHash>
#include <QTextEdit>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

// What a `MarkedText` lays over its whole text beyond its font; nothing by default.
struct TextLook {
    enum class Strike { No, Yes };
    // Pixels added between lines.
    qreal lineGap = 0;
    std::optional<kit::ThemeColor> color{};
    Strike strike = Strike::No;

    bool operator==(const TextLook&) const = default;
};

// The look laid over the whole of a document's text; nothing for the empty look.
void applyTextLook(QTextDocument& document, const TextLook& look);
// The height of a text laid out at `width` in the copy `probe` gives, kept by width in `heights`:
// the copy is asked for only when the width is new.
int keptTextHeight(QHash<int, int>& heights, int width, const std::function<QTextDocument&()>& probe);

// Selectable plain text with find's marks laid over it as formats; as tall as its text at the
// width it is given. Text that comes from outside is never read as markup.
class MarkedText final : public QTextEdit {
    Q_OBJECT
public:
    // The width it asks for: all of `width`, or its text's own width up to `width`.
    enum class Fill { Width, Text };
    MarkedText(const QFont& font, int width, Fill fill, QWidget* parent = nullptr);
    void setMarkedText(const QString& text, const QList<QTextLayout::FormatRange>& marks, const TextLook& look = {});
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    // How many times the text was copied to be laid out at a width of its own; once per
    // change of the text, font or palette, however often it is measured.
    [[nodiscard]] int layoutCopies() const { return m_layoutCopies; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The copy of the document that measures are laid out in, made on the first measure.
    QTextDocument& probe() const;
    void forgetMeasures() const;
    void applyLook();

    int m_width;
    Fill m_fill;
    QString m_text;
    TextLook m_look;
    mutable std::unique_ptr<QTextDocument> m_probe;
    mutable QHash<int, int> m_heights;
    mutable std::optional<int> m_idealWidth;
    mutable int m_layoutCopies = 0;
};

} // namespace orvane
