#pragma once

#include "widgets/WeekFaceView.h"
#include "widgets/WeekFrame.h"
#include "widgets/WeekProvider.h"

#include <QString>
#include <QStringView>
#include <QUrl>

#include <array>
#include <optional>
#include <span>

namespace orvane {

// One of the eight desktop widgets: the identifier that names it wherever it is placed, the
// words the picker shows, the families it may be placed in and the face it draws.
struct WeekWidget {
    const char* kindString;
    const char* displayName;
    const char* description;
    std::span<const WeekFaceSize> families;
    WeekFaceKind face;

    [[nodiscard]] bool offers(WeekFaceSize family) const;
    // The picker's words in the interface language; English without a translation.
    [[nodiscard]] QString displayNameText() const;
    [[nodiscard]] QString descriptionText() const;
};

// The eight widgets in the order the picker lists them.
[[nodiscard]] const std::array<WeekWidget, 8>& weekWidgets();
// The widget by its identifier, such as "orvane.week.glance".
[[nodiscard]] const WeekWidget* weekWidgetFrom(QStringView kindString);
// The widget a name given by hand means: its identifier ("orvane.week.glance"), that without
// "orvane.week." ("glance", as the README lists them), or the name of its face ("week").
[[nodiscard]] const WeekWidget* weekWidgetNamed(QStringView name);
// The widget that draws this face; every face belongs to exactly one.
[[nodiscard]] const WeekWidget& weekWidgetOf(WeekFaceKind face);

// What one placed widget draws for one timeline entry. A family other than small or medium
// draws the large face.
struct WeekWidgetView {
    QString family;
    WeekFaceKind kind = WeekFaceKind::Autonomy;
    WeekEntry entry;

    [[nodiscard]] static WeekFaceSize faceSize(QStringView family);
    // The face drawn with the entry's date as its now, so the entry at the stale point draws stale.
    [[nodiscard]] WeekFaceView face() const;
    [[nodiscard]] QUrl url() const { return widgetURL(kind); }
    // The whole widget's one accessible name, never looked up in a table.
    [[nodiscard]] QString spokenLabel() const { return face().spokenLabel(); }
};

} // namespace orvane
