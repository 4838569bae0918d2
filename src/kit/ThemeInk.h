#pragma once

#include "kit/Theme.h"

#include <QObject>
#include <QPalette>

#include <initializer_list>
#include <utility>
#include <vector>

class QWidget;

namespace orvane::kit {

// Palette roles of one widget in theme colours, set again each time the theme's scheme
// changes: a widget coloured this way follows a switch of appearance instead of keeping the
// scheme it was made in. Lives as a child of the widget. Main thread only.
class ThemeInk final : public QObject {
    Q_OBJECT
public:
    using Role = std::pair<QPalette::ColorRole, ThemeColor>;

    // Sets the roles on the widget now and after every change of palette; roles of an earlier
    // call stay unless given again.
    static void apply(QWidget* widget, std::initializer_list<Role> roles);
    // The text roles, WindowText and Text.
    static void applyText(QWidget* widget, const ThemeColor& color);

private:
    explicit ThemeInk(QWidget* widget);
    void paint();

    QWidget* m_widget;
    std::vector<Role> m_roles;
};

} // namespace orvane::kit
