#pragma once

#include "app/root/DetailChoice.h"
#include "chat/gates/ChatHolds.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace orvane {
class AppModel;
class ChatModel;
}

namespace orvane::app {

class ShellState;

// Where the main window's screens, sheets, overlays and toolbar pieces and the settings
// window's content come from. Each area registers the makers of its own views once, before
// the window is built; a place whose area has not registered stays empty (a blank widget
// named after the place), never a stand-in that pretends to work. No command may open an
// empty place: every opener asks `has` and hides itself while the answer is no, and follows
// `makersChanged`, since a maker may come (or, in tests, go) after the opener was built.
// Main thread only.
class SurfaceFactory final : public QObject {
    Q_OBJECT
public:
    enum class Sheet { AutomationEditor, AddProduct, TaskDiagnostics, RenameProduct, RemoveProduct, RenameChat, LinkPreview };
    enum class Overlay { Palette, VariantGallery, ReportViewer };
    enum class Piece { Inspector, PhoneLink, ProductMenu, AutomationsDestination, PipelinesDestination, BrowserDestination };
    // Windows of their own beside the main window.
    enum class Window { Settings };

    using ScreenMaker = std::function<QWidget*(AppModel& model, const DetailChoice& choice, QWidget* parent)>;
    // `key` names the value presented: an id's text, a URL, a sheet mode's id.
    using SheetMaker = std::function<QWidget*(AppModel& model, const QString& key, QWidget* parent)>;
    using PieceMaker = std::function<QWidget*(AppModel& model, ShellState& shell, QWidget* parent)>;
    using GitConsentAnswer = std::function<void(AppModel& model, const GitConsentAsk& ask)>;
    // The controller of the task dialogs and the commit sheet over the window.
    using PromptsMaker = std::function<QObject*(AppModel& model, QWidget* window, QObject* parent)>;
    // The whole content of a window of its own.
    using WindowMaker = std::function<QWidget*(QWidget* parent)>;

    [[nodiscard]] static SurfaceFactory& shared();

    void setScreen(DetailScreen screen, ScreenMaker maker);
    void setSheet(Sheet sheet, SheetMaker maker);
    void setOverlay(Overlay overlay, PieceMaker maker);
    void setPiece(Piece piece, PieceMaker maker);
    void setWindow(Window window, WindowMaker maker);
    void setGitConsentAnswer(GitConsentAnswer answer) { m_gitConsentAnswer = std::move(answer); }
    void setTaskPrompts(PromptsMaker maker) { m_taskPrompts = std::move(maker); }
    // What holds the chats' messages: the window's git-consent question follows it.
    void setChatHolds(QPointer<ChatHolds> holds) { m_chatHolds = std::move(holds); }

    // Whether a place has a maker: false means it would be empty.
    [[nodiscard]] bool has(DetailScreen screen) const { return m_screens.contains(screen); }
    [[nodiscard]] bool has(Sheet sheet) const { return m_sheets.contains(sheet); }
    [[nodiscard]] bool has(Overlay overlay) const { return m_overlays.contains(overlay); }
    [[nodiscard]] bool has(Piece piece) const { return m_pieces.contains(piece); }
    [[nodiscard]] bool has(Window window) const { return m_windows.contains(window); }
    // Whether going to the route would show a built screen (a gone product shows the
    // all-products screen, a gone automation the automations screen).
    [[nodiscard]] bool hasScreenFor(const ChatModel& model, const Route& route) const;

    [[nodiscard]] QWidget* screen(AppModel& model, const DetailChoice& choice, QWidget* parent) const;
    [[nodiscard]] QWidget* sheet(Sheet sheet, AppModel& model, const QString& key, QWidget* parent) const;
    [[nodiscard]] QWidget* overlay(Overlay overlay, AppModel& model, ShellState& shell, QWidget* parent) const;
    [[nodiscard]] QWidget* piece(Piece piece, AppModel& model, ShellState& shell, QWidget* parent) const;
    [[nodiscard]] QWidget* window(Window window, QWidget* parent) const;
    // True when an answer was registered and called.
    bool answerGitConsent(AppModel& model, const GitConsentAsk& ask) const;
    // None while no area registered one.
    [[nodiscard]] QObject* taskPrompts(AppModel& model, QWidget* window, QObject* parent) const;
    // None while no area registered them.
    [[nodiscard]] ChatHolds* chatHolds() const { return m_chatHolds; }

    // Forgets every maker (tests).
    void reset();

    // The places the application leaves without a maker on purpose, their screens not being
    // built yet: their openers stay hidden. Every other place has a maker once the
    // application registered its own.
    [[nodiscard]] static bool leftUnbuilt(DetailScreen screen);
    [[nodiscard]] static bool leftUnbuilt(Sheet sheet);

    // The blank place of a view that no area provides yet; its object name says which.
    [[nodiscard]] static QWidget* emptyPlace(const QString& name, QWidget* parent);
    // Each value's name; empty for a number that is no value.
    [[nodiscard]] static QString screenName(DetailScreen screen);
    [[nodiscard]] static QString sheetName(Sheet sheet);
    // Whether a widget is such a blank place.
    [[nodiscard]] static bool isEmptyPlace(const QWidget* widget);

signals:
    // A maker was registered or the makers were forgotten.
    void makersChanged();

private:
    SurfaceFactory() = default;

    QHash<DetailScreen, ScreenMaker> m_screens;
    QHash<Sheet, SheetMaker> m_sheets;
    QHash<Overlay, PieceMaker> m_overlays;
    QHash<Piece, PieceMaker> m_pieces;
    QHash<Window, WindowMaker> m_windows;
    GitConsentAnswer m_gitConsentAnswer;
    PromptsMaker m_taskPrompts;
    QPointer<ChatHolds> m_chatHolds;
};

} // namespace orvane::app
