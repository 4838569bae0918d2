#pragma once

#include "automations/draft/AutomationEditorRequest.h"
#include "model/product/ProductSheetMode.h"
#include "model/work/BacklogTask.h"

#include <QObject>
#include <QSet>
#include <QUuid>

#include <optional>

namespace orvane {
class ShellModel;
}

namespace orvane::app {

// Whether the sidebar column of the main window shows.
enum class SidebarVisibility { All, DoubleColumn, DetailOnly, Automatic };

// What the shell alone shows in and over the window: the product inspector, the palette, the product and chat sheets, the
// automation editor, the task detail, the variant gallery, and the shell's own readings (battery power, automations
// being prepared). Owned by the application entry, handed to the root view, the menu
// commands and the shell services at construction. Main thread only.
//
// Change rule: assigning a value equal to the stored one notifies nobody; a different value
// notifies after it is stored.
class ShellState final : public QObject {
    Q_OBJECT
public:
    enum class Preparing { No, Yes };

    explicit ShellState(QObject* parent = nullptr);

    // The user's wish to see the product inspector (shown on product routes only).
    [[nodiscard]] bool inspectorShown() const { return m_inspectorShown; }
    void setInspectorShown(bool value);
    [[nodiscard]] bool searchPresented() const { return m_searchPresented; }
    void setSearchPresented(bool value);
    [[nodiscard]] const std::optional<ProductSheetMode>& productSheet() const { return m_productSheet; }
    void setProductSheet(std::optional<ProductSheetMode> value);
    [[nodiscard]] const std::optional<QUuid>& renamingProductID() const { return m_renamingProductID; }
    void setRenamingProductID(std::optional<QUuid> value);
    [[nodiscard]] const std::optional<QUuid>& removingProductID() const { return m_removingProductID; }
    void setRemovingProductID(std::optional<QUuid> value);
    [[nodiscard]] const std::optional<QUuid>& renamingChatID() const { return m_renamingChatID; }
    void setRenamingChatID(std::optional<QUuid> value);
    // What the automation editor over the window edits.
    [[nodiscard]] const std::optional<AutomationEditorRequest>& automationEditor() const { return m_automationEditor; }
    void setAutomationEditor(std::optional<AutomationEditorRequest> value);
    [[nodiscard]] const std::optional<QUuid>& taskDetailID() const { return m_taskDetailID; }
    void setTaskDetailID(std::optional<QUuid> value);
    [[nodiscard]] const std::optional<QUuid>& variantGalleryItemID() const { return m_variantGalleryItemID; }
    void setVariantGalleryItemID(std::optional<QUuid> value);
    [[nodiscard]] SidebarVisibility sidebarVisibility() const { return m_sidebarVisibility; }
    void setSidebarVisibility(SidebarVisibility value);
    [[nodiscard]] bool runningOnBattery() const { return m_runningOnBattery; }
    void setRunningOnBattery(bool value);
    // The automations whose run is being prepared.
    [[nodiscard]] const QSet<QUuid>& automationPreparing() const { return m_automationPreparing; }
    void markAutomationPreparing(const QUuid& automationID, Preparing preparing);

    // A product's conversation fills the window with nothing over it.
    [[nodiscard]] bool nothingPresented(const ShellModel& model) const;
    [[nodiscard]] bool viewerOrGalleryPresented(const ShellModel& model) const;
    // The task the detail sheet shows; none when the id names no task in the backlog.
    [[nodiscard]] std::optional<BacklogTask> taskDetailTask(const ShellModel& model) const;

signals:
    void inspectorShownChanged();
    void searchPresentedChanged();
    void productSheetChanged();
    void renamingProductIDChanged();
    void removingProductIDChanged();
    void renamingChatIDChanged();
    void automationEditorChanged();
    void taskDetailIDChanged();
    void variantGalleryItemIDChanged();
    void sidebarVisibilityChanged();
    void runningOnBatteryChanged();
    // The automation whose preparing mark was set or cleared.
    void automationPreparingChanged(const QUuid& automationID);

private:
    template <class T>
    void assign(T& slot, T value, void (ShellState::*changed)())
    {
        if (slot == value)
            return;
        slot = std::move(value);
        emit(this->*changed)();
    }

    bool m_inspectorShown = false;
    bool m_searchPresented = false;
    std::optional<ProductSheetMode> m_productSheet;
    std::optional<QUuid> m_renamingProductID;
    std::optional<QUuid> m_removingProductID;
    std::optional<QUuid> m_renamingChatID;
    std::optional<AutomationEditorRequest> m_automationEditor;
    std::optional<QUuid> m_taskDetailID;
    std::optional<QUuid> m_variantGalleryItemID;
    SidebarVisibility m_sidebarVisibility = SidebarVisibility::All;
    bool m_runningOnBattery = false;
    QSet<QUuid> m_automationPreparing;
};

} // namespace orvane::app
