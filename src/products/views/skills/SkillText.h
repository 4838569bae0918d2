#pragma once

#include "kit/Theme.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <memory>

class QPainter;

namespace orvane {

// Plain text laid out once per width and drawn from that layout: the skill views measure a
// row several times while the layouts above settle, and shaping the same words again each
// time (and once more to paint them) is what made a long list slow. At most `lines` lines
// (0: as many as it takes), the last one cut with an ellipsis. Never markup.
class SkillText final {
public:
    SkillText(const QString& text, QFont font, int lines);

    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] const QFont& font() const { return m_font; }
    [[nodiscard]] int height(int width) const;
    // The width of the text on one line, uncut.
    [[nodiscard]] int naturalWidth() const;
    // One line's height: what the text takes at its least.
    [[nodiscard]] int lineHeight() const;
    // What shows at `width`, line by line (cut lines with their ellipsis).
    [[nodiscard]] QStringList shownLines(int width) const;
    void draw(QPainter& painter, QPointF topLeft, int width, const QColor& color) const;

private:
    void layOut(int width) const;

    QString m_text;
    QFont m_font;
    int m_lines;
    // Heights asked at other widths: layouts above ask at several, in turn.
    [[nodiscard]] int measure(int width) const;

    mutable int m_width = -1;
    mutable int m_height = 0;
    mutable int m_natural = -1;
    mutable QHash<int, int> m_heights;
    // Shaped once: laid out again at another width, it keeps its glyphs.
    mutable std::unique_ptr<QTextLayout> m_layout;
    // The last line cut, laid out on its own; null when nothing is cut.
    mutable std::unique_ptr<QTextLayout> m_cut;
    mutable int m_kept = 0;
};

// A word-wrapped caption painted from its kept layout; its height follows its width.
class SkillCaption final : public QWidget {
    Q_OBJECT
public:
    SkillCaption(qreal pixels, kit::ThemeColor color, QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] QString text() const { return m_text.text(); }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SkillText m_text;
    kit::ThemeColor m_color;
};

} // namespace orvane
