#pragma once

#include "settings/SettingsNeighbours.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace orvane {

// What the settings window's widgets ask of the application beyond its settings: the Claude
// model menu the kit makes, and the folder chooser. Main thread only.
class SettingsViewServices : public SettingsNeighbours {
public:
    // The kit's Claude model menu of the defaults, `width` wide; it writes the settings
    // itself, an effort the new model does not offer going back to auto.
    [[nodiscard]] virtual QWidget* claudeModelMenu(int width, QWidget* parent) = 0;
    // The list of links shared with the phone, shown under the advanced switches while the
    // share store holds any; none while the application has no such list.
    [[nodiscard]] virtual QWidget* sharedLinks(QWidget* parent) = 0;
    // Whether the desktop widgets' picker is installed; without it nothing offers to add one.
    [[nodiscard]] virtual bool widgetPickerInstalled() const = 0;
    // Opens the picker that places a week widget on the desktop; false when it could not start.
    virtual bool openWidgetPicker() = 0;
    // Asks for one folder; none when the user cancels.
    [[nodiscard]] virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& start) = 0;

    // The live settings with one change, assigned: saved and applied at once, equal or not.
    void writeLive(const std::function<void(AppSettings&)>& change)
    {
        AppSettings next = settings();
        change(next);
        assignSettings(next);
    }
};

} // namespace orvane
