#include "kit/ThemeInk.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace orvane::kit {

ThemeInk::ThemeInk(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
    setObjectName(QStringLiteral("kit.themeInk"));
    // The theme tells after the new application palette is in force. A widget whose palette
    // has roles of its own hears nothing from the application when none of the rest changed.
    connect(&Theme::shared(), &Theme::schemeChanged, this, &ThemeInk::paint);
}

void ThemeInk::apply(QWidget* widget, std::initializer_list<Role> roles)
{
    if (!widget)
        return;
    auto* ink = widget->findChild<ThemeInk*>(QString(), Qt::FindDirectChildrenOnly);
    if (!ink)
        ink = new ThemeInk(widget);
    for (const Role& role : roles) {
        const auto same = std::find_if(ink->m_roles.begin(), ink->m_roles.end(),
                                       [&](const Role& kept) { return kept.first == role.first; });
        if (same != ink->m_roles.end())
            same->second = role.second;
        else
            ink->m_roles.push_back(role);
    }
    ink->paint();
}

void ThemeInk::applyText(QWidget* widget, const ThemeColor& color)
{
    apply(widget, {{QPalette::WindowText, color}, {QPalette::Text, color}});
}

void ThemeInk::paint()
{
    QPalette palette = m_widget->palette();
    for (const auto& [role, color] : m_roles)
        palette.setColor(role, color.now());
    m_widget->setPalette(palette);
}

} // namespace orvane::kit
