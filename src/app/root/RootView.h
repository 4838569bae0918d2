#pragma once

#include "app/root/SurfaceFactory.h"
#include "kit/ToastStack.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QMainWindow;
class QMessageBox;
class QSplitter;
class QToolBar;
class QPropertyAnimation;

namespace orvane {
class ChatHolds;
class ChatModel;
class ShellModel;
}

namespace orvane::kit {
class IconButton;
class ToastStack;
}

namespace orvane::app {

class DetailSurface;
class OverlayLayer;
class SheetPresenter;
class ShellLabel;
class ShellState;
class SidebarView;
class UpdateController;

// What the root view builds through the wiring over the model: the sidebar, the toasts' notices,
// and the screens, sheets, overlays, pieces and task dialogs the areas registered with the
// surface factory, with the answer to the git-consent question.
struct RootNeighbours {
    std::function<SidebarView*(ShellState& shell, UpdateController* updates, QWidget* parent)> sidebar;
    kit::ToastNeighbours toasts;
    std::function<QWidget*(const DetailChoice& choice, QWidget* parent)> screen;
    std::function<QWidget*(SurfaceFactory::Sheet sheet, const QString& key, QWidget* parent)> sheet;
    std::function<QWidget*(SurfaceFactory::Overlay overlay, ShellState& shell, QWidget* parent)> overlay;
    std::function<QWidget*(SurfaceFactory::Piece piece, ShellState& shell, QWidget* parent)> piece;
    // None while no area provides the task dialogs.
    std::function<QObject*(QWidget* window, QObject* parent)> taskPrompts;
    std::function<void(const GitConsentAsk& ask)> answerGitConsent;
};

// The whole content of the main window: the sidebar and detail columns in a splitter, the
// product inspector beside the detail, the window's toolbar, title and subtitle, and every
// sheet, dialog, overlay and toast of the window, each shown from one model value. It
// keeps nothing of its own: what it shows follows the model. Main thread only.
class RootView final : public QWidget {
    Q_OBJECT
public:
    RootView(ShellModel& model, RootNeighbours neighbours, ShellState& shell, UpdateController* updates, QMainWindow& window);
    ~RootView() override;

    [[nodiscard]] QSplitter* splitter() const { return m_splitter; }
    [[nodiscard]] SidebarView* sidebar() const { return m_sidebar; }
    [[nodiscard]] DetailSurface* detail() const { return m_detail; }
    [[nodiscard]] QToolBar* toolbar() const { return m_toolbar; }
    [[nodiscard]] QWidget* inspector() const { return m_inspector; }
    [[nodiscard]] kit::IconButton* paletteButton() const { return m_paletteButton; }
    [[nodiscard]] kit::IconButton* appearanceButton() const { return m_appearanceButton; }
    [[nodiscard]] kit::IconButton* inspectorButton() const { return m_inspectorButton; }
    [[nodiscard]] QWidget* productMenu() const { return m_productMenu; }
    // The product menu's place is in the toolbar (product routes only).
    [[nodiscard]] bool productMenuShown() const;
    [[nodiscard]] ShellLabel* titleLabel() const { return m_title; }
    [[nodiscard]] ShellLabel* subtitleLabel() const { return m_subtitle; }
    [[nodiscard]] OverlayLayer* overlay(SurfaceFactory::Overlay which) const { return m_overlays.value(which); }
    [[nodiscard]] SheetPresenter* sheet(SurfaceFactory::Sheet which) const { return m_sheets.value(which); }
    [[nodiscard]] QMessageBox* gitConsent() const;
    [[nodiscard]] kit::ToastStack* toasts() const { return m_toasts; }
    // The task dialogs and the commit sheet; none while no area provides them.
    [[nodiscard]] QObject* taskPrompts() const { return m_taskPrompts; }
    // The inspector's column is open (or opening).
    [[nodiscard]] bool inspectorOpen() const { return m_inspectorOpen; }

    // Re-reads title, subtitle, toolbar and inspector.
    void syncFrame();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildToolbar(QMainWindow& window);
    void buildSheets(QMainWindow& window);
    void syncTexts();
    void syncInspector();
    void syncOverlays();
    void syncOverlay(SurfaceFactory::Overlay which, bool shown);
    void syncGitConsent();
    void stackLayers();
    // Builds again the pieces whose maker came or went, and hides what opens an unbuilt surface.
    void syncReach();
    // The piece in its holder: its maker's widget, or nothing while it has none.
    void fillPiece(SurfaceFactory::Piece which, QWidget* holder, QWidget*& content);

    ShellModel& m_model;
    ChatModel& m_chats;
    RootNeighbours m_neighbours;
    ShellState& m_shell;
    QMainWindow& m_window;
    QSplitter* m_splitter = nullptr;
    SidebarView* m_sidebar = nullptr;
    DetailSurface* m_detail = nullptr;
    QWidget* m_rule = nullptr;
    QWidget* m_inspector = nullptr;
    QWidget* m_inspectorContent = nullptr;
    QPropertyAnimation* m_inspectorSlide = nullptr;
    bool m_inspectorOpen = false;
    QToolBar* m_toolbar = nullptr;
    ShellLabel* m_title = nullptr;
    ShellLabel* m_subtitle = nullptr;
    kit::IconButton* m_paletteButton = nullptr;
    // A toolbar shows or hides a widget through its action only.
    QAction* m_paletteAction = nullptr;
    QAction* m_inspectorAction = nullptr;
    kit::IconButton* m_appearanceButton = nullptr;
    kit::IconButton* m_inspectorButton = nullptr;
    QWidget* m_productMenuHolder = nullptr;
    QWidget* m_productMenu = nullptr;
    QAction* m_productMenuAction = nullptr;
    QWidget* m_phoneLinkHolder = nullptr;
    QWidget* m_phoneLink = nullptr;
    QAction* m_phoneLinkAction = nullptr;
    QHash<SurfaceFactory::Overlay, OverlayLayer*> m_overlays;
    QHash<SurfaceFactory::Sheet, SheetPresenter*> m_sheets;
    // The question the git-consent sheet follows; none while no chats registered it.
    QPointer<ChatHolds> m_holds;
    QPointer<QMessageBox> m_gitConsent;
    kit::ToastStack* m_toasts = nullptr;
    QPointer<QObject> m_taskPrompts;
};

} // namespace orvane::app
