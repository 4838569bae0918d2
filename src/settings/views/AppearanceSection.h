#pragma once

#include <QWidget>

class QComboBox;

namespace orvane {

class SegmentedPicker;
class SettingsViewServices;

// The rows of "Appearance": the theme, the interface, report and dictation languages and who
// writes the final report. Every control writes the live settings at once.
class AppearanceSection final : public QWidget {
    Q_OBJECT
public:
    explicit AppearanceSection(SettingsViewServices& services, QWidget* parent = nullptr);
    // Shows the live settings.
    void refresh();

    [[nodiscard]] SegmentedPicker* theme() const { return m_theme; }
    [[nodiscard]] QComboBox* interfaceLanguage() const { return m_interface; }
    [[nodiscard]] QComboBox* reportLanguage() const { return m_report; }
    [[nodiscard]] QComboBox* dictationLanguage() const { return m_dictation; }
    [[nodiscard]] QComboBox* reportWriter() const { return m_writer; }

private:
    SettingsViewServices& m_services;
    SegmentedPicker* m_theme;
    QComboBox* m_interface;
    QComboBox* m_report;
    QComboBox* m_dictation;
    QComboBox* m_writer;
};

} // namespace orvane
