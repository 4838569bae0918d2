#pragma once

#include "app/root/DetailChoice.h"
#include "chat/gates/ChatHolds.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace orvane {
class AppModel;
}

namespace orvane::app {

class ShellState;

// Where the main window's screens, sheets, overlays and toolbar pieces come from. Each area
// registers the makers of its own views once, before the window is built; a place whose
// area has not registered stays empty (a blank widget named after the place), never a
// stand-in that pretends to work. Main thread only.
class SurfaceFactory final {
public:
    enum class Sheet { AutomationEditor, AddProduct, TaskDiagnostics, RenameProduct, RemoveProduct, RenameChat, LinkPreview };
    enum class Overlay { Palette, VariantGallery, ReportViewer };
    enum class Piece { Inspector, PhoneLink, ProductMenu, AutomationsDestination, PipelinesDestination, BrowserDestination };

    using ScreenMaker = std::function<QWidget*(AppModel& model, const DetailChoice& choice, QWidget* parent)>;
    // `key` names the value presented: an id's text, a URL, a sheet mode's id.
    using SheetMaker = std::function<QWidget*(AppModel& model, const QString& key, QWidget* parent)>;
    using PieceMaker = std::function<QWidget*(AppModel& model, ShellState& shell, QWidget* parent)>;
    using GitConsentAnswer = std::function<void(AppModel& model, const GitConsentAsk& ask)>;
    // The controller of the task dialogs and the commit sheet over the window.
    using PromptsMaker = std::function<QObject*(AppModel& model, QWidget* window, QObject* parent)>;

    [[nodiscard]] static SurfaceFactory& shared();

    void setScreen(DetailScreen screen, ScreenMaker maker) { m_screens.insert(screen, std::move(maker)); }
    void setSheet(Sheet sheet, SheetMaker maker) { m_sheets.insert(sheet, std::move(maker)); }
    void setOverlay(Overlay overlay, PieceMaker maker) { m_overlays.insert(overlay, std::move(maker)); }
    void setPiece(Piece piece, PieceMaker maker) { m_pieces.insert(piece, std::move(maker)); }
    void setGitConsentAnswer(GitConsentAnswer answer) { m_gitConsentAnswer = std::move(answer); }
    void setTaskPrompts(PromptsMaker maker) { m_taskPrompts = std::move(maker); }
    // What holds the chats' messages: the window's git-consent question follows it.
    void setChatHolds(QPointer<ChatHolds> holds) { m_chatHolds = std::move(holds); }

    [[nodiscard]] QWidget* screen(AppModel& model, const DetailChoice& choice, QWidget* parent) const;
    [[nodiscard]] QWidget* sheet(Sheet sheet, AppModel& model, const QString& key, QWidget* parent) const;
    [[nodiscard]] QWidget* overlay(Overlay overlay, AppModel& model, ShellState& shell, QWidget* parent) const;
    [[nodiscard]] QWidget* piece(Piece piece, AppModel& model, ShellState& shell, QWidget* parent) const;
    // True when an answer was registered and called.
    bool answerGitConsent(AppModel& model, const GitConsentAsk& ask) const;
    // None while no area registered one.
    [[nodiscard]] QObject* taskPrompts(AppModel& model, QWidget* window, QObject* parent) const;
    // None while no area registered them.
    [[nodiscard]] ChatHolds* chatHolds() const { return m_chatHolds; }

    // Forgets every maker (tests).
    void reset();

    // The blank place of a view that no area provides yet; its object name says which.
    [[nodiscard]] static QWidget* emptyPlace(const QString& name, QWidget* parent);
    [[nodiscard]] static QString screenName(DetailScreen screen);

private:
    SurfaceFactory() = default;

    QHash<DetailScreen, ScreenMaker> m_screens;
    QHash<Sheet, SheetMaker> m_sheets;
    QHash<Overlay, PieceMaker> m_overlays;
    QHash<Piece, PieceMaker> m_pieces;
    GitConsentAnswer m_gitConsentAnswer;
    PromptsMaker m_taskPrompts;
    QPointer<ChatHolds> m_chatHolds;
};

} // namespace orvane::app
