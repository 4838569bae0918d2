#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace orvane {

class SettingsDot;
class VuskSettingsState;

namespace kit {
class OrvaneButton;
class Switch;
}

// The task-continuity judge's section: its switch, the status line, the key row and the test
// check, over the state that talks to the engine's judge script. The engine's setting is read
// once the section first comes on screen and after each of its own operations; it is not
// polled.
class VuskSettingsSection final : public QWidget {
    Q_OBJECT
public:
    // `state` outlives the section.
    explicit VuskSettingsSection(VuskSettingsState& state, QWidget* parent = nullptr);

    [[nodiscard]] kit::Switch* toggle() const { return m_switch; }
    [[nodiscard]] QLabel* statusLabel() const { return m_status; }
    [[nodiscard]] SettingsDot* dot() const { return m_dot; }
    [[nodiscard]] QWidget* keyRow() const { return m_keyRow; }
    [[nodiscard]] QLineEdit* keyField() const { return m_key; }
    [[nodiscard]] kit::OrvaneButton* checkButton() const { return m_check; }
    [[nodiscard]] kit::OrvaneButton* replaceButton() const { return m_replace; }
    [[nodiscard]] kit::OrvaneButton* removeButton() const { return m_remove; }
    [[nodiscard]] kit::OrvaneButton* saveKeyButton() const { return m_saveKey; }
    [[nodiscard]] kit::OrvaneButton* cancelButton() const { return m_cancel; }
    [[nodiscard]] QLabel* checkLabel() const { return m_checkLine; }
    [[nodiscard]] QLabel* problemLabel() const { return m_problem; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    VuskSettingsState& m_state;
    bool m_read = false;
    kit::Switch* m_switch;
    SettingsDot* m_dot;
    QLabel* m_status;
    kit::OrvaneButton* m_check;
    kit::OrvaneButton* m_replace;
    kit::OrvaneButton* m_remove;
    QWidget* m_keyRow;
    QLineEdit* m_key;
    kit::OrvaneButton* m_saveKey;
    kit::OrvaneButton* m_cancel;
    QLabel* m_checkLine;
    QLabel* m_problem;
};

} // namespace orvane
