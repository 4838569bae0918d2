/*
 * Keeps the editing state of one pipeline next to the widgets that show it. The constructor takes
 * over the neighbours and services, the build methods each hand back one region of the screen, and
 * the sync methods bring a part of it up to date. The sync methods take no arguments, so they work
 * from what the object already holds. Other code reaches the editing through `state()` and the
 * widgets through plain accessors.
 */
#pragma once

#include "pipelines/editor/screen/PipelineEditorScreenState.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QButtonGroup;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QMessageBox;
class QStackedWidget;

namespace orvane {

namespace kit {
class IconButton;
class OrvaneButton;
} // namespace kit

class PipelineCanvas;
class PipelineEditorScreenNeighbours;
class PipelineEditorScreenServices;
class PipelineNameSheet;

// One pipeline in the main window: the header with its name, save status, undo and redo and
// the actions menu; a banner for a conflict or a switched-off pipeline; below, the canvas
// beside the Step, Checks and Chat tabs. The pipeline is read when the screen is first shown
// and waiting edits are written at once when it goes. Main thread only.
class PipelineEditorScreen final : public QWidget {
    Q_OBJECT
public:
    // Both helpers are moved in, so the caller gives them up and anything they lend must last as
    // long as this screen. `pipelineID` is fixed here: there is no setter, so another pipeline
    // needs another screen.
    PipelineEditorScreen(const QString& pipelineID, std::unique_ptr<PipelineEditorScreenNeighbours> neighbours,
                         std::unique_ptr<PipelineEditorScreenServices> services, QWidget* parent = nullptr);
    // Declared here and defined elsewhere because `unique_ptr` needs complete types to delete,
    // while `Picker`, the neighbours and the services are only forward-declared in this header.
    ~PipelineEditorScreen() override;

    // Hands out a mutable reference even from a const screen. It stays valid only as long as the
    // screen lives.
    [[nodiscard]] PipelineEditorScreenState& state() const { return *m_state; }

    // The parts tests reach.
    [[nodiscard]] kit::IconButton* backButton() const { return m_back; }
    [[nodiscard]] QLineEdit* nameField() const { return m_nameField; }
    [[nodiscard]] QLabel* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] QLabel* statusLine() const { return m_status; }
    [[nodiscard]] kit::IconButton* undoButton() const { return m_undo; }
    [[nodiscard]] kit::IconButton* redoButton() const { return m_redo; }
    [[nodiscard]] kit::OrvaneButton* duplicateButton() const { return m_duplicate; }
    [[nodiscard]] kit::IconButton* menuButton() const { return m_more; }
    [[nodiscard]] QMenu* actionsMenu() const { return m_menu; }
    [[nodiscard]] QWidget* banner() const { return m_banner; }
    [[nodiscard]] QLabel* bannerText() const { return m_bannerText; }
    [[nodiscard]] kit::OrvaneButton* takeTheirsButton() const { return m_takeTheirs; }
    [[nodiscard]] kit::OrvaneButton* keepMineButton() const { return m_keepMine; }
    [[nodiscard]] kit::OrvaneButton* switchOnButton() const { return m_switchOn; }
    [[nodiscard]] QStackedWidget* mainArea() const { return m_main; }
    [[nodiscard]] QWidget* failureView() const { return m_failure; }
    [[nodiscard]] kit::OrvaneButton* failureBackButton() const { return m_failureBack; }
    [[nodiscard]] QWidget* editorArea() const { return m_editor; }
    [[nodiscard]] PipelineCanvas* canvas() const { return m_canvas; }
    [[nodiscard]] QAbstractButton* tabButton(PipelineEditorScreenState::Tab tab) const;
    [[nodiscard]] QStackedWidget* tabContent() const { return m_tabs; }
    [[nodiscard]] PipelineNameSheet* nameSheet() const;
    // Null before a question is asked and again once its box is destroyed, so check it before use.
    [[nodiscard]] QMessageBox* deleteQuestion() const { return m_deleteQuestion; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Picker;

    QWidget* buildHeader();
    QWidget* buildBanner();
    QWidget* buildFailure();
    QWidget* buildEditor();
    void syncTexts();
    void syncHeader();
    void syncBanner();
    void syncMain();
    void syncTab();
    void syncMenu();
    void syncNameSheet();
    void syncSharing();
    void syncDeleteQuestion();

    // The order of these four matters. Members are destroyed in reverse, so the state goes first,
    // while the picker, services and neighbours still exist. All four go before the child widgets,
    // which the QWidget base deletes last.
    std::unique_ptr<PipelineEditorScreenNeighbours> m_neighbours;
    std::unique_ptr<PipelineEditorScreenServices> m_services;
    std::unique_ptr<Picker> m_picker;
    std::unique_ptr<PipelineEditorScreenState> m_state;
    // A show event comes again after each hide, while the pipeline is to be read at the first
    // show, so something must be remembered between events.
    bool m_started = false;

    kit::IconButton* m_back = nullptr;
    QLineEdit* m_nameField = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_status = nullptr;
    kit::IconButton* m_undo = nullptr;
    kit::IconButton* m_redo = nullptr;
    kit::OrvaneButton* m_duplicate = nullptr;
    kit::IconButton* m_more = nullptr;
    QMenu* m_menu = nullptr;
    QWidget* m_banner = nullptr;
    QLabel* m_bannerText = nullptr;
    kit::OrvaneButton* m_takeTheirs = nullptr;
    kit::OrvaneButton* m_keepMine = nullptr;
    kit::OrvaneButton* m_switchOn = nullptr;
    QStackedWidget* m_main = nullptr;
    QWidget* m_failure = nullptr;
    QLabel* m_failureText = nullptr;
    kit::OrvaneButton* m_failureBack = nullptr;
    QWidget* m_spinnerPage = nullptr;
    QWidget* m_editor = nullptr;
    PipelineCanvas* m_canvas = nullptr;
    QButtonGroup* m_tabGroup = nullptr;
    QStackedWidget* m_tabs = nullptr;
    // A dialog can be destroyed by Qt without this class taking part; the QPointer then reads as
    // null where a raw pointer would dangle.
    QPointer<QDialog> m_nameDialog;
    // `presentExport` returns nothing, so there is no sheet to look at and a flag has to stand for
    // it.
    bool m_exportShown = false;
    QPointer<QMessageBox> m_deleteQuestion;
};

} // namespace orvane
