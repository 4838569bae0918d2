/*
 * Turns pairs of light and dark values into the colours, fonts and application palette the widgets
 * draw with. The scheme in force comes from the appearance setting or, under "system", from a
 * desktop source that reads the portal once and then listens for its signal. A change in either
 * ends in Theme::resolve(), which stores the scheme, sets the palette once applyTo() has run, and
 * then emits schemeChanged so that ThemeInk can recolour widgets with roles of their own. Colours
 * and fonts are built on first use and kept, so the fonts need a QApplication before they are
 * first asked for.
 */
#include "kit/Theme.h"
#include "kit/IndicatorStyle.h"
#include "kit/PaintBands.h"
#include "kit/ThemeInk.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QEvent>
#include <QPalette>
#include <QStyleFactory>

namespace orvane::kit {

namespace {

// Takes the bytes as red, green, blue from the top: 0x4B7510 gives 75, 117, 16. Bits above the low
// 24 are masked off, so alpha comes from the opacity alone.
QColor themeRgb(quint32 rgb, qreal opacity)
{
    QColor c = QColor::fromRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
    c.setAlphaF(float(opacity));
    return c;
}

constexpr quint32 kBlack = 0x000000;
constexpr quint32 kWhite = 0xFFFFFF;

} // namespace

QColor ThemeColor::now() const
{
    // Picked at the moment of the call. The QColor returned does not follow a later switch, so
    // whoever keeps one has to ask again on schemeChanged, as ThemeInk does.
    return resolved(Theme::shared().scheme());
}

ThemeColor ThemeColor::adaptive(quint32 light, quint32 dark, qreal opacity)
{
    return {themeRgb(light, opacity), themeRgb(dark, opacity)};
}

ThemeColor ThemeColor::perAppearance(quint32 light, qreal lightOpacity, quint32 dark, qreal darkOpacity)
{
    return {themeRgb(light, lightOpacity), themeRgb(dark, darkOpacity)};
}

ThemeColor ThemeColor::fixed(quint32 rgb)
{
    return {themeRgb(rgb, 1.0), themeRgb(rgb, 1.0)};
}

ThemeColor ThemeColor::shadowTint(qreal opacity)
{
    // With opacity 0.3 the light scheme gets the grey at 0.15 and the dark scheme gets black at
    // 0.3.
    return perAppearance(0x2B2B2E, opacity / 2, kBlack, opacity);
}

namespace colors {

// Each accessor builds its pair on the first call and hands out the same object from then on, so
// the reference stays valid while the program runs. The pair holds both schemes, so a switch needs
// no rebuild.
#define ORVANE_THEME_COLOR(name, ...)                                                                        \
    const ThemeColor& name()                                                                                 \
    {                                                                                                        \
        static const ThemeColor c = __VA_ARGS__;                                                             \
        return c;                                                                                            \
    }

// The light value comes first, the dark one second. Entries with opacities below 1 blend with
// whatever lies beneath: hoverFill darkens a light surface with 4.5% black and lightens a dark one
// with 5.5% white. An entry added here also needs its declaration in the header.
ORVANE_THEME_COLOR(windowBase, ThemeColor::adaptive(0xE7E7E8, 0x171718))
ORVANE_THEME_COLOR(field, ThemeColor::adaptive(0xF6F6F7, 0x19191A))
ORVANE_THEME_COLOR(sunkenField, ThemeColor::adaptive(0xE6E6E8, 0x272729))
ORVANE_THEME_COLOR(plate, ThemeColor::adaptive(0xDDDDE0, 0x2D2D2F))
ORVANE_THEME_COLOR(panel, ThemeColor::adaptive(0xFFFFFF, 0x242426))
ORVANE_THEME_COLOR(neutralWash, ThemeColor::adaptive(0xEFEFF1, 0x2B2B2E))
ORVANE_THEME_COLOR(control, ThemeColor::adaptive(0xE6E6E8, 0x323235))
ORVANE_THEME_COLOR(raisedPanel, ThemeColor::adaptive(0xFFFFFF, 0x29292C))
ORVANE_THEME_COLOR(floatingPanel, ThemeColor::adaptive(0xFFFFFF, 0x2E2E31))
ORVANE_THEME_COLOR(hoverFill, ThemeColor::perAppearance(kBlack, 0.045, kWhite, 0.055))
ORVANE_THEME_COLOR(accentSelection, ThemeColor::perAppearance(0x4B7510, 0.13, 0xC7F183, 0.15))
ORVANE_THEME_COLOR(accentLine, ThemeColor::perAppearance(0x3C5F0D, 0.24, 0xC7F183, 0.32))
ORVANE_THEME_COLOR(textPrimary, ThemeColor::adaptive(0x202023, 0xF2F2F3))
ORVANE_THEME_COLOR(textSecondary, ThemeColor::adaptive(0x626268, 0xB5B5BB))
ORVANE_THEME_COLOR(textTertiary, ThemeColor::adaptive(0x64646B, 0x92929A))
ORVANE_THEME_COLOR(textFaint, ThemeColor::adaptive(0x7C7C84, 0x7C7C83))
ORVANE_THEME_COLOR(line, ThemeColor::perAppearance(kBlack, 0.075, kWhite, 0.075))
ORVANE_THEME_COLOR(lineStrong, ThemeColor::perAppearance(kBlack, 0.14, kWhite, 0.13))
ORVANE_THEME_COLOR(brandLime, ThemeColor::fixed(0xC7F183))
ORVANE_THEME_COLOR(brandField, ThemeColor::fixed(0x16291C))
ORVANE_THEME_COLOR(accent, ThemeColor::adaptive(0x4B7510, 0xB4E76D))
ORVANE_THEME_COLOR(accentStrong, ThemeColor::adaptive(0x3C5F0D, 0xC7F183))
ORVANE_THEME_COLOR(accentWash, ThemeColor::perAppearance(0x4B7510, 0.10, 0xC7F183, 0.13))
ORVANE_THEME_COLOR(onAccent, ThemeColor::adaptive(0xFFFFFF, 0x16291C))
ORVANE_THEME_COLOR(good, ThemeColor::adaptive(0x1F6B41, 0x69C58C))
ORVANE_THEME_COLOR(goodWash, ThemeColor::perAppearance(0x1F6B41, 0.09, 0x69C58C, 0.12))
ORVANE_THEME_COLOR(attention, ThemeColor::adaptive(0x8A4E12, 0xE8A45D))
ORVANE_THEME_COLOR(attentionWash, ThemeColor::perAppearance(0x8A4E12, 0.09, 0xE8A45D, 0.13))
ORVANE_THEME_COLOR(problem, ThemeColor::adaptive(0xA83B36, 0xEF7770))
ORVANE_THEME_COLOR(problemWash, ThemeColor::perAppearance(0xA83B36, 0.09, 0xEF7770, 0.12))
ORVANE_THEME_COLOR(info, ThemeColor::adaptive(0x3475BB, 0x70A9F4))
ORVANE_THEME_COLOR(infoWash, ThemeColor::perAppearance(0x3475BB, 0.09, 0x70A9F4, 0.12))
ORVANE_THEME_COLOR(track, ThemeColor::perAppearance(kBlack, 0.07, kWhite, 0.07))
ORVANE_THEME_COLOR(terminalField, ThemeColor::adaptive(0x1A1A1C, 0x111112))
ORVANE_THEME_COLOR(terminalText, ThemeColor::fixed(0xD5D5DA))
ORVANE_THEME_COLOR(terminalDim, ThemeColor::fixed(0x9A9AA2))

#undef ORVANE_THEME_COLOR

} // namespace colors

namespace fonts {

// Starts from the application font, so the family and other traits carry over and only size and
// weight are replaced. 13 is set as 13 pixels; 13.5 becomes 13.5 × 0.75 = 10.125 points.
QFont themeFont(qreal pixels, QFont::Weight weight)
{
    QFont font = QApplication::font();
    // Whole sizes as pixels; QFont takes only whole pixels, so the half sizes go through
    // points at the 96 dpi that logical pixels assume.
    if (pixels == qRound(pixels))
        font.setPixelSize(qRound(pixels));
    else
        font.setPointSizeF(pixels * 0.75);
    font.setWeight(weight);
    return font;
}

// The application font is copied when an accessor is first called; a later QApplication::setFont()
// does not reach fonts already built here.
#define ORVANE_THEME_FONT(name, pixels, weight)                                                              \
    const QFont& name()                                                                                      \
    {                                                                                                        \
        static const QFont f = themeFont(pixels, weight);                                                    \
        return f;                                                                                            \
    }

ORVANE_THEME_FONT(screenTitle, 24, QFont::DemiBold)
ORVANE_THEME_FONT(displayTitle, 22, QFont::DemiBold)
ORVANE_THEME_FONT(wordmark, 16, QFont::DemiBold)
ORVANE_THEME_FONT(editorTitle, 14, QFont::DemiBold)
ORVANE_THEME_FONT(cardTitle, 14, QFont::DemiBold)
ORVANE_THEME_FONT(readingText, 13.5, QFont::Normal)
ORVANE_THEME_FONT(bodyText, 13, QFont::Normal)
ORVANE_THEME_FONT(rowTitle, 13, QFont::Medium)
ORVANE_THEME_FONT(smallText, 12, QFont::Normal)
ORVANE_THEME_FONT(chipLabel, 11.5, QFont::Medium)
ORVANE_THEME_FONT(label, 11.5, QFont::Medium)
ORVANE_THEME_FONT(captionText, 11, QFont::Normal)
ORVANE_THEME_FONT(metaText, 10.5, QFont::Normal)
ORVANE_THEME_FONT(badge, 10, QFont::DemiBold)
ORVANE_THEME_FONT(eyebrow, 10, QFont::DemiBold)
ORVANE_THEME_FONT(microText, 9.5, QFont::Normal)
ORVANE_THEME_FONT(tag, 9, QFont::DemiBold)

#undef ORVANE_THEME_FONT

} // namespace fonts

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");

// The portal answers 1 for "prefer dark", 2 for "prefer light", 0 for no preference; the
// value may arrive wrapped in one or two variants.
ColorScheme schemeFromPortal(QVariant value)
{
    // Peels one wrapper per turn and stops at the first value that is not itself a QDBusVariant,
    // so the depth of wrapping does not matter.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // A value that does not convert to a number reads as 0 and so ends as light, like "no
    // preference".
    return value.toUInt() == 1 ? ColorScheme::Dark : ColorScheme::Light;
}
} // namespace

