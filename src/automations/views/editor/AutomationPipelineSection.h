#pragma once

#include "automations/draft/AutomationEditing.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QMenu;
class QPushButton;

namespace orvane {

// The editor's choice of the pipeline an automation's runs go through, bound to the draft's
// `pipelineID`: none runs them through the pipeline new chats get at the time. Choosing only
// changes the binding; the editor stores it on save. Main thread only.
class AutomationPipelineSection final : public QWidget {
    Q_OBJECT
public:
    AutomationPipelineSection(AutomationEditorNeighbours& neighbours, std::optional<QString>& pipelineID,
                              QWidget* parent = nullptr);

    // Follows the binding and the library again.
    void refresh();
    // Sets the binding (none: as in chats) and tells of it.
    void choose(const std::optional<QString>& pipelineID);

    // "As in chats — " and the pipeline new chats get.
    [[nodiscard]] QString asInChatsLabel() const;
    [[nodiscard]] QString menuLabel() const;
    // Nothing reviews the result of the pipeline the runs would go through.
    [[nodiscard]] bool nobodyReviews() const;
    [[nodiscard]] QMenu* menu() const { return m_menu; }

signals:
    // The binding changed by a choice in the menu.
    void chosen();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildMenu();

    AutomationEditorNeighbours& m_n;
    std::optional<QString>& m_pipelineID;
    QPushButton* m_button;
    QMenu* m_menu;
    QLabel* m_note;
    // A reload's answer after the section left the screen is not waited for.
    int m_loadGeneration = 0;
};

} // namespace orvane
