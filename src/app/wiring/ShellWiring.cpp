/*
 * Supplies the shell's root view with functions that build its parts over one model. The sidebar
 * is built here directly, while screens, sheets, overlays, pieces and prompts are passed on to the
 * shared surface factory with the model added. The product menu is registered with that same
 * factory and so is reached through the piece function.
 */
#include "app/wiring/ShellWiring.h"

#include "app/ProductMenu.h"
#include "app/root/SurfaceFactory.h"
#include "app/sidebar/RowMarks.h"
#include "app/sidebar/SidebarView.h"
#include "app/wiring/KitWiring.h"
#include "core/AppModel.h"

namespace orvane::app {

ShellStatusNeighbours::ShellStatusNeighbours(AppModel& model)
    : m_model(model)
{
}

// No attention stays nullopt, so a quiet product is not given a state.
std::optional<WorkState> ShellStatusNeighbours::automationAttentionState(const QUuid& productID) const
{
    if (const auto attention = RowMarks::automationAttentionState(m_model, productID))
        return workState(*attention);
    return std::nullopt;
}

WorkState ShellStatusNeighbours::workState(AutomationAttention attention)
{
    switch (attention) {
    case AutomationAttention::NeedsAnswer: return WorkState::NeedsAnswer;
    case AutomationAttention::Failed: return WorkState::Failed;
    case AutomationAttention::ReportReady: return WorkState::ReportReady;
    case AutomationAttention::Running: return WorkState::Running;
    }
    // Reached only by a value outside the four enumerators, which then counts as Running.
    return WorkState::Running;
}

// The functions hold the model by reference, so it must outlive the returned object and its
// copies.
RootNeighbours rootNeighbours(AppModel& model)
{
    RootNeighbours out;
    out.sidebar = [&model](ShellState& shell, UpdateController* updates, QWidget* parent) {
        return new SidebarView(model, shell, updates, parent);
    };
    out.toasts = toastNeighbours(model);
    // The factory is looked up at each call, so what is registered after this function has
    // returned is still found.
    out.screen = [&model](const DetailChoice& choice, QWidget* parent) {
        return SurfaceFactory::shared().screen(model, choice, parent);
    };
    out.sheet = [&model](SurfaceFactory::Sheet sheet, const QString& key, QWidget* parent) {
        return SurfaceFactory::shared().sheet(sheet, model, key, parent);
    };
    out.overlay = [&model](SurfaceFactory::Overlay overlay, ShellState& shell, QWidget* parent) {
        return SurfaceFactory::shared().overlay(overlay, model, shell, parent);
    };
    out.piece = [&model](SurfaceFactory::Piece piece, ShellState& shell, QWidget* parent) {
        return SurfaceFactory::shared().piece(piece, model, shell, parent);
    };
    out.taskPrompts = [&model](QWidget* window, QObject* parent) {
        return SurfaceFactory::shared().taskPrompts(model, window, parent);
    };
    out.answerGitConsent = [&model](const GitConsentAsk& ask) { SurfaceFactory::shared().answerGitConsent(model, ask); };
    return out;
}

void registerShellPieces()
{
    SurfaceFactory::shared().setPiece(SurfaceFactory::Piece::ProductMenu,
                                      [](AppModel& model, ShellState& shell, QWidget* parent) { return new ProductMenu(model, shell, parent); });
}

} // namespace orvane::app