PortalSchemeSource::PortalSchemeSource(QObject* parent)
    : SystemSchemeSource(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the scheme stays at its initial Light and changed() is never emitted.
    if (!bus.isConnected())
        return;
    // Asked once at start (a short blocking call the portal answers at once, or fails fast
    // when no portal runs), then followed through its change signal.
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("Read"));
    call << kAppearanceGroup << kColorSchemeKey;
    // Blocks the calling thread for at most 1000 ms. An error, a timeout or an empty answer leaves
    // the scheme Light, and the signal is still subscribed to below.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_scheme = schemeFromPortal(reply.arguments().constFirst());
    // The slot is matched by its text at run time: renaming settingChanged or altering its
    // parameter types without changing this string still compiles, but the signal no longer
    // arrives.
    bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void PortalSchemeSource::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    // The signal reports changes to other portal settings too, so both the group and the key must
    // match.
    if (group != kAppearanceGroup || key != kColorSchemeKey)
        return;
    const ColorScheme now = schemeFromPortal(value.variant());
    // Compared after mapping to a scheme: a move from "no preference" to "prefer light" is Light
    // both times and stays silent.
    if (now == m_scheme)
        return;
    // Stored before the signal, because Theme::resolve() runs from it and reads scheme() straight
    // away.
    m_scheme = now;
    emit changed();
}

