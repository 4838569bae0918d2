#pragma once

#include "model/product/SettingsChoices.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;

namespace orvane {

class SettingRow;
class SettingsViewServices;

namespace kit {
class Switch;
}

// The rows of "What the work runs on": the Claude and Codex models and depths runs take by
// default, the switch that lets workers drive other applications, and the command lines the
// next run would start with. Every control writes the live settings at once; the menus follow
// the agents' catalogues as the application reloads them.
class AgentsSection final : public QWidget {
    Q_OBJECT
public:
    explicit AgentsSection(SettingsViewServices& services, QWidget* parent = nullptr);
    // Shows the live settings and catalogues.
    void refresh();

    [[nodiscard]] QComboBox* claudeEffort() const { return m_claudeEffort; }
    [[nodiscard]] QComboBox* codexModel() const { return m_codexModel; }
    [[nodiscard]] QComboBox* codexEffort() const { return m_codexEffort; }
    [[nodiscard]] kit::Switch* driveApps() const { return m_drive; }
    [[nodiscard]] QLabel* nextRun() const { return m_nextRun; }

private:
    SettingsViewServices& m_services;
    SettingRow* m_effortRow;
    QComboBox* m_claudeEffort;
    QComboBox* m_codexModel;
    QComboBox* m_codexEffort;
    kit::Switch* m_drive;
    QLabel* m_nextRun;
    std::vector<ClaudeEffortChoice> m_claudeLevels;
    QStringList m_codexModels;
    std::vector<CodexEffortChoice> m_codexLevels;
};

} // namespace orvane
