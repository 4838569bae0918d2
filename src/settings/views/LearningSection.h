#pragma once

#include <QWidget>

class QLineEdit;

namespace orvane {

class SettingsDraft;
class SettingsViewServices;

namespace kit {
class Switch;
}

// The rows of "Learning about the work": the learning mode's switch, written at once, and,
// while the mode is on, the user's profile, edited in the draft.
class LearningSection final : public QWidget {
    Q_OBJECT
public:
    LearningSection(SettingsViewServices& services, SettingsDraft& draft, QWidget* parent = nullptr);
    // Shows the live settings; the profile editor follows the live switch.
    void refresh();
    // Shows the draft's profile.
    void showDraft();

    [[nodiscard]] kit::Switch* modeSwitch() const { return m_mode; }
    [[nodiscard]] QLineEdit* profile() const { return m_profile; }
    [[nodiscard]] QWidget* profileEditor() const { return m_editor; }

signals:
    void draftEdited();

private:
    SettingsViewServices& m_services;
    SettingsDraft& m_draft;
    kit::Switch* m_mode;
    QWidget* m_line;
    QWidget* m_editor;
    QLineEdit* m_profile;
};

} // namespace orvane
