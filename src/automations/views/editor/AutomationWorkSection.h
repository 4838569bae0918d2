#pragma once

#include "automations/draft/AutomationEditing.h"

#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace orvane {

class EditorViewServices;
class FittingPicker;

// The editor's "What a run may do": the work mode, the local files a code run brings, the
// folders a job reads and the services it may use, and whether a run writes a report. Its
// controls write the draft of the `AutomationEditing` it is built over. Main thread only.
class AutomationWorkSection final : public QWidget {
    Q_OBJECT
public:
    AutomationWorkSection(AutomationEditing& editing, EditorViewServices& services, QWidget* parent = nullptr);

    // The draft's read folders into their rows.
    void fill();
    // What follows the draft: the rows of the work mode, the files, the chips, the report.
    void sync();

signals:
    // The user changed the draft here.
    void edited();
    // What a run would need may be other now.
    void needsChanged();

private:
    void rebuildReadFolders();
    void rebuildChips();

    AutomationEditing& m_editing;
    EditorViewServices& m_services;
    std::optional<AutomationWorkMode> m_shownWorkMode;
    std::vector<AutomationToolServer> m_chipServers;

    FittingPicker* m_workMode = nullptr;
    QLabel* m_workExplanation = nullptr;
    QWidget* m_codeRows = nullptr;
    QCheckBox* m_bringFiles = nullptr;
    QLabel* m_fileNames = nullptr;
    QWidget* m_filesBlock = nullptr;
    QWidget* m_jobRows = nullptr;
    QVBoxLayout* m_readFolderRows = nullptr;
    QWidget* m_chips = nullptr;
    QLabel* m_chipsNote = nullptr;
    QLabel* m_noServers = nullptr;
    QLabel* m_shadowedNote = nullptr;
    QLabel* m_clashNote = nullptr;
    QCheckBox* m_writesReport = nullptr;
    QLabel* m_reportNote = nullptr;
};

} // namespace orvane
