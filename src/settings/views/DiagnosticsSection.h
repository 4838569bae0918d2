#pragma once

#include "settings/ToolCheck.h"

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;

namespace orvane {

class OutputBox;
class SettingsViewServices;

namespace kit {
class OrvaneButton;
class Switch;
}

// The rows of "Diagnostics": which of the tools the application relies on are found on the
// PATH, what the engine's status command prints, and the switches of self-repair and error
// reports (written at once). The tool check runs by itself the first time the block comes on
// screen, while it holds no result, and again on Check again; the results live as long as
// the view and are never stored.
class DiagnosticsSection final : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosticsSection(SettingsViewServices& services, QWidget* parent = nullptr);
    // The heading's Check again button, which the section owns.
    [[nodiscard]] kit::OrvaneButton* checkAgain() const { return m_checkAgain; }
    void refresh();

    [[nodiscard]] const QList<ToolStatus>& tools() const { return m_tools; }
    [[nodiscard]] bool checking() const { return m_checking; }
    [[nodiscard]] bool testing() const { return m_testing; }
    [[nodiscard]] const QString& testOutput() const { return m_testOutput; }
    [[nodiscard]] kit::OrvaneButton* testButton() const { return m_test; }
    [[nodiscard]] QWidget* toolGrid() const { return m_grid; }
    [[nodiscard]] QLabel* missingNote() const { return m_missing; }
    [[nodiscard]] OutputBox* output() const { return m_output; }
    [[nodiscard]] kit::Switch* autoRepair() const { return m_repair; }
    [[nodiscard]] kit::Switch* errorReports() const { return m_reports; }

    void startToolCheck();
    void startEngineStatus();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTools();
    void showStatus();

    SettingsViewServices& m_services;
    QList<ToolStatus> m_tools;
    bool m_checking = false;
    QString m_testOutput;
    bool m_testing = false;
    kit::OrvaneButton* m_checkAgain;
    QLabel* m_hint;
    QWidget* m_grid;
    QGridLayout* m_gridLayout;
    QLabel* m_missing;
    kit::OrvaneButton* m_test;
    OutputBox* m_output;
    kit::Switch* m_repair;
    kit::Switch* m_reports;
};

} // namespace orvane
