/*
 * Keeps the registered makers in one map per kind of place and builds widgets from them on
 * request. A setter stores or removes a maker and then announces the change, so that openers can
 * ask again whether their place is built. A request looks the maker up and calls it with the
 * caller's arguments, or returns a blank widget named after the place. The git-consent answer and
 * the task prompts are single functions instead, and without them the caller gets false or null
 * rather than a blank widget.
 */
#include "app/root/SurfaceFactory.h"

#include <QWidget>

namespace orvane::app {

namespace {

QString overlayName(SurfaceFactory::Overlay overlay)
{
    // With no default case, a compiler that checks enum switches can point out a value added
    // without a name here.
    switch (overlay) {
    case SurfaceFactory::Overlay::Palette: return QStringLiteral("palette");
    case SurfaceFactory::Overlay::VariantGallery: return QStringLiteral("variantGallery");
    case SurfaceFactory::Overlay::ReportViewer: return QStringLiteral("reportViewer");
    }
    return {};
}

QString windowName(SurfaceFactory::Window window)
{
    switch (window) {
    case SurfaceFactory::Window::Settings: return QStringLiteral("settings");
    }
    return {};
}

// Shared by the function that names blank places and the one that recognises them, so the two
// cannot drift apart.
const QString kEmptyPlacePrefix = QStringLiteral("emptyPlace:");

QString pieceName(SurfaceFactory::Piece piece)
{
    switch (piece) {
    case SurfaceFactory::Piece::Inspector: return QStringLiteral("inspector");
    case SurfaceFactory::Piece::PhoneLink: return QStringLiteral("phoneLink");
    case SurfaceFactory::Piece::ProductMenu: return QStringLiteral("productMenu");
    case SurfaceFactory::Piece::AutomationsDestination: return QStringLiteral("automationsDestination");
    case SurfaceFactory::Piece::PipelinesDestination: return QStringLiteral("pipelinesDestination");
    case SurfaceFactory::Piece::BrowserDestination: return QStringLiteral("browserDestination");
    }
    return {};
}

} // namespace

SurfaceFactory& SurfaceFactory::shared()
{
    // Built on the first call and then kept for the rest of the program, so registrations and
    // lookups meet in the same object.
    static SurfaceFactory factory;
    return factory;
}

QString SurfaceFactory::screenName(DetailScreen screen)
{
    switch (screen) {
    case DetailScreen::Conversation: return QStringLiteral("conversation");
    case DetailScreen::AutomationDetail: return QStringLiteral("automationDetail");
    case DetailScreen::PipelineEditor: return QStringLiteral("pipelineEditor");
    case DetailScreen::AllProducts: return QStringLiteral("allProducts");
    case DetailScreen::Skills: return QStringLiteral("skills");
    case DetailScreen::Automations: return QStringLiteral("automations");
    case DetailScreen::PipelineLibrary: return QStringLiteral("pipelineLibrary");
    case DetailScreen::Browser: return QStringLiteral("browser");
    case DetailScreen::Preflight: return QStringLiteral("preflight");
    }
    return {};
}

QString SurfaceFactory::sheetName(Sheet sheet)
{
    switch (sheet) {
    case SurfaceFactory::Sheet::AutomationEditor: return QStringLiteral("automationEditor");
    case SurfaceFactory::Sheet::AddProduct: return QStringLiteral("addProduct");
    case SurfaceFactory::Sheet::TaskDiagnostics: return QStringLiteral("taskDiagnostics");
    case SurfaceFactory::Sheet::RenameProduct: return QStringLiteral("renameProduct");
    case SurfaceFactory::Sheet::RemoveProduct: return QStringLiteral("removeProduct");
    case SurfaceFactory::Sheet::RenameChat: return QStringLiteral("renameChat");
    case SurfaceFactory::Sheet::LinkPreview: return QStringLiteral("linkPreview");
    }
    return {};
}

bool SurfaceFactory::leftUnbuilt(DetailScreen screen)
{
    // Each screen is listed and answers false, so none is declared as left out at present. This is
    // a fixed statement and does not look at the registered makers; `has` does that.
    switch (screen) {
    case DetailScreen::Browser:
    case DetailScreen::PipelineEditor:
    case DetailScreen::PipelineLibrary:
    case DetailScreen::Skills:
    case DetailScreen::Conversation:
    case DetailScreen::AutomationDetail:
    case DetailScreen::AllProducts:
    case DetailScreen::Automations:
    case DetailScreen::Preflight: return false;
    }
    return false;
}

bool SurfaceFactory::leftUnbuilt(Sheet sheet)
{
    switch (sheet) {
    case Sheet::LinkPreview:
    case Sheet::AutomationEditor:
    case Sheet::AddProduct:
    case Sheet::TaskDiagnostics:
    case Sheet::RenameProduct:
    case Sheet::RemoveProduct:
    case Sheet::RenameChat: return false;
    }
    return false;
}

namespace {

// A maker registered, or taken away when empty.
template <typename Map, typename Key, typename Maker>
void putMaker(Map& makers, Key key, Maker maker)
{
    // An empty function is never stored, which lets `has` test only for the key: a key that is
    // present means a maker that can be called. Inserting under a key already in use replaces the
    // earlier maker.
    if (maker)
        makers.insert(key, std::move(maker));
    else
        makers.remove(key);
}

} // namespace

void SurfaceFactory::setScreen(DetailScreen screen, ScreenMaker maker)
{
    // The map changes before the signal goes out, so a listener that asks `has` from its slot gets
    // the new answer. The signal is sent on every call, even when an empty maker is set for a
    // place that had none.
    putMaker(m_screens, screen, std::move(maker));
    emit makersChanged();
}

void SurfaceFactory::setSheet(Sheet sheet, SheetMaker maker)
{
    putMaker(m_sheets, sheet, std::move(maker));
    emit makersChanged();
}

void SurfaceFactory::setOverlay(Overlay overlay, PieceMaker maker)
{
    putMaker(m_overlays, overlay, std::move(maker));
    emit makersChanged();
}

void SurfaceFactory::setPiece(Piece piece, PieceMaker maker)
{
    putMaker(m_pieces, piece, std::move(maker));
    emit makersChanged();
}

void SurfaceFactory::setWindow(Window window, WindowMaker maker)
{
    putMaker(m_windows, window, std::move(maker));
    emit makersChanged();
}

QWidget* SurfaceFactory::emptyPlace(const QString& name, QWidget* parent)
{
    auto* place = new QWidget(parent);
    // The overlay Palette without a maker, for example, becomes a widget named
    // "emptyPlace:palette".
    place->setObjectName(kEmptyPlacePrefix + name);
    return place;
}

bool SurfaceFactory::hasScreenFor(const ChatModel& model, const Route& route) const
{
    // The route is first resolved to the screen it would really show, since that can differ from
    // the one the route names, and only that screen's maker counts.
    return has(DetailChoice::forModelRoute(model, route).screen);
}

bool SurfaceFactory::isEmptyPlace(const QWidget* widget)
{
    // Null answers false. Recognition rests on the object name alone, so a blank place that is
    // renamed no longer counts as one.
    return widget && widget->objectName().startsWith(kEmptyPlacePrefix);
}

QWidget* SurfaceFactory::screen(AppModel& model, const DetailChoice& choice, QWidget* parent) const
{
    // The lookup returns a copy of the maker, or an empty function when there is none. Holding the
    // copy keeps the function alive during the call even if the maker itself registers or removes
    // makers.
    if (const auto maker = m_screens.value(choice.screen))
        return maker(model, choice, parent);
    return emptyPlace(screenName(choice.screen), parent);
}

QWidget* SurfaceFactory::sheet(Sheet sheet, AppModel& model, const QString& key, QWidget* parent) const
{
    // The key goes to the maker unread; a blank sheet is named after its kind only, whatever value
    // it was opened for.
    if (const auto maker = m_sheets.value(sheet))
        return maker(model, key, parent);
    return emptyPlace(sheetName(sheet), parent);
}

QWidget* SurfaceFactory::overlay(Overlay overlay, AppModel& model, ShellState& shell, QWidget* parent) const
{
    if (const auto maker = m_overlays.value(overlay))
        return maker(model, shell, parent);
    return emptyPlace(overlayName(overlay), parent);
}

QWidget* SurfaceFactory::piece(Piece piece, AppModel& model, ShellState& shell, QWidget* parent) const
{
    if (const auto maker = m_pieces.value(piece))
        return maker(model, shell, parent);
    return emptyPlace(pieceName(piece), parent);
}

QWidget* SurfaceFactory::window(Window window, QWidget* parent) const
{
    // Unlike the other makers, this one receives no model, only the parent.
    if (const auto maker = m_windows.value(window))
        return maker(parent);
    return emptyPlace(windowName(window), parent);
}

bool SurfaceFactory::answerGitConsent(AppModel& model, const GitConsentAsk& ask) const
{
    // False tells the caller that nobody took the answer, so the question has not been passed on.
    if (!m_gitConsentAnswer)
        return false;
    m_gitConsentAnswer(model, ask);
    return true;
}

void SurfaceFactory::reset()
{
    m_screens.clear();
    m_sheets.clear();
    m_overlays.clear();
    m_pieces.clear();
    m_windows.clear();
    m_gitConsentAnswer = {};
    m_taskPrompts = {};
    // Only the reference is dropped; the object it points to is not deleted here.
    m_chatHolds = nullptr;
    // Sent once, after everything is cleared, so listeners never see a half-emptied factory.
    emit makersChanged();
}

QObject* SurfaceFactory::taskPrompts(AppModel& model, QWidget* window, QObject* parent) const
{
    // Null stands for no controller here, so callers must check the result before using it.
    return m_taskPrompts ? m_taskPrompts(model, window, parent) : nullptr;
}

} // namespace orvane::app
