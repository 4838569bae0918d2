#pragma once

#include "kit/Theme.h"

#include <QLabel>

#include <optional>

namespace orvane::kit {

// One line of plain text that gives up its end (Qt::ElideRight), its middle or its start
// (Qt::ElideLeft, for paths) when short of room; Qt::ElideNone lays it out as an ordinary
// label. Only the painting is cut: text() and the accessible name stay the whole text, so
// readers and tests see what the user would read in full. Names from users and agents are
// shown as written, never as markup. Main thread only.
//
// Not final: the window frame's label builds its pixel font and colour on it.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    // Where the whole text shows as a tooltip: always, only while the line is cut (a label
    // that fits leaves the tooltip to the button under it), or never.
    enum class FullTextTip { Always, WhenCut, Never };

    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);
    ElidedLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent = nullptr);

    // Hides QLabel::setText so an `Always` tooltip follows the text.
    void setText(const QString& text);
    void setElideMode(Qt::TextElideMode mode);
    [[nodiscard]] Qt::TextElideMode elideMode() const { return m_mode; }
    void setFullTextTip(FullTextTip tip);
    [[nodiscard]] FullTextTip fullTextTip() const { return m_tip; }

    // The text's colour, kept across light and dark.
    void setColor(ThemeColor color);
    [[nodiscard]] const std::optional<ThemeColor>& color() const { return m_color; }

    // What is painted at the present size and font.
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] bool isCut() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // A tooltip that shows `text` literally, even when it looks like markup.
    [[nodiscard]] static QString plainTip(const QString& text);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QRect textBox() const;
    [[nodiscard]] QString oneLine() const;
    void restyle();
    void syncTip();

    Qt::TextElideMode m_mode;
    FullTextTip m_tip = FullTextTip::WhenCut;
    std::optional<ThemeColor> m_color;
};

} // namespace orvane::kit
