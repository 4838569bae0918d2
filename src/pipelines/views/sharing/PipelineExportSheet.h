#pragma once

#include "model/pipeline/PipelineSummary.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane {

class PipelineExport;
class PipelineSharingNeighbours;

namespace kit {
class OrvaneButton;
class Spinner;
} // namespace kit

// The sheet that shares one pipeline: into a new folder on this computer, or as a new GitHub
// repository. "Done" (and Escape) close it except while an export or publish runs, whose
// outcome would otherwise be shown nowhere. Window-modal; main thread.
class PipelineExportSheet final : public QDialog {
    Q_OBJECT
public:
    PipelineExportSheet(PipelineSharingNeighbours& neighbours, const PipelineSummary& summary, QWidget* parent = nullptr);
    ~PipelineExportSheet() override;

    [[nodiscard]] PipelineExport& sharing() const { return *m_export; }
    [[nodiscard]] kit::OrvaneButton* folderButton() const { return m_toFolder; }
    [[nodiscard]] QLineEdit* repositoryField() const { return m_repository; }
    [[nodiscard]] QCheckBox* privateBox() const { return m_private; }
    [[nodiscard]] kit::OrvaneButton* publishButton() const { return m_publish; }
    [[nodiscard]] kit::OrvaneButton* doneButton() const { return m_done; }
    [[nodiscard]] QLabel* resultLabel() const { return m_result; }
    [[nodiscard]] QPushButton* linkButton() const { return m_link; }
    [[nodiscard]] QLabel* failureLabel() const { return m_failure; }

    void reject() override;

private:
    void refresh();

    std::shared_ptr<PipelineExport> m_export;
    PipelineSharingNeighbours& m_neighbours;
    kit::OrvaneButton* m_toFolder;
    QLineEdit* m_repository;
    QCheckBox* m_private;
    kit::OrvaneButton* m_publish;
    kit::Spinner* m_spinner;
    QLabel* m_result;
    QPushButton* m_link;
    QLabel* m_failure;
    kit::OrvaneButton* m_done;
};

} // namespace orvane
