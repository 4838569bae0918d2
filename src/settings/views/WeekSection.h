#pragma once

#include <QWidget>

class QLabel;

namespace orvane {

class OutputBox;
class SettingsViewServices;

namespace kit {
class OrvaneButton;
class Switch;
}

// The rows of "The week and its widgets": whether the week is counted for the widgets,
// whether the weekly summary is sent, and the summary as it would be sent. Both switches
// write the live settings at once.
class WeekSection final : public QWidget {
    Q_OBJECT
public:
    explicit WeekSection(SettingsViewServices& services, QWidget* parent = nullptr);
    // Shows the live settings and the week's summary as the application holds it now.
    void refresh();

    [[nodiscard]] kit::Switch* countWeek() const { return m_count; }
    [[nodiscard]] kit::Switch* shareUsage() const { return m_share; }
    [[nodiscard]] kit::OrvaneButton* previewButton() const { return m_toggle; }
    // Opens the desktop widgets' picker; shown only while the picker is installed.
    [[nodiscard]] kit::OrvaneButton* addWidget() const { return m_addWidget; }
    [[nodiscard]] bool previewOpen() const { return m_open; }
    [[nodiscard]] OutputBox* summary() const { return m_summary; }
    [[nodiscard]] QLabel* fallback() const { return m_fallback; }

private:
    void showPreview();

    SettingsViewServices& m_services;
    bool m_open = false;
    kit::Switch* m_count;
    kit::OrvaneButton* m_addWidget;
    kit::Switch* m_share;
    kit::OrvaneButton* m_toggle;
    OutputBox* m_summary;
    QLabel* m_note;
    QLabel* m_fallback;
};

} // namespace orvane
