#include "app/root/ShellLabel.h"

namespace orvane::app {

ShellLabel::ShellLabel(qreal pixels, QFont::Weight weight, kit::ThemeColor color, QWidget* parent)
    : QLabel(parent)
    , m_color(std::move(color))
{
    setTextFormat(Qt::PlainText);
    setFont(kit::fonts::themeFont(pixels, weight));
    restyle();
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, &ShellLabel::restyle);
}

void ShellLabel::setColor(kit::ThemeColor color)
{
    if (color == m_color)
        return;
    m_color = std::move(color);
    restyle();
}

void ShellLabel::restyle()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_color.now());
    setPalette(p);
}

} // namespace orvane::app
