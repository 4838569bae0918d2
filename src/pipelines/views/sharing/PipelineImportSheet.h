#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace orvane {

class PipelineImport;
class PipelineSharingNeighbours;

namespace kit {
class OrvaneButton;
class Spinner;
} // namespace kit

// The sheet that brings a pipeline somebody shared on GitHub into the library: the address
// form, the download and audit, the preview, the installation. Window-modal; main thread.
class PipelineImportSheet final : public QDialog {
    Q_OBJECT
public:
    PipelineImportSheet(PipelineSharingNeighbours& neighbours, QWidget* parent = nullptr);
    ~PipelineImportSheet() override;

    [[nodiscard]] PipelineImport& import() const { return *m_import; }
    [[nodiscard]] QLineEdit* addressField() const { return m_address; }
    [[nodiscard]] QLineEdit* folderField() const { return m_folder; }
    [[nodiscard]] kit::OrvaneButton* cancelButton() const { return m_cancel; }
    [[nodiscard]] kit::OrvaneButton* fetchButton() const { return m_fetch; }
    [[nodiscard]] kit::OrvaneButton* addButton() const { return m_add; }
    [[nodiscard]] QLabel* failureLabel() const { return m_failure; }
    // The user's word that they read a download the audit did not pass.
    [[nodiscard]] QCheckBox* confirmBox() const { return m_confirm; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void focusAddress();

    std::shared_ptr<PipelineImport> m_import;
    QWidget* m_form;
    QLineEdit* m_address;
    QLineEdit* m_folder;
    QWidget* m_candidates;
    QVBoxLayout* m_candidateRows;
    QWidget* m_fetching;
    QWidget* m_preview = nullptr;
    QVBoxLayout* m_content;
    QLabel* m_failure;
    QCheckBox* m_confirm;
    kit::OrvaneButton* m_cancel;
    kit::OrvaneButton* m_fetch;
    kit::OrvaneButton* m_add;
    kit::Spinner* m_installing;
};

} // namespace orvane
