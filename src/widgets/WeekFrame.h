#pragma once

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <array>
#include <optional>
#include <vector>

class QPainter;

namespace orvane {

// Which face a widget shows; the raw value names it in URLs and on the command line.
enum class WeekFaceKind { Autonomy, Outcomes, Receipt, Rhythm, Volume, Limits, Now, Week };

inline constexpr std::array<WeekFaceKind, 8> allWeekFaceKinds{
    WeekFaceKind::Autonomy, WeekFaceKind::Outcomes, WeekFaceKind::Receipt, WeekFaceKind::Rhythm,
    WeekFaceKind::Volume,   WeekFaceKind::Limits,   WeekFaceKind::Now,     WeekFaceKind::Week};

[[nodiscard]] QString rawValue(WeekFaceKind kind);
[[nodiscard]] std::optional<WeekFaceKind> weekFaceKindFrom(QStringView raw);
// "orvane://week/" and the raw value: what a click on the widget opens.
[[nodiscard]] QUrl widgetURL(WeekFaceKind kind);

enum class WeekFaceSize { Small, Medium, Large };

[[nodiscard]] QString rawValue(WeekFaceSize size);
[[nodiscard]] std::optional<WeekFaceSize> weekFaceSizeFrom(QStringView raw);
// The size in points a face of this family is drawn at.
[[nodiscard]] QSizeF pointSize(WeekFaceSize size);

enum class WeekPlace { Mac, Phone };

// Every colour a face draws with, each with a light and a dark form. The caller says which
// appearance it draws in; the faces never look at it themselves.
struct WeekPalette {
    enum class Role { WidgetBackground, Ink, Muted, Faint, Accent, Track, Green, Blue, Orange, Amber, Red };
    static constexpr int roleCount = 11;

    [[nodiscard]] static QColor color(Role role, bool dark);
};

// The maker's mark: one closed polygon, scaled uniformly into any rectangle and centred in it.
struct WeekMark {
    static constexpr double boxWidth = 401.5;
    static constexpr double boxHeight = 591;
    static constexpr double boxMidX = 524.75;
    static constexpr double boxMidY = 511.5;

    // Numbers separated by spaces, read in (x, y) pairs; a piece that is not a number is
    // skipped and an unpaired last number dropped.
    [[nodiscard]] static std::vector<QPointF> parseOutline(QStringView text);
    // The mark's own outline, read once.
    [[nodiscard]] static const std::vector<QPointF>& points();
    [[nodiscard]] static QPainterPath path(const QRectF& rect, const std::vector<QPointF>& points = WeekMark::points());
};

// The locale the faces say their times in and the program words itself in: that of the
// first of the system's interface languages that is English, Ukrainian or Russian (the
// application's own rule for its interface, so a face worded in Ukrainian keeps a Ukrainian
// clock), English when none is; the system's own locale when it is of that language, so its
// region's hour cycle stays.
[[nodiscard]] QLocale weekFacesLocale(const QStringList& uiLanguages, const QLocale& system);

// The first row of every face: the mark, the title, and at the right either the trailing
// text with the time or, while the numbers are stale, the stale marker.
struct FaceHeader {
    QString title;
    QString trailing;
    std::optional<QDateTime> time;
    std::optional<QDateTime> staleSince;
    std::optional<QString> staleWords;
    QDateTime asOf;

    static constexpr double height = 16;

    // The right side as drawn; `stale` says whether it is the amber marker (which a clock
    // symbol leads).
    struct Right {
        QString text;
        bool stale = false;
    };
    [[nodiscard]] Right right(const QLocale& locale) const;

    void paint(QPainter& painter, const QRectF& rect, bool dark, const QLocale& locale) const;
};

} // namespace orvane
