#pragma once

#include "automations/draft/AutomationEditing.h"
#include "automations/draft/EditorNeeds.h"
#include "automations/views/editor/EditorViewServices.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTimer;

namespace orvane {

class AutomationNeedsSection;
class AutomationPipelineSection;
class AutomationWhenSection;
class AutomationWorkSection;

// The automation editor's content: the template gallery or the form with its footer, over an
// `AutomationEditing`. It loads once when first shown, checks the folder, a watched repository
// and the needs in the background (each result dropped when stale or when the sheet is gone),
// and asks to be closed after a save or Cancel. Every text from a record or a file is shown as
// plain text. Main thread only.
class AutomationEditor final : public QWidget {
    Q_OBJECT
public:
    AutomationEditor(AutomationEditorRequest request, AutomationEditorNeighbours& neighbours,
                     EditorViewServices& services, QWidget* parent = nullptr);
    // The same, owning what it asks.
    AutomationEditor(AutomationEditorRequest request, std::unique_ptr<AutomationEditorNeighbours> neighbours,
                     std::unique_ptr<EditorViewServices> services, QWidget* parent = nullptr);
    ~AutomationEditor() override;

    [[nodiscard]] AutomationEditing& editing() { return m_editing; }
    [[nodiscard]] const AutomationEditing& editing() const { return m_editing; }
    // What each need stands at, by its id (for tests and the view).
    [[nodiscard]] std::optional<NeedState> needState(const QString& id) const;
    // Whether a background check is under way.
    [[nodiscard]] bool folderCheckRunning() const { return m_folderChecks > 0; }
    // No check is waiting or under way.
    [[nodiscard]] bool settled() const;

    // The gallery's and the footer's actions.
    void save();
    void cancel();

    static constexpr int kMinimumWidth = 600;
    static constexpr int kMinimumHeight = 560;
    static constexpr int kIdealWidth = 640;
    static constexpr int kIdealHeight = 700;

signals:
    // A save went through or the user cancelled: the sheet closes.
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    QWidget* buildGallery();
    QWidget* buildForm();
    QWidget* buildWhere(QWidget* parent);
    QWidget* buildFooter(QWidget* parent);

    // The draft into the controls, signals held back.
    void fill();
    // What follows the draft: visible rows, chips, lists, the footer.
    void sync();
    // A control changed the draft.
    void edited();
    void briefEdited();
    // The first page shows at once; a switch the user asks for cross-fades.
    enum class Switch { AtOnce, Eased };
    void showForm(Switch how);
    void showGallery(Switch how);
    void focusSoon();
    void focusField(AutomationDraft::Field field);

    void checkFolder();
    void checkRepositorySoon();
    void checkRepository();
    void needsChanged();
    void refreshNeeds();
    void updateBlocking();
    void rebuildNeedRows();
    [[nodiscard]] std::vector<AutomationNeed> currentNeeds() const;

    std::unique_ptr<AutomationEditorNeighbours> m_ownNeighbours;
    std::unique_ptr<EditorViewServices> m_ownServices;
    AutomationEditing m_editing;
    EditorViewServices& m_services;
    bool m_filling = false;
    bool m_formShownOnce = false;

    // Generations: a result of an older check is dropped.
    int m_folderGeneration = 0;
    int m_repositoryGeneration = 0;
    int m_needsGeneration = 0;
    int m_focusGeneration = 0;
    int m_folderChecks = 0;
    int m_needChecks = 0;
    std::optional<QUuid> m_checkedProject;
    QTimer* m_repositoryTimer;
    QTimer* m_needsTimer;
    QTimer* m_focusTimer;
    QStringList m_needIDs;
    QHash<QString, NeedState> m_needStates;

    // Header and body.
    QLabel* m_title = nullptr;
    QAbstractButton* m_templatesButton = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_gallery = nullptr;
    QWidget* m_form = nullptr;
    QAbstractButton* m_galleryBack = nullptr;
    QAbstractButton* m_galleryCancel = nullptr;
    QAbstractButton* m_fromScratch = nullptr;

    // Name and where.
    QLineEdit* m_name = nullptr;
    QComboBox* m_product = nullptr;
    QComboBox* m_folder = nullptr;
    QWidget* m_branchRow = nullptr;
    QLineEdit* m_baseBranch = nullptr;

    // What a run may do, the pipeline, when.
    AutomationWorkSection* m_work = nullptr;
    AutomationPipelineSection* m_pipeline = nullptr;
    AutomationWhenSection* m_when = nullptr;

    // What to do, needs, confirmation.
    QPlainTextEdit* m_brief = nullptr;
    AutomationNeedsSection* m_needs = nullptr;
    QCheckBox* m_confirmFirst = nullptr;

    // Footer and conflict bar.
    QStackedWidget* m_footer = nullptr;
    QLabel* m_message = nullptr;
    QAbstractButton* m_cancel = nullptr;
    QAbstractButton* m_saveButton = nullptr;
    QAbstractButton* m_useNewer = nullptr;
    QAbstractButton* m_keepMine = nullptr;
};

// The editor as the content of a sheet that someone else presents, for a request's key
// (`AutomationEditorRequest::key`; an unknown key opens a blank new one), over the desktop's
// services: after a save or Cancel it accepts the dialog it sits in.
QWidget* automationEditorContent(const QString& key, std::unique_ptr<AutomationEditorNeighbours> neighbours,
                                 QWidget* parent);
// Opens the automation editor for the request as a window-modal sheet over `window`, over given
// neighbours and services. The sheet deletes itself when it closes; Escape cancels.
QDialog* openAutomationEditor(QWidget* window, AutomationEditorRequest request,
                              std::unique_ptr<AutomationEditorNeighbours> neighbours,
                              std::unique_ptr<EditorViewServices> services);

} // namespace orvane
