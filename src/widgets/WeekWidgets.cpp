#include "widgets/WeekWidgets.h"

#include <QCoreApplication>

namespace orvane {

namespace {

constexpr WeekFaceSize widgetsAllFamilies[] = {WeekFaceSize::Small, WeekFaceSize::Medium, WeekFaceSize::Large};
constexpr WeekFaceSize widgetsSmallMedium[] = {WeekFaceSize::Small, WeekFaceSize::Medium};
constexpr WeekFaceSize widgetsLargeOnly[] = {WeekFaceSize::Large};

// The display names and descriptions are the English keys of the translation tables.
const std::array<WeekWidget, 8> widgetsCatalogue{{
    {"orvane.week.autonomy", QT_TRANSLATE_NOOP("orvane", "Without you"),
     QT_TRANSLATE_NOOP("orvane",
                       "How long the agents worked this week, and how much work each of your messages started."),
     widgetsAllFamilies, WeekFaceKind::Autonomy},
    {"orvane.week.outcomes", QT_TRANSLATE_NOOP("orvane", "How runs ended"),
     QT_TRANSLATE_NOOP("orvane",
                       "What review accepted this week, what it accepted with remarks, and what waited for you."),
     widgetsAllFamilies, WeekFaceKind::Outcomes},
    {"orvane.week.receipt", QT_TRANSLATE_NOOP("orvane", "Receipt of the week"),
     QT_TRANSLATE_NOOP("orvane", "What the week's work would have cost at API prices. An estimate, not what you pay."),
     widgetsAllFamilies, WeekFaceKind::Receipt},
    {"orvane.week.rhythm", QT_TRANSLATE_NOOP("orvane", "Rhythm of the week"),
     QT_TRANSLATE_NOOP("orvane", "When the agents worked, day by day and hour by hour."), widgetsSmallMedium,
     WeekFaceKind::Rhythm},
    {"orvane.week.volume", QT_TRANSLATE_NOOP("orvane", "Code changes"),
     QT_TRANSLATE_NOOP("orvane", "Lines the agents added and removed this week."), widgetsSmallMedium,
     WeekFaceKind::Volume},
    {"orvane.week.limits", QT_TRANSLATE_NOOP("orvane", "Limits"),
     QT_TRANSLATE_NOOP("orvane", "Claude's and Codex's limits, with a tick where an even pace would be."),
     widgetsSmallMedium, WeekFaceKind::Limits},
    {"orvane.week.now", QT_TRANSLATE_NOOP("orvane", "Working now"),
     QT_TRANSLATE_NOOP("orvane", "Which agents are working and which runs wait for you."), widgetsAllFamilies,
     WeekFaceKind::Now},
    {"orvane.week.glance", QT_TRANSLATE_NOOP("orvane", "The week at a glance"),
     QT_TRANSLATE_NOOP("orvane", "Hours without you, accepted runs, the receipt and the week's rhythm on one face."),
     widgetsLargeOnly, WeekFaceKind::Week},
}};

} // namespace

bool WeekWidget::offers(WeekFaceSize family) const
{
    for (WeekFaceSize f : families)
        if (f == family)
            return true;
    return false;
}

QString WeekWidget::displayNameText() const
{
    return QCoreApplication::translate("orvane", displayName);
}

QString WeekWidget::descriptionText() const
{
    return QCoreApplication::translate("orvane", description);
}

const std::array<WeekWidget, 8>& weekWidgets()
{
    return widgetsCatalogue;
}

const WeekWidget* weekWidgetFrom(QStringView kindString)
{
    for (const WeekWidget& w : widgetsCatalogue)
        if (kindString == QLatin1StringView(w.kindString))
            return &w;
    return nullptr;
}

const WeekWidget* weekWidgetNamed(QStringView name)
{
    if (const WeekWidget* widget = weekWidgetFrom(name))
        return widget;
    if (!name.isEmpty()) {
        for (const WeekWidget& w : widgetsCatalogue)
            if (name == QLatin1StringView(w.kindString).sliced(qsizetype(sizeof "orvane.week." - 1)))
                return &w;
    }
    if (const std::optional<WeekFaceKind> face = weekFaceKindFrom(name))
        return &weekWidgetOf(*face);
    return nullptr;
}

const WeekWidget& weekWidgetOf(WeekFaceKind face)
{
    for (const WeekWidget& w : widgetsCatalogue)
        if (w.face == face)
            return w;
    return widgetsCatalogue.front();
}

WeekFaceSize WeekWidgetView::faceSize(QStringView family)
{
    if (family == u"small")
        return WeekFaceSize::Small;
    if (family == u"medium")
        return WeekFaceSize::Medium;
    return WeekFaceSize::Large;
}

WeekFaceView WeekWidgetView::face() const
{
    return WeekFaceView{kind, faceSize(family), entry.snapshot, WeekPlace::Mac, entry.date};
}

} // namespace orvane
