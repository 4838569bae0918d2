#pragma once

#include <QWidget>

#include <functional>

namespace orvane::app {

// One overlay over the whole window (palette, variant gallery, report viewer): it covers
// its host, follows its size, and holds the content its area provides. Escape, and a click
// on the dim backdrop where there is one, call `dismiss`, which clears the model value;
// the layer itself goes when that value is cleared.
class OverlayLayer final : public QWidget {
    Q_OBJECT
public:
    enum class Backdrop { None, Dim };

    OverlayLayer(QWidget* host, Backdrop backdrop, std::function<void()> dismiss);

    void setContent(QWidget* content);
    [[nodiscard]] QWidget* content() const { return m_content; }

    // Black at this opacity behind the palette.
    static constexpr qreal kDimOpacity = 0.28;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Backdrop m_backdrop;
    std::function<void()> m_dismiss;
    QWidget* m_content = nullptr;
};

} // namespace orvane::app
