#pragma once

#include "automations/needs/AutomationNeedAccess.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace orvane {

// What the editor's widgets ask of the desktop: folder panels and where Claude Code's settings
// and the home folder are. Tests hand in their own. Main thread only.
class EditorViewServices {
public:
    virtual ~EditorViewServices() = default;
    // One folder, none when the user cancels.
    [[nodiscard]] virtual std::optional<QString> chooseFolder(QWidget* over) = 0;
    // Several folders at once, in the panel's order; empty when the user cancels.
    [[nodiscard]] virtual QStringList chooseFolders(QWidget* over) = 0;
    // The user's ".claude.json".
    [[nodiscard]] virtual QString claudeSettingsFile() const = 0;
    [[nodiscard]] virtual QString homeFolder() const = 0;
    // The session and the browsers installed, for the needs' states.
    [[nodiscard]] virtual NeedMachine needMachine() const = 0;
};

// The desktop's own: file dialogs (the non-native one where several folders are chosen).
class DesktopEditorServices final : public EditorViewServices {
public:
    [[nodiscard]] std::optional<QString> chooseFolder(QWidget* over) override;
    [[nodiscard]] QStringList chooseFolders(QWidget* over) override;
    [[nodiscard]] QString claudeSettingsFile() const override;
    [[nodiscard]] QString homeFolder() const override;
    [[nodiscard]] NeedMachine needMachine() const override;
};

} // namespace orvane
