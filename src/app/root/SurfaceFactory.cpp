#include "app/root/SurfaceFactory.h"

#include <QWidget>

namespace orvane::app {

namespace {

QString sheetName(SurfaceFactory::Sheet sheet)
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

QString overlayName(SurfaceFactory::Overlay overlay)
{
    switch (overlay) {
    case SurfaceFactory::Overlay::Palette: return QStringLiteral("palette");
    case SurfaceFactory::Overlay::VariantGallery: return QStringLiteral("variantGallery");
    case SurfaceFactory::Overlay::ReportViewer: return QStringLiteral("reportViewer");
    }
    return {};
}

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

QWidget* SurfaceFactory::emptyPlace(const QString& name, QWidget* parent)
{
    auto* place = new QWidget(parent);
    place->setObjectName(QStringLiteral("emptyPlace:") + name);
    return place;
}

QWidget* SurfaceFactory::screen(AppModel& model, const DetailChoice& choice, QWidget* parent) const
{
    if (const auto maker = m_screens.value(choice.screen))
        return maker(model, choice, parent);
    return emptyPlace(screenName(choice.screen), parent);
}

QWidget* SurfaceFactory::sheet(Sheet sheet, AppModel& model, const QString& key, QWidget* parent) const
{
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

bool SurfaceFactory::answerGitConsent(AppModel& model, const GitConsentAsk& ask) const
{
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
    m_gitConsentAnswer = {};
    m_taskPrompts = {};
    m_chatHolds = nullptr;
}

QObject* SurfaceFactory::taskPrompts(AppModel& model, QWidget* window, QObject* parent) const
{
    return m_taskPrompts ? m_taskPrompts(model, window, parent) : nullptr;
}

} // namespace orvane::app
