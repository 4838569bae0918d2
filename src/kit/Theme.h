#pragma once

#include "model/product/SettingsChoices.h"

#include <QColor>
#include <QDBusVariant>
#include <QFont>
#include <QLabel>
#include <QObject>

#include <functional>
#include <memory>

class QApplication;
class QPalette;

namespace orvane::kit {

enum class ColorScheme { Light, Dark };

// A colour with a light and a dark value; which one is drawn follows the scheme in force.
struct ThemeColor {
    QColor light;
    QColor dark;

    [[nodiscard]] QColor resolved(ColorScheme scheme) const { return scheme == ColorScheme::Dark ? dark : light; }
    // In the application's current scheme.
    [[nodiscard]] QColor now() const;

    // Both values from 24-bit sRGB at one opacity.
    [[nodiscard]] static ThemeColor adaptive(quint32 light, quint32 dark, qreal opacity = 1.0);
    // Each value with its own opacity.
    [[nodiscard]] static ThemeColor perAppearance(quint32 light, qreal lightOpacity, quint32 dark, qreal darkOpacity);
    [[nodiscard]] static ThemeColor fixed(quint32 rgb);
    // Shadows: half-strength grey on light, full-strength black on dark.
    [[nodiscard]] static ThemeColor shadowTint(qreal opacity);

    bool operator==(const ThemeColor&) const = default;
};

// The theme's colours, created once.
namespace colors {
const ThemeColor& windowBase();
const ThemeColor& field();
const ThemeColor& sunkenField();
const ThemeColor& plate();
const ThemeColor& panel();
const ThemeColor& neutralWash();
const ThemeColor& control();
const ThemeColor& raisedPanel();
const ThemeColor& floatingPanel();
const ThemeColor& hoverFill();
const ThemeColor& accentSelection();
const ThemeColor& accentLine();
const ThemeColor& textPrimary();
const ThemeColor& textSecondary();
const ThemeColor& textTertiary();
const ThemeColor& textFaint();
const ThemeColor& line();
const ThemeColor& lineStrong();
const ThemeColor& brandLime();
const ThemeColor& brandField();
const ThemeColor& accent();
const ThemeColor& accentStrong();
const ThemeColor& accentWash();
const ThemeColor& onAccent();
const ThemeColor& good();
const ThemeColor& goodWash();
const ThemeColor& attention();
const ThemeColor& attentionWash();
const ThemeColor& problem();
const ThemeColor& problemWash();
const ThemeColor& info();
const ThemeColor& infoWash();
const ThemeColor& track();
const ThemeColor& terminalField();
const ThemeColor& terminalText();
const ThemeColor& terminalDim();
} // namespace colors

// The theme's type scale; sizes are logical pixels.
namespace fonts {
[[nodiscard]] QFont themeFont(qreal pixels, QFont::Weight weight);
const QFont& screenTitle();
const QFont& displayTitle();
const QFont& wordmark();
const QFont& editorTitle();
const QFont& cardTitle();
const QFont& readingText();
const QFont& bodyText();
const QFont& rowTitle();
const QFont& smallText();
const QFont& chipLabel();
const QFont& label();
const QFont& captionText();
const QFont& metaText();
const QFont& badge();
const QFont& eyebrow();
const QFont& microText();
const QFont& tag();
} // namespace fonts

// Where the desktop's light or dark preference comes from; tests hand in their own.
class SystemSchemeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Dark when the desktop prefers dark; light otherwise, also when it cannot be asked.
    [[nodiscard]] virtual ColorScheme scheme() const = 0;
signals:
    void changed();
};

// The freedesktop portal's "color-scheme" over the session bus; light without a portal.
class PortalSchemeSource final : public SystemSchemeSource {
    Q_OBJECT
public:
    explicit PortalSchemeSource(QObject* parent = nullptr);
    [[nodiscard]] ColorScheme scheme() const override { return m_scheme; }

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    ColorScheme m_scheme = ColorScheme::Light;
};

// The application's scheme: the appearance setting, with "system" following the desktop.
// Widgets repaint from the application palette when it changes.
class Theme final : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] static Theme& shared();

    [[nodiscard]] ColorScheme scheme() const { return m_scheme; }
    [[nodiscard]] AppAppearance appearance() const { return m_appearance; }
    void setAppearance(AppAppearance appearance);
    // What the desktop prefers, whatever the setting (its source made on first need).
    [[nodiscard]] ColorScheme systemScheme();
    // Replaces the desktop source (the portal by default, made on first need).
    void setSystemSource(std::unique_ptr<SystemSchemeSource> source);

    // Fusion (its scroll bars painted in bands) with the palette of the scheme, now and on every change.
    void applyTo(QApplication& app);
    [[nodiscard]] static QPalette palette(ColorScheme scheme);

signals:
    void schemeChanged(orvane::kit::ColorScheme scheme);

private:
    Theme() = default;
    void resolve();

    std::unique_ptr<SystemSchemeSource> m_source;
    AppAppearance m_appearance = AppAppearance::System;
    ColorScheme m_scheme = ColorScheme::Light;
    bool m_applied = false;
};

// A section label: upper case, tracked, in the eyebrow font.
class Eyebrow final : public QLabel {
    Q_OBJECT
public:
    Eyebrow(const QString& text, ThemeColor color, QWidget* parent = nullptr);

private:
    void applyColor();
    ThemeColor m_color;
};

} // namespace orvane::kit
