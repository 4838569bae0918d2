/*
 * Stores the shell's presentation state and answers questions that combine it with the model. The
 * plain setters go through assign(), which compares, stores and then emits, so a directly
 * connected slot already reads the new value. The set of automations being prepared has its own
 * path, because its signal names the automation concerned. The queries keep no result and read the
 * model on each call.
 */
#include "app/ShellState.h"

#include "core/ChatModel.h"
#include "core/ShellModel.h"
#include "persistence/BacklogStore.h"
#include "persistence/ProductsStore.h"

namespace orvane::app {

ShellState::ShellState(QObject* parent)
    : QObject(parent)
{
}

void ShellState::setInspectorShown(bool value)
{
    assign(m_inspectorShown, value, &ShellState::inspectorShownChanged);
}

void ShellState::setSearchPresented(bool value)
{
    assign(m_searchPresented, value, &ShellState::searchPresentedChanged);
}

void ShellState::setProductSheet(std::optional<ProductSheetMode> value)
{
    // The value is moved on, as a sheet mode may be costlier to copy than the plain ids and flags.
    assign(m_productSheet, std::move(value), &ShellState::productSheetChanged);
}

void ShellState::setRenamingProductID(std::optional<QUuid> value)
{
    assign(m_renamingProductID, value, &ShellState::renamingProductIDChanged);
}

void ShellState::setRemovingProductID(std::optional<QUuid> value)
{
    assign(m_removingProductID, value, &ShellState::removingProductIDChanged);
}

void ShellState::setRenamingChatID(std::optional<QUuid> value)
{
    assign(m_renamingChatID, value, &ShellState::renamingChatIDChanged);
}

void ShellState::setAutomationEditor(std::optional<AutomationEditorRequest> value)
{
    assign(m_automationEditor, std::move(value), &ShellState::automationEditorChanged);
}

void ShellState::setTaskDetailID(std::optional<QUuid> value)
{
    assign(m_taskDetailID, value, &ShellState::taskDetailIDChanged);
}

void ShellState::setVariantGalleryItemID(std::optional<QUuid> value)
{
    assign(m_variantGalleryItemID, value, &ShellState::variantGalleryItemIDChanged);
}

void ShellState::setSidebarVisibility(SidebarVisibility value)
{
    assign(m_sidebarVisibility, value, &ShellState::sidebarVisibilityChanged);
}

void ShellState::setRunningOnBattery(bool value)
{
    assign(m_runningOnBattery, value, &ShellState::runningOnBatteryChanged);
}

void ShellState::markAutomationPreparing(const QUuid& automationID, Preparing preparing)
{
    // A change means the id is absent when marking or present when clearing. Marking the same
    // automation twice thus emits once, and clearing one that was not marked emits nothing.
    const bool changed = preparing == Preparing::Yes ? !m_automationPreparing.contains(automationID)
                                                     : m_automationPreparing.contains(automationID);
    if (!changed)
        return;
    if (preparing == Preparing::Yes)
        m_automationPreparing.insert(automationID);
    else
        m_automationPreparing.remove(automationID);
    // Emitted after the set is updated, so a slot reading automationPreparing() sees the new
    // membership.
    emit automationPreparingChanged(automationID);
}

bool ShellState::nothingPresented(const ShellModel& model) const
{
    const ChatModel& chats = model.shellChats();
    const Route& route = chats.route();
    // The route can still hold the id of a product that is gone, so the store is asked as well;
    // without the product there is no conversation to show.
    if (route.kind != Route::Kind::Product || !chats.products().product(route.id))
        return false;
    // Any one of these is enough to make the answer false. The inspector and the sidebar are not
    // among them, since they stand beside the conversation and not over it.
    return !viewerOrGalleryPresented(model) && !m_searchPresented && !m_productSheet && !m_taskDetailID
           && !m_renamingProductID && !m_renamingChatID && !m_automationEditor && !model.previewedPage();
}

bool ShellState::viewerOrGalleryPresented(const ShellModel& model) const
{
    // The viewed report is kept by the model and the gallery item here, so both have to be asked.
    return model.viewedReport().has_value() || m_variantGalleryItemID.has_value();
}

std::optional<BacklogTask> ShellState::taskDetailTask(const ShellModel& model) const
{
    if (!m_taskDetailID)
        return std::nullopt;
    // A linear search by id that returns a copy, so the result stays usable when the backlog
    // changes later. An id whose task has been removed runs through to the empty result.
    for (const BacklogTask& task : model.shellChats().backlog().tasks()) {
        if (task.id == *m_taskDetailID)
            return task;
    }
    return std::nullopt;
}

} // namespace orvane::app