Theme& Theme::shared()
{
    static Theme theme;
    return theme;
}

void Theme::setAppearance(AppAppearance appearance)
{
    m_appearance = appearance;
    resolve();
}

ColorScheme Theme::systemScheme()
{
    // Works under a fixed Light or Dark setting too. Making the source runs resolve(), which does
    // not consult it unless the setting is System.
    if (!m_source)
        setSystemSource(std::make_unique<PortalSchemeSource>());
    return m_source ? m_source->scheme() : ColorScheme::Light;
}

void Theme::setSystemSource(std::unique_ptr<SystemSchemeSource> source)
{
    // The previous source is destroyed here, and its connection goes with it. Passing null under
    // the System setting brings the portal back, since resolve() makes a new source when there is
    // none.
    m_source = std::move(source);
    if (m_source)
        connect(m_source.get(), &SystemSchemeSource::changed, this, &Theme::resolve);
    // The new source may already disagree with the scheme in force, and it emits nothing for its
    // starting value.
    resolve();
}

// Works out the scheme from the setting and brings palette, style-sheeted widgets and listeners
// into line with it. When it has to make the source, setSystemSource() calls back into it; that
// inner pass does the switch and the emit, and the outer one then finds nothing changed.
void Theme::resolve()
{
    ColorScheme scheme = ColorScheme::Light;
    switch (m_appearance) {
    case AppAppearance::Light:
        break;
    case AppAppearance::Dark:
        scheme = ColorScheme::Dark;
        break;
    case AppAppearance::System:
        if (!m_source)
            setSystemSource(std::make_unique<PortalSchemeSource>());
        scheme = m_source ? m_source->scheme() : ColorScheme::Light;
        break;
    }
    if (scheme == m_scheme && m_applied)
        return;
    const bool changed = scheme != m_scheme;
    m_scheme = scheme;
    // Before applyTo() the scheme is only recorded; applyTo() sets the first palette itself.
    if (m_applied) {
        QApplication::setPalette(palette(scheme));
        // A widget under a style sheet keeps the palette it was polished with, and hears of no
        // new one: polished again, it takes the palette in force.
        for (QWidget* widget : QApplication::allWidgets()) {
            if (!widget->styleSheet().isEmpty())
                widget->setStyleSheet(widget->styleSheet());
        }
    }
    // Emitted last, when m_scheme and the application palette are already new, so a listener
    // calling ThemeColor::now() gets the right colour.
    if (changed)
        emit schemeChanged(scheme);
}

