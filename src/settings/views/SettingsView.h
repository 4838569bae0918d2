#pragma once

#include "settings/SettingsDraft.h"
#include "settings/VuskSettingsState.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;

namespace orvane {

class AdvancedSection;
class AgentsSection;
class AppearanceSection;
class DiagnosticsSection;
class LearningSection;
class SettingsViewServices;
class VuskSettingsSection;
class WeekSection;

namespace kit {
class OrvaneButton;
}

// The settings window's content: its sections in their fixed order in a scrolling column, the
// version line, and, while the draft holds changes, the bar that saves or reverts them.
// Controls of immediate settings write the live settings at once; the learning profile and
// the advanced settings wait in the draft, which is taken from the live settings when the
// view is made (each opening of the window makes one), on Revert and after Save. Main thread.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    // `services` outlives the view; `vuskScript` finds the judge's script (the engine's own
    // when empty).
    explicit SettingsView(SettingsViewServices& services, VuskSettingsState::ScriptLocator vuskScript = {},
                          QWidget* parent = nullptr);
    // The view keeps its services and lets them go with itself.
    explicit SettingsView(std::unique_ptr<SettingsViewServices> services, QWidget* parent = nullptr);
    ~SettingsView() override;

    [[nodiscard]] const SettingsDraft& draft() const { return m_draft; }
    [[nodiscard]] bool hasUnsavedChanges() const { return m_draft.hasUnsavedChanges(); }
    // The draft := the live settings; nothing is written.
    void revertDraft();
    // Applies the fields changed in the draft; once their save has landed the draft is taken
    // anew (a field edited meanwhile keeps its edit) and "Settings saved" is posted. When the
    // settings could not be written the draft and the bar stay, so nothing typed is lost and
    // Save can be tried again.
    void saveAdvanced();

    [[nodiscard]] AppearanceSection* appearance() const { return m_appearance; }
    [[nodiscard]] LearningSection* learning() const { return m_learning; }
    [[nodiscard]] AgentsSection* agents() const { return m_agents; }
    [[nodiscard]] VuskSettingsSection* vusk() const { return m_vusk; }
    [[nodiscard]] DiagnosticsSection* diagnostics() const { return m_diagnostics; }
    [[nodiscard]] WeekSection* week() const { return m_week; }
    [[nodiscard]] AdvancedSection* advanced() const { return m_advanced; }
    [[nodiscard]] QWidget* unsavedBar() const { return m_bar; }
    [[nodiscard]] kit::OrvaneButton* saveButton() const { return m_save; }
    [[nodiscard]] kit::OrvaneButton* revertButton() const { return m_revert; }
    [[nodiscard]] QScrollArea* scrollArea() const { return m_scroll; }
    [[nodiscard]] QLabel* versionLabel() const { return m_version; }

public slots:
    // The live settings changed somewhere: every live control shows them.
    void liveSettingsChanged();
    // An agent's model catalogue was read anew.
    void catalogsChanged();
    // The week's collection stored a result.
    void weekChanged();

private:
    void draftEdited();

    std::unique_ptr<SettingsViewServices> m_owned;
    SettingsViewServices& m_services;
    SettingsDraft m_draft;
    // The draft whose save is under way.
    std::optional<AppSettings> m_saving;
    VuskSettingsState m_vuskState;
    QScrollArea* m_scroll;
    AppearanceSection* m_appearance;
    LearningSection* m_learning;
    AgentsSection* m_agents;
    VuskSettingsSection* m_vusk;
    DiagnosticsSection* m_diagnostics;
    WeekSection* m_week;
    AdvancedSection* m_advanced;
    QLabel* m_version;
    QWidget* m_barLine;
    QWidget* m_bar;
    kit::OrvaneButton* m_revert;
    kit::OrvaneButton* m_save;
};

} // namespace orvane