void Theme::applyTo(QApplication& app)
{
    // QApplication takes ownership of the style it is given.
    app.setStyle(new BandedStyle(new IndicatorStyle(QStyleFactory::create(QStringLiteral("Fusion")))));
    // Runs while m_applied is still false, so it settles the scheme without touching the palette.
    // The palette is then set unconditionally below: a start in Light equals the initial value,
    // and resolve() alone would see no change to act on.
    resolve();
    m_applied = true;
    QApplication::setPalette(palette(m_scheme));
}

QPalette Theme::palette(ColorScheme scheme)
{
    // Resolves for the scheme passed in rather than the current one, so a palette can be built for
    // either scheme at any time.
    const auto c = [scheme](const ThemeColor& color) { return color.resolved(scheme); };
    QPalette p;
    p.setColor(QPalette::Window, c(colors::field()));
    p.setColor(QPalette::WindowText, c(colors::textPrimary()));
    p.setColor(QPalette::Base, c(colors::panel()));
    p.setColor(QPalette::AlternateBase, c(colors::neutralWash()));
    p.setColor(QPalette::ToolTipBase, c(colors::raisedPanel()));
    p.setColor(QPalette::ToolTipText, c(colors::textPrimary()));
    p.setColor(QPalette::PlaceholderText, c(colors::textFaint()));
    p.setColor(QPalette::Text, c(colors::textPrimary()));
    p.setColor(QPalette::Button, c(colors::control()));
    p.setColor(QPalette::ButtonText, c(colors::textPrimary()));
    p.setColor(QPalette::BrightText, c(colors::problem()));
    p.setColor(QPalette::Highlight, c(colors::accent()));
    p.setColor(QPalette::HighlightedText, c(colors::onAccent()));
    p.setColor(QPalette::Link, c(colors::info()));
    p.setColor(QPalette::LinkVisited, c(colors::info()));
    // Lightening by 110 multiplies the brightness by 1.1: white stays white in the light scheme,
    // while the dark panel comes out slightly above itself.
    p.setColor(QPalette::Light, c(colors::panel()).lighter(110));
    p.setColor(QPalette::Midlight, c(colors::control()));
    p.setColor(QPalette::Mid, c(colors::plate()));
    // Darkening by 130 divides the brightness by 1.3, so the light scheme's 232 drops to about
    // 178.
    p.setColor(QPalette::Dark, c(colors::sunkenField()).darker(130));
    // Alpha out of 255: about 63% black on dark, 24% on light.
    p.setColor(QPalette::Shadow, QColor(0, 0, 0, scheme == ColorScheme::Dark ? 160 : 60));
    // Must follow the calls above: setColor() without a group writes the role for all groups,
    // disabled included, and would overwrite these.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c(colors::textFaint()));
    return p;
}

Eyebrow::Eyebrow(const QString& text, ThemeColor color, QWidget* parent)
    : QLabel(text, parent)
    , m_color(std::move(color))
{
    setTextFormat(Qt::PlainText);
    // A copy, so the spacing and capitals below stay with this label and the shared font is
    // untouched.
    QFont font = fonts::eyebrow();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.72);
    // Changes only how the text is drawn; text() still returns it as it was passed in.
    font.setCapitalization(QFont::AllUppercase);
    setFont(font);
    applyColor();
}

void Eyebrow::applyColor()
{
    // WindowText is the role a QLabel draws its text in. ThemeInk keeps the pair and sets it again
    // on each scheme change, so no handler is needed here.
    ThemeInk::apply(this, {{QPalette::WindowText, m_color}});
}

} // namespace orvane::kit
